/*
 * Draws tax invoices complete with frames, captions and values on A4, two copies to a page, and
 * shows them in a print preview. preview first calls prepare to learn of a refusal, then opens the
 * dialog, which calls render for its pages. render runs prepare again to load the documents from
 * the tables and paints each one twice with drawCopy. drawCopy works in millimetres through box
 * and text, which take scale, position and line colour from a Ctx. The reason for a refusal passes
 * from prepare to preview in refusal_.
 */
#include "uDQPrt3SQuick.h"

#include "Dataset.h"
#include "PrtFonts.h"
#include "xModule.h"
#include "WindowRule.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

const QColor kNavy(0, 0, 128);
const QColor kRed(Qt::red);
constexpr double kMargin = 10.0;
constexpr double kLowerCopy = 138.1;

// Turns the form's millimetres into device units for one copy, adding kMargin both ways and dy
// downwards. At 600 dpi a millimetre is 23.62 units, so x = 4.5 becomes 14.5 * 23.62, about 342.5.
// The painter is held by reference and must outlive it.
struct Ctx {
    QPainter &p;
    double dpmm;
    double dy;
    QColor line;
    QPointF pt(double x, double y) const { return {(kMargin + x) * dpmm, (kMargin + y + dy) * dpmm}; }
    QRectF rect(double x1, double y1, double x2, double y2) const { return QRectF(pt(x1, y1), pt(x2, y2)); }
};

// Takes both x values first and then both y values, unlike rect, which takes two corners. Pen
// width and corner radius are scaled by dpmm, so they keep their size on paper at any resolution.
void box(Ctx &c, double x1, double x2, double y1, double y2)
{
    c.p.setPen(QPen(c.line, 0.2 * c.dpmm));
    c.p.setBrush(Qt::NoBrush);
    c.p.drawRoundedRect(c.rect(x1, y1, x2, y2), 0.6 * c.dpmm, 0.6 * c.dpmm);
}

// x and y are the top left corner of a cell w wide and 5.0 high, in millimetres. No word wrap is
// requested, so a text longer than w does not continue on a second line.
void text(Ctx &c, double x, double y, double w, const QString &t, const QFont &f, const QColor &colour,
          Qt::Alignment align = Qt::AlignLeft)
{
    if (t.isEmpty())
        return;
    c.p.setFont(f);
    c.p.setPen(colour);
    c.p.drawText(QRectF(c.pt(x, y), QSizeF(w * c.dpmm, 5.0 * c.dpmm)), int(align | Qt::AlignTop), t);
}

// Sizes are in points, which Qt scales by the printer's resolution, so they need no dpmm to match
// the boxes.
QFont font(const QString &name, double points, bool bold = false)
{
    QFont f(TFormDQPrt3SQuick::family(name));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// The supplier's and the customer's type and item of business over two lines.
std::pair<QString, QString> twoLines(const QString &t)
{
    QString head, rest;
    xSplitDbcs(t.trimmed(), 1, 20, rest, head);
    return {head, rest};
}

} // namespace

QString TFormDQPrt3SQuick::family(const QString &name)
{
    if (name == QStringLiteral("나눔고딕"))
        return QStringLiteral("NanumGothic");
    // Liberation Sans has wider letters than the narrow family, so with this fallback long values
    // reach the edge of their cells sooner.
    if (name == QStringLiteral("Arial Narrow"))
        return QFontDatabase::hasFamily(QStringLiteral("Liberation Sans Narrow")) ? QStringLiteral("Liberation Sans Narrow")
                                                                                  : QStringLiteral("Liberation Sans");
    return xPrtFontFamily(name); // 돋움체, 굴림체: the print fonts' stand-in
}

