#pragma once
// One open DBF file: header, records, locks and the share mode of the open.
//
// Shared use (several processes and datasets on one file):
//   - the record count is taken from the file size on every recordCount() call, so rows
//     other processes append appear at once, and never falls below the header count last
//     read: a PC on a network share may keep an old file size in its cache for a while
//     after another PC appended, but the header it reads comes from the server;
//   - appendRecord() runs under the header lock: count from the file size and, on a network
//     folder, the header read afresh (the larger), lock the new record, write it at the end,
//     rewrite the 32-byte header, release the header lock. The new record stays locked for
//     the caller (a record let go at once is not locked on its own where the scheme allows:
//     the header lock takes the file range's first byte with it, see
//     Locker::headerWithFileProbe). Under this file's own file lock the header lock is not
//     taken: nobody else can append then (every append locks its new record or that byte,
//     both inside the range);
//     under the append lock (lockAppend()) it is held already;
//   - records are read from the file on every call; nothing is cached.
// Exclusive use: the count is kept in memory; a row reached by a jump is read alone, rows
// read in order (and every row once the table was read over by jumps) in blocks of whole
// records, one call per block, kept for the next reads (the block cache, see readCached());
// every read and write first looks whether another program changed or cut the file (see
// lookAtFile()); the header (with the 0x1A end mark and the file cut after it) is rewritten
// by writeHeader(), sync() and close(). With write-behind on, appended records gather in
// memory and reach the file in large writes.
//
// Records passed in and out are plain: when a table password is set, records are
// enciphered on write and deciphered on read (per record, from its flag byte).
// A DbfFile is used by one dataset on one thread.

