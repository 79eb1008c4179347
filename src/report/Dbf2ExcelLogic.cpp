/*
 * Carries an export from a row source to an .xlsx workbook, reaching the screen only through the
 * hooks it is given. open() has to run before save(), because it builds the column chooser from
 * the source's titles and decides whether saving is allowed. save() then fills a grid in memory,
 * settles the path, writes the file and offers to open it. remember() stores the chooser's choices
 * under the same name that open() reads them from.
 */
#include "Dbf2ExcelLogic.h"

#include "ExcelFileOpener.h"
#include "WinPath.h"
#include "XlsxWorkbookWriter.h"
#include "xModule.h"

#include <QDir>
#include <QFileInfo>

namespace dq {

Dbf2ExcelLogic::Dbf2ExcelLogic(ExcelExportSource *source, QString name, Dbf2XlsSettings settings)
    : source_(source), name_(std::move(name)), settings_(std::move(settings))
{
}

QString Dbf2ExcelLogic::countMessage(int n) { return QStringLiteral("해당자료가 %1개 존재합니다").arg(n); }

void Dbf2ExcelLogic::open()
{
    chooser_ = ExcelColumnChooser(source_->titles());
    const QString problem = source_->problem();
    saveEnabled_ = problem.isEmpty();
    if (!problem.isEmpty())
        message_ = problem;
    else if (source_->kind() == ExcelExportSource::Kind::Sdf)
        message_.clear();
    else
        message_ = countMessage(source_->rowCount());
    // Restoring comes after the chooser is rebuilt, since each remembered title is checked against
    // the current titles and dropped when the source no longer has it.
    chooser_.restore(settings_.load(name_));
}

QString Dbf2ExcelLogic::proposedPath(const QDate &today) const
{
    ensureFolder(programFolder(), QStringLiteral("DOC"));
    const QString file = QStringLiteral("ZORVIN-%1-%2.xlsx").arg(source_->subject(), today.toString(QStringLiteral("yy-MM-dd")));
    return winJoin(programFolder(), QStringLiteral("DOC\\") + file);
}

QString Dbf2ExcelLogic::workbookPath(const QString &requested)
{
    // The added letter follows the case of the last one: "LIST.XLS" becomes "LIST.XLSX" and
    // "list.xls" becomes "list.xlsx".
    if (requested.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        return requested + (requested.back().isUpper() ? QLatin1Char('X') : QLatin1Char('x'));
    if (QFileInfo(requested).suffix().isEmpty())
        return requested + QStringLiteral(".xlsx");
    return requested;
}

ExcelGrid Dbf2ExcelLogic::fillGrid(const std::function<bool(int, int)> &progress, bool *cancelled,
                                   const std::function<void(int)> &started)
{
    if (cancelled)
        *cancelled = false;
    rowLimitWarning_.clear();
    const QList<int> columns = chooser_.columns();
    ExcelGrid grid;
    const QStringList titles = source_->titles();
    for (int c : columns)
        grid.titles << titles.value(c);

    int total = source_->rowCount();
    if (source_->kind() == ExcelExportSource::Kind::Sdf)
        message_ = countMessage(total);
    // The limit applies to tables only. With 70000 rows, total becomes 65530 and 4470 rows are
    // left out; grids and scratch files keep their full count.
    if (source_->kind() == ExcelExportSource::Kind::Dbf && total > kMaxTableRows) {
        rowLimitWarning_ = kRowLimitText;
        total = kMaxTableRows;
    }

    if (started)
        started(total);
    source_->beginRows();
    QList<ExcelValue> sourceRow;
    // The size is tested first, so no row past total is fetched; a source that runs out sooner
    // simply ends the loop with fewer rows.
    while (grid.rows.size() < total && source_->nextRow(&sourceRow)) {
        QList<ExcelValue> row;
        row.reserve(columns.size());
        for (int c : columns)
            row << sourceRow.value(c);
        grid.rows << row;
        // The row is already in the grid when progress is asked, so a stop keeps it, and the walk
        // is still closed by endRows() below.
        if (progress && !progress(grid.rows.size(), total)) {
            if (cancelled)
                *cancelled = true;
            break;
        }
    }
    source_->endRows();
    return grid;
}

Dbf2ExcelLogic::SaveResult Dbf2ExcelLogic::save(const Hooks &hooks)
{
    savedPath_.clear();
    if (!saveEnabled_)
        return SaveResult::Disabled;

    // No cancel flag is passed: stopping the filling does not cancel the save, which goes on with
    // the rows gathered so far.
    const ExcelGrid grid = fillGrid(hooks.fillProgress, nullptr, [&](int total) {
        if (!rowLimitWarning_.isEmpty() && hooks.tell)
            hooks.tell(rowLimitWarning_);
        if (hooks.fillBegin)
            hooks.fillBegin(total);
    });
    if (hooks.fillEnd)
        hooks.fillEnd();

    QString path;
    if (!targetFile_.trimmed().isEmpty()) {
        path = targetFile_;
    } else {
        const QString proposed = proposedPath(hooks.today);
        path = hooks.askFileName ? hooks.askFileName(proposed) : proposed;
        // Leaving here writes nothing, and savedPath() stays empty because it was cleared at the
        // start.
        if (path.isEmpty())
            return SaveResult::Cancelled;
    }
    path = workbookPath(path);

    QString error;
    const int total = grid.rows.size();
    if (hooks.writeBegin)
        hooks.writeBegin(total);
    // The end hook and the beep run whether or not the write succeeded, so the result is held
    // until after them.
    const bool written = XlsxWorkbookWriter::write(path, grid, &error, [&](int n) {
        if (hooks.writeProgress)
            hooks.writeProgress(n, total);
    });
    if (hooks.writeEnd)
        hooks.writeEnd();
    if (hooks.beep)
        hooks.beep();
    if (!written) {
        if (hooks.tell)
            hooks.tell(kFailedText);
        return SaveResult::Failed;
    }
    savedPath_ = path;
    if (hooks.ask && hooks.ask(openQuestion(path)))
        openExcelFile(path);
    return SaveResult::Saved;
}

QString Dbf2ExcelLogic::openQuestion(const QString &path)
{
    return QStringLiteral("작업을 정상적으로 완료하였습니다.\r\r") + QDir::toNativeSeparators(path)
           + QStringLiteral(" 엑셀파일을 지금 열어보겠습니끼 ?");
}

bool Dbf2ExcelLogic::remember() { return settings_.save(name_, chooser_.choices()); }

} // namespace dq