// Paints frames and captions first, in navy or red, then the values in black, so no frame line
// runs over a value. upper chooses the colour and the words naming the copy, while dy alone
// chooses the place; a caller must pass a matching pair.
void TFormDQPrt3SQuick::drawCopy(QPainter &p, double dpmm, double dy, bool upper, const TTaxPrintDoc &doc,
                                 const TSGSet &s)
{
    Ctx c{p, dpmm, dy, upper ? kNavy : kRed};
    const QColor cap = c.line;
    const QFont capFont = font(QStringLiteral("나눔고딕"), 8);
    const QFont data = font(QStringLiteral("Arial Narrow"), 9);
    const QFont data10 = font(QStringLiteral("Arial Narrow"), 10);
    const QFont data11 = font(QStringLiteral("Arial Narrow"), 11);
    const QFont nanum8 = font(QStringLiteral("나눔고딕"), 8);
    auto caption = [&](double x, double y, const char *t, double w = 20) { text(c, x, y, w, QString::fromUtf8(t), capFont, cap); };

    // Marks above the frame and the title box.
    text(c, 4.5, 2.4, 40, QStringLiteral("( 별지 제11호 서식)"), font(QStringLiteral("굴림체"), 8), cap);
    text(c, 155.3, 2.4, 20, upper ? QStringLiteral("( 청색 )") : QStringLiteral("( 적색 )"), font(QStringLiteral("굴림체"), 8), cap);
    box(c, 4.5, 138.6, 6.3, 17.7);
    text(c, 17.7, 7.5, 45, QStringLiteral("세금계산서"), font(QStringLiteral("돋움체"), 24, true), cap);
    text(c, 62.4, 8.0, 5, QStringLiteral("("), font(QStringLiteral("굴림체"), 14), cap);
    // The upper, blue copy is the customer's (공급받는자) and the lower, red one the supplier's (공급자).
    text(c, 66.9, 8.7, 25, upper ? QStringLiteral("공급받는자") : QStringLiteral("공  급  자"), font(QStringLiteral("돋움체"), 11), cap);
    text(c, 67.2, 12.7, 25, QStringLiteral("보  관  용"), font(QStringLiteral("돋움체"), 11), cap);
    text(c, 92.1, 8.0, 5, QStringLiteral(")"), font(QStringLiteral("굴림체"), 14), cap);
    caption(125.9, 8.2, "페  이  지");
    caption(125.9, 12.7, "일련번호");
    box(c, 138.6, 168.8, 6.3, 11.9);
    box(c, 138.6, 168.8, 11.9, 17.7);

    // Party blocks.
    box(c, 4.5, 9.5, 17.7, 53.2);
    box(c, 86.5, 91.3, 17.7, 53.2);
    const double supY[] = {20.9, 31.5, 42.1};
    const char *sup[] = {"공", "급", "자"};
    for (int i = 0; i < 3; ++i)
        caption(5.6, supY[i], sup[i], 4);
    const double recY[] = {20.9, 26.2, 31.5, 36.8, 42.1};
    const char *rec[] = {"공", "급", "받", "는", "자"};
    for (int i = 0; i < 5; ++i)
        caption(87.4, recY[i], rec[i], 4);
    // Both parties use the same grid, the customer's moved right by 81.8: its first edge is 9.5 +
    // 81.8 = 91.3, where the customer's title strip ends.
    for (double off : {0.0, 81.8}) {
        box(c, 9.5 + off, 18.8 + off, 17.7, 26.2);
        caption(10.2 + off, 18.6, "등   록");
        caption(10.2 + off, 22.0, "번   호");
        box(c, 18.8 + off, 56.9 + off, 17.7, 26.2);
        box(c, 56.9 + off, 64.3 + off, 17.7, 26.2);
        caption(57.6 + off, 18.6, "종사", 7);
        caption(57.6 + off, 22.0, "업장", 7);
        box(c, 64.3 + off, 86.5 + off, 17.7, 26.2);
        box(c, 9.5 + off, 18.8 + off, 26.2, 34.7);
        caption(10.2 + off, 27.0, "상   호");
        text(c, 10.2 + off, 30.6, 10, QStringLiteral("(법인명)"), font(QStringLiteral("나눔고딕"), 6), cap);
        box(c, 18.8 + off, 56.9 + off, 26.2, 34.7);
        box(c, 56.9 + off, 62.7 + off, 26.2, 34.7);
        caption(58.3 + off, 27.0, "성", 4);
        caption(58.3 + off, 30.6, "명", 4);
        box(c, 62.7 + off, 86.5 + off, 26.2, 34.7);
        box(c, 9.5 + off, 18.8 + off, 34.7, 44.2);
        caption(10.2 + off, 35.6, "사업장");
        caption(10.2 + off, 39.4, "주   소");
        box(c, 18.8 + off, 86.5 + off, 34.7, 44.2);
        box(c, 9.5 + off, 18.8 + off, 44.2, 53.2);
        caption(10.2 + off, 47.0, "업   태");
        box(c, 18.8 + off, 49.7 + off, 44.2, 53.2);
        box(c, 49.7 + off, 56.4 + off, 44.2, 53.2);
        caption(51.4 + off, 44.9, "종", 4);
        caption(51.4 + off, 48.6, "목", 4);
        box(c, 56.4 + off, 86.5 + off, 44.2, 53.2);
    }

    // Date, amounts and tax.
    box(c, 4.5, 31.2, 53.2, 58.5);
    caption(10.5, 54.0, "작성일자");
    box(c, 31.2, 83.3, 53.2, 58.5);
    caption(38.0, 54.0, "공      급      가      액", 45);
    box(c, 83.3, 121.4, 53.2, 58.5);
    caption(92.0, 54.0, "세            액", 30);
    box(c, 121.4, 168.8, 53.2, 58.5);
    caption(132.0, 54.0, "비           고", 30);
    // Holds one edge more than there are columns: column i runs from dateX[i] to dateX[i + 1].
    // colX, rowY, cellX and payX below work the same way.
    const double dateX[] = {4.5, 14.8, 23.0, 31.2, 41.0};
    const char *dateCap[] = {"년", "월", "일", "공란수"};
    for (int i = 0; i < 4; ++i) {
        box(c, dateX[i], dateX[i + 1], 58.5, 63.8);
        box(c, dateX[i], dateX[i + 1], 63.8, 69.1);
        text(c, dateX[i], 59.3, dateX[i + 1] - dateX[i], QString::fromUtf8(dateCap[i]), capFont, cap, Qt::AlignHCenter);
    }
    const char *supplyCap[] = {"십", "억", "천", "백", "십", "만", "천", "백", "십", "일"};
    // Ten cells of 4.23 end at 41.0 + 42.3 = 83.3, where the tax cells begin.
    for (int i = 0; i < 10; ++i) {
        const double x = 41.0 + 4.23 * i;
        box(c, x, x + 4.23, 58.5, 63.8);
        box(c, x, x + 4.23, 63.8, 69.1);
        text(c, x, 59.3, 4.23, QString::fromUtf8(supplyCap[i]), capFont, cap, Qt::AlignHCenter);
    }
    // The tax has nine cells, so its captions skip the first "십" and start at "억"; both amounts
    // end at "일".
    for (int i = 0; i < 9; ++i) {
        const double x = 83.3 + 4.23 * i;
        box(c, x, qMin(x + 4.23, 121.4), 58.5, 63.8);
        box(c, x, qMin(x + 4.23, 121.4), 63.8, 69.1);
        text(c, x, 59.3, 4.23, QString::fromUtf8(supplyCap[i + 1]), capFont, cap, Qt::AlignHCenter);
    }
    box(c, 121.4, 168.8, 58.5, 69.1);

    // Item rows.
    const double colX[] = {4.5, 14.8, 70.6, 90.2, 105.8, 127.0, 147.6, 168.8};
    const char *colCap[] = {"월   일", "품                       목", "단   위", "수   량", "단   가", "공급가액", "세  액"};
    for (int i = 0; i < 7; ++i) {
        box(c, colX[i], colX[i + 1], 69.1, 74.4);
        text(c, colX[i], 69.9, colX[i + 1] - colX[i], QString::fromUtf8(colCap[i]), capFont, cap, Qt::AlignHCenter);
    }
    const double rowY[] = {74.3, 82.6, 90.8, 99.0, 107.2};
    // Month and day share one caption cell but have a cell each in the rows, hence the additional
    // edge at 9.8.
    const double cellX[] = {4.5, 9.8, 14.8, 70.6, 90.2, 105.8, 127.0, 147.6, 168.8};
    for (int r = 0; r < 4; ++r)
        for (int i = 0; i < 8; ++i)
            box(c, cellX[i], cellX[i + 1], rowY[r], rowY[r + 1]);

    // Totals and payment kinds.
    const double payX[] = {4.5, 31.0, 57.4, 83.9, 110.3, 136.8};
    const char *payCap[] = {"합 계 금 액", "현       금", "수       표", "어       음", "외상미수금"};
    for (int i = 0; i < 5; ++i) {
        box(c, payX[i], payX[i + 1], 107.2, 112.5);
        box(c, payX[i], payX[i + 1], 112.4, 120.6);
        text(c, payX[i], 108.0, payX[i + 1] - payX[i], QString::fromUtf8(payCap[i]), capFont, cap, Qt::AlignHCenter);
    }
    box(c, 136.8, 168.8, 107.2, 120.7);
    caption(138.6, 111.4, "이 금액을", 14);
    caption(159.5, 111.4, "함", 6);

    // Data, in black.
    const QColor ink(Qt::black);
    const TTaxHeaderView h = doc.headerView(s);
    text(c, 145.0, 12.4, 19.3, h.DocNo.trimmed(), data10, ink);
    text(c, 22.0, 19.3, 31.2, doc.SupplierNoSpaced, data11, ink);
    text(c, 65.9, 19.8, 19.3, s.value(QStringLiteral("SGS_FRNOJONG")), data10, ink);
    text(c, 104.0, 19.3, 31.2, doc.CustomerNoSpaced, data11, ink);
    text(c, 147.6, 19.8, 19.1, doc.CustomerBranchNo.trimmed(), data10, ink);
    text(c, 19.8, 28.6, 35.7, s.value(QStringLiteral("SGS_FRCOMP")), data, ink);
    text(c, 64.0, 28.6, 21.4, s.value(QStringLiteral("SGS_FRNAME")), data, ink);
    text(c, 101.9, 28.6, 35.7, doc.CustomerCompany.trimmed(), data, ink);
    text(c, 145.8, 28.6, 21.7, doc.CustomerName.trimmed(), data, ink);
    text(c, 19.8, 35.7, 61.6, s.value(QStringLiteral("SGS_FRADDR1")), data, ink);
    text(c, 19.8, 39.4, 61.6, s.value(QStringLiteral("SGS_FRADDR2")), data, ink);
    text(c, 101.9, 35.7, 61.6, doc.CustomerAddr1.trimmed(), data, ink);
    text(c, 101.9, 39.4, 61.6, doc.CustomerAddr2.trimmed(), data, ink);
    const std::pair<QString, QString> split[] = {twoLines(s.value(QStringLiteral("SGS_FRUP"))),
                                                 twoLines(s.value(QStringLiteral("SGS_FRJONG"))),
                                                 twoLines(doc.CustomerType), twoLines(doc.CustomerItem)};
    const double splitX[] = {19.6, 57.7, 101.6, 139.7};
    for (int i = 0; i < 4; ++i) {
        text(c, splitX[i], 44.7, 28.3, split[i].first, data, ink);
        text(c, splitX[i], 48.4, 28.3, split[i].second, data, ink);
    }
    text(c, 5.8, 64.8, 7.9, doc.IssueDate.left(4), nanum8, ink);
    text(c, 16.4, 64.8, 4.8, doc.IssueDate.mid(5, 2), nanum8, ink);
    text(c, 24.6, 64.8, 4.8, doc.IssueDate.mid(8, 2), nanum8, ink);
    text(c, 32.3, 64.8, 7.7, h.BlankCount, nanum8, ink, Qt::AlignHCenter);
    for (int n = 1; n <= 10; ++n)
        text(c, 41.8 + 4.23 * (n - 1), 64.8, 3.2, h.SupplyCells[size_t(n - 1)], nanum8, ink, Qt::AlignHCenter);
    // n counts places on the ten-digit scale, so the tax starts at 2: n = 2 puts VatCells[0] at x
    // = 84.1, 0.8 inside its cell.
    for (int n = 2; n <= 10; ++n)
        text(c, 84.1 + 4.23 * (n - 2), 64.8, 3.2, h.VatCells[size_t(n - 2)], nanum8, ink, Qt::AlignHCenter);
    for (int r = 0; r < 4; ++r) {
        const TTaxRowView v = doc.rowView(r, s);
        const double y = 76.2 + 8.2 * r;
        text(c, 5.6, y, 3.4, v.Month, data, ink);
        text(c, 10.8, y, 3.2, v.Day, data, ink);
        text(c, 16.1, y, 53.7, v.Item, doc.Rows[size_t(r)].isMarker() ? data10 : data, ink);
        text(c, 72.0, y, 16.4, v.Unit, data, ink);
        text(c, 92.3, y, 11.6, v.Quantity, data, ink);
        text(c, 108.2, y, 16.7, v.UnitPrice, data, ink);
        text(c, 128.6, y, 16.7, v.Supply, data, ink);
        text(c, 150.8, y, 14.8, v.Vat, data, ink);
    }
    // The word completes the sentence between the captions "이 금액을" and "함".
    text(c, 152.1, 111.4, 6.6, doc.ReceiptWord.trimmed(), font(QStringLiteral("나눔고딕"), 9), ink);
    // Only the first of the five payment cells gets a value; cash, cheque, bill and credit stay
    // empty.
    text(c, 6.9, 114.3, 19.8, h.GrandTotal, data10, ink);
    text(c, 4.5, 122.0, 164.0, h.BottomLine, data10, ink);
}

