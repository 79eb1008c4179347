/*
 * Prints a customer's ledger statement from a template. PrintRange narrows the ledger table to the
 * chosen range, runs the report and then restores the table's rows and position. Run loads the
 * settings and template and gives TxDBReport four callbacks, which share the page number, running
 * sums and last balance through members. PageHead must come before the first PrintRecord of a
 * page, because it sets the flag that suppresses the separator.
 */
#include "customers/prints/uDQPrtR0.h"

#include "Condition.h"
#include "Cp949.h"
#include "customers/transactions/DQLstLogic.h"
#include "Dataset.h"
#include "DatasetRowSource.h"
#include "IniFile.h"
#include "xDBReport.h"
#include "xModule.h"
#include "xPrtOn.h"

#include <QCoreApplication>
#include <QDate>

using dq::xbase::Condition;
using dq::xbase::Dataset;
using dq::xbase::Field;

namespace {

constexpr int kPrtR0TemplateLines = 12;
const QString kPrtR0Section = QStringLiteral("DQLST");

// Prints below the line the printer is on, so the order of calls alone decides the vertical
// position of records and foot lines.
void prtR0PrintNext(TxPrtOn &prt, const QString &text) { xPrtText(prt, xPrtLine(prt) + 1, 1, text); }

QString masked(qint64 value, const char *mask) { return xFormatMask(value, QString::fromLatin1(mask)); }

// The first width bytes of text, one fewer when the last would be the first half of a
// double-byte character.
QString cutBytes(const QString &text, int width)
{
    // The head is the last output argument; swapping the two would return the text after the cut.
    QString rest, head;
    xSplitDbcs(text, 1, width, rest, head);
    return head;
}

} // namespace

QString DQLstPrintSettings::iniPath() { return xProgramLogPath(QStringLiteral("DQLST.INI")); }

// Missing entries give form 0, no closing line and "_" as its text. FORM is not range-checked
// here; Run deals with a number that has no template. GLINEOK counts only as a capital Y, with
// blanks around it ignored.
DQLstPrintSettings DQLstPrintSettings::load()
{
    const dq::IniFile ini(iniPath());
    DQLstPrintSettings s;
    s.Form = xStrToInt(ini.readString(kPrtR0Section, QStringLiteral("FORM"), QStringLiteral("0")));
    s.GLineOK = ini.readString(kPrtR0Section, QStringLiteral("GLINEOK"), QStringLiteral("N")).trimmed() == QLatin1String("Y");
    s.GLine = ini.readString(kPrtR0Section, QStringLiteral("GLINE"), QStringLiteral("_"));
    return s;
}

bool DQLstPrintSettings::save() const
{
    dq::IniFile ini(iniPath());
    return ini.writeStrings({{kPrtR0Section, QStringLiteral("FORM"), QString::number(Form)},
                             {kPrtR0Section, QStringLiteral("GLINEOK"), GLineOK ? QStringLiteral("Y") : QStringLiteral("N")},
                             {kPrtR0Section, QStringLiteral("GLINE"), GLine}});
}

QString DQLstPrintSettings::templateName(int form)
{
    return form >= 0 && form <= 4 ? QStringLiteral("DQPRT#R%1").arg(form) : QString();
}

// Builds title and condition together so that the printed heading names the dates that were
// filtered. When it returns false, the title already holds its opening part and the condition is
// untouched, so neither should be used.
bool TDQPrtR0::rangeCondition(const QString &customerName, const DQLstPrintRange &range, QString &title,
                              Condition &condition)
{
    title = QStringLiteral("거래내역서 ( ") + customerName.trimmed();
    const Field date(QStringLiteral("DQLST02"));
    switch (range.Kind) {
    case 1:
        title += QStringLiteral(", 일별:") + range.FromDate + QStringLiteral(" )");
        condition = date.equals(range.FromDate);
        break;
    case 2:
        title += QStringLiteral(", 월별:") + range.FromDate + QStringLiteral(" )");
        // A month is matched on the first seven characters of the date: "2024.03" takes in
        // "2024.03.15" but not "2024.04.01". FromDate must therefore be in that short form for
        // this kind.
        condition = date.left(7).equals(range.FromDate);
        break;
    case 3:
        title += QStringLiteral(", 기간별:") + range.FromDate + QStringLiteral(" ~ ") + range.ToDate + QStringLiteral(" )");
        condition = date.between(range.FromDate, range.ToDate);
        break;
    case 4:
        title += QStringLiteral(" )");
        // An always-true condition gives the content and remark limits below something to be
        // joined to.
        condition = Condition::always();
        break;
    default:
        return false;
    }
    // Both limits narrow the date range further. The content is compared as given, outer blanks
    // included, while the remark loses them before the substring search.
    if (!xIsBlank(range.Content))
        condition = condition && Field(QStringLiteral("DQLST03")).equals(range.Content);
    if (!xIsBlank(range.Remark))
        condition = condition && Field(QStringLiteral("DQLST09")).contains(range.Remark.trimmed());
    return true;
}

