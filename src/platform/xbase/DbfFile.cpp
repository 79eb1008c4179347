#include "DbfFile.h"

#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <sys/mman.h>

namespace dq::xbase {

namespace {
// Write-behind flushes once this much is gathered.
constexpr qsizetype kWriteBehindLimit = 1 << 20;

// The block cache of a table held alone (see DbfFile.h). A block is about this much of whole
// records (one record where a record is longer): a call for a block costs little more than a
// call for one row, and a walk in an index order, which jumps about the file, finds its rows
// in blocks read for others once a fair part of the table was read.
constexpr uint32_t kCacheBlockBytes = 64 << 10;
// The most a table's cache keeps: a person table of 100,000 rows (1,872 bytes a row) whole.
// Beyond it the blocks read first go first.
constexpr size_t kCacheLimitBytes = size_t(256) << 20;
// The most an arena of the cache's memory holds (see DbfFile.h).
constexpr size_t kArenaBytes = size_t(4) << 20;
// Without the watch (see lookAtFile()) it is asked for again at most this often: another
// program may keep the file open for a long while.
constexpr auto kWatchRetry = std::chrono::milliseconds(100);
// A read of more blocks than this (a scan's chunk) goes to the file at once, past the cache.
constexpr uint32_t kCachedReadBlocks = 2;
} // namespace

DbfFile::DbfFile(DiskFile file, const Environment &env)
    : file_(std::move(file))
    , env_(env)
{
}

DbfFile::~DbfFile()
{
    if (file_.isOpen())
        close();
    releaseCache();
}

Result<std::unique_ptr<DbfFile>> DbfFile::open(const QString &path, const DbfOpenOptions &options, const Environment &env)
{
    auto opened = DiskFile::open(path, options.readOnly ? DiskFile::Access::ReadOnly : DiskFile::Access::ReadWrite,
                                 options.writeThrough);
    if (!opened)
        return opened.status();
    std::unique_ptr<DbfFile> dbf(new DbfFile(std::move(*opened), env));
    if (Status st = Locker::lockShareMode(dbf->file_, options.exclusive); !st)
        return st;
    dbf->exclusive_ = options.exclusive;
    dbf->writesWait_ = env.writesWaitOnLocalDisk || dbf->file_.writesWaitOnThisPc();

    // One read takes the header with the column list of any usual table; a longer one is
    // read again whole.
    constexpr qsizetype kFirstRead = 4096;
    QByteArray area(kFirstRead, '\0');
    auto got = dbf->file_.readSome(0, area.data(), kFirstRead);
    if (!got)
        return got.status();
    area.truncate(qsizetype(*got));
    auto header = DbfHeader::parse(area, path);
    if (!header)
        return header.status();
    dbf->header_ = *header;

    if (dbf->header_.headerLength > area.size() && area.size() == kFirstRead) {
        area = QByteArray(dbf->header_.headerLength, '\0');
        got = dbf->file_.readSome(0, area.data(), area.size());
        if (!got)
            return got.status();
        area.truncate(qsizetype(*got));
    }
    auto layout = parseFieldDescriptors(area, dbf->header_, path);
    if (!layout)
        return layout.status();
    dbf->layout_ = std::move(*layout);

    auto size = dbf->file_.size();
    if (!size)
        return size.status();
    uint32_t fromSize = uint32_t((*size - dbf->layout_.headerLength) / dbf->layout_.recordLength);
    if (dbf->header_.recordCount > fromSize) {
        // On a network share the size may be an old one from this PC's cache while the
        // header came from the server: ask again through a new open, which fetches it.
        // Only a file that really ends early is damaged.
        auto fresh = dbf->file_.revalidatedSize();
        if (!fresh)
            return fresh.status();
        if (*fresh >= int64_t(dbf->layout_.headerLength))
            fromSize = std::max(fromSize, uint32_t((*fresh - dbf->layout_.headerLength) / dbf->layout_.recordLength));
        if (dbf->header_.recordCount > fromSize && dbf->lastRecordPresent(dbf->header_.recordCount))
            fromSize = dbf->header_.recordCount;
    }
    if (dbf->header_.recordCount > fromSize)
        return Status::corruption(path, QStringLiteral("the header counts %1 records but the file holds only %2 (file cut short)")
                                            .arg(dbf->header_.recordCount)
                                            .arg(fromSize));
    dbf->count_ = fromSize;
    if (options.exclusive && !options.structureOnly) {
        dbf->blockRecords_ = std::max<uint32_t>(1, kCacheBlockBytes / dbf->layout_.recordLength);
        // The file as this open found it: every later read and write looks whether it still is.
        dbf->file_.watch();
        if (Status st = dbf->noteOwnChange(); !st)
            return st;
    }

    dbf->cipher_ = SixCipher(options.password);
    if (dbf->header_.isEncryptedTable() && !dbf->cipher_.isActive() && !options.structureOnly)
        return Status::invalidArgument(path, QStringLiteral("the table is encrypted; a table password is needed"));
    dbf->locker_ = Locker(env.lockScheme, dbf->header_.productionIndexFlag(), dbf->layout_.headerLength, dbf->layout_.recordLength);
    return dbf;
}

Status DbfFile::create(const QString &path, const TableLayout &layout, bool encrypted, uint8_t languageId, const QDate &date)
{
    auto file = DiskFile::create(path, true);
    if (!file)
        return file.status();
    QByteArray bytes = buildHeaderArea(layout, encrypted, languageId, date);
    bytes += kEofMarker;
    Status st = file->write(0, bytes);
    if (st)
        st = file->sync();
    return st;
}

Result<uint32_t> DbfFile::recordCount()
{
    if (exclusive_ || countHeld_)
        return count_;
    auto size = file_.size();
    if (!size)
        return size.status();
    if (*size < layout_.headerLength)
        return Status::corruption(path(), QStringLiteral("the file is now shorter than its header"));
    count_ = uint32_t((*size - layout_.headerLength) / layout_.recordLength);
    if (count_ < header_.recordCount) {
        // The header read from the server counts more: either this PC's cached size is
        // old (a network share), or the file was really cut. A new open refreshes the size;
        // the last counted record's byte decides what remains.
        if (auto fresh = file_.revalidatedSize(); fresh && *fresh >= int64_t(layout_.headerLength))
            count_ = std::max(count_, uint32_t((*fresh - layout_.headerLength) / layout_.recordLength));
        if (count_ < header_.recordCount && lastRecordPresent(header_.recordCount))
            count_ = header_.recordCount;
    }
    // Under the file lock nobody else appends: on a local disk the size counted now stays
    // true until the lock goes (a network client's size may lag; there the header decides).
    if (fileLocked_ && file_.onLocalDisk())
        countHeld_ = true;
    return count_;
}

Result<uint32_t> DbfFile::recordCountFromServer(bool headerLocked)
{
    if (exclusive_ || countHeld_)
        return count_;
    // Outside the header lock a network client may answer the read from pages it cached
    // with the old size; a new open makes it ask the server whether the file changed.
    if (!headerLocked)
        if (auto fresh = file_.revalidatedSize(); !fresh)
            return fresh.status();
    char bytes[4];
    if (Status st = file_.readExact(4, bytes, 4, "record count"); !st)
        return st;
    uint32_t fromHeader = 0;
    for (int i = 0; i < 4; ++i)
        fromHeader |= uint32_t(uint8_t(bytes[i])) << (8 * i);
    // The count only grows while the table is open shared (pack and zap need it alone).
    header_.recordCount = std::max(header_.recordCount, fromHeader);
    auto count = recordCount();
    if (count && fileLocked_)
        countHeld_ = true;
    return count;
}

bool DbfFile::lastRecordPresent(uint32_t recno) const
{
    char last = 0;
    auto got = file_.readSome(recordOffset(recno) + layout_.recordLength - 1, &last, 1);
    return got && *got == 1;
}

namespace {

constexpr int kUnsettledRereads = 3;
// How long a read waits for the writer of a row that reads as zeros (its save is stored).
constexpr int kUnsettledWaitMs = 3000;

// The first row of a read that starts with a zero byte, which no stored row does; n if none.
uint32_t firstUnsettledRow(const QByteArray &rows, uint32_t n)
{
    const qsizetype len = n ? rows.size() / qsizetype(n) : 0;
    for (uint32_t i = 0; i < n; ++i)
        if (rows[qsizetype(i) * len] == '\0')
            return i;
    return n;
}

} // namespace

Status DbfFile::readRecord(uint32_t recno, QByteArray &out)
{
    return readRecords(recno, 1, out);
}

Status DbfFile::readRecords(uint32_t first, uint32_t n, QByteArray &out)
{
    const uint32_t len = layout_.recordLength;
    out.resize(qsizetype(n) * len);
    if (n == 0)
        return Status::ok();
    if (first == 0 || first + n - 1 > count_) {
        if (auto c = recordCountFromServer(); !c)
            return c.status();
        if (first == 0 || first + n - 1 > count_)
            return Status::invalidArgument(path(), QStringLiteral("record %1 does not exist (%2 records)").arg(first == 0 ? 0 : first + n - 1).arg(count_));
    }
    if (exclusive_)
        if (Status st = lookAtFile(); !st)
            return st;
    // Records still gathered in memory come from there.
    if (!pending_.isEmpty() && first + n > pendingFirst_) {
        if (Status st = flushWriteBehind(); !st)
            return st;
    }
    recordsRead_ += n;
    // Read by a call, never through a view of the file: another program may cut the file at
    // any moment (a copy over a live table), and a view's page past the new end kills the
    // process where a read only comes back short (the damage is told). Held alone, the blocks
    // such calls read are kept (readCached()).
    if (blockRecords_ > 0 && readCached(first, n, out.data()))
        return decipher(first, n, out);
    Status st = file_.readExact(recordOffset(first), out.data(), int64_t(out.size()), n == 1 ? "record" : "records");
    if (!st && st.code() == Status::Code::Corruption && !exclusive_) {
        // A share client may still hold an old size and stop the read there; a new open
        // fetches the size, and the read is tried once more.
        if (auto fresh = file_.revalidatedSize(); fresh)
            st = file_.readExact(recordOffset(first), out.data(), int64_t(out.size()), n == 1 ? "record" : "records");
    }
    // Read without a lock, a row another PC is still handing to the server can come back as
    // zeros: an NFS client sends the pages of its writes in any order, so the file may
    // already reach past the row while the row's own page is not there yet. No stored row
    // starts with a zero byte (its flag is ' ', '*', 'E' or 'D'). Such a read is made again
    // once the file was opened anew. On NFS the next one follows a lock of the file taken
    // once more (the share-mode byte this open holds): the client drops what it cached of
    // the file when it is granted a lock, and a page it read while the row was not there
    // would otherwise be read again; a writer of this program hands its row to the server
    // before the row's keys can be found. A row still zeros then is waited for under a
    // shared lock of its record byte. Its writer holds that byte until its save is stored,
    // a network client hands a file's writes to the server before it lets a lock go, and
    // drops what it cached of the file when it takes one: read under the lock, the row is
    // what the writer stored.
    for (int again = 0; st && !exclusive_ && again < kUnsettledRereads; ++again) {
        const uint32_t unsettled = firstUnsettledRow(out, n);
        if (unsettled == n)
            break;
        const Locker::Range row = locker_.recordRange(first + unsettled);
        const bool refresh = again == 1 && writesWait_
                             && file_.lockAgain(kShareModeOffset, 1, DiskFile::LockKind::Shared);
        const bool waitForWriter = again > 0 && !refresh && !fileLocked_ && !file_.holdsWithin(row.offset, row.length);
        if (waitForWriter && !file_.lock(row.offset, row.length, DiskFile::LockKind::Shared, kUnsettledWaitMs))
            break; // still being written after the wait: the zeros are what there is
        if (!waitForWriter && !refresh)
            (void)file_.revalidatedSize();
        st = file_.readExact(recordOffset(first), out.data(), int64_t(out.size()), n == 1 ? "record" : "records");
        if (waitForWriter)
            file_.unlock(row.offset, row.length);
    }
    if (!st) {
        if (st.code() == Status::Code::Corruption)
            return Status::corruption(path(), QStringLiteral("record %1 is incomplete: the file ends inside it").arg(first));
        return st;
    }
    return decipher(first, n, out);
}

bool DbfFile::readCached(uint32_t first, uint32_t n, char *out)
{
    const uint32_t len = layout_.recordLength;
    const uint32_t last = first + n - 1;
    const uint32_t firstBlock = (first - 1) / blockRecords_, lastBlock = (last - 1) / blockRecords_;
    if (lastBlock - firstBlock >= kCachedReadBlocks)
        return false;
    // A first touch reads what it needs: the row alone where reads jump about (a seek, a walk
    // in an index order), whose block may never be read again while a block costs the memory
    // it is kept in; a block where reads run in order, and once the table was read over by
    // jumps as many rows as it holds (read again and again, its blocks pay).
    const bool inOrder = first == lastReadLast_ + 1 || last + 1 == lastReadFirst_;
    lastReadFirst_ = first;
    lastReadLast_ = last;
    const bool wholeBlocks = inOrder || rowsReadAlone_ >= count_;
    for (uint32_t b = firstBlock; b <= lastBlock; ++b) {
        const uint32_t blockFirst = b * blockRecords_ + 1;
        const uint32_t from = std::max(first, blockFirst);
        const uint32_t to = std::min(last, blockFirst + blockRecords_ - 1);
        if (b >= blocks_.size())
            blocks_.resize(size_t(b) + 1);
        CachedBlock &block = blocks_[b];
        if (!block.bytes && !wholeBlocks) {
            rowsReadAlone_ += n;
            return false;
        }
        if (!block.bytes || to - blockFirst >= block.records) {
            // Every record of the block the table holds now (rows appended since it was read
            // make it longer). Records still gathered for write-behind reach the file first.
            const uint32_t records = std::min(blockRecords_, count_ - blockFirst + 1);
            if (!pending_.isEmpty() && blockFirst + records > pendingFirst_)
                if (Status st = flushWriteBehind(); !st)
                    return false;
            const bool fresh = !block.bytes;
            if (fresh) {
                char *slot = slotForBlock();
                if (!slot)
                    return false;
                // The slot may have been taken from a block cached before: blocks_ is not
                // resized by it, so `block` still stands.
                block.bytes = slot;
            }
            const int64_t want = int64_t(records) * len;
            auto got = file_.readSome(recordOffset(blockFirst), block.bytes, want);
            if (!got || *got != want) {
                // The file ends early or the read failed: nothing of the file is trusted, and
                // the caller's own read tells what is wrong.
                dropCache();
                return false;
            }
            block.records = records;
            if (fresh)
                blockOrder_.push_back(b);
        }
        std::memcpy(out + size_t(from - first) * len, block.bytes + size_t(from - blockFirst) * len, size_t(to - from + 1) * len);
    }
    return true;
}

char *DbfFile::slotForBlock()
{
    const size_t blockBytes = size_t(blockRecords_) * layout_.recordLength;
    for (; arenaAt_ < arenas_.size(); ++arenaAt_) {
        Arena &a = arenas_[arenaAt_];
        if (a.used + blockBytes <= a.length) {
            a.used += blockBytes;
            return a.base + a.used - blockBytes;
        }
    }
    // A new arena: as many blocks as the table holds beyond those cached, up to the arena's
    // and the cache's limits.
    const size_t tableBlocks = (size_t(count_) + blockRecords_ - 1) / blockRecords_;
    const size_t wanted = std::max<size_t>(1, tableBlocks > blockOrder_.size() ? tableBlocks - blockOrder_.size() : 0);
    const size_t room = arenaBytes_ < kCacheLimitBytes ? (kCacheLimitBytes - arenaBytes_) / blockBytes : 0;
    const size_t blocks = std::min({wanted, std::max<size_t>(1, kArenaBytes / blockBytes), room});
    if (blocks > 0) {
        constexpr size_t kLargePage = size_t(2) << 20;
        const size_t length = (blocks * blockBytes + kLargePage - 1) / kLargePage * kLargePage;
        void *p = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p != MAP_FAILED) {
            // In large pages where the system has them: a block read into memory of small
            // pages met for the first time costs several times the read itself. All pages at
            // once (where the kernel cannot, each at its first touch).
            ::madvise(p, length, MADV_HUGEPAGE);
            ::madvise(p, length, MADV_POPULATE_WRITE);
            arenas_.push_back({static_cast<char *>(p), length, blockBytes});
            arenaBytes_ += length;
            arenaAt_ = arenas_.size() - 1;
            return static_cast<char *>(p);
        }
    }
    // At the limit (or no memory to be had): the block read first gives its slot.
    if (blockOrder_.empty())
        return nullptr;
    CachedBlock &old = blocks_[blockOrder_.front()];
    blockOrder_.pop_front();
    char *slot = old.bytes;
    old.bytes = nullptr;
    old.records = 0;
    return slot;
}

