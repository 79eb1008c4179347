/*
 * MemTable builds records whose column offsets match the NsxField list it hands out, and its
 * source() lets an index be built from those rows. After an index has been written and closed,
 * readAll() loads its bytes and TreeChecker walks one tag's pages recursively from the root. The
 * walk unpacks each leaf key against the key before it and collects Entry values in key order,
 * which run() then compares pairwise. walkTag() wraps this for callers that know a tag by name
 * rather than by slot.
 */
#pragma once
// Fixtures for the NSX index tests: a table of raw records kept in memory, and a reader of
// .nsx files written separately from the engine's own page code, straight from the layout
// (pages, leaf packing, previous-key rule), used to check what the engine wrote.

#include "NsxFile.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace nsxtest {

using dq::xbase::NsxField;
using dq::xbase::NsxRecordSource;

// Raw DBF-style records: byte 0 the deletion flag, then the columns side by side.
class MemTable {
public:
    struct Column {
        QString name;
        char type = 'C';
        int width = 10;
        int decimals = 0;
    };

    explicit MemTable(const std::vector<Column> &columns)
    {
        // Offset 0 is the deletion flag, so columns start at 1: widths 12 and 6 give offsets 1 and
        // 13 and a record length of 19.
        uint32_t offset = 1;
        for (const Column &c : columns) {
            fields_.push_back(NsxField{c.name, c.type, offset, uint16_t(c.width), uint8_t(c.decimals)});
            offset += uint32_t(c.width);
        }
        recordLength_ = int(offset);
    }

    const std::vector<NsxField> &fields() const { return fields_; }
    int recordLength() const { return recordLength_; }
    uint32_t count() const { return uint32_t(rows_.size()); }

    // Values in column order; character values are blank-padded or cut to the width,
    // numeric values right-aligned.
    uint32_t append(const std::vector<QByteArray> &values)
    {
        // The row starts all blank, so byte 0 reads as not deleted and columns without a value
        // stay blank; values beyond the last column are ignored. The new size is also the record
        // number, as records count from 1.
        QByteArray row(recordLength_, ' ');
        rows_.push_back(row);
        for (size_t i = 0; i < values.size() && i < fields_.size(); ++i)
            set(uint32_t(rows_.size()), int(i), values[i]);
        return uint32_t(rows_.size());
    }

    // Overwrites one column in place; recno counts from 1, column from 0. Too long a value keeps
    // its leftmost bytes, for numeric columns too. A recordCopy() taken earlier keeps the old
    // bytes, because data() detaches a shared row before the write.
    void set(uint32_t recno, int column, const QByteArray &value)
    {
        QByteArray &row = rows_[recno - 1];
        const NsxField &f = fields_[size_t(column)];
        QByteArray v = value.left(f.width);
        if (f.type == 'N')
            v = QByteArray(f.width - v.size(), ' ') + v;
        else
            v += QByteArray(f.width - v.size(), ' ');
        std::memcpy(row.data() + f.offset, v.constData(), size_t(f.width));
    }

    // Points into the live row; take recordCopy() when the old bytes are needed after a set(), as
    // an update of changed keys does.
    const char *record(uint32_t recno) const { return rows_[recno - 1].constData(); }
    QByteArray recordCopy(uint32_t recno) const { return rows_[recno - 1]; }

    // The count is fixed at the time of the call, while the callback reads the rows through this
    // table, which must therefore outlive the source and stay where it is.
    NsxRecordSource source() const
    {
        NsxRecordSource src;
        src.recordCount = count();
        src.record = [this](uint32_t r) { return record(r); };
        return src;
    }

private:
    std::vector<NsxField> fields_;
    int recordLength_ = 1;
    std::vector<QByteArray> rows_;
};

inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

inline void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

