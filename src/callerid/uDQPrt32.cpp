/*
 * Prints the yearly call counts as one page of text. Run loads the template, page() replaces its
 * tokens, and the runner calls back for its single row to write the finished lines. Counts must be
 * set before Run.
 */
#include "uDQPrt32.h"

#include "ReportRowSource.h"
#include "xDBReport2.h"
#include "xModule.h"
#include "xPrtOn.h"
#include "xPrtTemplate.h"

namespace {
constexpr int kTemplateSlots = 99;
constexpr int kPageLines = 75;
} // namespace

QStringList TDQPrt32::page(const QStringList &lines, const CallCounts &counts, const QString &title)
{
    TPrtFields fields;
    // Slots 1 to 31 are the days and slot 32 the month's total, giving 12 x 32 = 384 cell fields.
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= 32; ++d)
            fields.append({CallCounts::token(m, d), xFormatMask(qint64(counts.cells[m][d]), QStringLiteral("999,999")), QString()});
    fields.append({QStringLiteral(".HEAD"), title, QString()});
    fields.append({QStringLiteral(".SUM"), xFormatMask(qint64(counts.total()), QStringLiteral("999,999,999")).trimmed(), QString()});
    QStringList out;
    // value(n) gives an empty string past the end of the list, so a short template still yields 75
    // lines, as the print callback needs.
    for (int n = 0; n < kPageLines; ++n)
        out << xFillTemplateLine(lines.value(n), fields);
    return out;
}

bool TDQPrt32::Run(const QString &title)
{
    if (DataFolder.isEmpty())
        DataFolder = xDataFolder();
    QStringList lines(kTemplateSlots);
    if (!xLoadTemplate(xTemplatePath(DataFolder, QStringLiteral("DQPRT#32")), lines))
        return false;
    // The page does not depend on any row of the logs: the runner gets one row, so one page
    // prints whatever range is chosen.
    const QStringList filled = page(lines, Counts, title);
    MemoryRowSource rows({QStringLiteral("YEAR")}, {{QString::number(Counts.year)}});
    TxDBReport2 runner;
    runner.Title = title;
    runner.ReportName = QStringLiteral("DQPRT#32");
    runner.Table = &rows;
    runner.RangeFree = RangeFree;
    // Print rows count from 1 and the list from 0: row 75 takes filled[74].
    runner.OnPrintRecord = [&runner, &filled] {
        for (int n = 1; n <= kPageLines; ++n)
            xPrtText(*runner.Prt, n, 1, filled[n - 1]);
    };
    runner.Run();
    return true;
}
