#pragma once
// Internal to the NSX layer: the page layouts of a .nsx file and the codec of its pages.
//
// File: a sequence of 1024-byte pages, integers little-endian. Page 0 is the root header;
// every other page is a tag header, a branch page, a leaf page or a free page. In the normal
// format (signature 'i') a page address is its byte offset; in the large format ('I') it is
// the page number.
//
// Root header (page 0):
//   0  'i' | 'I'       1  flags (0)       2  u16 tag count (0..50)
//   4  u16 version (+1 on every header write)
//   6  u32 first free page (0xFFFFFFFF or 0: none)
//  10  u32 file size (0: take the real size); new pages are taken here
//  14  50 slots of 16 bytes: 12-byte upper-case NUL-padded name, u32 tag header address
// Tag header:
//   0  'i'   1 tag flags   2 u32 root page   6 u16 key type   8 u16 key length
//  10  u16 unique   12 u16 descending   14 key expression (256)   270 FOR expression (256)
// Branch page:
//   0  0x00 | 0x01 (root)   1 record-number size (4, unused)   2 u16 entry count
//   4  u32 lower page; then entries of (u32 child, u32 record number, key bytes)
// Leaf page:
//   0  0x02 | 0x03 (root)   1 R = bytes per record number (1..4)   2 u16 entry count
//   4  u16 end of the used area; entries from offset 6:
//      R record number, S (whole entry size; 0 means 256), D (bytes shared with the
//      previous key; absent when S = R + 1, the key being equal to the previous one),
//      then the rest of the key, raw when D + m = key length, otherwise RLE-packed
//      (FF 01 = one FF, FF k b = k times b) with the trail byte filling up the key.
// Free page: byte 0 'f', u32 next free page at offset 6.
//
// Every index entry (key, record number) is stored exactly once, in a leaf or in a branch.
// The key before the first entry of a leaf is the entry of the nearest ancestor branch that
// was entered through an entry's child pointer (none for the leftmost leaf).

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace dq::xbase::nsx {

constexpr uint32_t kPageSize = 1024;
constexpr int kMaxTags = 50;
constexpr int kMaxKeyLength = 250;
constexpr int kTagNameLength = 11;
constexpr int kMaxExprLength = 256;
constexpr int kMaxDepth = 32;          // deeper trees are treated as corrupt (cycle guard)
constexpr uint32_t kNoPage = 0xFFFFFFFFu;
constexpr uint8_t kSignature = 'i';
constexpr uint8_t kSignatureLarge = 'I';
constexpr uint8_t kFreeMark = 'f';
constexpr uint8_t kRootFlag = 0x01;
constexpr uint8_t kLeafFlag = 0x02;
constexpr int kLeafHeader = 6;
constexpr int kLeafSplitOffset = 592;
constexpr int kBranchHeader = 8;
constexpr int kRootHeaderShort = 14;
constexpr int kTagHeaderShort = 6;
constexpr int kTagTableOffset = 14;
constexpr int kTagSlotSize = 16;
constexpr int kTagKeyExprOffset = 14;
constexpr int kTagForExprOffset = 270;

// Key types as written in a tag header.
constexpr uint16_t kTypeCharacter = 0x0400;
constexpr uint16_t kTypeNumeric = 0x0008;
constexpr uint16_t kTypeNumericLong = 0x0002;
constexpr uint16_t kTypeDate = 0x0020;
constexpr uint16_t kTypeTimestamp = 0x0040;
constexpr uint16_t kTypeLogical = 0x0080;

inline uint16_t getU16(const uint8_t *p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t getU32(const uint8_t *p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }
inline void putU16(uint8_t *p, uint16_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
inline void putU32(uint8_t *p, uint32_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); p[2] = uint8_t(v >> 16); p[3] = uint8_t(v >> 24); }

// Bytes per record number a leaf needs: 2 below 65,536, 3 below 16,777,216, else 4.
inline int recSizeFor(uint32_t recno) { return recno < 0x10000u ? 2 : recno < 0x1000000u ? 3 : 4; }
inline int maxBranchEntries(int keyLen) { return (int(kPageSize) - 8) / (keyLen + 8); }

struct KeyFormat {
    int keyLen = 0;
    uint8_t trail = 0x20;
};

// A decoded tree page. Leaves carry their keys decoded (they are compressed on disk).
struct Node {
    KeyFormat fmt;              // of the tag the page belongs to
    uint32_t owner = 0;         // that tag's header page: a page reached from two tags is damage
    uint32_t addr = 0;          // 0 while a page of a bulk build has no address yet
    bool leaf = true;
    bool root = false;
    uint8_t recSize = 2;        // leaf: R; branch: byte 1 as found
    uint32_t lower = 0;         // branch: subtree of keys below entry 0
    int n = 0;
    std::vector<uint32_t> child; // branch: subtree after entry i
    std::vector<uint32_t> rec;
    std::vector<uint8_t> keys;   // n * keyLen
    // Leaf: the key before entry 0 (empty: none). Kept so the page can be encoded again.
    std::vector<uint8_t> prev;
    bool dirty = false;
    // Leaf: its entries as on the page (from byte 6 to the end of the used area) while
    // imageValid. Decoding sets it and an insert splices it, so the size of a leaf and its
    // page come without encoding every entry again; any other change of the entries drops it.
    std::vector<uint8_t> image;
    bool imageValid = false;
    // Branch: what the page holds right after its last entry, when that reads as one more
    // entry continuing the order (a child page, a record number, a key above the last one).
    // A count lowered by damage leaves exactly that; so can a removal in another engine that
    // does not clear the slot, which the store tells apart by looking where the child leads.
    // Cleared once looked at, and by any change of the page.
    bool tailPending = false;
    uint32_t tailChild = 0;
    uint32_t tailRec = 0;
    std::vector<uint8_t> tailKey;
    // Number of entries in the subtree, valid while countEpoch matches the store's epoch.
    uint64_t countEpoch = 0;
    uint64_t count = 0;

    const uint8_t *key(int i, int keyLen) const { return keys.data() + size_t(i) * size_t(keyLen); }
    uint8_t *key(int i, int keyLen) { return keys.data() + size_t(i) * size_t(keyLen); }
    uint32_t pointer(int idx) const { return idx == 0 ? lower : child[size_t(idx - 1)]; }
    void insertEntry(int at, const uint8_t *k, uint32_t r, uint32_t c, int keyLen);
    void eraseEntry(int at, int keyLen);
    // Keeps entries [from, n) and drops the rest.
    void truncate(int count, int keyLen);
};

// Encodes one leaf entry into out (room for 256 bytes) against prev (nullptr: no previous
// key). Returns its size. The method is the one that makes bulk-built trees byte-identical
// with the reference implementation: D = shared prefix, trailing trail bytes dropped, RLE
// packing kept only when shorter than the raw rest.
int encodeLeafEntry(uint8_t *out, int recSize, const uint8_t *prev, const uint8_t *key, uint32_t recno, const KeyFormat &f);

// Decoding. On failure returns false with a reason in *why.
bool decodeLeaf(const uint8_t *page, const KeyFormat &f, const uint8_t *prev, Node &out, std::string *why);
bool decodeBranch(const uint8_t *page, const KeyFormat &f, Node &out, std::string *why);

// Encodes a node into a zeroed 1024-byte page. For a leaf returns false when the entries do
// not fit (the caller splits first).
bool encodeNode(const Node &node, const KeyFormat &f, uint8_t *page);
// A leaf's entries encoded one after another (however many pages they would fill) into
// bytes, and their start offsets as on a page (n + 1 values; the last is the end). Any run
// of the entries is encoded the same way on a page of its own whose previous key is the one
// before the run: a split cuts its pages' images out of these bytes.
void leafEncoding(const Node &node, const KeyFormat &f, std::vector<uint8_t> &bytes, std::vector<int> &offsets);
// Size of the encoded leaf entry at p (S = 0 means 256).
inline int leafEntrySize(const uint8_t *p, int recSize) { return p[recSize] == 0 ? 256 : p[recSize]; }

} // namespace dq::xbase::nsx
