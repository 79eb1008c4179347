/*
 * Prints one row per document from the tax table, with three running totals. Print opens the table
 * itself, sets its order and filter, and leaves the paging to TxDBReport, whose callbacks share
 * page_, seq_ and tot_. OnStart resets them, OnRecord adds to the number and the totals, and the
 * page foot prints the totals.
 */
#include "uDQPrt51.h"

#include "Condition.h"
#include "Dataset.h"
#include "DatasetRowSource.h"
#include "uLibDQ.h"
#include "xDBReport.h"
#include "xModule.h"
#include "xPrtOn.h"

using namespace TaxListReport;

void TDQPrt51::Print(const QString &title)
{
    if (!loadTemplate(QStringLiteral("DQPRT#51"), 15, lines_))
        return;
    dq::xbase::Dataset tax;
    if (!OpenTableDQTAX(xDataFolder(), tax, false, false))
        return;
    tax.setOrder(Order);
    if (!Filter.isEmpty() && !tax.setCondition(dq::xbase::Condition::trustedExpression(Filter))) {
        xMessage(tax.errorText());
        return;
    }
    tax.first();
    DatasetRowSource rows(tax);
    TxDBReport r;
    r.Title = title;
    r.ReportName = QStringLiteral("DQPRT#51");
    r.FooterLines = 8;
    r.Table = &rows;
    r.RangeFree = RangeFree;
    auto totals = [this] {
        return TPrtFields{{QStringLiteral(".Tot13"), amount(tot_[0]), QString()},
                          {QStringLiteral(".Tot14"), amount(tot_[1]), QString()},
                          {QStringLiteral(".Tot15"), amount(tot_[2]), QString()}};
    };
    r.OnStart = [this] {
        page_ = 1;
        seq_ = 0;
        tot_[0] = tot_[1] = tot_[2] = 0;
    };
    r.OnPageHead = [this, &r, title] { printHead(*r.Prt, lines_, title, page_++); };
    r.OnRecord = [this, &r, &tax] {
        ++seq_;
        // i runs over DQTAX13, DQTAX14 and DQTAX15, the same order as .Tot13 to .Tot15.
        for (int i = 0; i < 3; ++i)
            tot_[i] += qint64(tax.fieldNumber(QStringLiteral("DQTAX1") + QString::number(3 + i)));
        const TPrtFields f = documentFields(tax, QString::asprintf("%3d", seq_));
        // The separator line goes between rows, so it is left out at the top of a page.
        if (!firstOfPage(*r.Prt))
            printNext(*r.Prt, lines_.value(6));
        printNext(*r.Prt, xFillTemplateLine(lines_.value(7), f));
        xPrtExcelRow(*r.Prt, f);
    };
    // The totals wait until the table is at its end; the two closing lines after them belong to
    // each page.
    r.OnPageFoot = [this, &r, &rows, totals] {
        if (rows.eof())
            for (int n : {9, 10})
                printNext(*r.Prt, xFillTemplateLine(lines_.value(n - 1), totals()));
        printNext(*r.Prt, lines_.value(10));
        printNext(*r.Prt, lines_.value(11));
    };
    r.Run();
}
