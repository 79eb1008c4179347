#include "customers/sync/DQSyncLogic.h"

#include "Dataset.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <algorithm>

namespace {

using dq::xbase::Dataset;

QString runningNumber(int n) { return QString::number(n).rightJustified(5, QLatin1Char(' ')); }

QString actionText(const QString &a)
{
    if (a == QLatin1String("A"))
        return QStringLiteral("추가");
    if (a == QLatin1String("R"))
        return QStringLiteral("변경");
    if (a == QLatin1String("D"))
        return QStringLiteral("삭제");
    return QStringLiteral("기타");
}

bool openQueue(const QString &folder, Dataset &t) { return OpenTableDQSYNC(folder, t, true, false); }
bool openMemos(const QString &folder, Dataset &t) { return OpenTableDQSYME(folder, t, true, false); }

QString resultText(int done, const char *verb, int failures)
{
    return QString::number(done) + QString::fromUtf8(verb) + QStringLiteral("\r") + QString::number(failures)
           + QStringLiteral("건이 실패하였습니다");
}

} // namespace

int DQSyncLogic::memoRowCount() const
{
    Dataset t;
    if (!openMemos(DataFolder, t))
        return 0;
    t.setShowDeleted(false);
    int n = 0;
    for (bool more = t.first(); more && !t.eof(); more = t.next())
        ++n;
    t.close();
    return n;
}

int DQSyncLogic::count(Tab tab) const
{
    Dataset t;
    const bool memo = tab == Memos;
    if (!(memo ? openMemos(DataFolder, t) : openQueue(DataFolder, t)))
        return 0;
    t.setShowDeleted(false);
    const QString column = memo ? QStringLiteral("SYME12") : QStringLiteral("SYNC12");
    const QString wanted = tab == Sent ? QStringLiteral("Y") : QStringLiteral("N");
    int n = 0;
    for (bool more = t.first(); more && !t.eof(); more = t.next())
        if (t.field(column).trimmed() == wanted)
            ++n;
    t.close();
    return n;
}

QString DQSyncLogic::caption(Tab tab, int count)
{
    const char *names[] = {" 1.전송완료(", " 2.전송대기(", " 3.메모수신("};
    return QString::fromUtf8(names[tab]) + QString::number(count) + QStringLiteral(") ");
}

QList<SyncListRow> DQSyncLogic::rows(Tab tab) const
{
    QList<SyncListRow> out;
    Dataset t;
    if (tab == Memos) {
        if (!openMemos(DataFolder, t))
            return out;
        t.setShowDeleted(false);
        for (bool more = t.first(); more && !t.eof() && out.size() < kMaxRows; more = t.next()) {
            auto f = [&](const char *c) { return t.field(QString::fromLatin1(c)); };
            SyncListRow r;
            const bool pending = f("SYME12").trimmed() != QLatin1String("Y");
            // A memo for a sync id no customer held when it came: listed as such, unchecked,
            // for the user to delete (or to apply, ticked, once its customer is there).
            const bool ownerless = pending && f("SYME02").trimmed().isEmpty();
            r.checked = pending && !ownerless;
            r.recNo = t.recNo();
            r.cols = {runningNumber(out.size() + 1),
                      f("SYME09") + QLatin1Char(' ') + f("SYME10"),
                      ownerless ? kNoCustomer : r.checked ? QStringLiteral("대기") : QStringLiteral("완료"),
                      f("SYME02"),
                      f("SYME03").trimmed() + QLatin1Char(' ') + f("SYME04").trimmed(),
                      f("SYME05").trimmed(),
                      f("SYME06").trimmed(),
                      f("SYME16").trimmed(),
                      f("SYME01").trimmed(),
                      QString::number(t.recNo())};
            out << r;
        }
        t.close();
        return out;
    }
    if (!openQueue(DataFolder, t))
        return out;
    t.setShowDeleted(false);
    const QString wanted = tab == Sent ? QStringLiteral("Y") : QStringLiteral("N");
    for (bool more = t.first(); more && !t.eof() && out.size() < kMaxRows; more = t.next()) {
        auto f = [&](const char *c) { return t.field(QString::fromLatin1(c)); };
        if (f("SYNC12").trimmed() != wanted)
            continue;
        SyncListRow r;
        r.checked = tab == Waiting;
        r.recNo = t.recNo();
        r.cols = {runningNumber(out.size() + 1),
                  f("SYNC09") + QLatin1Char(' ') + f("SYNC10"),
                  actionText(f("SYNC11").trimmed()),
                  r.checked ? QStringLiteral("대기") : QStringLiteral("완료"),
                  f("SYNC02"),
                  f("SYNC03").trimmed() + QLatin1Char(' ') + f("SYNC04").trimmed(),
                  f("SYNC05").trimmed(),
                  f("SYNC06").trimmed(),
                  f("SYNC13").trimmed(),
                  f("SYNC01").trimmed()};
        out << r;
    }
    t.close();
    return out;
}

