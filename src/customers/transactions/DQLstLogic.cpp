#include "customers/transactions/DQLstLogic.h"

#include "Dataset.h"
#include "foundation/RowChange.h"
#include "uLibDQ.h"
#include "xModule.h"

namespace {

using dq::xbase::Dataset;

bool lstFail(const Dataset &t, QString *error)
{
    if (error) {
        const QString opener = xOpenTableMessage(t);
        *error = opener.isEmpty() ? t.errorText() : opener;
    }
    return false;
}

bool setNumber(Dataset &t, const char *column, qint64 value)
{
    return t.setField(QString::fromLatin1(column), QString::number(value));
}

// The line's place in the order: date and time, then record number.
struct Place {
    QString dateTime;
    uint32_t rec = 0;
    bool operator<(const Place &o) const { return dateTime != o.dateTime ? dateTime < o.dateTime : rec < o.rec; }
};

Place placeOf(Dataset &t)
{
    return {t.field(QStringLiteral("DQLST02")) + t.field(QStringLiteral("DQLST08")), t.recNo()};
}

// The first line at or after place p (0 when none), under the customer's scope key.
uint32_t firstLineFrom(Dataset &t, const QString &key, const Place &p)
{
    uint32_t found = 0;
    for (bool more = t.first(); more && !t.eof(); more = t.next()) {
        if (!(placeOf(t) < p)) {
            found = t.recNo();
            break;
        }
    }
    (void)key;
    return found;
}

qint64 lineChange(Dataset &t);

} // namespace

QString DQLstLogic::receivableText(qint64 amount, qint64 deposit)
{
    return amount != 0 ? QString::number(amount - deposit) : QString();
}

qint64 DQLstLogic::receivableToSave(const Line &line)
{
    if (xIsBlank(line.receivable) || xDigitsOnly(line.receivable, true).isEmpty())
        return line.amount != 0 ? line.amount - line.deposit : 0;
    return xStrToInt64(xDigitsOnly(line.receivable, true));
}

qint64 DQLstLogic::number(Dataset &t, const char *column)
{
    return xStrToInt64(t.field(QString::fromLatin1(column)).trimmed());
}

dq::xbase::Condition DQLstLogic::lineCondition(const QString &code, const QString &kind)
{
    return dq::xbase::Field(QStringLiteral("DQLST01")).equals(key(code, kind));
}

bool DQLstLogic::open(const QString &dataFolder, Dataset &table, const QString &code, const QString &kind,
                      QString *error)
{
    if (!OpenTableDQLST(dataFolder, table, true, false))
        return lstFail(table, error);
    // The condition is put in force whatever the moves of the order and the scope answer (a
    // damaged index fails them): the window shows the table all the same, and only this
    // customer's lines. A table the condition cannot be set on shows nothing.
    QString why;
    const bool ordered = table.setOrder(QStringLiteral("DQLST01")) && table.setScope(key(code, kind));
    if (!ordered)
        lstFail(table, &why);
    if (!table.setCondition(lineCondition(code, kind)) && !table.hasQuery()) {
        lstFail(table, error);
        table.close();
        return false;
    }
    if (!ordered) {
        if (error)
            *error = why;
        return false;
    }
    // A save or delete cut short between its line and the balances (the program ended, the
    // disk failed) leaves balances that do not add up; they are finished here, from the first
    // line whose stored balance is not the running one.
    if (const uint32_t cut = firstCutBalance(table); cut != 0 && !recalcBalance(table, cut, error))
        return false;
    table.last();
    return true;
}

uint32_t DQLstLogic::firstCutBalance(Dataset &t)
{
    qint64 balance = 0;
    for (bool more = t.first(); more && !t.eof(); more = t.next()) {
        balance += lineChange(t);
        if (t.field(QStringLiteral("DQLST07")).trimmed().isEmpty() || number(t, "DQLST07") != balance)
            return t.recNo();
    }
    return 0;
}

