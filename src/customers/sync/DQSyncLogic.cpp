/*
 * Does the work behind three lists: sent changes, waiting changes and received memos. rows() fills
 * a list; the jobs then take those rows, act on the ticked ones, ask progress before each row and
 * stop when it returns false, and leave a text for the user in message. Each job opens the tables
 * for itself, so rows are found again by sync number (queue) or record number (memos), and a list
 * may be sorted in between. A memo is applied by writing its line into the customer's memo file,
 * marking it, and uploading the file afterwards.
 */
#include "customers/sync/DQSyncLogic.h"

#include "Dataset.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <QFile>
#include <QMap>

#include <algorithm>

namespace {

using dq::xbase::Dataset;

// Padded to five places because sortRows compares text: "    7" sorts before "   12", while "7"
// would come after "12".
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

// Names the failures even when there are none; cancelText leaves that line out at zero.
QString resultText(int done, const char *verb, int failures)
{
    return QString::number(done) + QString::fromUtf8(verb) + QStringLiteral("\r") + QString::number(failures)
           + QStringLiteral("건이 실패하였습니다");
}

} // namespace

// Both tables are indexed by the value of run, so their order must match the order of Run's
// values, and a new Run needs an entry in each.
QString DQSyncLogic::cancelText(Run run, int done, int failures)
{
    static const char *const heads[] = {"전송을 취소하였습니다", "재전송을 취소하였습니다", "삭제를 취소하였습니다",
                                        "메모수신을 취소하였습니다", "반영하기를 취소하였습니다"};
    static const char *const verbs[] = {"건을 전송하였습니다", "건을 재전송하였습니다", "건을 삭제하였습니다",
                                        "건을 수신하였습니다", "건을 반영하였습니다"};
    QString text = QString::fromUtf8(heads[int(run)]) + QStringLiteral("\r취소하기 전에 ") + QString::number(done)
                   + QString::fromUtf8(verbs[int(run)]);
    if (failures > 0)
        text += QStringLiteral("\r") + QString::number(failures) + QStringLiteral("건이 실패하였습니다");
    return text;
}

// The cancel text is asked for with no failures, since each reason gets its own line below. Two
// memos applied and one gone give "2건을 반영하였습니다" and, on the next line, "1건은 다른 컴퓨터에서 삭제하였습니다".
// Outcomes that did not occur are left out.
QString DQSyncLogic::applyText(const QMap<Applied, int> &outcomes, bool cancelled)
{
    const int applied = outcomes.value(Applied::Done);
    QString text = cancelled ? cancelText(Run::Apply, applied, 0) : QString::number(applied) + QStringLiteral("건을 반영하였습니다");
    const QList<std::pair<Applied, const char *>> reasons = {
        {Applied::NoCustomer, "건은 고객고유번호에 해당하는 고객이 없어 반영하지 않았습니다"},
        {Applied::Elsewhere, "건은 다른 컴퓨터에서 이미 반영하였습니다"},
        {Applied::Gone, "건은 다른 컴퓨터에서 삭제하였습니다"},
        {Applied::InUse, "건은 다른 컴퓨터에서 사용중이라 반영하지 못했습니다"},
        {Applied::NotWritten, "건은 고객의 메모장에 추가하지 못했습니다"},
        {Applied::NotMarked, "건은 메모장에 추가하였으나 반영표시를 저장하지 못했습니다"},
    };
    for (const auto &[reason, words] : reasons)
        if (const int n = outcomes.value(reason); n > 0)
            text += QStringLiteral("\r") + QString::number(n) + QString::fromUtf8(words);
    return text;
}

// Counts applied and pending memos alike, without the deleted ones; a table that cannot be opened
// counts as 0.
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

// For the memos only the pending ones count, marked "N", although rows() lists the applied ones
// too. The number in the tab can therefore be smaller than its list.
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

// The other methods rely on the column positions. In a queue row column 3 is the state and column
// 9 the sync number; in a memo row column 2 is the state and column 9 the record number. Moving a
// column means changing search, send, remove and applyMemos as well. The list ends at kMaxRows
// rows.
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
            // The customer code SYME02 is left untrimmed, as search looks for codes together with
            // their leading blanks. The state in column 2 is read back by applyMemos.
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
        // Waiting rows start ticked, so all of them go out unless the user objects; sent rows
        // start unticked and are sent again only by choice.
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