Status DbfFile::lookAtFile()
{
    if (changedElsewhere_)
        return changedElsewhereStatus();
    if (file_.watchHolds())
        return Status::ok(); // nobody else opened the file since the last look
    if (file_.watchBroke()) {
        // The file as it was when the other opener came is the one we left (our changes made
        // while the watch held were not stamped). Where that is not known (the kernel let the
        // opener in before the watch was let go: this process stood still past the kernel's
        // time-out), the file may hold the opener's change and counts as changed.
        const auto atBreak = file_.stampWhenWatchBroke();
        if (!atBreak)
            return changedElsewhereNow();
        if (stampOld_)
            lookedStamp_ = *atBreak;
        stampOld_ = false;
    }
    // Another program opened the file (it may only read it), or the watch was never had: it is
    // asked for again now and then (the stamp below tells what came before it).
    const auto now = std::chrono::steady_clock::now();
    if (now >= nextWatchTry_) {
        nextWatchTry_ = now + kWatchRetry;
        file_.watch();
    }
    auto stamp = file_.stamp();
    if (!stamp) {
        dropCache();
        return stamp.status();
    }
    if (!(*stamp == lookedStamp_))
        return changedElsewhereNow();
    return Status::ok();
}

Status DbfFile::changedElsewhereNow()
{
    changedElsewhere_ = true;
    dropCache();
    return changedElsewhereStatus();
}