#include "DbfHeader.h"
#include "DiskFile.h"
#include "Environment.h"
#include "Locker.h"
#include "SixCipher.h"
#include "TableLayout.h"

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace dq::xbase {

struct DbfOpenOptions {
    bool exclusive = false;
    bool readOnly = false;
    QByteArray password; // empty: no table password
    // Only the header and columns are wanted (no records read): no password is needed.
    bool structureOnly = false;
    // Writes go through to the disk on an SMB share (see DiskFile::open): the full commit.
    bool writeThrough = false;
};

class DbfFile {
public:
    ~DbfFile();
    DbfFile(const DbfFile &) = delete;
    DbfFile &operator=(const DbfFile &) = delete;

    // Opens and validates the file. Errors: NotFound, InUse (share mode refused),
    // Corruption (header, columns, file shorter than the header or than the header's
    // record count), NotSupported, IoError. A table marked encrypted needs a password.
    static Result<std::unique_ptr<DbfFile>> open(const QString &path, const DbfOpenOptions &options, const Environment &env);
    // Writes a new empty table: header area and the 0x1A end mark. Fails when the file exists.
    static Status create(const QString &path, const TableLayout &layout, bool encrypted, uint8_t languageId, const QDate &date);

    const QString &path() const { return file_.path(); }
    const TableLayout &layout() const { return layout_; }
    const DbfHeader &header() const { return header_; }
    const Locker &locker() const { return locker_; }
    const SixCipher &cipher() const { return cipher_; }
    DiskFile &diskFile() { return file_; }
    // Whether this PC keeps the table's writes until a flush (DiskFile::writesWaitOnThisPc(),
    // or the environment's switch for tests of that path).
    bool writesWaitOnThisPc() const { return writesWait_; }
    bool exclusive() const { return exclusive_; }
    bool readOnly() const { return !file_.writable(); }

    // Current number of records (fresh from the file size in shared use; under the file
    // lock, once counted, as counted then plus this file's own appends).
    Result<uint32_t> recordCount();
    // As recordCount(), with the header's count read from the file as well: what another
    // PC appended is counted even while this PC's cached file size lags behind. Outside
    // the header lock the file is opened once more first, so a network client drops what
    // it cached of an older file.
    Result<uint32_t> recordCountFromServer(bool headerLocked = false);
    // The count as last learned, without touching the file.
    uint32_t knownCount() const { return count_; }

    // Reads record recno (1-based) into out (resized to the record length), deciphered.
    // InvalidArgument beyond the last record; Corruption when the file ends inside it.
    Status readRecord(uint32_t recno, QByteArray &out);
    // Reads `count` consecutive records starting at `first` into out, deciphered.
    // Exclusive use: a read of a few records is served from the block cache; a long one (a
    // scan's chunk) goes to the file at once and is not kept.
    Status readRecords(uint32_t first, uint32_t count, QByteArray &out);
    // Held alone: whether the file is still as this open last left it (see lookAtFile()), for
    // a step that read rows and is about to say ok over what it made of them: another program
    // may have copied over the table after the last rows were read. Ok in shared use.
    Status stillAsLeft() { return exclusive_ ? lookAtFile() : Status::ok(); }
    // Records read so far through readRecord()/readRecords() (instrumentation).
    uint64_t recordsRead() const { return recordsRead_; }
    // Writes a plain record image over record recno (enciphered when a password is set).
    Status writeRecord(uint32_t recno, const QByteArray &plain);
    // Appends a record. Shared use: under the header lock, leaving the new record locked;
    // with keepLocked false (a record written whole, its values final) the record lock is
    // let go together with the header lock.
    // beforeWrite, when given, learns the new record's number once it is final (shared use:
    // under the header lock, the record locked) and before a byte of it is written; when it
    // fails nothing is appended and its status comes back.
    Result<uint32_t> appendRecord(const QByteArray &plain, int lockTimeoutMs, bool keepLocked = true,
                                  const std::function<Status(uint32_t)> &beforeWrite = {});
    // The number the next append gets, where nobody else can append: under this file's own
    // file or append lock (counted as the append counts it) or in exclusive use.
    // InvalidArgument elsewhere.
    Result<uint32_t> nextAppendNumber();
    // The append lock: the header lock held across several steps, with the record the next
    // append gets locked at once (waiting, up to timeoutMs, while another user holds the file
    // lock, with the header lock let go between tries). Until unlockAppend() nobody else
    // appends, the first append here gets that record, and record locks of other users are
    // untouched (the file lock would wait until no record anywhere is locked). Not taken
    // under the file lock (InvalidArgument). unlockAppend() lets the header lock go, and the
    // locked record too when nothing was appended to it; an appended record stays locked for
    // its caller as after any append.
    Status lockAppend(int timeoutMs);
    void unlockAppend();
    bool appendLocked() const { return appendLocked_; }

    // Rewrites the 32-byte header with the current count and today's date. Exclusive use:
    // also writes the 0x1A end mark after the last record and cuts the file there.
    Status writeHeader();
    // Sets bit 0 of byte 28 (production index present) and rewrites the header.
    // REQUIRES: exclusive use (every process must see the same flag). Lock offsets follow.
    Status setProductionIndexFlag(bool on);
    // Exclusive use: sets the record count to n (n <= current count), rewrites the header,
    // writes the end mark and cuts the file after record n. Used by pack and zap.
    Status truncateTo(uint32_t n);

    // Gathers appended records in memory (exclusive use only; ignored when shared).
    void setWriteBehind(bool on);
    Status flushWriteBehind();
    // Hands everything to the OS; with `toDisk` also waits until it is on the disk.
    Status sync(bool toDisk);
    // Writes what is pending (exclusive: header and end mark) and closes. Locks go with it.
    Status close();

    Status lockRecord(uint32_t recno, int timeoutMs);
    void unlockRecord(uint32_t recno);
    // held: the records this handle has locked (see Locker::lockFile).
    Status lockFile(int timeoutMs, const std::set<uint32_t> &held = {});
    void unlockFile();

private:
    DbfFile(DiskFile file, const Environment &env);
    Status writeHeaderShared();
    // Takes the header lock and the lock of the record the next append gets; returns its number.
    Result<uint32_t> lockHeaderAndNextRecord(int lockTimeoutMs);
    Status writeHeaderExclusive();
    // The count an append goes by where nobody else appends (under the header or file lock).
    // The header's count tells more than the file size only where this PC may hold an old
    // size of a file another PC wrote: on a network folder.
    Result<uint32_t> countForAppend() { return file_.onLocalDisk() ? recordCount() : recordCountFromServer(true); }
    // Whether the file holds the last byte of record recno (asked of the file, not its size).
    bool lastRecordPresent(uint32_t recno) const;
    int64_t recordOffset(uint32_t recno) const { return int64_t(layout_.headerLength) + int64_t(recno - 1) * layout_.recordLength; }
    // Deciphers records first .. first + n - 1 read into out.
    Status decipher(uint32_t first, uint32_t n, QByteArray &out) const;

    // ---- the block cache (exclusive use) ----
    // Records first .. first + n - 1 as the file holds them, copied into out from the cache
    // (blocks read in where missing, where a block is to be read: see the .cpp). False where
    // the read is not one for the cache (too long, a first touch by a jump) or the file does
    // not give a whole block: the caller reads the rows from the file, which tells what is
    // wrong.
    bool readCached(uint32_t first, uint32_t n, char *out);
    // Held alone: whether the file is still as this open last left it (its stamp then, see
    // noteOwnChange()); asked before every read and write. While the watch holds (see
    // DiskFile::watch()) nobody else opened the file and no call is made; otherwise the stamp
    // is asked for. A file another program changed or cut is damaged for this open from then
    // on (Corruption at every later read and write): the rows it showed and the changes it
    // holds may be the old file's, and nothing of them is shown or written over the new one.
    Status lookAtFile();
    // Held alone: the file's stamp after a change of our own (while the watch holds, taken
    // from the moment another opener comes: see DiskFile::stampWhenWatchBroke()).
    Status noteOwnChange();
    Status changedElsewhereStatus() const;
    // The file counts as changed by another program from now on; its status.
    Status changedElsewhereNow();
    // Record recno was written to the file as `data` (as stored): its cached copy follows.
    void keepWritten(uint32_t recno, const char *data);
    // Room for one block: a slot of an arena not used yet, a new arena within the limit, or
    // the slot of the block read first (which goes). Null where none can be had.
    char *slotForBlock();
    // Drops every block; the arenas stay for the next ones.
    void dropCache();
    // Drops every block and gives the arenas back.
    void releaseCache();

    DiskFile file_;
    const Environment &env_;
    DbfHeader header_;
    TableLayout layout_;
    Locker locker_;
    SixCipher cipher_;
    bool exclusive_ = false;
    bool fileLocked_ = false; // the file lock is held: record bytes inside it are not locked again
    bool writesWait_ = false;
    bool appendLocked_ = false; // the append lock is held (the header lock and record appendRow_)
    bool appendRowFree_ = false; // appendRow_ is locked and not appended yet
    uint32_t appendRow_ = 0;
    // count_ was counted under the file lock still held (on a network folder with the
    // header): nobody else can append while it is, so count_ stays true until it is let go.
    bool countHeld_ = false;
    uint32_t count_ = 0;
    uint64_t recordsRead_ = 0;
    bool headerDirty_ = false;
    // Write-behind (exclusive only): records pendingFirst_ .. pendingFirst_+n-1.
    bool writeBehind_ = false;
    uint32_t pendingFirst_ = 0;
    QByteArray pending_;
    QByteArray scratch_;
    // The block cache: block b holds records b * blockRecords_ + 1 onward, `records` of them,
    // as the file holds them (enciphered where the table is). Only a table held alone has one
    // (blockRecords_ > 0): nobody else writes the file then, and this file's own writes go
    // into the cached copies as they go to the file. Another program may still cut or
    // overwrite the file (a copy over a live table); every read looks first (lookAtFile()).
    struct CachedBlock {
        char *bytes = nullptr; // a slot of an arena; null: not cached
        uint32_t records = 0;
    };
    uint32_t blockRecords_ = 0;
    std::vector<CachedBlock> blocks_;
    std::deque<uint32_t> blockOrder_; // the blocks cached, the first read first (the first to go)
    // The memory of the blocks: arenas of several blocks each, in large pages where the system
    // has them, every page of an arena given at once when it is made (one call, where pages
    // given one by one at their first touch cost a fault each), cut into slots of one block
    // and kept until the file is closed.
    struct Arena {
        char *base = nullptr;
        size_t length = 0;
        size_t used = 0;
    };
    std::vector<Arena> arenas_;
    size_t arenaAt_ = 0;    // the first arena that may still have a slot not used
    size_t arenaBytes_ = 0; // the arenas' length together
    // The records of the last read (whether the next runs on from it), and the rows read alone
    // (not a block) so far: see readCached().
    uint32_t lastReadFirst_ = 0;
    uint32_t lastReadLast_ = 0;
    uint64_t rowsReadAlone_ = 0;
    // Held alone: the file's stamp as this open last left it, and whether another program
    // changed it since (for good: see lookAtFile()).
    DiskFile::Stamp lookedStamp_;
    bool stampOld_ = false; // changes of our own since lookedStamp_ while the watch held
    bool changedElsewhere_ = false;
    std::chrono::steady_clock::time_point nextWatchTry_;
};

} // namespace dq::xbase