// Compares as text, and rows with equal text keep their order, so sorting by one column and then
// another leaves the first order within equal values.
void DQSyncLogic::sortRows(QList<SyncListRow> &rows, int column)
{
    std::stable_sort(rows.begin(), rows.end(), [column](const SyncListRow &a, const SyncListRow &b) {
        return a.cols.value(column) < b.cols.value(column);
    });
}

// A leading "/" searches for a whole customer code: "/123" becomes "123" behind seven blanks, ten
// places in all, which does not match the code 1123. Any other text matches anywhere in the
// searched columns. The search runs from the given row to the end without starting over, and gives
// -1 when nothing matches.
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

// Returns false only when the login fails, with message left as it was. Later troubles are counted
// and told in message, with true as the result.
bool DQSyncLogic::send(const QList<SyncListRow> &rows, TSyncComm &comm, QString *message, Tab tab)
{
    comm.DataFolder = DataFolder;
    if (!comm.Login(true))
        return false;
    int attempts = 0, failures = 0;
    bool cancelled = false;
    for (int i = 0; i < rows.size(); ++i) {
        if (!progress(i + 1, rows.size())) {
            cancelled = true;
            break;
        }
        if (!rows[i].checked)
            continue;
        // Each row as it is stored now: one another PC deleted meanwhile counts as a failure;
        // one another PC is posting, or (waiting list) has posted since the list was filled,
        // is passed over.
        const TSyncComm::Posted posted = comm.SendQueued(rows[i].cols.value(9), tab == Waiting, false);
        if (comm.Cancelled) {
            cancelled = true; // the post given up was not tried to its end: no failure
            break;
        }
        if (posted == TSyncComm::Posted::Passed || posted == TSyncComm::Posted::Busy)
            continue;
        // Counted after the rows passed over and the post given up, so attempts holds only posts
        // that were tried to their end. With 5 attempts and 2 failures a cancel reports 3 sent.
        ++attempts;
        if (posted != TSyncComm::Posted::Sent)
            ++failures;
    }
    if (cancelled)
        *message = cancelText(tab == Waiting ? Run::Send : Run::Resend, attempts - failures, failures);
    else
        *message = attempts > 0 ? resultText(attempts, "건을 재전송하였습니다", failures) : QStringLiteral("재전송대상이 없습니다");
    return true;
}

