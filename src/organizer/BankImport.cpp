/*
 * Turns the rows of an Excel sheet into records of the deposit book. Execute runs the import
 * window, which reaches RowCallback through a static routine and an untyped pointer. RowCallback
 * checks the date, looks for a row with the same summary, date and bank, then overwrites, appends
 * or declines, and reports a short answer code. The work goes through the one Table handle, so its
 * order and current row move during an import.
 */
#include "BankImport.h"

#include "Dataset.h"
#include "DatasetExcelTable.h"
#include "ExcelTypes.h"
#include "TFormExcel2DBF.h"
#include "foundation/RowChange.h"
#include "xModule.h"

#include <cmath>

using dq::xbase::Dataset;

namespace {
QString rtrim(const QString &t)
{
    qsizetype n = t.size();
    while (n > 0 && t.at(n - 1) == u' ')
        --n;
    return t.left(n);
}
} // namespace

bool TDQBankimport::seekRow(const QString &summary, const QString &date, const QString &bank)
{
    // The caller pads the summary to 12 characters, so the date begins at a fixed place; the
    // comparison below pads to 22, leaving 10 for the date.
    const QString key = summary + date;
    Table->setOrder(QStringLiteral("DQB02"));
    if (!Table->seek(key))
        return false;
    // The bank is not in the sought key, so rows sharing summary and date are walked until the key
    // changes.
    for (; !Table->eof(); Table->next()) {
        if (Table->field("DQB02") + Table->field("DQB01") != xPadRight(key, 22))
            return false;
        if (rtrim(Table->field("DQB03")) == rtrim(bank))
            return true;
    }
    return false;
}

void TDQBankimport::RowCallback(const QString &mode, const TExcelCells &cells, QString &answer)
{
    if (xIsBlank(cells[0])) {
        answer = "E";
        return;
    }
    QString date;
    if (!xImportDate(cells[0], &date)) {
        answer = "B";
        return;
    }
    const QString summary = xPadRight(cells[1], 12);
    const QString bank = cells[2];
    const bool found = seekRow(summary, date, bank);
    if (found && mode != QLatin1String("over")) {
        answer = "D";
        return;
    }
    // Locking or appending must succeed before a field is set. A found row is the current one
    // because seekRow stopped on it.
    const bool ok = (found ? Table->lockRecord() : Table->appendBlank()) && Table->setField("DQB01", date)
                    && Table->setField("DQB02", summary) && Table->setField("DQB03", bank)
                    && Table->setFieldNumber("DQB12", double(xStrToInt64(cells[3])))
                    && Table->setFieldNumber("DQB11", double(xStrToInt64(cells[4])))
                    && Table->setFieldNumber("DQB13", double(xStrToInt64(cells[5])))
                    && Table->setField("DQB04", cells[6]) && Table->setField("DQB05", cells[7])
                    && Table->setField("DQB09", cells[8]);
    // A row the disk refused is taken back: the next row's append does not store it as well.
    QString why;
    answer = dq::storeOrTakeBack(*Table, ok, &why) ? QStringLiteral("N") : dq::excelFailedAnswer(why);
}

void TDQBankimport::rowRoutine(void *importer, const QString &mode, const TExcelCells &cells, QString &answer)
{
    static_cast<TDQBankimport *>(importer)->RowCallback(mode, cells, answer);
}

void TDQBankimport::Execute(QWidget *parent)
{
    const int order = Table->order();
    Table->setOrder(QStringLiteral("DQB02"));
    dq::DatasetExcelTable sink(Table);
    TFormExcel2DBF form(parent);
    prepare(form, sink);
    form.exec();
    if (Table->isOpen())
        Table->setOrder(order);
}

void TDQBankimport::prepare(TFormExcel2DBF &form, dq::DatasetExcelTable &sink)
{
    form.HintText = QStringLiteral("표준 엑셀포맷을 지원합니다.");
    form.Importer = this;
    form.RowCallback = &TDQBankimport::rowRoutine;
    form.Table = &sink;
}
