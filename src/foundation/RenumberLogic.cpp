#include "RenumberLogic.h"

#include "Condition.h"
#include "Dataset.h"

#include <QCoreApplication>

using dq::xbase::Condition;
using dq::xbase::Dataset;
using dq::xbase::Field;

namespace {

TEventAddProc &eventAdd()
{
    static TEventAddProc proc;
    return proc;
}

bool audit(const TLibProcChange &change, const QString &kind, const QString &action, const QString &oldNo,
           const QString &newNo)
{
    return eventAdd() && eventAdd()(kind, action, oldNo, newNo, change.EventTable);
}

bool isOpen(const Dataset *t) { return t && t->isOpen(); }

// The place of the current row among the rows the table shows, counted from 0; the table
// comes back to the row.
int positionOf(Dataset &table)
{
    const uint32_t rec = table.recNo();
    int position = 0;
    for (bool ok = table.first(); ok && !table.eof() && table.recNo() != rec; ok = table.next())
        ++position;
    if (rec != 0)
        table.go(rec);
    return position;
}

// The record that follows rec in the present order, or 0 at the end. The table comes back
// to rec.
uint32_t nextRecord(Dataset &table, uint32_t rec)
{
    table.go(rec);
    const bool moved = table.next() && !table.eof();
    const uint32_t next = moved ? table.recNo() : 0;
    table.go(rec);
    return next;
}

enum class Step { Written, Exists, Failed };

// Under the table lock: when no live row holds newNo, newNo goes into keyField of record
// row, committed. *before receives the number the row held when it was locked. The table
// ends on record row; the reason of a failure is in table.lastError().
Step writeNumber(Dataset &table, const QString &keyField, uint32_t row, const QString &newNo, QString *before)
{
    if (!table.go(row) || !table.lockTable())
        return Step::Failed;
    *before = table.field(keyField);
    bool ok = false;
    const bool exists = keyExists(table, keyField, newNo, &ok);
    if (!ok || exists) {
        table.unlockTable();
        return ok ? Step::Exists : Step::Failed;
    }
    if (!table.setField(keyField, newNo)) {
        table.cancelChanges();
        table.unlockTable();
        return Step::Failed;
    }
    if (!table.unlockTable() || !table.commit())
        return Step::Failed;
    return Step::Written;
}

void enableControls(const TLibProcChange &change, bool enabled)
{
    if (change.EnableControls)
        change.EnableControls(enabled);
}

} // namespace

TEventAddProc xSetEventAddProc(TEventAddProc proc)
{
    TEventAddProc old = std::move(eventAdd());
    eventAdd() = std::move(proc);
    return old;
}

// ---- the key test ---------------------------------------------------------------------------

// With a tag named after the key column (as every opener builds it) the test is one seek on a
// second handle of the same table, so the caller's row, order and query stay as they are and
// rows its query hides still count as taken. Without such a tag the table is scanned.
static int keyExistsByIndex(Dataset &table, const QString &keyField, const QString &value)
{
    bool hasTag = false;
    for (int i = 1; i <= table.tagCount(); ++i)
        hasTag = hasTag || table.tagName(i).compare(keyField, Qt::CaseInsensitive) == 0;
    if (!hasTag)
        return -1;
    Dataset probe;
    probe.setFolder(table.folder());
    probe.setTableName(table.tableName());
    probe.setReadOnly(true);
    if (!probe.open() || !probe.setOrder(keyField))
        return -1;
    const bool found = probe.seekExact(value);
    const bool failed = !found && !probe.lastError().isOk();
    probe.close();
    return failed ? -1 : (found ? 1 : 0);
}

bool keyExists(Dataset &table, const QString &keyField, const QString &value, bool *ok)
{
    if (const int byIndex = keyExistsByIndex(table, keyField, value); byIndex >= 0) {
        if (ok)
            *ok = true;
        return byIndex == 1;
    }
    const uint32_t rec = table.recNo();
    const bool hadQuery = table.hasQuery();
    const QString query = table.query();
    int count = -1;
    if (table.setCondition(Field(keyField).equals(value) && !Condition::deleted()))
        count = table.queryCount();
    bool restored = true;
    if (hadQuery)
        restored = table.setQuery(query);
    else
        table.clearQuery();
    if (rec != 0)
        restored = table.go(rec) && restored;
    if (ok)
        *ok = count >= 0 && restored;
    return count > 0;
}

