/*
 * Lists cash receipts one per line and ends with three totals. Run loads the template, then opens,
 * orders and filters a data set before it installs the callbacks that r.Run drives. The callbacks
 * share the page number, the line number and the totals, which OnStart resets. runScope turns the
 * range dialog's answer into the filter and title of such a run.
 */
#include "TDQPrt54.h"

#include "Dataset.h"
#include "DatasetRowSource.h"
#include "ECashListPrint.h"
#include "ECashLists.h"
#include "uLibDQ.h"
#include "xDBReport.h"
#include "xModule.h"
#include "xPrtOn.h"

using namespace ECashListPrint;

bool TDQPrt54::Run(const QString &title)
{
    if (!loadTemplate(QStringLiteral("DQPRT#54"), 15, lines_))
        return false;
    dq::xbase::Dataset cash;
    if (!OpenTableDQECASH(xDataFolder(), cash, false, false))
        return false;
    cash.setOrder(Order);
    if (!cash.setCondition(Filter)) {
        xMessage(cash.errorText());
        return false;
    }
    cash.first();
    DatasetRowSource rows(cash);
    TxDBReport r;
    r.Title = title;
    r.ReportName = QStringLiteral("DQPRT#54");
    r.FooterLines = 8;
    r.Table = &rows;
    r.RangeFree = false;
    // Set by each page head and cleared by each receipt, so no separator is printed directly under
    // a head.
    bool fresh = false;
    r.OnStart = [this] {
        page_ = 1;
        seq_ = 0;
        tot_[0] = tot_[1] = tot_[2] = 0;
    };
    r.OnPageHead = [this, &r, &fresh, title] {
        printHead(*r.Prt, lines_, title, page_++);
        fresh = true;
    };
    r.OnRecord = [this, &r, &cash, &fresh] {
        ++seq_;
        tot_[0] += qint64(cash.fieldNumber(QStringLiteral("DQEC06")));
        tot_[1] += qint64(cash.fieldNumber(QStringLiteral("DQEC07")));
        tot_[2] += qint64(cash.fieldNumber(QStringLiteral("DQEC09")));
        const TPrtFields f = ECashLists::lineFields(cash, QString::asprintf("%3d", seq_));
        if (!fresh)
            printNext(*r.Prt, lines_.value(6));
        printNext(*r.Prt, xFillTemplateLine(lines_.value(7), f));
        xPrtExcelRow(*r.Prt, f);
        fresh = false;
    };
    r.OnPageFoot = [this, &r, &rows] {
        const TPrtFields totals = {{QStringLiteral(".Tot06"), ECashLists::bigAmount(tot_[0]), QString()},
                                   {QStringLiteral(".Tot07"), ECashLists::smallAmount(tot_[1]), QString()},
                                   {QStringLiteral(".Tot09"), ECashLists::bigAmount(tot_[2]), QString()}};
        // The rows are at their end only after the last receipt, so earlier pages skip the totals.
        // Receipts with 10000 and 5000 in DQEC06 add up to 15000 for .Tot06.
        if (rows.eof())
            for (int n : {9, 10})
                printNext(*r.Prt, xFillTemplateLine(lines_.value(n - 1), totals));
        printNext(*r.Prt, lines_.value(10));
        printNext(*r.Prt, lines_.value(11));
    };
    r.Run();
    return true;
}

bool TDQPrt54::runScope(const ECashLists::Scope &scope, int order)
{
    if (scope.kind == ECashLists::Cancelled)
        return false;
    TDQPrt54 list;
    list.Filter = ECashLists::condition(scope);
    list.Order = order;
    return list.Run(ECashLists::title(scope, ECashLists::kPeriodList));
}
