/*
 * Turns one issued document into text cells placed by line and column for several printed forms.
 * sgGather reads the rows into entries and totals, sgCustomer and sgSupplier fill the two parties,
 * and a layout function then puts all of it on a FormSheet. The two-copy forms lay out the upper
 * copy first and take the start of the lower one from lastLine(), so the highest line a copy uses
 * decides where the next one lands. textLines renders the finished cells as plain text and
 * recording lists them one by one. sgConfirmCapacity and sgOverflowWarning work on the gathered
 * document alone and need no sheet.
 */
#include "SGFormLayout.h"

#include "Cp949.h"
#include "Dataset.h"
#include "ScratchFile.h"
#include "xModule.h"

#include <algorithm>
#include <array>
#include <cmath>

using dq::xbase::Dataset;

namespace dq::quotation {

namespace {

QString m(qint64 v, const char *mask) { return xFormatMask(v, QString::fromLatin1(mask)); }

bool isY(const QString &v) { return v.trimmed() == QLatin1String("Y"); }

// The bytes of text from byte position start (1-based) to the end, never half a character.
QString bytesFrom(const QString &text, int start)
{
    // start counts bytes from 1, so a caller that has cut a head off passes the head's byte length
    // plus 1 to get the remainder.
    QString rest, head;
    xSplitDbcs(text, 1, start - 1, rest, head);
    return rest;
}
QString bytesHead(const QString &text, int width) { return dq::cp949::leftBytes(text, width); }

// Characters at the 1-based positions of text (blank past its end).
QString charAt(const QString &text, int pos) { return pos <= text.size() ? QString(text[pos - 1]) : QStringLiteral(" "); }

bool secondLine(const QString &v) { return !xIsBlank(v); }

// Zero rules of the two-copy tax-invoice forms.
void zeroRules(const SGSlot &s, int index, const SGBookSettings &set, bool &showQty, bool &showPrice, bool &showAmounts)
{
    // With SGS_ZEROHIDE on, the first slot judges quantity and price separately, while later slots
    // drop both when either is 0. Quantity 0 with price 500 prints the price in slot 0 and neither
    // value in slot 1.
    const bool hide = isY(set.SGS_ZEROHIDE);
    if (index == 0) {
        showQty = !hide || s.quantity > 0;
        showPrice = !hide || s.price > 0;
    } else {
        showQty = showPrice = !(hide && (s.quantity == 0 || s.price == 0));
    }
    // Supply and VAT appear or vanish together: under SGS_ZEROBUGA a line with supply 1000 and VAT
    // 0 prints neither.
    showAmounts = !(isY(set.SGS_ZEROBUGA) && (s.supply == 0 || s.vat == 0));
}

// Padding and cutting give exactly seven characters, so the forms can pick fixed positions from a
// short or a long number.
QString docPadded7(const QString &document) { return xPadRight(document.trimmed(), 7).left(7); }

} // namespace

// For a VAT-inclusive line the tax is taken out of the unit price first and then multiplied, so
// supply plus VAT equals price times quantity exactly, and the stored supply and VAT are not used.
// If xVatOf(1100) gives 100, quantity 3 yields price 1000, supply 3000 and VAT 300.
void sgNetAmounts(qint64 price, qint64 quantity, qint64 supply, qint64 vat, bool included, SGSlot &s)
{
    s.quantity = quantity;
    if (!included) {
        s.price = price, s.supply = supply, s.vat = vat;
        return;
    }
    // Without a unit price there is nothing to multiply, so the stored supply itself is split; the
    // two parts add up to it again.
    if (price == 0) {
        s.vat = xVatOf(supply);
        s.supply = supply - s.vat;
        s.price = 0;
        return;
    }
    const qint64 d = xVatOf(price);
    s.price = price - d;
    s.supply = (price - d) * quantity;
    s.vat = d * quantity;
}

// The caller narrows the table to one document beforehand; each row in view is read. A capacity of
// 0 or less means no limit. net asks for VAT-inclusive rows to be split into supply and tax.
SGDocument sgGather(Dataset &lines, int capacity, bool net)
{
    SGDocument doc;
    for (lines.first(); !lines.eof() && lines.recNo() != 0; lines.next()) {
        ++doc.lineCount;
        // Rows beyond the capacity are counted but neither kept nor added up, so the totals match
        // the entries. Six rows at capacity 4 give lineCount 6, four entries and totals of those
        // four; sgConfirmCapacity reports the difference.
        if (capacity > 0 && doc.entries.size() >= capacity)
            continue;
        SGSlot s;
        s.filled = true;
        s.month = lines.field(QStringLiteral("LST11"));
        s.day = lines.field(QStringLiteral("LST12"));
        s.item = lines.field(QStringLiteral("LST13"));
        s.standard = lines.field(QStringLiteral("LST14"));
        const auto n = [&](const char *c) { return qint64(lines.fieldNumber(QString::fromLatin1(c))); };
        // The split needs both the caller's net flag and a Y in LST20; otherwise the stored
        // figures go through unchanged.
        sgNetAmounts(n("LST15"), n("LST16"), n("LST17"), n("LST19"),
                     net && lines.field(QStringLiteral("LST20")).trimmed() == QLatin1String("Y"), s);
        doc.supplyTotal += s.supply;
        doc.vatTotal += s.vat;
        doc.grandTotal += s.supply + s.vat;
        doc.entries.append(s);
    }
    // The table is left on its first row, not on the row the caller had before.
    lines.first();
    return doc;
}

SGParty sgCustomer(Dataset &t)
{
    SGParty p;
    // A closed table or one without a current row gives a blank party, so a form can still be laid
    // out.
    if (!t.isOpen() || t.recNo() == 0)
        return p;
    p.name = t.field(QStringLiteral("YQDOC03"));
    p.representative = t.field(QStringLiteral("YQDOC04"));
    p.address1 = t.field(QStringLiteral("YQDOC05"));
    p.address2 = t.field(QStringLiteral("YQDOC06"));
    p.type = t.field(QStringLiteral("YQDOC07"));
    p.item = t.field(QStringLiteral("YQDOC09"));
    p.regNo = t.field(QStringLiteral("YQDOC12"));
    return p;
}

SGParty sgSupplier(const SGBookSettings &s)
{
    // The values are matched to SGParty's members by position, so a change in the order of either
    // must be made in both.
    return {s.SGS_FRCOMP, s.SGS_FRNAME, s.SGS_FRADDR1, s.SGS_FRADDR2, s.SGS_FRUP, s.SGS_FRJONG, s.SGS_FRNO};
}

// Sets a blank after each character to spread the number over its boxes. The result is 24
// characters long whatever the input: a short number is filled up with blanks and a long one is
// cut at 12.
QString sgSpaced(const QString &regNo)
{
    QString out;
    const QString r = regNo.left(12);
    for (int i = 0; i < 12; ++i)
        out += (i < r.size() ? r[i] : QLatin1Char(' ')) + QStringLiteral(" ");
    return out;
}

// Sets the number right in width places, 1234 in 10 as six blanks and four digits. A number wider
// than that comes back whole, so the result can be longer than width.
QString sgTotalText(qint64 total, int width)
{
    const QString digits = QString::number(total);
    return digits.size() >= width ? digits : QString(width - digits.size(), QLatin1Char(' ')) + digits;
}

// Agrees with the padding sgTotalText adds: 1234 in 10 places gives 6, a total of 0 gives 9
// because the zero is a digit, and a number that is too wide gives 0.
int sgBlankCount(qint64 total, int width) { return std::max<int>(0, width - int(QString::number(total).size())); }

// Looks at the nominal line and leaves shifts and dots out. Cells with blank text count as well,
// which is why some layouts put an empty text on their final line. An empty sheet gives 0.
int FormSheet::lastLine() const
{
    int last = 0;
    for (const FormCell &c : cells)
        last = std::max(last, c.line);
    return last;
}

// Renders the cells from index from up to but not including to; a negative or too large to means
// the end. Cells are first given a row and column, then sorted in paper order, then written into a
// grid of CP949 bytes, where one column is one byte and a Korean character takes two.
QStringList FormSheet::textLines(int from, int to) const
{
    if (to < 0 || to > cells.size())
        to = int(cells.size());
    struct Placed {
        double exact; // the line on paper, parts of a line included
        int row, col;
        QByteArray bytes; // CP949, without the blanks around it
    };
    QList<Placed> placed;
    for (int i = std::max(0, from); i < to; ++i) {
        const FormCell &c = cells[i];
        // As on paper, blanks print nothing: the blanks a value is padded with take no room,
        // those before it (a number set right in its box) only move it.
        QString text = c.text;
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        qsizetype lead = 0;
        while (lead < text.size() && text.at(lead) == QLatin1Char(' '))
            ++lead;
        if (lead == text.size())
            continue;
        Placed p{double(c.line), c.line, c.col + int(lead), xPrtEncode(text.mid(lead))};
        if (c.kind == FormCell::Kind::Shift) {
            p.exact += c.lineShift;
            p.row = int(std::floor(p.exact + 0.5));
            p.col += int(std::floor(c.colShift + 0.5));
        }
        // Keeps the row and the later zero-based column from going negative, as both are used as
        // indexes into the grid.
        p.row = std::max(0, p.row);
        p.col = std::max(1, p.col);
        placed.append(p);
    }
    // Paper order decides which of two colliding values keeps its place, since the later one has
    // to give way. The sort is stable, so cells at the same spot stay in the order they were laid
    // out.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed &a, const Placed &b) {
        return a.exact != b.exact ? a.exact < b.exact : a.col < b.col;
    });
    QList<QByteArray> grid;
    struct Span {
        qsizetype from, to;
        double exact;
    };
    QList<QList<Span>> spans; // what lies on each line, with the paper line it came from
    // The values on row whose characters lie in [from, to); none: the place is free.
    auto meets = [&](int row, qsizetype from, qsizetype to) {
        // Ranges are half-open, so values that merely touch do not meet. A row not created yet
        // holds nothing and counts as free.
        QList<Span> met;
        if (row >= 0 && row < spans.size())
            for (const Span &s : spans[row])
                if (s.from < to && from < s.to)
                    met << s;
        return met;
    };
    for (const Placed &p : std::as_const(placed)) {
        const qsizetype len = p.bytes.size();
        int row = p.row;
        qsizetype at = p.col - 1;
        const QList<Span> met = meets(row, at, at + len);
        if (!met.isEmpty()) {
            // Two values half a line apart on paper that fall on one line (two address lines):
            // the later one takes the neighbouring line on its side when that is free there.
            const bool apart = std::all_of(met.cbegin(), met.cend(), [&](const Span &s) { return std::abs(s.exact - p.exact) >= 0.25; });
            // The exact position tells the side: at 7.94 and 8.44 both values round to row 8, and
            // the second, lying below the row's middle, goes to row 9.
            const int other = p.exact >= row ? row + 1 : row - 1;
            // The neighbouring row is tested one column wider on both sides, so the moved value
            // does not stick to text already there.
            if (apart && other >= 0 && meets(other, at - 1, at + len + 1).isEmpty()) {
                row = other;
            } else {
                // Longer than its room: the value moves right, one blank after what it met.
                while (!meets(row, at - 1, at + len).isEmpty())
                    ++at;
            }
        }
        // grid and spans grow together, because both are indexed by the same row.
        while (grid.size() <= row) {
            grid.append(QByteArray());
            spans.append(QList<Span>());
        }
        QByteArray &r = grid[row];
        // The row is filled with blanks up to the end of the value first, so replace exchanges
        // equal lengths and nothing further right moves.
        if (r.size() < at + len)
            r.append(QByteArray(at + len - r.size(), ' '));
        r.replace(at, len, p.bytes);
        spans[row].append({at, at + len, p.exact});
    }
    QStringList out;
    // Rows that received no value come out as empty strings, which keeps the line numbers in step
    // with the paper.
    for (QByteArray &r : grid) {
        while (r.endsWith(' '))
            r.chop(1);
        out << dq::cp949::decode(r);
    }
    return out;
}

