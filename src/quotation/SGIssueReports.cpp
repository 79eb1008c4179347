/*
 * Prints two lists of issued tax invoices over a day, month or period: one by document number, one
 * grouped by company. runIssueList drives both: the TFormDQScope02 dialog (or a hook) yields an
 * SGIssueRange, which becomes a filter on the lines table, and one of the two print functions runs
 * a TxDBReport over the filtered rows. Their callbacks share running sums and flags through
 * captured locals and fill lines of a loaded template. Both lists find group changes by comparing
 * neighbouring rows, so the lines must be sorted first, and the company lookup needs the companies
 * table in code order.
 */
#include "SGIssueReports.h"

#include "BookGrid.h"
#include "QuotationLogic.h"

#include "Condition.h"
#include "Dataset.h"
#include "DatasetRowSource.h"
#include "xDBReport.h"
#include "xEdit.h"
#include "xModule.h"
#include "xPrtOn.h"
#include "xPrtTemplate.h"

#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using dq::xbase::Condition;
using dq::xbase::Dataset;
using dq::xbase::Field;

namespace dq::quotation {

// ---- Values and ranges -----------------------------------------------------------------------

SGListValues sgListValues(qint64 price, qint64 quantity, qint64 supply, qint64 vat, qint64 rate, bool included)
{
    // A line without included VAT keeps its stored amounts; rate is not used for it.
    if (!included)
        return {price, quantity, supply, vat};
    SGListValues v;
    v.quantity = quantity;
    // The stored supply and VAT are ignored for an inclusive line; both are worked out again from
    // the net unit price. Price 1000, quantity 3, rate 10: 100000 / 110 rounds to 909, supply is
    // 2727, VAT 272.7 rounds to 273, total 3000. The supply is multiplied from the already rounded
    // price, so the printed price times the quantity gives the printed supply.
    v.price = roundHalfEven(price * 100, rate + 100);
    v.supply = v.price * quantity;
    v.vat = roundHalfEven(v.supply * rate, 100);
    return v;
}

namespace {

bool validDay(const QString &d) { return QDate::fromString(d, QStringLiteral("yyyy.MM.dd")).isValid(); }
// A month is tested by its first day: 2023.13 becomes 2023.13.01 and fails.
bool validMonth(const QString &m) { return QDate::fromString(m + QStringLiteral(".01"), QStringLiteral("yyyy.MM.dd")).isValid(); }

dq::xbase::Term dateTerm(bool withDay)
{
    dq::xbase::Term t = Field(QStringLiteral("LST10")) + QStringLiteral(".") + Field(QStringLiteral("LST11"));
    return withDay ? t + QStringLiteral(".") + Field(QStringLiteral("LST12")) : t;
}

} // namespace

// Returns an empty text when the range can be used, else the message to show. An unset kind (0)
// passes here too; runIssueList stops on it separately.
QString SGIssueRange::check() const
{
    const QString bad = QStringLiteral("날짜가 올바르지 않습니다.\r확인한 후 다시 입력하십시오.");
    switch (kind) {
    case 1:
        return validDay(fromDate) ? QString() : bad;
    case 2:
        return validMonth(fromDate) ? QString() : bad;
    case 3:
        if (!validDay(fromDate) || !validDay(toDate))
            return bad;
        // Both dates are known to be valid here, so comparing them as text is comparing them as
        // dates; equal dates pass and mean one day.
        return toDate < fromDate ? QStringLiteral("기간의 끝이 시작보다 앞섭니다.\r확인한 후 다시 입력하십시오.") : QString();
    default:
        return {};
    }
}

QString SGIssueRange::title(bool perCompany) const
{
    switch (kind) {
    case 1:
        return perCompany ? QStringLiteral("업체별 세금계산서 발행내역 ( 일별: ") + fromDate + QStringLiteral(" )")
                          : QStringLiteral("일별 발행내역 ( ") + fromDate + QStringLiteral(" )");
    case 2:
        return perCompany ? QStringLiteral("업체별 세금계산서 발행내역 ( 월별: ") + fromDate + QStringLiteral(" )")
                          : QStringLiteral("월별 발행내역 ( ") + fromDate + QStringLiteral(" )");
    case 3:
        return perCompany ? QStringLiteral("업체별 세금계산서 발행내역 ( 기간별: ") + fromDate + QStringLiteral(" ~ ") + toDate
                                + QStringLiteral(" )")
                          : QStringLiteral("기간별 발행내역 ( ") + fromDate + QStringLiteral(" ~ ") + toDate + QStringLiteral(" )");
    default:
        return {};
    }
}

Condition SGIssueRange::condition() const
{
    switch (kind) {
    case 1:
        return dateTerm(true).startsWith(fromDate);
    case 2:
        return dateTerm(false).startsWith(fromDate);
    case 3:
        return dateTerm(true).atLeast(fromDate) && dateTerm(true).atMost(toDate);
    default:
        // Without a kind nothing may match, so an unset range cannot turn into a list of the whole
        // table.
        return Condition::never();
    }
}

// ---- Range dialogs ------------------------------------------------------------------------------

namespace {
SGRangeHook &rangeHook()
{
    static SGRangeHook h;
    return h;
}
TxEdit *dateEdit(const char *name, const QString &mask)
{
    auto *e = new TxEdit;
    e->setObjectName(QString::fromLatin1(name));
    e->SetTextFormat(mask);
    return e;
}
} // namespace

// A set hook runs in place of the modal dialog; runIssueList hands it the constructed dialog and
// takes its result as OK or cancel.
void setSGRangeHook(SGRangeHook hook) { rangeHook() = std::move(hook); }

// One class serves both lists: key_ names the object and the settings section, so each variant
// keeps its own window position.
TFormDQScope02::TFormDQScope02(bool perCompany, QWidget *parent)
    : QDialog(parent, Qt::Tool), perCompany_(perCompany), key_(perCompany ? QStringLiteral("DQScope03") : QStringLiteral("DQScope02"))
{
    setObjectName(QStringLiteral("TForm") + key_);
    setWindowTitle(QStringLiteral(" 범위설정"));
    auto *dates = new QGroupBox(QStringLiteral("발행일자"));
    RadioDay = new QRadioButton(QStringLiteral("일  별"));
    RadioMonth = new QRadioButton(QStringLiteral("월  별"));
    RadioPeriod = new QRadioButton(QStringLiteral("기간별"));
    RadioDay->setChecked(true);
    const QDate today = QDate::currentDate();
    xEditDay = dateEdit("xEditDay", QStringLiteral("9999.99.99"));
    xEditMonth = dateEdit("xEditMonth", QStringLiteral("9999.99"));
    xEditFrom = dateEdit("xEditFrom", QStringLiteral("9999.99.99"));
    xEditTo = dateEdit("xEditTo", QStringLiteral("9999.99.99"));
    xEditDay->SetText(xDateToText(today));
    xEditMonth->SetText(xDateToText(today).left(7));
    xEditFrom->SetText(xDateToText(today).left(8) + QStringLiteral("01"));
    xEditTo->SetText(xDateToText(today));
    auto *dl = new QVBoxLayout(dates);
    auto *kinds = new QHBoxLayout;
    kinds->addWidget(RadioDay);
    kinds->addWidget(RadioMonth);
    kinds->addWidget(RadioPeriod);
    dl->addLayout(kinds);
    auto *edits = new QHBoxLayout;
    for (TxEdit *e : {xEditDay, xEditMonth, xEditFrom, xEditTo})
        edits->addWidget(e);
    dl->addLayout(edits);
    // clicked comes from the user's choice and not from setChecked, which is why the constructor
    // calls kindChanged itself near its end.
    for (QRadioButton *r : {RadioDay, RadioMonth, RadioPeriod})
        connect(r, &QRadioButton::clicked, this, &TFormDQScope02::kindChanged);
    auto *names = new QGroupBox(QStringLiteral("업체명"));
    auto *nl = new QVBoxLayout(names);
    EditName = new QLineEdit;
    EditName->setObjectName(QStringLiteral("EditName"));
    nl->addWidget(EditName);
    const QStringList hints = perCompany
                                  ? QStringList{QStringLiteral("업체명이 공백이면 전체 업체를 대상으로 보고서가"),
                                                QStringLiteral("작성되며 업체별로 소계를 출력합니다. 특정업체명"),
                                                QStringLiteral("을 입력하면 해당 업체의 자료만 출력합니다.")}
                                  : QStringList{QStringLiteral("업체명이 공백이면 전체 업체를 대상으로 보고서가"),
                                                QStringLiteral("작성되며 특정업체명을 입력하면 해당 업체의 자료"),
                                                QStringLiteral("만 출력합니다.")};
    for (const QString &h : hints)
        nl->addWidget(new QLabel(h));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(dates);
    layout->addWidget(names);
    // BitBtnOKClick reads RadioSubtotal for either list, so the buttons are made even when no
    // group shows them.
    RadioSubtotal = new QRadioButton(QStringLiteral("문서번호별로 소계를 출력합니다."));
    RadioNoSubtotal = new QRadioButton(QStringLiteral("문서번호별로 소계를 출력하지 않습니다."));
    if (!perCompany) {
        auto *other = new QGroupBox(QStringLiteral("기타"));
        auto *ol = new QVBoxLayout(other);
        ol->addWidget(RadioSubtotal);
        ol->addWidget(RadioNoSubtotal);
        layout->addWidget(other);
        const bool subtotal = xReadString(key_, QStringLiteral("DocuMode"), QStringLiteral("2")) == QLatin1String("1");
        (subtotal ? RadioSubtotal : RadioNoSubtotal)->setChecked(true);
    }
    BitBtnOK = bookButton(QStringLiteral("BitBtnOK"), QStringLiteral("설정[F12]"));
    BitBtnCancel = bookButton(QStringLiteral("BitBtnCancel"), QStringLiteral("취소[Esc]"));
    connect(BitBtnOK, &QPushButton::clicked, this, &TFormDQScope02::BitBtnOKClick);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtnOK);
    buttons->addWidget(BitBtnCancel);
    layout->addLayout(buttons);
    kindChanged();
    xReadPosition(this, key_, 240, 110);
}