bool DQSyncLogic::remove(const QList<SyncListRow> &rows, Tab tab, TSyncComm &comm, QString *message)
{
    comm.DataFolder = DataFolder;
    if (!comm.Login(true))
        return false;
    // Without a Confirm function the answer counts as no. An empty message tells the caller that
    // nothing was done and nothing needs saying.
    if (!Confirm || !Confirm(kRemoveQuestion)) {
        message->clear();
        return true;
    }
    Dataset queue;
    // seekExact below looks up the sync number, so the order by SYNC01 has to be set first.
    if (!openQueue(DataFolder, queue) || !queue.setOrder(QStringLiteral("SYNC01"))) {
        *message = queue.errorText();
        return true;
    }
    int attempts = 0, failures = 0, deleted = 0;
    bool cancelled = false;
    // Runs lock, delete, unlock and commit in turn and stops at the first that fails; the change
    // is then taken back and the lock released, so the next row starts clean.
    auto deleteRow = [&] {
        if (queue.lockRecord() && queue.deleteRecord() && queue.unlockRecord() && queue.commit())
            return true;
        queue.cancelChanges();
        queue.unlockRecord();
        return false;
    };
    for (int i = 0; i < rows.size(); ++i) {
        if (!progress(i + 1, rows.size())) {
            cancelled = true;
            break;
        }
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
        // The row is already gone from the queue, so there is nothing to ask of the server and it
        // counts neither as deleted nor as failed.
        if (!found)
            continue;
        // A fresh entry for each row, so that no value of the row before goes out with the delete;
        // only the sync number is set.
        comm.Entry = TSyncData();
        comm.Entry.sync(1) = rows[i].cols.value(9);
        comm.QueuedRow.clear(); // the row goes: no mark of it
        const bool removedThere = comm.SendDelete(false);
        if (comm.Cancelled) {
            cancelled = true; // given up before the server answered: neither deleted nor failed
            break;
        }
        ++attempts;
        // The server comes first. If it did not delete, the local row stays in the list and the
        // delete can be tried again.
        if (!removedThere) {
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
    if (cancelled)
        *message = cancelText(Run::Remove, deleted, failures);
    else
        *message = attempts > 0 ? resultText(deleted, "건을 삭제하였습니다", failures) : QStringLiteral("삭제대상이 없습니다");
    return true;
}

// Applies one memo and tells how it ended. The memo's line is written before its mark, so a stop
// between the two leaves the memo pending instead of marked without a line. upload is filled once
// the line is written; callers use it only for Done.
DQSyncLogic::Applied DQSyncLogic::applyMemo(quint32 recNo, bool listedPending, MemoUpload *upload)
{
    Dataset memos;
    if (!openMemos(DataFolder, memos))
        return Applied::NotWritten;
    // Every return after the table is open goes through here, so neither the record lock nor the
    // table stays behind.
    auto done = [&](Applied a) {
        if (memos.isRecordLocked())
            memos.unlockRecord();
        memos.close();
        return a;
    };
    if (!memos.go(recNo) || memos.isDeleted())
        return done(Applied::Gone);
    // The memo's row locked (a byte-range lock every PC sees) and read again under the lock
    // from the line's writing until its mark: a memo listed pending that another PC applied
    // meanwhile is not applied again.
    if (!memos.lockRecord())
        return done(Applied::InUse);
    // Asked a second time because another PC may have deleted the row between the first look and
    // the lock.
    if (memos.isDeleted())
        return done(Applied::Gone);
    // With listedPending false the mark is not looked at, so a memo already applied is written
    // once more.
    if (listedPending && memos.field(QStringLiteral("SYME12")).trimmed() == QLatin1String("Y"))
        return done(Applied::Elsewhere);
    const QString syncId = memos.field(QStringLiteral("SYME01")).trimmed();
    aSyncCustomer owner;
    // The owner as it stands now; a memo whose owner is unknown stays pending.
    if (syncId.isEmpty() || !CustomerBySyncId || !CustomerBySyncId(syncId, owner) || owner.Code.trimmed().isEmpty())
        return done(Applied::NoCustomer);
    // The memo's SYME09 goes before the line only if A1 is "Y", and the word "앱" only if A2 is
    // "Y"; otherwise the prefix is empty.
    const QString prefix1 = A1 == QLatin1String("Y") ? memos.field(QStringLiteral("SYME09")) : QString();
    const QString prefix2 = A2 == QLatin1String("Y") ? QStringLiteral("앱") : QString();
    QString memoFile;
    if (!InsertMemo || !InsertMemo(owner.Code, prefix1, prefix2, TSyncComm::ReceivedMemoText(memos, DataFolder), memoFile))
        return done(Applied::NotWritten);
    upload->syncId = syncId;
    upload->memoFile = memoFile;
    // The owner's code is stored with the mark, so a memo that came without a customer names one
    // from now on.
    bool ok = memos.setField(QStringLiteral("SYME12"), QStringLiteral("Y")) && memos.setField(QStringLiteral("SYME02"), owner.Code);
    // unlockRecord stands first so that it runs even when a field could not be set; commit follows
    // only if everything before it worked.
    ok = memos.unlockRecord() && ok && memos.commit();
    // Without its mark the memo is still pending: it is not counted as applied.
    return done(ok ? Applied::Done : Applied::NotMarked);
}

void DQSyncLogic::uploadMemo(const MemoUpload &upload, TSyncComm &comm)
{
    // The line is in the memo file: its upload is not given up by a cancel.
    const std::function<bool()> whileWaiting = comm.WhileWaiting;
    // The caller's function is replaced for this one post and put back at the end, so later posts
    // can be cancelled again.
    comm.WhileWaiting = TSyncComm::NotGivingUp(whileWaiting);
    comm.Entry = TSyncData();
    comm.Entry.sync(1) = upload.syncId;
    comm.Entry.sync(13) = upload.memoFile;
    comm.SendMemo(true);
    comm.WhileWaiting = whileWaiting;
}

// The order of the steps matters: claim, fetch, apply, release, upload. False means the login
// failed; everything else is told in message with true as the result.
bool DQSyncLogic::receiveMemos(TSyncComm &comm, QString *message)
{
    comm.DataFolder = DataFolder;
    if (!comm.Login(true))
        return false;
    // One PC at a time receives: from before the fetch until the memos are cleared on the
    // server, stored and applied here. The next PC's fetch then finds them cleared and its
    // walk finds them applied. The uploads of the memo files come after.
    Dataset receipt;
    if (!openMemos(DataFolder, receipt)) {
        *message = receipt.errorText();
        return true;
    }
    // The limit is longer than two timeouts, so that a PC still busy with the server can finish: a
    // TimeoutMs of 30000 gives 70000.
    const Dataset::Claim claim = comm.WaitForClaim(receipt, TSyncComm::ReceiptClaim, 2 * comm.TimeoutMs + 10000);
    if (claim != Dataset::Claim::Had) {
        receipt.close();
        *message = comm.Cancelled ? cancelText(Run::Receive, 0, 0)
                   : claim == Dataset::Claim::Failed ? comm.LastError
                                                     : TSyncComm::kReceiptBusy;
        return true;
    }
    // Set before the fetch, so that the customer of a memo can be looked up while it is being
    // received.
    comm.LookupCustomer = CustomerBySyncId;
    comm.ReceiveMemos(false);
    // Taken now because the uploads further down use the same comm object.
    const QString trouble = comm.ReceiptTrouble;
    // The record numbers are gathered first and the table closed, as applyMemo opens it for itself
    // and changes the mark this walk tests. The walk is in the order of SYME09, and the lines are
    // written in that order. Memos left pending by an earlier receipt are picked up too.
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
    // If the fetch was cancelled nothing is applied; memos already stored stay pending for the
    // next receipt.
    bool cancelled = comm.Cancelled;
    QList<MemoUpload> uploads;
    for (int i = 0; i < pending.size() && !cancelled; ++i) {
        if (!progress(i + 1, int(pending.size()))) {
            cancelled = true;
            break;
        }
        MemoUpload upload;
        if (applyMemo(pending[i], true, &upload) == Applied::Done) {
            ++applied;
            uploads << upload;
        }
    }
    // Ends the claim before the uploads, so another PC need not wait for them. The uploads run
    // even after a cancel, since their lines are already written.
    receipt.close();
    for (const MemoUpload &upload : uploads)
        uploadMemo(upload, comm);
    if (cancelled)
        *message = cancelText(Run::Receive, applied, 0);
    else
        *message = applied > 0 ? QString::number(applied) + QStringLiteral("건을 수신하였습니다") : QStringLiteral("수신자료가 없습니다");
    if (!trouble.isEmpty())
        *message += QStringLiteral("\r") + trouble;
    return true;
}

bool DQSyncLogic::applyMemos(const QList<SyncListRow> &rows, TSyncComm &comm, QString *message)
{
    comm.DataFolder = DataFolder;
    if (!comm.Login(true))
        return false;
    QMap<Applied, int> outcomes;
    bool cancelled = false;
    // Goes from the last row of the list up to the first, so the lines enter the memo files in
    // reverse list order; done counts upwards for the progress display.
    for (int i = int(rows.size()) - 1, done = 1; i >= 0; --i, ++done) {
        if (!progress(done, int(rows.size()))) {
            cancelled = true;
            break;
        }
        if (!rows[i].checked)
            continue;
        MemoUpload upload;
        // A row listed as applied and ticked by the user goes into the memo file again.
        const Applied a = applyMemo(rows[i].recNo, rows[i].cols.value(2) != QStringLiteral("완료"), &upload);
        ++outcomes[a];
        // Uploaded at once, row by row, since no claim is held here that other PCs would be
        // waiting for.
        if (a == Applied::Done)
            uploadMemo(upload, comm);
    }
    *message = applyText(outcomes, cancelled);
    return true;
}

// Works on the local table only and needs no login. False means the table could not be opened; a
// refused question gives true with an empty message.
bool DQSyncLogic::removeMemos(const QList<SyncListRow> &rows, QString *message)
{
    message->clear();
    bool any = false;
    for (const SyncListRow &r : rows)
        any = any || r.checked;
    // Checked before asking, so the user is not made to confirm a delete of nothing.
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
        // Stopping here keeps the deletes already made, and the message gives the counts reached
        // so far.
        if (!progress(i + 1, rows.size()))
            break;
        if (!rows[i].checked)
            continue;
        // A row that is missing, already deleted or locked elsewhere ends the chain and counts as
        // a failure; the others are still tried.
        if (memos.go(rows[i].recNo) && !memos.isDeleted() && memos.lockRecord() && memos.deleteRecord()
            && memos.unlockRecord() && memos.commit()) {
            ++deleted;
            // A long memo's whole text goes with its row (a re-sent memo still matches the cut).
            QFile::remove(TSyncComm::ReceivedMemoFile(DataFolder, rows[i].recNo));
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

// Reads the current user's rights at each call and keeps nothing. Sending needs the right to
// change records, the export the right to print, and the settings the supervisor's right.
DQSyncLogic::Rights DQSyncLogic::currentRights()
{
    Rights r;
    r.send = xRightEdit();
    r.remove = xRightDelete();
    r.exportList = xRightPrint();
    r.settings = xRightSupervisor();
    return r;
}