Status DbfFile::noteOwnChange()
{
    if (file_.watchHolds()) {
        stampOld_ = true; // no call while nobody else opened the file: see lookAtFile()
        return Status::ok();
    }
    stampOld_ = false;
    auto stamp = file_.stamp();
    if (!stamp) {
        dropCache();
        return stamp.status();
    }
    lookedStamp_ = *stamp;
    return Status::ok();
}

Status DbfFile::changedElsewhereStatus() const
{
    return Status::corruption(path(), QStringLiteral("another program changed or cut the file while it was held alone; "
                                                     "open the table again"));
}

void DbfFile::keepWritten(uint32_t recno, const char *data)
{
    if (blockRecords_ == 0)
        return;
    const uint32_t b = (recno - 1) / blockRecords_;
    const uint32_t at = recno - 1 - b * blockRecords_;
    if (b < blocks_.size() && blocks_[b].bytes && at < blocks_[b].records)
        std::memcpy(blocks_[b].bytes + size_t(at) * layout_.recordLength, data, layout_.recordLength);
}

void DbfFile::dropCache()
{
    blocks_.clear();
    blockOrder_.clear();
    for (Arena &a : arenas_)
        a.used = 0;
    arenaAt_ = 0;
}

void DbfFile::releaseCache()
{
    dropCache();
    for (const Arena &a : arenas_)
        ::munmap(a.base, a.length);
    arenas_.clear();
    arenaBytes_ = 0;
}

