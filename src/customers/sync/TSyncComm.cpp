#include "customers/sync/TSyncComm.h"

#include "Dataset.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <QCoreApplication>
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

void TSyncComm::PostSoon(const QString &dataFolder, const QString &syncId)
{
    auto post = [dataFolder, syncId] {
        TSyncComm comm(dataFolder);
        comm.WhileWaiting = LettingEventsRun();
        if (comm.Login(true))
            comm.SendQueued(syncId, false, true);
    };
    if (QCoreApplication::instance())
        QTimer::singleShot(0, QCoreApplication::instance(), post);
    else
        post();
}

std::function<bool()> TSyncComm::LettingEventsRun(std::function<bool()> cancelled)
{
    return [cancelled = std::move(cancelled)] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return !cancelled || !cancelled();
    };
}