QString FormSheet::recording() const
{
    QString out;
    for (const FormCell &c : cells) {
        QString how;
        if (c.kind == FormCell::Kind::Shift)
            how = QStringLiteral("s%1/%2").arg(c.lineShift, 0, 'f', 2).arg(c.colShift, 0, 'f', 2);
        else if (c.kind == FormCell::Kind::Dots)
            how = QStringLiteral("d%1/%2").arg(c.down).arg(c.right);
        // The cell's text is filled in last, so a percent sign followed by a digit inside it is
        // not taken for a placeholder.
        out += QStringLiteral("L%1 C%2 %3 |%4|\n").arg(c.line, 3, 10, QLatin1Char('0')).arg(c.col, 2, 10, QLatin1Char('0')).arg(how, -11).arg(c.text);
    }
    return out;
}

// ---- Blocks two forms share ------------------------------------------------------------------

// Both parties, in the order they are printed: names and representatives on line, the
// addresses two lines down (a second address line puts the two around it: up, down), type and
// item two lines further. cols: the supplier's name, representative and item, then the
// customer's; addresses and types stand under the names. put is the form's (line, col, text,
// line shift, column shift).
template <class Put>
void sgPartyBlocks(const Put &put, const SGFormInput &in, int line, const std::array<int, 6> &cols, double up, double down)
{
    put(line, cols[0], in.supplier.name, 0, 0);
    put(line, cols[1], in.supplier.representative, 0, 0);
    put(line, cols[3], in.customer.name, 0, 0);
    put(line, cols[4], in.customer.representative, 0, 0);
    // Address lines share the nominal line and differ in the shift alone, so up and down must be
    // far enough apart to keep the two from printing over each other.
    for (const auto &[party, col] : {std::pair{&in.supplier, cols[0]}, std::pair{&in.customer, cols[3]}}) {
        if (secondLine(party->address2)) {
            put(line + 2, col, party->address1, up, 0);
            put(line + 2, col, party->address2, down, 0);
        } else {
            put(line + 2, col, party->address1, 0, 0);
        }
    }
    put(line + 4, cols[0], in.supplier.type, 0, 0);
    put(line + 4, cols[2], in.supplier.item, 0, 0);
    put(line + 4, cols[3], in.customer.type, 0, 0);
    put(line + 4, cols[5], in.customer.item, 0, 0);
}