Status DbfFile::decipher(uint32_t first, uint32_t n, QByteArray &out) const
{
    const uint32_t len = layout_.recordLength;
    for (uint32_t i = 0; i < n; ++i) {
        char *rec = out.data() + qsizetype(i) * len;
        if (SixCipher::isEncryptedRecord(rec)) {
            if (!cipher_.isActive())
                return Status::invalidArgument(path(), QStringLiteral("record %1 is encrypted; a table password is needed").arg(first + i));
            cipher_.decryptRecord(rec, int(len));
        }
    }
    return Status::ok();
}

Status DbfFile::writeRecord(uint32_t recno, const QByteArray &plain)
{
    if (readOnly())
        return Status::readOnly(path());
    if (plain.size() != qsizetype(layout_.recordLength))
        return Status::invalidArgument(path(), QStringLiteral("record image of %1 bytes, %2 expected").arg(plain.size()).arg(layout_.recordLength));
    if (recno == 0 || recno > count_) {
        if (auto c = recordCountFromServer(); !c)
            return c.status();
        if (recno == 0 || recno > count_)
            return Status::invalidArgument(path(), QStringLiteral("record %1 does not exist").arg(recno));
    }
    const char *data = plain.constData();
    if (cipher_.isActive()) {
        scratch_ = plain;
        cipher_.encryptRecord(scratch_.data(), int(layout_.recordLength));
        data = scratch_.constData();
    }
    if (!pending_.isEmpty() && recno >= pendingFirst_) {
        std::memcpy(pending_.data() + qsizetype(recno - pendingFirst_) * layout_.recordLength, data, layout_.recordLength);
        return Status::ok();
    }
    if (exclusive_)
        if (Status st = lookAtFile(); !st)
            return st;
    Status st = file_.write(recordOffset(recno), data, layout_.recordLength);
    if (st)
        keepWritten(recno, data);
    else
        dropCache(); // what the file holds of the record now is not known
    if (exclusive_)
        if (Status noted = noteOwnChange(); st && !noted)
            return noted;
    return st;
}

