/*
 * Applies the receipt entry's rules to the receipt table: proposing and checking document numbers,
 * deriving kind, total and search text, and storing one row. Look-ups by number move the table, so
 * they run under an OrderKeeper that puts order and row back; save depends on this when it edits
 * the current row. In save the number check comes first, then the field writes, then the search
 * column built from the row, and one final step that stores or takes back the whole.
 */
#include "ECashEntry.h"

#include "Dataset.h"
#include "foundation/RowChange.h"
#include "xModule.h"

using dq::xbase::Dataset;

namespace {
const QString kFirst = QStringLiteral("1000-00000");

// Keeps a dataset's order and row across a look-up.
class OrderKeeper {
public:
    explicit OrderKeeper(Dataset &t) : t_(t), order_(t.order()), recno_(t.recNo()) {}
    ~OrderKeeper()
    {
        // Order first, then row, so that the position found by go belongs to the restored order. A
        // record number of 0 means there was no row to go back to.
        t_.setOrder(order_);
        if (recno_ != 0)
            t_.go(recno_);
    }

private:
    Dataset &t_;
    int order_;
    uint32_t recno_;
};

// Ten is the length of "1000-00000". The padding lets the key equal the field as stored, which
// numberTaken compares untrimmed.
QString padNumber(const QString &number) { return xPadRight(number.trimmed(), 10); }
} // namespace

QString ECashEntry::nextNumber(Dataset &table)
{
    QString base = kFirst;
    {
        // The inner block ends the keeper's life, so the table is back in place before the
        // successor is worked out.
        OrderKeeper keep(table);
        table.setOrder(kOrderNumber);
        // In number order the last row holds the highest number. With no row, or a blank number
        // there, base stays kFirst; "1000-00123" gives "1000-00124".
        if (table.last() && !table.eof() && table.recNo() != 0 && !table.field(QStringLiteral("DQEC18")).trimmed().isEmpty())
            base = table.field(QStringLiteral("DQEC18")).trimmed();
    }
    bool ok = true;
    const QString next = xIncCode(base, &ok);
    return ok ? next : QString();
}

QString ECashEntry::kindOf(const QString &identity)
{
    return xCheckBizNo(identity.trimmed()) ? QStringLiteral("사업") : QStringLiteral("개인");
}

qint64 ECashEntry::total(const QString &supply, const QString &vat)
{
    // The commas are taken out of copies; "1,000" and "100" give 1100.
    return xStrToInt64(QString(supply).remove(QLatin1Char(','))) + xStrToInt64(QString(vat).remove(QLatin1Char(',')));
}

QString ECashEntry::searchColumn(const QString &number, const QString &identity, const QString &approval,
                                 const QString &name)
{
    // Empty parts keep their commas: "1000-00001", "123", no approval number and "A B" give
    // "100000001,123,,AB".
    QString s = number + QLatin1Char(',') + identity + QLatin1Char(',') + approval + QLatin1Char(',') + name;
    s = xReplaceAll(s, QStringLiteral(" "), QString());
    return xReplaceAll(s, QStringLiteral("-"), QString());
}

bool ECashEntry::isApproved(const QString &state)
{
    const QString s = state.trimmed();
    return s == QStringLiteral("승인완료") || s == QStringLiteral("취소예정") || s == QStringLiteral("승인취소");
}

bool ECashEntry::numberTaken(Dataset &table, const QString &number, uint32_t exceptRecNo)
{
    OrderKeeper keep(table);
    table.setOrder(kOrderNumber);
    const QString padded = padNumber(number);
    if (!table.seekExact(padded))
        return false;
    // One hit is not enough: the first row with this number may be deleted or be the excepted one.
    // When row 7 is edited and keeps its number, the seek finds row 7, the loop passes over it,
    // the next row has another number and the answer is false.
    while (!table.eof() && table.field(QStringLiteral("DQEC18")) == padded) {
        if (!table.isDeleted() && table.recNo() != exceptRecNo)
            return true;
        if (!table.next())
            break;
    }
    return false;
}