// The count of blank places before the supply total (at countCol, shifted by countShift), then
// the total's digits and the VAT's one per two columns; width: the supply total's places (the
// VAT has one fewer).
template <class Put>
void sgTotalDigits(const Put &put, const SGFormInput &in, int line, int countCol, double countShift, int supplyCol,
                   int vatCol, int width)
{
    put(line, countCol, QString::number(sgBlankCount(in.doc.supplyTotal, width)), 0, countShift);
    const QString supply = sgTotalText(in.doc.supplyTotal, width), vat = sgTotalText(in.doc.vatTotal, width - 1);
    // The padding blanks are put as cells too, so the digits line up from the right. With width 10
    // and supplyCol 25, a total of 1234567 has blanks at 25, 27 and 29 and its first digit at 31.
    for (int i = 0; i < supply.size(); ++i)
        put(line, supplyCol + 2 * i, supply.mid(i, 1), 0, 0);
    for (int i = 0; i < vat.size(); ++i)
        put(line, vatCol + 2 * i, vat.mid(i, 1), 0, 0);
}

// ---- TDQPrt45 ----------------------------------------------------------------------------

static void copy45(FormSheet &sh, const SGFormInput &in, int S, double bl, double bc)
{
    const SGBookSettings &set = in.settings;
    // Each cell of the copy passes through here, which adds the copy's start line and its base
    // shift; el and ec are corrections for the single cell.
    auto t = [&](int line, int col, const QString &text, double el = 0, double ec = 0) {
        sh.shift(S + line, col, text, bl + el, bc + ec);
    };
    if (!isY(set.SGS_SEQOK))
        t(1, 68, in.document, 0.2);
    t(3, 18, sgSpaced(in.supplier.regNo));
    t(3, 54, sgSpaced(in.customer.regNo));
    sgPartyBlocks(t, in, 5, {15, 35, 31, 51, 74, 67}, -0.3, 0.5);
    // The date is cut by position, four characters, then two and two with one separator between,
    // so docDate must have the form yyyy-mm-dd with any single separator.
    t(13, 8, in.docDate.mid(0, 4), 0, 0.7);
    t(13, 13, in.docDate.mid(5, 2), 0, 0.4);
    t(13, 17, in.docDate.mid(8, 2), 0, 0.4);
    // Under SGS_ZEROBUGA a grand total of 0 leaves out the digit boxes as well as the grand total
    // further down.
    const bool totals = !(isY(set.SGS_ZEROBUGA) && in.doc.grandTotal == 0);
    if (totals) {
        sgTotalDigits(t, in, 13, 22, 0, 25, 45, 10);
    }
    for (int i = 0; i < 4; ++i) {
        const SGSlot s = i < in.doc.entries.size() ? in.doc.entries[i] : SGSlot{};
        // Slot 0 is laid out even when the document has no entries; later slots are skipped when
        // month and item are both blank, as in the default slot used past the last entry.
        if (i > 0 && xIsBlank(s.month + s.item))
            continue;
        bool qty, price, amounts;
        zeroRules(s, i, set, qty, price, amounts);
        const int L = 16 + 2 * i;
        t(L, 8, s.month, 0, 0.7);
        t(L, 11, s.day, 0, 0.3);
        // With SGS_DANOK the standard has its own column; otherwise it joins the item as
        // "Pipe/20mm", without the slash when it is blank.
        if (isY(set.SGS_DANOK)) {
            t(L, 14, s.item);
            t(L, 35, s.standard);
        } else {
            t(L, 14, s.item.trimmed() + (xIsBlank(s.standard) ? QString() : QStringLiteral("/") + s.standard.trimmed()));
        }
        if (qty)
            t(L, 40, m(s.quantity, "999,999"), 0, -0.2);
        if (price)
            t(L, 47, m(s.price, "999,999,999"), 0, -0.4);
        if (amounts) {
            t(L, 56, m(s.supply, "9,999,999,999"));
            t(L, 68, m(s.vat, "9,999,999,999"));
        }
    }
    if (totals)
        t(25, 9, m(in.doc.grandTotal, "99,999,999,999"), 0.2);
    t(25, 77, in.docType, -0.3);
    if (isY(set.SGS_SLINEOK))
        t(28, 9, set.SGS_SLINE);
}