Result<uint32_t> DbfFile::appendRecord(const QByteArray &plain, int lockTimeoutMs, bool keepLocked,
                                       const std::function<Status(uint32_t)> &beforeWrite)
{
    if (readOnly())
        return Status::readOnly(path());
    if (plain.size() != qsizetype(layout_.recordLength))
        return Status::invalidArgument(path(), QStringLiteral("record image of %1 bytes, %2 expected").arg(plain.size()).arg(layout_.recordLength));
    const char *data = plain.constData();
    if (cipher_.isActive()) {
        scratch_ = plain;
        cipher_.encryptRecord(scratch_.data(), int(layout_.recordLength));
        data = scratch_.constData();
    }

    if (exclusive_) {
        const uint32_t recno = count_ + 1;
        if (beforeWrite)
            if (Status st = beforeWrite(recno); !st)
                return st;
        if (writeBehind_) {
            if (pending_.isEmpty())
                pendingFirst_ = recno;
            pending_.append(data, layout_.recordLength);
            count_ = recno;
            headerDirty_ = true;
            if (pending_.size() >= kWriteBehindLimit)
                if (Status st = flushWriteBehind(); !st)
                    return st;
            return recno;
        }
        if (Status st = lookAtFile(); !st)
            return st;
        Status st = file_.write(recordOffset(recno), data, layout_.recordLength);
        if (Status noted = noteOwnChange(); st && !noted)
            st = noted;
        if (!st)
            return st;
        count_ = recno;
        headerDirty_ = true;
        return recno;
    }

    uint32_t recno = 0;
    // Under our file lock nobody else appends: every append locks its new record, or the
    // first byte of the file range with the header byte, before it writes a byte, and both
    // lie inside our range. The header lock would guard
    // against no one, so the append goes without it (and the record byte is not locked again:
    // an SMB server refuses a lock that overlaps one of the same handle).
    const bool headerLock = !fileLocked_ && !appendLocked_;
    // A record let go with the header lock is not locked on its own: one lock of the header
    // byte and the file range's first byte keeps the append out of another user's file lock
    // as the record's lock would (see Locker::headerWithFileProbe), and one call lets it go.
    const bool probe = headerLock && !keepLocked && locker_.headerWithFileProbe().has_value();
    if (probe) {
        if (Status st = locker_.lockHeaderWithFileProbe(file_, lockTimeoutMs); !st)
            return st;
        auto count = countForAppend();
        if (!count) {
            locker_.unlockHeaderWithFileProbe(file_);
            return count.status();
        }
        recno = *count + 1;
    } else if (fileLocked_) {
        auto count = countForAppend();
        if (!count)
            return count.status();
        recno = *count + 1;
    } else if (appendLocked_) {
        // Under our append lock: the row it locked, or, once that is stored, the next one.
        if (appendRowFree_) {
            recno = appendRow_;
        } else {
            auto count = countForAppend();
            if (!count)
                return count.status();
            recno = *count + 1;
            if (Status st = locker_.lockRecord(file_, recno, 0); !st)
                return st;
        }
    } else {
        auto next = lockHeaderAndNextRecord(lockTimeoutMs);
        if (!next)
            return next.status();
        recno = *next;
    }
    const auto release = [&](bool keepRecord) {
        if (appendLocked_) {
            appendRowFree_ = false;
            if (!keepRecord)
                locker_.unlockRecord(file_, recno);
            return;
        }
        if (!headerLock)
            return;
        if (probe)
            locker_.unlockHeaderWithFileProbe(file_);
        else if (keepRecord)
            locker_.unlockHeader(file_);
        else // the header and the new record's lock in one release where nothing else of ours lies between them
            file_.unlockPair(locker_.headerRange().offset, locker_.recordRange(recno).offset);
    };
    Status st = beforeWrite ? beforeWrite(recno) : Status::ok();
    if (!st) {
        if (appendLocked_ && recno == appendRow_)
            return st; // the append lock's row stays locked and free for a later append
        release(false);
        return st;
    }
    st = file_.write(recordOffset(recno), data, layout_.recordLength);
    if (st) {
        count_ = recno;
        countHeld_ = fileLocked_;
        st = writeHeaderShared();
    }
    release(st && keepLocked);
    if (!st)
        return st;
    return recno;
}

