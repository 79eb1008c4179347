/*
 * Prints documents grouped by business number, with a subtotal for each company and grand totals
 * at the end. record detects a change of company by comparing with the previous row, so the table
 * must be in business number order. sum_ and corpCount_ cover the current company, tot_ and count_
 * the whole list, and start clears them for each run.
 */
#include "uDQPrt52.h"

#include "Condition.h"
#include "Dataset.h"
#include "DatasetRowSource.h"
#include "TaxTables.h"
#include "uLibDQ.h"
#include "xDBReport.h"
#include "xModule.h"
#include "xPrtOn.h"

using namespace TaxListReport;

void TDQPrt52::Print(const QString &title)
{
    title_ = title;
    if (!loadTemplate(QStringLiteral("DQPRT#52"), 22, lines_))
        return;
    dq::xbase::Dataset tax;
    if (!OpenTableDQTAX(xDataFolder(), tax, false, false))
        return;
    tax.setOrder(TaxTables::OrderBizNo);
    if (!Filter.isEmpty() && !tax.setCondition(dq::xbase::Condition::trustedExpression(Filter))) {
        xMessage(tax.errorText());
        return;
    }
    tax.first();
    DatasetRowSource rows(tax);
    TxDBReport r;
    r.Title = title;
    r.ReportName = QStringLiteral("DQPRT#52");
    r.FooterLines = 8;
    r.Table = &rows;
    r.RangeFree = RangeFree;
    r.OnStart = [this] { start(); };
    r.OnPageHead = [this, &r] { printHead(*r.Prt, lines_, title_, page_++); };
    r.OnRecord = [this, &r, &tax] { record(r, tax); };
    r.OnPageFoot = [this, &r, &rows] {
        if (rows.eof())
            foot(r);
        printNext(*r.Prt, xFillTemplateLine(lines_.value(12), sums()));
        printNext(*r.Prt, xFillTemplateLine(lines_.value(13), sums()));
    };
    r.Run();
}

void TDQPrt52::start()
{
    page_ = 1;
    count_ = corpCount_ = 0;
    for (int i = 0; i < 3; ++i)
        sum_[i] = tot_[i] = 0;
    lastBizNo_.clear();
    any_ = false;
}

TPrtFields TDQPrt52::sums() const
{
    return {{QStringLiteral(".Sum13"), amount(sum_[0]), QString()},     {QStringLiteral(".Sum14"), amount(sum_[1]), QString()},
            {QStringLiteral(".Sum15"), amount(sum_[2]), QString()},     {QStringLiteral(".SumSeq"), xIntToStrPad(corpCount_, 4), QString()},
            {QStringLiteral(".Tot13"), amount(tot_[0]), QString()},     {QStringLiteral(".Tot14"), amount(tot_[1]), QString()},
            {QStringLiteral(".Tot15"), amount(tot_[2]), QString()},     {QStringLiteral(".TotSeq"), xIntToStrPad(count_, 4), QString()}};
}

void TDQPrt52::subtotal(TxDBReport &r)
{
    for (int n : {9, 10, 11})
        printNext(*r.Prt, xFillTemplateLine(lines_.value(n - 1), sums()));
}

// For companies A, A, B the first two rows are numbered 1 and 2, B prints A's subtotal and starts
// again at 1, and foot then prints B's subtotal and a total count of 3.
void TDQPrt52::record(TxDBReport &r, dq::xbase::Dataset &t)
{
    ++count_;
    const QString bizNo = t.field(QStringLiteral("DQTAX04"));
    const bool sameCompany = any_ && bizNo == lastBizNo_;
    bool first = firstOfPage(*r.Prt);
    // The subtotal must be printed before the sums are cleared and before the new row is added to
    // them. first is then set so that no separator line follows the subtotal.
    if (!sameCompany && any_) {
        subtotal(r);
        sum_[0] = sum_[1] = sum_[2] = 0;
        corpCount_ = 0;
        first = true;
    }
    any_ = true;
    lastBizNo_ = bizNo;
    ++corpCount_;
    const qint64 v[3] = {qint64(t.fieldNumber(QStringLiteral("DQTAX13"))), qint64(t.fieldNumber(QStringLiteral("DQTAX14"))),
                         qint64(t.fieldNumber(QStringLiteral("DQTAX15")))};
    for (int i = 0; i < 3; ++i) {
        sum_[i] += v[i];
        tot_[i] += v[i];
    }
    TPrtFields f = documentFields(t, xIntToStrPad(corpCount_, 4));
    // The business number is shown only on a company's first row.
    if (sameCompany)
        for (TPrtField &field : f)
            if (field.Token == QLatin1String(".TAX04"))
                field.Value.clear();
    if (!first)
        printNext(*r.Prt, lines_.value(6));
    printNext(*r.Prt, xFillTemplateLine(lines_.value(7), f));
    xPrtExcelRow(*r.Prt, f);
}

void TDQPrt52::foot(TxDBReport &r)
{
    // The last company's subtotal closes the list like every other company's.
    if (any_)
        for (int n : {9, 10})
            printNext(*r.Prt, xFillTemplateLine(lines_.value(n - 1), sums()));
    for (int n : {11, 12})
        printNext(*r.Prt, xFillTemplateLine(lines_.value(n - 1), sums()));
}