void layoutTaxInvoice45(FormSheet &sheet, const SGFormInput &in)
{
    copy45(sheet, in, 1, 0.5, 0.5);
    copy45(sheet, in, sheet.lastLine() + 5, 0.4, 0.5);
}

// ---- TDQPrt43 ----------------------------------------------------------------------------

static void copy43(FormSheet &sh, const SGFormInput &in, int S)
{
    const SGBookSettings &set = in.settings;
    // A short number is padded to seven characters, as on the other two-copy form.
    const QString doc = docPadded7(in.document);
    // The two arrays are read in pairs, and the third character of the number is left out.
    const int docCols[] = {72, 75, 82, 86, 90, 93}, docChars[] = {1, 2, 4, 5, 6, 7};
    for (int i = 0; i < 6; ++i)
        sh.dots(S, docCols[i], charAt(doc, docChars[i]), 30, (docCols[i] == 82 || docCols[i] == 93) ? 20 : 0);
    sh.text(S + 2, 22, sgSpaced(in.supplier.regNo));
    sh.text(S + 2, 66, sgSpaced(in.customer.regNo));
    for (const auto &[name, col] : {std::pair{in.supplier.name, 18}, std::pair{in.customer.name, 62}}) {
        const QString n = name.trimmed();
        // Bytes are counted, not characters, so a name of seven Korean syllables, 14 bytes, still
        // fits on one line.
        if (xByteLen(n) > 14) {
            // Cut at 14 bytes, or 13 where the 14th byte would halve a Korean character.
            const QString head = bytesHead(n, 14);
            sh.dots(S + 3, col, head, 50, 0);
            sh.dots(S + 4, col, bytesFrom(n, xByteLen(head) + 1), 40, 0);
        } else {
            sh.text(S + 4, col, name);
        }
    }
    sh.text(S + 4, 39, in.supplier.representative);
    sh.text(S + 4, 83, in.customer.representative);
    for (const auto &[party, col] : {std::pair{&in.supplier, 18}, std::pair{&in.customer, 62}}) {
        if (secondLine(party->address2)) {
            sh.dots(S + 5, col, party->address1, 50, 0);
            sh.dots(S + 6, col, party->address2, 50, 0);
        } else {
            sh.text(S + 6, col, party->address1);
        }
    }
    sh.text(S + 8, 18, in.supplier.type);
    sh.text(S + 8, 35, in.supplier.item);
    sh.text(S + 8, 62, in.customer.type);
    sh.text(S + 8, 79, in.customer.item);
    sh.text(S + 12, 6, in.docDate);
    sh.dots(S + 12, 17, QString::number(sgBlankCount(in.doc.supplyTotal, 11)), 0, 40);
    const QString supply = sgTotalText(in.doc.supplyTotal, 11), vat = sgTotalText(in.doc.vatTotal, 10);
    // Digit boxes are unevenly spaced, so each place has its own column and a fine offset in dots
    // to the right. The arrays hold 11 and 10 places, matching the widths given to sgTotalText and
    // the loop limits.
    const int sCols[] = {22, 24, 27, 29, 32, 34, 37, 39, 42, 44, 46}, sDots[] = {10, 0, 0, 20, 0, 20, -10, 4, -10, 0, 10};
    const int vCols[] = {52, 54, 55, 58, 60, 63, 65, 68, 70, 72}, vDots[] = {0, 0, 30, 0, 30, 0, 10, 0, 10, 30};
    for (int i = 0; i < 11; ++i)
        sh.dots(S + 12, sCols[i], charAt(supply, i + 1), 0, sDots[i]);
    for (int i = 0; i < 10; ++i)
        sh.dots(S + 12, vCols[i], charAt(vat, i + 1), 0, vDots[i]);
    // Slots are two lines apart, less 20 dots each time: the offset falls from 20 to -40 over the
    // four slots.
    const int lineDots[] = {20, 0, -20, -40};
    for (int i = 0; i < 4; ++i) {
        const SGSlot s = i < in.doc.entries.size() ? in.doc.entries[i] : SGSlot{};
        if (i > 0 && xIsBlank(s.month))
            continue;
        bool qty, price, amounts;
        zeroRules(s, i, set, qty, price, amounts);
        const int L = S + 15 + 2 * i, D = lineDots[i];
        sh.dots(L, 6, s.month, D, 0);
        sh.dots(L, 8, QStringLiteral("."), D, 0);
        sh.dots(L, 9, s.day, D, 0);
        sh.dots(L, 12, s.item, D, 0);
        sh.dots(L, 33, s.standard, D, 0);
        if (qty)
            sh.dots(L, 44, QString::number(s.quantity), D, 0); // whole, even past its box
        if (price)
            sh.dots(L, 48, m(s.price, "99,999,999"), D, 0);
        if (amounts) {
            sh.dots(L, 59, m(s.supply, "99,999,999,999"), D, 0);
            sh.dots(L, 74, m(s.vat, "9,999,999,999"), D, 0);
        }
    }
    sh.text(S + 23, 87, in.docType);
    sh.dots(S + 23, 5, m(in.doc.grandTotal, "99,999,999,999"), 40, 0);
}

