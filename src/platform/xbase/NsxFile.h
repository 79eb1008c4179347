#pragma once
// An NSX compound index file: up to 50 tags (orders) of one table, each a B-tree of
// 1024-byte pages, in the file layout of the SIx NSX driver so files made by the original
// platform open and files made here open there.
//
// The index works over raw record bytes: the caller hands in the table's column layout
// (NsxField) once, and from then on raw DBF records (deletion flag at byte 0). Rows marked
// deleted stay in every tag; hiding them is the dataset's business.
//
// Sharing. Opened shared (the default), every read step takes the one-byte index lock shared
// and every change takes it exclusively, re-checking the root header's change counter, free
// list head and file size first: when another process changed the file, every cached page is
// dropped and read again. A change is written to the file (pages, moved tag roots, then the
// root header with the counter + 1) before the lock is released; nothing stays in a cache of
// our own. Opened exclusive, no lock is taken and nothing is re-checked.
//
// Threads: one NsxFile and its cursors belong to one thread (the GUI thread).
// Lifetime: cursors keep a reference to their NsxFile, which must outlive them.

#include "NsxKey.h"
#include "NsxStatus.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace dq::xbase {

namespace nsx {
class NsxStore;
}
class NsxCursor;

// Where the index lock lives in the .nsx; every process sharing a folder must agree.
enum class NsxLockScheme {
    FoxPro,  // byte 0x7FFFFFFE: SIx3 / FoxPro-style, what the SIx-based platform used
    Clipper, // byte 1,000,000,000: Clipper-style (Harbour's NSX default)
};

struct NsxOpenOptions {
    // Sole user of the file (the table is open exclusively): no index lock, no change checks.
    // The file's share-mode byte (beyond the data) is also locked exclusively, so a shared
    // opener is refused; a shared open holds it shared.
    bool exclusive = false;
    // Open without write access; every change fails with ReadOnly.
    bool readOnly = false;
    NsxLockScheme lockScheme = NsxLockScheme::FoxPro;
    // How long the index lock is waited for. Negative: DQ_LOCK_TIMEOUT_MS, else 120 s.
    int lockTimeoutMs = -1;
    // fdatasync() after every change before the lock is released (the full commit level).
    bool syncWrites = false;
    // Once a batch's writes are recorded ahead (beforeFlush, see setWriteHooks), its page
    // writes go out several at once and the root header only after every one of them has
    // succeeded. For a network folder, where each write is a round trip made while every
    // other writer waits for the index lock; on a local disk the plain loop is cheaper.
    bool concurrentWrites = false;
    // Whether the reads of pages a change will need, made ahead (see NsxStore::fetchAhead),
    // go out several at once: on a network folder, where each read is a round trip.
    bool concurrentReads = false;
    // Readers take the index lock shared (several at once); off, exclusively as writers do.
    // Off on an SMB share (see NsxLock.cpp).
    bool sharedReadLocks = false;
    // Writes go through to the disk on an SMB share, so no flush is asked (see
    // DiskFile::open): the full commit.
    bool writeThrough = false;
};

// One write of a change to the index file, as a write-ahead record holds it.
struct NsxWrite {
    uint64_t offset = 0;
    QByteArray bytes;
};

// A tag to build.
struct NsxTagSpec {
    QString name;         // up to 11 characters; stored upper-case
    QString keyExpr;      // see NsxKeyExpr, e.g. "DQM01" or "DQFRONT01+DQFRONT02"
    bool descending = false;
    bool unique = false;
};

// A tag as stored.
struct NsxTagInfo {
    QString name;         // upper case as stored
    QString keyExpr;
    QString forExpr;      // empty: every record
    NsxKeyType keyType = NsxKeyType::Character;
    int keyLength = 0;
    bool unique = false;
    bool descending = false;
    uint8_t flags = 0;    // tag-header flag byte (0 for ordinary tags)
};

// Which file an open found, and as what: device, inode, size and modification time.
struct NsxFileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t mtimeNs = 0;
    bool operator==(const NsxFileStamp &) const = default;
};

// The records a bulk build reads, 1..recordCount.
struct NsxRecordSource {
    uint32_t recordCount = 0;
    // The raw record recno (deletion flag at byte 0, columns at their NsxField offsets).
    // The pointer must stay valid until the next call. nullptr: the read failed.
    std::function<const char *(uint32_t recno)> record;
};

class NsxFile {
public:
    ~NsxFile();
    NsxFile(const NsxFile &) = delete;
    NsxFile &operator=(const NsxFile &) = delete;

    // Creates (or truncates) an index file with no tags and opens it.
    static NsxResult<std::unique_ptr<NsxFile>> create(const QString &path, std::vector<NsxField> fields,
                                                      const NsxOpenOptions &options = {});
    // Builds a new index file with the tags (in the order given) from the records, for a
    // table whose index file is missing. The file is built under a temporary name beside
    // path and only then put in place, so an interrupted build never leaves a half-built
    // index behind. When path appeared meanwhile (built by someone else) that one is kept
    // and InUse is returned.
    static NsxStatus buildFile(const QString &path, std::vector<NsxField> fields, const std::vector<NsxTagSpec> &defs,
                               const NsxRecordSource &records);
    // Opens an existing index file: reads the tags in stored order and checks their headers.
    // Fields may be empty; then key expressions are not compiled and only raw-key calls work.
    // A tag whose key expression cannot be compiled against the fields fails the open.
    static NsxResult<std::unique_ptr<NsxFile>> open(const QString &path, std::vector<NsxField> fields,
                                                    const NsxOpenOptions &options = {});