// Puts a little-endian number together byte by byte, so the offset needs no alignment. No bounds
// are checked: the caller makes sure that four bytes exist there.
inline uint32_t u32(const QByteArray &b, qsizetype at)
{
    const auto *p = reinterpret_cast<const uint8_t *>(b.constData() + at);
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline uint16_t u16(const QByteArray &b, qsizetype at)
{
    const auto *p = reinterpret_cast<const uint8_t *>(b.constData() + at);
    return uint16_t(p[0] | p[1] << 8);
}

// One entry as the checker found it.
struct Entry {
    QByteArray key;
    uint32_t rec = 0;
    bool operator==(const Entry &o) const { return key == o.key && rec == o.rec; }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Entry's namespace. Keys
// print as hex because they may hold unprintable bytes.
inline void PrintTo(const Entry &e, std::ostream *os)
{
    *os << '"' << e.key.toHex(' ').toStdString() << "\" #" << e.rec;
}

// Walks one tag of a .nsx image and checks the tree: page types and root flags, every leaf
// at one depth, no empty leaf below a branch, in-order entries strictly increasing,
// leaf used areas exact and zero beyond. Fills entries in order; returns "" or the fault.
class TreeChecker {
public:
    // Tag slots are 16 bytes each from offset 14, with the tag header's offset in the last four:
    // slot 2 starts at 46 and its header offset is at 58. The image is held by reference and must
    // outlive the checker.
    TreeChecker(const QByteArray &file, int tagSlot) : file_(file)
    {
        const qsizetype slot = 14 + qsizetype(tagSlot) * 16;
        header_ = u32(file, slot + 12);
        keyLen_ = u16(file, header_ + 8);
        const uint16_t type = u16(file, header_ + 6);
        // The byte that fills the cut-off end of a packed key depends on the key type.
        trail_ = type == 0x0400 ? 0x20 : 0x00;
        root_ = u32(file, header_ + 2);
    }

    std::string run()
    {
        if (uint8_t(file_[qsizetype(root_)]) & 1) {
            std::string err = walk(root_, QByteArray(), 0, true);
            if (!err.empty())
                return err;
        } else {
            return "tag root page has no root flag";
        }
        // Equal keys are allowed as long as their record numbers rise.
        for (size_t i = 1; i < entries.size(); ++i) {
            const int c = std::memcmp(entries[i - 1].key.constData(), entries[i].key.constData(), size_t(keyLen_));
            if (c > 0 || (c == 0 && entries[i - 1].rec >= entries[i].rec))
                return "entries out of order at " + std::to_string(i);
        }
        return std::string();
    }

    // Holds branch entries as well as leaf entries; after a fault it holds only those reached
    // before it.
    std::vector<Entry> entries;
    int leafDepth = -1;
    int leaves = 0;
    int branches = 0;
    uint32_t root() const { return root_; }

private:
    // Visits a page and everything below it in key order. prev is the key just before the page's
    // first entry, empty on the leftmost path, and is what the first leaf entry is unpacked
    // against.
    std::string walk(uint32_t page, QByteArray prev, int depth, bool isRoot)
    {
        // Ends the recursion should branch pages refer to each other in a circle.
        if (depth > 32)
            return "too deep";
        const qsizetype at = qsizetype(page);
        if (at <= 0 || at + 1024 > file_.size() || at % 1024 != 0)
            return "bad page offset " + std::to_string(page);
        const uint8_t type = uint8_t(file_[at]);
        if (((type & 1) != 0) != isRoot)
            return "root flag wrong on page " + std::to_string(page);
        const int n = u16(file_, at + 2);
        if (type & 2) {
            ++leaves;
            // The leftmost leaf sets the depth that every later leaf must match.
            if (leafDepth < 0)
                leafDepth = depth;
            else if (leafDepth != depth)
                return "leaves at different depths";
            // A tag without keys is a lone root leaf with no entries, so only the root may be
            // empty.
            if (n == 0 && !isRoot)
                return "empty leaf below a branch";
            const int R = uint8_t(file_[at + 1]);
            const int used = u16(file_, at + 4);
            // With no key before it, the first entry builds on a key made of fill bytes alone.
            QByteArray cur = prev.isEmpty() ? QByteArray(keyLen_, char(trail_)) : prev;
            int off = 6;
            for (int e = 0; e < n; ++e) {
                uint32_t rec = 0;
                for (int i = 0; i < R; ++i)
                    rec |= uint32_t(uint8_t(file_[at + off + i])) << (8 * i);
                const int S = uint8_t(file_[at + off + R]);
                // An entry is R record-number bytes, a size byte and, unless the key repeats the
                // previous one whole, a count of leading bytes kept and the m stored bytes.
                if (S == R + 1) {
                    off += R + 1;
                } else {
                    // The size is kept modulo 256, hence the mask. With R = 2, a size of 9 gives m
                    // = 5, and a size of 1 gives m = 253, an entry of 257 bytes.
                    const int m = (S - R - 2) & 0xFF;
                    int d = uint8_t(file_[at + off + R + 1]);
                    const int data = off + R + 2;
                    // Kept and stored bytes that add up to the key length mean plain data, in
                    // which 0xFF is an ordinary byte.
                    if (d + m == keyLen_) {
                        cur.replace(d, m, file_.mid(at + data, m));
                    } else {
                        int p = data;
                        while (p < data + m) {
                            const uint8_t c = uint8_t(file_[at + p]);
                            // In packed data 0xFF is an escape: a count of 1 stands for a literal
                            // 0xFF, another count for that many copies of the next byte. With key
                            // length 12 and 4 bytes kept, the data 41 FF 05 30 adds one 0x41 and
                            // five 0x30, and fill bytes complete the last two.
                            if (c == 0xFF) {
                                const int k = uint8_t(file_[at + p + 1]);
                                if (k == 1) {
                                    cur[d++] = char(0xFF);
                                    p += 2;
                                } else {
                                    for (int i = 0; i < k; ++i)
                                        cur[d++] = file_[at + p + 2];
                                    p += 3;
                                }
                            } else {
                                cur[d++] = char(c);
                                ++p;
                            }
                        }
                        while (d < keyLen_)
                            cur[d++] = char(trail_);
                    }
                    off = data + m;
                }
                entries.push_back(Entry{cur, rec});
            }
            // The entries must end exactly where the page says its used area does.
            if (off != used)
                return "leaf used area " + std::to_string(used) + " but entries end at " + std::to_string(off);
            for (int i = used; i < 1024; ++i)
                if (file_[at + i] != 0)
                    return "leaf tail not zero at page " + std::to_string(page);
            return std::string();
        }
        ++branches;
        if (file_[at + 1] != 4)
            return "branch record size byte is not 4";
        // The lower child holds the keys before the first branch entry, so it inherits prev
        // unchanged.
        const uint32_t lower = u32(file_, at + 4);
        std::string err = walk(lower, prev, depth + 1, false);
        if (!err.empty())
            return err;
        for (int e = 0; e < n; ++e) {
            // Each branch entry is a child offset, a record number and the full key; with 12-byte
            // keys they lie 20 bytes apart. The entry is a key of its own, not a copy from a leaf,
            // so it is recorded before its child, whose first leaf entry builds on it.
            const qsizetype p = at + 8 + qsizetype(e) * (keyLen_ + 8);
            const QByteArray key = file_.mid(p + 8, keyLen_);
            entries.push_back(Entry{key, u32(file_, p + 4)});
            err = walk(u32(file_, p), key, depth + 1, false);
            if (!err.empty())
                return err;
        }
        return std::string();
    }

    const QByteArray &file_;
    uint32_t header_ = 0;
    uint32_t root_ = 0;
    int keyLen_ = 0;
    uint8_t trail_ = 0x20;
};

// Checks the tree of tag `tag` of a .nsx image and gives its entries in order; returns "" or
// what is wrong (a missing tag, or the tree's fault under the tag's name).
inline std::string walkTag(const QByteArray &nsx, const QByteArray &tag, std::vector<Entry> &entries)
{
    int slot = -1;
    // The name field is 12 bytes, cut at its first zero byte.
    for (int i = 0; i < u16(nsx, 2); ++i)
        if (nsx.mid(14 + i * 16, 12).split('\0').front() == tag)
            slot = i;
    if (slot < 0)
        return "no tag " + tag.toStdString();
    TreeChecker check(nsx, slot);
    if (std::string fault = check.run(); !fault.empty())
        return tag.toStdString() + ": " + fault;
    // Reached only when the tree checks out, so after a fault the caller's vector is unchanged.
    entries = std::move(check.entries);
    return std::string();
}

} // namespace nsxtest
