// Tree walking and key maintenance of one tag, following the SIx NSX rules so that a tree
// changed here has the shape the other engine would have given it:
// - insert: into the leaf where (key, recno) belongs; a leaf that overflows splits once, at
//   the first entry starting at or after byte 592, that entry moving up; a full branch
//   splits around its middle; a split root gets a new root above it;
// - delete: an entry in a branch is replaced by its successor, which is deleted from its
//   leaf instead; a leaf losing its last entry is freed with every ancestor left empty, and
//   the entry that bordered the freed subtree moves down into its neighbour; pages are never
//   merged or rebalanced.

#include "NsxStore.h"

#include "DiskFile.h"

#include <algorithm>
#include <cstring>

namespace dq::xbase::nsx {

namespace {

// Number of entries of node that come before (key, rec).
int entriesBelow(const Node &node, const uint8_t *key, uint32_t rec, int keyLen)
{
    int lo = 0, hi = node.n;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (compareEntry(node.key(mid, keyLen), node.rec[size_t(mid)], key, rec, keyLen) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

} // namespace

std::vector<NsxStore::Span> NsxStore::spansOf(std::vector<uint32_t> addrs, bool skipHeld) const
{
    std::sort(addrs.begin(), addrs.end());
    addrs.erase(std::unique(addrs.begin(), addrs.end()), addrs.end());
    if (skipHeld)
        std::erase_if(addrs, [this](uint32_t a) { return cache_.count(a) || rawWrites_.count(a) || fetchedAhead_.count(a); });
    // Pages a few apart are one read, the pages between them read with them (the next level
    // may want them: a tag's root often lies next to its header).
    std::vector<Span> spans;
    const uint32_t step = pageStep();
    for (uint32_t a : addrs) {
        if (!spans.empty()) {
            Span &last = spans.back();
            const uint32_t end = last.first + uint32_t(last.pages) * step;
            if (a >= end && (a - end) / step <= kJoinGapPages) {
                last.pages = (a - last.first) / step + 1;
                continue;
            }
        }
        spans.push_back({a, 1});
    }
    return spans;
}

NsxStore::SpansRead NsxStore::readSpans(std::vector<Span> spans) const
{
    SpansRead out;
    out.spans = std::move(spans);
    out.bytes.resize(out.spans.size());
    const auto readOne = [&](size_t i) {
        std::vector<uint8_t> &b = out.bytes[i];
        b.resize(out.spans[i].pages * kPageSize);
        if (!readSpan(out.spans[i].first, out.spans[i].pages, b.data()))
            b.clear();
    };
    if (options_.concurrentReads) {
        io::runConcurrently(out.spans.size(), readOne);
    } else {
        for (size_t i = 0; i < out.spans.size(); ++i)
            readOne(i);
    }
    return out;
}

void NsxStore::keepFetched(const SpansRead &read)
{
    const uint32_t step = pageStep();
    for (size_t i = 0; i < read.spans.size(); ++i) {
        if (read.bytes[i].empty())
            continue;
        for (size_t k = 0; k < read.spans[i].pages; ++k) {
            const uint32_t addr = read.spans[i].first + uint32_t(k) * step;
            const uint8_t *data = read.bytes[i].data() + k * kPageSize;
            keepAsInFile(addr, data);
            if (cache_.count(addr) || rawWrites_.count(addr) || fetchedAhead_.count(addr))
                continue; // what is held already stands
            std::memcpy(fetchedAhead_[addr].data(), data, kPageSize);
        }
    }
}

std::vector<NsxStore::Span> NsxStore::pagesWithTheHeader() const
{
    if (options_.exclusive || !options_.concurrentReads || !changedAtLastCheck_)
        return {};
    std::vector<uint32_t> addrs;
    const uint64_t known = std::max(realSize_, byteOffset(sizeField_));
    const auto within = [&](uint32_t a) { return a != 0 && a != kNoPage && byteOffset(a) + kPageSize <= known; };
    for (const TagState &tag : tags_)
        if (within(tag.header))
            addrs.push_back(tag.header);
    for (uint32_t a : reachedTwice_)
        if (within(a))
            addrs.push_back(a);
    return spansOf(std::move(addrs), false);
}

void NsxStore::fetchAhead(const std::vector<Reach> &reaches)
{
    if (options_.exclusive || writeDepth_ == 0)
        return;
    settleDescents();
    // Where a page read is no round trip (a local disk) and pages are at hand (nobody changed
    // the index since this process last used it), the walk would only repeat the descents the
    // change makes, and a page found missing is read where it is needed. The pages those
    // descents reach stand for the walk's (settled when the batch ends).
    if (!options_.concurrentReads && !cache_.empty()) {
        descents_.emplace();
        for (const Reach &r : reaches)
            if (r.tag->header != 0)
                descents_->push_back(r.tag->header);
        return;
    }
    // The pages of addrs that are not at hand, read ahead; a failed read is dropped.
    auto fetch = [this](std::vector<uint32_t> addrs) {
        std::vector<Span> spans = spansOf(std::move(addrs), true);
        size_t pages = 0;
        for (const Span &s : spans)
            pages += s.pages;
        if (pages < 2)
            return; // one page is read where it is needed, as without fetching ahead
        keepFetched(readSpans(std::move(spans)));
    };
    std::vector<uint32_t> wanted;
    for (const Reach &r : reaches)
        if (r.tag->header != 0 && r.tag->root == 0 && checkAddr(r.tag->header, "a tag slot"))
            wanted.push_back(r.tag->header);
    // After another user's change nothing is at hand, and each level would be a read (a round
    // trip on a network folder) after the one above it. The pages both last walks went
    // through come along with the tag headers: a tag's root, and where new keys go in at one
    // place (a number counted on, a date) the branches and the leaf below it; a leaf a key
    // found by its value (a name) is left out, as the next one is mostly elsewhere. Where the
    // trees kept their shape the levels below are at hand then. A page that no longer lies on
    // a path is read for nothing and left unused.
    if (cache_.empty()) {
        const uint64_t known = std::max(realSize_, byteOffset(sizeField_));
        for (uint32_t a : reachedTwice_)
            if (byteOffset(a) + kPageSize <= known)
                wanted.push_back(a);
    }
    fetch(wanted);
    std::vector<uint32_t> reached; // for the next walk
    for (const Reach &r : reaches)
        if (r.tag->header != 0)
            reached.push_back(r.tag->header);
    struct Walk {
        const Reach *reach;
        uint32_t addr;
    };
    std::vector<Walk> walks;
    for (const Reach &r : reaches)
        if (r.tag->header != 0)
            if (NsxResult<uint32_t> root = tagRoot(*r.tag))
                walks.push_back({&r, *root});
    for (int level = 0; level < kMaxDepth && !walks.empty(); ++level) {
        wanted.clear();
        for (const Walk &w : walks)
            if (checkAddr(w.addr, "a tree pointer"))
                wanted.push_back(w.addr);
        reached.insert(reached.end(), wanted.begin(), wanted.end());
        fetch(wanted);
        // Down through the branches only: a leaf is decoded where it is used (its first key
        // depends on the path above it).
        std::vector<Walk> deeper;
        for (const Walk &w : walks) {
            TagState &tag = *w.reach->tag;
            const Node *node = nullptr;
            if (const auto c = cache_.find(w.addr); c != cache_.end()) {
                node = c->second->owner == tag.header ? c->second.get() : nullptr;
            } else if (const auto a = fetchedAhead_.find(w.addr); a != fetchedAhead_.end() && !(a->second[0] & kLeafFlag)) {
                if (NsxResult<Node *> loaded = load(tag, w.addr, nullptr))
                    node = *loaded;
            }
            if (!node || node->leaf)
                continue;
            const int i = entriesBelow(*node, w.reach->key, w.reach->rec, tag.fmt.keyLen);
            deeper.push_back({w.reach, node->pointer(i)});
        }
        walks = std::move(deeper);
    }
    noteReached(std::move(reached));
}

void NsxStore::noteReached(std::vector<uint32_t> reached)
{
    std::sort(reached.begin(), reached.end());
    reached.erase(std::unique(reached.begin(), reached.end()), reached.end());
    if (reached.size() > kReachedKept)
        reached.resize(kReachedKept);
    reachedTwice_.clear();
    std::set_intersection(reached.begin(), reached.end(), lastReached_.begin(), lastReached_.end(),
                          std::back_inserter(reachedTwice_));
    lastReached_ = std::move(reached);
}

void NsxStore::settleDescents()
{
    if (!descents_)
        return;
    std::vector<uint32_t> reached = std::move(*descents_);
    descents_.reset();
    noteReached(std::move(reached));
}

const uint8_t *NsxStore::prevKey(const Path &path, int level, int keyLen) const
{
    for (int i = level - 1; i >= 0; --i)
        if (path.steps[i].idx > 0)
            return path.steps[i].node->key(path.steps[i].idx - 1, keyLen);
    return nullptr;
}

NsxResult<Node *> NsxStore::descendTo(TagState &tag, Path &path, uint32_t addr)
{
    if (path.depth >= kMaxDepth)
        return corrupt(QStringLiteral("tag %1 is deeper than %2 levels (a page loop)").arg(tag.info.name).arg(kMaxDepth));
    // A page met twice on one path is a loop; following it would also let a change free a
    // page that is still in use further up.
    for (int i = 0; i < path.depth; ++i)
        if (path.steps[i].node->addr == addr)
            return corruptAt(addr, "tag " + tag.info.name.toStdString() + " loops back to this page");
    NsxResult<Node *> node = load(tag, addr, prevKey(path, path.depth, tag.fmt.keyLen));
    if (!node)
        return node;
    if (descents_)
        descents_->push_back(addr);
    if ((*node)->tailPending)
        if (NsxStatus s = checkBranchTail(tag, path, **node); !s)
            return s;
    path.steps[path.depth++] = Step{*node, 0};
    return node;
}

// A branch whose entry count was lowered still holds the dropped entries after its last
// one, and the first of them leads to a page of the tag whose keys continue the order: the
// subtrees behind them would be walked past unseen. A slot another engine left behind when
// it removed the page's last entry points to a page it freed (or gave to other keys), and
// a slot left by a split holds a key at or above the bound the page has from above.
NsxStatus NsxStore::checkBranchTail(TagState &tag, const Path &path, Node &node)
{
    node.tailPending = false;
    const int keyLen = tag.fmt.keyLen;
    const uint8_t *tail = node.tailKey.data();
    // The entry that bounds this page from above: in the nearest ancestor entered through
    // a pointer that has an entry after it.
    const uint8_t *upper = nullptr;
    uint32_t upperRec = 0;
    for (int i = path.depth - 1; i >= 0; --i) {
        const Step &s = path.steps[i];
        if (s.idx < s.node->n) {
            upper = s.node->key(s.idx, keyLen);
            upperRec = s.node->rec[size_t(s.idx)];
            break;
        }
    }
    if (upper && compareEntry(tail, node.tailRec, upper, upperRec, keyLen) >= 0)
        return NsxStatus::ok();
    if (!checkAddr(node.tailChild, "a tree pointer").isOk())
        return NsxStatus::ok();
    uint8_t buf[kPageSize];
    if (!readPage(node.tailChild, buf).isOk() || buf[0] > (kRootFlag | kLeafFlag) || (buf[0] & kRootFlag))
        return NsxStatus::ok();
    Node child;
    std::string why;
    const bool ok = (buf[0] & kLeafFlag) ? decodeLeaf(buf, tag.fmt, tail, child, &why) : decodeBranch(buf, tag.fmt, child, &why);
    if (!ok || child.n == 0)
        return NsxStatus::ok();
    if (compareEntry(child.key(0, keyLen), child.rec[0], tail, node.tailRec, keyLen) <= 0)
        return NsxStatus::ok();
    if (upper && compareEntry(child.key(child.n - 1, keyLen), child.rec[size_t(child.n - 1)], upper, upperRec, keyLen) >= 0)
        return NsxStatus::ok();
    return corruptAt(node.addr, "tag " + tag.info.name.toStdString() + ": branch lists " + std::to_string(node.n)
                                    + " entries, but the entry after them leads on in order to page "
                                    + std::to_string(node.tailChild) + " (entry count too small)");
}

NsxStatus NsxStore::descendFirst(TagState &tag, Path &path, uint32_t addr)
{
    for (;;) {
        NsxResult<Node *> r = descendTo(tag, path, addr);
        if (!r)
            return r.status();
        Node *node = *r;
        if (node->leaf) {
            if (node->n == 0 && path.depth > 1)
                return corruptAt(node->addr, "empty leaf below a branch");
            return NsxStatus::ok();
        }
        addr = node->lower;
    }
}

NsxStatus NsxStore::descendLast(TagState &tag, Path &path, uint32_t addr)
{
    for (;;) {
        NsxResult<Node *> r = descendTo(tag, path, addr);
        if (!r)
            return r.status();
        Node *node = *r;
        if (node->leaf) {
            if (node->n == 0 && path.depth > 1)
                return corruptAt(node->addr, "empty leaf below a branch");
            path.back().idx = node->n > 0 ? node->n - 1 : 0;
            return NsxStatus::ok();
        }
        path.back().idx = node->n;
        addr = node->pointer(node->n);
    }
}

void NsxStore::current(const Path &path, int keyLen, const uint8_t **key, uint32_t *rec)
{
    const Step &s = path.back();
    const int e = s.node->leaf ? s.idx : s.idx - 1;
    *key = s.node->key(e, keyLen);
    *rec = s.node->rec[size_t(e)];
}

NsxResult<bool> NsxStore::first(TagState &tag, Path &path)
{
    path.clear();
    NsxResult<uint32_t> root = tagRoot(tag);
    if (!root)
        return root.status();
    NsxStatus s = descendFirst(tag, path, *root);
    if (!s)
        return s;
    return path.back().node->n > 0;
}

NsxResult<bool> NsxStore::last(TagState &tag, Path &path)
{
    path.clear();
    NsxResult<uint32_t> root = tagRoot(tag);
    if (!root)
        return root.status();
    NsxStatus s = descendLast(tag, path, *root);
    if (!s)
        return s;
    return path.back().node->n > 0;
}

NsxResult<bool> NsxStore::next(TagState &tag, Path &path)
{
    Step &top = path.back();
    if (!top.node->leaf) {
        // From a branch entry to the first entry of the subtree after it.
        NsxStatus s = descendFirst(tag, path, top.node->pointer(top.idx));
        if (!s)
            return s;
        return true;
    }
    if (top.idx + 1 < top.node->n) {
        ++top.idx;
        return true;
    }
    while (path.depth > 1) {
        --path.depth;
        Step &up = path.back();
        if (up.idx < up.node->n) {
            ++up.idx; // the current entry is now entry idx - 1 of this branch
            return true;
        }
    }
    return false;
}

NsxResult<bool> NsxStore::prior(TagState &tag, Path &path)
{
    Step &top = path.back();
    if (!top.node->leaf) {
        // From a branch entry to the last entry of the subtree before it.
        --top.idx;
        NsxStatus s = descendLast(tag, path, top.node->pointer(top.idx));
        if (!s)
            return s;
        return true;
    }
    if (top.idx > 0) {
        --top.idx;
        return true;
    }
    while (path.depth > 1) {
        --path.depth;
        const Step &up = path.back();
        if (up.idx > 0)
            return true; // the current entry is entry idx - 1 of this branch
    }
    return false;
}

NsxResult<bool> NsxStore::lowerBound(TagState &tag, Path &path,
                                     const std::function<bool(const uint8_t *, uint32_t)> &before)
{
    path.clear();
    NsxResult<uint32_t> root = tagRoot(tag);
    if (!root)
        return root.status();
    const int keyLen = tag.fmt.keyLen;
    uint32_t addr = *root;
    for (;;) {
        NsxResult<Node *> r = descendTo(tag, path, addr);
        if (!r)
            return r.status();
        Node *node = *r;
        int lo = 0, hi = node->n;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (before(node->key(mid, keyLen), node->rec[size_t(mid)]))
                lo = mid + 1;
            else
                hi = mid;
        }
        path.back().idx = lo;
        if (node->leaf) {
            if (node->n == 0 && path.depth > 1)
                return corruptAt(node->addr, "empty leaf below a branch");
            if (lo < node->n)
                return true;
            // Past the end of this leaf: the answer is the branch entry above, if any.
            while (path.depth > 1) {
                --path.depth;
                Step &up = path.back();
                if (up.idx < up.node->n) {
                    ++up.idx;
                    return true;
                }
            }
            return false;
        }
        addr = node->pointer(lo);
    }
}

NsxResult<uint64_t> NsxStore::subtreeCount(TagState &tag, Node *node, const uint8_t *prev, int depth)
{
    if (node->countEpoch == countEpoch_)
        return node->count;
    uint64_t total = uint64_t(node->n);
    if (!node->leaf) {
        if (depth >= kMaxDepth)
            return corrupt(QStringLiteral("tag %1 is deeper than %2 levels (a page loop)").arg(tag.info.name).arg(kMaxDepth));
        for (int i = 0; i <= node->n; ++i) {
            const uint8_t *p = i == 0 ? prev : node->key(i - 1, tag.fmt.keyLen);
            NsxResult<Node *> child = load(tag, node->pointer(i), p);
            if (!child)
                return child.status();
            if ((*child)->leaf && (*child)->n == 0)
                return corruptAt((*child)->addr, "empty leaf below a branch");
            NsxResult<uint64_t> c = subtreeCount(tag, *child, p, depth + 1);
            if (!c)
                return c;
            total += *c;
        }
    }
    node->count = total;
    node->countEpoch = countEpoch_;
    return total;
}

NsxResult<uint64_t> NsxStore::tagCount(TagState &tag)
{
    NsxResult<uint32_t> root = tagRoot(tag);
    if (!root)
        return root.status();
    NsxResult<Node *> node = load(tag, *root, nullptr);
    if (!node)
        return node.status();
    return subtreeCount(tag, *node, nullptr, 0);
}

NsxResult<uint64_t> NsxStore::entriesBefore(TagState &tag, const Path &path)
{
    uint64_t before = 0;
    const int keyLen = tag.fmt.keyLen;
    for (int level = 0; level < path.depth; ++level) {
        const Step &s = path.steps[level];
        if (s.node->leaf) {
            before += uint64_t(s.idx);
            continue;
        }
        const bool last = level == path.depth - 1;
        // Subtrees left of the pointer followed (or left of the current entry) and the
        // entries between them.
        for (int k = 0; k < s.idx; ++k) {
            const uint8_t *p = k == 0 ? prevKey(path, level, keyLen) : s.node->key(k - 1, keyLen);
            NsxResult<Node *> child = load(tag, s.node->pointer(k), p);
            if (!child)
                return child.status();
            NsxResult<uint64_t> c = subtreeCount(tag, *child, p, level + 1);
            if (!c)
                return c;
            before += *c;
        }
        before += uint64_t(last ? s.idx - 1 : s.idx);
    }
    return before;
}

NsxResult<bool> NsxStore::gotoOrdinal(TagState &tag, Path &path, uint64_t ordinal)
{
    path.clear();
    NsxResult<uint32_t> root = tagRoot(tag);
    if (!root)
        return root.status();
    const int keyLen = tag.fmt.keyLen;
    uint32_t addr = *root;
    for (;;) {
        NsxResult<Node *> r = descendTo(tag, path, addr);
        if (!r)
            return r.status();
        Node *node = *r;
        if (node->leaf) {
            if (ordinal >= uint64_t(node->n))
                return false;
            path.back().idx = int(ordinal);
            return true;
        }
        bool descended = false;
        for (int k = 0; k <= node->n; ++k) {
            const uint8_t *p = k == 0 ? prevKey(path, path.depth - 1, keyLen) : node->key(k - 1, keyLen);
            NsxResult<Node *> child = load(tag, node->pointer(k), p);
            if (!child)
                return child.status();
            NsxResult<uint64_t> c = subtreeCount(tag, *child, p, path.depth);
            if (!c)
                return c.status();
            if (ordinal < *c) {
                path.back().idx = k;
                addr = node->pointer(k);
                descended = true;
                break;
            }
            ordinal -= *c;
            if (k < node->n) {
                if (ordinal == 0) {
                    path.back().idx = k + 1; // current: entry k of this branch
                    return true;
                }
                --ordinal;
            }
        }
        if (!descended)
            return false;
    }
}

NsxResult<bool> NsxStore::contains(TagState &tag, const uint8_t *key, int len)
{
    Path path;
    NsxResult<bool> r = lowerBound(tag, path, [&](const uint8_t *k, uint32_t) {
        return nsxCompareKeys(k, key, size_t(len)) < 0;
    });
    if (!r || !*r)
        return r;
    const uint8_t *k;
    uint32_t rec;
    current(path, tag.fmt.keyLen, &k, &rec);
    return nsxCompareKeys(k, key, size_t(len)) == 0;
}

// ---------------------------------------------------------------- insert

NsxStatus NsxStore::insertEntry(TagState &tag, const uint8_t *key, uint32_t rec)
{
    const int keyLen = tag.fmt.keyLen;
    if (tag.info.unique) {
        NsxResult<bool> taken = contains(tag, key, keyLen);
        if (!taken)
            return taken.status();
        if (*taken)
            return NsxStatus::ok();
    }
    NsxResult<uint32_t> root = tagRoot(tag);
    if (!root)
        return root.status();
    Path path;
    uint32_t addr = *root;
    for (;;) {
        NsxResult<Node *> r = descendTo(tag, path, addr);
        if (!r)
            return r.status();
        Node *node = *r;
        const int i = entriesBelow(*node, key, rec, keyLen);
        if (i < node->n && compareEntry(node->key(i, keyLen), node->rec[size_t(i)], key, rec, keyLen) == 0)
            return NsxStatus::ok(); // already there
        path.back().idx = i;
        if (node->leaf)
            break;
        addr = node->pointer(i);
    }
    NsxStatus s = leafInsert(tag, path, key, rec);
    ++gen_;
    ++countEpoch_;
    return s;
}

NsxStatus NsxStore::leafInsert(TagState &tag, Path &path, const uint8_t *key, uint32_t rec)
{
    const int keyLen = tag.fmt.keyLen;
    const int level = path.depth - 1;
    Node *leaf = path.back().node;
    const int pos = path.back().idx;
    const uint8_t *prev = prevKey(path, level, keyLen);
    const bool samePrev = prev ? leaf->prev.size() == size_t(keyLen) && std::memcmp(leaf->prev.data(), prev, size_t(keyLen)) == 0
                               : leaf->prev.empty();
    if (!samePrev) {
        if (prev)
            leaf->prev.assign(prev, prev + keyLen);
        else
            leaf->prev.clear();
        leaf->imageValid = false; // the first entry is encoded against it
    }
    markDirty(leaf);
    if (leaf->imageValid && recSizeFor(rec) <= leaf->recSize) {
        // Only the new entry and the one after it change on the page: splice them in.
        const int R = leaf->recSize;
        std::vector<uint8_t> &img = leaf->image;
        size_t at = 0;
        for (int e = 0; e < pos; ++e)
            at += size_t(leafEntrySize(img.data() + at, R));
        const size_t oldLen = pos < leaf->n ? size_t(leafEntrySize(img.data() + at, R)) : 0;
        uint8_t fresh[512];
        const uint8_t *before = pos > 0 ? leaf->key(pos - 1, keyLen) : leaf->prev.empty() ? nullptr : leaf->prev.data();
        int len = encodeLeafEntry(fresh, R, before, key, rec, tag.fmt);
        if (pos < leaf->n)
            len += encodeLeafEntry(fresh + len, R, key, leaf->key(pos, keyLen), leaf->rec[size_t(pos)], tag.fmt);
        const size_t size = img.size() - oldLen + size_t(len);
        leaf->insertEntry(pos, key, rec, 0, keyLen);
        if (kLeafHeader + size <= kPageSize) {
            img.erase(img.begin() + ptrdiff_t(at), img.begin() + ptrdiff_t(at + oldLen));
            img.insert(img.begin() + ptrdiff_t(at), fresh, fresh + len);
            leaf->imageValid = true;
            return NsxStatus::ok();
        }
    } else {
        leaf->insertEntry(pos, key, rec, 0, keyLen);
        if (recSizeFor(rec) > leaf->recSize)
            leaf->recSize = uint8_t(recSizeFor(rec));
    }

    // The leaf encoded whole, once: its image when it fits, else the images of both halves.
    std::vector<int> offsets;
    std::vector<uint8_t> bytes;
    leafEncoding(*leaf, tag.fmt, bytes, offsets);
    if (offsets.back() <= int(kPageSize)) {
        leaf->image = std::move(bytes);
        leaf->imageValid = true;
        return NsxStatus::ok();
    }

    // Split once: entries from the first one starting at byte 592 on leave this page; that
    // entry goes up, the rest go to a new leaf encoded against it.
    int h = 1;
    while (h < leaf->n && offsets[size_t(h)] < kLeafSplitOffset)
        ++h;
    if (h >= leaf->n)
        return corruptAt(leaf->addr, "leaf cannot be split (internal error)");
    std::vector<uint8_t> sepKey(leaf->key(h, keyLen), leaf->key(h, keyLen) + keyLen);
    const uint32_t sepRec = leaf->rec[size_t(h)];
    NsxResult<Node *> fresh = newNode(tag, true);
    if (!fresh)
        return fresh.status();
    Node *sibling = *fresh;
    sibling->recSize = leaf->recSize;
    sibling->prev = sepKey;
    sibling->keys.assign(leaf->keys.begin() + ptrdiff_t(h + 1) * keyLen, leaf->keys.end());
    sibling->rec.assign(leaf->rec.begin() + h + 1, leaf->rec.end());
    sibling->n = leaf->n - h - 1;
    leaf->truncate(h, keyLen);
    leaf->root = false;
    // One split always suffices unless the record-number size jumped by two bytes at once
    // (a leaf of a table under 65,536 records taking record 16,777,216 or later).
    if (kLeafHeader + offsets.back() - offsets[size_t(h + 1)] > int(kPageSize))
        return NsxStatus::notSupported(path_, QStringLiteral("tag %1: record %2 does not fit the leaf it belongs to").arg(tag.info.name).arg(rec));
    // The entries before the separator keep their bytes; the sibling's first entry was
    // encoded against the separator, its previous key now as before.
    leaf->image.assign(bytes.begin(), bytes.begin() + (offsets[size_t(h)] - kLeafHeader));
    leaf->imageValid = true;
    sibling->image.assign(bytes.begin() + (offsets[size_t(h + 1)] - kLeafHeader), bytes.end());
    sibling->imageValid = true;

    // Carry the separator up; each full branch on the way splits.
    std::vector<uint8_t> carryKey = std::move(sepKey);
    uint32_t carryRec = sepRec;
    uint32_t carryChild = sibling->addr;
    for (int lv = level - 1; lv >= 0; --lv) {
        Node *parent = path.steps[lv].node;
        const int p = path.steps[lv].idx;
        markDirty(parent);
        if (parent->n < tag.maxBranch) {
            parent->insertEntry(p, carryKey.data(), carryRec, carryChild, keyLen);
            return NsxStatus::ok();
        }
        NsxResult<Node *> fb = newNode(tag, false);
        if (!fb)
            return fb.status();
        Node *nb = *fb;
        nb->recSize = 4;
        const int n = parent->n;
        int half = (n + 1) >> 1;
        if (half < p)
            ++half;
        struct Entry { std::vector<uint8_t> k; uint32_t r; uint32_t c; };
        const auto entryAt = [&](int i) {
            return Entry{std::vector<uint8_t>(parent->key(i, keyLen), parent->key(i, keyLen) + keyLen),
                         parent->rec[size_t(i)], parent->child[size_t(i)]};
        };
        std::vector<Entry> upper;
        if (half < p) {
            for (int i = half; i < p; ++i)
                upper.push_back(entryAt(i));
            upper.push_back(Entry{carryKey, carryRec, carryChild});
            for (int i = p; i < n; ++i)
                upper.push_back(entryAt(i));
            parent->truncate(half, keyLen);
        } else {
            for (int i = half; i < n; ++i)
                upper.push_back(entryAt(i));
            parent->truncate(half, keyLen);
            if (p < half)
                parent->insertEntry(p, carryKey.data(), carryRec, carryChild, keyLen);
        }
        for (const Entry &e : upper)
            nb->insertEntry(nb->n, e.k.data(), e.r, e.c, keyLen);
        if (p != half) {
            // The old page's last entry becomes the separator.
            const int lastIdx = parent->n - 1;
            carryKey.assign(parent->key(lastIdx, keyLen), parent->key(lastIdx, keyLen) + keyLen);
            carryRec = parent->rec[size_t(lastIdx)];
            carryChild = parent->child[size_t(lastIdx)];
            parent->eraseEntry(lastIdx, keyLen);
        }
        nb->lower = carryChild;
        carryChild = nb->addr;
    }

    // The root split: a new root above it.
    Node *oldRoot = path.steps[0].node;
    oldRoot->root = false;
    markDirty(oldRoot);
    NsxResult<Node *> fr = newNode(tag, false);
    if (!fr)
        return fr.status();
    Node *newRoot = *fr;
    newRoot->root = true;
    newRoot->recSize = 4;
    newRoot->lower = oldRoot->addr;
    newRoot->insertEntry(0, carryKey.data(), carryRec, carryChild, keyLen);
    tag.root = newRoot->addr;
    tag.rootDirty = true;
    return NsxStatus::ok();
}

// ---------------------------------------------------------------- delete

NsxStatus NsxStore::removeEntry(TagState &tag, const uint8_t *key, uint32_t rec)
{
    const int keyLen = tag.fmt.keyLen;
    NsxResult<uint32_t> root = tagRoot(tag);
    if (!root)
        return root.status();
    Path path;
    uint32_t addr = *root;
    bool inBranch = false;
    for (;;) {
        NsxResult<Node *> r = descendTo(tag, path, addr);
        if (!r)
            return r.status();
        Node *node = *r;
        const int i = entriesBelow(*node, key, rec, keyLen);
        const bool hit = i < node->n && compareEntry(node->key(i, keyLen), node->rec[size_t(i)], key, rec, keyLen) == 0;
        if (node->leaf) {
            if (!hit)
                return NsxStatus::notFound(path_, QStringLiteral("tag %1 has no entry for record %2").arg(tag.info.name).arg(rec));
            path.back().idx = i;
            break;
        }
        if (hit) {
            path.back().idx = i + 1; // the entry is entry idx - 1 of this branch
            inBranch = true;
            break;
        }
        path.back().idx = i;
        addr = node->pointer(i);
    }
    ++gen_;
    ++countEpoch_;

    if (inBranch) {
        // Replace the branch entry by its successor, the first entry of the leftmost leaf
        // after it, and delete that one from its leaf instead.
        Node *base = path.back().node;
        const int e = path.back().idx - 1;
        NsxStatus s = descendFirst(tag, path, base->child[size_t(e)]);
        if (!s)
            return s;
        Node *leaf = path.back().node;
        if (leaf->n == 0)
            return corruptAt(leaf->addr, "empty leaf below a branch");
        std::memcpy(base->key(e, keyLen), leaf->key(0, keyLen), size_t(keyLen));
        base->rec[size_t(e)] = leaf->rec[0];
        markDirty(base);
        path.back().idx = 0;
    }

    Node *leaf = path.back().node;
    const int pos = path.back().idx;
    if (leaf->n > 1) {
        const uint8_t *prev = prevKey(path, path.depth - 1, keyLen);
        const bool samePrev = prev ? leaf->prev.size() == size_t(keyLen) && std::memcmp(leaf->prev.data(), prev, size_t(keyLen)) == 0
                                   : leaf->prev.empty();
        // Only the entry after the one removed changes on the page (and, when the first goes,
        // it is encoded against the new previous key): splice it in.
        const bool splice = leaf->imageValid && (samePrev || pos == 0);
        if (splice) {
            const int R = leaf->recSize;
            std::vector<uint8_t> &img = leaf->image;
            size_t at = 0;
            for (int e = 0; e < pos; ++e)
                at += size_t(leafEntrySize(img.data() + at, R));
            size_t gone = size_t(leafEntrySize(img.data() + at, R));
            uint8_t fresh[256];
            int len = 0;
            if (pos + 1 < leaf->n) {
                gone += size_t(leafEntrySize(img.data() + at + gone, R));
                const uint8_t *before = pos > 0 ? leaf->key(pos - 1, keyLen) : prev;
                len = encodeLeafEntry(fresh, R, before, leaf->key(pos + 1, keyLen), leaf->rec[size_t(pos + 1)], tag.fmt);
            }
            img.erase(img.begin() + ptrdiff_t(at), img.begin() + ptrdiff_t(at + gone));
            img.insert(img.begin() + ptrdiff_t(at), fresh, fresh + len);
        }
        leaf->eraseEntry(pos, keyLen);
        leaf->imageValid = splice;
        if (prev)
            leaf->prev.assign(prev, prev + keyLen);
        else
            leaf->prev.clear();
        markDirty(leaf);
        return NsxStatus::ok();
    }

    // The leaf loses its last entry: free it and every ancestor left empty.
    int level = path.depth - 1;
    Node *node = leaf;
    while (--level >= 0) {
        freeNode(node);
        node = path.steps[level].node;
        if (node->n > 0)
            break;
    }
    if (level < 0) {
        // Nothing left: the root becomes an empty leaf.
        node->leaf = true;
        node->root = true;
        node->recSize = 2;
        node->lower = 0;
        node->truncate(0, keyLen);
        node->child.clear();
        node->prev.clear();
        markDirty(node);
        return NsxStatus::ok();
    }

    Node *parent = node;
    const int followed = path.steps[level].idx;
    path.depth = level + 1;
    std::vector<uint8_t> moveKey;
    uint32_t moveRec;
    if (followed == 0) {
        // The freed subtree was the lower page: entry 0's subtree becomes the lower page and
        // entry 0 becomes the first key of its leftmost leaf.
        const uint32_t sub = parent->child[0];
        path.steps[level].idx = 1; // the leaf below still decodes against entry 0
        NsxStatus s = descendFirst(tag, path, sub);
        if (!s)
            return s;
        moveKey.assign(parent->key(0, keyLen), parent->key(0, keyLen) + keyLen);
        moveRec = parent->rec[0];
        parent->lower = sub;
        parent->eraseEntry(0, keyLen);
        path.steps[level].idx = 0;
        path.back().idx = 0;
    } else {
        // The freed subtree followed entry j: entry j becomes the last key of the rightmost
        // leaf of the subtree before it.
        const int j = followed - 1;
        path.steps[level].idx = j;
        NsxStatus s = descendLast(tag, path, parent->pointer(j));
        if (!s)
            return s;
        moveKey.assign(parent->key(j, keyLen), parent->key(j, keyLen) + keyLen);
        moveRec = parent->rec[size_t(j)];
        parent->eraseEntry(j, keyLen);
        path.back().idx = path.back().node->n;
    }
    markDirty(parent);
    return leafInsert(tag, path, moveKey.data(), moveRec);
}

NsxStatus NsxStore::freeTree(TagState &tag, uint32_t addr)
{
    Path path;
    NsxResult<Node *> r = descendTo(tag, path, addr);
    if (!r)
        return r.status();
    return freeSubtree(tag, path);
}

// Frees the subtree of the page at the end of path, children first.
NsxStatus NsxStore::freeSubtree(TagState &tag, Path &path)
{
    Node *node = path.back().node;
    if (!node->leaf) {
        for (int i = 0; i <= node->n; ++i) {
            path.back().idx = i;
            NsxResult<Node *> child = descendTo(tag, path, node->pointer(i));
            if (!child)
                return child.status();
            NsxStatus s = freeSubtree(tag, path);
            --path.depth;
            if (!s)
                return s;
        }
    }
    freeNode(node);
    ++gen_;
    ++countEpoch_;
    return NsxStatus::ok();
}

} // namespace dq::xbase::nsx
