#include "RenumberLogic.h"

#include "Condition.h"
#include "CrashPoint.h"
#include "Dataset.h"
#include "RenumberJournal.h"
#include "Status.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QScopeGuard>

#include <optional>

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

// Adds a text for the user to *told; empty texts and a null list are skipped.
void renumberTell(QStringList *told, const QString &text)
{
    if (told && !text.isEmpty())
        *told << text;
}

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

enum class Step { Written, Exists, Held, Failed };

// Under the table lock: when no live row holds newNo, newNo goes into keyField of record
// row, committed. *before receives the number the row held when it was locked; journal
// (when given) records the change and must succeed before the row is touched. A number held
// (when given) holds is Held, looked at once the number is claimed and before the lock: what
// a customer leaves under a number comes after its row, which the lock's own test sees. The
// table ends on record row; the reason of a failure is in table.lastError(), or in *reason
// (the journal's, the look's).
Step writeNumber(Dataset &table, const QString &keyField, uint32_t row, const QString &newNo, QString *before,
                 const TNumberHoldEvent &held, QString *reason,
                 const std::function<bool(const QString &before)> &journal = {})
{
    // The new number is claimed first, as a new row's number is: another PC's save that is
    // storing it holds it, and one stored before its claim was let go is in the index by the
    // time it is looked at. The claim goes once the number is written (or refused).
    const Dataset::Claim claim = table.claimValue(newNo);
    if (claim == Dataset::Claim::Failed)
        return Step::Failed;
    const auto unclaim = qScopeGuard([&] {
        if (claim == Dataset::Claim::Had)
            table.releaseValue(newNo);
    });
    if (claim == Dataset::Claim::Elsewhere) {
        if (!table.go(row))
            return Step::Failed;
        *before = table.field(keyField);
        return Step::Exists;
    }
    if (held) {
        const TNumberHold hold = held(newNo, reason);
        if (hold == TNumberHold::Failed)
            return Step::Failed;
        if (hold == TNumberHold::Held) {
            // A live row that holds it is the duplicate; the look counts those too.
            bool ok = false;
            const bool exists = keyExists(table, keyField, newNo, &ok);
            if (!ok || !table.go(row))
                return Step::Failed;
            *before = table.field(keyField);
            return exists ? Step::Exists : Step::Held;
        }
    }
    if (!table.go(row) || !table.lockTable())
        return Step::Failed;
    *before = table.field(keyField);
    bool ok = false;
    const bool exists = keyExists(table, keyField, newNo, &ok);
    if (!ok || exists) {
        table.unlockTable();
        return ok ? Step::Exists : Step::Failed;
    }
    if (journal && !journal(*before)) {
        table.unlockTable();
        return Step::Failed;
    }
    dq::xbase::crashPoint("renumber-journal-written");
    if (!table.setField(keyField, newNo)) {
        table.cancelChanges();
        table.unlockTable();
        return Step::Failed;
    }
    if (!table.unlockTable() || !table.commit())
        return Step::Failed;
    dq::xbase::crashPoint("renumber-row-written");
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

RenumberLogic::Check RenumberLogic::checkNewNumber(Dataset &table, const QString &keyField, const QString &number,
                                                   const TNumberHoldEvent &held, QString *error)
{
    if (number.trimmed().isEmpty())
        return Check::Blank;
    bool ok = false;
    const bool exists = keyExists(table, keyField, number, &ok);
    if (!ok) {
        if (error)
            *error = table.errorText();
        return Check::Failed;
    }
    if (exists)
        return Check::Exists;
    switch (held ? held(number, error) : TNumberHold::Free) {
    case TNumberHold::Free: return Check::Ok;
    case TNumberHold::Held: return Check::Held;
    case TNumberHold::Failed: break;
    }
    return Check::Failed;
}

bool RenumberLogic::ready(const TLibProcChange &change, QStringList *told)
{
    if (!isOpen(change.Table))
        return false;
    if (!eventAdd() || !isOpen(change.EventTable)) {
        renumberTell(told, kNoAuditText);
        return false;
    }
    return true;
}

// ---- the journal ---------------------------------------------------------------------------

namespace {

QString tableFileOf(const Dataset &table) { return QFileInfo(table.filePath()).fileName(); }

// Takes the hold of the table's journal and finishes what a run cut short left (its text
// into *told). False, with the reason in *told, when another run holds it or the journal
// cannot be used.
bool takeHold(TLibProcChange &change, RenumberJournal &journal, QStringList *told)
{
    switch (journal.take()) {
    case RenumberJournal::Hold::Taken:
        break;
    case RenumberJournal::Hold::Busy:
        renumberTell(told, RenumberJournal::busyText());
        return false;
    case RenumberJournal::Hold::Failed:
        renumberTell(told, RenumberLogic::kNoJournalText + QStringLiteral("\r\r") + journal.error().userMessage());
        return false;
    }
    renumberTell(told, RenumberLogic::finishCutRun(change, journal));
    return true;
}

// Whether the row the entry names took its new number before the run was cut.
bool rowTookNewNumber(Dataset &table, const QString &keyField, const RenumberJournal::Entry &e)
{
    Dataset probe;
    probe.setFolder(table.folder());
    probe.setTableName(table.tableName());
    probe.setReadOnly(true);
    if (probe.open() && e.record >= 1 && e.record <= probe.recordCount() && probe.go(e.record) && !probe.isDeleted())
        return probe.field(keyField) == e.newNo;
    // The record is gone (packed since): the numbers tell.
    bool okNew = false, okOld = false;
    const bool holdsNew = keyExists(table, keyField, e.newNo, &okNew);
    const bool holdsOld = keyExists(table, keyField, e.oldNo, &okOld);
    return okNew && okOld && holdsNew && !holdsOld;
}

} // namespace

QString RenumberLogic::cancelledText(int changed)
{
    return kCancelledText + QStringLiteral("\r\r%1건의 번호가 변경되었습니다.").arg(changed);
}

QString RenumberLogic::skippedText(int skipped)
{
    return QStringLiteral("이전 고객의 자료(메모, 사진, 거래내역 등)가 남아 있는 관리번호 %1개는 건너뛰었습니다.").arg(skipped);
}

QString RenumberLogic::cutRunText(int changed, const QString &lastOld, const QString &lastNew)
{
    if (changed == 0)
        return QStringLiteral("지난번 번호 정리 작업이 중간에 끊어졌습니다.\r\r변경된 자료는 없습니다.");
    return QStringLiteral("지난번 번호 정리 작업이 중간에 끊어졌습니다.\r\r"
                          "%1건의 번호가 변경된 상태로 관련자료까지 모두 정리하였습니다.\r"
                          "마지막으로 변경된 번호: %2 → %3\r\r"
                          "중단된 위치 다음부터 작업을 다시 시도하십시오.")
        .arg(changed)
        .arg(lastOld.trimmed(), lastNew.trimmed());
}

QString RenumberLogic::finishCutRun(TLibProcChange &change, RenumberJournal &journal)
{
    const RenumberJournal::Leftover left = journal.leftover();
    if (!left.present || !journal.held() || !isOpen(change.Table))
        return QString();
    int changed = left.done;
    std::optional<RenumberJournal::Entry> last = left.lastDone;
    if (left.cut && rowTookNewNumber(*change.Table, change.KeyField, *left.cut)) {
        const RenumberJournal::Entry &e = *left.cut;
        if (change.OnChanged)
            change.OnChanged(e.oldNo, e.newNo);
        audit(change, QStringLiteral("ONE"), QStringLiteral("변경"), e.oldNo, e.newNo);
        ++changed;
        last = e;
    }
    journal.clear();
    return last ? cutRunText(changed, last->oldNo, last->newNo) : cutRunText(0, QString(), QString());
}

QString RenumberLogic::finishCutRun(TLibProcChange &change)
{
    if (!isOpen(change.Table))
        return QString();
    RenumberJournal journal(change.Table->folder(), tableFileOf(*change.Table));
    // A run that holds the journal is not cut: it goes on elsewhere.
    if (journal.take() != RenumberJournal::Hold::Taken)
        return QString();
    return finishCutRun(change, journal);
}

bool RenumberLogic::busyElsewhere(const TLibProcChange &change)
{
    if (!isOpen(change.Table))
        return false;
    RenumberJournal journal(change.Table->folder(), tableFileOf(*change.Table));
    return journal.busyElsewhere();
}

// ---- one number, a run -----------------------------------------------------------------------

RenumberLogic::Change RenumberLogic::changeOne(TLibProcChange &change, uint32_t row, const QString &newNo, QString *oldNo,
                                               QStringList *told)
{
    if (!ready(change, told))
        return Change::NotReady;
    Dataset &table = *change.Table;
    RenumberJournal journal(table.folder(), tableFileOf(table));
    if (!takeHold(change, journal, told))
        return Change::Busy;
    QString before;
    QString reason;
    const auto record = [&](const QString &held) {
        const auto st = journal.begin({1, row, held, newNo});
        reason = st.isOk() ? QString() : kNoJournalText + QStringLiteral("\r\r") + st.userMessage();
        return st.isOk();
    };
    switch (writeNumber(table, change.KeyField, row, newNo, &before, change.NumberHeld, &reason, record)) {
    case Step::Written:
        break;
    case Step::Exists:
        journal.clear();
        renumberTell(told, kExistsText);
        return Change::Exists;
    case Step::Held:
        journal.clear();
        renumberTell(told, kHeldText);
        return Change::Held;
    case Step::Failed:
        finishCutRun(change, journal);
        renumberTell(told, reason.isEmpty() ? table.errorText() : reason);
        return Change::Failed;
    }
    if (oldNo)
        *oldNo = before;
    if (change.OnChanged)
        change.OnChanged(before, newNo);
    dq::xbase::crashPoint("renumber-row-carried");
    const bool audited = audit(change, QStringLiteral("ONE"), QStringLiteral("변경"), before, newNo);
    journal.done(1);
    journal.clear();
    table.go(row);
    if (!audited) {
        renumberTell(told, kUnauditedText);
        return Change::ChangedUnaudited;
    }
    return Change::Changed;
}

RenumberLogic::RunEnd RenumberLogic::renumber(TLibProcChange &change, const QString &startNo, RenumberProgress &progress,
                                              QStringList *told)
{
    if (!ready(change, told))
        return RunEnd::NoAudit;
    Dataset &table = *change.Table;
    const uint32_t start = table.recNo();
    if (start == 0)
        return RunEnd::EndOfTable;
    RenumberJournal journal(table.folder(), tableFileOf(table));
    if (!takeHold(change, journal, told))
        return RunEnd::Busy;
    table.go(start);
    enableControls(change, false);
    const QString oldNo = table.field(change.KeyField);
    QString newNo = startNo;
    progress.begin(positionOf(table), int(table.recordCount()));

    int changed = 0;
    int skipped = 0; // numbers passed over: they hold what a former customer left
    auto finish = [&](RunEnd end, const QString &message) {
        // A row begun and not finished (its write failed half-way) is settled as the next
        // start would settle it; then the journal is empty again.
        finishCutRun(change, journal);
        progress.end();
        renumberTell(told, skipped > 0 ? message + QStringLiteral("\r\r") + skippedText(skipped) : message);
        enableControls(change, true);
        return end;
    };
    const auto nextNumber = [&] {
        bool incremented = false;
        newNo = normalizeNumber(xIncCode(newNo, &incremented));
        return incremented && !newNo.isEmpty();
    };

    if (!audit(change, QStringLiteral("ALL"), QStringLiteral("자동"), oldNo, newNo))
        return finish(RunEnd::NoAudit, kNoAuditText);

    uint32_t current = start;
    for (int position = 1;; ++position) {
        // The next row is found before this row's number changes, so a run in the order of
        // the number itself still visits every row once.
        const uint32_t next = nextRecord(table, current);
        progress.step();
        if (progress.cancelled())
            return finish(RunEnd::Cancelled, cancelledText(changed));

        QString stored;
        QString reason;
        const auto record = [&](const QString &held) {
            const auto st = journal.begin({position, current, held, newNo});
            reason = st.isOk() ? QString() : kNoJournalText + QStringLiteral("\r\r") + st.userMessage();
            return st.isOk();
        };
        Step step;
        while ((step = writeNumber(table, change.KeyField, current, newNo, &stored, change.NumberHeld, &reason, record))
               == Step::Held) {
            // Passed over as a new customer's number passes it over; the row takes the next.
            ++skipped;
            if (!nextNumber())
                return finish(RunEnd::NoNextNumber, kNoNextNumberText);
            if (QCoreApplication::instance())
                QCoreApplication::processEvents();
            if (progress.cancelled())
                return finish(RunEnd::Cancelled, cancelledText(changed));
        }
        switch (step) {
        case Step::Written:
        case Step::Held:
            break;
        case Step::Exists:
            table.go(current);
            return finish(RunEnd::Duplicate, kDuplicateText);
        case Step::Failed:
            if (reason.isEmpty())
                reason = table.errorText();
            table.go(current);
            return finish(RunEnd::Failed, reason);
        }
        // The row and everything keyed by it move together before the next row begins.
        if (change.OnChanged)
            change.OnChanged(stored, newNo);
        dq::xbase::crashPoint("renumber-row-carried");
        const bool audited = audit(change, QStringLiteral("ONE"), QStringLiteral("변경"), stored, newNo);
        journal.done(position);
        ++changed;
        if (!audited)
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
        if (!nextNumber())
            return finish(RunEnd::NoNextNumber, kNoNextNumberText);
    }
}
