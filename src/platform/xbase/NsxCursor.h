#pragma once
// An ordered walk over one tag of an NsxFile, in the tag's order: ascending by key, equal
// keys by record number; a descending tag is walked from its highest entry down.
//
// Every step (first, last, next, prior, seek, key numbers) runs under the shared index lock
// and first checks whether another process changed the file (NsxFile::beginRead() lets a
// caller hold the lock over many steps). When the file changed since the last step, the
// cursor finds its entry again by key and record number; if the entry is gone, next() goes
// to the entry that now follows where it was and prior() to the one before.
//
// Read-ahead: a step by next() or prior() also copies the following entries of the walk (up
// to kAhead, within the scope) while it holds the lock. The steps after it in the same
// direction are served from that copy without the lock as long as nothing changed the file:
// this cursor's store has not moved (its generation) and the root header on disk, read
// without the lock, still shows the state the copy was taken in. Another process's change
// is seen at the next step, as without the copy.
//
// Position: valid() is true while the cursor stands on an entry. next() past the last entry
// leaves it with eof(); prior() before the first with bof(). A scope limits the walk to keys
// between two bounds compared as seek texts (prefixes).
//
// Seeks compare the text with the start of each key (a prefix match, as the system's seeks
// do): seek("12") stands on the first key beginning with "12". found() is true only when the
// entry reached matches; with soft seek (the default) a miss stands on the next higher key
// (in tag order) or at eof, without soft seek a miss leaves the cursor at eof. seekExact()
// pads the text with the key's trail byte (blanks) to the whole key and matches only that.

#include "NsxFile.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace dq::xbase {

namespace nsx {
struct Path;
}

class NsxCursor {
public:
    // REQUIRES: 0 <= tag < file.tagCount(); file outlives the cursor.
    NsxCursor(NsxFile &file, int tag);
    ~NsxCursor();
    NsxCursor(const NsxCursor &) = delete;
    NsxCursor &operator=(const NsxCursor &) = delete;

    int tag() const { return tag_; }
    bool descending() const;

    // When a read step of any cursor or scope of file finds the file changed by someone else
    // (shared use): look runs first, with the shared lock still held, and tells whether a
    // repair is called for; only then is the lock let go, repair run with no index lock held,
    // and the lock taken again. The read goes on afterwards. The intent log's repair hooks in
    // here (WriteIntent.h). Without look, repair runs at every change.
    static void setReadChangeHook(NsxFile &file, std::function<NsxResult<bool>()> look,
                                  std::function<NsxStatus()> repair);

    NsxStatus first();
    NsxStatus last();
    NsxStatus next();
    NsxStatus prior();
    // n > 0 forward, n < 0 backward, under one lock.
    NsxStatus skip(int64_t n);
    // Whether the next next() (forward) or prior() is served from the entries read ahead,
    // without the index lock. A caller that holds the lock only for such a step can leave it
    // when this is true and calls the step right away.
    bool aheadReady(bool forward);

    NsxStatus seek(QByteArrayView text, bool soft = true);
    NsxStatus seekExact(QByteArrayView key, bool soft = true);
    // Stands on the entry (key, recno); found() tells whether it exists. Without it the
    // cursor stands where that entry would be (the next one in tag order) or at eof.
    NsxStatus gotoEntry(QByteArrayView key, uint32_t recno);

    bool valid() const { return positioned_; }
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool found() const { return found_; }
    uint32_t recno() const { return positioned_ ? rec_ : 0; }
    QByteArray key() const;

    // Limits the walk to keys k with low <= k (over low's length) and k <= high (over
    // high's length), in key order whatever the tag's direction. An empty bound is open.
    void setScope(QByteArrayView low, QByteArrayView high);
    void setScopePrefix(QByteArrayView prefix) { setScope(prefix, prefix); }
    void clearScope();
    bool hasScope() const { return !scopeLow_.isEmpty() || !scopeHigh_.isEmpty(); }

    // 1-based position of the current entry in tag order within the scope; 0 when not on
    // an entry. keyCount(): the entries within the scope. For "n / count" displays.
    NsxResult<uint64_t> keyNo();
    NsxResult<uint64_t> keyCount();
    // Stands on the n-th entry (1-based) in tag order within the scope; eof past the end.
    NsxStatus gotoKeyNo(uint64_t n);

private:
    NsxStatus run(const std::function<NsxStatus()> &step);
    NsxStatus relocate(bool *exact);
    NsxStatus storageFirst(bool *ok);
    NsxStatus storageLast(bool *ok);
    NsxStatus storageStep(bool forward, bool *ok);
    NsxStatus userStep(bool forward);
    NsxStatus seekImpl(const uint8_t *text, int len, bool soft);
    NsxStatus scopeRange(uint64_t *lo, uint64_t *hi, bool *empty);
    bool inScope(const uint8_t *key) const;
    bool beforeScope(const uint8_t *key) const; // below the low bound (storage order)
    bool afterScope(const uint8_t *key) const;  // above the high bound
    void takeCurrent();
    void setOff(bool atEof);
    bool aheadUsable(bool forward) const;
    bool unchangedElsewhere() const;
    bool takeAhead(bool forward);
    void fillAhead(bool forward);
    void dropAhead()
    {
        aheadCount_ = aheadPos_ = 0;
        aheadChecked_ = false;
    }

    static constexpr int kAhead = 64;

    NsxFile &file_;
    int tag_;
    std::unique_ptr<nsx::Path> path_;
    uint64_t gen_ = 0;
    bool positioned_ = false;
    bool eof_ = false;
    bool bof_ = false;
    bool found_ = false;
    QByteArray key_;
    uint32_t rec_ = 0;
    QByteArray scopeLow_;
    QByteArray scopeHigh_;
    // Entries after the current one in the walking direction aheadForward_, read under the
    // lock at store generation aheadGen_; aheadEnd_ stands on the last of them.
    std::vector<uint8_t> aheadKeys_;
    std::vector<uint32_t> aheadRecs_;
    int aheadPos_ = 0;
    int aheadCount_ = 0;
    bool aheadForward_ = true;
    bool aheadChecked_ = false; // aheadReady() found the file unchanged just now
    uint64_t aheadGen_ = 0;
    std::unique_ptr<nsx::Path> aheadEnd_;
};

} // namespace dq::xbase