void DQSyncLogic::sortRows(QList<SyncListRow> &rows, int column)
{
    std::stable_sort(rows.begin(), rows.end(), [column](const SyncListRow &a, const SyncListRow &b) {
        return a.cols.value(column) < b.cols.value(column);
    });
}

int DQSyncLogic::search(const QList<SyncListRow> &rows, Tab tab, const QString &text, int from)
{
    QString wanted = text.trimmed();
    if (wanted.startsWith(QLatin1Char('/')))
        wanted = wanted.mid(1).rightJustified(10, QLatin1Char(' '));
    if (wanted.isEmpty())
        return -1;
    const QList<int> columns = tab == Memos ? QList<int>{4, 5, 6, 3} : QList<int>{5, 6, 7, 4};
    for (int i = qMax(0, from); i < rows.size(); ++i)
        for (int c : columns)
            if (rows[i].cols.value(c).contains(wanted, Qt::CaseSensitive))
                return i;
    return -1;
}

bool DQSyncLogic::send(const QList<SyncListRow> &rows, TSyncComm &comm, QString *message, Tab tab)
{
    comm.DataFolder = DataFolder;
    if (!comm.Login(true))
        return false;
    int attempts = 0, failures = 0;
    for (int i = 0; i < rows.size() && !comm.Cancelled; ++i) {
        if (!progress(i + 1, rows.size()))
            break;
        if (!rows[i].checked)
            continue;
        // Each row as it is stored now: one another PC deleted meanwhile counts as a failure;
        // one another PC is posting, or (waiting list) has posted since the list was filled,
        // is passed over.
        const TSyncComm::Posted posted = comm.SendQueued(rows[i].cols.value(9), tab == Waiting, false);
        if (posted == TSyncComm::Posted::Passed)
            continue;
        ++attempts;
        if (posted != TSyncComm::Posted::Sent)
            ++failures;
    }
    *message = attempts > 0 ? resultText(attempts, "건을 재전송하였습니다", failures) : QStringLiteral("재전송대상이 없습니다");
    return true;
}

bool DQSyncLogic::remove(const QList<SyncListRow> &rows, Tab tab, TSyncComm &comm, QString *message)
{
    comm.DataFolder = DataFolder;
    if (!comm.Login(true))
        return false;
    if (!Confirm || !Confirm(kRemoveQuestion)) {
        message->clear();
        return true;
    }
    Dataset queue;
    if (!openQueue(DataFolder, queue) || !queue.setOrder(QStringLiteral("SYNC01"))) {
        *message = queue.errorText();
        return true;
    }
    int attempts = 0, failures = 0, deleted = 0;
    auto deleteRow = [&] {
        if (queue.lockRecord() && queue.deleteRecord() && queue.unlockRecord() && queue.commit())
            return true;
        queue.cancelChanges();
        queue.unlockRecord();
        return false;
    };
    for (int i = 0; i < rows.size(); ++i) {
        if (!progress(i + 1, rows.size()))
            break;
        if (!rows[i].checked)
            continue;
        const bool found = queue.seekExact(rows[i].cols.value(9));
        if (tab == Waiting) {
            // Never sent: only the local row goes.
            ++attempts;
            ++deleted;
            if (found)
                deleteRow();
            continue;
        }
        if (!found)
            continue;
        ++attempts;
        comm.Entry = TSyncData();
        comm.Entry.sync(1) = rows[i].cols.value(9);
        comm.QueuedRow.clear(); // the row goes: no mark of it
        if (!comm.SendDelete(false)) {
            ++failures;
            continue;
        }
        // The delete post opened the queue on its own; stand on the row again.
        if (queue.seekExact(rows[i].cols.value(9)) && deleteRow())
            ++deleted;
        else
            ++failures;
    }
    queue.close();
    *message = attempts > 0 ? resultText(deleted, "건을 삭제하였습니다", failures) : QStringLiteral("삭제대상이 없습니다");
    return true;
}

