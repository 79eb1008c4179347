/*
 * Prints consultation rows through TxDBReport in one of two template layouts. Run picks the
 * layout, loads its template and connects the runner's callbacks to Start, PageHead, PrintRecord
 * and PageFoot. A Roles table tells these methods which template lines to use, so the same code
 * serves both layouts. PrintRecord collects the memo lines and the address, lets rowFields turn
 * them into tokens, and prints the block followed by memo lines that did not fit. The page head
 * and the rows share firstAfterHead_, which suppresses the separator on top of a page.
 */
#include "customers/prints/uDQPrt3F.h"

#include "Cp949.h"
#include "Dataset.h"
#include "DatasetRowSource.h"
#include "customers/prints/uDQPrt3L.h"
#include "xDBReport.h"
#include "xModule.h"
#include "xPrtOn.h"

#include <QDate>

namespace {

constexpr int kPrt3FTemplateLines = 19;
constexpr int kExtraMemoLine = 17;

// Template line numbers counted from 1; each use subtracts 1 to index lines_.
struct Roles {
    int headLast, separator, blockFirst, blockLast, foot, closing;
};
constexpr Roles kSix{10, 11, 12, 17, 18, 19};
constexpr Roles kTwo{6, 7, 8, 9, 10, 11};

void prt3FPrintNext(TxPrtOn &prt, const QString &text) { xPrtText(prt, xPrtLine(prt) + 1, 1, text); }

} // namespace

// Bytes are counted in CP949, where a Hangul syllable takes two: 20 syllables or 40 ASCII
// characters fill the limit.
QString TDQPrt3F::cut40(const QString &text) { return dq::cp949::leftBytes(text, 40); }

void TDQPrt3F::Run(const QString &title)
{
    if (!Table || !Table->isOpen())
        return;
    // Blanks around the setting are ignored; an empty setting selects the two-line layout.
    six_ = ReportForm.trimmed() == QLatin1String("1");
    const QString name = six_ ? QStringLiteral("DQPRT#F1") : QStringLiteral("DQPRT#F2");
    lines_ = QStringList(kPrt3FTemplateLines);
    if (!xLoadTemplate(xTemplatePath(xDataFolder(), name), lines_))
        return;
    title_ = xCenter(title, int(dq::cp949::byteLength(lines_[3])));

    DatasetRowSource rows(*Table);
    TxDBReport runner;
    // Points to a local object, so it is valid only until runner.Run() returns and is cleared
    // after that.
    runner_ = &runner;
    runner.Title = title;
    runner.ReportName = name;
    runner.FooterLines = 10;
    runner.Table = &rows;
    runner.RangeFree = RangeFree;
    runner.OnStart = [this] { Start(); };
    runner.OnPageHead = [this] { PageHead(); };
    runner.OnRecord = [this] { PrintRecord(); };
    runner.OnPageFoot = [this] { PageFoot(); };
    runner.Run();
    runner_ = nullptr;
}

void TDQPrt3F::Start()
{
    page_ = 1;
    seq_ = 0;
}

void TDQPrt3F::PageHead()
{
    TxPrtOn &prt = *runner_->Prt;
    const Roles r = six_ ? kSix : kTwo;
    const TPrtFields head = {{QStringLiteral(".TITLE"), title_, QString()},
                             {QStringLiteral(".DATE"), xDateToText(QDate::currentDate()), QString()},
                             {QStringLiteral(".PG"), QStringLiteral("%1").arg(page_, 3), QString()}};
    for (int i = 1; i <= r.headLast; ++i)
        xPrtText(prt, i, 1, xFillTemplateLine(lines_[i - 1], head));
    ++page_;
    firstAfterHead_ = true;
}

