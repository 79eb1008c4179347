#pragma once
// Internal to the NSX layer: the open index file behind NsxFile and NsxCursor. It owns the
// descriptor, the index lock, the cached root header, the tags and the page cache, and
// carries the tree algorithms (NsxTree.cpp) and the bulk build (NsxBuild.cpp).
//
// Page cache. Decoded pages are kept by address for as long as the file is unchanged.
// Changes made here edit cached pages in place and mark them dirty; endWrite() writes them.
// When another process changed the file every cached page is dropped. gen_ grows on both,
// so a cursor holding page pointers knows when to find its place again.
//
// Failure inside a write batch: nothing more is written, the batch ends with that status,
// and every cached page is dropped so the file's own state is what counts. A batch that fails
// once its writes were recorded ahead (beforeFlush_) may have left part of them in the file:
// it is cut short (cutShort_): its record is handed over for the repair (onBatchFailed_)
// before the lock is let go, and until it has been written again or the repair, looking
// under the lock, found nothing left to do, no read or batch of this store trusts a page
// (untrusted_).

#include "IoCounts.h"
#include "NsxFile.h"
#include "NsxLock.h"
#include "NsxPage.h"

#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace dq::xbase::nsx {

struct TagState {
    NsxTagInfo info;
    uint32_t header = 0;     // tag header page; 0: the tag vanished (another process dropped it)
    uint32_t root = 0;       // 0: read it from the tag header when next needed
    bool rootDirty = false;  // bytes 0..5 of the tag header to be written
    bool headerDirty = false; // the whole tag header to be written
    KeyFormat fmt;
    int maxBranch = 0;
    std::optional<NsxKeyExpr> expr;
};

// One level of a path from a root to the current entry. In a branch that is not the last
// level, idx is the pointer followed (0 the lower page, i the child of entry i - 1). As the
// last level, a branch's current entry is entry idx - 1 and a leaf's is entry idx.
struct Step {
    Node *node = nullptr;
    int idx = 0;
};

struct Path {
    Step steps[kMaxDepth];
    int depth = 0;
    Step &back() { return steps[depth - 1]; }
    const Step &back() const { return steps[depth - 1]; }
    void clear() { depth = 0; }
};

using Page = std::array<uint8_t, kPageSize>;

// The most pages between two that a read or a write takes in to join them (see joinsPages()).
constexpr uint32_t kJoinGapPages = 4;
// The pages of a walk fetched ahead that are kept for the next walks (see fetchAhead): twenty
// tags three levels deep, with room.
constexpr size_t kReachedKept = 128;

class NsxStore {
public:
    NsxStore() = default;
    ~NsxStore();

    // --- open / create (NsxFile.cpp)
    NsxStatus openFile(const QString &path, bool create);
    NsxStatus loadTags();
    NsxStatus compileTags();

    // --- errors
    NsxStatus corrupt(const QString &detail) const;
    NsxStatus corruptAt(uint32_t addr, const std::string &detail) const;
    NsxStatus ioError(const QString &what, int err) const;
    NsxStatus indexLockTimeout() const;

    // --- locking and change detection (NsxFile.cpp)
    NsxStatus beginRead();
    void endRead();
    NsxStatus beginWrite();
    NsxStatus endWrite();
    NsxStatus flushBatch();
    NsxStatus reloadAfterFailure();
    // Before the outermost read or batch while untrusted_: the repair (onReadChange_) runs
    // first, unless the batch's own onLocked hook is the repair. Ok once nothing is left.
    NsxStatus settleCutBatch();
    NsxStatus checkForChanges();
    // checkForChanges() under a lock just taken, with look (when set) after it; on a network
    // folder the two and the read of pagesWithTheHeader() go at once, the pages kept where the
    // header tells of another user's change.
    NsxStatus checkOnLock(const NsxFile::WriteLockHook &look);
    bool headerUnchanged() const; // no lock taken; see NsxStore.cpp
    void dropCaches();
    void failBatch(const NsxStatus &s) { if (batchError_.isOk()) batchError_ = s; }