ECashEntryValues ECashEntry::load(Dataset &t)
{
    ECashEntryValues v;
    v.month = t.field(QStringLiteral("DQEC02")).trimmed();
    v.identity = t.field(QStringLiteral("DQEC04")).trimmed();
    v.item = t.field(QStringLiteral("DQEC17")).trimmed();
    v.name = t.field(QStringLiteral("DQEC15")).trimmed();
    v.number = t.field(QStringLiteral("DQEC18")).trimmed();
    v.kind = t.field(QStringLiteral("DQEC03")).trimmed();
    v.supply = qint64(t.fieldNumber(QStringLiteral("DQEC06")));
    v.vat = qint64(t.fieldNumber(QStringLiteral("DQEC07")));
    v.total = qint64(t.fieldNumber(QStringLiteral("DQEC09")));
    // Not trimmed, unlike the other texts: the blanks on the left belong to the right-aligned
    // code, and save writes it back as it is.
    v.code = t.field(QStringLiteral("DQEC14"));
    // Whatever is not "P" loads as a company, a blank field included, and save then stores it as
    // "C".
    v.company = t.field(QStringLiteral("DQEC16")) != QLatin1String("P");
    return v;
}

ECashEntry::Result ECashEntry::save(Dataset &t, const ECashEntryValues &v, bool isNew, QString *error,
                                    const dq::RowAsRead &asRead)
{
    const QString number = v.number.trimmed();
    if (number.isEmpty())
        return Result::BlankNumber;
    // Takes the engine's message at the moment of failure, so it has to run before a further call
    // on the table.
    auto fail = [&] {
        if (error)
            *error = t.errorText();
        return Result::Failed;
    };
    if (isNew) {
        // The check and the append under one table lock: no other PC stores this number in
        // between.
        if (!t.lockTable())
            return fail();
        if (numberTaken(t, number)) {
            t.unlockTable();
            return Result::NumberTaken;
        }
        if (!t.appendBlank()) {
            // The message is fetched before the unlock, so it is that of the failed append. Each
            // way out after lockTable must release the lock.
            const Result r = fail();
            t.unlockTable();
            return r;
        }
    } else {
        if (t.recNo() == 0 || t.eof())
            return fail();
        // The row's own number is excepted, so an unchanged number passes. numberTaken returns to
        // the edited row, which beginRowChange needs as the current one.
        if (numberTaken(t, number, t.recNo()))
            return Result::NumberTaken;
        // The lock reads the receipt again: one deleted, or saved anew on another PC since the
        // edit read it, is not written over.
        if (!dq::beginRowChange(t, {}, {}, error, asRead))
            return Result::Failed;
    }
    // An approved row keeps what the service was told.
    const bool keepReported = !isNew && isApproved(t.field(QStringLiteral("DQEC10")));
    // The state tested above is the row's own, read after beginRowChange, and not something the
    // caller passes in. A new row is never held back by it.
    bool ok = true;
    if (!keepReported) {
        // The chain stops at the first field that fails. Fields already set are not undone here;
        // that is left to storeOrTakeBack, which gets ok.
        ok = t.setField(QStringLiteral("DQEC02"), v.month) && t.setField(QStringLiteral("DQEC04"), v.identity)
            && t.setField(QStringLiteral("DQEC03"), v.kind) && t.setFieldNumber(QStringLiteral("DQEC06"), double(v.supply))
            && t.setFieldNumber(QStringLiteral("DQEC07"), double(v.vat))
            && t.setFieldNumber(QStringLiteral("DQEC09"), double(v.supply + v.vat));
    }
    ok = ok && t.setField(QStringLiteral("DQEC17"), v.item) && t.setField(QStringLiteral("DQEC15"), v.name)
        && t.setField(QStringLiteral("DQEC14"), v.code) && t.setField(QStringLiteral("DQEC18"), number)
        && t.setField(QStringLiteral("DQEC16"), v.company ? QStringLiteral("C") : QStringLiteral("P"));
    // Built from the row and not from v: an approved row may hold another identity than v, and v
    // has no approval number. It must therefore follow the writes above.
    ok = ok
        && t.setField(QStringLiteral("DQEC65"),
                      searchColumn(t.field(QStringLiteral("DQEC18")).trimmed(), t.field(QStringLiteral("DQEC04")).trimmed(),
                                   t.field(QStringLiteral("DQEC05")).trimmed(), t.field(QStringLiteral("DQEC15")).trimmed()));
    // A receipt not stored whole is taken back (no half-written receipt, and no appended row
    // the next save stores as well); the table lock of a new one goes with it.
    const bool stored = dq::storeOrTakeBack(t, ok, error);
    // Only after the row is stored or taken back; unlocked earlier, another PC could check the
    // number before this row holds it.
    if (isNew)
        t.unlockTable();
    return stored ? Result::Saved : Result::Failed;
}
