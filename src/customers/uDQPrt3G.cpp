/*
 * Prints the personal customer list by filling the lines of a text template. Run picks the
 * template and the line ranges that belong to it, then gives the report runner callbacks for the
 * start, the page head, a record and the page foot. These share the page and record counters and a
 * flag for the first record of a page. The stored line numbers count from 1, so the index into
 * lines_ is one less.
 */
#include "uDQPrt3G.h"

#include "Cp949.h"
#include "Dataset.h"
#include "DatasetRowSource.h"
#include "uPriRepForm.h"
#include "xDBReport.h"
#include "xModule.h"
#include "xPrtOn.h"
#include "xPrtTemplate.h"

#include <QDate>

namespace {

constexpr int kTemplateLines = 19;

// A text cut to width bytes without splitting a double-byte character.
QString cutBytes(const QString &text, int width)
{
    QString rest, head;
    xSplitDbcs(text, 1, width, rest, head);
    return head;
}

} // namespace

// Layouts 0 to 4 have a template of their own, so 4 gives DQPRT#G4, while -1 and 7 both give
// DQPRT#G5.
QString TDQPrt3G::templateName(int layout)
{
    return QStringLiteral("DQPRT#G%1").arg(layout >= 0 && layout <= 4 ? layout : 5);
}

void TDQPrt3G::Run(const QString &title)
{
    if (!Table || !Table->isOpen())
        return;
    const int layout = Layout >= 0 && Layout <= 4 ? Layout : 5;
    switch (layout) {
    case 2: headLast_ = 3, separator_ = 0, recordFirst_ = 4, recordLast_ = 9, foot_ = 10, lastFoot_ = 11; break;
    case 4: headLast_ = 6, separator_ = 7, recordFirst_ = 8, recordLast_ = 9, foot_ = 10, lastFoot_ = 11; break;
    case 5: headLast_ = 8, separator_ = 9, recordFirst_ = 10, recordLast_ = 12, foot_ = 13, lastFoot_ = 14; break;
    default: headLast_ = 10, separator_ = 11, recordFirst_ = 12, recordLast_ = 16, foot_ = 17, lastFoot_ = 18; break;
    }
    // The highest line number used above is 18, which stays within these 19 entries.
    lines_ = QStringList(kTemplateLines);
    if (!xLoadTemplate(xTemplatePath(xDataFolder(), templateName(layout)), lines_))
        return;
    title_ = xCenter(title, xByteLen(lines_[3]));

    DatasetRowSource rows(*Table);
    TxDBReport runner;
    runner.Title = title;
    runner.ReportName = templateName(layout);
    runner.FooterLines = 10;
    runner.Table = &rows;
    runner.RangeFree = RangeFree;
    runner.FromStart = FromStart;
    // The counters are set in the start callback, so whenever the runner starts the report it
    // begins again at page 1 and the first customer.
    runner.OnStart = [this] {
        page_ = 1;
        record_ = 0;
    };
    runner.OnPageHead = [this, &runner] { PageHead(runner); };
    runner.OnRecord = [this, &runner] { Record(runner); };
    runner.OnPageFoot = [this, &runner] { PageFoot(runner); };
    runner.Run();
}

// The head goes to fixed lines from 1 on, whereas records and feet follow the line printed last.
// The page number is raised after printing, so the first page shows 1.
void TDQPrt3G::PageHead(TxDBReport &runner)
{
    TxPrtOn &prt = *runner.Prt;
    const TPrtFields head = {{QStringLiteral(".TITLE"), title_, QString()},
                             {QStringLiteral(".DATE"), xDateToText(QDate::currentDate()), QString()},
                             {QStringLiteral(".PG"), xIntToStrPad(page_, 3), QString()}};
    for (int n = 1; n <= headLast_; ++n)
        xPrtText(prt, n, 1, xFillTemplateLine(lines_[n - 1], head));
    ++page_;
    firstOnPage_ = true;
}

