// Bulk build of one tag from all its keys, laid out page for page as the SIx NSX driver
// (and Harbour, which reproduces it) builds a tag:
// - the tag header page is taken at the end of the file, before any tree page;
// - the sorted entries fill leaves left to right; an entry that does not fit in the open
//   leaf closes it and moves up into the open page of the level above, which is closed in
//   turn when full; one open page per level;
// - a page gets its address when it is written, at the end of the file, unless the free
//   list had a page when it was opened (then it is that page);
// - at the end the open pages are written bottom-up, the top one being the root; when the
//   last leaf stayed empty, the last entry moves down into it and the entry before it takes
//   its place in the branch.

#include "NsxStore.h"

#include <algorithm>

namespace dq::xbase::nsx {

namespace {

class Builder {
public:
    Builder(NsxStore &store, TagState &tag, int recSize)
        : st_(store), tag_(tag), keyLen_(tag.fmt.keyLen), recSize_(recSize) {}

    NsxStatus add(const uint8_t *key, uint32_t rec);
    NsxStatus finish();

private:
    NsxResult<std::unique_ptr<Node>> open(bool leaf);
    void store(Node &node);
    void storeLeaf(Node &leaf); // from the bytes packed while it filled

    NsxStore &st_;
    TagState &tag_;
    const int keyLen_;
    const int recSize_;
    std::vector<std::unique_ptr<Node>> levels_;
    int leafUsed_ = kLeafHeader;
    Page leafBytes_{}; // the open leaf's entries, packed as they were added
    const uint8_t *lastKey_ = nullptr;
    std::unique_ptr<Node> lastLeaf_; // the leaf closed last, kept for the final fix
};

NsxResult<std::unique_ptr<Node>> Builder::open(bool leaf)
{
    auto node = std::make_unique<Node>();
    node->fmt = tag_.fmt;
    node->leaf = leaf;
    node->recSize = uint8_t(leaf ? recSize_ : 4);
    if (st_.freeHead_ != 0 && st_.freeHead_ != kNoPage) {
        NsxResult<uint32_t> addr = st_.allocPage();
        if (!addr)
            return addr.status();
        node->addr = *addr;
    }
    return node;
}

void Builder::store(Node &node)
{
    if (node.addr == 0)
        node.addr = st_.allocAtEnd();
    Page &page = st_.rawWrites_[node.addr];
    encodeNode(node, tag_.fmt, page.data());
}

void Builder::storeLeaf(Node &leaf)
{
    if (leaf.addr == 0)
        leaf.addr = st_.allocAtEnd();
    Page &page = st_.rawWrites_[leaf.addr];
    page = leafBytes_;
    page[0] = uint8_t(kLeafFlag | (leaf.root ? kRootFlag : 0));
    page[1] = uint8_t(recSize_);
    putU16(page.data() + 2, uint16_t(leaf.n));
    putU16(page.data() + 4, uint16_t(leafUsed_));
}

NsxStatus Builder::add(const uint8_t *key, uint32_t rec)
{
    if (levels_.empty()) {
        NsxResult<std::unique_ptr<Node>> leaf = open(true);
        if (!leaf)
            return leaf.status();
        levels_.push_back(std::move(*leaf));
        leafBytes_.fill(0);
        leafUsed_ = kLeafHeader + encodeLeafEntry(leafBytes_.data() + kLeafHeader, recSize_, nullptr, key, rec, tag_.fmt);
        levels_[0]->insertEntry(0, key, rec, 0, keyLen_);
        lastKey_ = key;
        return NsxStatus::ok();
    }

    Node *leaf = levels_[0].get();
    uint8_t tmp[260];
    const int len = encodeLeafEntry(tmp, recSize_, lastKey_, key, rec, tag_.fmt);
    if (leafUsed_ + len <= int(kPageSize)) {
        if (leaf->n == 0 && lastKey_)
            leaf->prev.assign(lastKey_, lastKey_ + keyLen_);
        leaf->insertEntry(leaf->n, key, rec, 0, keyLen_);
        std::memcpy(leafBytes_.data() + leafUsed_, tmp, size_t(len));
        leafUsed_ += len;
        lastKey_ = key;
        return NsxStatus::ok();
    }

    // The leaf is full: close it and carry the entry up.
    storeLeaf(*leaf);
    uint32_t closed = leaf->addr;
    lastLeaf_ = std::move(levels_[0]);
    NsxResult<std::unique_ptr<Node>> fresh = open(true);
    if (!fresh)
        return fresh.status();
    levels_[0] = std::move(*fresh);
    leafBytes_.fill(0);
    leafUsed_ = kLeafHeader;

    for (size_t level = 1;; ++level) {
        if (level == levels_.size()) {
            NsxResult<std::unique_ptr<Node>> page = open(false);
            if (!page)
                return page.status();
            (*page)->lower = closed;
            (*page)->insertEntry(0, key, rec, 0, keyLen_);
            levels_.push_back(std::move(*page));
            break;
        }
        Node *page = levels_[level].get();
        if (page->n == 0) {
            page->lower = closed;
            page->insertEntry(0, key, rec, 0, keyLen_);
            break;
        }
        page->child[size_t(page->n - 1)] = closed;
        if (page->n < tag_.maxBranch) {
            page->insertEntry(page->n, key, rec, 0, keyLen_);
            break;
        }
        store(*page);
        closed = page->addr;
        NsxResult<std::unique_ptr<Node>> next = open(false);
        if (!next)
            return next.status();
        levels_[level] = std::move(*next);
    }
    lastKey_ = key;
    return NsxStatus::ok();
}

NsxStatus Builder::finish()
{
    if (levels_.empty()) {
        NsxResult<std::unique_ptr<Node>> leaf = open(true);
        if (!leaf)
            return leaf.status();
        levels_.push_back(std::move(*leaf));
    }
    bool emptyLeaf = false;
    int lastPageLevel = -1; // the lowest non-empty page on the right edge above the leaves
    for (size_t level = 0;; ++level) {
        Node &page = *levels_[level];
        if (level + 1 == levels_.size()) {
            page.root = true;
            if (level == 0)
                storeLeaf(page);
            else
                store(page);
            if (emptyLeaf && lastPageLevel < 0 && page.n != 0)
                lastPageLevel = int(level);
            tag_.root = page.addr;
            break;
        }
        if (level == 0)
            storeLeaf(page);
        else
            store(page);
        if (level == 0 && page.n == 0)
            emptyLeaf = true;
        else if (level > 0 && emptyLeaf && lastPageLevel < 0 && page.n != 0)
            lastPageLevel = int(level);
        Node &parent = *levels_[level + 1];
        if (parent.n == 0)
            parent.lower = page.addr;
        else
            parent.child[size_t(parent.n - 1)] = page.addr;
    }

    if (emptyLeaf && lastPageLevel > 0 && lastLeaf_) {
        // The last entry went up and left the last leaf empty: move it down and put the
        // entry before it (the previous leaf's last) in its place.
        Node &branch = *levels_[size_t(lastPageLevel)];
        Node &empty = *levels_[0];
        Node &before = *lastLeaf_;
        if (before.n < 2)
            return st_.corrupt(QStringLiteral("bulk build left a leaf empty (internal error)"));
        const int b = branch.n - 1;
        const int p = before.n - 1;
        std::vector<uint8_t> moving(branch.key(b, keyLen_), branch.key(b, keyLen_) + keyLen_);
        const uint32_t movingRec = branch.rec[size_t(b)];
        std::memcpy(branch.key(b, keyLen_), before.key(p, keyLen_), size_t(keyLen_));
        branch.rec[size_t(b)] = before.rec[size_t(p)];
        empty.prev.assign(before.key(p, keyLen_), before.key(p, keyLen_) + keyLen_);
        empty.insertEntry(0, moving.data(), movingRec, 0, keyLen_);
        before.truncate(p, keyLen_);
        store(branch);
        store(empty);
        store(before);
    }
    return NsxStatus::ok();
}

} // namespace

NsxStatus NsxStore::buildTag(TagState &tag, const uint8_t *keys, uint32_t count, uint32_t recordCount)
{
    const int keyLen = tag.fmt.keyLen;
    const auto keyAt = [&](uint32_t i) { return keys + size_t(i) * size_t(keyLen); };

    // Sort (key, recno); record i + 1 has its key at i, so equal keys keep record order.
    struct Item {
        uint64_t head;  // key bytes 0..7
        uint64_t next;  // key bytes 8..15
        uint32_t index;
    };
    std::vector<Item> items(count);
    const size_t len = size_t(keyLen);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t *k = keyAt(i);
        items[i] = Item{nsxKeyPrefix(k, len), len > 8 ? nsxKeyPrefix(k + 8, len - 8) : 0, i};
    }
    const size_t tail = len > 16 ? len - 16 : 0;
    std::sort(items.begin(), items.end(), [&](const Item &a, const Item &b) {
        if (a.head != b.head)
            return a.head < b.head;
        if (a.next != b.next)
            return a.next < b.next;
        if (tail) {
            const int c = nsxCompareKeys(keyAt(a.index) + 16, keyAt(b.index) + 16, tail);
            if (c != 0)
                return c < 0;
        }
        return a.index < b.index;
    });

