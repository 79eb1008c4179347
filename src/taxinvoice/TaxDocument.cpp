/*
 * Holds the amount rules of a tax document and stores it in two tables, one header row and up to
 * 20 line rows joined by the padded document number. save first recomputes the document with
 * followingLines, then checks the number and the 32-bit range, writes the header, and writes the
 * lines last. That order means a line failure leaves a header under the document's number, which
 * the next try can edit. The functions work on datasets the caller owns and move their current
 * row: the number queries put the header back where it was, while the line functions leave the
 * lines table in DQTAXB01 order on another row.
 */
#include "TaxDocument.h"

#include "foundation/RowChange.h"

#include "Dataset.h"
#include "TaxTables.h"
#include "xModule.h"

#include <algorithm>
#include <vector>

using dq::xbase::Dataset;

namespace {

// loadHeader and save both walk this list, so a column added here is read, compared with the
// document as read, and written. DQTAX01 and DQTAX03 are left out because save pads them before
// storing.
const QStringList &headerTextColumns()
{
    static const QStringList cols = {
        QStringLiteral("DQTAX02"), QStringLiteral("DQTAX04"), QStringLiteral("DQTAX34"), QStringLiteral("DQTAX05"),
        QStringLiteral("DQTAX06"), QStringLiteral("DQTAX07"), QStringLiteral("DQTAX08"), QStringLiteral("DQTAX09"),
        QStringLiteral("DQTAX10"), QStringLiteral("DQTAX19"), QStringLiteral("DQTAX20"), QStringLiteral("DQTAX24"),
        QStringLiteral("DQTAX25"), QStringLiteral("DQTAX26"), QStringLiteral("DQTAX21"), QStringLiteral("DQTAX23"),
        QStringLiteral("DQTAX29"), QStringLiteral("DQTAX22")};
    return cols;
}

// Restores a dataset's order and row when it goes out of scope.
class OrderKeeper {
public:
    explicit OrderKeeper(Dataset &t) : t_(t), order_(t.order()), recno_(t.recNo()) {}
    ~OrderKeeper()
    {
        // The order is set back before the row is sought, and a record number of 0 means there was
        // no row to return to.
        t_.setOrder(order_);
        if (recno_)
            t_.go(recno_);
    }

private:
    Dataset &t_;
    int order_;
    uint32_t recno_;
};

// Record numbers of the stored lines of number (padded), in key order.
std::vector<uint32_t> lineRows(Dataset &lines, const QString &number)
{
    // The numbers are collected before a caller touches the rows. Rewriting DQTAXB01 during the
    // walk would move a row within the very order being walked. The number must already be padded,
    // since it is compared with the stored field as it stands.
    std::vector<uint32_t> rows;
    lines.setOrder(QStringLiteral("DQTAXB01"));
    if (!lines.seek(number))
        return rows;
    while (!lines.eof() && lines.field(QStringLiteral("DQTAXB01")) == number) {
        if (!lines.isDeleted())
            rows.push_back(lines.recNo());
        if (!lines.next())
            break;
    }
    return rows;
}

// The chain stops at the first field that is refused, which can leave the row partly filled; save
// passes the false on to storeOrTakeBack.
bool writeLine(Dataset &lines, const QString &number, int n, const TaxLine &l)
{
    return lines.setField(QStringLiteral("DQTAXB01"), number)
        && lines.setField(QStringLiteral("DQTAXB02"), QString(TaxTables::lineChar(n)))
        && lines.setField(QStringLiteral("DQTAXB03"), l.date) && lines.setField(QStringLiteral("DQTAXB04"), l.item)
        && lines.setField(QStringLiteral("DQTAXB05"), l.standard)
        && lines.setFieldNumber(QStringLiteral("DQTAXB06"), double(l.price))
        && lines.setFieldNumber(QStringLiteral("DQTAXB07"), double(l.quantity))
        && lines.setFieldNumber(QStringLiteral("DQTAXB08"), double(l.amount))
        && lines.setField(QStringLiteral("DQTAXB09"), l.included ? QStringLiteral("Y") : QStringLiteral("N"))
        && lines.setFieldNumber(QStringLiteral("DQTAXB10"), double(l.vat))
        && lines.setField(QStringLiteral("DQTAXB11"), xPadRight(l.unit.trimmed(), 6).trimmed());
}

} // namespace

// ---- Amounts ---------------------------------------------------------------------------

qint64 TaxAmounts::roundHalfEven(qint64 num, qint64 den)
{
    // Rounding is done on the magnitude and the sign put back, so both signs round alike. 25 / 10
    // has quotient 2 and remainder 5, a tie that stays at the even 2; 35 / 10 goes from 3 to 4,
    // and -35 / 10 gives -4.
    const bool neg = num < 0;
    const qint64 a = neg ? -num : num;
    qint64 q = a / den;
    const qint64 r = a % den;
    if (2 * r > den || (2 * r == den && (q % 2) == 1))
        ++q;
    return neg ? -q : q;
}

