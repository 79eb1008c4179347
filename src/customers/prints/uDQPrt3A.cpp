/*
 * Narrows a shipment table to one dealer and a span of dates, then prints it through TxDBReport.
 * PrintRange sets the condition, calls Run on a local report object and puts the dealer's
 * condition and row back. Run loads the template into lines_ and hands the runner callbacks that
 * share the page number, the row number and pageStart_. The page head sets pageStart_ and the row
 * callback clears it, which decides where separators go. The callbacks reach the printer through
 * report_, which is set only while Run is working.
 */
#include "customers/prints/uDQPrt3A.h"

#include "Condition.h"
#include "customers/transactions/DQModelLogic.h"
#include "Dataset.h"
#include "DatasetRowSource.h"
#include "xDBReport.h"
#include "xModule.h"
#include "xPrtOn.h"

#include <QDate>

using dq::xbase::Condition;
using dq::xbase::Dataset;
using dq::xbase::Field;

namespace {

// Prints relative to the printer's current line, so rows and foot follow whatever came before,
// while the page head uses fixed line numbers.
void prt3APrintNext(TxPrtOn &prt, const QString &text) { xPrtText(prt, xPrtLine(prt) + 1, 1, text); }

} // namespace

// The title is opened with "( " before the kind is known and closed in each case. For an unknown
// kind it stays half built and condition is untouched, so use both only when the result is true.
bool TDQPrt3A::rangeCondition(const QString &dealerName, int kind, const QString &fromDate, const QString &toDate,
                              QString &title, Condition &condition)
{
    title = QStringLiteral("모델출고현황 ( ") + dealerName.trimmed();
    const Field date(QStringLiteral("DQMODEL03"));
    switch (kind) {
    case 1:
        title += QStringLiteral(", 일별:") + fromDate + QStringLiteral(" )");
        condition = date.equals(fromDate);
        return true;
    case 2:
        title += QStringLiteral(", 월별:") + fromDate + QStringLiteral(" )");
        // Compares the first seven characters, so fromDate must itself be a seven-character month:
        // "2024-03" takes in a row dated "2024-03-15".
        condition = date.left(7).equals(fromDate);
        return true;
    case 3:
        title += QStringLiteral(", 기간별:") + fromDate + QStringLiteral(" ~ ") + toDate + QStringLiteral(" )");
        condition = date.between(fromDate, toDate);
        return true;
    default:
        return false;
    }
}

void TDQPrt3A::PrintRange(Dataset &table, const QString &dealerCode, const QString &dealerName, int kind,
                          const QString &fromDate, const QString &toDate)
{
    QString title;
    Condition range;
    if (!table.isOpen() || !rangeCondition(dealerName, kind, fromDate, toDate, title, range))
        return;
    const Condition base = DQModelLogic::dealerCondition(dealerCode);
    // Read before the condition changes and first() moves the row; it is needed to return there
    // after printing.
    const uint32_t rec = table.recNo();
    if (!table.setCondition(base && range)) {
        xMessage(table.errorText());
        return;
    }
    table.first();
    TDQPrt3A report;
    report.Table = &table;
    report.RangeFree = true;
    report.Run(title);
    // The wider dealer condition goes back before the row is sought. When there was no row number
    // (0) or go fails, the last row becomes current.
    table.setCondition(base);
    if (rec == 0 || !table.go(rec))
        table.last();
}

TPrtFields TDQPrt3A::recordFields(Dataset &t, int seq)
{
    // Trailing blanks go, so a long column keeps the columns after it in place.
    auto f = [&t](const char *c) {
        QString v = t.field(QString::fromLatin1(c));
        while (v.endsWith(QLatin1Char(' ')))
            v.chop(1);
        return v;
    };
    return {
        {QStringLiteral(".SEQ"), QString::asprintf("%3d", seq), QStringLiteral("순번")},
        {QStringLiteral(".MODEL01"), f("DQMODEL01"), QStringLiteral("일련번호(부터)")},
        {QStringLiteral(".MODEL02"), f("DQMODEL02"), QStringLiteral("일련번호(까지)")},
        {QStringLiteral(".MODEL03"), f("DQMODEL03"), QStringLiteral("출고일자")},
        {QStringLiteral(".MODEL04"), f("DQMODEL04"), QStringLiteral("모 델 명")},
        {QStringLiteral(".MODEL05"), f("DQMODEL05"), QStringLiteral("제품사양")},
        {QStringLiteral(".MODEL06"), f("DQMODEL06"), QStringLiteral("수 입 원")},
        {QStringLiteral(".MODEL07"), f("DQMODEL07"), QStringLiteral("판매점코드")},
        {QStringLiteral(".MODEL08"), f("DQMODEL08"), QStringLiteral("판매점상호")},
    };
}

void TDQPrt3A::Run(const QString &title)
{
    if (!Table || !Table->isOpen())
        return;
    title_ = title;
    // Sized before loading; the callbacks index this list directly, up to lines_[9].
    lines_ = QStringList(12);
    if (!xLoadTemplate(xTemplatePath(xDataFolder(), QStringLiteral("DQPRT#A0")), lines_))
        return;
    DatasetRowSource rows(*Table);
    TxDBReport report;
    // A local object: the callbacks use it through report_, which is therefore cleared once the
    // run returns.
    report_ = &report;
    report.Title = title;
    report.ReportName = QStringLiteral("DQPRT#A0");
    report.FooterLines = 6;
    report.Table = &rows;
    report.RangeFree = RangeFree;
    report.Landscape = true;
    report.OnStart = [this] {
        page_ = 1;
        seq_ = 0;
    };
    report.OnPageHead = [this] {
        TxPrtOn &prt = *report_->Prt;
        const TPrtFields head = {{QStringLiteral(".DATE"), xDateToText(QDate::currentDate()), QString()},
                                 {QStringLiteral(".TITLE"), xCenter(title_, xByteLen(lines_[3])), QString()},
                                 {QStringLiteral(".PG"), xIntToStrPad(page_, 3), QString()}};
        for (int i = 1; i <= 6; ++i)
            xPrtText(prt, i, 1, xFillTemplateLine(lines_[i - 1], head));
        // Raised after the head is printed, so the first page shows the 1 set in OnStart.
        ++page_;
        pageStart_ = true;
    };
    report.OnRecord = [this] {
        TxPrtOn &prt = *report_->Prt;
        ++seq_;
        const TPrtFields fields = recordFields(*Table, seq_);
        // The separator is printed ahead of a row, not after it: three rows on one page give row,
        // separator, row, separator, row.
        if (!pageStart_)
            prt3APrintNext(prt, lines_[6]);
        prt3APrintNext(prt, xFillTemplateLine(lines_[7], fields));
        xPrtExcelRow(prt, fields);
        pageStart_ = false;
    };
    report.OnPageFoot = [this] {
        TxPrtOn &prt = *report_->Prt;
        prt3APrintNext(prt, lines_[8]);
        prt3APrintNext(prt, lines_[9]);
    };
    report.Run();
    report_ = nullptr;
}
