/*
 * Walks the entries of one index tag in tag order by turning each user direction into a storage
 * direction, which is reversed for a descending tag. Moves, seeks and counts hand a step to run(),
 * which holds the store's read lock around it. Steps place path_ in the tree, and takeCurrent()
 * then copies the key and record number out, so that relocate() can search for the entry by value
 * later. next() and prior() first try takeAhead(), which serves entries that fillAhead() copied
 * under an earlier lock. The store's generation number ties both path_ and that copy to one state
 * of the file.
 */
#include "NsxCursor.h"

#include "NsxStore.h"

namespace dq::xbase {

using namespace nsx;

NsxCursor::NsxCursor(NsxFile &file, int tag) : file_(file), tag_(tag), path_(std::make_unique<Path>()) {}

// Defaulted here because the header only forward-declares Path, and destroying a unique_ptr needs
// the complete type.
NsxCursor::~NsxCursor() = default;

// An out-of-range tag reads as ascending, so this can be called without the range check that run()
// makes.
bool NsxCursor::descending() const
{
    const NsxStore &st = *file_.store_;
    return tag_ >= 0 && tag_ < int(st.tags_.size()) && st.tags_[size_t(tag_)].info.descending;
}

QByteArray NsxCursor::key() const
{
    return positioned_ ? key_ : QByteArray();
}

// Both bounds are copied, so the caller's buffers need not outlive the call.
void NsxCursor::setScope(QByteArrayView low, QByteArrayView high)
{
    scopeLow_ = low.toByteArray();
    scopeHigh_ = high.toByteArray();
}

void NsxCursor::clearScope()
{
    scopeLow_.clear();
    scopeHigh_.clear();
}

// The bound is compared over its own length and in storage order, whatever the tag's direction.
// With a low bound of "12", key "119" is before the scope while "12" and "125" are not.
bool NsxCursor::beforeScope(const uint8_t *key) const
{
    const int keyLen = file_.store_->tags_[size_t(tag_)].fmt.keyLen;
    return !scopeLow_.isEmpty()
           && nsxComparePrefix(reinterpret_cast<const uint8_t *>(scopeLow_.constData()), size_t(scopeLow_.size()), key, size_t(keyLen)) > 0;
}

// A key that merely begins with the high bound still belongs to the scope: with "12", key "125"
// compares equal over two bytes and stays in, while "13" is after. This is what lets
// setScopePrefix() pass the same text as both bounds.
bool NsxCursor::afterScope(const uint8_t *key) const
{
    const int keyLen = file_.store_->tags_[size_t(tag_)].fmt.keyLen;
    return !scopeHigh_.isEmpty()
           && nsxComparePrefix(reinterpret_cast<const uint8_t *>(scopeHigh_.constData()), size_t(scopeHigh_.size()), key, size_t(keyLen)) < 0;
}

bool NsxCursor::inScope(const uint8_t *key) const
{
    return !beforeScope(key) && !afterScope(key);
}

// REQUIRES: path_ on an entry, under the lock. Recording the store's generation marks path_ as
// current, so a later relocate() can do without a search.
void NsxCursor::takeCurrent()
{
    NsxStore &st = *file_.store_;
    const int keyLen = st.tags_[size_t(tag_)].fmt.keyLen;
    const uint8_t *k;
    NsxStore::current(*path_, keyLen, &k, &rec_);
    if (key_.size() != keyLen)
        key_.resize(keyLen);
    std::memcpy(key_.data(), k, size_t(keyLen));
    positioned_ = true;
    eof_ = bof_ = false;
    gen_ = st.gen_;
}

// key_ and rec_ keep their old values here; key() and recno() hide them by testing positioned_.
// Exactly one of eof_ and bof_ is set afterwards.
void NsxCursor::setOff(bool atEof)
{
    positioned_ = false;
    eof_ = atEof;
    bof_ = !atEof;
}

// Runs step between beginRead() and endRead(), and releases the read whether or not step succeeds.
// A failed step leaves the cursor on no entry; if beginRead() itself fails, step does not run and
// the position is kept. The entries read ahead are dropped first, because step may move the cursor
// away from where they continue.
NsxStatus NsxCursor::run(const std::function<NsxStatus()> &step)
{
    NsxStore &st = *file_.store_;
    dropAhead();
    if (tag_ < 0 || tag_ >= int(st.tags_.size()))
        return NsxStatus::invalidArgument(st.path_, QStringLiteral("no tag %1").arg(tag_ + 1));
    NsxStatus s = st.beginRead();
    if (!s)
        return s;
    NsxStatus r = step();
    st.endRead();
    if (!r) {
        positioned_ = false;
        found_ = false;
    }
    return r;
}

// Makes path_ stand on the cursor's entry again after the file changed. *exact is false
// when the entry is gone; path_ then stands on the entry after it, or is empty (depth 0)
// when none follows.
NsxStatus NsxCursor::relocate(bool *exact)
{
    NsxStore &st = *file_.store_;
    *exact = true;
    // A path with depth 0 stands on nothing and can't be stepped, so it is searched again even
    // when the generation matches.
    if (gen_ == st.gen_ && path_->depth > 0)
        return NsxStatus::ok();
    TagState &tag = st.tags_[size_t(tag_)];
    const int keyLen = tag.fmt.keyLen;
    const uint8_t *want = reinterpret_cast<const uint8_t *>(key_.constData());
    const uint32_t wantRec = rec_;
    // Record numbers take part in the comparison because keys may repeat. With entries (A,3),
    // (B,1) and a wanted (A,7) that is gone, the search passes (A,3), stops at (B,1), and *exact
    // becomes false.
    NsxResult<bool> ok = st.lowerBound(tag, *path_, [&](const uint8_t *k, uint32_t r) {
        return compareEntry(k, r, want, wantRec, keyLen) < 0;
    });
    if (!ok)
        return ok.status();
    gen_ = st.gen_;
    if (!*ok) {
        path_->depth = 0;
        *exact = false;
        return NsxStatus::ok();
    }
    const uint8_t *k;
    uint32_t r;
    NsxStore::current(*path_, keyLen, &k, &r);
    *exact = compareEntry(k, r, want, wantRec, keyLen) == 0;
    return NsxStatus::ok();
}

NsxStatus NsxCursor::storageFirst(bool *ok)
{
    NsxStore &st = *file_.store_;
    TagState &tag = st.tags_[size_t(tag_)];
    const int keyLen = tag.fmt.keyLen;
    NsxResult<bool> r(false);
    // lowerBound() stops at the first entry for which the test is false, here the first key not
    // below the low bound. For low "12" and keys "119", "120", "130" that is "120".
    if (!scopeLow_.isEmpty()) {
        const auto *low = reinterpret_cast<const uint8_t *>(scopeLow_.constData());
        const size_t lowLen = size_t(scopeLow_.size());
        r = st.lowerBound(tag, *path_, [&](const uint8_t *k, uint32_t) {
            return nsxComparePrefix(low, lowLen, k, size_t(keyLen)) > 0;
        });
    } else {
        r = st.first(tag, *path_);
    }
    if (!r)
        return r.status();
    *ok = *r;
    if (*ok) {
        // The entry reached may already lie above the high bound. With scope "B" to "C" and keys
        // "A" and "D", the search stops at "D", which inScope() refuses, so the scope counts as
        // empty.
        const uint8_t *k;
        uint32_t rec;
        NsxStore::current(*path_, keyLen, &k, &rec);
        *ok = inScope(k);
    }
    return NsxStatus::ok();
}

NsxStatus NsxCursor::storageLast(bool *ok)
{
    NsxStore &st = *file_.store_;
    TagState &tag = st.tags_[size_t(tag_)];
    const int keyLen = tag.fmt.keyLen;
    NsxResult<bool> r(false);
    // Finds the first key beyond the high bound and steps back one. The test uses >= so that keys
    // beginning with the bound are passed too: for high "12" and keys "120", "125", "130" it stops
    // at "130", and prior() gives "125". When no key lies beyond the bound, the tag's last entry
    // is the candidate.
    if (!scopeHigh_.isEmpty()) {
        const auto *high = reinterpret_cast<const uint8_t *>(scopeHigh_.constData());
        const size_t highLen = size_t(scopeHigh_.size());
        r = st.lowerBound(tag, *path_, [&](const uint8_t *k, uint32_t) {
            return nsxComparePrefix(high, highLen, k, size_t(keyLen)) >= 0;
        });
        if (r && *r)
            r = st.prior(tag, *path_);
        else if (r)
            r = st.last(tag, *path_);
    } else {
        r = st.last(tag, *path_);
    }
    if (!r)
        return r.status();
    *ok = *r;
    if (*ok) {
        const uint8_t *k;
        uint32_t rec;
        NsxStore::current(*path_, keyLen, &k, &rec);
        *ok = inScope(k);
    }
    return NsxStatus::ok();
}

// Tests only the bound that the step moves towards. *ok is false both at the end of the tag and
// when the entry reached lies outside that bound; path_ may have moved in the second case.
NsxStatus NsxCursor::storageStep(bool forward, bool *ok)
{
    NsxStore &st = *file_.store_;
    TagState &tag = st.tags_[size_t(tag_)];
    NsxResult<bool> r = forward ? st.next(tag, *path_) : st.prior(tag, *path_);
    if (!r)
        return r.status();
    *ok = *r;
    if (*ok) {
        const uint8_t *k;
        uint32_t rec;
        NsxStore::current(*path_, tag.fmt.keyLen, &k, &rec);
        *ok = forward ? !afterScope(k) : !beforeScope(k);
    }
    return NsxStatus::ok();
}

// Takes one step in tag order; REQUIRES the lock. Walking storage upwards corresponds to forward
// != desc: next() on an ascending tag or prior() on a descending one.
NsxStatus NsxCursor::userStep(bool forward)
{
    found_ = false;
    const bool desc = descending();
    const int keyLen = file_.store_->tags_[size_t(tag_)].fmt.keyLen;
    const bool wasPositioned = positioned_;
    bool ok = false;
    NsxStatus s;
    // Off the entries, a step enters from the end it comes from: next() after bof gives the first
    // entry in tag order, prior() after eof the last. A new cursor has neither flag set, so either
    // direction enters this way.
    if (!positioned_) {
        if (forward ? eof_ : bof_)
            return NsxStatus::ok(); // stays off the end
        s = (forward != desc) ? storageFirst(&ok) : storageLast(&ok);
    } else {
        bool exact = true;
        s = relocate(&exact);
        if (!s)
            return s;
        const bool storageForward = forward != desc;
        if (exact) {
            s = storageStep(storageForward, &ok);
        } else if (path_->depth == 0) {
            // Nothing at or after the old place.
            if (storageForward)
                ok = false;
            else
                s = storageLast(&ok);
        } else if (storageForward) {
            // The entry after the vanished one is where we stand.
            const uint8_t *k;
            uint32_t rec;
            NsxStore::current(*path_, keyLen, &k, &rec);
            ok = !afterScope(k);
        } else {
            // path_ stands on the entry after the vanished one, so a single step back reaches the
            // entry before it.
            s = storageStep(false, &ok);
        }
    }
    if (!s)
        return s;
    if (ok && wasPositioned) {
        // Each step must move strictly in key order; a tree whose pages are shared or
        // looped would otherwise be walked again and again.
        const uint8_t *k;
        // key_ and rec_ still describe the entry being left, which is why takeCurrent() has to
        // wait until after this check. Going from (A,3) to (A,7) is a proper forward step;
        // reaching the same entry again gives 0 and is refused. A step that entered from off the
        // entries has nothing to compare with.
        uint32_t rec;
        NsxStore::current(*path_, keyLen, &k, &rec);
        const int c = compareEntry(k, rec, reinterpret_cast<const uint8_t *>(key_.constData()), rec_, keyLen);
        if ((forward != desc) ? c <= 0 : c >= 0)
            return file_.store_->corrupt(QStringLiteral("tag %1 is out of order after record %2").arg(file_.store_->tags_[size_t(tag_)].info.name).arg(rec_));
    }
    if (ok)
        takeCurrent();
    else
        setOff(forward);
    return NsxStatus::ok();
}

// The first entry in tag order is the highest in storage for a descending tag. An empty scope or
// tag leaves the cursor at eof.
NsxStatus NsxCursor::first()
{
    return run([this] {
        found_ = false;
        bool ok = false;
        NsxStatus s = descending() ? storageLast(&ok) : storageFirst(&ok);
        if (!s)
            return s;
        if (ok)
            takeCurrent();
        else
            setOff(true);
        return NsxStatus::ok();
    });
}

// Mirror of first(), except that finding nothing leaves the cursor at bof.
NsxStatus NsxCursor::last()
{
    return run([this] {
        found_ = false;
        bool ok = false;
        NsxStatus s = descending() ? storageFirst(&ok) : storageLast(&ok);
        if (!s)
            return s;
        if (ok)
            takeCurrent();
        else
            setOff(false);
        return NsxStatus::ok();
    });
}

// Looks at memory only. A copy taken for the other direction, used up, or made at another store
// generation does not qualify; changes on disk are left to unchangedElsewhere().
bool NsxCursor::aheadUsable(bool forward) const
{
    return positioned_ && aheadPos_ < aheadCount_ && aheadForward_ == forward && aheadGen_ == file_.store_->gen_;
}

// No other process can have changed the file since the store last looked: it is ours alone,
// the lock is held (taking it checked for changes), or the header on disk is as we left it.
bool NsxCursor::unchangedElsewhere() const
{
    const NsxStore &st = *file_.store_;
    // headerUnchanged() comes last because it has to consult the file, while the other tests are
    // plain memory reads.
    return st.options_.exclusive || st.readDepth_ > 0 || st.writeDepth_ > 0 || st.headerUnchanged();
}

bool NsxCursor::aheadReady(bool forward)
{
    aheadChecked_ = false;
    if (!aheadUsable(forward))
        return false;
    if (!unchangedElsewhere()) {
        dropAhead();
        return false;
    }
    // Lets the takeAhead() that follows skip a second look at the header.
    aheadChecked_ = true;
    return true;
}

bool NsxCursor::takeAhead(bool forward)
{
    // The flag is read and cleared at once, so one check by aheadReady() covers one step at most.
    const bool checked = aheadChecked_;
    aheadChecked_ = false;
    if (!aheadUsable(forward))
        return false;
    if (!checked && !unchangedElsewhere()) {
        dropAhead();
        return false;
    }
    const int keyLen = file_.store_->tags_[size_t(tag_)].fmt.keyLen;
    if (key_.size() != keyLen)
        key_.resize(keyLen);
    // Keys lie back to back in one buffer: with a key length of 10, entry 3 starts at byte 30.
    std::memcpy(key_.data(), aheadKeys_.data() + size_t(aheadPos_) * size_t(keyLen), size_t(keyLen));
    rec_ = aheadRecs_[size_t(aheadPos_)];
    ++aheadPos_;
    found_ = false;
    eof_ = bof_ = false;
    if (aheadPos_ == aheadCount_) {
        // The path of the last entry read ahead is the cursor's own again.
        *path_ = *aheadEnd_;
        gen_ = aheadGen_;
    } else {
        gen_ = 0; // path_ lags behind: a locked step finds the entry again by key
    }
    return true;
}

// Copies the entries after the current one, in the walking direction, within the scope and
// strictly in order. REQUIRES: under the lock, path_ on the current entry.
void NsxCursor::fillAhead(bool forward)
{
    dropAhead();
    NsxStore &st = *file_.store_;
    TagState &tag = st.tags_[size_t(tag_)];
    const int keyLen = tag.fmt.keyLen;
    const bool storageForward = forward != tag.info.descending;
    if (!aheadEnd_)
        aheadEnd_ = std::make_unique<Path>();
    // probe runs ahead while good stays on the last entry accepted. When the loop stops at a read
    // error, the scope's edge or a disordered entry, probe may already be beyond what was copied,
    // and the cursor must not resume from there.
    Path &good = *aheadEnd_;
    good = *path_;
    Path probe = good;
    // Sized in full before the loop, since prevKey points into this buffer and a resize inside the
    // loop could leave it dangling.
    aheadKeys_.resize(size_t(kAhead) * size_t(keyLen));
    aheadRecs_.resize(size_t(kAhead));
    const uint8_t *prevKey = reinterpret_cast<const uint8_t *>(key_.constData());
    uint32_t prevRec = rec_;
    int n = 0;
    while (n < kAhead) {
        NsxResult<bool> r = storageForward ? st.next(tag, probe) : st.prior(tag, probe);
        // An error is not reported here: the entries copied so far remain usable, and the locked
        // step that follows them reads the tree again.
        if (!r || !*r)
            break;
        const uint8_t *k;
        uint32_t rec;
        NsxStore::current(probe, keyLen, &k, &rec);
        if (storageForward ? afterScope(k) : beforeScope(k))
            break;
        const int c = compareEntry(k, rec, prevKey, prevRec, keyLen);
        if (storageForward ? c <= 0 : c >= 0)
            break; // left to the locked step, which reports the damage
        uint8_t *slot = aheadKeys_.data() + size_t(n) * size_t(keyLen);
        std::memcpy(slot, k, size_t(keyLen));
        aheadRecs_[size_t(n)] = rec;
        prevKey = slot;
        prevRec = rec;
        good = probe;
        ++n;
    }
    // With n at 0 aheadUsable() is false, so the next step goes through run().
    aheadCount_ = n;
    aheadPos_ = 0;
    aheadForward_ = forward;
    aheadGen_ = st.gen_;
}

NsxStatus NsxCursor::next()
{
    if (takeAhead(true))
        return NsxStatus::ok();
    // Reached when the copy can't serve the step. One locked step plus up to 64 copied entries
    // means that an undisturbed walk takes the lock about once per 65 entries.
    return run([this] {
        NsxStatus s = userStep(true);
        if (s && positioned_)
            fillAhead(true);
        return s;
    });
}

// After a change of direction the copy does not match, so run() drops it; with gen_ set to 0 by
// takeAhead(), userStep() then finds the current entry by key before stepping back.
NsxStatus NsxCursor::prior()
{
    if (takeAhead(false))
        return NsxStatus::ok();
    return run([this] {
        NsxStatus s = userStep(false);
        if (s && positioned_)
            fillAhead(false);
        return s;
    });
}

// Stops early once the cursor runs off an end: skip(5) from the third of four entries visits the
// fourth, then ends at eof. With n at 0 the loop does not run and the position stays.
NsxStatus NsxCursor::skip(int64_t n)
{
    return run([this, n] {
        const bool forward = n > 0;
        for (int64_t i = 0; i < (forward ? n : -n); ++i) {
            NsxStatus s = userStep(forward);
            if (!s)
                return s;
            if (!positioned_)
                break;
        }
        return NsxStatus::ok();
    });
}

// Shared by seek() and seekExact(). Text longer than the key is cut to the key length, and the
// comparison covers len bytes only, so shorter text matches as a prefix.
NsxStatus NsxCursor::seekImpl(const uint8_t *text, int len, bool soft)
{
    NsxStore &st = *file_.store_;
    TagState &tag = st.tags_[size_t(tag_)];
    const int keyLen = tag.fmt.keyLen;
    if (len > keyLen)
        len = keyLen;
    found_ = false;
    NsxResult<bool> r(false);
    if (!tag.info.descending) {
        r = st.lowerBound(tag, *path_, [&](const uint8_t *k, uint32_t) {
            return nsxComparePrefix(text, size_t(len), k, size_t(keyLen)) > 0;
        });
    } else {
        // The last key (in storage order) not above the text: the first in tag order.
        r = st.lowerBound(tag, *path_, [&](const uint8_t *k, uint32_t) {
            return nsxComparePrefix(text, size_t(len), k, size_t(keyLen)) >= 0;
        });
        // For keys "110", "125", "130" and text "12", the search stops at "130" and prior() gives
        // "125", a match. Without "125" it gives "110", the next entry when walking down.
        if (r && *r)
            r = st.prior(tag, *path_);
        else if (r)
            r = st.last(tag, *path_);
    }
    if (!r)
        return r.status();
    bool ok = *r;
    const uint8_t *k = nullptr;
    uint32_t rec = 0;
    if (ok) {
        NsxStore::current(*path_, keyLen, &k, &rec);
        found_ = nsxComparePrefix(text, size_t(len), k, size_t(keyLen)) == 0;
    }
    if (ok && hasScope()) {
        // Start and end are meant in tag order, so the bounds swap roles on a descending tag. An
        // entry past the end is a miss at eof. One before the start moves a soft seek to the
        // scope's first entry with found_ false, as that entry was not the one sought.
        const bool pastEnd = tag.info.descending ? beforeScope(k) : afterScope(k);
        const bool beforeStart = tag.info.descending ? afterScope(k) : beforeScope(k);
        if (pastEnd) {
            ok = false;
            found_ = false;
        } else if (beforeStart) {
            found_ = false;
            NsxStatus s = tag.info.descending ? storageLast(&ok) : storageFirst(&ok);
            if (!s)
                return s;
        }
    }
    if (!found_ && !soft)
        ok = false;
    if (ok)
        takeCurrent();
    else
        setOff(true);
    return NsxStatus::ok();
}

NsxStatus NsxCursor::seek(QByteArrayView text, bool soft)
{
    const QByteArray copy = text.toByteArray();
    return run([&] { return seekImpl(reinterpret_cast<const uint8_t *>(copy.constData()), int(copy.size()), soft); });
}

// Padding to the full length turns the prefix match into a match of the whole key. With a key
// length of 5 and blanks as trail, "AB" becomes "AB" plus three blanks and no longer matches
// "ABC".
NsxStatus NsxCursor::seekExact(QByteArrayView key, bool soft)
{
    return run([&] {
        const TagState &tag = file_.store_->tags_[size_t(tag_)];
        const int keyLen = tag.fmt.keyLen;
        uint8_t full[kMaxKeyLength];
        const int n = int(key.size()) < keyLen ? int(key.size()) : keyLen;
        // An empty view may have a null data pointer, which memcpy must not be given even for zero
        // bytes.
        if (n > 0)
            std::memcpy(full, key.data(), size_t(n));
        std::memset(full + n, tag.fmt.trail, size_t(keyLen - n));
        return seekImpl(full, keyLen, soft);
    });
}

NsxStatus NsxCursor::gotoEntry(QByteArrayView key, uint32_t recno)
{
    return run([&] {
        NsxStore &st = *file_.store_;
        TagState &tag = st.tags_[size_t(tag_)];
        const int keyLen = tag.fmt.keyLen;
        uint8_t full[kMaxKeyLength];
        const int n = int(key.size()) < keyLen ? int(key.size()) : keyLen;
        if (n > 0)
            std::memcpy(full, key.data(), size_t(n));
        std::memset(full + n, tag.fmt.trail, size_t(keyLen - n));
        // Key and record number are compared together, so the right one among equal keys is found.
        // The scope is not consulted, so the cursor may come to stand outside it.
        NsxResult<bool> r = st.lowerBound(tag, *path_, [&](const uint8_t *k, uint32_t rec) {
            return compareEntry(k, rec, full, recno, keyLen) < 0;
        });
        if (!r)
            return r.status();
        found_ = false;
        const uint8_t *k;
        uint32_t rec;
        if (*r) {
            NsxStore::current(*path_, keyLen, &k, &rec);
            found_ = compareEntry(k, rec, full, recno, keyLen) == 0;
        }
        // A descending tag walks storage backwards: when the entry is missing, the next one
        // in tag order is the storage entry before it.
        if (!found_ && tag.info.descending) {
            // With entries (A,1) and (C,1) and a wanted (B,1), the search stops at (C,1); stepping
            // back gives (A,1), which follows B on the way down. If the search found nothing, the
            // tag's last entry is the one just below.
            r = *r ? st.prior(tag, *path_) : st.last(tag, *path_);
            if (!r)
                return r.status();
        }
        if (!*r) {
            setOff(true);
            return NsxStatus::ok();
        }
        takeCurrent();
        return NsxStatus::ok();
    });
}

// The scope as storage ranks: entries [*lo, *hi) of the whole tag.
NsxStatus NsxCursor::scopeRange(uint64_t *lo, uint64_t *hi, bool *empty)
{
    NsxStore &st = *file_.store_;
    TagState &tag = st.tags_[size_t(tag_)];
    const int keyLen = tag.fmt.keyLen;
    NsxResult<uint64_t> total = st.tagCount(tag);
    if (!total)
        return total.status();
    *lo = 0;
    *hi = *total;
    // A path of its own keeps path_ where it is; keyNo() still needs it after this call.
    Path probe;
    const auto rankOf = [&](const std::function<bool(const uint8_t *, uint32_t)> &before, uint64_t *out) -> NsxStatus {
        NsxResult<bool> r = st.lowerBound(tag, probe, before);
        if (!r)
            return r.status();
        // No entry satisfies the bound, so its rank is the total, one past the last entry.
        if (!*r) {
            *out = *total;
            return NsxStatus::ok();
        }
        NsxResult<uint64_t> b = st.entriesBefore(tag, probe);
        if (!b)
            return b.status();
        *out = *b;
        return NsxStatus::ok();
    };
    if (!scopeLow_.isEmpty()) {
        const auto *low = reinterpret_cast<const uint8_t *>(scopeLow_.constData());
        const size_t lowLen = size_t(scopeLow_.size());
        NsxStatus s = rankOf([&](const uint8_t *k, uint32_t) { return nsxComparePrefix(low, lowLen, k, size_t(keyLen)) > 0; }, lo);
        if (!s)
            return s;
    }
    // *hi is the rank of the first entry beyond the high bound and so is exclusive. If the low
    // bound is first met at rank 3 and the first key beyond the high bound has rank 7, the scope
    // holds 7 - 3 = 4 entries.
    if (!scopeHigh_.isEmpty()) {
        const auto *high = reinterpret_cast<const uint8_t *>(scopeHigh_.constData());
        const size_t highLen = size_t(scopeHigh_.size());
        NsxStatus s = rankOf([&](const uint8_t *k, uint32_t) { return nsxComparePrefix(high, highLen, k, size_t(keyLen)) >= 0; }, hi);
        if (!s)
            return s;
    }
    *empty = *hi <= *lo;
    return NsxStatus::ok();
}

NsxResult<uint64_t> NsxCursor::keyCount()
{
    uint64_t count = 0;
    NsxStatus s = run([&] {
        uint64_t lo, hi;
        bool empty;
        NsxStatus r = scopeRange(&lo, &hi, &empty);
        // empty is tested before subtracting because the ranks are unsigned: crossed bounds can
        // give lo 7 and hi 3, and the difference would wrap.
        if (r)
            count = empty ? 0 : hi - lo;
        return r;
    });
    if (!s)
        return s;
    return count;
}

NsxResult<uint64_t> NsxCursor::keyNo()
{
    uint64_t no = 0;
    if (!positioned_)
        return no;
    NsxStatus s = run([&] {
        NsxStore &st = *file_.store_;
        TagState &tag = st.tags_[size_t(tag_)];
        bool exact = true;
        NsxStatus r = relocate(&exact);
        if (!r)
            return r;
        uint64_t lo, hi;
        bool empty;
        r = scopeRange(&lo, &hi, &empty);
        if (!r)
            return r;
        // An empty path means nothing follows in storage; starting from hi makes the range test
        // below yield 0.
        uint64_t rank = hi;
        if (path_->depth > 0) {
            NsxResult<uint64_t> b = st.entriesBefore(tag, *path_);
            if (!b)
                return b.status();
            rank = *b;
        }
        // In scope ranks [3, 7), rank 3 is number 1 on an ascending tag (3 - 3 + 1) and number 4
        // on a descending one (7 - 3). An entry outside the scope gets 0.
        if (empty || rank < lo || rank >= hi)
            no = 0;
        else
            no = tag.info.descending ? hi - rank : rank - lo + 1;
        return NsxStatus::ok();
    });
    if (!s)
        return s;
    return no;
}

NsxStatus NsxCursor::gotoKeyNo(uint64_t n)
{
    return run([&] {
        NsxStore &st = *file_.store_;
        TagState &tag = st.tags_[size_t(tag_)];
        found_ = false;
        uint64_t lo, hi;
        bool empty;
        NsxStatus r = scopeRange(&lo, &hi, &empty);
        if (!r)
            return r;
        // Testing empty first keeps hi - lo from wrapping. Number 0 also ends at eof.
        if (empty || n < 1 || n > hi - lo) {
            setOff(true);
            return NsxStatus::ok();
        }
        // Inverse of the numbering in keyNo(). For ranks [3, 7) and n = 2, an ascending tag goes
        // to ordinal 3 + 2 - 1 = 4, a descending one to 7 - 2 = 5.
        const uint64_t ordinal = tag.info.descending ? hi - n : lo + n - 1;
        NsxResult<bool> ok = st.gotoOrdinal(tag, *path_, ordinal);
        if (!ok)
            return ok.status();
        if (*ok)
            takeCurrent();
        else
            setOff(true);
        return NsxStatus::ok();
    });
}

} // namespace dq::xbase
