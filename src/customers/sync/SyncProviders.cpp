/*
 * Wraps the customer look-up and the memo-line writer as callbacks bound to one data folder, in
 * the types the sync classes hold.
 */
#include "customers/sync/SyncProviders.h"

#include "customers/persons/uLibDQPrt.h"

TFindCustomerBySyncIdFunc SyncOwnerProvider(const QString &dataFolder)
{
    // The folder is captured by value because the callback outlives this call's reference.
    return [dataFolder](const QString &syncId, aSyncCustomer &c) {
        if (syncId.trimmed().isEmpty())
            return false; // a blank id would find the first person without one
        if (!FindCustomerBySyncId(syncId.trimmed(), c.Code, c.Name, c.Info, c.Tel, c.Mobile, dataFolder))
            return false;
        // Code and Tel stay exactly as the look-up filled them.
        c.Name = c.Name.trimmed();
        c.Info = c.Info.trimmed();
        c.Mobile = c.Mobile.trimmed();
        return true;
    };
}

TInsertMemoLineFunc SyncMemoLineProvider(const QString &dataFolder)
{
    return [dataFolder](const QString &code, const QString &prefix1, const QString &prefix2, const QString &memo,
                        QString &memoFile) { return InsertMemoLine(code, prefix1, prefix2, memo, memoFile, dataFolder); };
}
