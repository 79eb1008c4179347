#include "NsxPage.h"

#include "NsxKey.h"

#include <bit>

namespace dq::xbase::nsx {

namespace {

// Bytes a and b have in common at their start, at most n; eight at a time, as keys are
// mostly long runs of equal bytes (blank columns).
int commonPrefix(const uint8_t *a, const uint8_t *b, int n)
{
    int i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 8 <= n; i += 8) {
            uint64_t x, y;
            std::memcpy(&x, a + i, 8);
            std::memcpy(&y, b + i, 8);
            if (x != y)
                return i + std::countr_zero(x ^ y) / 8;
        }
    }
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

// Length of s[0..n) without its trailing `trail` bytes.
int withoutTrail(const uint8_t *s, int n, uint8_t trail)
{
    const uint64_t all = 0x0101010101010101ull * trail;
    while (n >= 8) {
        uint64_t x;
        std::memcpy(&x, s + n - 8, 8);
        if (x != all)
            break;
        n -= 8;
    }
    while (n > 0 && s[n - 1] == trail)
        --n;
    return n;
}

} // namespace

void Node::insertEntry(int at, const uint8_t *k, uint32_t r, uint32_t c, int keyLen)
{
    keys.insert(keys.begin() + ptrdiff_t(at) * keyLen, k, k + keyLen);
    rec.insert(rec.begin() + at, r);
    if (!leaf)
        child.insert(child.begin() + at, c);
    ++n;
    imageValid = false;
}

void Node::eraseEntry(int at, int keyLen)
{
    keys.erase(keys.begin() + ptrdiff_t(at) * keyLen, keys.begin() + ptrdiff_t(at + 1) * keyLen);
    rec.erase(rec.begin() + at);
    if (!leaf)
        child.erase(child.begin() + at);
    --n;
    imageValid = false;
}

void Node::truncate(int count, int keyLen)
{
    keys.resize(size_t(count) * size_t(keyLen));
    rec.resize(size_t(count));
    if (!leaf)
        child.resize(size_t(count));
    n = count;
    imageValid = false;
}

int encodeLeafEntry(uint8_t *out, int recSize, const uint8_t *prev, const uint8_t *key, uint32_t recno, const KeyFormat &f)
{
    for (int i = 0; i < recSize; ++i)
        out[i] = uint8_t(recno >> (8 * i));
    const int keyLen = f.keyLen;
    const int dup = prev ? commonPrefix(prev, key, keyLen) : 0;
    if (dup == keyLen) {
        out[recSize] = uint8_t(recSize + 1);
        return recSize + 1;
    }
    out[recSize + 1] = uint8_t(dup);
    const uint8_t *src = key + dup;
    const int rest = keyLen - dup;
    const int end = withoutTrail(src, rest, f.trail);
    if (end == 0) {
        out[recSize] = uint8_t(recSize + 2);
        return recSize + 2;
    }
    // RLE packing, abandoned as soon as it is no shorter than the raw rest.
    uint8_t *dst = out + recSize + 2;
    int o = 0;
    bool packed = true;
    for (int i = 0; i < end && packed;) {
        const uint8_t c = src[i];
        int run = 1;
        while (i + run < end && src[i + run] == c)
            ++run;
        if (c == 0xFF) {
            if (run >= 2) {
                if (o + 3 >= rest) { packed = false; break; }
                dst[o++] = 0xFF; dst[o++] = uint8_t(run); dst[o++] = 0xFF;
                i += run;
            } else {
                if (o + 2 >= rest) { packed = false; break; }
                dst[o++] = 0xFF; dst[o++] = 0x01;
                i += 1;
            }
        } else if (run >= 4) {
            if (o + 3 >= rest) { packed = false; break; }
            dst[o++] = 0xFF; dst[o++] = uint8_t(run); dst[o++] = c;
            i += run;
        } else {
            if (o + 1 >= rest) { packed = false; break; }
            dst[o++] = c;
            i += 1;
        }
    }
    if (packed) {
        out[recSize] = uint8_t(recSize + 2 + o);
        return recSize + 2 + o;
    }
    std::memcpy(dst, src, size_t(rest));
    out[recSize] = uint8_t(recSize + 2 + rest); // 256 wraps to 0
    return recSize + 2 + rest;
}

