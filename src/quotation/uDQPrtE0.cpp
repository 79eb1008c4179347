/*
 * Prints one stored quotation in one of two ways, chosen by the layout setting that Run reads
 * first. The template way lets the form runner call PrintRecord for a record, which turns the
 * header row and its lines into a token list and fills the loaded text with it. The drawn way
 * copies the same data into a QuotationPage and paints that in millimetres, in a preview or
 * through the installed handler. Both collect the lines through storedLines, which seeks by
 * quotation number. PrintRecord relies on the settings and template that Run loaded before it.
 */
#include "uDQPrtE0.h"

#include "QuotationLogic.h"

#include "Dataset.h"
#include "DatasetRowSource.h"
#include "xDBReport2.h"
#include "xModule.h"
#include "xPrtOn.h"

#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>

using dq::xbase::Dataset;

namespace dq::quotation {

namespace {

constexpr int kTemplateLines = 90;
const QString kAmountMask = QStringLiteral("999,999,999,999");

// One handler serves the whole program. As a function-local static it is built on first use, so it
// can be set at any point of start-up.
TDQPrtE0::PageHandler &pageHandler()
{
    static TDQPrtE0::PageHandler h;
    return h;
}

// Pads to two digits so that the number fits the token names: 3 gives "03", as in ".NAME_03".
QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

qint64 number(Dataset &t, const char *column) { return qint64(t.fieldNumber(QString::fromLatin1(column))); }

// The live lines of a quotation in line-character order.
struct StoredLine {
    QString name, standard;
    qint64 price = 0, quantity = 0, amount = 0;
};
// Seeks each possible line character in turn instead of walking the table, so the order is that of
// the characters. Missing and deleted lines are skipped and leave no gap: with only the first and
// third line stored, the result has two entries. The index order and the record position of the
// dataset are changed on return.
QList<StoredLine> storedLines(Dataset &lines, const QString &quotation)
{
    QList<StoredLine> out;
    // The dataset may be narrowed to a quotation other than the one being printed, so the scope is
    // lifted before the seeks.
    const bool hadScope = lines.hasScope();
    lines.clearScope();
    lines.setOrder(QStringLiteral("DQGJS01"));
    for (int i = 1; i <= kLineCount; ++i) {
        // The key is the quotation number followed directly by the line character. Callers
        // therefore pass the number as the field returns it, without trimming.
        if (!lines.seekExact(quotation + lineChar(i)) || lines.isDeleted())
            continue;
        out.append({lines.field(QStringLiteral("DQGJS02")), lines.field(QStringLiteral("DQGJS03")),
                    number(lines, "DQGJS04"), number(lines, "DQGJS05"), number(lines, "DQGJS06")});
    }
    // Only the fact that a scope was set is remembered, so the new one spans the quotation just
    // read.
    if (hadScope)
        lines.setScope(quotation, quotation);
    return out;
}

} // namespace

// Returns the earlier handler so that a caller can put it back afterwards. Setting an empty
// function makes Run show the preview again.
TDQPrtE0::PageHandler TDQPrtE0::setPageHandler(PageHandler handler)
{
    PageHandler previous = std::move(pageHandler());
    pageHandler() = std::move(handler);
    return previous;
}

QString TDQPrtE0::templateName(const QString &form)
{
    const QString f = form.trimmed();
    // Exactly one digit from 0 to 4 passes after trimming: " 2 " gives a name, "02" and an empty
    // value do not. 3 gets a name too, although Run loads no file for it.
    if (f.size() == 1 && f[0] >= QLatin1Char('0') && f[0] <= QLatin1Char('4'))
        return QStringLiteral("DQPRT#E") + f + QStringLiteral(".TXT");
    return {};
}

// Builds one entry per token: header values, supplier, five tokens per line slot, ten memo lines
// and the totals. Slots without data get an entry with an empty value as well, so the set of
// tokens is the same for every quotation.
TPrtFields TDQPrtE0::templateFields(Dataset &header, Dataset &lines, const QuotationSettings &s)
{
    TPrtFields f;
    auto add = [&f](const QString &token, const QString &value, const QString &caption = QString()) {
        f.append({token, value, caption});
    };
    for (const char *c : {"DQGJ01", "DQGJ02", "DQGJ04", "DQGJ05"})
        add(QLatin1Char('.') + QLatin1String(c), header.field(QString::fromLatin1(c)));
    // Amounts lose the mask's padding and get the currency behind them, so 396000 becomes "396,000
    // 원".
    for (const char *c : {"DQGJ07", "DQGJ10", "DQGJ11"})
        add(QLatin1Char('.') + QLatin1String(c),
            xFormatMask(header.field(QString::fromLatin1(c)), kAmountMask).trimmed() + QStringLiteral(" 원"));
    // The rate column is left empty by the entry window: the rate the totals were worked out
    // with is printed then, never "세율 %" without a value.
    const QString storedRate = header.field(QStringLiteral("DQGJ09")).trimmed();
    const QString rate = storedRate.isEmpty() ? QString::number(vatRatePercent(header.field(QStringLiteral("DQGJ12"))))
                                              : xFormatMask(storedRate, QStringLiteral("99")).trimmed();
    add(QStringLiteral(".DQGJ09"), rate + QStringLiteral(" % "));
    add(QStringLiteral(".DQGJ12"), QStringLiteral("부가세 ") + header.field(QStringLiteral("DQGJ12")));
    add(QStringLiteral(".FRNO"), s.frNo);
    add(QStringLiteral(".FRCOMP"), s.frComp);
    add(QStringLiteral(".FRNAME"), s.frName);
    add(QStringLiteral(".FRADDR1"), s.frAddr1);
    add(QStringLiteral(".FRADDR2"), s.frAddr2);
    add(QStringLiteral(".FRUP"), s.frUp);
    add(QStringLiteral(".FRJONG"), s.frJong);
    add(QStringLiteral(".FRTEL"), s.frTel);
    add(QStringLiteral(".FRFAX"), s.frFax);
    add(QStringLiteral(".FRDAM"), s.frDam);

    qint64 totalQuantity = 0;
    int n = 0;
    for (const StoredLine &l : storedLines(lines, header.field(QStringLiteral("DQGJ01")))) {
        // A line without a name takes no slot and adds nothing to the total quantity. The counter
        // moves only after this test, so a blank second line of three leaves the other two in
        // slots 01 and 02.
        if (xIsBlank(l.name))
            continue;
        const QString nn = two(++n);
        add(QStringLiteral(".NAME_") + nn, l.name, QStringLiteral("제품명"));
        add(QStringLiteral(".SPEC_") + nn, l.standard, QStringLiteral("제품규격"));
        add(QStringLiteral(".DANS_") + nn, xFormatMask(l.price, kAmountMask), QStringLiteral("판매단가"));
        add(QStringLiteral(".SUEA_") + nn, xFormatMask(l.quantity, kAmountMask), QStringLiteral("판매수량"));
        add(QStringLiteral(".COST_") + nn, xFormatMask(l.amount, kAmountMask), QStringLiteral("합계"));
        totalQuantity += l.quantity;
    }
    // With three lines printed, n is 3 and the slots from 04 up to kLineCount are added empty.
    for (int k = n + 1; k <= kLineCount; ++k)
        for (const char *t : {".NAME_", ".SPEC_", ".DANS_", ".SUEA_", ".COST_"})
            add(QLatin1String(t) + two(k), QString());
    // "\r\n" stands first in the pattern so that the pair counts as one break; split singly it
    // would put an empty line between any two memo lines.
    const QStringList memo = header.field(QStringLiteral("DQGJ88")).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // Memo lines after the tenth are dropped, and missing ones are added empty.
    for (int m = 1; m <= 10; ++m)
        add(QStringLiteral(".MEMO_") + two(m), m <= memo.size() ? memo[m - 1] : QString());
    // The quantity is summed from the printed lines, but the amount is the total stored in the
    // header, so it does not depend on which lines were shown.
    add(QStringLiteral(".TotSUEA"), xFormatMask(totalQuantity, kAmountMask));
    add(QStringLiteral(".TotCOST"), xFormatMask(header.field(QStringLiteral("DQGJ11")), kAmountMask));
    return f;
}

// Copies everything the page shows into plain text, so drawing needs no dataset and can be
// repeated. Like templateFields it moves the position in the lines table.
QuotationPage TDQPrtE0::pageOf(Dataset &header, Dataset &lines, const QuotationSettings &s, int layout)
{
    QuotationPage p;
    p.layout = layout;
    const QString d = header.field(QStringLiteral("DQGJ02"));
    // The date is cut at fixed places: four characters from 0, two from 5 and two from 8, which
    // suits a stored "YYYY-MM-DD".
    p.date = d.mid(0, 4) + QStringLiteral("년  ") + d.mid(5, 2) + QStringLiteral("월  ") + d.mid(8, 2)
             + QStringLiteral("일");
    p.buyer = header.field(QStringLiteral("DQGJ04")).trimmed();
    const qint64 total = number(header, "DQGJ11");
    p.amountWords = xKoreanAmount(total) + QStringLiteral(" 원정");
    p.amountFigures = QStringLiteral("￦") + xFormatMask(total, QStringLiteral("999,999,999")).trimmed();
    const QString totalText = xFormatMask(total, QStringLiteral("999,999,999"));
    // Layout 4 puts the figures right behind the "W"; layout 3 keeps whatever padding the mask
    // leaves between them.
    p.totalLine = QStringLiteral("W") + (layout == 4 ? totalText.trimmed() : totalText);
    p.vatCaption = QStringLiteral("부가세") + header.field(QStringLiteral("DQGJ12")).trimmed();
    p.supplier = s;
    const QStringList memo = header.field(QStringLiteral("DQGJ88")).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (int m = 0; m < memo.size() && m < 6; ++m)
        p.memo << memo[m];
    // These limits must match the number of rows that printQuotationPage rules for the layout.
    const int shown = layout == 4 ? 12 : 11;
    int k = 0;
    for (const StoredLine &l : storedLines(lines, header.field(QStringLiteral("DQGJ01")))) {
        // Lines past the limit are left out, while the total still comes from the header. Unlike
        // in templateFields, a line with a blank name keeps its row and number here.
        if (++k > shown)
            break;
        // The number is padded to two places with a blank, as in " 1". Layout 4 shows the fixed
        // text "대" where layout 3 shows the stored standard.
        p.lines.append({QStringLiteral("%1").arg(k, 2), l.name.trimmed(),
                        layout == 4 ? QStringLiteral("대") : l.standard.trimmed(),
                        xFormatMask(l.price, QStringLiteral("999,999")), xFormatMask(l.quantity, QStringLiteral("9,999")),
                        xFormatMask(l.amount, QStringLiteral("9,999,999"))});
    }
    return p;
}

// Does nothing without both datasets, an open header table and a current header record. The checks
// come first because the later steps dereference both pointers.
void TDQPrtE0::Run(const QString &title)
{
    if (!Header || !Lines || !Header->isOpen() || Header->recNo() == 0)
        return;
    // Read anew for each print, so a layout or supplier saved since the last one takes effect.
    settings_ = QuotationSettings::readForPrint();
    const QString name = templateName(settings_.form);
    const int layout = xStrToInt(settings_.form);
    if (name.isEmpty() || layout != 3) {
        // Layout 3 reads no template; every other layout needs its file (an unknown layout
        // names none, and the loader says so).
        template_ = QStringList(kTemplateLines);
        // The list was just replaced by a fresh one, so no text of an earlier template remains. A
        // failed load ends the run before anything is printed, for layout 4 too.
        if (!xLoadTemplate(xTemplatePath(xDataFolder(), name), template_))
            return;
    }
    if (layout == 3 || layout == 4) {
        const QuotationPage page = pageOf(*Header, *Lines, settings_, layout);
        // The handler is asked only after the page is complete, so it receives the same data that
        // the preview would draw.
        if (pageHandler()) {
            pageHandler()(page);
            return;
        }
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setDocName(QStringLiteral("견적서"));
        QPrintPreviewDialog preview(&printer);
        preview.setWindowTitle(QStringLiteral("견적서"));
        // The preview may ask for painting more than once, for instance after a change of paper.
        // The page is captured by reference, which holds because exec() returns before it goes out
        // of scope.
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                         [&page](QPrinter *p) { printQuotationPage(*p, page); });
        preview.exec();
        return;
    }
    // The runner gets its records through this adapter over the header table. Adapter and runner
    // live on the stack, so the print must be finished when runner.Run() returns.
    DatasetRowSource rows(*Header);
    TxDBReport2 runner;
    runner.Title = title;
    // Cuts the four characters of ".TXT": "DQPRT#E0.TXT" becomes "DQPRT#E0".
    runner.ReportName = name.left(name.size() - 4);
    runner.Table = &rows;
    runner.RangeFree = RangeFree;
    if (layout == 0) {
        runner.CPI = QStringLiteral("12");
        runner.LPI = 8;
        runner.FontSize = 9;
    }
    runner.OnPrintRecord = [this, &runner] { PrintRecord(runner); };
    runner.Run();
}

