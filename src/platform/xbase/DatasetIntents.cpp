// The intent log: what a writer records before it stores, and the repair of what a writer
// that died left.

#include "DatasetImpl.h"

namespace dq::xbase {

Status Dataset::Impl::useIntentLog()
{
    if (intents)
        return Status::ok();
    auto log = IntentLog::open(dbf->path(), layout().recordLength, true, dbf->diskFile().writesThrough());
    if (!log)
        return log.status();
    intents = std::move(*log);
    return Status::ok();
}

// The index batch that follows repairs abandoned intents once it has the lock (unless
// withRepair is false: nothing can have been left since the last look) and is recorded
// ahead of its writes. Failed, it lets go of the slots its repair claimed and, cut short,
// leaves its own (leaveCut) before the index lock goes: the next holder of the lock must find
// every batch that may be half in the file abandoned, so that it finishes it first. A slot
// still locked by us then would pass for a writer at work, and the next batch would build on
// a half-written tree and move the change counter past the record's.
void Dataset::Impl::hookIntentLog(IntentRepair &repair, bool withRepair, std::function<void()> leaveCut)
{
    NsxFile::WriteLockHook onLocked, look;
    if (withRepair) {
        onLocked = [&repair] { return repair.run(); };
        look = [&repair] { return repair.look(); };
    }
    nsx->setWriteHooks(
        std::move(onLocked),
        [this](uint16_t versionBefore, const std::vector<NsxWrite> &w) {
            return intents->writeAhead(versionBefore, w, fullCommit());
        },
        std::move(look),
        [this, &repair, leaveCut = std::move(leaveCut)] {
            repair.finish(false);
            if (nsx->lastBatchCutShort() && leaveCut)
                leaveCut();
        });
}

// At the full commit what an intent covers (the row, its memo, its keys, a repair's
// writes) is on the disk before the intent ends or a dead writer's slot is freed: the
// disk may keep the log's byte before the pages written ahead of it, and a power cut in
// between would leave an index half written with no intent left to tell. It is the
// commit's own flush made earlier (a file flushed is not flushed again); a failure is
// told at the commit.
void Dataset::Impl::flushBeforeIntentsEnd()
{
    if (!fullCommit())
        return;
    if (Status st = syncFiles(true); !st && flushFailure.isOk())
        flushFailure = st;
}

// The row's intent ends: cleared, or, for an appended row whose values did not reach the
// table, back to the blank append it still is.
void Dataset::Impl::endIntent(uint32_t r, const QByteArray &before, bool stored)
{
    if (!intents)
        return;
    if (!stored && before.isEmpty())
        intents->begin(IntentLog::Kind::Append, r, 0, {}, {}, false);
    else
        intents->clear();
}

// An index batch that fails once its writes are recorded in the intent log may have left
// any part of them in the index: the tree is whole again only when the record is written
// again (or the index rebuilt). The intent is not ended then but left, slot and record, as
// a writer that died leaves it, before the index lock is let go (see hookIntentLog): the
// next repair (this dataset's, at its next read or store, or another user's) finishes the
// batch from the record and gives the row the keys of what the table holds. Until then the
// index file runs that repair before any read or batch of ours and refuses it while the
// repair fails (NsxStore::settleCutBatch, or the batch's own onLocked hook);
// NsxFile::lastBatchCutShort tells only that the last batch was cut short.
bool Dataset::Impl::leaveIfCutShort(int *slotLeft)
{
    if (!intents || !nsx || !nsx->lastBatchCutShort())
        return false;
    const int slot = intents->leave();
    if (slotLeft)
        *slotLeft = slot;
    intentsSeenPending = true;
    lookedUnderTableLock = false;
    return true;
}

// The store of row r failed in its index batch, cut short; the index lock is still held.
// The row goes back to what the index knew of it (a new row as a blank marked deleted, so
// that neither the repair nor anyone reading finds a row of blanks), then the intent is left
// for the repair: whoever repairs reads the row as it is now.
void Dataset::Impl::leaveCutRow(uint32_t r, const QByteArray &before)
{
    QByteArray back = before.isEmpty() ? original : before;
    if (before.isEmpty())
        back[0] = '*';
    dbf->writeRecord(r, back);
    cutSlot = -1;
    leaveIfCutShort(&cutSlot);
    cutRow = r;
}

// After the store of a row was cut short (leaveCutRow, the lock let go since): the repair is
// tried at once, so that where the disk takes the writes again the index is whole before the
// failure is told. The row's next store starts from what the file then holds (settleCutRow).
Status Dataset::Impl::afterCutBatch(const Status &failure)
{
    // cutRow was set by leaveCutRow while the index lock was still held.
    (void)repairAtOpen();
    return failure;
}

// Before row r is stored again after its batch was cut short: the repair has run (ours now,
// or another user's before), and `before` becomes the image the file holds, whose keys the
// repair gave the row. So it stays for every later try of the row: a new row is new no more
// (the index lists it under that image), and a try that fails again before its batch leaves
// that image in the file. Fails while the repair cannot be made (the disk still full).
Status Dataset::Impl::settleCutRow(uint32_t r, QByteArray &before)
{
    if (cutRow != r)
        return Status::ok();
    if (Status st = repairAtOpen(); !st)
        return st;
    if (cutSlot >= 0) {
        auto left = intents->pending(cutSlot);
        if (!left)
            return left.status();
        if (*left) // claimed by another user's repair this moment
            return Status::lockTimeout(nsx->path(), QStringLiteral("the index is being put back in step by another user"));
    }
    QByteArray now;
    if (Status st = dbf->readRecord(r, now); !st)
        return st;
    before = now;
    if (r == recno) {
        original = now;
        isNew = false;
    }
    cutRow = 0;
    cutSlot = -1;
    return Status::ok();
}

// The look of repairAtOpen(): whether another writer left an intent and is gone (the log's
// directory read, the writer of each intent in it tried). Makes no change; *clean as
// there.
Result<bool> Dataset::Impl::abandonedIntents(bool *clean)
{
    if (clean)
        *clean = false;
    if (dbf->readOnly() || (intents && intents->activeKind() != IntentLog::Kind::None))
        return false; // our own store is under way: its write batch repairs
    if (!intents) {
        auto log = IntentLog::open(dbf->path(), layout().recordLength, false, dbf->diskFile().writesThrough());
        if (!log) {
            if (log.status().code() != Status::Code::NotFound)
                return log.status();
            if (clean)
                *clean = true; // no log: no writer ever left an intent
            return false;
        }
        intents = std::move(*log);
    }
    auto pending = intents->otherIntents();
    if (!pending)
        return pending.status();
    intentsSeenPending = !pending->empty();
    if (intentsSeenPending)
        lookedUnderTableLock = false;
    if (clean)
        *clean = !intentsSeenPending;
    // Intents of writers still at work are theirs to finish: only one whose writer is gone
    // calls for the repair (an intent of our own written, the index's write lock taken).
    // Seen pending, the log is looked at again at the next read.
    return intentsSeenPending && intents->anyAbandoned(*pending);
}

// At open, and when a read finds the index changed by someone else: intents other
// writers left when they died are repaired before this dataset reads anything. Repair
// under an intent of our own, so a repair cut short is itself repaired by the next one.
// *clean (when given): the log was looked at and no other writer had an intent in it.
// *repaired (when given): a writer that died had left one, and its repair was made.
Status Dataset::Impl::repairAtOpen(bool *clean, bool *repaired)
{
    if (repaired)
        *repaired = false;
    const Result<bool> needed = abandonedIntents(clean);
    if (!needed)
        return needed.status();
    if (!*needed)
        return Status::ok();
    if (repaired)
        *repaired = true;
    if (Status st = intents->begin(IntentLog::Kind::Repair, 0, 0, {}, {}, fullCommit()); !st)
        return st;
    const bool withIndex = nsx && nsx->tagCount() > 0;
    IntentRepair repair(*intents, *dbf, withIndex ? nsx.get() : nullptr, layout().blankRecord());
    Status result;
    bool cut = false;
    if (withIndex) {
        hookIntentLog(repair, true, [this, &cut] { cut = leaveIfCutShort(); });
        result = nsx->beginWrite();
        if (result)
            result = nsx->endWrite();
        nsx->setWriteHooks({}, {});
    } else {
        result = repair.run();
    }
    if (result && repair.needsRebuild())
        result = rebuildIndex(); // only reached with the table held alone
    if (result)
        flushBeforeIntentsEnd();
    repair.finish(result.isOk());
    if (!cut)
        intents->clear();
    if (result && clean) {
        // Under a table lock the repaired log is looked at once more: left clean, the
        // lock's holder need not look again while it holds the lock.
        auto again = intents->othersPending();
        *clean = again && !*again;
        intentsSeenPending = !*clean;
    }
    return result;
}

// A reader that has the table open looks at the intent log before it reads: a writer
// that died after its record reached the table but before its keys did (or left a
// blank append) changes nothing the index lock or the root header would show. The look
// is one stat() of the log while nothing changes; the log's directory is read when its
// size, stamp or file changed, while other writers had intents at the last look (one of
// them may have died since), and at least once a second (file stamps are coarse, so a
// write in the same tick as the last look would pass unseen).
//
// A step of a walk (next, prior) looks at most every 100 ms unless intents were seen:
// a walk over many rows must not pay a stat() per row. Positioning (first, last, a
// seek, a list read, a change check) always looks.
//
// While other writers keep changing the log (its stamp changed at the last stat), a
// dataset that has the log open reads the directory straight away: the stat would only
// tell it changed again, one more round trip on a network folder. The stat is asked
// again a second after the last one, which tells when the others have stopped.
Status Dataset::Impl::lookAtIntents(bool step)
{
    if (!dbf || dbf->readOnly() || dbf->exclusive() || intentPathNative.isEmpty() || lookedUnderTableLock
        || indexReadHolds > 0)
        return Status::ok();
    if (intents && intents->activeKind() != IntentLog::Kind::None)
        return Status::ok();
    if (step && !intentsSeenPending && intentStat.isValid() && intentStat.elapsed() < 100)
        return Status::ok();
    intentStat.start();
    const bool busy = intents && intentStampMoved && intentStampAsked.isValid() && intentStampAsked.elapsed() < 1000;
    if (!busy) {
        const IntentStamp now = currentIntentStamp();
        intentStampAsked.start();
        intentStampMoved = now != intentStamp;
        if (!now.present) {
            intentStamp = now;
            intentsSeenPending = false;
            return Status::ok();
        }
        if (!intentStampMoved && !intentsSeenPending && intentLook.isValid() && intentLook.elapsed() < 1000)
            return Status::ok();
        intentStamp = now;
    }
    intentLook.start();
    Status result = repairAtOpen();
    if (!result && result.code() != Status::Code::Corruption) {
        // The repair waits for a free moment (the index lock held elsewhere, a slow
        // share): the read goes on and the next one looks again.
        intentsSeenPending = true;
        return Status::ok();
    }
    return result;
}

Dataset::Impl::IntentStamp Dataset::Impl::currentIntentStamp() const
{
    IntentStamp now;
    struct stat st;
    io::count(io::Op::Stat);
    if (::stat(intentPathNative.constData(), &st) == 0) {
        now.present = true;
        now.size = int64_t(st.st_size);
        now.mtimeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        now.inode = uint64_t(st.st_ino);
    }
    return now;
}

} // namespace dq::xbase