TPrtFields TDQPrt3F::rowFields(const QStringList &memo, const aGuestData &addr) const
{
    dq::xbase::Dataset &t = *Table;
    auto f = [&t](const char *c) { return t.field(QString::fromLatin1(c)); };
    TPrtFields fields = {
        {QStringLiteral(".SEQ"), QString::asprintf("%4d", seq_), QStringLiteral("순번")},
        {QStringLiteral(".F01"), f("DQFRONT01"), QStringLiteral("상담일자")},
        {QStringLiteral(".F02"), f("DQFRONT02"), QStringLiteral("상담시간")},
        {QStringLiteral(".F03"), f("DQFRONT03"), QStringLiteral("상 담 자")},
        {QStringLiteral(".F10"), f("DQFRONT10"), QStringLiteral("고객번호")},
        {QStringLiteral(".F04"), f("DQFRONT04"), QStringLiteral("고객정보")},
        {QStringLiteral(".F05"), f("DQFRONT05"), QStringLiteral("전화번호")},
        {QStringLiteral(".F12"), f("DQFRONT12"), QStringLiteral("휴 대 폰")},
        {QStringLiteral(".F06"), cut40(f("DQFRONT06")), QStringLiteral("상담제목")},
        {QStringLiteral(".F11"), cut40(f("DQFRONT11")), QStringLiteral("기타사항1")},
        {QStringLiteral(".F13"), cut40(f("DQFRONT13")), QStringLiteral("기타사항2")},
        {QStringLiteral(".F14"), cut40(f("DQFRONT14")), QStringLiteral("기타사항3")},
        {QStringLiteral(".F15"), cut40(f("DQFRONT15")), QStringLiteral("기타사항4")},
        {QStringLiteral(".F16"), cut40(f("DQFRONT16")), QStringLiteral("기타사항5")},
        {QStringLiteral(".F07"), f("DQFRONT07"), QStringLiteral("처리일자")},
        {QStringLiteral(".F08"), f("DQFRONT08"), QStringLiteral("처리시간")},
        {QStringLiteral(".F09"), f("DQFRONT09"), QStringLiteral("처 리 자")},
    };
    // memo.value gives an empty string past the end, so a memo of two lines leaves .MEMO3 to
    // .MEMO6 blank rather than failing.
    for (int i = 1; i <= 6; ++i)
        fields.append({QStringLiteral(".MEMO%1").arg(i), memo.value(i - 1), QStringLiteral("상담내용%1").arg(i)});
    fields.append({QStringLiteral(".ADD1"), addr.Addr1, QStringLiteral("주소(행정구역)")});
    fields.append({QStringLiteral(".ADD2"), addr.Addr2, QStringLiteral("주소(상세주소)")});
    return fields;
}

void TDQPrt3F::PrintRecord()
{
    TxPrtOn &prt = *runner_->Prt;
    const Roles r = six_ ? kSix : kTwo;
    ++seq_;
    const QStringList memo = xDQFrontMemoLines(Table->field(QStringLiteral("DQFRONT88")));
    aGuestData addr;
    const QString code = Table->field(QStringLiteral("DQFRONT10"));
    // Without a provider or a customer code, addr keeps its initial state and the row is still
    // printed.
    if (GuestAddress && !code.trimmed().isEmpty())
        GuestAddress(code, addr);
    const TPrtFields fields = rowFields(memo, addr);

    // The separator is filled with the fields of the row about to be printed, not those of the row
    // above it.
    if (!firstAfterHead_)
        prt3FPrintNext(prt, xFillTemplateLine(lines_[r.separator - 1], fields));
    for (int i = r.blockFirst; i <= r.blockLast; ++i)
        prt3FPrintNext(prt, xFillTemplateLine(lines_[i - 1], fields));
    xPrtExcelRow(prt, fields);

    // Memo lines the block did not print go on template line 17, one each.
    int printed = 5;
    for (int i = r.blockFirst; i <= r.blockLast; ++i)
        for (int m = 6; m > printed; --m)
            if (lines_[i - 1].contains(QStringLiteral(".MEMO%1").arg(m), Qt::CaseInsensitive))
                printed = m;
    for (int m = printed + 1; m <= memo.size(); ++m)
        prt3FPrintNext(prt, xFillTemplateLine(lines_[kExtraMemoLine - 1], {{QStringLiteral(".MEMO6"), memo[m - 1], QString()}}));
    firstAfterHead_ = false;
}

// The two foot lines are printed as loaded, so tokens in them would not be filled.
void TDQPrt3F::PageFoot()
{
    TxPrtOn &prt = *runner_->Prt;
    const Roles r = six_ ? kSix : kTwo;
    prt3FPrintNext(prt, lines_[r.foot - 1]);
    prt3FPrintNext(prt, lines_[r.closing - 1]);
}