void layoutTaxInvoice43(FormSheet &sheet, const SGFormInput &in)
{
    copy43(sheet, in, 2);
    copy43(sheet, in, sheet.lastLine() + 8);
}

// ---- TDQPrt47 ----------------------------------------------------------------------------

static void copy47(FormSheet &sh, const SGFormInput &in, int S, double bl)
{
    const SGBookSettings &set = in.settings;
    auto t = [&](int line, int col, const QString &text, double el = 0, double ec = 0) {
        sh.shift(S + line, col, text, bl + el, ec);
    };
    const QString doc = docPadded7(in.document);
    const int docCols[] = {60, 63, 69, 72, 75, 78}, docChars[] = {1, 2, 4, 5, 6, 7};
    for (int i = 0; i < 6; ++i)
        t(0, docCols[i], charAt(doc, docChars[i]), 0.2);
    t(2, 18, sgSpaced(in.supplier.regNo));
    // Characters 4 and 7 of the customer's number, the separators, get no box: 123-45-67890 prints
    // its ten digits in groups of three, two and five.
    const int regCols[] = {51, 53, 55, 61, 63, 70, 72, 74, 76, 78}, regChars[] = {1, 2, 3, 5, 6, 8, 9, 10, 11, 12};
    for (int i = 0; i < 10; ++i)
        t(2, regCols[i], charAt(in.customer.regNo, regChars[i]));
    sgPartyBlocks(t, in, 4, {16, 33, 31, 51, 69, 67}, -0.4, 0.3);
    t(12, 8, in.docDate.mid(2, 2));
    t(12, 11, in.docDate.mid(5, 2));
    t(12, 14, in.docDate.mid(8, 2));
    const bool totals = !(isY(set.SGS_ZEROBUGA) && in.doc.grandTotal == 0);
    if (totals) {
        sgTotalDigits(t, in, 12, 17, 0.2, 20, 42, 11);
    }
    for (int i = 0; i < 4; ++i) {
        const SGSlot s = i < in.doc.entries.size() ? in.doc.entries[i] : SGSlot{};
        if (i > 0 && xIsBlank(s.month))
            continue;
        bool qty, price, amounts;
        zeroRules(s, i, set, qty, price, amounts);
        const int L = 15 + 2 * i;
        t(L, 8, s.month);
        t(L, 11, s.day);
        t(L, 14, s.item);
        // The standard keeps a column of its own in both settings; SGS_DANOK moves it from 26 to
        // 31.
        t(L, isY(set.SGS_DANOK) ? 31 : 26, s.standard);
        if (qty)
            t(L, 36, m(s.quantity, "999,999"));
        if (price)
            t(L, 42, m(s.price, "99,999,999"));
        if (amounts) {
            t(L, 51, m(s.supply, "99,999,999,999"));
            t(L, 64, m(s.vat, "9,999,999,999"));
        }
    }
    const bool received = in.docType.trimmed() == QStringLiteral("영수");
    if (totals) {
        t(23, 73, received ? QStringLiteral("○") : QStringLiteral("  "), -0.4);
        t(24, 7, m(in.doc.grandTotal, "99,999,999,999"), -0.4);
        t(24, 73, !received ? QStringLiteral("○") : QStringLiteral("  "));
    } else {
        t(24, 1, QString()); // the copy still ends at S+24
    }
}