// The field list is built again on each call because the header may stand on another quotation by
// then; the template text stays as loaded.
void TDQPrtE0::PrintRecord(TxDBReport2 &runner)
{
    TxPrtOn &prt = *runner.Prt;
    const TPrtFields fields = templateFields(*Header, *Lines, settings_);
    for (const QString &line : std::as_const(template_)) {
        // The marker may be in upper or lower case. Its line is not printed, nor is anything after
        // it.
        if (line.contains(QStringLiteral(".EOF"), Qt::CaseInsensitive))
            break;
        xPrtText(prt, xPrtLine(prt) + 1, 1, xFillTemplateLine(line, fields));
    }
}

// ---- Page designs -----------------------------------------------------------------------

namespace {

// Takes positions in millimetres and scales them to device units with dpi / 25.4. At 600 dpi one
// millimetre is about 23.6 units, so the 190 mm page width becomes about 4488. The painter is
// borrowed and must outlive this object.
class MmPainter {
public:
    MmPainter(QPainter &p, double dpi) : p_(p), k_(dpi / 25.4) {}
    double px(double mm) const { return mm * k_; }
    void font(double pt, bool bold = false)
    {
        QFont f(QStringLiteral("Noto Sans CJK KR"));
        // Points are scaled by the paint device itself, so the font size does not go through k_.
        f.setPointSizeF(pt);
        f.setBold(bold);
        p_.setFont(f);
    }
    // y is the top of an 8 mm high box, not the baseline. Without a width the box is 200 mm wide,
    // so right-aligned or centred text needs w to land in its column.
    void text(double x, double y, const QString &s, Qt::Alignment a = Qt::AlignLeft, double w = 0)
    {
        const QRectF r(px(x), px(y), w > 0 ? px(w) : px(200), px(8));
        p_.drawText(r, int(a | Qt::AlignTop), s);
    }
    void rect(double x, double y, double w, double h) { p_.drawRect(QRectF(px(x), px(y), px(w), px(h))); }
    void hline(double x1, double x2, double y) { p_.drawLine(QPointF(px(x1), px(y)), QPointF(px(x2), px(y))); }
    void vline(double x, double y1, double y2) { p_.drawLine(QPointF(px(x), px(y1)), QPointF(px(x), px(y2))); }

private:
    QPainter &p_;
    double k_;
};

} // namespace