    QString path() const;
    bool isExclusive() const;

    // Tags in stored order; position i is order number i + 1 of the dataset.
    int tagCount() const;
    NsxTagInfo tagInfo(int tag) const;   // REQUIRES: 0 <= tag < tagCount()
    int findTag(const QString &name) const; // case-insensitive; -1 when there is none
    // The key of a record for a tag; empty when the tag's expression is not compiled.
    QByteArray keyOf(int tag, const char *record) const;
    // Whether the key of a raw record in tag `tag` is `key`, built without an allocation; true
    // for a tag without a key expression (there is nothing to compare).
    bool keyMatches(int tag, const char *record, QByteArrayView key) const;
    bool hasKeyExpression(int tag) const;

    // Bulk build. A new name is added after the existing tags; an existing name is rebuilt in
    // place (same position, same header page). Several defs are built from one pass over
    // the records, one after the other into the file, as if created one at a time.
    NsxStatus createTag(const NsxTagSpec &def, const NsxRecordSource &records);
    NsxStatus createTags(const std::vector<NsxTagSpec> &defs, const NsxRecordSource &records);
    // Rebuilds every tag from the records, the file starting afresh (reindex).
    NsxStatus rebuildAll(const NsxRecordSource &records);
    // Removes a tag; its pages go to the free list. Later tags move up one position.
    NsxStatus dropTag(int tag);

    // Key maintenance, one entry (key, recno) at a time. insertKey of an entry that is
    // already there, or of a taken value in a unique tag, changes nothing. removeKey of an
    // entry that is not there returns NotFound.
    NsxStatus insertKey(int tag, QByteArrayView key, uint32_t recno);
    NsxStatus removeKey(int tag, QByteArrayView key, uint32_t recno);
    // Every tag: the keys of an appended record.
    NsxStatus addRecord(uint32_t recno, const char *record);
    // Every tag whose key changed between the two images: old entry out, new entry in.
    NsxStatus updateRecord(uint32_t recno, const char *before, const char *after);

    // Batching. Between beginWrite() and endWrite() the exclusive index lock is held and the
    // changes collect in memory; endWrite() writes them and releases the lock. Calls nest.
    // If a change inside the batch failed, endWrite() writes nothing and returns that failure.
    NsxStatus beginWrite();
    NsxStatus endWrite();
    // Between beginRead() and endRead() the shared lock is held, so a walk of many steps
    // checks for other processes' changes once. Calls nest.
    NsxStatus beginRead();
    void endRead();

    // Crash safety (see WriteIntent.h). onLocked runs once the exclusive index lock of an
    // outermost batch is had, inside the batch, before any change; a failure fails the batch.
    // lookOnLock, when set, runs under that lock before onLocked, at the same time as the read
    // of the root header where each read is a round trip (a network folder): a look that needs
    // nothing of the header (the intent log's directory); a failure fails the batch.
    // beforeFlush receives every write of a batch (the root header last) with the counter the
    // root header held before it, ahead of the first byte written in place; a failure writes
    // nothing. onFailed runs when an outermost batch fails, with the exclusive index lock
    // still held, right before it is let go: what the batch took over from others and what a
    // batch cut short leaves behind (see lastBatchCutShort) is handed over while nobody else
    // can build on the file. Unset functions: no call.
    using WriteLockHook = std::function<NsxStatus()>;
    using FlushHook = std::function<NsxStatus(uint16_t versionBefore, const std::vector<NsxWrite> &writes)>;
    using FailHook = std::function<void()>;
    void setWriteHooks(WriteLockHook onLocked, FlushHook beforeFlush, WriteLockHook lookOnLock = {}, FailHook onFailed = {});
    // Writes a batch recorded by beforeFlush again, in place (inside a write batch, before any
    // change of it); the caches are dropped and the root header read again.
    NsxStatus replayWrites(const std::vector<NsxWrite> &writes);
    // Whether the last batch failed after its writes were recorded ahead by beforeFlush (one
    // refused before it wrote, the lock held elsewhere, was not): the file may hold part of
    // it, and only its record (or a rebuild) puts the tree back whole.
    // The next outermost read or batch of this file runs the read-change repair first (see
    // NsxCursor::setReadChangeHook), or lets the batch's onLocked hook do it, and fails with
    // the repair's failure: nothing is read from a tree that may be half written.
    bool lastBatchCutShort() const;

    // Checks now whether another process changed the file (drops caches when it did).
    NsxStatus refresh();
    // As refresh(), also inside beginRead() (the lock is held, so the check is sound there).
    // Cursors find their entries again by key afterwards.
    NsxStatus recheck();
    // Grows whenever the content may have changed: a change here, or one found from
    // another process. A dataset compares it to know when to re-read what it shows.
    uint64_t generation() const;
    // The root header's change counter as last read or written.
    uint16_t version() const;
    // The file as open() found it (its fstat).
    NsxFileStamp openStamp() const;
    // fdatasync() of the index file.
    NsxStatus sync();

private:
    friend class NsxCursor;
    explicit NsxFile(std::unique_ptr<nsx::NsxStore> store);
    std::unique_ptr<nsx::NsxStore> store_;
};

// Holds NsxFile::beginRead() for a scope.
class NsxReadScope {
public:
    explicit NsxReadScope(NsxFile &file) : file_(file), status_(file.beginRead()) {}
    ~NsxReadScope() { if (status_.isOk()) file_.endRead(); }
    const NsxStatus &status() const { return status_; }

private:
    NsxFile &file_;
    NsxStatus status_;
};

} // namespace dq::xbase