void layoutTaxInvoice47(FormSheet &sheet, const SGFormInput &in)
{
    copy47(sheet, in, 0, 0.3);
    copy47(sheet, in, sheet.lastLine() + 6, 0.2);
}

// ---- TDQPrt41 ----------------------------------------------------------------------------

void layoutTaxInvoice41(FormSheet &sh, const SGFormInput &in)
{
    const int S = 0;
    sh.text(S + 3, 46, in.customer.regNo);
    sh.text(S + 6, 45, in.customer.name);
    sh.text(S + 6, 67, in.customer.representative);
    sh.text(S + 8, 45, in.customer.address1);
    sh.text(S + 9, 45, in.customer.address2);
    const QString type = in.customer.type.trimmed(), item = in.customer.item.trimmed();
    if (xByteLen(type) > 16 || xByteLen(item) >= 16) {
        // Cut at 16 bytes (15 where the 16th would halve a Korean character).
        const QString typeHead = bytesHead(type, 16), itemHead = bytesHead(item, 16);
        sh.text(S + 11, 46, typeHead);
        sh.text(S + 11, 63, itemHead);
        sh.text(S + 12, 46, bytesFrom(type, xByteLen(typeHead) + 1));
        sh.text(S + 12, 63, bytesFrom(item, xByteLen(itemHead) + 1));
    } else {
        sh.text(S + 12, 46, in.customer.type);
        sh.text(S + 12, 63, in.customer.item);
    }
    sh.text(S + 16, 2, in.docDate.mid(0, 4));
    sh.text(S + 16, 8, in.docDate.mid(5, 2));
    sh.text(S + 16, 12, in.docDate.mid(8, 2));
    sh.text(S + 16, 16, QString::number(in.doc.supplyTotal));
    sh.text(S + 16, 25, QString::number(in.doc.vatTotal));
    for (int i = 0; i < 4; ++i) {
        const int L = S + 22 + 2 * i;
        const int cols[] = {1, 3, 5, 18, 21, 34, 36, 48};
        // Unused slots still get a blank cell in each column, so the sheet has the same cells for
        // a document of one line as for four.
        if (i >= in.doc.entries.size()) {
            for (int c : cols)
                sh.text(L, c, QStringLiteral(" "));
            continue;
        }
        const SGSlot &s = in.doc.entries[i];
        sh.text(L, 1, s.month);
        sh.text(L, 3, s.day);
        sh.text(L, 5, s.item);
        sh.text(L, 18, s.standard);
        sh.text(L, 21, m(s.quantity, "99,999,999"));
        sh.text(L, 34, QString::number(s.price)); // whole, even past its box
        sh.text(L, 36, m(s.supply, "9,999,999,999"));
        sh.text(L, 48, m(s.vat, "999,999,999"));
    }
    sh.text(S + 34, 1, m(in.doc.grandTotal, "99,999,999,999"));
    sh.text(S + 35, 54, in.docType.trimmed() == QStringLiteral("영수") ? QStringLiteral("   ===") : QStringLiteral("==="));
    // The empty cell fixes the last line at 44, below the last printed text on 35.
    sh.text(S + 44, 1, QString());
}

