// Opening and closing a table, with its memo and index files.

#include "DatasetImpl.h"

#include <algorithm>
#include <map>
#include <ctime>
#include <mutex>

namespace dq::xbase {

namespace {

// The index files whose every tag was reached end to end by an open in this process, as they
// were then: the file (device, inode, size and time as the open's fstat found them) and the
// root header's change counter read under the index lock. Every writer of the file moves the
// counter and the file's time, so a file that still shows both is the file checked: an open
// of it need not walk its tags again (the list windows open the same tables over and over).
// File times are coarse: a file is kept only when its time lay a second behind the check,
// so that any write after the check leaves a time of its own.
struct CheckedIndex {
    NsxFileStamp stamp;
    uint16_t version = 0;
    int tags = 0;
    bool operator==(const CheckedIndex &) const = default;
};

class CheckedIndexes {
public:
    bool holds(const CheckedIndex &c)
    {
        std::lock_guard lock(mutex_);
        return std::find(seen_.begin(), seen_.end(), c) != seen_.end();
    }
    void add(const CheckedIndex &c)
    {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        if (int64_t(now.tv_sec) * 1000000000 + now.tv_nsec - c.stamp.mtimeNs < 1000000000)
            return;
        std::lock_guard lock(mutex_);
        std::erase_if(seen_, [&c](const CheckedIndex &o) { return o.stamp.device == c.stamp.device && o.stamp.inode == c.stamp.inode; });
        if (seen_.size() >= kKept)
            seen_.erase(seen_.begin());
        seen_.push_back(c);
    }

private:
    static constexpr size_t kKept = 64;
    std::mutex mutex_;
    std::vector<CheckedIndex> seen_;
};

CheckedIndexes &checkedIndexes()
{
    static CheckedIndexes all;
    return all;
}

} // namespace

void Dataset::Impl::setNoRow(bool atEof, bool atBof)
{
    recno = 0;
    eof = atEof;
    bof = atBof;
    buffer = layout().blankRecord();
    original = buffer;
    dirty = false;
    storeFailed = false;
    isNew = false;
    appendDeferred = false;
    appendAt = 0;
    pendingMemos.clear();
}

Status Dataset::Impl::loadRecord(uint32_t r)
{
    QByteArray rec;
    if (Status st = dbf->readRecord(r, rec); !st)
        return st;
    entryRec = 0;
    buffer = rec;
    original = rec;
    storeFailed = false;
    recno = r;
    dirty = false;
    isNew = false;
    appendDeferred = false;
    appendAt = 0;
    pendingMemos.clear();
    return Status::ok();
}

NsxOpenOptions Dataset::Impl::indexOptions() const
{
    NsxOpenOptions o;
    o.exclusive = dbf->exclusive();
    o.readOnly = dbf->readOnly();
    o.lockScheme = env->lockScheme == LockScheme::Clipper ? NsxLockScheme::Clipper : NsxLockScheme::FoxPro;
    o.lockTimeoutMs = env->lockTimeoutMs;
    // The disk flush follows the commit level in syncAll(), like the table's own, so fast
    // appends skip it too.
    o.syncWrites = false;
    o.concurrentWrites = concurrentWrites();
    o.concurrentReads = concurrentIo();
    o.sharedReadLocks = !dbf->diskFile().onSmbShare();
    o.writeThrough = dbf->diskFile().writesThrough();
    return o;
}

void Dataset::Impl::dropIndex()
{
    listCursor.reset();
    cursor.reset();
    nsx.reset();
    indexReadHolds = 0;
    indexDamage = Status::ok();
    order = 0;
    scopeLow.clear();
    scopeHigh.clear();
    found = false;
    ++viewSerial;
}

// The entry c stands on (a tag's first or last): an entry beyond the table's rows, or a first
// entry whose row does not hold its key, means the file does not belong to the table as it is
// (another folder's index copied in, a table restored without its index). An index copied from
// elsewhere shows it at the start of the tags whose keys differ: one row read per tag at most
// (rows: those read for the tags before; tags of blank keys mostly start at the same row). A
// row another user is writing right now (record first, index next, its lock held) may differ
// for that moment and is let by.
Status Dataset::Impl::checkTagEnd(NsxFile &file, int tag, const NsxCursor &c, bool first,
                                  std::map<uint32_t, QByteArray> &rows)
{
    if (!c.valid())
        return Status::ok();
    const uint32_t r = c.recno();
    if (!first && r <= dbf->knownCount())
        return Status::ok();
    auto row = rows.find(r);
    if (row == rows.end()) {
        QByteArray rec;
        Status st = dbf->readRecord(r, rec); // a row past the known count: the count is taken anew
        if (!st && st.code() == Status::Code::InvalidArgument && r > dbf->knownCount())
            return Status::corruption(file.path(), QStringLiteral("tag %1 holds record %2; the table has %3 records")
                                                       .arg(file.tagInfo(tag).name)
                                                       .arg(r)
                                                       .arg(dbf->knownCount()));
        if (!st)
            return st;
        row = rows.emplace(r, std::move(rec)).first;
    }
    if (!first || file.keyMatches(tag, row->second.constData(), c.key()) || changingElsewhere(r))
        return Status::ok();
    return Status::corruption(file.path(), QStringLiteral("tag %1 lists record %2 under a key the record does not hold "
                                                           "(the index is out of step with the table)")
                                               .arg(file.tagInfo(tag).name)
                                               .arg(r));
}

// Opens the table's index file when it exists. Every tag's first and last entry are
// reached once, so a file cut short or with wild tag roots is refused here; they are checked
// against the rows too (checkTagEnd), and an index that does not fit the table's rows is known
// damaged from the start (indexDamage), whatever order is walked afterwards.
Status Dataset::Impl::openIndex()
{
    const QString p = indexPathOf(dbf->path());
    if (!QFileInfo::exists(p))
        return repairAtOpen();
    auto f = NsxFile::open(p, nsxFieldsOf(layout()), indexOptions());
    if (!f)
        return f.status();
    // What writers that died left half-done is repaired before anything is read.
    nsx = std::move(*f);
    Status repaired = repairAtOpen();
    std::unique_ptr<NsxFile> file = std::move(nsx);
    if (!repaired)
        return repaired;
    Status damage;
    {
        NsxReadScope hold(*file);
        if (!hold.status())
            return hold.status();
        const CheckedIndex checked{file->openStamp(), file->version(), file->tagCount()};
        if (!checkedIndexes().holds(checked)) {
            std::map<uint32_t, QByteArray> rows;
            for (int t = 0; t < file->tagCount(); ++t) {
                NsxCursor c(*file, t);
                NsxStatus s = c.first();
                if (s && damage)
                    damage = checkTagEnd(*file, t, c, true, rows);
                if (s)
                    s = c.last();
                if (s && damage)
                    damage = checkTagEnd(*file, t, c, false, rows);
                if (!s)
                    return s;
            }
            if (damage)
                checkedIndexes().add(checked);
        }
    }
    nsx = std::move(file);
    indexDamage = damage;
    NsxCursor::setReadChangeHook(*nsx, [this] { return abandonedIntents(); }, [this] { return repairAtOpen(); });
    return Status::ok();
}

void Dataset::Impl::releaseAllLocks()
{
    if (!dbf)
        return;
    for (uint32_t r : lockedRecords)
        dbf->unlockRecord(r);
    lockedRecords.clear();
    heldForStore = 0;
    if (appendLocked)
        dbf->unlockAppend();
    appendLocked = false;
    if (tableLocked)
        dbf->unlockFile();
    tableLocked = false;
    lookedUnderTableLock = false;
}

// ---- open / close --------------------------------------------------------------------------

bool Dataset::open()
{
    if (d_->dbf)
        return true;
    d_->lastError = Status::ok();
    if (d_->table.trimmed().isEmpty())
        return d_->fail(Status::invalidArgument(d_->folder, QStringLiteral("no table name")));
    const QString path = tablePath(d_->folder, d_->table);
    DbfOpenOptions options;
    options.exclusive = d_->exclusive;
    options.readOnly = d_->readOnly;
    options.password = d_->password;
    // At the full commit every write of a shared table is on the disk when it returns, where
    // a flush would be a round trip of its own (an SMB share); the flushes then ask nothing.
    // A table held alone (packs, index builds, imports that empty it) keeps its flushes: it
    // writes many pages between them.
    options.writeThrough = d_->level == CommitLevel::Full && !d_->exclusive && !d_->readOnly;
    auto dbf = DbfFile::open(path, options, *d_->env);
    if (!dbf)
        return d_->fail(dbf.status());
    if ((*dbf)->layout().hasMemo()) {
        auto smt = SmtFile::open(memoPath(path), d_->readOnly, !d_->exclusive, *d_->env, options.writeThrough);
        if (!smt) {
            Status st = smt.status();
            if (st.code() == Status::Code::NotFound)
                st = Status::notFound(memoPath(path), QStringLiteral("the memo file of %1 is missing").arg(QFileInfo(path).fileName()));
            return d_->fail(st);
        }
        d_->smt = std::move(*smt);
    }
    d_->dbf = std::move(*dbf);
    d_->dropIndex();
    d_->writes = 0;
    d_->intentsSeenPending = false;
    if (Status st = d_->openIndex(); !st) {
        d_->intents.reset();
        d_->dropIndex();
        d_->dbf.reset();
        d_->smt.reset();
        return d_->fail(st);
    }
    if (d_->fastAppend)
        d_->dbf->setWriteBehind(true);
    // The open looked at the intent log already (openIndex).
    d_->intentPathNative = QFile::encodeName(IntentLog::pathFor(d_->dbf->path()));
    d_->intentStamp = d_->currentIntentStamp();
    d_->intentLook.start();
    d_->intentStat.start();
    d_->order = 0;
    d_->query.reset();
    d_->setNoRow(true, true);
    auto found = d_->seekVisible(Move::First, 0);
    if (!found) {
        const Status st = found.status();
        d_->dropIndex();
        d_->dbf.reset();
        d_->smt.reset();
        return d_->fail(st);
    }
    d_->eof = d_->bof = !*found;
    return true;
}

bool Dataset::close()
{
    if (!d_->dbf)
        return true;
    bool ok = true;
    if (d_->dirty && d_->mayChangeRow()) {
        if (Status st = d_->flushRecord(); !st)
            ok = d_->fail(st);
    }
    if (ok && d_->fullCommit())
        if (Status st = d_->syncAll(true); !st)
            ok = d_->fail(st);
    d_->releaseAllLocks();
    d_->intents.reset();
    if (d_->fastAppend)
        d_->dbf->setWriteBehind(false);
    d_->dropIndex();
    if (Status st = d_->dbf->close(); !st && ok)
        ok = d_->fail(st);
    d_->dbf.reset();
    d_->smt.reset();
    d_->query.reset();
    d_->order = 0;
    d_->setNoRow(true, true);
    return ok;
}

bool Dataset::isOpen() const { return d_->dbf != nullptr; }

} // namespace dq::xbase