// Shows the edit of the chosen kind, both edits for a period, and moves the focus to the first of
// them. Hidden edits keep their text, so switching back and forth loses nothing.
void TFormDQScope02::kindChanged()
{
    xEditDay->setVisible(RadioDay->isChecked());
    xEditMonth->setVisible(RadioMonth->isChecked());
    xEditFrom->setVisible(RadioPeriod->isChecked());
    xEditTo->setVisible(RadioPeriod->isChecked());
    (RadioDay->isChecked() ? xEditDay : RadioMonth->isChecked() ? xEditMonth : xEditFrom)->setFocus();
}

// Builds the range in a local and copies it to Range once check() has accepted it, so a refused
// one does not reach the caller. kind is 1 for a day, 2 for a month, 3 for a period, as
// SGIssueRange expects; toDate stays empty unless it is a period.
void TFormDQScope02::BitBtnOKClick()
{
    SGIssueRange r;
    r.kind = RadioDay->isChecked() ? 1 : RadioMonth->isChecked() ? 2 : 3;
    r.fromDate = r.kind == 1 ? xEditDay->GetText() : r.kind == 2 ? xEditMonth->GetText() : xEditFrom->GetText();
    if (r.kind == 3)
        r.toDate = xEditTo->GetText();
    r.companyName = EditName->text().trimmed();
    r.docuMode = RadioSubtotal->isChecked() ? QStringLiteral("1") : QStringLiteral("2");
    const QString refusal = r.check();
    if (!refusal.isEmpty()) {
        xMessage(refusal);
        return; // the dialog stays for the correction
    }
    Range = r;
    accept();
}