namespace {

// The print over table narrowed to range; lines (when given) the condition the table shows
// its rows under, kept during the print and in force again afterwards.
void printRange(Dataset &table, const QString &customerName, const DQLstPrintRange &range, const Condition *lines)
{
    QString title;
    Condition condition;
    // A cancelled range leaves here, before the table's condition or position has been touched.
    if (!table.isOpen() || !TDQPrtR0::rangeCondition(customerName, range, title, condition))
        return;
    // Taken before the condition changes, since narrowing and printing both move the current row.
    const uint32_t rec = table.recNo();
    // The ledger's own condition is joined to the range, so rows the ledger hides stay out of the
    // print as well.
    if (!table.setCondition(lines ? *lines && condition : condition)) {
        xMessage(table.errorText());
        return;
    }
    table.first();
    TDQPrtR0 report;
    report.Table = &table;
    report.RangeFree = true;
    report.Run(title);
    // The wider condition has to return before the jump to rec, because that row may lie outside
    // the printed range.
    if (lines)
        table.setCondition(*lines);
    else
        table.clearQuery();
    // Record number 0 stands for no current row; then, or when the row can't be reached, the table
    // ends up on its last row.
    if (rec == 0 || !table.go(rec))
        table.last();
}

} // namespace

// With no condition given, the table's query is cleared after the print, so this overload suits a
// table that had none of its own.
void TDQPrtR0::PrintRange(Dataset &table, const QString &customerName, const DQLstPrintRange &range)
{
    printRange(table, customerName, range, nullptr);
}

void TDQPrtR0::PrintRange(Dataset &table, const QString &customerName, const DQLstPrintRange &range,
                          const Condition &lines)
{
    printRange(table, customerName, range, &lines);
}

// Gives the same content and remark at several byte widths so each template can pick one: a
// 25-byte content is cut in .LST03_20 and whole in .LST03_30. The longer tokens must stay ahead of
// .LST03, which is a prefix of them and could otherwise match inside .LST03_20.
TPrtFields TDQPrtR0::recordFields(Dataset &t, int seq)
{
    auto f = [&t](const char *c) { return t.field(QString::fromLatin1(c)); };
    auto n = [&t](const char *c) { return DQLstLogic::number(t, c); };
    const QString content = f("DQLST03");
    const QString remark = f("DQLST09");
    return {
        {QStringLiteral(".SEQ"), QString::asprintf("%3d", seq), QStringLiteral("순번")},
        {QStringLiteral(".LST02"), f("DQLST02"), QStringLiteral("적요일자")},
        {QStringLiteral(".LST03_20"), cutBytes(content, 20), QStringLiteral("거래내용")},
        {QStringLiteral(".LST03_30"), cutBytes(content, 30), QStringLiteral("거래내용")},
        {QStringLiteral(".LST03_40"), cutBytes(content, 40), QStringLiteral("거래내용")},
        {QStringLiteral(".LST03"), content, QStringLiteral("거래내용")},
        {QStringLiteral(".LST04"), masked(n("DQLST04"), DQLstLogic::kAmountMask), QStringLiteral("거래금액")},
        {QStringLiteral(".LST05"), masked(n("DQLST05"), DQLstLogic::kAmountMask), QStringLiteral("외상금액")},
        {QStringLiteral(".LST06"), masked(n("DQLST06"), DQLstLogic::kAmountMask), QStringLiteral("입금금액")},
        {QStringLiteral(".LST07"), masked(n("DQLST07"), DQLstLogic::kAmountMask), QStringLiteral("미수잔액")},
        {QStringLiteral(".LST09_20"), cutBytes(remark, 20), QStringLiteral("비고1")},
        {QStringLiteral(".LST09_30"), cutBytes(remark, 30), QStringLiteral("비고2")},
        {QStringLiteral(".LST09_40"), cutBytes(remark, 40), QStringLiteral("비고3")},
        {QStringLiteral(".LST09"), remark, QStringLiteral("비고4")},
        {QStringLiteral(".LST10"), masked(n("DQLST10"), "999,999,999"), QStringLiteral("거래단가")},
        {QStringLiteral(".LST11"), masked(n("DQLST11"), "999,999"), QStringLiteral("거래수량")},
        {QStringLiteral(".LST12"), masked(n("DQLST12"), "99,999,999"), QStringLiteral("부 가 세")},
    };
}

