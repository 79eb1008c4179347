// Writing rows: the record write point, appends, locks and claims.

#include "DatasetImpl.h"

namespace dq::xbase {

//
// Every record image that reaches the table after its append goes through here: field
// changes, delete and recall, written at unlock, commit, move or close. `before` is the
// image the table held (empty for a row appended since its last store, which the
// indexes have not seen yet); `after` is the new plain image. Memo values are already
// in the SMT file. The record is written first, then every tag's keys change under the
// index's write lock (one batch: all tags or none), before the record lock is released.
// When the index takes nothing (lock time-out, damage, disk), the record is written back
// as it was, so table and index stay in step and the change stays pending.
Status Dataset::Impl::storeRecord(uint32_t r, const QByteArray &given, const QByteArray &after)
{
    QByteArray before = given;
    if (Status st = settleCutRow(r, before); !st)
        return st;
    // Without an index a store has nothing to bring into step: a row is written by one
    // write. Only the append's own intent (a blank left by a writer that died) stays,
    // cleared below once the row holds its values.
    const bool journal = journaling() && hasTags();
    if (journal || intentCompanion) {
        const auto kind = before.isEmpty() ? IntentLog::Kind::StoreNew : IntentLog::Kind::Store;
        Status st = journal ? useIntentLog() : Status::ok();
        if (st)
            st = beginIntent(kind, r, before, after, journal);
        if (!st)
            return st;
        if (journal)
            crashPoint("intent-written");
    }
    if (Status st = dbf->writeRecord(r, after); !st) {
        endIntent(r, before, false);
        return st;
    }
    crashPoint("record-written");
    ++writes;
    return storeKeys(r, before, after, journal);
}

// The second half of a store: record r holds `after` in the file; every tag's keys change
// from `before` (empty: the indexes have not seen the row) in one write batch, and the
// row's intent ends. When the index takes nothing the record is written back as
// `original` and the change stays pending.
Status Dataset::Impl::storeKeys(uint32_t r, const QByteArray &before, const QByteArray &after, bool journal)
{
    if (!nsx || nsx->tagCount() == 0) {
        endIntent(r, before, true);
        return Status::ok();
    }
    // Where this PC keeps the row's write until a flush (NFS), the row goes to the server
    // before its keys can be seen: another PC that finds a key reads the row then, and
    // would read the bytes from before (a new row as zeros) until this save lets its
    // locks go. The commit's own flush of the table is this one, made earlier; a failure
    // is told there (a failed flush is reported once). A table held alone has no reader.
    if (dbf->writesWaitOnThisPc() && !dbf->exclusive())
        if (Status st = dbf->sync(true); !st && flushFailure.isOk())
            flushFailure = st;
    std::optional<IntentRepair> repair;
    if (journal) {
        repair.emplace(*intents, *dbf, nsx.get(), layout().blankRecord());
        hookIntentLog(*repair, !lookedUnderTableLock, [this, r, &before] { leaveCutRow(r, before); });
    }
    NsxStatus change;
    NsxStatus batch = nsx->beginWrite();
    if (batch) {
        change = before.isEmpty() ? nsx->addRecord(r, after.constData()) : nsx->updateRecord(r, before.constData(), after.constData());
        crashPoint("index-changed");
        batch = nsx->endWrite();
    }
    if (repair) {
        nsx->setWriteHooks({}, {});
        if (batch && repair->needsRebuild())
            batch = rebuildIndex();
        if (batch)
            flushBeforeIntentsEnd();
        repair->finish(batch.isOk());
        if (batch)
            crashPoint("index-written");
    }
    // A change whose batch was written and that still reports damage found the index out
    // of step with the table (an old key missing); the new keys are in, the row is stored.
    if (batch && (change || change.code() == NsxStatus::Code::Corruption)) {
        if (!change)
            qWarning().noquote() << "index out of step with its table:" << change.message();
        endIntent(r, before, true);
        return Status::ok();
    }
    if (journal && !batch && nsx->lastBatchCutShort())
        return afterCutBatch(batch);
    dbf->writeRecord(r, before.isEmpty() ? original : before);
    endIntent(r, before, false);
    return batch ? change : batch;
}

// A deferred append reaches the table in one write, with its values: under the header
// lock, the new record locked (and, when the caller lets it go next, unlocked with the
// header lock), as any append. With no blank in the file at any moment, no intent is
// needed: a writer that dies before this leaves nothing, after it a complete row.
//
// With an index the row's intent (its number and values) is written under the header
// lock, once the number is final and before the row: a writer that dies after the append
// leaves a row the next user gives its keys (or, a blank, marks deleted). The row stays
// locked until its keys are in.
Status Dataset::Impl::storeDeferredAppend(bool releasing)
{
    const bool withIndex = hasTags();
    const bool journal = journaling() && withIndex;
    const bool keepLocked = withIndex || !releasing || dbf->exclusive() || fullCommit();
    if (journal)
        if (Status st = useIntentLog(); !st)
            return st;
    bool intentWritten = false;
    const auto intent = [&](uint32_t r) -> Status {
        if (Status st = promised(r); !st)
            return st;
        if (!journal && !intentCompanion)
            return Status::ok();
        Status st = beginIntent(IntentLog::Kind::StoreNew, r, {}, buffer, journal);
        intentWritten = st.isOk() && journal;
        if (st && journal)
            crashPoint("intent-written");
        return st;
    };
    auto r = dbf->appendRecord(buffer, env->lockTimeoutMs, keepLocked, intent);
    if (!r) {
        if (intentWritten)
            intents->clear();
        return r.status();
    }
    appendDeferred = false;
    appendAt = 0;
    recno = *r;
    if (keepLocked && !dbf->exclusive())
        lockedRecords.insert(*r);
    ++writes;
    // The row and the count are written: the append itself is over. Other users' appends
    // go on while this row's keys are stored (its record lock stays until they are in).
    if (keysAfterAppendLock && appendLocked) {
        dbf->unlockAppend();
        appendLocked = false;
    }
    if (!withIndex)
        return Status::ok();
    // The append is the row's arrival and its record's write at once.
    crashPoint("blank-appended");
    crashPoint("record-written");
    return storeKeys(*r, QByteArray(), buffer, journal);
}

// Gives a deferred append its row number: a reserved row is appended, marked deleted so
// that nobody counts it as a row while its values are still to come (a writer that dies
// now leaves exactly that), and locked. Its values are stored over it as for any row.
Status Dataset::Impl::settleAppend()
{
    if (!appendDeferred)
        return Status::ok();
    // With an index the reserved row is a plain blank under an intent of its own, as any
    // blank appended ahead of its values: a writer that dies leaves a blank the next user
    // marks deleted and gives its keys.
    QByteArray reserved = layout().blankRecord();
    const bool journal = journaling() && hasTags();
    if (journal) {
        auto count = dbf->recordCount();
        Status st = count ? useIntentLog() : count.status();
        if (st)
            st = intents->begin(IntentLog::Kind::Append, 0, *count, {}, {}, fullCommit());
        if (!st)
            return st;
    } else {
        reserved[0] = '*';
    }
    auto r = dbf->appendRecord(reserved, env->lockTimeoutMs, true, [this](uint32_t n) { return promised(n); });
    if (!r) {
        if (journal)
            intents->clear();
        return r.status();
    }
    appendDeferred = false;
    appendAt = 0;
    recno = *r;
    original = reserved;
    if (!dbf->exclusive())
        lockedRecords.insert(*r);
    crashPoint("blank-appended");
    return Status::ok();
}

// Whether a deferred append may become row r: the number appendNumber() gave it, if any.
Status Dataset::Impl::promised(uint32_t r) const
{
    if (appendAt == 0 || r == appendAt)
        return Status::ok();
    return Status::invalidArgument(dbf->path(), QStringLiteral("the new record would be record %1, not record %2 as "
                                                               "promised; nothing was appended")
                                                    .arg(r)
                                                    .arg(appendAt));
}

bool Dataset::Impl::settled()
{
    if (Status st = settleAppend(); !st)
        return fail(st);
    return true;
}

// Hands every file to the OS and, with toDisk, waits until it is on the disk. Index
// files are flushed here as well (after the table, as they were written; on a network
// folder all at once, each flush being a round trip; the first failure is returned once
// every one has ended). A flush of the table made ahead of this one and failed is told
// first.
Status Dataset::Impl::syncAll(bool toDisk)
{
    Status earlier = std::exchange(flushFailure, Status::ok());
    Status st = syncFiles(toDisk);
    return earlier.isOk() ? st : earlier;
}

Status Dataset::Impl::syncFiles(bool toDisk)
{
    if (toDisk && (smt || nsx) && concurrentIo()) {
        std::vector<std::function<Status()>> flushes{[this] { return dbf->sync(true); }};
        if (smt)
            flushes.push_back([this] { return smt->sync(true); });
        if (nsx)
            flushes.push_back([this]() -> Status { return nsx->sync(); });
        std::vector<Status> results(flushes.size());
        io::runConcurrently(flushes.size(), [&](size_t i) { results[i] = flushes[i](); });
        for (const Status &st : results)
            if (!st)
                return st;
        return Status::ok();
    }
    if (Status st = dbf->sync(toDisk); !st)
        return st;
    if (smt)
        if (Status st = smt->sync(toDisk); !st)
            return st;
    if (nsx && toDisk)
        if (NsxStatus s = nsx->sync(); !s)
            return s;
    return Status::ok();
}

// Stores the row's changes (storeChanges). A companion of the store's intent
// (setIntentCompanion) goes with it: written with the intent, alone when the store writes
// nothing, dropped when the store fails before its intent.
Status Dataset::Impl::flushRecord(bool releasing)
{
    Status st = storeChanges(releasing);
    if (std::function<Status()> companion = std::exchange(intentCompanion, {}); companion && st)
        st = companion();
    // The change an appended row's lock was kept for is stored: the lock goes.
    if (st && heldForStore != 0 && !(dirty && recno == heldForStore)) {
        if (!tableLocked && lockedRecords.erase(heldForStore))
            dbf->unlockRecord(heldForStore);
        heldForStore = 0;
    }
    return st;
}

// The store's intent, with the caller's companion write (setIntentCompanion) where there
// is one: where each call is a round trip the two are written and flushed at the same
// time (each is complete before the row is written, and neither needs the other: a writer
// that dies between them leaves an intent of a row not written, which is dropped). A
// failure of either fails the store; an intent written for a companion that failed is
// cleared again. Without a journal only the companion is written.
Status Dataset::Impl::beginIntent(IntentLog::Kind kind, uint32_t r, const QByteArray &before, const QByteArray &after, bool journal)
{
    std::function<Status()> companion = std::exchange(intentCompanion, {});
    const auto own = [&]() -> Status {
        return journal ? intents->begin(kind, r, 0, before, after, fullCommit()) : Status::ok();
    };
    if (!companion)
        return own();
    if (!journal || !concurrentIo()) {
        if (Status st = companion(); !st)
            return st;
        return own();
    }
    Status mine, theirs;
    io::runConcurrently(2, [&](size_t i) {
        if (i == 0)
            theirs = companion();
        else
            mine = own();
    });
    if (!theirs) {
        if (mine)
            intents->clear();
        return theirs;
    }
    return mine;
}

// Writes the pending change of the current row: memos first, then the record, then the
// old memo blocks are released. `releasing`: the row's lock goes right after (unlock), so
// a deferred append may let it go with the header lock.
Status Dataset::Impl::storeChanges(bool releasing)
{
    if (!dirty)
        return Status::ok();
    if (!mayChangeRow())
        return Status::notLocked(dbf->path(), QStringLiteral("record %1 is not locked").arg(recno));
    // Values set to what the row holds: the row was read under the lock that allows the
    // change, so the file and its keys hold these bytes already. Nothing is written.
    if (!isNew && !appendDeferred && !storeFailed && pendingMemos.empty() && buffer == original) {
        dirty = false;
        return Status::ok();
    }
    std::vector<MemoPointer> written, oldBlocks;
    auto undoMemos = [&] {
        for (const MemoPointer &p : written)
            smt->release(p);
    };
    for (const auto &[index, value] : pendingMemos) {
        const FieldInfo &f = layout().fields[size_t(index)];
        const MemoPointer old = MemoPointer::decode(original.constData() + f.offset);
        MemoPointer fresh = MemoPointer::emptyString();
        if (!value.isEmpty()) {
            auto w = smt->write(value);
            if (!w) {
                undoMemos();
                return w.status();
            }
            fresh = *w;
            written.push_back(fresh);
        }
        fresh.encode(buffer.data() + f.offset);
        if (!old.isEmpty())
            oldBlocks.push_back(old);
    }
    const Status stored = appendDeferred ? storeDeferredAppend(releasing) : storeRecord(recno, isNew ? QByteArray() : original, buffer);
    if (Status st = stored; !st) {
        storeFailed = true;
        undoMemos();
        for (const auto &[index, value] : pendingMemos) {
            const FieldInfo &f = layout().fields[size_t(index)];
            std::memcpy(buffer.data() + f.offset, original.constData() + f.offset, f.width);
        }
        return st;
    }
    // The record no longer points at the old blocks. A failure to free them only
    // leaves them unused until the next pack; the row itself is stored.
    for (const MemoPointer &p : oldBlocks)
        smt->release(p);
    original = buffer;
    dirty = false;
    isNew = false;
    storeFailed = false;
    pendingMemos.clear();
    return Status::ok();
}

// ---- writing ---------------------------------------------------------------------------------

bool Dataset::appendBlank()
{
    if (!d_->requireOpen())
        return false;
    if (d_->dbf->readOnly())
        return d_->fail(Status::readOnly(d_->dbf->path()));
    if (Status st = d_->flushRecord(); !st)
        return d_->fail(st);
    // The row reaches the file whole when it is first stored, its keys right after (or it is
    // reserved once its number is asked for): one append, no blank written first. Fast
    // appends (imports) go the same way without an intent. The row is built in the buffer's
    // own storage, kept from row to row.
    if (d_->blankRow.size() != qsizetype(d_->layout().recordLength))
        d_->blankRow = d_->layout().blankRecord();
    d_->original = d_->blankRow;
    copyInto(d_->buffer, d_->blankRow);
    d_->recno = 0;
    d_->pendingMemos.clear();
    d_->dirty = true;
    d_->isNew = true;
    d_->appendDeferred = true;
    d_->eof = d_->bof = false;
    return true;
}

bool Dataset::lockRecord(Wait wait)
{
    if (!d_->requireRow())
        return false;
    if (d_->appendDeferred || d_->dbf->exclusive() || d_->tableLocked || d_->lockedRecords.count(d_->recno))
        return true;
    if (Status st = d_->dbf->lockRecord(d_->recno, wait == Wait::Once ? 0 : d_->env->lockTimeoutMs); !st)
        return d_->fail(st);
    d_->lockedRecords.insert(d_->recno);
    // Lock, then re-read: another user may have changed the row since we read it.
    if (!d_->dirty)
        if (Status st = d_->loadRecord(d_->recno); !st)
            return d_->fail(st);
    return true;
}

bool Dataset::unlockRecord()
{
    if (!d_->dbf || (d_->recno == 0 && !d_->appendDeferred))
        return true;
    // Whether the row was new before this try: the repair of its cut batch, run within the
    // try, makes it an old row even when the try then fails.
    const bool wasNew = d_->isNew;
    bool ok = true;
    if (Status st = d_->flushRecord(true); !st)
        ok = d_->fail(st);
    if (ok && d_->fullCommit())
        if (Status st = d_->syncAll(true); !st)
            ok = d_->fail(st);
    // An appended row whose values (or take-back) could not be stored stays locked until
    // they are (heldForStore): let go now, the row would stay in the file as the failed
    // store left it, and every later store, move or append would be refused for want of
    // its lock. So does such a row held already, which the repair of its cut batch made
    // an old row before this try failed as well.
    const bool held = wasNew || d_->isNew || d_->heldForStore == d_->recno;
    if (!ok && d_->dirty && held && !d_->appendDeferred && d_->lockedRecords.count(d_->recno)) {
        d_->heldForStore = d_->recno;
        return false;
    }
    if (d_->lockedRecords.erase(d_->recno))
        d_->dbf->unlockRecord(d_->recno);
    return ok;
}

bool Dataset::isRecordLocked() const
{
    if (d_->dbf && d_->appendDeferred)
        return true; // the row is ours alone until it is in the file
    return d_->dbf && d_->recno != 0 && (d_->dbf->exclusive() || d_->tableLocked || d_->lockedRecords.count(d_->recno));
}

bool Dataset::lockTable(RowRead read)
{
    if (!d_->requireOpen())
        return false;
    if (d_->tableLocked || d_->dbf->exclusive())
        return true;
    if (Status st = d_->dbf->lockFile(d_->env->lockTimeoutMs, d_->lockedRecords); !st)
        return d_->fail(st);
    // The table lock guards checks of the whole table (a free number): a row a dead writer
    // stored without its keys is put into the index first.
    bool clean = false;
    if (Status st = d_->repairAtOpen(&clean); !st) {
        d_->dbf->unlockFile();
        return d_->fail(st);
    }
    d_->tableLocked = true;
    d_->lookedUnderTableLock = clean;
    if (read == RowRead::Again && d_->recno != 0 && !d_->dirty)
        if (Status st = d_->loadRecord(d_->recno); !st)
            return d_->fail(st);
    return true;
}

bool Dataset::unlockTable()
{
    if (!d_->dbf)
        return true;
    bool ok = true;
    if (Status st = d_->flushRecord(); !st)
        ok = d_->fail(st);
    // Releasing the file range also ends record locks inside it; drop them all together.
    // Everything is written by now; the wait for the disk (full commit level) comes after
    // the lock is let go, so the other users do not wait for it as well.
    d_->releaseAllLocks();
    if (ok && d_->fullCommit())
        if (Status st = d_->syncAll(true); !st)
            ok = d_->fail(st);
    return ok;
}

bool Dataset::lockAppend(ChecksUnder checks)
{
    if (!d_->requireOpen())
        return false;
    if (d_->tableLocked || d_->appendLocked || d_->dbf->exclusive())
        return true;
    if (Status st = d_->dbf->lockAppend(d_->env->lockTimeoutMs); !st)
        return d_->fail(st);
    // Checks of the whole table made under it (a free number) see every stored row: a row a
    // dead writer stored without its keys is put into the index first.
    if (Status st = checks == ChecksUnder::Table ? d_->repairAtOpen() : Status::ok(); !st) {
        d_->dbf->unlockAppend();
        return d_->fail(st);
    }
    d_->appendLocked = true;
    return true;
}

bool Dataset::unlockAppend()
{
    if (!d_->dbf)
        return true;
    bool ok = true;
    const bool held = d_->appendLocked;
    if (Status st = d_->flushRecord(); !st)
        ok = d_->fail(st);
    if (!held)
        return ok;
    if (d_->appendLocked) // nothing appended, or the append let it go already (unlockAppendBeforeKeys)
        d_->dbf->unlockAppend();
    d_->appendLocked = false;
    if (ok && d_->fullCommit())
        if (Status st = d_->syncAll(true); !st)
            ok = d_->fail(st);
    return ok;
}

bool Dataset::unlockAppendBeforeKeys()
{
    d_->keysAfterAppendLock = true;
    const bool ok = unlockAppend();
    d_->keysAfterAppendLock = false;
    return ok;
}

namespace {
// Claims lie beyond every lock scheme's ranges (the highest 32-bit one ends at 2^32) and far
// below the 64-bit scheme's base: one byte of a 2^30-byte span per value.
constexpr int64_t kClaimBase = int64_t(1) << 32;
constexpr uint64_t kClaimSpan = uint64_t(1) << 30;

int64_t claimOffset(const QString &value)
{
    uint64_t h = 14695981039346656037ull; // FNV-1a: the same place on every PC
    for (const char c : value.toUtf8()) {
        h ^= uint8_t(c);
        h *= 1099511628211ull;
    }
    return kClaimBase + int64_t(h % kClaimSpan);
}
} // namespace

Dataset::Claim Dataset::claimValue(const QString &value)
{
    if (!d_->requireOpen())
        return Claim::Failed;
    const int64_t at = claimOffset(value);
    // Had already: on an SMB share a second lock of a range its handle holds is refused.
    if (d_->dbf->exclusive() || claims(value))
        return Claim::Had;
    if (Status st = d_->dbf->diskFile().tryLock(at, 1, DiskFile::LockKind::Exclusive); !st) {
        if (st.code() == Status::Code::LockTimeout)
            return Claim::Elsewhere;
        d_->fail(st);
        return Claim::Failed;
    }
    return Claim::Had;
}

void Dataset::releaseValue(const QString &value)
{
    if (d_->dbf && !d_->dbf->exclusive())
        d_->dbf->diskFile().unlock(claimOffset(value), 1);
}

bool Dataset::claims(const QString &value) const
{
    return d_->dbf && !d_->dbf->exclusive() && d_->dbf->diskFile().holdsWithin(claimOffset(value), 1);
}

bool Dataset::finishDeadWriters(bool *repaired)
{
    if (repaired)
        *repaired = false;
    d_->lastError = Status::ok();
    if (!d_->requireOpen())
        return false;
    if (Status st = d_->repairAtOpen(nullptr, repaired); !st)
        return d_->fail(st);
    return true;
}

bool Dataset::deleteRecord()
{
    if (!d_->beginChange())
        return false;
    d_->buffer[0] = '*';
    d_->dirty = true;
    return true;
}

bool Dataset::recall()
{
    if (!d_->beginChange())
        return false;
    d_->buffer[0] = ' ';
    d_->dirty = true;
    return true;
}

uint32_t Dataset::appendNumber()
{
    if (!d_->requireOpen())
        return 0;
    if (!d_->appendDeferred) {
        d_->fail(Status::invalidArgument(d_->dbf->path(), QStringLiteral("no appended row waits for its number")));
        return 0;
    }
    if (!d_->tableLocked && !d_->appendLocked && !d_->dbf->exclusive()) {
        d_->fail(Status::notLocked(d_->dbf->path(), QStringLiteral("the number of a new row is known only under the table or append lock")));
        return 0;
    }
    auto n = d_->dbf->nextAppendNumber();
    if (!n) {
        d_->fail(n.status());
        return 0;
    }
    d_->appendAt = *n;
    return *n;
}

bool Dataset::isDeleted() const
{
    return (d_->recno != 0 || d_->appendDeferred) && d_->buffer.size() > 0 && d_->buffer[0] == '*';
}

bool Dataset::commit()
{
    if (!d_->requireOpen())
        return false;
    if (Status st = d_->flushRecord(); !st)
        return d_->fail(st);
    if (d_->fastAppend)
        return true;
    if (Status st = d_->syncAll(d_->level == CommitLevel::Full); !st)
        return d_->fail(st);
    return true;
}

void Dataset::setFastAppend(bool on)
{
    if (d_->fastAppend == on)
        return;
    if (!on && d_->dbf) {
        d_->fastAppend = false;
        commit();
        d_->dbf->setWriteBehind(false);
        return;
    }
    d_->fastAppend = on;
    if (d_->dbf)
        d_->dbf->setWriteBehind(on);
}

bool Dataset::fastAppend() const { return d_->fastAppend; }

bool Dataset::concurrentIo() const { return d_->dbf && d_->concurrentIo(); }
bool Dataset::writesThrough() const { return d_->dbf && d_->dbf->diskFile().writesThrough(); }

void Dataset::setIntentCompanion(std::function<Status()> write) { d_->intentCompanion = std::move(write); }

} // namespace dq::xbase