    // The header page comes first, at the end of the file, for a tag that has none yet.
    if (tag.header == 0) {
        tag.header = allocAtEnd();
        const QByteArray name = tag.info.name.toLatin1();
        for (int i = 0; i < kMaxTags; ++i) {
            uint8_t *slot = rootPage_.data() + kTagTableOffset + i * kTagSlotSize;
            if (std::memcmp(slot, name.constData(), size_t(name.size())) == 0 && (name.size() >= 12 || slot[name.size()] == 0)) {
                putU32(slot + 12, tag.header);
                break;
            }
        }
        tableChanged_ = true;
    }
    tag.headerDirty = true;
    tag.rootDirty = false;
    ++gen_;
    ++countEpoch_;

    if (recordCount == 0) {
        NsxResult<Node *> leaf = newNode(tag, true);
        if (!leaf)
            return leaf.status();
        (*leaf)->root = true;
        (*leaf)->recSize = 2;
        tag.root = (*leaf)->addr;
        return NsxStatus::ok();
    }

    Builder builder(*this, tag, recSizeFor(recordCount));
    const uint8_t *kept = nullptr;
    for (const Item &item : items) {
        const uint8_t *k = keyAt(item.index);
        if (tag.info.unique && kept && nsxCompareKeys(kept, k, size_t(keyLen)) == 0)
            continue; // a unique tag keeps the lowest record number of each value
        kept = k;
        NsxStatus s = builder.add(k, item.index + 1);
        if (!s)
            return s;
    }
    return builder.finish();
}

} // namespace dq::xbase::nsx