bool DQSyncLogic::applyMemo(quint32 recNo, TSyncComm &comm)
{
    Dataset memos;
    if (!openMemos(DataFolder, memos) || !memos.go(recNo)) {
        memos.close();
        return false;
    }
    const QString syncId = memos.field(QStringLiteral("SYME01")).trimmed();
    aSyncCustomer owner;
    // The owner as it stands now; a memo whose owner is unknown stays pending.
    if (syncId.isEmpty() || !CustomerBySyncId || !CustomerBySyncId(syncId, owner) || owner.Code.trimmed().isEmpty()) {
        memos.close();
        return false;
    }
    const QString prefix1 = A1 == QLatin1String("Y") ? memos.field(QStringLiteral("SYME09")) : QString();
    const QString prefix2 = A2 == QLatin1String("Y") ? QStringLiteral("앱") : QString();
    QString memoFile;
    if (!InsertMemo || !InsertMemo(owner.Code, prefix1, prefix2, memos.field(QStringLiteral("SYME16")).trimmed(), memoFile)) {
        memos.close();
        return false;
    }
    comm.Entry = TSyncData();
    comm.Entry.sync(1) = syncId;
    comm.Entry.sync(13) = memoFile;
    comm.SendMemo(true);
    bool ok = memos.go(recNo) && memos.lockRecord();
    if (ok) {
        ok = memos.setField(QStringLiteral("SYME12"), QStringLiteral("Y")) && memos.setField(QStringLiteral("SYME02"), owner.Code);
        ok = memos.unlockRecord() && ok && memos.commit();
    }
    memos.close();
    // Without its mark the memo is still pending: it is not counted as applied.
    return ok;
}

bool DQSyncLogic::receiveMemos(TSyncComm &comm, QString *message)
{
    comm.DataFolder = DataFolder;
    if (!comm.Login(true))
        return false;
    comm.LookupCustomer = CustomerBySyncId;
    comm.ReceiveMemos(false);
    QList<quint32> pending;
    {
        Dataset memos;
        if (openMemos(DataFolder, memos) && memos.setOrder(QStringLiteral("SYME09"))) {
            memos.setShowDeleted(false);
            // A memo stored without a customer is not tried again at every receipt.
            for (bool more = memos.first(); more && !memos.eof(); more = memos.next())
                if (memos.field(QStringLiteral("SYME12")).trimmed() == QLatin1String("N")
                    && !memos.field(QStringLiteral("SYME02")).trimmed().isEmpty())
                    pending << memos.recNo();
        }
        memos.close();
    }
    int applied = 0;
    for (quint32 recNo : pending)
        if (applyMemo(recNo, comm))
            ++applied;
    *message = applied > 0 ? QString::number(applied) + QStringLiteral("건을 수신하였습니다") : QStringLiteral("수신자료가 없습니다");
    return true;
}

bool DQSyncLogic::applyMemos(const QList<SyncListRow> &rows, TSyncComm &comm, QString *message)
{
    comm.DataFolder = DataFolder;
    if (!comm.Login(true))
        return false;
    int checked = 0;
    for (int i = rows.size() - 1, done = 1; i >= 0; --i, ++done) {
        if (!progress(done, rows.size()))
            break;
        if (!rows[i].checked)
            continue;
        ++checked;
        applyMemo(rows[i].recNo, comm);
    }
    *message = QString::number(checked) + QStringLiteral("건을 반영하였습니다");
    return true;
}

bool DQSyncLogic::removeMemos(const QList<SyncListRow> &rows, QString *message)
{
    message->clear();
    bool any = false;
    for (const SyncListRow &r : rows)
        any = any || r.checked;
    if (!any) {
        *message = QStringLiteral("삭제대상이 없습니다");
        return true;
    }
    if (!Confirm || !Confirm(kRemoveMemoQuestion))
        return true;
    Dataset memos;
    if (!openMemos(DataFolder, memos)) {
        *message = memos.errorText();
        return false;
    }
    int deleted = 0, failures = 0;
    for (int i = 0; i < rows.size(); ++i) {
        if (!progress(i + 1, rows.size()))
            break;
        if (!rows[i].checked)
            continue;
        if (memos.go(rows[i].recNo) && !memos.isDeleted() && memos.lockRecord() && memos.deleteRecord()
            && memos.unlockRecord() && memos.commit()) {
            ++deleted;
        } else {
            memos.cancelChanges();
            memos.unlockRecord();
            ++failures;
        }
    }
    memos.close();
    *message = resultText(deleted, "건을 삭제하였습니다", failures);
    return true;
}

DQSyncLogic::Rights DQSyncLogic::currentRights()
{
    Rights r;
    r.send = xRightEdit();
    r.remove = xRightDelete();
    r.exportList = xRightPrint();
    r.settings = xRightSupervisor();
    return r;
}