Result<uint32_t> DbfFile::lockHeaderAndNextRecord(int lockTimeoutMs)
{
    // The new record's lock is refused while another user holds the table lock. Waiting for
    // it with the header lock held would stop every other append (the table lock's holder's
    // own among them), so the header lock is let go between tries; the whole wait lasts up
    // to the lock time-out, as a record lock's does.
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::milliseconds(std::max(0, lockTimeoutMs));
    io::RetryPause pause;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (Status st = locker_.lockHeader(file_, int(std::max<int64_t>(0, left))); !st)
            return st;
        auto count = countForAppend();
        if (!count) {
            locker_.unlockHeader(file_);
            return count.status();
        }
        const uint32_t recno = *count + 1;
        Status st = locker_.lockRecord(file_, recno, 0);
        if (st)
            return recno;
        locker_.unlockHeader(file_);
        const auto now = Clock::now();
        if (st.code() != Status::Code::LockTimeout || now >= deadline)
            return st;
        if (!io::pauseBeforeRetry(std::min<Clock::duration>(pause.next(), deadline - now),
                                  QFileInfo(path()).fileName().toStdString() + " next row", start))
            return st;
    }
}

Status DbfFile::lockAppend(int timeoutMs)
{
    if (exclusive_ || appendLocked_)
        return Status::ok();
    if (fileLocked_)
        return Status::invalidArgument(path(), QStringLiteral("the append lock is not taken under the file lock"));
    auto next = lockHeaderAndNextRecord(timeoutMs);
    if (!next)
        return next.status();
    appendLocked_ = true;
    appendRow_ = *next;
    appendRowFree_ = true;
    return Status::ok();
}