void TFormDQScope02::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F12)
        BitBtnOKClick();
    else
        QDialog::keyPressEvent(e);
}

// accept() and reject() both end here, so the position and the subtotal choice are kept even after
// a cancel. The company list has no such choice and writes none.
void TFormDQScope02::done(int result)
{
    xWritePosition(this, key_, y(), x());
    if (!perCompany_)
        xWriteString(key_, QStringLiteral("DocuMode"), RadioSubtotal->isChecked() ? QStringLiteral("1") : QStringLiteral("2"));
    QDialog::done(result);
}

// ---- Reports ------------------------------------------------------------------------------------

namespace {

const QString kMoney = QStringLiteral("99,999,999,999");

qint64 n(Dataset &t, const char *c) { return qint64(t.fieldNumber(QString::fromLatin1(c))); }

SGListValues valuesOf(Dataset &t)
{
    // The columns do not go in numeric order: VAT is LST19 and its rate LST18, so they are passed
    // swapped to fit sgListValues.
    return sgListValues(n(t, "LST15"), n(t, "LST16"), n(t, "LST17"), n(t, "LST19"), n(t, "LST18"),
                        t.field(QStringLiteral("LST20")).trimmed() == QLatin1String("Y"));
}

QString dateOf(Dataset &t)
{
    return t.field(QStringLiteral("LST10")) + QStringLiteral(".") + t.field(QStringLiteral("LST11")) + QStringLiteral(".")
           + t.field(QStringLiteral("LST12"));
}

// The company row of a code in the company table (tag YQDOC01); false when none.
bool findCompany(Dataset &companies, const QString &code)
{
    // The code is padded to 10 characters before the seek, and the row found is compared with the
    // padded key, so landing on another key does not count. This relies on companies being ordered
    // by YQDOC01.
    const QString key = xPadRight(code, 10);
    return companies.seek(key) && !companies.eof() && companies.field(QStringLiteral("YQDOC01")) == key;
}

QString pg(int page) { return xPadLeft(QString::number(page), 3); }

void printNext(TxPrtOn &prt, const QString &line) { xPrtText(prt, xPrtLine(prt) + 1, 1, line); }

} // namespace

