/*
 * Prints each document with its item lines and adds the totals of the list at the end. Two tables
 * are open at once: the report runs over tax, and for each document OnRecord narrows lines to that
 * document's items. The counter and totals are reset in OnStart and updated once per document, not
 * per item.
 */
#include "uDQPrt53.h"

#include "Condition.h"
#include "Dataset.h"
#include "DatasetRowSource.h"
#include "uLibDQ.h"
#include "xDBReport.h"
#include "xModule.h"
#include "xPrtOn.h"

using namespace TaxListReport;

void TDQPrt53::Print(const QString &title)
{
    if (!loadTemplate(QStringLiteral("DQPRT#53"), 15, lines_))
        return;
    dq::xbase::Dataset tax, lines;
    if (!OpenTableDQTAX(xDataFolder(), tax, false, false) || !OpenTableDQTAXB(xDataFolder(), lines, false, false))
        return;
    lines.setOrder(QStringLiteral("DQTAXB01"));
    tax.setOrder(Order);
    if (!Filter.isEmpty() && !tax.setCondition(dq::xbase::Condition::trustedExpression(Filter))) {
        xMessage(tax.errorText());
        return;
    }
    tax.first();
    DatasetRowSource rows(tax);
    TxDBReport r;
    r.Title = title;
    r.ReportName = QStringLiteral("DQPRT#53");
    r.FooterLines = 8;
    r.Table = &rows;
    r.RangeFree = RangeFree;
    r.OnStart = [this] {
        page_ = 1;
        seq_ = 0;
        tot_[0] = tot_[1] = tot_[2] = 0;
    };
    r.OnPageHead = [this, &r, title] { printHead(*r.Prt, lines_, title, page_++); };
    r.OnRecord = [this, &r, &tax, &lines] {
        ++seq_;
        for (int i = 0; i < 3; ++i)
            tot_[i] += tax.fieldNumber(QStringLiteral("DQTAX1") + QString::number(3 + i));
        const TPrtFields doc = documentFields(tax, QString::asprintf("%3d", seq_));
        // The document's lines, found by an exact bound condition on the number.
        lines.setCondition(dq::xbase::Field(QStringLiteral("DQTAXB01")).equals(tax.field(QStringLiteral("DQTAX01"))));
        TPrtFields f = doc;
        int n = 0;
        for (bool ok = lines.first(); ok && !lines.eof(); ok = lines.next()) {
            // With DQTAXB09 set to Y, DQTAXB08 includes the tax: 11,000 with tax 1,000 is shown as
            // supply 10,000 and total 11,000. Otherwise the tax is added, and 10,000 with tax
            // 1,000 gives the same two figures.
            const qint64 amount8 = qint64(lines.fieldNumber(QStringLiteral("DQTAXB08")));
            const qint64 tax10 = qint64(lines.fieldNumber(QStringLiteral("DQTAXB10")));
            const bool included = lines.field(QStringLiteral("DQTAXB09")) == QLatin1String("Y");
            // Starting again from doc keeps the tokens of the previous item from piling up.
            f = doc;
            f.append({QStringLiteral(".B04"), lines.field(QStringLiteral("DQTAXB04")), QStringLiteral("품목")});
            f.append({QStringLiteral(".B05"), lines.field(QStringLiteral("DQTAXB05")), QStringLiteral("규격")});
            f.append({QStringLiteral(".B06"), amount(qint64(lines.fieldNumber(QStringLiteral("DQTAXB06")))), QStringLiteral("단가")});
            f.append({QStringLiteral(".B07"), xFormatMask(qint64(lines.fieldNumber(QStringLiteral("DQTAXB07"))), QStringLiteral("9,999,999")),
                      QStringLiteral("수량")});
            f.append({QStringLiteral(".B08"), amount(included ? amount8 - tax10 : amount8), QStringLiteral("공급가액")});
            f.append({QStringLiteral(".B10"), amount(tax10), QStringLiteral("부가세액")});
            f.append({QStringLiteral(".B99"), amount(included ? amount8 : amount8 + tax10), QStringLiteral("합계금액")});
            if (n == 0 && !firstOfPage(*r.Prt))
                printNext(*r.Prt, lines_.value(6));
            printNext(*r.Prt, xFillTemplateLine(lines_.value(n == 0 ? 7 : 8), f));
            xPrtExcelRow(*r.Prt, f);
            ++n;
        }
        // The narrowing is lifted before the next document sets its own.
        lines.clearQuery();
        for (int l : {10, 11})
            printNext(*r.Prt, xFillTemplateLine(lines_.value(l - 1), f));
    };
    r.OnPageFoot = [this, &r, &rows] {
        const TPrtFields totals = {{QStringLiteral(".Tot13"), amount(qint64(tot_[0])), QString()},
                                   {QStringLiteral(".Tot14"), amount(qint64(tot_[1])), QString()},
                                   {QStringLiteral(".Tot15"), amount(qint64(tot_[2])), QString()}};
        if (rows.eof())
            for (int n : {12, 13})
                printNext(*r.Prt, xFillTemplateLine(lines_.value(n - 1), totals));
        printNext(*r.Prt, lines_.value(13));
        printNext(*r.Prt, lines_.value(14));
    };
    r.Run();
}