    // --- pages (NsxFile.cpp)
    uint64_t byteOffset(uint32_t addr) const { return large_ ? uint64_t(addr) << 10 : uint64_t(addr); }
    uint32_t pageStep() const { return large_ ? 1u : kPageSize; }
    NsxStatus checkAddr(uint32_t addr, const char *what);
    NsxStatus readPage(uint32_t addr, uint8_t *buf);
    // One read straight from the file, touching no member: safe from several threads at once.
    NsxStatus readThrough(uint32_t addr, uint8_t *buf) const { return readSpan(addr, 1, buf); }
    // `pages` pages from addr on in one read, likewise.
    NsxStatus readSpan(uint32_t addr, size_t pages, uint8_t *buf) const;
    NsxStatus writeAt(uint64_t offset, const uint8_t *data, size_t len);
    // One write straight to the file, touching no member: safe from several threads at once.
    NsxStatus writeThrough(uint64_t offset, const uint8_t *data, size_t len) const;
    // The writes of a batch recorded ahead, in place: the root header (the last of them)
    // first and once, so every other user sees a change and looks for the record, then the
    // pages (several at once with concurrentWrites). The first failure ends it.
    NsxStatus writeRecorded(const std::vector<NsxWrite> &writes);
    // The decoded page at addr. prev: the key before its first entry when it is a leaf.
    NsxResult<Node *> load(TagState &tag, uint32_t addr, const uint8_t *prev);
    NsxResult<uint32_t> tagRoot(TagState &tag);
    NsxStatus checkSizeField() const;
    NsxStatus checkTagTable(const uint8_t *rootPage, int count) const;              // the root header's file size is usable
    // A page at the end of the file, never one below the file's real end or one held in
    // memory. A file without room fails the batch.
    uint32_t allocAtEnd();
    NsxResult<uint32_t> allocPage();              // free list first, else the end of the file
    NsxResult<Node *> newNode(TagState &tag, bool leaf); // a fresh dirty page at allocPage()
    void markDirty(Node *node);
    void freeNode(Node *node);                    // onto the free list; node is gone afterwards
    void freeRawPage(uint32_t addr, bool zero, const uint8_t *content);
    void writeTagHeader(const TagState &tag);
    void writeRootHeaderFields(uint8_t *page) const;

    // --- navigation (NsxTree.cpp)
    const uint8_t *prevKey(const Path &path, int level, int keyLen) const;
    NsxResult<Node *> descendTo(TagState &tag, Path &path, uint32_t addr);
    // Whether a branch reached at path.depth (not yet on the path) lists fewer entries than
    // it holds: see Node::tailPending.
    NsxStatus checkBranchTail(TagState &tag, const Path &path, Node &node);
    NsxStatus descendFirst(TagState &tag, Path &path, uint32_t addr);
    NsxStatus descendLast(TagState &tag, Path &path, uint32_t addr);
    // Positions on the first entry for which before(key, rec) is false; entries must be
    // ordered so that before() holds for a prefix of them. Returns false past the end.
    NsxResult<bool> lowerBound(TagState &tag, Path &path,
                               const std::function<bool(const uint8_t *, uint32_t)> &before);
    NsxResult<bool> first(TagState &tag, Path &path);
    NsxResult<bool> last(TagState &tag, Path &path);
    NsxResult<bool> next(TagState &tag, Path &path);
    NsxResult<bool> prior(TagState &tag, Path &path);
    static void current(const Path &path, int keyLen, const uint8_t **key, uint32_t *rec);
    NsxResult<uint64_t> subtreeCount(TagState &tag, Node *node, const uint8_t *prev, int depth);
    NsxResult<uint64_t> entriesBefore(TagState &tag, const Path &path);
    NsxResult<uint64_t> tagCount(TagState &tag);
    NsxResult<bool> gotoOrdinal(TagState &tag, Path &path, uint64_t ordinal); // 0-based