void printPeriodIssueList(Dataset &companies, Dataset &lines, const QString &title, const QString &docuMode)
{
    QStringList tpl(15);
    if (!xLoadTemplate(xTemplatePath(xDataFolder(), QStringLiteral("DQPRT#44")), tpl))
        return;
    const bool subtotals = docuMode == QLatin1String("1");
    DatasetRowSource rows(lines);
    TxDBReport report;
    report.Title = title;
    report.ReportName = QStringLiteral("DQPRT#44");
    report.FooterLines = 8;
    report.Table = &rows;
    report.Landscape = true;
    report.RangeFree = false;
    int page = 1, seq = 0;
    bool firstOnPage = true, afterSubtotal = false;
    QString previous;
    bool started = false;
    qint64 doc17 = 0, doc19 = 0, tot17 = 0, tot19 = 0;
    // Reads the sums at the moment of the call, so a caller must ask for the fields before it
    // clears the sums or adds the next row.
    auto sums = [&] {
        return TPrtFields{{QStringLiteral(".SUM17"), xFormatMask(doc17, kMoney), {}},
                          {QStringLiteral(".SUM19"), xFormatMask(doc19, kMoney), {}},
                          {QStringLiteral(".SUMALL"), xFormatMask(doc17 + doc19, kMoney), {}},
                          {QStringLiteral(".Tot17"), xFormatMask(tot17, kMoney), {}},
                          {QStringLiteral(".Tot19"), xFormatMask(tot19, kMoney), {}},
                          {QStringLiteral(".TotAll"), xFormatMask(tot17 + tot19, kMoney), {}}};
    };
    // Clears what the rows add up, so a run starts from zero; the two page flags are set by
    // OnPageHead instead.
    report.OnStart = [&] {
        page = 1, seq = 0, doc17 = doc19 = tot17 = tot19 = 0;
        started = false;
        previous.clear();
    };
    report.OnPageHead = [&] {
        TxPrtOn &prt = *report.Prt;
        const TPrtFields f = {{QStringLiteral(".TITLE"), xCenter(title, xByteLen(tpl[3]) - 4), {}},
                              {QStringLiteral(".DATE"), xDateToText(QDate::currentDate()), {}},
                              {QStringLiteral(".PG"), pg(page), {}}};
        for (int i = 0; i < 6; ++i)
            xPrtText(prt, i + 1, 1, xFillTemplateLine(tpl[i], f));
        ++page;
        firstOnPage = true;
        afterSubtotal = false;
    };
    report.OnRecord = [&] {
        TxPrtOn &prt = *report.Prt;
        ++seq;
        const SGListValues v = valuesOf(lines);
        const QString doc = lines.field(QStringLiteral("LST02"));
        // A new document number closes the one before, ahead of adding the current row. Rows of
        // 100 and 200 for one document and 50 for the next print a subtotal of 300 at the third
        // row, and the sum starts again with 50. started keeps the first row from closing a
        // document that does not exist.
        if (doc != previous && subtotals && started) {
            const TPrtFields f = sums();
            printNext(prt, xFillTemplateLine(tpl[8], f));
            printNext(prt, xFillTemplateLine(tpl[9], f));
            doc17 = doc19 = 0;
            afterSubtotal = true;
        }
        const bool found = findCompany(companies, lines.field(QStringLiteral("LST01")));
        // The template line and the Excel row take the same fields, so a new column belongs in
        // this list and not in one of the two calls.
        const TPrtFields f = {
            {QStringLiteral(".SEQ"), QString::asprintf("%4d", seq), QStringLiteral("순번")},
            {QStringLiteral(".LST02"), doc, QStringLiteral("문서번호")},
            {QStringLiteral(".LST10"), dateOf(lines), QStringLiteral("년월일")},
            {QStringLiteral(".LST13"), lines.field(QStringLiteral("LST13")), QStringLiteral("품목")},
            {QStringLiteral(".LST14"), lines.field(QStringLiteral("LST14")), QStringLiteral("규격")},
            {QStringLiteral(".LST15"), xFormatMask(v.price, kMoney), QStringLiteral("단가")},
            {QStringLiteral(".LST16"), xFormatMask(v.quantity, QStringLiteral("99,999,999")), QStringLiteral("수량")},
            {QStringLiteral(".LST17"), xFormatMask(v.supply, kMoney), QStringLiteral("공급가액")},
            {QStringLiteral(".LST19"), xFormatMask(v.vat, kMoney), QStringLiteral("부가세액")},
            {QStringLiteral(".LSTALL"), xFormatMask(v.supply + v.vat, kMoney), QStringLiteral("합계금액")},
            {QStringLiteral(".DOC03"), found ? companies.field(QStringLiteral("YQDOC03")) : QString(), QStringLiteral("상호")},
            {QStringLiteral(".DOC04"), found ? companies.field(QStringLiteral("YQDOC04")) : QString(), QStringLiteral("성명")}};
        doc17 += v.supply;
        doc19 += v.vat;
        previous = doc;
        started = true;
        // The first row under a page head needs no separator; tpl[10] follows a subtotal and
        // tpl[6] parts ordinary rows.
        if (!firstOnPage) {
            printNext(prt, afterSubtotal && subtotals ? tpl[10] : tpl[6]);
            afterSubtotal = false;
        }
        printNext(prt, xFillTemplateLine(tpl[7], f));
        xPrtExcelRow(prt, f);
        tot17 += v.supply;
        tot19 += v.vat;
        firstOnPage = false;
    };
    report.OnPageFoot = [&] {
        TxPrtOn &prt = *report.Prt;
        const TPrtFields f = sums();
        // At the end of the table the last document is still open, since no change of number
        // followed it, so its subtotal is printed here, then the totals. The last foot is six
        // lines with subtotals and four without; on earlier pages it is two.
        if (rows.eof()) {
            if (subtotals) {
                printNext(prt, xFillTemplateLine(tpl[8], f));
                printNext(prt, xFillTemplateLine(tpl[9], f));
            }
            printNext(prt, xFillTemplateLine(tpl[10], f));
            printNext(prt, xFillTemplateLine(tpl[11], f));
        }
        printNext(prt, xFillTemplateLine(tpl[12], f));
        printNext(prt, xFillTemplateLine(tpl[13], f));
    };
    report.Run();
}