qint64 TaxAmounts::lineAmount(qint64 price, qint64 quantity, QString *message)
{
    // With price and quantity within kMaxPrice and kMaxQuantity the product stays below about
    // 2.2e16, which 64 bits hold. Exactly 2140000000 still passes.
    const qint64 a = price * quantity;
    if (a > kMaxPrice) {
        if (message)
            *message = kAmountTooBig;
        return 1;
    }
    return a;
}

qint64 TaxAmounts::lineVat(qint64 amount, bool included, const TSGSet &settings)
{
    // Tax is charged only for an exact "Y"; a missing setting or a lower-case "y" gives 0.
    if (settings.value(QStringLiteral("SGS_BUGAOK")) != QLatin1String("Y"))
        return 0;
    // An included amount does not use the SGS_BUGAPER rate; that rate applies only to amounts
    // without tax.
    if (included)
        return xVatOf(amount);
    const qint64 rate = xStrToInt(settings.value(QStringLiteral("SGS_BUGAPER")));
    // At a rate of 10, an amount of 1005 gives 10050 / 100, a tie that stays at 100, while 1015
    // gives 101.5 and goes to 102.
    return roundHalfEven(amount * rate, 100);
}

void TaxAmounts::sumLines(TaxDocument &doc)
{
    // An included line of 11000 with tax 1000 and a plain line of 5000 with tax 500 give supply
    // 15000, tax 1500 and total 16500. Blank rows are not skipped here, so their amounts count
    // unless followingLines has cleared them.
    qint64 supply = 0, vat = 0;
    for (const TaxLine &l : doc.lines) {
        supply += l.included ? l.amount - l.vat : l.amount;
        vat += l.vat;
    }
    doc.supply = supply;
    doc.vat = vat;
    doc.total = supply + vat;
}

void TaxAmounts::applyBalance(TaxDocument &doc)
{
    // Uses the total, so sumLines has to run first: total 16500, previous 3500 and paid 5000 give
    // 15000. With no previous receivable the typed balance is kept.
    if (doc.previous > 0)
        doc.balance = doc.total + doc.previous - doc.paid;
}

TaxDocument TaxAmounts::followingLines(const TaxDocument &typed)
{
    TaxDocument doc = typed;
    // A blank row is reset where it stands, which sets its amounts to 0 before the sums. The rows
    // do not move up here; save closes the gaps when it stores them.
    for (TaxLine &l : doc.lines)
        if (l.isBlank())
            l = TaxLine{};
    sumLines(doc);
    applyBalance(doc);
    return doc;
}

bool TaxAmounts::sameAmounts(const TaxDocument &a, const TaxDocument &b)
{
    return a.supply == b.supply && a.vat == b.vat && a.total == b.total && a.previous == b.previous
           && a.paid == b.paid && a.balance == b.balance;
}

QString TaxAmounts::overflowingAmount(const TaxDocument &doc)
{
    // Lines that each pass the line limit can still add up too far: two of 2140000000 make a
    // supply of 4280000000, reported as "공급가". The table's order decides which caption is returned
    // when several do not fit.
    const std::pair<qint64, const char *> all[] = {{doc.supply, "공급가"}, {doc.vat, "부가세"},
                                                   {doc.total, "합계"},    {doc.previous, "이전미수"},
                                                   {doc.paid, "입금금액"}, {doc.balance, "결제잔액"}};
    for (const auto &[v, caption] : all)
        if (v > kInt32Max || v < kInt32Min)
            return QString::fromUtf8(caption);
    return QString();
}

// ---- Reading and saving -------------------------------------------------------------------

QString TaxSave::nextNumber(Dataset &header)
{
    OrderKeeper keep(header);
    header.setOrder(TaxTables::OrderNumber);
    QString last = QStringLiteral("1000-00000");
    // The starting number stays in place when the table has no last row to read.
    if (header.last() && !header.eof() && header.recNo() != 0)
        last = header.field(QStringLiteral("DQTAX01"));
    bool ok = true;
    // A last row with a blank number also falls back to the starting number, so xIncCode is not
    // given an empty text.
    const QString next = xIncCode(TaxTables::padNumber(last).trimmed().isEmpty() ? QStringLiteral("1000-00000")
                                                                                  : TaxTables::padNumber(last).trimmed(), &ok);
    // An empty text means no following number could be formed, and the caller has to test for it.
    return ok ? next : QString();
}

