/*
 * Prints an anniversary list by filling a text template and letting TxDBReport drive the pages.
 * Run loads the template, connects the callbacks and starts the runner, which calls back for the
 * page head, each record and the page foot. The callbacks share the page number, the sequence
 * number and the first-on-page flag, and they reach the printer through runner_, which is set only
 * while Run is working.
 */
#include "uDQPrt04.h"

#include "Cp949.h"
#include "Dataset.h"
#include "DatasetRowSource.h"
#include "xDBReport.h"
#include "xModule.h"
#include "xPrtOn.h"

#include <QDate>

namespace {
// Prints in column 1 of the line below the current one, so rows and foot follow whatever was
// printed last.
void printNext(TxPrtOn &prt, const QString &text) { xPrtText(prt, xPrtLine(prt) + 1, 1, text); }
} // namespace

TDQPrt04::TDQPrt04()
    : ReportName(QStringLiteral("DQPRT#04"))
    , roles_{12, 7, 8, 9, 10, 11}
{
}

TPrtFields TDQPrt04::rowFields(int seq) const
{
    dq::xbase::Dataset &t = *Table;
    auto f = [&t](const char *c) { return t.field(QString::fromLatin1(c)); };
    // .SEQ must stay first, because PrintRecord leaves out the first field for Excel.
    TPrtFields fields = {
        {QStringLiteral(".SEQ"), QString::asprintf("%3d", seq), QStringLiteral("순번")},
        {QStringLiteral(".D01"), f("DQMS06"), QStringLiteral("성명")},
        {QStringLiteral(".D02"), f("DQDM02"), QStringLiteral("성")},
        {QStringLiteral(".D03"), f("DQMS04"), QStringLiteral("참고")},
        {QStringLiteral(".D04"), f("DQDM04"), QStringLiteral("연령")},
        {QStringLiteral(".D05"), f("DQDM05") + QStringLiteral("/") + f("DQDM06") + QStringLiteral(" ") + f("DQMS03"),
         QStringLiteral("양력/음력/구분")},
        {QStringLiteral(".D08"), f("DQDM08"), QStringLiteral("전화번호#1")},
        {QStringLiteral(".D09"), f("DQDM09"), QStringLiteral("전화번호#2")},
    };
    if (withAddress_) {
        // DQDM39 chooses the address: "1" takes DQDM22 and DQDM23, and any other value, blank
        // included, takes DQDM32 and DQDM33.
        const QString address = f("DQDM39").trimmed() == QLatin1String("1")
                                    ? f("DQDM22").trimmed() + QStringLiteral(" ") + f("DQDM23").trimmed()
                                    : f("DQDM32").trimmed() + QStringLiteral(" ") + f("DQDM33").trimmed();
        fields.append({QStringLiteral(".D11"), f("DQDM11"), QStringLiteral("휴대폰번호")});
        fields.append({QStringLiteral(".D12"), f("DQDM12"), QStringLiteral("고객분류")});
        fields.append({QStringLiteral(".ADDR"), address, QStringLiteral("주소")});
    }
    return fields;
}

bool TDQPrt04::Run(const QString &title)
{
    if (!Table || !Table->isOpen())
        return false;
    lines_ = QStringList(roles_.lines);
    if (!xLoadTemplate(xTemplatePath(xDataFolder(), ReportName), lines_))
        return false;
    // Centred to the width of the fourth template line, measured in CP949 bytes, where a Hangul
    // syllable counts as two.
    title_ = xCenter(title, int(dq::cp949::byteLength(lines_[3])));

    DatasetRowSource rows(*Table);
    TxDBReport runner;
    runner_ = &runner;
    runner.Title = title;
    runner.ReportName = ReportName;
    runner.FooterLines = 6;
    runner.Table = &rows;
    runner.RangeFree = RangeFree;
    // The counters are reset here rather than in Run, so they begin again whenever the runner
    // starts the list.
    runner.OnStart = [this] {
        page_ = 1;
        seq_ = 0;
    };
    runner.OnPageHead = [this] { PageHead(); };
    runner.OnRecord = [this] { PrintRecord(); };
    runner.OnPageFoot = [this] { PageFoot(); };
    runner.Run();
    runner_ = nullptr;
    return true;
}

void TDQPrt04::PageHead()
{
    TxPrtOn &prt = *runner_->Prt;
    const TPrtFields head = {{QStringLiteral(".TITLE"), title_, QString()},
                             {QStringLiteral(".DATE"), xDateToText(QDate::currentDate()), QString()},
                             {QStringLiteral(".PG"), QStringLiteral("%1").arg(page_, 3), QString()}};
    for (int i = 1; i <= roles_.headLast; ++i)
        xPrtText(prt, i, 1, xFillTemplateLine(lines_[i - 1], head));
    ++page_;
    firstOnPage_ = true;
}

void TDQPrt04::PrintRecord()
{
    TxPrtOn &prt = *runner_->Prt;
    ++seq_;
    const TPrtFields fields = rowFields(seq_);
    // The separator goes before a row, not after it, so none stands next to the head or foot: 3
    // rows on a page get 2 separators.
    if (!firstOnPage_ && NoLine.trimmed() == QLatin1String("N"))
        printNext(prt, lines_[roles_.separator - 1]);
    for (int i = roles_.rowFirst; i <= roles_.rowLast; ++i)
        printNext(prt, xFillTemplateLine(lines_[i - 1], fields));
    // The Excel output has no sequence number.
    xPrtExcelRow(prt, fields.mid(1));
    firstOnPage_ = false;
}

void TDQPrt04::PageFoot()
{
    TxPrtOn &prt = *runner_->Prt;
    // The foot is two template lines: role 11 is index 10, and the next line is index 11.
    printNext(prt, lines_[roles_.foot - 1]);
    printNext(prt, lines_[roles_.foot]);
}