// Coordinates count from the corner of the printable area unless the printer is set to full page.
// The caller hands over a printer without an active painter, since begin() fails on one that is
// being painted.
bool printQuotationPage(QPrinter &printer, const QuotationPage &page)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    MmPainter m(painter, printer.resolution());
    const double W = 190;
    m.font(20, true);
    m.text(0, 5, QStringLiteral("見    積    書"), Qt::AlignHCenter, W);
    // The outer frame runs from 17 to 248 mm, and its sides also serve as the outer edges of the
    // item table.
    m.rect(0, 17, W, 231);
    m.font(10);
    m.text(4, 22, page.date);
    m.font(12, true);
    m.text(4, 41, page.buyer + QStringLiteral("  貴下"));
    m.font(9);
    // Supplier block at the right.
    m.rect(95, 17, 95, 41);
    m.vline(101, 17, 58);
    m.text(96, 24, QStringLiteral("공"));
    m.text(96, 34, QStringLiteral("급"));
    m.text(96, 44, QStringLiteral("자"));
    // Only layout 3 prints the supplier from the settings; the other branch has fixed text, so
    // changed settings do not show there.
    if (page.layout == 3) {
        const QuotationSettings &s = page.supplier;
        m.text(103, 19, QStringLiteral("등록번호   ") + s.frNo);
        m.text(103, 26, QStringLiteral("상    호   ") + s.frComp);
        m.text(150, 26, QStringLiteral("대    표   ") + s.frName);
        m.text(103, 34, QStringLiteral("사 업 장   ") + s.frAddr1);
        m.text(103, 38, QStringLiteral("           ") + s.frAddr2);
        m.text(103, 46, QStringLiteral("업    태   ") + s.frUp);
        m.text(150, 46, QStringLiteral("종    목   ") + s.frJong);
        m.text(103, 53, QStringLiteral("전화번호   ") + s.frTel);
        m.text(150, 53, QStringLiteral("팩스번호   ") + s.frFax);
    } else {
        m.text(103, 19, QStringLiteral("등록번호   000-00-00000"));
        m.text(103, 26, QStringLiteral("상    호   견본상사"));
        m.text(103, 34, QStringLiteral("사 업 장   견본 주소"));
        m.text(103, 46, QStringLiteral("업    태   서비스"));
        m.text(103, 53, QStringLiteral("부가세포함"));
    }
    // Amount line.
    m.font(11, true);
    m.hline(0, W, 62);
    m.text(3, 64, QStringLiteral("금 액 일 금:  ") + page.amountWords + QStringLiteral("   (") + page.amountFigures
                      + QStringLiteral(")"));
    if (page.layout == 3) {
        m.font(9);
        m.text(160, 65, page.vatCaption, Qt::AlignRight, 28);
    }
    m.hline(0, W, 72);
    // Item table.
    m.font(9, true);
    const bool four = page.layout == 4;
    // Left edges of the columns in millimetres. The headings below are indexed in step with them,
    // and the row code uses the same indexes, so a change of order must be made in all three.
    // Layout 4 has quantity before standard and a seventh column that gets only a heading.
    const QList<double> cols = four ? QList<double>{0, 10, 65, 85, 105, 130, 165}
                                    : QList<double>{0, 10, 70, 110, 135, 155};
    const QStringList heads = four ? QStringList{"NO", QStringLiteral("품  명"), QStringLiteral("수량"),
                                                 QStringLiteral("규격"), QStringLiteral("단가"), QStringLiteral("금액"),
                                                 QStringLiteral("비고")}
                                   : QStringList{"NO", QStringLiteral("품      명"), QStringLiteral("규     격"),
                                                 QStringLiteral("단가"), QStringLiteral("수량"), QStringLiteral("금액")};
    for (int c = 0; c < heads.size(); ++c)
        m.text(cols[c] + 1, 80, heads[c]);
    m.hline(0, W, 79);
    m.hline(0, W, 86);
    m.font(9);
    const int rows = four ? 12 : 11;
    for (int r = 0; r < rows; ++r) {
        // Rows are 10 mm apart with the rule 8 mm below the text top: the first row has text at 88
        // and its rule at 96. The rule is drawn before the test for a missing line, so a short
        // quotation still gets the full table.
        const double y = 88 + r * 10;
        m.hline(0, W, y + 8);
        if (r >= page.lines.size())
            continue;
        const QuotationPage::Line &l = page.lines[r];
        if (four) {
            m.text(cols[0] + 1, y, l.no);
            m.text(cols[1] + 1, y, l.name);
            m.text(cols[2], y, l.quantity, Qt::AlignRight, 19);
            m.text(cols[3] + 1, y, l.standard);
            m.text(cols[4], y, l.price, Qt::AlignRight, 24);
            m.text(cols[5], y, l.amount, Qt::AlignRight, 34);
        } else {
            m.text(cols[0] + 1, y, l.no);
            m.text(cols[1] + 1, y, l.name);
            m.text(cols[2] + 1, y, l.standard);
            m.text(cols[3], y, l.price, Qt::AlignRight, 24);
            m.text(cols[4], y, l.quantity, Qt::AlignRight, 19);
            m.text(cols[5], y, l.amount, Qt::AlignRight, 34);
        }
    }
    // The separators end on the last row's rule: 88 + 110 - 2 = 196 for 11 rows and 206 for 12.
    // Column 0 needs none because the frame stands there.
    for (int c = 1; c < cols.size(); ++c)
        m.vline(cols[c], 79, 88 + rows * 10 - 2);
    // The total starts 2 mm below the last rule, at 198 or 208, and so depends on the row count.
    const double totalY = four ? 208 : 198;
    m.font(10, true);
    m.text(3, totalY, QStringLiteral("총     계"));
    m.text(120, totalY, page.totalLine, Qt::AlignRight, 68);
    m.hline(0, W, totalY + 6);
    m.font(9);
    if (page.layout == 3) {
        m.text(3, 208, QStringLiteral("비"));
        m.text(3, 220, QStringLiteral("고"));
        m.vline(10, 205, 248);
        // pageOf passes at most six memo lines; the sixth starts at 208 + 5 * 6.35 = 239.75 and
        // stays above the frame's lower edge at 248.
        for (int i = 0; i < page.memo.size(); ++i)
            m.text(12, 208 + i * 6.35, page.memo[i]);
    } else {
        m.text(3, 218, QStringLiteral("1. 견적 유효기간은 견적일로부터 30일입니다."));
        m.text(3, 224, QStringLiteral("2. 납기는 발주 후 협의합니다."));
    }
    m.font(8);
    m.text(0, 250, QStringLiteral("본 견적서는 전산으로 작성되었습니다."));
    painter.end();
    return true;
}

} // namespace dq::quotation
