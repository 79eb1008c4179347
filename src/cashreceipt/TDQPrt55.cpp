/*
 * Lists cash receipts grouped by identity number, with a subtotal after each group and a grand
 * total at the end. Run prepares the template and the data set, and the report then calls back for
 * the start, page heads, records and page feet. OnRecord closes a group when it sees the first row
 * of the next one, while the foot of the last page closes the final group. Group sums restart at
 * each change, whereas the totals run through the whole list.
 */
#include "TDQPrt55.h"

#include "Dataset.h"
#include "DatasetRowSource.h"
#include "ECashListPrint.h"
#include "ECashLists.h"
#include "uLibDQ.h"
#include "xDBReport.h"
#include "xModule.h"
#include "xPrtOn.h"

using namespace ECashListPrint;

namespace {
// Marks that no row has been read yet. An empty text would not do, since receipts with an empty
// identity number are a group too.
const QString kNoGroup = QStringLiteral("xxxxxx");
}

bool TDQPrt55::Run(const QString &title)
{
    if (!loadTemplate(QStringLiteral("DQPRT#55"), 22, lines_))
        return false;
    dq::xbase::Dataset cash;
    if (!OpenTableDQECASH(xDataFolder(), cash, false, false))
        return false;
    // Groups are found by comparing neighbouring rows only. In another order one identity number
    // could get several subtotals.
    cash.setOrder(QStringLiteral("DQEC04"));
    if (!cash.setCondition(Filter)) {
        xMessage(cash.errorText());
        return false;
    }
    cash.first();
    DatasetRowSource rows(cash);
    TxDBReport r;
    r.Title = title;
    r.ReportName = QStringLiteral("DQPRT#55");
    r.FooterLines = 8;
    r.Table = &rows;
    r.RangeFree = false;
    // Reads the members at the moment of the call, so it has to be called before they are reset.
    auto sums = [this] {
        return TPrtFields{{QStringLiteral(".Sum06"), ECashLists::bigAmount(sum_[0]), QString()},
                          {QStringLiteral(".Sum07"), ECashLists::smallAmount(sum_[1]), QString()},
                          {QStringLiteral(".Sum09"), ECashLists::bigAmount(sum_[2]), QString()},
                          {QStringLiteral(".SumSeq"), xIntToStrPad(groupSeq_, 4), QString()},
                          {QStringLiteral(".Tot06"), ECashLists::bigAmount(tot_[0]), QString()},
                          {QStringLiteral(".Tot07"), ECashLists::smallAmount(tot_[1]), QString()},
                          {QStringLiteral(".Tot09"), ECashLists::bigAmount(tot_[2]), QString()},
                          {QStringLiteral(".TotSeq"), xIntToStrPad(seq_, 4), QString()}};
    };
    auto printLines = [this, &r](int from, int to, const TPrtFields &f) {
        for (int n = from; n <= to; ++n)
            printNext(*r.Prt, xFillTemplateLine(lines_.value(n - 1), f));
    };
    r.OnStart = [this] {
        page_ = 1;
        seq_ = groupSeq_ = 0;
        for (int i = 0; i < 3; ++i)
            sum_[i] = tot_[i] = 0;
        previous_ = kNoGroup;
        fresh_ = false;
    };
    r.OnPageHead = [this, &r, title] {
        printHead(*r.Prt, lines_, title, page_++);
        fresh_ = true;
    };
    r.OnRecord = [this, &cash, &r, sums, printLines] {
        ++seq_;
        const QString identity = cash.field(QStringLiteral("DQEC04"));
        const bool sameGroup = identity == previous_;
        if (!sameGroup && previous_ != kNoGroup) {
            printLines(9, 11, sums());
            sum_[0] = sum_[1] = sum_[2] = 0;
            groupSeq_ = 0;
            fresh_ = true;
        }
        ++groupSeq_;
        const qint64 v[3] = {qint64(cash.fieldNumber(QStringLiteral("DQEC06"))),
                             qint64(cash.fieldNumber(QStringLiteral("DQEC07"))),
                             qint64(cash.fieldNumber(QStringLiteral("DQEC09")))};
        for (int i = 0; i < 3; ++i) {
            sum_[i] += v[i];
            tot_[i] += v[i];
        }
        previous_ = identity;
        // The last argument is true on a group's first line, where the identity number is shown.
        const TPrtFields f = ECashLists::lineFields(cash, xIntToStrPad(groupSeq_, 4), !sameGroup);
        if (!fresh_)
            printNext(*r.Prt, lines_.value(6));
        printNext(*r.Prt, xFillTemplateLine(lines_.value(7), f));
        xPrtExcelRow(*r.Prt, f);
        fresh_ = false;
    };
    r.OnPageFoot = [this, &r, &rows, sums, printLines] {
        if (rows.eof()) {
            // No later row follows the last group, so its subtotal is printed here, ahead of the
            // end total.
            printLines(9, 11, sums());
            printLines(12, 12, sums());
        }
        printNext(*r.Prt, lines_.value(12));
        printNext(*r.Prt, lines_.value(13));
    };
    r.Run();
    return true;
}

bool TDQPrt55::runScope(const ECashLists::Scope &scope)
{
    if (scope.kind == ECashLists::Cancelled)
        return false;
    TDQPrt55 list;
    list.Filter = ECashLists::condition(scope);
    return list.Run(ECashLists::title(scope, ECashLists::kCustomerList));
}