bool TaxSave::numberTaken(Dataset &header, const QString &number, uint32_t exceptRecNo)
{
    // save relies on this when editing, since the header's current row is the document it is about
    // to write.
    OrderKeeper keep(header);
    header.setOrder(TaxTables::OrderNumber);
    const QString padded = TaxTables::padNumber(number);
    if (!header.seekExact(padded))
        return false;
    while (!header.eof() && header.field(QStringLiteral("DQTAX01")) == padded) {
        // The walk goes on past deleted rows and the excepted one, because a live row with the
        // same number may follow them. Record numbers start at 1, so the default of 0 excepts no
        // row.
        if (!header.isDeleted() && header.recNo() != exceptRecNo)
            return true;
        if (!header.next())
            break;
    }
    return false;
}

std::array<TaxLine, 20> TaxSave::loadLines(Dataset &lines, const QString &number)
{
    std::array<TaxLine, 20> out;
    for (TaxLine &l : out)
        l = TaxLine{};
    const QString padded = TaxTables::padNumber(number);
    size_t row = 0;
    for (uint32_t recno : lineRows(lines, padded)) {
        // Stored rows beyond the twentieth are not loaded, as the document has no place for them.
        if (row >= out.size() || !lines.go(recno))
            break;
        TaxLine &l = out[row++];
        l.date = lines.field(QStringLiteral("DQTAXB03")).trimmed();
        l.item = lines.field(QStringLiteral("DQTAXB04")).trimmed();
        l.standard = lines.field(QStringLiteral("DQTAXB05")).trimmed();
        l.price = qint64(lines.fieldNumber(QStringLiteral("DQTAXB06")));
        l.quantity = qint64(lines.fieldNumber(QStringLiteral("DQTAXB07")));
        l.amount = qint64(lines.fieldNumber(QStringLiteral("DQTAXB08")));
        l.included = lines.field(QStringLiteral("DQTAXB09")) == QLatin1String("Y");
        l.vat = qint64(lines.fieldNumber(QStringLiteral("DQTAXB10")));
        l.unit = lines.field(QStringLiteral("DQTAXB11")).trimmed();
    }
    return out;
}

// Texts are taken untrimmed, so two reads of an unchanged row compare equal in save. The
// document's lines are not touched; loadLines supplies them.
void TaxSave::loadHeader(Dataset &header, TaxDocument &doc)
{
    doc.text.insert(QStringLiteral("DQTAX01"), header.field(QStringLiteral("DQTAX01")));
    doc.text.insert(QStringLiteral("DQTAX03"), header.field(QStringLiteral("DQTAX03")));
    for (const QString &c : headerTextColumns())
        doc.text.insert(c, header.field(c));
    doc.supply = qint64(header.fieldNumber(QStringLiteral("DQTAX13")));
    doc.vat = qint64(header.fieldNumber(QStringLiteral("DQTAX14")));
    doc.total = qint64(header.fieldNumber(QStringLiteral("DQTAX15")));
    doc.previous = qint64(header.fieldNumber(QStringLiteral("DQTAX16")));
    doc.paid = qint64(header.fieldNumber(QStringLiteral("DQTAX17")));
    doc.balance = qint64(header.fieldNumber(QStringLiteral("DQTAX18")));
}