void DbfFile::unlockAppend()
{
    if (!appendLocked_)
        return;
    if (appendRowFree_) // the row it locked was never appended: its lock goes with the header's
        file_.unlockPair(locker_.headerRange().offset, locker_.recordRange(appendRow_).offset);
    else
        locker_.unlockHeader(file_);
    appendLocked_ = false;
    appendRowFree_ = false;
    appendRow_ = 0;
}

Result<uint32_t> DbfFile::nextAppendNumber()
{
    if (exclusive_)
        return count_ + 1;
    if (appendLocked_ && appendRowFree_)
        return appendRow_;
    if (!fileLocked_ && !appendLocked_)
        return Status::invalidArgument(path(), QStringLiteral("the number of a new record is known only under the file or append lock"));
    auto count = countForAppend();
    if (!count)
        return count.status();
    return *count + 1;
}

Status DbfFile::writeHeaderShared()
{
    // Only the date and the count are ours to change; other writers' bytes stay.
    const QDate d = env_.currentDate();
    char bytes[7];
    bytes[0] = char(std::clamp(d.year() - 1900, 0, 255));
    bytes[1] = char(d.month());
    bytes[2] = char(d.day());
    for (int i = 0; i < 4; ++i)
        bytes[3 + i] = char((count_ >> (8 * i)) & 0xFF);
    header_.recordCount = count_;
    // Written by a call, never stored into a view of the file: another program may cut the
    // file between the size check and this write (a copy over a live table), and a view's
    // page past the new end kills the process where a write only lands in the file again.
    return file_.write(1, bytes, sizeof bytes);
}