void printCompanyIssueList(Dataset &companies, Dataset &lines, const QString &title, bool allCompanies)
{
    QStringList tpl(22);
    if (!xLoadTemplate(xTemplatePath(xDataFolder(), QStringLiteral("DQPRT#48")), tpl))
        return;
    DatasetRowSource rows(lines);
    TxDBReport report;
    report.Title = title;
    report.ReportName = QStringLiteral("DQPRT#48");
    report.FooterLines = 8;
    report.Table = &rows;
    report.Landscape = true;
    report.RangeFree = false;
    int page = 1, companyDocs = 0, totalDocs = 0;
    bool block = true, started = false;
    QString prevCompany, prevDoc;
    qint64 c17 = 0, c19 = 0, t17 = 0, t19 = 0;
    auto sums = [&] {
        return TPrtFields{{QStringLiteral(".Sum17"), xFormatMask(c17, kMoney), {}},
                          {QStringLiteral(".Sum19"), xFormatMask(c19, kMoney), {}},
                          {QStringLiteral(".SumAll"), xFormatMask(c17 + c19, QStringLiteral("999,999,999,999")), {}},
                          {QStringLiteral(".SumSeq"), xPadLeft(QString::number(companyDocs), 4), {}},
                          {QStringLiteral(".Tot17"), xFormatMask(t17, kMoney), {}},
                          {QStringLiteral(".Tot19"), xFormatMask(t19, kMoney), {}},
                          {QStringLiteral(".TotAll"), xFormatMask(t17 + t19, QStringLiteral("999,999,999,999")), {}},
                          {QStringLiteral(".TotSeq"), xPadLeft(QString::number(totalDocs), 4), {}}};
    };
    report.OnStart = [&] {
        page = 1, companyDocs = totalDocs = 0;
        started = false;
        prevCompany.clear();
        prevDoc.clear();
        c17 = c19 = t17 = t19 = 0;
    };
    report.OnPageHead = [&] {
        TxPrtOn &prt = *report.Prt;
        const TPrtFields f = {{QStringLiteral(".TITLE"), xCenter(title, xByteLen(tpl[3])), {}},
                              {QStringLiteral(".DATE"), xDateToText(QDate::currentDate()), {}},
                              {QStringLiteral(".PG"), pg(page), {}}};
        for (int i = 0; i < 5; ++i)
            xPrtText(prt, i + 1, 1, xFillTemplateLine(tpl[i], f));
        ++page;
        block = true;
    };
    report.OnRecord = [&] {
        TxPrtOn &prt = *report.Prt;
        const QString company = lines.field(QStringLiteral("LST01")), doc = lines.field(QStringLiteral("LST02"));
        // started is needed beside the comparison: prevCompany is empty at first and would equal
        // an empty code.
        const bool sameCompany = started && company == prevCompany;
        // Code, name and registration number appear in a company's first row only; they stay blank
        // on its later rows, also at the top of a further page.
        QString shownCode, shownName, shownRegNo;
        if (!sameCompany) {
            shownCode = company;
            if (findCompany(companies, company)) {
                shownName = companies.field(QStringLiteral("YQDOC03"));
                shownRegNo = companies.field(QStringLiteral("YQDOC12"));
            }
            // Closes the previous company while its sums are still untouched by the current row.
            // If a page has just begun, block is set and tpl[5] has to go above the subtotal.
            // Setting block afterwards makes the new company open its own block.
            if (started) {
                const TPrtFields f = sums();
                if (block)
                    printNext(prt, tpl[5]);
                printNext(prt, xFillTemplateLine(tpl[8], f));
                printNext(prt, xFillTemplateLine(tpl[9], f));
                c17 = c19 = 0;
                companyDocs = 0;
                block = true;
            }
        }
        // A change of company always starts a new document, even under the same number.
        const bool newDoc = !sameCompany || doc != prevDoc;
        QString seqText, docText;
        // Number and counts move only with a new document. Documents 7, 7, 8 of one company print
        // 1, blank, 2; if the next company starts with its own 8, that prints 1 again and
        // totalDocs becomes 3.
        if (newDoc) {
            ++companyDocs;
            ++totalDocs;
            seqText = xPadLeft(QString::number(companyDocs), 4);
            docText = doc;
        }
        const SGListValues v = valuesOf(lines);
        const TPrtFields f = {
            {QStringLiteral(".SEQ"), seqText, QStringLiteral("순번")},
            {QStringLiteral(".LST02"), docText, QStringLiteral("적요일자")},
            {QStringLiteral(".LST01"), shownCode, QStringLiteral("고객번호")},
            {QStringLiteral(".LST10"), dateOf(lines), QStringLiteral("년월일")},
            {QStringLiteral(".LST13"), lines.field(QStringLiteral("LST13")), QStringLiteral("품목")},
            {QStringLiteral(".LST14"), lines.field(QStringLiteral("LST14")), QStringLiteral("규격")},
            {QStringLiteral(".LST15"), xFormatMask(v.price, kMoney), QStringLiteral("단가")},
            {QStringLiteral(".LST16"), xFormatMask(v.quantity, QStringLiteral("99,999,999")), QStringLiteral("수량")},
            {QStringLiteral(".LST17"), xFormatMask(v.supply, kMoney), QStringLiteral("공급가액")},
            {QStringLiteral(".LST19"), xFormatMask(v.vat, kMoney), QStringLiteral("부가세액")},
            {QStringLiteral(".LSTALL"), xFormatMask(v.supply + v.vat, QStringLiteral("999,999,999,999")), QStringLiteral("합계금액")},
            {QStringLiteral(".YQDOC03"), shownName, QStringLiteral("상호")},
            {QStringLiteral(".YQDOC12"), shownRegNo, QStringLiteral("등록번호")}};
        // Above a row goes the block opening, the document separator, or nothing when the row
        // continues the document above it.
        if (block)
            printNext(prt, tpl[5]);
        else if (newDoc)
            printNext(prt, tpl[6]);
        printNext(prt, xFillTemplateLine(tpl[7], f));
        xPrtExcelRow(prt, f);
        c17 += v.supply, c19 += v.vat, t17 += v.supply, t19 += v.vat;
        prevCompany = company;
        prevDoc = doc;
        started = true;
        block = false;
    };
    report.OnPageFoot = [&] {
        TxPrtOn &prt = *report.Prt;
        const TPrtFields f = sums();
        if (rows.eof()) {
            // The last company has no follower to close it, so its subtotal comes here. For a
            // single company it would repeat the totals below and is left out; started leaves it
            // out for an empty list.
            if (allCompanies && started) {
                printNext(prt, xFillTemplateLine(tpl[8], f));
                printNext(prt, xFillTemplateLine(tpl[9], f));
            }
            printNext(prt, xFillTemplateLine(tpl[10], f));
            printNext(prt, xFillTemplateLine(tpl[11], f));
        }
        printNext(prt, xFillTemplateLine(tpl[12], f));
        printNext(prt, xFillTemplateLine(tpl[13], f));
    };
    report.Run();
}