void TDQPrt3G::Record(TxDBReport &runner)
{
    TxPrtOn &prt = *runner.Prt;
    dq::xbase::Dataset &t = *Table;
    ++record_;
    auto f = [&](const char *c) { return t.field(QString::fromLatin1(c)); };
    const QString work = f("DQM22").trimmed() + QLatin1Char(' ') + f("DQM23").trimmed();
    const QString home = f("DQM32").trimmed() + QLatin1Char(' ') + f("DQM33").trimmed();
    // Each entry is a placeholder, its value and a caption. The names ending in _10 and _70 carry
    // the same text cut to that many bytes, for templates with a narrower space.
    TPrtFields fields = {
        {".SEQ", xIntToStrPad(record_, 4), "순번"},         {".DQM01_10", cutBytes(f("DQM01"), 10), "성명"},
        {".DQM01", f("DQM01"), "성명"},                     {".DQM02", f("DQM02"), "영문성명"},
        {".DQM03", f("DQM03"), "성별"},                     {".DQM04", f("DQM04"), "분류"},
        {".DQM05", f("DQM05"), "관리번호"},                 {".DQM06", f("DQM06").trimmed(), "구분코드"},
        {".DQM07", f("DQM07"), "구분일자"},                 {".DQM08", f("DQM08"), "제품번호"},
        {".DQM09", f("DQM09"), "직업"},                     {".DQM12", f("DQM12"), "담당자휴대폰"},
        {".DQM13", f("DQM13"), "대표자휴대폰"},             {".DQM14", f("DQM14"), "음성"},
        {".DQM18", f("DQM18"), "E-Mail"},                   {".DQM19", f("DQM19"), "회원번호"},
        {".DQM20", f("DQM20"), "자격증번호"},               {".DQM21_70", cutBytes(work, 70), QString()},
        {".DQM21", work, "직장주소"},                       {".DQM22", f("DQM22"), "직장(시,구,동)"},
        {".DQM23", f("DQM23"), "직장(번지,호)"},            {".DQM24", f("DQM24"), "직장상호"},
        {".DQM25", f("DQM25"), "직장부서"},                 {".DQM26", f("DQM26"), "직장직책"},
        {".DQM27", f("DQM27"), "직장전화"},                 {".DQM28", f("DQM28"), "직장팩스"},
        {".DQM31_70", cutBytes(home, 70), "자택우편"},      {".DQM31", home, "자택우편"},
        {".DQM32", f("DQM32"), "자택(시,구,동)"},           {".DQM33", cutBytes(f("DQM33"), 40), "자택(번지,호)"},
        {".DQM34", f("DQM34"), "자택전화"},                 {".DQM35", f("DQM35"), "자택팩스"},
        {".DQM39", f("DQM39"), "D.M발송"},                  {".DQM40", f("DQM40"), "HomePage"},
        {".DQM10", f("DQM10"), "기타(1)"},                  {".DQM11", f("DQM11"), "기타(2)"},
        {".DQM15", f("DQM15"), "기타(3)"},                  {".DQM16", f("DQM16"), "기타(4)"},
        {".DQM41", f("DQM41"), "기타(5)"},                  {".DQM42", f("DQM42"), "기타(6)"},
        {".DQM43", f("DQM43"), "기타(7)"},                  {".DQM44", f("DQM44"), "기타(8)"},
    };
    if (separator_ > 0 && !firstOnPage_)
        xPrtText(prt, xPrtLine(prt) + 1, 1, lines_[separator_ - 1]);
    for (int n = recordFirst_; n <= recordLast_; ++n)
        xPrtText(prt, xPrtLine(prt) + 1, 1, xFillTemplateLine(lines_[n - 1], fields));
    // Called once per customer, outside the line loop, so a customer printed over several lines is
    // still passed on as one row.
    xPrtExcelRow(prt, fields);
    firstOnPage_ = false;
}

void TDQPrt3G::PageFoot(TxDBReport &runner)
{
    TxPrtOn &prt = *runner.Prt;
    // The end-of-data and the page-break foot are the same line in every layout.
    xPrtText(prt, xPrtLine(prt) + 1, 1, lines_[foot_ - 1]);
    xPrtText(prt, xPrtLine(prt) + 1, 1, lines_[lastFoot_ - 1]);
}

// Returns false only when the table is missing or closed. The layout number comes from the choice
// kept by TFormPriRepForm; a number outside 0 to 4 prints as layout 5.
bool PrintPriLedger(bool RangeFree, bool FromStart, dq::xbase::Dataset *Table)
{
    if (!Table || !Table->isOpen())
        return false;
    TDQPrt3G report;
    report.Table = Table;
    report.RangeFree = RangeFree;
    report.FromStart = FromStart;
    report.Layout = xStrToInt(TFormPriRepForm::LoadChoice());
    report.Run(QStringLiteral("개인관리대장"));
    return true;
}
