#include "customers/sync/TSyncComm.h"

#include "Dataset.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>

namespace {

QString numbered(const char *prefix, int n)
{
    return QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(n, 2, 10, QLatin1Char('0'));
}

QString tSyncCommEngineText(const dq::xbase::Dataset &table)
{
    const QString opener = xOpenTableMessage(table);
    return opener.isEmpty() ? table.errorText() : opener;
}

} // namespace

QString TSyncData::syncColumn(int n) { return numbered("SYNC", n); }
QString TSyncData::headColumn(int n) { return numbered("HEAD", n); }
QString TSyncData::dataColumn(int n) { return numbered("DATA", n); }

TSyncComm::TSyncComm(const QString &dataFolder)
    : DataFolder(dataFolder.isEmpty() ? xDataFolder() : dataFolder)
{
}

bool TSyncComm::Save(QString *error)
{
    dq::xbase::Dataset queue;
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        queue.close();
        return false;
    };
    if (!OpenTableDQSYNC(DataFolder, queue, true, false))
        return fail(tSyncCommEngineText(queue));
    if (!queue.setOrder(QStringLiteral("SYNC01")))
        return fail(tSyncCommEngineText(queue));

    // Look-up and append under the table lock: one row per sync id, whoever queues it.
    if (!queue.lockTable())
        return fail(tSyncCommEngineText(queue));
    const bool found = queue.seekExact(Entry.sync(1));
    if (!found && !queue.lastError().isOk()) {
        queue.unlockTable();
        return fail(tSyncCommEngineText(queue));
    }
    if (!found && !queue.appendBlank()) {
        queue.unlockTable();
        return fail(tSyncCommEngineText(queue));
    }
    bool ok = true;
    for (int n = 1; ok && n <= TSyncData::kSyncFields; ++n)
        ok = queue.setField(TSyncData::syncColumn(n), Entry.sync(n));
    for (int n = 1; ok && n <= TSyncData::kItems; ++n)
        ok = queue.setField(TSyncData::headColumn(n), Entry.head(n))
            && queue.setField(TSyncData::dataColumn(n), Entry.data(n));
    if (!ok) {
        const QString text = tSyncCommEngineText(queue);
        queue.cancelChanges();
        queue.unlockTable();
        return fail(text);
    }
    if (!queue.unlockTable() || !queue.commit())
        return fail(tSyncCommEngineText(queue));
    queue.close();
    if (Entry.Mode == QLatin1String("R"))
        PostSoon(DataFolder, Entry.sync(1));
    return true;
}

namespace {

// How often a real-time post looks again whether the post in flight before it has ended.
constexpr int kPostRetryMs = 200;

// Whether a post of the queue row of syncId holds the row's claim now, here or on another PC.
// A table that does not open is no one's: the post then says what is wrong.
bool rowBeingPosted(const QString &dataFolder, const QString &syncId)
{
    dq::xbase::Dataset queue;
    if (!OpenTableDQSYNC(dataFolder, queue, false, false))
        return false;
    const bool elsewhere = queue.claimValue(syncId.trimmed()) == dq::xbase::Dataset::Claim::Elsewhere;
    queue.close(); // lets a claim had go again
    return elsewhere;
}

// Posts the queue row of syncId once no other post of it is in flight. While one is, this
// looks again from the event loop (the post in flight may be this PC's own, waiting on the
// server with the events running: waiting here would hold it up) until until has passed,
// and then tells the user the row waits in the queue. After an earlier post the row is
// posted only while it is still waiting: a post that went out with these values marked it.
void postQueuedRow(const QString &dataFolder, const QString &syncId, bool retry, QDeadlineTimer until)
{
    if (!rowBeingPosted(dataFolder, syncId)) {
        TSyncComm comm(dataFolder);
        comm.LoadAccount();
        if (comm.Server.isEmpty()) {
            // The change stays waiting in the queue and goes with a send once an address is set.
            xMessage(TSyncComm::kNoServer + QStringLiteral("\r\r변경된 고객자료는 대기문서함(전송대기)에 보관되어 있습니다."));
            return;
        }
        comm.WhileWaiting = TSyncComm::LettingEventsRun();
        if (!comm.Login(true))
            return;
        if (comm.SendQueued(syncId, retry, true) != TSyncComm::Posted::Busy)
            return;
    }
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || until.hasExpired()) {
        xMessage(TSyncComm::kWaitsInQueue);
        return;
    }
    QTimer::singleShot(kPostRetryMs, app, [dataFolder, syncId, until] { postQueuedRow(dataFolder, syncId, true, until); });
}

} // namespace

void TSyncComm::PostSoon(const QString &dataFolder, const QString &syncId)
{
    // A post in flight takes at most the server's time-out (its log-in came before its claim).
    TSyncComm account(dataFolder);
    account.LoadAccount();
    const QDeadlineTimer until(2 * qint64(account.TimeoutMs) + 1000);
    if (QCoreApplication::instance())
        QTimer::singleShot(0, QCoreApplication::instance(), [dataFolder, syncId, until] {
            postQueuedRow(dataFolder, syncId, false, until);
        });
    else
        postQueuedRow(dataFolder, syncId, false, until);
}

dq::xbase::Dataset::Claim TSyncComm::WaitForClaim(dq::xbase::Dataset &table, const QString &value, int waitMs)
{
    using Claim = dq::xbase::Dataset::Claim;
    const QDeadlineTimer until(waitMs);
    for (;;) {
        const Claim claim = table.claimValue(value);
        if (claim == Claim::Failed)
            LastError = tSyncCommEngineText(table);
        if (claim != Claim::Elsewhere || until.hasExpired())
            return claim;
        if (WhileWaiting && !WhileWaiting()) {
            Cancelled = true;
            return Claim::Elsewhere;
        }
        QThread::msleep(20);
    }
}

std::function<bool()> TSyncComm::LettingEventsRun(std::function<bool()> cancelled)
{
    return [cancelled = std::move(cancelled)] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return !cancelled || !cancelled();
    };
}

std::function<bool()> TSyncComm::NotGivingUp(std::function<bool()> whileWaiting)
{
    if (!whileWaiting)
        return {};
    return [whileWaiting = std::move(whileWaiting)] {
        whileWaiting();
        return true;
    };
}