    // --- fetching pages ahead (NsxTree.cpp); REQUIRES: inside beginWrite()
    // Where a change is about to go in a tag: the entry (key, rec) to put in or take out.
    struct Reach {
        TagState *tag = nullptr;
        const uint8_t *key = nullptr;
        uint32_t rec = 0;
    };
    // After another user's change every page is read anew, one round trip each on a network
    // folder: a new row's keys in twenty tags would read forty pages one after another.
    // This reads the tag headers the reaches need and then their pages level by level down
    // to the leaves, pages a few apart in one read (see joinsPages()) and, with
    // concurrentReads, the reads of a level several at once, so the change finds them at hand.
    // With nothing at hand, the pages both last walks went through come with the tag headers.
    // Pages fetched ahead are kept raw until used, the batch ends or the caches are dropped;
    // a read that fails here is left to the change, which reads the page again itself.
    void fetchAhead(const std::vector<Reach> &reaches);
    // The pages a walk went through become the last walk's (see fetchAhead).
    void noteReached(std::vector<uint32_t> reached);
    // Ends the noting of the pages a change descends to (made in place of the walk ahead).
    void settleDescents();
    // Pages read together: a first page and the pages after it.
    struct Span {
        uint32_t first = 0;
        size_t pages = 0;
    };
    struct SpansRead {
        std::vector<Span> spans;
        std::vector<std::vector<uint8_t>> bytes; // a span's pages; empty where its read failed
    };
    // The spans addrs lie in (sorted, each once), pages a few apart joined into one; with
    // skipHeld the pages at hand are left out.
    std::vector<Span> spansOf(std::vector<uint32_t> addrs, bool skipHeld) const;
    // Reads spans, with concurrentReads several at once.
    SpansRead readSpans(std::vector<Span> spans) const;
    // Keeps the pages read as fetched ahead (what is held already stands).
    void keepFetched(const SpansRead &read);
    // What the first batch or read after another user's change reads first (the tag headers
    // and the pages both last walks went through), read ahead of the change check: on a
    // network folder, where another user changed the file at the last check, at the same time
    // as the root header. Empty where nothing is to be read so.
    std::vector<Span> pagesWithTheHeader() const;

    // --- pages joined into one call (NsxStore.cpp). On a network folder every read and write
    // is a round trip (and everywhere a call), and the pages a change needs or makes (a leaf
    // in each of twenty tags) often lie a tag header or a few pages apart. Reads ahead take in
    // the few pages between them, and a batch's writes put the pages between two it writes
    // back as the file holds them, so each stretch goes in one call. In shared use only: a
    // table held alone is written by imports and rebuilds, page after page in order.
    bool joinsPages() const { return !options_.exclusive; }
    // The bytes of pages as the file holds them, as this store last read or wrote them.
    // Valid while nobody else changes the file: dropped with the caches.
    void keepAsInFile(uint32_t addr, const uint8_t *page);
    void forgetAsInFile(uint64_t offset, size_t len);
    // The bytes kept for the page at addr (to out); false when none are kept.
    bool asInFile(uint32_t addr, uint8_t *out) const;
    // --- updates (NsxTree.cpp); REQUIRES: inside beginWrite()
    NsxStatus insertEntry(TagState &tag, const uint8_t *key, uint32_t rec);
    NsxStatus removeEntry(TagState &tag, const uint8_t *key, uint32_t rec);
    NsxStatus leafInsert(TagState &tag, Path &path, const uint8_t *key, uint32_t rec);
    NsxResult<bool> contains(TagState &tag, const uint8_t *key, int len); // any entry with this value
    NsxStatus freeTree(TagState &tag, uint32_t addr); // children first, then the page
    NsxStatus freeSubtree(TagState &tag, Path &path);