bool decodeLeaf(const uint8_t *page, const KeyFormat &f, const uint8_t *prev, Node &out, std::string *why)
{
    const int keyLen = f.keyLen;
    const int R = page[1];
    const int count = getU16(page + 2);
    const int used = getU16(page + 4);
    if (R < 1 || R > 4) {
        *why = "leaf record-number size " + std::to_string(R);
        return false;
    }
    if (used < kLeafHeader || used > int(kPageSize)) {
        *why = "leaf used area " + std::to_string(used);
        return false;
    }
    // The smallest entry takes R + 1 bytes.
    if (count > (used - kLeafHeader) / (R + 1)) {
        *why = "leaf entry count " + std::to_string(count) + " does not fit its used area";
        return false;
    }
    out.leaf = true;
    out.root = (page[0] & kRootFlag) != 0;
    out.recSize = uint8_t(R);
    out.lower = 0;
    out.n = count;
    out.child.clear();
    out.rec.resize(size_t(count));
    out.keys.resize(size_t(count) * size_t(keyLen));
    if (prev)
        out.prev.assign(prev, prev + keyLen);
    else
        out.prev.clear();

    uint8_t cur[kMaxKeyLength];
    if (prev)
        std::memcpy(cur, prev, size_t(keyLen));
    else
        std::memset(cur, f.trail, size_t(keyLen));

    int off = kLeafHeader;
    for (int e = 0; e < count; ++e) {
        if (off + R + 1 > used) {
            *why = "leaf entry " + std::to_string(e) + " runs past the used area";
            return false;
        }
        uint32_t recno = 0;
        for (int i = 0; i < R; ++i)
            recno |= uint32_t(page[off + i]) << (8 * i);
        const int S = page[off + R];
        off += R + 1;
        if (S != R + 1) {
            const int m = (S - R - 2) & 0xFF;
            if (off + 1 + m > used || m > kMaxKeyLength) {
                *why = "leaf entry " + std::to_string(e) + " size " + std::to_string(S) + " runs past the used area";
                return false;
            }
            int d = page[off++];
            if (d + m == keyLen) {
                std::memcpy(cur + d, page + off, size_t(m));
                off += m;
            } else if (d + m > keyLen) {
                *why = "leaf entry " + std::to_string(e) + " longer than the key";
                return false;
            } else {
                const int stop = off + m;
                while (off < stop) {
                    uint8_t c = page[off++];
                    if (c == 0xFF) {
                        if (off >= stop) {
                            *why = "leaf entry " + std::to_string(e) + " cut inside a repeat";
                            return false;
                        }
                        const int k = page[off++];
                        if (k != 1) {
                            if (off >= stop || d + k > keyLen) {
                                *why = "leaf entry " + std::to_string(e) + " repeat past the key";
                                return false;
                            }
                            c = page[off++];
                            std::memset(cur + d, c, size_t(k));
                            d += k;
                            continue;
                        }
                    }
                    if (d >= keyLen) {
                        *why = "leaf entry " + std::to_string(e) + " longer than the key";
                        return false;
                    }
                    cur[d++] = c;
                }
                std::memset(cur + d, f.trail, size_t(keyLen - d));
            }
        }
        if (recno == 0) {
            *why = "leaf entry " + std::to_string(e) + " has record number 0";
            return false;
        }
        out.rec[size_t(e)] = recno;
        std::memcpy(out.key(e, keyLen), cur, size_t(keyLen));
        if (e > 0) {
            const int c = nsxCompareKeys(out.key(e - 1, keyLen), cur, size_t(keyLen));
            if (c > 0 || (c == 0 && out.rec[size_t(e - 1)] >= recno)) {
                *why = "leaf entries out of order at entry " + std::to_string(e);
                return false;
            }
        } else if (prev && nsxCompareKeys(prev, cur, size_t(keyLen)) > 0) {
            *why = "leaf starts below the key before it";
            return false;
        }
    }
    // The entries fill the used area exactly: a count too small would drop the rest unseen.
    if (off != used) {
        *why = "leaf entries end at " + std::to_string(off) + ", its used area at " + std::to_string(used);
        return false;
    }
    out.image.assign(page + kLeafHeader, page + off);
    out.imageValid = true;
    return true;
}