Status DbfFile::writeHeaderExclusive()
{
    if (Status st = flushWriteBehind(); !st)
        return st;
    header_.recordCount = count_;
    // Over a file another program changed or cut nothing is written: a header and end mark
    // written over a file cut to nothing would leave a table of zeros behind them.
    if (Status st = lookAtFile(); !st)
        return st;
    const auto written = [&]() -> Status {
        QByteArray bytes = header_.serialize(env_.currentDate());
        if (Status st = file_.write(0, bytes); !st)
            return st;
        const int64_t end = recordOffset(count_ + 1);
        const char eof = kEofMarker;
        if (Status st = file_.write(end, &eof, 1); !st)
            return st;
        return file_.truncate(end + 1);
    }();
    if (Status noted = noteOwnChange(); written && !noted)
        return noted;
    if (!written)
        return written;
    headerDirty_ = false;
    return Status::ok();
}

Status DbfFile::writeHeader()
{
    if (readOnly())
        return Status::readOnly(path());
    if (exclusive_)
        return writeHeaderExclusive();
    if (Status st = locker_.lockHeader(file_, env_.lockTimeoutMs); !st)
        return st;
    auto unlockHeader = qScopeGuard([this] { locker_.unlockHeader(file_); });
    if (auto c = recordCount(); !c)
        return c.status();
    return writeHeaderShared();
}

Status DbfFile::setProductionIndexFlag(bool on)
{
    if (!exclusive_)
        return Status::invalidArgument(path(), QStringLiteral("the index flag changes only in exclusive use"));
    if (header_.productionIndexFlag() == on)
        return Status::ok();
    header_.setProductionIndexFlag(on);
    locker_ = Locker(env_.lockScheme, on, layout_.headerLength, layout_.recordLength);
    return writeHeaderExclusive();
}

Status DbfFile::truncateTo(uint32_t n)
{
    if (!exclusive_)
        return Status::invalidArgument(path(), QStringLiteral("pack and zap need exclusive use"));
    if (Status st = flushWriteBehind(); !st)
        return st;
    if (n > count_)
        return Status::invalidArgument(path(), QStringLiteral("cannot grow the table by truncating"));
    if (Status st = lookAtFile(); !st)
        return st;
    dropCache();
    count_ = n;
    return writeHeaderExclusive();
}

void DbfFile::setWriteBehind(bool on)
{
    writeBehind_ = on && exclusive_;
    if (!writeBehind_)
        flushWriteBehind();
}

Status DbfFile::flushWriteBehind()
{
    if (pending_.isEmpty())
        return Status::ok();
    if (Status st = lookAtFile(); !st) // write-behind is held alone only
        return st;
    Status st = file_.write(recordOffset(pendingFirst_), pending_);
    if (Status noted = noteOwnChange(); st && !noted)
        st = noted;
    if (st)
        pending_.resize(0); // keeps its storage for the next rows
    return st;
}

Status DbfFile::sync(bool toDisk)
{
    if (readOnly())
        return Status::ok();
    if (exclusive_ && (headerDirty_ || !pending_.isEmpty()))
        if (Status st = writeHeaderExclusive(); !st)
            return st;
    return toDisk ? file_.sync() : Status::ok();
}

Status DbfFile::close()
{
    Status st;
    if (file_.isOpen() && !readOnly() && exclusive_ && (headerDirty_ || !pending_.isEmpty()))
        st = writeHeaderExclusive();
    releaseCache();
    file_.close();
    return st;
}

Status DbfFile::lockRecord(uint32_t recno, int timeoutMs)
{
    if (exclusive_ || fileLocked_)
        return Status::ok();
    return locker_.lockRecord(file_, recno, timeoutMs);
}

void DbfFile::unlockRecord(uint32_t recno)
{
    // Under the file lock the record byte is part of the locked range: letting it go would
    // open a hole in the file lock. It goes with unlockFile().
    if (!exclusive_ && !fileLocked_)
        locker_.unlockRecord(file_, recno);
}

Status DbfFile::lockFile(int timeoutMs, const std::set<uint32_t> &held)
{
    if (exclusive_)
        return Status::ok();
    Status st = locker_.lockFile(file_, timeoutMs, held);
    fileLocked_ = st.isOk();
    countHeld_ = false;
    return st;
}

void DbfFile::unlockFile()
{
    if (!exclusive_)
        locker_.unlockFile(file_);
    fileLocked_ = false;
    countHeld_ = false;
}

} // namespace dq::xbase