// ---- TDQPrt46 ----------------------------------------------------------------------------

static void copy46(FormSheet &sh, const SGFormInput &in, int B, int O, double bl, int page, int pages)
{
    const SGBookSettings &set = in.settings;
    // B and O are simply added, so the start of a copy can be given as the end of the previous one
    // plus a gap.
    auto t = [&](int line, int col, const QString &text, double el = 0) { sh.shift(B + O + line, col, text, bl + el, 0); };
    if (pages > 1)
        t(0, 74, QStringLiteral("%1 / %2").arg(page).arg(pages));
    t(2, 6, in.docDate.mid(0, 4));
    t(2, 14, in.docDate.mid(5, 2));
    t(2, 21, in.docDate.mid(8, 2));
    t(4, 18, sgSpaced(in.supplier.regNo));
    t(4, 58, sgSpaced(in.customer.regNo));
    t(6, 16, in.supplier.name);
    t(6, 34, in.supplier.representative);
    t(6, 55, in.customer.name);
    t(6, 73, in.customer.representative);
    const bool sup2 = secondLine(in.supplier.address2), cus2 = secondLine(in.customer.address2);
    // Shifts of half a line make room for a second address line. The branches differ between
    // supplier and customer, so each has to be adjusted by itself.
    if (sup2 && cus2) {
        t(7, 16, in.supplier.address1, 0.5);
        t(7, 55, in.customer.address1, 0.5);
        t(8, 16, in.supplier.address2);
        t(8, 55, in.customer.address2, 0.5);
    } else if (sup2) {
        t(7, 16, in.supplier.address1, 0.5);
        t(8, 16, in.supplier.address2);
        t(8, 55, in.customer.address1, 0.5);
    } else if (cus2) {
        t(7, 16, in.supplier.address1, 0.5);
        t(7, 55, in.customer.address1, 0.5);
        t(8, 55, in.customer.address2, 0.5);
    } else {
        t(8, 16, in.supplier.address1);
        t(8, 55, in.customer.address1);
    }
    t(10, 16, in.supplier.type);
    t(10, 30, in.supplier.item);
    t(10, 55, in.customer.type);
    t(10, 69, in.customer.item);
    for (int n = 1; n <= 15; ++n) {
        // Fifteen entries per page: row 1 of page 2 takes index 15.
        const int index = (page - 1) * 15 + n - 1;
        if (index >= in.doc.entries.size())
            continue;
        const SGSlot &s = in.doc.entries[index];
        // A row without an item leaves its place empty; the rows below do not move up, because the
        // position comes from n.
        if (xIsBlank(s.item))
            continue;
        // Each row adds 0.46 to its own line, making the rows 1.46 lines apart: before the copy's
        // base shift, row 1 lies at 13.76 and row 15 at 34.2, above the totals at 36.2.
        const double ls = n * 0.46 + 0.3;
        if (isY(set.SGS_GDATE)) {
            t(12 + n, 6, s.month + QStringLiteral(".") + s.day + QStringLiteral(" ") + s.item.trimmed() + QStringLiteral(" ")
                             + s.standard.trimmed(), ls);
        } else {
            t(12 + n, 6, s.item, ls);
            t(12 + n, 28, s.standard, ls);
        }
        t(12 + n, 38, m(s.quantity, "99,999"), ls);
        t(12 + n, 47, m(s.price, "9,999,999,999"), ls);
        t(12 + n, 62, m(s.supply, "99,999,999,999"), ls);
        t(12 + n, 72, m(s.vat, "9,999,999,999"), ls);
    }
    // The totals are those of the whole document and are repeated on each page, not summed per
    // page.
    t(36, 12, m(in.doc.supplyTotal, "99,999,999,999"), 0.2);
    t(36, 31, m(in.doc.vatTotal, "99,999,999,999"), 0.2);
    t(36, 52, m(in.doc.grandTotal, "99,999,999,999"), 0.2);
    if (isY(set.SGS_GLINEOK))
        t(39, 4, set.SGS_GLINE, -0.5);
}