void TDQPrtR0::Run(const QString &title)
{
    if (!Table || !Table->isOpen())
        return;
    settings_ = DQLstPrintSettings::load();
    title_ = title;
    const QString name = DQLstPrintSettings::templateName(settings_.Form);
    lines_ = QStringList(kPrtR0TemplateLines);
    // Another FORM number names no template we ship: the loader tells the file is missing.
    const QString file = name.isEmpty() ? QStringLiteral("DQPRT#R%1").arg(settings_.Form) : name;
    // The empty-name test comes second so that the loader gets to report first. It also stops the
    // print if a file for such a number does exist: with FORM 7, a DQPRT#R7 would load but not be
    // printed.
    if (!xLoadTemplate(xTemplatePath(xDataFolder(), file), lines_) || name.isEmpty())
        return;

    DatasetRowSource rows(*Table);
    TxDBReport report;
    // The callbacks reach the report and rows through these members, which point at locals and are
    // valid only until report.Run returns; they are reset right after it.
    report_ = &report;
    rows_ = &rows;
    report.Title = title;
    report.ReportName = name;
    report.FooterLines = 8;
    report.Table = &rows;
    report.RangeFree = RangeFree;
    report.OnStart = [this] { Start(); };
    report.OnPageHead = [this] { PageHead(); };
    report.OnRecord = [this] { PrintRecord(); };
    report.OnPageFoot = [this] { PageFoot(); };
    report.Run();
    report_ = nullptr;
    rows_ = nullptr;
}

// Clears everything that adds up, so a second Run on the same object starts from zero. With no
// record printed, the last balance stays empty and .SUM07 prints blank rather than 0.
void TDQPrtR0::Start()
{
    page_ = 1;
    seq_ = 0;
    sum04_ = sum05_ = sum06_ = sum10_ = sum11_ = sum12_ = 0;
    lastBalance_.clear();
}

void TDQPrtR0::PageHead()
{
    TxPrtOn &prt = *report_->Prt;
    const TPrtFields head = {{QStringLiteral(".DATE"), xDateToText(QDate::currentDate()), QString()},
                             {QStringLiteral(".TITLE"), xCenter(title_, xByteLen(lines_[3])), QString()},
                             {QStringLiteral(".PG"), xIntToStrPad(page_, 3), QString()}};
    // The head is placed on fixed rows 1 to 6, unlike the records and foot, which follow the
    // current line.
    for (int i = 1; i <= 6; ++i)
        xPrtText(prt, i, 1, xFillTemplateLine(lines_[i - 1], head));
    // Raised after printing, so the first page shows 1.
    ++page_;
    pageStart_ = true;
}

// Adds the row to the sums as it prints it, so a page foot that follows already includes it. The
// sequence number runs on across pages.
void TDQPrtR0::PrintRecord()
{
    TxPrtOn &prt = *report_->Prt;
    Dataset &t = *Table;
    ++seq_;
    const TPrtFields fields = recordFields(t, seq_);
    sum04_ += DQLstLogic::number(t, "DQLST04");
    sum05_ += DQLstLogic::number(t, "DQLST05");
    sum06_ += DQLstLogic::number(t, "DQLST06");
    sum11_ += DQLstLogic::number(t, "DQLST11");
    sum10_ += DQLstLogic::number(t, "DQLST10");
    sum12_ += DQLstLogic::number(t, "DQLST12");
    // The balance is replaced, not added: the statement closes with the balance of its last
    // printed row.
    lastBalance_ = masked(DQLstLogic::number(t, "DQLST07"), DQLstLogic::kAmountMask);
    // The separator goes before a record instead of after it, so three rows on a page get two
    // separators and none trails the last row.
    if (!pageStart_)
        prtR0PrintNext(prt, lines_[6]);
    prtR0PrintNext(prt, xFillTemplateLine(lines_[7], fields));
    xPrtExcelRow(prt, fields);
    pageStart_ = false;
}

void TDQPrtR0::PageFoot()
{
    TxPrtOn &prt = *report_->Prt;
    // The row source is past its end only at the foot of the final page, which decides on the
    // total lines and the closing line.
    const bool atEnd = rows_->eof();
    // The sums are never reset per page: if page one adds up to 30,000 and page two to 20,000, the
    // foot of page two shows 50,000. Off the last page .LINE is given an empty text, so the token
    // still has a value.
    const TPrtFields sums = {
        {QStringLiteral(".SUM04"), masked(sum04_, DQLstLogic::kAmountMask), QString()},
        {QStringLiteral(".SUM05"), masked(sum05_, DQLstLogic::kAmountMask), QString()},
        {QStringLiteral(".SUM06"), masked(sum06_, DQLstLogic::kAmountMask), QString()},
        {QStringLiteral(".SUM07"), lastBalance_, QString()},
        {QStringLiteral(".SUM11"), masked(sum11_, "999,999"), QString()},
        {QStringLiteral(".SUM10"), masked(sum10_, "999,999,999"), QString()},
        {QStringLiteral(".SUM12"), masked(sum12_, "99,999,999"), QString()},
        {QStringLiteral(".LINE"), atEnd && settings_.GLineOK ? settings_.GLine : QString(), QString()},
    };
    if (atEnd) {
        prtR0PrintNext(prt, xFillTemplateLine(lines_[8], sums));
        prtR0PrintNext(prt, xFillTemplateLine(lines_[9], sums));
    }
    prtR0PrintNext(prt, xFillTemplateLine(lines_[10], sums));
    prtR0PrintNext(prt, xFillTemplateLine(lines_[11], sums));
}