// ---- rules ---------------------------------------------------------------------------------

QString RenumberLogic::normalizeNumber(const QString &typed, bool *tooWide)
{
    const QString t = typed.trimmed();
    const bool wide = xByteLen(t) > kNumberWidth;
    if (tooWide)
        *tooWide = wide;
    if (t.isEmpty() || wide)
        return QString();
    return xPadLeft(t, kNumberWidth);
}

RenumberLogic::Check RenumberLogic::checkNewNumber(Dataset &table, const QString &keyField, const QString &number)
{
    if (number.trimmed().isEmpty())
        return Check::Blank;
    bool ok = false;
    const bool exists = keyExists(table, keyField, number, &ok);
    if (!ok)
        return Check::Failed;
    return exists ? Check::Exists : Check::Ok;
}

bool RenumberLogic::ready(const TLibProcChange &change)
{
    if (!isOpen(change.Table))
        return false;
    if (!eventAdd() || !isOpen(change.EventTable)) {
        xMessage(kNoAuditText);
        return false;
    }
    return true;
}

RenumberLogic::Change RenumberLogic::changeOne(TLibProcChange &change, uint32_t row, const QString &newNo, QString *oldNo)
{
    if (!ready(change))
        return Change::NotReady;
    Dataset &table = *change.Table;
    QString before;
    switch (writeNumber(table, change.KeyField, row, newNo, &before)) {
    case Step::Written:
        break;
    case Step::Exists:
        xMessage(kExistsText);
        return Change::Exists;
    case Step::Failed:
        xMessage(table.errorText());
        return Change::Failed;
    }
    if (oldNo)
        *oldNo = before;
    const bool audited = audit(change, QStringLiteral("ONE"), QStringLiteral("변경"), before, newNo);
    if (change.OnChanged)
        change.OnChanged(before, newNo);
    if (!audited) {
        xMessage(kUnauditedText);
        return Change::ChangedUnaudited;
    }
    return Change::Changed;
}

RenumberLogic::RunEnd RenumberLogic::renumber(TLibProcChange &change, const QString &startNo, RenumberProgress &progress)
{
    if (!ready(change))
        return RunEnd::NoAudit;
    Dataset &table = *change.Table;
    const uint32_t start = table.recNo();
    if (start == 0)
        return RunEnd::EndOfTable;
    enableControls(change, false);
    const QString oldNo = table.field(change.KeyField);
    QString newNo = startNo;
    progress.begin(positionOf(table), int(table.recordCount()));

    auto finish = [&](RunEnd end, const QString &message) {
        progress.end();
        if (!message.isEmpty())
            xMessage(message);
        enableControls(change, true);
        return end;
    };

    if (!audit(change, QStringLiteral("ALL"), QStringLiteral("자동"), oldNo, newNo))
        return finish(RunEnd::NoAudit, kNoAuditText);

    uint32_t current = start;
    for (;;) {
        // The next row is found before this row's number changes, so a run in the order of
        // the number itself still visits every row once.
        const uint32_t next = nextRecord(table, current);
        progress.step();
        if (progress.cancelled())
            return finish(RunEnd::Cancelled, kCancelledText);

        QString stored;
        switch (writeNumber(table, change.KeyField, current, newNo, &stored)) {
        case Step::Written:
            break;
        case Step::Exists:
            table.go(current);
            return finish(RunEnd::Duplicate, kDuplicateText);
        case Step::Failed: {
            const QString reason = table.errorText();
            table.go(current);
            return finish(RunEnd::Failed, reason);
        }
        }
        if (change.OnChanged)
            change.OnChanged(stored, newNo);
        if (!audit(change, QStringLiteral("ONE"), QStringLiteral("변경"), stored, newNo))
            return finish(RunEnd::NoAudit, kUnauditedText);
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();

        if (next == 0) {
            table.go(current);
            return finish(RunEnd::EndOfTable, kEndText);
        }
        table.go(next);
        if (next == start)
            return finish(RunEnd::FullCircle, kCompleteText);
        current = next;
        bool incremented = false;
        newNo = normalizeNumber(xIncCode(newNo, &incremented));
        if (!incremented || newNo.isEmpty())
            return finish(RunEnd::NoNextNumber, kNoNextNumberText);
    }
}