    // --- bulk build (NsxBuild.cpp); REQUIRES: inside beginWrite()
    NsxStatus buildTag(TagState &tag, const uint8_t *keys, uint32_t count, uint32_t recordCount);

    // state
    QString path_;
    int fd_ = -1;
    bool writeThrough_ = false; // every write is on the disk when it returns: no flush
    // Written since the last flush to the disk; a flush with nothing written is skipped (on
    // a network folder it is a round trip).
    bool unsynced_ = false;
    NsxOpenOptions options_;
    int timeoutMs_ = kDefaultLockTimeoutMs;
    NsxLock lock_;
    int readDepth_ = 0;
    int writeDepth_ = 0;
    NsxStatus batchError_;
    bool cutShort_ = false;  // the last batch failed after its writes were recorded ahead
    bool untrusted_ = false; // a batch was cut short and no repair has run since
    std::vector<NsxField> fields_;

    Page rootPage_{};        // last root header read or to be written
    bool large_ = false;
    uint16_t version_ = 0;
    uint32_t freeHead_ = kNoPage;
    uint32_t sizeField_ = 0; // file size as stored (bytes, or pages in the large format)
    uint64_t realSize_ = 0;  // from fstat, refreshed when the file is found changed
    NsxFileStamp openStamp_; // the file as the open found it
    bool headerChanged_ = false;
    bool tableChanged_ = false;
    bool changedAtLastCheck_ = false; // the last checkForChanges() found another user's change
    std::vector<TagState> tags_;

    NsxFile::WriteLockHook onWriteLock_;
    NsxFile::WriteLockHook onWriteLockLook_;
    NsxFile::FlushHook beforeFlush_;
    NsxFile::FailHook onBatchFailed_;
    std::function<NsxResult<bool>()> onReadChangeLook_;
    std::function<NsxStatus()> onReadChange_;
    std::vector<NsxWrite> *staging_ = nullptr; // writeAt collects here while set

    std::unordered_map<uint32_t, std::unique_ptr<Node>> cache_;
    std::vector<uint32_t> dirty_;
    std::unordered_map<uint32_t, Page> rawWrites_; // freed pages and whole tag headers
    std::unordered_map<uint32_t, Page> fetchedAhead_; // pages fetched ahead, not yet used
    std::vector<uint32_t> lastReached_;  // the pages the last fetchAhead() went through, ascending
    std::vector<uint32_t> reachedTwice_; // those the one before it went through as well
    // While set, every page a descent reaches is noted here: a change whose walk ahead was left
    // out (all at hand on a local disk) counts as that walk.
    std::optional<std::vector<uint32_t>> descents_;
    std::unordered_map<uint32_t, Page> asInFile_;     // see keepAsInFile()
    uint64_t gen_ = 1;
    uint64_t countEpoch_ = 1;
};

inline int compareEntry(const uint8_t *k1, uint32_t r1, const uint8_t *k2, uint32_t r2, int keyLen)
{
    const int c = nsxCompareKeys(k1, k2, size_t(keyLen));
    if (c != 0)
        return c;
    return r1 < r2 ? -1 : r1 > r2 ? 1 : 0;
}

// A tag name as stored in a slot: upper case, at most 11 characters.
inline QByteArray tagNameBytes(const QString &name)
{
    return name.trimmed().toUpper().toLatin1().left(kTagNameLength);
}

// Slot names compare without regard to case.
inline bool namesEqual(const uint8_t *slot, const QByteArray &name)
{
    const auto up = [](uint8_t c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 32) : c; };
    for (int i = 0; i < 12; ++i) {
        const uint8_t a = slot[i];
        const uint8_t b = i < name.size() ? uint8_t(name[i]) : 0;
        if (up(a) != up(b))
            return false;
        if (a == 0)
            return true;
    }
    return true;
}

} // namespace dq::xbase::nsx