bool decodeBranch(const uint8_t *page, const KeyFormat &f, Node &out, std::string *why)
{
    const int keyLen = f.keyLen;
    const int count = getU16(page + 2);
    if (count > maxBranchEntries(keyLen)) {
        *why = "branch entry count " + std::to_string(count);
        return false;
    }
    out.leaf = false;
    out.root = (page[0] & kRootFlag) != 0;
    out.recSize = page[1];
    out.lower = getU32(page + 4);
    out.n = count;
    out.prev.clear();
    out.child.resize(size_t(count));
    out.rec.resize(size_t(count));
    out.keys.resize(size_t(count) * size_t(keyLen));
    const uint8_t *p = page + kBranchHeader;
    for (int e = 0; e < count; ++e, p += keyLen + 8) {
        out.child[size_t(e)] = getU32(p);
        out.rec[size_t(e)] = getU32(p + 4);
        std::memcpy(out.key(e, keyLen), p + 8, size_t(keyLen));
        if (e > 0) {
            const int c = nsxCompareKeys(out.key(e - 1, keyLen), out.key(e, keyLen), size_t(keyLen));
            if (c > 0 || (c == 0 && out.rec[size_t(e - 1)] >= out.rec[size_t(e)])) {
                *why = "branch entries out of order at entry " + std::to_string(e);
                return false;
            }
        }
    }
    out.tailPending = false;
    out.tailKey.clear();
    if (count < maxBranchEntries(keyLen)) {
        const uint32_t child = getU32(p);
        const uint32_t rec = getU32(p + 4);
        const int c = count == 0 ? -1 : nsxCompareKeys(out.key(count - 1, keyLen), p + 8, size_t(keyLen));
        if (child != 0 && child != 0xFFFFFFFFu && rec != 0 && (c < 0 || (c == 0 && out.rec[size_t(count - 1)] < rec))) {
            out.tailPending = true;
            out.tailChild = child;
            out.tailRec = rec;
            out.tailKey.assign(p + 8, p + 8 + keyLen);
        }
    }
    return true;
}

void leafEncoding(const Node &node, const KeyFormat &f, std::vector<uint8_t> &bytes, std::vector<int> &offsets)
{
    offsets.resize(size_t(node.n) + 1);
    bytes.resize(kPageSize + 512);
    size_t off = 0;
    const uint8_t *prev = node.prev.empty() ? nullptr : node.prev.data();
    for (int e = 0; e < node.n; ++e) {
        offsets[size_t(e)] = kLeafHeader + int(off);
        if (bytes.size() < off + 260)
            bytes.resize(bytes.size() * 2);
        const uint8_t *k = node.key(e, f.keyLen);
        off += size_t(encodeLeafEntry(bytes.data() + off, node.recSize, prev, k, node.rec[size_t(e)], f));
        prev = k;
    }
    offsets[size_t(node.n)] = kLeafHeader + int(off);
    bytes.resize(off);
}

bool encodeNode(const Node &node, const KeyFormat &f, uint8_t *page)
{
    std::memset(page, 0, kPageSize);
    const int keyLen = f.keyLen;
    if (node.leaf) {
        page[0] = uint8_t(kLeafFlag | (node.root ? kRootFlag : 0));
        page[1] = node.recSize;
        putU16(page + 2, uint16_t(node.n));
        if (node.imageValid) {
            if (kLeafHeader + node.image.size() > kPageSize)
                return false;
            std::memcpy(page + kLeafHeader, node.image.data(), node.image.size());
            putU16(page + 4, uint16_t(kLeafHeader + node.image.size()));
            return true;
        }
        uint8_t tmp[260];
        int off = kLeafHeader;
        const uint8_t *prev = node.prev.empty() ? nullptr : node.prev.data();
        for (int e = 0; e < node.n; ++e) {
            const uint8_t *k = node.key(e, keyLen);
            const int len = encodeLeafEntry(tmp, node.recSize, prev, k, node.rec[size_t(e)], f);
            if (off + len > int(kPageSize))
                return false;
            std::memcpy(page + off, tmp, size_t(len));
            off += len;
            prev = k;
        }
        putU16(page + 4, uint16_t(off));
        return true;
    }
    page[0] = uint8_t(node.root ? kRootFlag : 0);
    page[1] = node.recSize;
    putU16(page + 2, uint16_t(node.n));
    putU32(page + 4, node.lower);
    uint8_t *p = page + kBranchHeader;
    for (int e = 0; e < node.n; ++e, p += keyLen + 8) {
        putU32(p, node.child[size_t(e)]);
        putU32(p + 4, node.rec[size_t(e)]);
        std::memcpy(p + 8, node.key(e, keyLen), size_t(keyLen));
    }
    return true;
}

} // namespace dq::xbase::nsx
