#include "XlsxWorkbookWriter.h"

#include "Cp949.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>
#include <xlsxwriter.h>

namespace dq {

namespace {

QByteArray cellText(const QString &text)
{
    if (text.size() <= XlsxWorkbookWriter::kMaxCellChars)
        return text.toUtf8();
    QString cut = text.left(XlsxWorkbookWriter::kMaxCellChars);
    if (cut.back().isHighSurrogate())
        cut.chop(1);
    return cut.toUtf8();
}

QByteArray numberFormat(int decimals)
{
    return decimals > 0 ? "0." + QByteArray(qMin(decimals, 15), '0') : QByteArray("0");
}

} // namespace

double XlsxWorkbookWriter::fittedWidth(const QStringList &texts)
{
    qsizetype widest = 0;
    for (const QString &t : texts)
        widest = qMax(widest, cp949::byteLength(t));
    return qBound(4.0, widest + 2.0, 60.0);
}

bool XlsxWorkbookWriter::write(const QString &path, const ExcelGrid &grid, QString *error, const Progress &progress)
{
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath())) {
        *error = QStringLiteral("cannot create folder %1").arg(target.absolutePath());
        return false;
    }
    // A name beside the target that nobody else uses; libxlsxwriter writes it from scratch.
    QString tempPath;
    {
        QTemporaryFile probe(target.absolutePath() + QStringLiteral("/.xlsx-XXXXXX"));
        if (!probe.open()) {
            *error = QStringLiteral("cannot write in %1").arg(target.absolutePath());
            return false;
        }
        tempPath = probe.fileName();
    }
    const QByteArray tempName = QFile::encodeName(tempPath);

    lxw_workbook *book = workbook_new(tempName.constData());
    if (!book) {
        QFile::remove(tempPath);
        *error = QStringLiteral("cannot start workbook");
        return false;
    }
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Sheet1");
    lxw_format *titleFormat = workbook_add_format(book);
    format_set_bold(titleFormat);
    QHash<int, lxw_format *> numberFormats;
    const auto formatFor = [&](int decimals) {
        auto it = numberFormats.find(decimals);
        if (it == numberFormats.end()) {
            lxw_format *f = workbook_add_format(book);
            format_set_num_format(f, numberFormat(decimals).constData());
            it = numberFormats.insert(decimals, f);
        }
        return *it;
    };

    lxw_error rc = LXW_NO_ERROR;
    const int columns = grid.titles.size();
    QList<QStringList> columnTexts(columns);
    for (int c = 0; c < columns && rc == LXW_NO_ERROR; ++c) {
        columnTexts[c] << grid.titles.at(c);
        if (!grid.titles.at(c).isEmpty())
            rc = worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), cellText(grid.titles.at(c)).constData(),
                                        titleFormat);
    }
    for (int r = 0; r < grid.rows.size() && rc == LXW_NO_ERROR; ++r) {
        const auto &row = grid.rows.at(r);
        const lxw_row_t sheetRow = static_cast<lxw_row_t>(r + 1);
        for (int c = 0; c < row.size() && c < columns && rc == LXW_NO_ERROR; ++c) {
            const ExcelValue &v = row.at(c);
            columnTexts[c] << v.text;
            if (v.isNumber)
                rc = worksheet_write_number(sheet, sheetRow, static_cast<lxw_col_t>(c), v.number, formatFor(v.decimals));
            else if (!v.text.isEmpty())
                rc = worksheet_write_string(sheet, sheetRow, static_cast<lxw_col_t>(c), cellText(v.text).constData(), nullptr);
        }
        if (progress)
            progress(r + 1);
    }
    for (int c = 0; c < columns && rc == LXW_NO_ERROR; ++c)
        rc = worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                  fittedWidth(columnTexts.at(c)), nullptr);

    const lxw_error closeRc = workbook_close(book); // frees book whatever the outcome
    if (rc == LXW_NO_ERROR)
        rc = closeRc;
    if (rc != LXW_NO_ERROR) {
        QFile::remove(tempPath);
        *error = QString::fromUtf8(lxw_strerror(rc));
        return false;
    }
    // Replace the target only now that the new workbook is complete; rename() swaps it in
    // in one step where the system allows, else the old file goes first.
    if (std::rename(tempName.constData(), QFile::encodeName(path).constData()) == 0)
        return true;
    if (QFileInfo::exists(path) && !QFile::remove(path)) {
        QFile::remove(tempPath);
        *error = QStringLiteral("cannot replace %1").arg(path);
        return false;
    }
    if (!QFile::rename(tempPath, path)) {
        QFile::remove(tempPath);
        *error = QStringLiteral("cannot move workbook to %1").arg(path);
        return false;
    }
    return true;
}

} // namespace dq
