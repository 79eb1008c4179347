#pragma once
// The sync window's look-ups over the personal customers: the person owning a sync id and the
// memo line written at the top of a person's memo file.

#include "customers/sync/DQSyncLogic.h"

// The person whose DQM00 is syncId (exactly): number, name, info, telephone (work when DQM39 is
// "1", else home, blanks removed), mobile. False for a blank or unknown id.
TFindCustomerBySyncIdFunc SyncOwnerProvider(const QString &dataFolder = QString());
// Writes prefix1 + prefix2 (+ a blank when not empty) + the trimmed memo as the first line of
// <data folder>\MEMO\DQM-<code>.TXT (replacing a blank first line). A blank code or one
// holding a path character writes nothing.
TInsertMemoLineFunc SyncMemoLineProvider(const QString &dataFolder = QString());