void layoutStatement46(FormSheet &sheet, const SGFormInput &in, QList<int> *pageBreaks)
{
    const int lines = int(in.doc.entries.size());
    if (lines == 0)
        return;
    // Pages of 15 lines; a document of more than 90 lines goes on to further pages.
    const int pages = (lines + 14) / 15;
    for (int page = 1; page <= pages; ++page) {
        // Each page is built on a sheet of its own, so its lines start from the top again and
        // lastLine() sees the current page alone.
        FormSheet one;
        copy46(one, in, 0, 2, -0.3, page, pages);
        copy46(one, in, one.lastLine(), 5, 0.44, page, pages);
        // Records the index of the first cell of each page after the first, before that page's
        // cells are added; three pages append two entries. These indexes suit the from and to of
        // textLines. The list may be null.
        if (page > 1 && pageBreaks)
            pageBreaks->append(int(sheet.cells.size()));
        sheet.cells += one.cells;
    }
}

// ---- TDQPrt42 ----------------------------------------------------------------------------

void layoutStatement42(FormSheet &sh, const SGFormInput &in)
{
    const bool received = in.docType.trimmed() == QStringLiteral("영수");
    sh.text(3, 46, in.customer.regNo);
    sh.text(6, 46, in.customer.name);
    sh.text(6, 62, in.customer.representative);
    sh.text(9, 46, in.customer.address1);
    // The three leading blanks move the mark from column 75 to 78 for a received document.
    sh.text(9, 75, received ? QStringLiteral("   ===") : QStringLiteral("==="));
    sh.text(10, 46, in.customer.address2);
    sh.text(12, 46, in.customer.type);
    sh.text(12, 61, in.customer.item);
    sh.text(12, 74, m(in.doc.grandTotal, "99,999,999,999"));
    // Rows past the eighteenth are not laid out, while the totals below come from the document as
    // gathered, so it should be gathered with the same capacity.
    for (int i = 0; i < 18 && i < in.doc.entries.size(); ++i) {
        const SGSlot &s = in.doc.entries[i];
        const int L = 17 + i;
        sh.text(L, 1, s.month);
        sh.text(L, 4, s.day);
        sh.text(L, 7, s.item);
        sh.text(L, 26, s.standard);
        sh.text(L, 35, m(s.quantity, "99,999,999"));
        sh.text(L, 46, m(s.price, "999,999"));
        sh.text(L, 55, m(s.supply, "9,999,999,999"));
        sh.text(L, 69, m(s.vat, "999,999,999"));
    }
    sh.text(37, 54, m(in.doc.supplyTotal, "99,999,999,999"));
    sh.text(37, 67, m(in.doc.vatTotal, "9,999,999,999"));
    sh.text(44, 1, QString());
}

// ---- Warnings ------------------------------------------------------------------------------

bool sgConfirmCapacity(const SGDocument &doc, int capacity)
{
    // True means go on printing. A capacity of 0 or less stands for no limit, as in sgGather, and
    // needs no question.
    if (capacity <= 0 || doc.lineCount <= capacity)
        return true;
    // The figures come from lineCount, which includes the rows sgGather did not keep: 20 lines at
    // capacity 18 are reported as 2 not printed.
    return xMessageYN(QStringLiteral("이 양식에는 문서 한 장에 %1줄까지 인쇄됩니다.\r이 문서는 %2줄이라 %3줄은 인쇄되지 않습니다.\r\r계속 인쇄하겠습니까 ?")
                          .arg(capacity)
                          .arg(doc.lineCount)
                          .arg(doc.lineCount - capacity));
}

// Reports the first entry whose quantity or price, as the flag chooses, is too wide, and returns
// an empty text when all fit. The width is that of the plain number without separators, a minus
// sign included: 1000000 is 7 wide and exceeds a box of 6.
QString sgOverflowWarning(const SGDocument &doc, int boxWidth, bool quantity)
{
    for (int i = 0; i < doc.entries.size(); ++i) {
        const qint64 v = quantity ? doc.entries[i].quantity : doc.entries[i].price;
        if (QString::number(v).size() > boxWidth)
            return QStringLiteral("%1번째 줄의 %2(%3)이(가) 인쇄칸(%4자리)보다 넓어 칸을 넘어 인쇄됩니다.")
                .arg(i + 1)
                .arg(quantity ? QStringLiteral("수량") : QStringLiteral("단가"))
                .arg(v)
                .arg(boxWidth);
    }
    return {};
}

} // namespace dq::quotation
