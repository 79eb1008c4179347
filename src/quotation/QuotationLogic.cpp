/*
 * Holds the arithmetic and the storage of quotations: one header row and up to kLineCount line
 * rows tied to it by the quotation number. An entry is made by newEntry() or loadEntry(), changed
 * by the window and handed to save(), which recomputes its amounts, checks their widths, stores
 * the header under a lock and then has writeLines() bring the line table into step. A line is
 * found by the number followed by one position character. The methods work on the caller's open
 * datasets and move their cursors; OrderKeeper puts the header back, while a scope on the lines is
 * set again for the quotation's number.
 */
#include "QuotationLogic.h"

#include "Dataset.h"
#include "foundation/RowChange.h"
#include "xModule.h"

#include <QDate>

using dq::xbase::Dataset;

namespace dq::quotation {

namespace {

// Position characters of the lines: row 9 is '9', row 10 is 'A', row 35 is 'Z'. They ascend in
// ASCII, so the lines sort in row order. kLineCount must not exceed these 35.
const char kLineChars[] = "123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Puts a dataset's order back when the scope ends.
class OrderKeeper {
public:
    // Remembers the order and the row at the start. The destructor sets the order first and then
    // goes to the row; row number 0 means there is no row to return to.
    explicit OrderKeeper(Dataset &t) : t_(t), order_(t.order()), recno_(t.recNo()) {}
    ~OrderKeeper()
    {
        t_.setOrder(order_);
        if (recno_ != 0)
            t_.go(recno_);
    }
    // Changes the row to return to, for a caller that wants to end on a row it has just appended.
    void setRecNo(uint32_t recno) { recno_ = recno; }

private:
    Dataset &t_;
    int order_;
    uint32_t recno_;
};

// Copies the dataset's error text to told, which may be null, and answers false so that callers
// can return it directly. save() uses it before a comma operator, where only the text matters.
bool failed(Dataset &t, QString *told)
{
    if (told)
        *told = t.errorText();
    return false;
}

} // namespace

QChar lineChar(int row) { return row >= 1 && row <= kLineCount ? QChar::fromLatin1(kLineChars[row - 1]) : QChar(); }

// Divides with ties going to the even neighbour; divisor must be positive. 25 / 10 gives q 2 with
// remainder 5, a tie on an even q, so 2; 35 / 10 has q 3, odd, so 4. Division truncates toward
// zero, hence the step away from zero by sign: -35 / 10 goes from -3 to -4.
qint64 roundHalfEven(qint64 value, qint64 divisor)
{
    qint64 q = value / divisor;
    qint64 r = value % divisor; // same sign as value
    const qint64 twice = (r < 0 ? -r : r) * 2;
    const int sign = value < 0 ? -1 : 1;
    if (twice > divisor || (twice == divisor && (q % 2 != 0)))
        q += sign;
    return q;
}

// A minus sign takes a place too: -1234567 needs width 8.
bool fitsWidth(qint64 value, int width) { return QString::number(value).size() <= width; }

// Blanks around the text do not matter. A text other than the two known ones, an empty one
// included, counts as no VAT.
VatKind vatKindOf(const QString &text)
{
    const QString k = text.trimmed();
    if (k == QStringLiteral("포함"))
        return VatKind::Included;
    if (k == QStringLiteral("별도"))
        return VatKind::Separate;
    return VatKind::None;
}

int vatRatePercent(const QString &vatKind) { return vatKindOf(vatKind) == VatKind::None ? 0 : 10; }

bool QuotationRow::isBlank() const { return xIsBlank(name); }

QuotationTotals computeTotals(const std::array<QuotationRow, kLineCount> &rows, const QString &vatKind)
{
    QuotationTotals t;
    // Sums price times quantity and does not read r.amount, so an amount not yet recomputed cannot
    // distort the totals.
    for (const QuotationRow &r : rows)
        t.sum += r.price * r.quantity;
    switch (vatKindOf(vatKind)) {
    case VatKind::Included:
        // The sum already contains 10 % VAT, so the supply is sum * 10 / 11 and the VAT is what
        // remains. For 1000: 10000 / 11 rounds to 909, VAT is 91, and the total is exactly 1000
        // again.
        t.vat = t.sum - roundHalfEven(t.sum * 10, 11);
        t.supply = t.sum - t.vat;
        break;
    case VatKind::Separate:
        // VAT comes on top. For 1015 the tenth is 101.5, a tie on an odd 101, so VAT is 102 and
        // the total 1117.
        t.vat = roundHalfEven(t.sum, 10);
        t.supply = t.sum;
        break;
    case VatKind::None:
        t.supply = t.sum;
        break;
    }
    t.total = t.supply + t.vat;
    return t;
}

QuotationTotals storedTotals(const QuotationEntry &entry)
{
    std::array<QuotationRow, kLineCount> stored{};
    // The same test as in writeLines(): a row with quantity 0 or a blank name is not stored, so it
    // must not count in the header either.
    for (int i = 0; i < kLineCount; ++i)
        if (entry.rows[i].quantity != 0 && !entry.rows[i].isBlank())
            stored[i] = entry.rows[i];
    return computeTotals(stored, entry.vatKind);
}

QString modeText(QuotationMode mode)
{
    switch (mode) {
    case QuotationMode::New:
        return QStringLiteral("신규");
    case QuotationMode::Edit:
        return QStringLiteral("수정");
    case QuotationMode::Copy:
        return QStringLiteral("복사");
    }
    return {};
}

// A blank base counts as "0". The result is right-aligned in 10 places like its input, because the
// numbers are compared as text: only with equal alignment does 9 sort before 10.
QString QuotationStore::numberAfter(const QString &base)
{
    // A wide code keeps its room: the next number is right-aligned in 10 again.
    const QString next = xIncCode(xPadLeft(base.trimmed().isEmpty() ? QStringLiteral("0") : base.trimmed(), 10));
    return xPadLeft(next.trimmed(), 10);
}

// Takes the last row in number order as the highest number; an empty table starts from "0". The
// number is not reserved, so save() checks it again under the table lock. The header's order and
// row are put back.
QString QuotationStore::nextNumber(Dataset &header)
{
    OrderKeeper keep(header);
    header.setOrder(QStringLiteral("DQGJ01"));
    QString base = QStringLiteral("0");
    if (header.last() && header.recNo() != 0 && !header.eof())
        base = header.field(QStringLiteral("DQGJ01"));
    return numberAfter(base);
}

QuotationEntry QuotationStore::newEntry(Dataset &header)
{
    QuotationEntry e;
    e.number = nextNumber(header);
    e.date = xDateToText(QDate::currentDate());
    return e;
}

// Reads the header's current row and looks up each line position. The lines dataset is left on
// order DQGJS01, with its cursor moved. save() also calls this in Edit mode to compare the stored
// state with what the window read.
QuotationEntry QuotationStore::loadEntry(Dataset &header, Dataset &lines, QuotationMode mode)
{
    QuotationEntry e;
    e.recno = header.recNo();
    // The number stays untrimmed, since its padding is part of the key the lines are sought by.
    e.number = header.field(QStringLiteral("DQGJ01"));
    e.date = header.field(QStringLiteral("DQGJ02"));
    e.buyer = header.field(QStringLiteral("DQGJ04")).trimmed();
    e.person = header.field(QStringLiteral("DQGJ05")).trimmed();
    e.supply = qint64(header.fieldNumber(QStringLiteral("DQGJ07")));
    e.vatKind = header.field(QStringLiteral("DQGJ12")).trimmed();
    e.vat = qint64(header.fieldNumber(QStringLiteral("DQGJ10")));
    e.total = qint64(header.fieldNumber(QStringLiteral("DQGJ11")));
    e.memo = header.field(QStringLiteral("DQGJ88"));

    const bool hadScope = lines.hasScope();
    // A scope left on another quotation would hide the lines sought here.
    lines.clearScope();
    lines.setOrder(QStringLiteral("DQGJS01"));
    for (int i = 1; i <= kLineCount; ++i) {
        QuotationRow &r = e.rows[i - 1];
        if (lines.seekExact(e.number + lineChar(i)) && !lines.isDeleted()) {
            r.name = lines.field(QStringLiteral("DQGJS02")).trimmed();
            r.standard = lines.field(QStringLiteral("DQGJS03")).trimmed();
            r.price = qint64(lines.fieldNumber(QStringLiteral("DQGJS04")));
            r.quantity = qint64(lines.fieldNumber(QStringLiteral("DQGJS05")));
            r.amount = qint64(lines.fieldNumber(QStringLiteral("DQGJS06")));
        } else {
            // An empty position starts with quantity 1, so a name and a price typed into it count
            // at once. While its name is blank it is still not stored.
            r.quantity = 1;
        }
    }
    // This must come before the Copy branch: the scope belongs to the quotation that was read, not
    // to the new number.
    if (hadScope)
        lines.setScope(e.number, e.number);
    // A copy keeps rows, memo and amounts but becomes a new quotation: record number 0, next
    // number, today's date, no buyer or person.
    if (mode == QuotationMode::Copy) {
        e.recno = 0;
        e.number = nextNumber(header);
        e.date = xDateToText(QDate::currentDate());
        e.buyer.clear();
        e.person.clear();
    }
    return e;
}

// Answers the message for the first value too wide for its field, or an empty string when all fit.
// Header values are tested first, then the rows that will be stored; skipped rows may hold
// anything.
QString QuotationStore::checkWidths(const QuotationEntry &e)
{
    struct Check {
        qint64 value;
        int width;
        QString label;
    };
    QList<Check> checks = {{e.supply, 12, QStringLiteral("판매금액")},
                           {e.vat, 11, QStringLiteral("부가세액")},
                           {e.total, 12, QStringLiteral("합계금액")}};
    for (int i = 0; i < kLineCount; ++i) {
        const QuotationRow &r = e.rows[i];
        if (r.quantity == 0 || r.isBlank())
            continue;
        const QString row = QString::number(i + 1) + QStringLiteral("번째 줄의 ");
        checks.append({r.price, 8, row + QStringLiteral("판매단가")});
        checks.append({r.quantity, 8, row + QStringLiteral("수량")});
        checks.append({r.amount, 12, row + QStringLiteral("판매금액")});
    }
    for (const Check &c : checks)
        if (!fitsWidth(c.value, c.width))
            return c.label + QStringLiteral("이(가) 너무 큽니다.\r") + QString::number(c.width)
                   + QStringLiteral("자리까지 저장할 수 있습니다.\r\r금액을 확인한 후 다시 저장하십시오.");
    return {};
}

// Edit rewrites the row entry.recno names; New and Copy append one. entry is changed on the way:
// amounts and totals, possibly the number, and at the end the record number. Refused comes with a
// text in told, Declined means the user did not accept another number.
QuotationStore::SaveResult QuotationStore::save(Dataset &header, Dataset &lines, QuotationEntry &entry,
                                                QuotationMode mode, QString *told, const Ask &ask,
                                                const QuotationEntry *asRead)
{
    // The header states the lines it holds: amounts and totals come from the rows as stored.
    for (QuotationRow &r : entry.rows)
        r.amount = r.price * r.quantity;
    const QuotationTotals totals = storedTotals(entry);
    entry.supply = totals.supply;
    entry.vat = totals.vat;
    entry.total = totals.total;
    const QString tooWide = checkWidths(entry);
    if (!tooWide.isEmpty()) {
        if (told)
            *told = tooWide;
        return SaveResult::Refused;
    }
    {
        // Its scope ends before writeLines() is called, so by then the header is back on its order
        // and row.
        OrderKeeper keep(header);
        if (mode == QuotationMode::Edit) {
            if (entry.recno == 0 || !header.go(entry.recno) || !header.lockRecord())
                return failed(header, told), SaveResult::Refused;
            // The lock read the header again: one deleted, or saved anew on another PC since
            // the window read it, is not written over.
            const QString refusal = header.isDeleted() ? dq::kRowGoneText
                                    : asRead && !(loadEntry(header, lines, QuotationMode::Edit) == *asRead)
                                        ? dq::kRowChangedText
                                        : QString();
            // Nothing has been set yet, so the changes are dropped and the lock is given up before
            // refusing. Without asRead only the deleted mark is tested.
            if (!refusal.isEmpty()) {
                header.cancelChanges();
                header.unlockRecord();
                if (told)
                    *told = refusal;
                return SaveResult::Refused;
            }
        } else {
            header.setOrder(QStringLiteral("DQGJ01"));
            // Check and append under one lock: another PC cannot store the number in between.
            if (!header.lockTable())
                return failed(header, told), SaveResult::Refused;
            // Each new number is checked again, so the loop ends only on a free number or a
            // refusal. Without an ask callback a duplicate is declined.
            while (header.seekExact(entry.number) && !header.isDeleted()) {
                if (!ask || !ask(kDuplicateQuestion)) {
                    header.unlockTable();
                    return SaveResult::Declined;
                }
                entry.number = nextNumber(header);
            }
            if (!header.appendBlank() || !header.setField(QStringLiteral("DQGJ01"), entry.number)) {
                header.unlockTable();
                return failed(header, told), SaveResult::Refused;
            }
        }
        // The chain stops at the first field that fails. Passing the amounts as double loses
        // nothing: checkWidths() held them to 12 places, and a double is exact for whole numbers
        // up to about 9 * 10^15.
        const bool ok = header.setField(QStringLiteral("DQGJ02"), entry.date)
                        && header.setField(QStringLiteral("DQGJ03"), QString())
                        && header.setField(QStringLiteral("DQGJ04"), entry.buyer)
                        && header.setField(QStringLiteral("DQGJ05"), entry.person)
                        && header.setField(QStringLiteral("DQGJ06"), QString())
                        && header.setFieldNumber(QStringLiteral("DQGJ07"), double(entry.supply))
                        && header.setField(QStringLiteral("DQGJ12"), entry.vatKind)
                        && header.setFieldNumber(QStringLiteral("DQGJ10"), double(entry.vat))
                        && header.setFieldNumber(QStringLiteral("DQGJ11"), double(entry.total))
                        && header.setField(QStringLiteral("DQGJ88"), entry.memo);
        // An edited row is stored by the unlock, whose result therefore counts. A new row is
        // committed while the table lock still stands, so that others see its number before they
        // can check theirs.
        const bool stored = ok && (mode == QuotationMode::Edit ? header.unlockRecord() : header.commit());
        if (mode != QuotationMode::Edit) {
            header.unlockTable();
            // Makes the new row the one the keeper returns to, instead of the row the header stood
            // on before.
            keep.setRecNo(header.recNo());
        }
        if (!stored) {
            header.cancelChanges();
            header.unlockRecord();
            return failed(header, told), SaveResult::Refused;
        }
        header.commit();
        // From here on the entry names a stored row, as a later save in Edit mode requires.
        entry.recno = header.recNo();
    }
    if (!writeLines(lines, entry, told))
        return SaveResult::Refused;
    return SaveResult::Saved;
}

// Brings the stored lines into step with the rows: changed ones are rewritten, new ones appended,
// emptied ones deleted. Lines are sought by row position i but stored under the running position
// k, which closes gaps. With rows 1 and 3 filled and 2 empty, line '2' is deleted and line '3'
// becomes '2'. As k never exceeds i, a line only moves to a position already dealt with.
bool QuotationStore::writeLines(Dataset &lines, const QuotationEntry &entry, QString *told)
{
    const bool hadScope = lines.hasScope();
    lines.clearScope();
    const int order = lines.order();
    lines.setOrder(QStringLiteral("DQGJS01"));
    bool ok = true;
    int k = 0;
    for (int i = 1; i <= kLineCount && ok; ++i) {
        const QuotationRow &r = entry.rows[i - 1];
        const bool found = lines.seekExact(entry.number + lineChar(i)) && !lines.isDeleted();
        if (r.quantity == 0 || r.isBlank()) {
            // A row emptied or set to quantity 0 takes its stored line with it.
            if (found)
                ok = lines.lockRecord() && lines.deleteRecord() && lines.unlockRecord() && lines.commit();
            continue;
        }
        ++k;
        // A found line is locked before its fields are set; a missing one is appended. Name and
        // standard go in upper case, while the entry in memory keeps its spelling.
        ok = found ? lines.lockRecord() : lines.appendBlank();
        ok = ok && lines.setField(QStringLiteral("DQGJS01"), entry.number)
             && lines.setField(QStringLiteral("DQGJS02"), r.name.toUpper())
             && lines.setField(QStringLiteral("DQGJS03"), r.standard.toUpper())
             && lines.setFieldNumber(QStringLiteral("DQGJS04"), double(r.price))
             && lines.setFieldNumber(QStringLiteral("DQGJS05"), double(r.quantity))
             && lines.setFieldNumber(QStringLiteral("DQGJS06"), double(r.amount))
             && lines.setField(QStringLiteral("DQGJS07"), QString(lineChar(k))) && lines.unlockRecord()
             && lines.commit();
    }
    if (!ok) {
        // Changes are dropped before the unlock, because an unlock stores what is pending.
        lines.cancelChanges();
        lines.unlockRecord();
        failed(lines, told);
    }
    // Order first, then scope. The scope is set to this quotation's number, not to the range that
    // stood before.
    lines.setOrder(order);
    if (hadScope)
        lines.setScope(entry.number, entry.number);
    return ok;
}

bool QuotationStore::deleteCurrent(Dataset &header, Dataset &lines, QString *told)
{
    // The number is read before the row goes, as the lines can only be found by it.
    const QString number = header.field(QStringLiteral("DQGJ01"));
    if (!header.lockRecord() || !header.deleteRecord() || !header.unlockRecord() || !header.commit()) {
        header.unlockRecord();
        return failed(header, told);
    }
    const bool hadScope = lines.hasScope();
    lines.clearScope();
    lines.setOrder(QStringLiteral("DQGJS01"));
    bool ok = true;
    // All positions are tried, since a missing one does not mean that none follow. The loop ends
    // at the first failure, whose text goes to told.
    for (int i = 1; i <= kLineCount && ok; ++i)
        if (lines.seekExact(number + lineChar(i)) && !lines.isDeleted())
            ok = lines.lockRecord() && lines.deleteRecord() && lines.unlockRecord() && lines.commit();
    if (!ok) {
        lines.unlockRecord();
        failed(lines, told);
    }
    if (hadScope)
        lines.setScope(number, number);
    return ok;
}

} // namespace dq::quotation