TaxSave::Result TaxSave::save(Dataset &header, Dataset &lines, const TaxDocument &typed, Mode mode,
                              const QString &oldNumberText, QString *error, const TaxDocument *asRead)
{
    // The header states the lines it holds: a blanked line is not stored, so it no longer
    // counts, and totals typed over the sums do not outlive the save.
    const TaxDocument doc = TaxAmounts::followingLines(typed);
    const QString number = TaxTables::padNumber(doc.number());
    if (number.trimmed().isEmpty())
        return Result::BlankNumber;
    if (!TaxAmounts::overflowingAmount(doc).isEmpty())
        return Result::TooLarge;
    // The old number finds the document and its lines under the number they were stored with, even
    // when the user has typed another one.
    const QString oldNumber = mode == Mode::New ? number : TaxTables::padNumber(oldNumberText);
    auto fail = [&](Dataset &t) {
        if (error)
            *error = t.errorText();
        return Result::Failed;
    };

    if (mode == Mode::New) {
        // The check and the append under one table lock: no other PC stores this number in
        // between.
        if (!header.lockTable())
            return fail(header);
        // From here on each way out of the new-document path has to release the table lock.
        if (numberTaken(header, number)) {
            header.unlockTable();
            return Result::NumberTaken;
        }
        if (!header.appendBlank()) {
            // The error text is taken before the unlock, so it is the one of the failed append.
            const Result r = fail(header);
            header.unlockTable();
            return r;
        }
    } else {
        // The document's own row is excepted; otherwise saving under an unchanged number would
        // clash with itself.
        if (numberTaken(header, number, header.recNo()))
            return Result::NumberTaken;
        // The lock reads the document afresh: one deleted (or renumbered) on another PC since
        // it was shown is not written into.
        switch (dq::lockLiveRow(header, QStringLiteral("DQTAX01"), oldNumber)) {
        case dq::RowState::Live:
            if (asRead) {
                // Nor is one another PC saved since: its save stays, the header shows it.
                TaxDocument stored;
                // Built with the same two readers as the window's copy, and with the old number,
                // so a difference means that stored values changed and not the way they were read.
                loadHeader(header, stored);
                stored.lines = loadLines(lines, oldNumber);
                if (stored != *asRead) {
                    // The row was locked by lockLiveRow, so the refusal has to drop that lock
                    // before it returns.
                    header.cancelChanges();
                    header.unlockRecord();
                    if (error)
                        *error = dq::kRowChangedText;
                    return Result::Failed;
                }
            }
            break;
        case dq::RowState::Gone:
            if (error)
                *error = dq::kRowGoneText;
            return Result::Failed;
        case dq::RowState::Failed:
            return fail(header);
        }
    }

    bool ok = header.setField(QStringLiteral("DQTAX01"), number)
        && header.setField(QStringLiteral("DQTAX03"), TaxTables::padBuyer(doc.text.value(QStringLiteral("DQTAX03"))));
    // Once a field is refused the remaining ones are not written, and ok carries the refusal to
    // storeOrTakeBack.
    for (const QString &c : headerTextColumns())
        ok = ok && header.setField(c, doc.text.value(c));
    const std::pair<const char *, qint64> amounts[] = {{"DQTAX13", doc.supply},   {"DQTAX14", doc.vat},
                                                       {"DQTAX15", doc.total},    {"DQTAX16", doc.previous},
                                                       {"DQTAX17", doc.paid},     {"DQTAX18", doc.balance}};
    for (const auto &[c, v] : amounts)
        ok = ok && header.setFieldNumber(QString::fromLatin1(c), double(v));
    // Derived from the number and two header texts, so it is rebuilt on each save; an old value
    // would no longer match the columns it was made from.
    ok = ok
        && header.setField(QStringLiteral("DQTAX65"),
                           TaxTables::searchColumn(number, doc.text.value(QStringLiteral("DQTAX04")),
                                                   doc.text.value(QStringLiteral("DQTAX05"))));
    // A document not stored whole is taken back (no half-written document, and no appended
    // row the next try stores as well), so the next try writes it once; the table lock of a
    // new one goes with it.
    QString why;
    const bool headerStored = dq::storeOrTakeBack(header, ok, &why);
    // By now the header has been stored or taken back, so another PC that gets the lock finds the
    // number either in use or free.
    if (mode == Mode::New)
        header.unlockTable();
    if (!headerStored) {
        if (error)
            *error = why;
        return Result::Failed;
    }
    const uint32_t headerRow = header.recNo();

    // Lines: the stored rows of the old number are reused in key order for the non-blank
    // rows, so the lines close their gaps and follow a changed number; rows left over are
    // deleted.
    // The document stands under its number from here on: a failure leaves it on the header
    // for the next try, which edits it.
    auto linesFailed = [&](const QString &why) {
        if (error)
            *error = why;
        header.go(headerRow);
        return Result::LinesFailed;
    };
    // Read before the first line is written, while the rows still carry the old number. A new
    // document has no rows to reuse and appends each line.
    std::vector<uint32_t> stored = mode == Mode::Edit ? lineRows(lines, oldNumber) : std::vector<uint32_t>{};
    size_t used = 0;
    int k = 0;
    for (const TaxLine &l : doc.lines) {
        if (l.isBlank())
            continue;
        ++k;
        if (used < stored.size()) {
            // A reused row must be locked before it is written; used moves on with the same step,
            // so no stored row is taken twice.
            if (!lines.go(stored[used++]) || !lines.lockRecord())
                return linesFailed(lines.errorText());
        } else if (!lines.appendBlank()) {
            return linesFailed(lines.errorText());
        }
        if (QString why; !dq::storeOrTakeBack(lines, writeLine(lines, number, k, l), &why))
            return linesFailed(why);
    }
    for (; used < stored.size(); ++used) {
        if (!lines.go(stored[used]) || !lines.lockRecord() || !lines.deleteRecord() || !lines.unlockRecord()
            || !lines.commit()) {
            // The text is copied before takeBack works on the same dataset, so the message is that
            // of the step that failed.
            const QString why = lines.errorText();
            dq::takeBack(lines);
            return linesFailed(why);
        }
    }
    // Leaves the header on the saved document, where a following edit expects its current row.
    header.go(headerRow);
    return Result::Saved;
}