// ---- Starting a list -------------------------------------------------------------------------------

static void runIssueList(Dataset &companies, Dataset &lines, QWidget *parent, bool perCompany)
{
    // Common path of both lists: ask for the range, turn it into a condition, sort and filter the
    // lines, print, then put the order and row of the lines table back. The early returns come
    // before the lines table is touched.
    TFormDQScope02 dialog(perCompany, parent);
    const bool ok = rangeHook() ? rangeHook()(dialog) : dialog.exec() == QDialog::Accepted;
    const SGIssueRange range = dialog.Range;
    // An accepted dialog without a filled Range, possible with a hook, counts as a cancel.
    if (!ok || range.kind == 0)
        return;
    Condition condition = range.condition();
    if (!range.companyName.isEmpty()) {
        // The name is looked up in name order and only the row the seek lands on gives the code,
        // so further companies with the same beginning are left out. The code is read before the
        // order is changed back, and the order goes back on failure too.
        const int order = companies.order();
        companies.setOrder(QStringLiteral("YQDOC03"));
        const bool found = companies.seek(range.companyName) && !companies.eof() && !companies.isDeleted();
        const QString code = found ? companies.field(QStringLiteral("YQDOC01")) : QString();
        companies.setOrder(order);
        if (!found) {
            xMessage(QStringLiteral("'") + range.companyName
                     + QStringLiteral("'(으)로 시작하는 업체가 없습니다.\r업체명을 확인한 후 다시 작업바랍니다."));
            return;
        }
        condition = condition && Field(QStringLiteral("LST01")).equals(code);
    }
    const int order = lines.order();
    const uint32_t recno = lines.recNo();
    // The order decides the grouping, as both print functions only compare a row with the one
    // before it; companies goes into code order for findCompany.
    lines.setOrder(perCompany ? QStringLiteral("LST01") : QStringLiteral("LST02"));
    companies.setOrder(QStringLiteral("YQDOC01"));
    if (lines.setCondition(condition)) {
        lines.first();
        if (perCompany)
            printCompanyIssueList(companies, lines, range.title(true), range.companyName.isEmpty());
        else
            printPeriodIssueList(companies, lines, range.title(false), range.docuMode);
    } else {
        xMessage(lines.errorText());
    }
    // Runs after a refused condition as well. The filter goes first, so that the old row can be
    // reached even if it lies outside the range; record numbers start at 1, so 0 means there is no
    // row to return to.
    lines.clearQuery();
    lines.setOrder(order);
    if (recno != 0)
        lines.go(recno);
}

void runPeriodIssueList(Dataset &companies, Dataset &lines, QWidget *parent)
{
    runIssueList(companies, lines, parent, false);
}

// The flag picks the dialog variant, the sort order and the print function together, so the two
// entry points differ in nothing else.
void runCompanyIssueList(Dataset &companies, Dataset &lines, QWidget *parent)
{
    runIssueList(companies, lines, parent, true);
}

} // namespace dq::quotation
