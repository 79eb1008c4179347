/*
 * Writes, recalls, exports and colours the rows of the work log, held in a dataset that the caller
 * opens and passes in. append() adds a row whole or reports failure, and withdraw() takes a stored
 * one back. recall() hands a deleted customer's number to a restore callback under the row's lock
 * and notes the outcome in the row. exportRange() narrows the table to a date range while a
 * callback runs, then puts order, query and row back. The only state kept between calls is the
 * replaceable clock.
 */
#include "DQEventLogic.h"

#include "Condition.h"
#include "Dataset.h"
#include "RowChange.h"
#include "xModule.h"

using dq::xbase::Condition;
using dq::xbase::Dataset;
using dq::xbase::Field;

namespace dq {

namespace {

// Empty until setClock() installs a function; until then now() falls back to the system time.
std::function<QDateTime()> &clock()
{
    static std::function<QDateTime()> c;
    return c;
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QString cannotWriteText(const QString &reason)
{
    return QStringLiteral("작업이력(DQEVENT.DBF)을 기록하지 못했습니다.\r\r") + reason;
}

} // namespace

void DQEventLogic::setClock(std::function<QDateTime()> c) { clock() = std::move(c); }

QDateTime DQEventLogic::now() { return clock() ? clock()() : QDateTime::currentDateTime(); }

// Reads the time once, so the date and time fields come from the same instant even around
// midnight.
bool DQEventLogic::append(Dataset &table, const QString &kind, const QString &action, const QString &oldNo,
                          const QString &newNo, QString *error)
{
    return append(table, kind, action, oldNo, newNo, now(), xUserID(), error);
}

bool DQEventLogic::append(Dataset &table, const QString &kind, const QString &action, const QString &oldNo,
                          const QString &newNo, const QDateTime &at, const QString &user, QString *error)
{
    if (!table.isOpen()) {
        setError(error, QStringLiteral("작업이력(DQEVENT.DBF)이 열려 있지 않아 기록하지 못했습니다."));
        return false;
    }

    // appendBlank() hands the new row over locked (shared use); a failed append or lock adds
    // nothing to the file.
    if (!table.appendBlank()) {
        setError(error, cannotWriteText(table.errorText()));
        return false;
    }
    // The chain stops at the first failure. An exclusive table needs no record lock, and a lock
    // already held is not requested again. The result goes on to storeOrTakeBack(), which has to
    // see the failed case too.
    const bool written = (table.exclusive() || table.isRecordLocked() || table.lockRecord())
                         && table.setField(QStringLiteral("DQEVENT01"), xDateToText(at.date()))
                         && table.setField(QStringLiteral("DQEVENT02"), at.time().toString(QStringLiteral("HH:mm")))
                         && table.setField(QStringLiteral("DQEVENT03"), kind)
                         && table.setField(QStringLiteral("DQEVENT04"), action)
                         && table.setField(QStringLiteral("DQEVENT05"), oldNo)
                         && table.setField(QStringLiteral("DQEVENT06"), newNo)
                         && table.setField(QStringLiteral("DQEVENT07"), user);
    // A half-written row would read as a real action, and an action told as not recorded must
    // not be recorded later by the next store: a row not stored whole is taken back.
    QString why;
    if (!storeOrTakeBack(table, written, &why)) {
        setError(error, cannotWriteText(why));
        return false;
    }
    return true;
}

void DQEventLogic::withdraw(Dataset &table, uint32_t recNo)
{
    // The row is withdrawn only after a successful go(); otherwise the row the table happens to
    // stand on would be hit.
    if (recNo != 0 && table.isOpen() && table.go(recNo))
        withdrawStoredRow(table);
}

// Dates are compared as text. For the month 2024.03 the bounds are 2024.03.00 and 2024.03.32, both
// exclusive, which takes in days 01 to 31 without knowing the month's length. A period includes
// both its ends, and an unknown kind matches no row.
Condition DQEventLogic::rangeCondition(const DQScope92Logic::Result &range)
{
    const Field date(QStringLiteral("DQEVENT01"));
    switch (range.Kind) {
    case DQScope92Logic::Day:
        return date.equals(range.FromDate);
    case DQScope92Logic::Month:
        return date.greaterThan(range.FromDate + QStringLiteral(".00"))
               && date.lessThan(range.FromDate + QStringLiteral(".32"));
    case DQScope92Logic::Period:
        return date.atLeast(range.FromDate) && date.atMost(range.ToDate);
    default:
        return Condition::never();
    }
}

bool DQEventLogic::canRecall(const QString &action) { return action.trimmed() == kDeleted; }

bool DQEventLogic::canRecall(Dataset &table)
{
    // Only a deleted customer is recalled; the deletes of other tables (tax documents) are
    // noted but not recalled from here.
    const QString kind = table.isOpen() ? table.field(QStringLiteral("DQEVENT03")).trimmed() : QString();
    return table.isOpen() && !table.eof() && table.recNo() > 0 && canRecall(table.field(QStringLiteral("DQEVENT04")))
           && (kind == QLatin1String("DQM") || kind == QLatin1String("DQC"));
}

// The restore callback runs while the row is locked or the table is held exclusively, so two PCs
// cannot recall the same row at once. The outcome goes into DQEVENT06 while DQEVENT04 stays as it
// was, so a failed recall can be tried again.
DQEventLogic::RecallResult DQEventLogic::recall(Dataset &table, const TRestoreDeletedEvent &restore, QString *error)
{
    if (!canRecall(table))
        return RecallResult::NotAllowed;
    if (!table.exclusive() && !table.lockRecord()) {
        setError(error, QStringLiteral("작업이력을 다른 곳에서 사용 중이라 복구하지 못했습니다.\r\r") + table.errorText());
        return RecallResult::NotLocked;
    }
    // The lock re-read the row: another PC may have changed it since it was shown.
    if (!canRecall(table.field(QStringLiteral("DQEVENT04")))) {
        table.unlockRecord();
        return RecallResult::NotAllowed;
    }
    const QString code = table.field(QStringLiteral("DQEVENT05"));
    const QString kind = table.field(QStringLiteral("DQEVENT03")).trimmed();
    // A missing callback counts as a failed restore and is noted as one. The number is passed as
    // stored, untrimmed.
    const bool ok = restore && restore(code, kind);
    const bool stored = table.setField(QStringLiteral("DQEVENT06"), ok ? kRecalled : kNotRecalled)
                        && table.unlockRecord() && table.commit();
    // NotStored speaks of the note alone: the restore itself may already have succeeded.
    if (!stored) {
        setError(error, QStringLiteral("복구 결과를 작업이력에 기록하지 못했습니다.\r\r") + table.errorText());
        table.cancelChanges();
        table.unlockRecord();
        return RecallResult::NotStored;
    }
    // Steps to the following row, or back to the last one when there is none, so the table does
    // not rest past the end.
    table.next();
    if (table.eof())
        table.last();
    return ok ? RecallResult::Recalled : RecallResult::Failed;
}

bool DQEventLogic::exportRange(Dataset &table, const DQScope92Logic::Result &range,
                               const std::function<void()> &runExport, QString *error)
{
    const Condition condition = rangeCondition(range);
    const bool knownKind = range.Kind == DQScope92Logic::Day || range.Kind == DQScope92Logic::Month
                           || range.Kind == DQScope92Logic::Period;
    if (!table.isOpen() || !knownKind || !condition.isValid()) {
        setError(error, QStringLiteral("엑셀로 저장할 범위가 올바르지 않습니다."));
        return false;
    }
    // Saved so that the caller's view can be put back below, after a failed start as well as after
    // the export.
    const int order = table.order();
    const uint32_t row = table.recNo();
    const QString previousQuery = table.query();

    bool ok = table.setOrder(QStringLiteral("DQEVENT05")) && table.setCondition(condition);
    if (ok) {
        table.first();
        if (runExport)
            runExport();
    } else {
        // The reason is taken before the restoring calls, which could replace it.
        setError(error, table.errorText());
    }

    table.setOrder(order);
    if (previousQuery.isEmpty())
        table.clearQuery();
    else
        table.setQuery(previousQuery);
    // Comes last, since changing the order or the query can move the table.
    if (row > 0)
        table.go(row);
    return ok;
}

QColor DQEventLogic::actionColor(const QString &action, bool selected)
{
    const QString a = action.trimmed();
    // An invalid QColor tells the caller that the action has no colour of its own.
    if (a != kDeleted && a != kEdited)
        return QColor();
    if (selected)
        return QColor(Qt::yellow);
    return a == kDeleted ? QColor(Qt::red) : QColor(Qt::blue);
}

QString DQEventLogic::highlightedColumn(const Dataset &table) { return table.orderName(); }

const QStringList &DQEventLogic::columnNames()
{
    static const QStringList names = {"DQEVENT01", "DQEVENT02", "DQEVENT03", "DQEVENT04",
                                      "DQEVENT05", "DQEVENT06", "DQEVENT07"};
    return names;
}

// Captions match columnNames() by position, so the two lists must stay in step.
const QStringList &DQEventLogic::columnCaptions()
{
    static const QStringList captions = {QStringLiteral("작업일자"),   QStringLiteral("시 간"),
                                         QStringLiteral("구분"),       QStringLiteral("작업"),
                                         QStringLiteral("변경전번호"), QStringLiteral("변경후번호"),
                                         QStringLiteral("작업자ID")};
    return captions;
}

const QStringList &DQEventLogic::exportCaptions()
{
    static const QStringList captions = {QStringLiteral("작업일자"),   QStringLiteral("시간"),
                                         QStringLiteral("구분"),       QStringLiteral("작업"),
                                         QStringLiteral("변경전번호"), QStringLiteral("변경후번호"),
                                         QStringLiteral("작업자ID")};
    return captions;
}

} // namespace dq