bool DQLstLogic::saveLine(Dataset &t, bool isNew, const QString &code, const QString &kind, const Line &line,
                          QString *error, const dq::RowAsRead &asRead, bool *stored)
{
    if (stored)
        *stored = false;
    Place old;
    const bool moved = !isNew && t.recNo() != 0 && !t.eof();
    if (moved)
        old = placeOf(t);
    if (isNew) {
        if (!t.appendBlank())
            return lstFail(t, error);
    } else if (!dq::beginRowChange(t, QStringLiteral("DQLST01"), key(code, kind), error, asRead,
                                   {QStringLiteral("DQLST07")})) {
        return false;
    }
    bool ok = (!isNew || t.setField(QStringLiteral("DQLST08"), QStringLiteral("99:99")))
              && t.setField(QStringLiteral("DQLST01"), key(code, kind)) && t.setField(QStringLiteral("DQLST02"), line.date)
              && t.setField(QStringLiteral("DQLST03"), line.content) && setNumber(t, "DQLST04", line.amount)
              && setNumber(t, "DQLST05", receivableToSave(line)) && setNumber(t, "DQLST06", line.deposit)
              && t.setField(QStringLiteral("DQLST09"), line.remarks) && setNumber(t, "DQLST10", line.unitPrice)
              && setNumber(t, "DQLST11", line.quantity) && setNumber(t, "DQLST12", line.vat)
              && t.setField(QStringLiteral("DQLST13"), kind) && t.setField(QStringLiteral("DQLST88"), line.memo);
    if (!ok) {
        dq::takeBack(t, error);
        return false;
    }
    if (!dq::storeRow(t, error))
        return false;
    if (stored)
        *stored = true;
    const uint32_t rec = t.recNo();
    const Place now = placeOf(t);
    // From the line before the earlier of the old and the new place.
    uint32_t start = rec;
    if (moved && old < now) {
        start = firstLineFrom(t, key(code, kind), old);
        if (start == 0)
            start = rec;
    }
    const bool balanced = recalcBalance(t, start, error);
    if (!balanced && error)
        *error = QStringLiteral("거래내역은 저장하였으나 그 뒤의 잔액을 다시 계산하지 못하였습니다.\r잠시 후 잔액계산[F7]을 눌러 주십시오.\r\r")
            + *error;
    t.go(rec);
    return balanced;
}

bool DQLstLogic::deleteLine(Dataset &t, QString *error)
{
    if (t.recNo() == 0 || t.eof())
        return false;
    const uint32_t rec = t.recNo();
    uint32_t after = 0;
    if (t.next() && !t.eof())
        after = t.recNo();
    if (!t.go(rec) || !t.lockRecord() || !t.deleteRecord() || !t.unlockRecord() || !t.commit())
        return lstFail(t, error);
    if (after != 0) {
        if (!recalcBalance(t, after, error))
            return false;
        t.go(after);
    } else {
        t.last();
    }
    return true;
}

namespace {

// What a line adds to the balance: its receivable, less its deposit when it has no amount
// (a deposit on a line with an amount is already inside its receivable).
qint64 lineChange(Dataset &t)
{
    return DQLstLogic::number(t, "DQLST05")
        - (DQLstLogic::number(t, "DQLST04") == 0 ? DQLstLogic::number(t, "DQLST06") : 0);
}

} // namespace

bool DQLstLogic::recalcBalance(Dataset &t, uint32_t recNo, QString *error)
{
    const uint32_t keep = t.recNo();
    // The balances are derived: each line is handed to the system as it is written and the
    // run is flushed to the disk once at its end, not line by line (a run cut short is
    // repaired by the next one).
    struct LevelGuard {
        Dataset &t;
        dq::xbase::CommitLevel level;
        ~LevelGuard() { t.setCommitLevel(level); }
    } guard{t, t.commitLevel()};
    t.setCommitLevel(dq::xbase::CommitLevel::Normal);
    // A line whose stored balance is already right is not rewritten.
    auto write = [&](qint64 balance) {
        if (number(t, "DQLST07") == balance && !t.field(QStringLiteral("DQLST07")).trimmed().isEmpty())
            return true;
        if (!t.lockRecord() || !setNumber(t, "DQLST07", balance) || !t.unlockRecord())
            return lstFail(t, error);
        return true;
    };
    // A move the engine refuses (a damaged index, a file that cannot be read) ends the run as
    // a failure: the lines after it would keep balances nobody computed. A move that finds no
    // more lines is the end.
    const auto refused = [&t] { return !t.lastError().isOk(); };
    qint64 balance = 0;
    bool started = false;
    if (recNo != 0 && t.go(recNo) && !t.eof()) {
        if (t.prior() && !t.bof()) {
            balance = number(t, "DQLST07");
            if (!t.next() && refused())
                return lstFail(t, error);
            started = true;
        }
    }
    // No refusal is looked at here: the table may still hold an earlier step's error (go()
    // leaves it), and a start that could not be reached is made from the first line, whose
    // move tells its own failure.
    if (!started) {
        if (!t.first() && refused())
            return lstFail(t, error);
        if (t.eof()) {
            if (keep)
                t.go(keep);
            return true; // no line: nothing to write
        }
        // The first line follows the same rule as every other: a deposit-only line lowers
        // the balance (from nothing) by its deposit.
        balance = lineChange(t);
        if (!write(balance))
            return false;
        if (!t.next() && refused())
            return lstFail(t, error);
    }
    while (!t.eof()) {
        balance += lineChange(t);
        if (!write(balance))
            return false;
        if (!t.next()) {
            if (refused())
                return lstFail(t, error);
            break;
        }
    }
    t.setCommitLevel(guard.level);
    if (!t.commit())
        return lstFail(t, error);
    if (keep)
        t.go(keep);
    return true;
}