// Loads and checks the documents before anything is painted. False with refusal_ filled means that
// a total did not fit, and one such document refuses the whole batch; false with refusal_ empty
// means that a table is not set. True with no documents is possible when the table is at its end.
bool TFormDQPrt3SQuick::prepare(std::vector<TTaxPrintDoc> &docs)
{
    refusal_.clear();
    docs.clear();
    if (!TaxTable || !LineTable)
        return false;
    // Every preparation starts again at the first document.
    if (Batch)
        TaxTable->first();
    // DocCount is an upper limit: a batch with DocCount 5 over 3 rows gives 3 documents. A batch
    // moves the table forward and does not return it; otherwise the current row is loaded and
    // stays current.
    for (int page = 0; page < DocCount && !TaxTable->eof(); ++page) {
        TTaxPrintDoc doc;
        doc.load(*TaxTable, *LineTable, Settings);
        if (const QString r = doc.overflowText(); !r.isEmpty()) {
            refusal_ = r;
            return false;
        }
        docs.push_back(doc);
        if (Batch)
            TaxTable->next();
    }
    return true;
}

bool TFormDQPrt3SQuick::render(QPrinter &printer)
{
    std::vector<TTaxPrintDoc> docs;
    // Comes before the painter starts, so a refusal leaves the printer untouched.
    if (!prepare(docs))
        return false;
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    // With full page on, the origin is the corner of the paper and not of the printable area, so
    // kMargin is measured from the paper's edge.
    printer.setFullPage(true);
    QPainter p;
    if (!p.begin(&printer))
        return false;
    const double dpmm = printer.resolution() / 25.4;
    for (size_t i = 0; i < docs.size(); ++i) {
        // begin has already opened the first page, so newPage is called only between documents;
        // calling it for the first would put a blank sheet in front.
        if (i > 0)
            printer.newPage();
        drawCopy(p, dpmm, 0.0, true, docs[i], Settings);
        drawCopy(p, dpmm, kLowerCopy, false, docs[i], Settings);
    }
    p.end();
    return true;
}

void TFormDQPrt3SQuick::preview(QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral(" 세금계산서"));
    dq::setStaysOnTop(&dialog);
    dialog.resize(1024, 768);
    // The dialog emits paintRequested whenever it needs its pages again, so render can run several
    // times while exec is open. This is why prepare has to rewind a batch: without it a second
    // pass would start where the first one ended.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [this](QPrinter *pr) { render(*pr); });
    // The totals are checked once before the preview opens, so a refusal is told once.
    std::vector<TTaxPrintDoc> docs;
    if (!prepare(docs)) {
        // A table that is not set also fails prepare but gives no text, so preview then ends
        // without a message.
        if (!refusal_.isEmpty())
            xMessage(refusal_);
        return;
    }
    dialog.exec();
}
