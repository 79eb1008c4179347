// The bytes the index writes: root header, tag header, leaf and branch pages, free pages, as
// the format describes them for a bulk build, for inserts that split and for deletes.

#include "NsxCursor.h"
#include "NsxFile.h"
#include "NsxPage.h"
#include "NsxTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>
#include <set>

using namespace dq::xbase;
using nsxtest::Entry;
using nsxtest::MemTable;
using nsxtest::TreeChecker;
using nsxtest::u16;
using nsxtest::u32;

namespace {

QByteArray nsxFormatHex(const char *spaced) { return QByteArray::fromHex(QByteArray(spaced).replace(' ', "")); }

QByteArray page(const QByteArray &file, int index) { return file.mid(qsizetype(index) * 1024, 1024); }

QByteArray padded(const QByteArray &head) { return head + QByteArray(1024 - head.size(), '\0'); }

std::unique_ptr<NsxFile> create(const QString &path, const MemTable &t)
{
    NsxResult<std::unique_ptr<NsxFile>> f = NsxFile::create(path, t.fields());
    EXPECT_TRUE(f.isOk()) << f.status().message().toStdString();
    return f.isOk() ? std::move(*f) : nullptr;
}

// 14-byte keys that never share a first byte with a neighbour: each leaf entry takes
// exactly 2 + 1 + 1 + 10 = 14 bytes, so page fill is predictable.
QByteArray wideKey(int i)
{
    QByteArray k(10, 'Q');
    k[0] = char(0x21 + i);
    for (int j = 1; j < 10; ++j)
        k[j] = char('A' + (i + j) % 3);
    return k;
}

} // namespace

TEST(NsxFormat, NameTagMatchesTheWorkedExampleByteForByte)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("T.NSX"));
    MemTable t({{"NAME", 'C', 8}});
    for (const char *name : {"KIM", "LEE", "KIMURA", "KIM", "P0000000", "ABCDEFGH"})
        t.append({name});
    auto f = create(path, t);
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->createTag({QStringLiteral("name"), QStringLiteral("NAME")}, t.source()).isOk());
    f.reset();

    const QByteArray file = nsxtest::readAll(path);
    ASSERT_EQ(file.size(), 3 * 1024);
    // Root header: one tag, counter 1 after the first tag, no free page, 3 pages.
    QByteArray root = nsxFormatHex("69 00 01 00 01 00 FF FF FF FF 00 0C 00 00") + QByteArray("NAME") + QByteArray(8, '\0') + nsxFormatHex("00 04 00 00");
    EXPECT_EQ(page(file, 0), padded(root));
    // Tag header: root leaf at 2048, character key of 8, key text as written.
    QByteArray tag = nsxFormatHex("69 00 00 08 00 00 00 04 08 00 00 00 00 00") + QByteArray("NAME");
    EXPECT_EQ(page(file, 1), padded(tag));
    // The root leaf of the example.
    const QByteArray leaf = nsxFormatHex("03 02 06 00 32 00"
                                "06 00 0C 00 41 42 43 44 45 46 47 48"
                                "01 00 07 00 4B 49 4D"
                                "04 00 03"
                                "03 00 07 03 55 52 41"
                                "02 00 07 00 4C 45 45"
                                "05 00 08 00 50 FF 07 30");
    EXPECT_EQ(page(file, 2), padded(leaf));
}

TEST(NsxFormat, NumericLeafMatchesTheWorkedExample)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("N.NSX"));
    MemTable t({{"AMOUNT", 'N', 10, 2}});
    for (const char *v : {"123.45", "-1", "0.5", "1000000", "1000000", ""})
        t.append({v});
    auto f = create(path, t);
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->createTag({QStringLiteral("AMOUNT"), QStringLiteral("AMOUNT")}, t.source()).isOk());
    f.reset();
    const QByteArray file = nsxtest::readAll(path);
    EXPECT_EQ(u16(file, 1024 + 6), 0x0008); // numeric key type
    EXPECT_EQ(u16(file, 1024 + 8), 8);
    const QByteArray expected = nsxFormatHex("03 02 06 00 30 00"
                                    "02 00 09 00 40 0F FF 06 FF"
                                    "06 00 05 00 80"
                                    "03 00 06 00 BF E0"
                                    "01 00 0B 00 C0 5E DC FF 04 CC CD"
                                    "04 00 08 00 C1 2E 84 80"
                                    "05 00 03");
    EXPECT_EQ(page(file, 2), padded(expected));
}

TEST(NsxFormat, EmptyTableGivesAnEmptyRootLeaf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("E.NSX"));
    MemTable t({{"CODE", 'C', 5}});
    auto f = create(path, t);
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->createTag({QStringLiteral("CODE"), QStringLiteral("CODE")}, t.source()).isOk());
    f.reset();
    const QByteArray file = nsxtest::readAll(path);
    EXPECT_EQ(page(file, 2), padded(nsxFormatHex("03 02 00 00 06 00")));
}

TEST(NsxFormat, BulkBuildFillsLeavesAndWritesPagesInOrder)
{
    // 222 keys of 14-byte entries: 72 per leaf (6 + 72 * 14 = 1014), the 73rd goes up.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("B.NSX"));
    MemTable t({{"K", 'C', 10}});
    for (int i = 0; i < 222; ++i)
        t.append({wideKey(i)});
    auto f = create(path, t);
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->createTag({QStringLiteral("K"), QStringLiteral("K")}, t.source()).isOk());
    f.reset();
    const QByteArray file = nsxtest::readAll(path);
    // Header 1024; leaves 2048, 3072, 4096 written as they filled; the last leaf 5120 and
    // the branch 6144 (the root) written at the end.
    ASSERT_EQ(file.size(), 7 * 1024);
    EXPECT_EQ(u32(file, 1024 + 2), 6144u);
    const QByteArray rootPage = page(file, 6);
    EXPECT_EQ(rootPage.left(8), nsxFormatHex("01 04 03 00 00 08 00 00"));
    EXPECT_EQ(u32(rootPage, 8), 3072u);       // child of entry 0
    EXPECT_EQ(u32(rootPage, 12), 73u);        // entry 0 is the 73rd key
    EXPECT_EQ(rootPage.mid(16, 10), wideKey(72));
    EXPECT_EQ(u32(rootPage, 8 + 18), 4096u);
    EXPECT_EQ(u32(rootPage, 8 + 36), 5120u);
    EXPECT_EQ(u16(file, 2048 + 2), 72);
    EXPECT_EQ(u16(file, 2048 + 4), 1014);
    EXPECT_EQ(u16(file, 5120 + 2), 3); // 222 = 3 * 72 + 3 keys in branches + 3
    TreeChecker check(file, 0);
    ASSERT_EQ(check.run(), "");
    ASSERT_EQ(check.entries.size(), 222u);
    for (int i = 0; i < 222; ++i)
        EXPECT_EQ(check.entries[size_t(i)].rec, uint32_t(i + 1));
}

TEST(NsxFormat, BulkBuildMovesTheLastKeyIntoAnEmptyLastLeaf)
{
    // 73 keys: the 73rd goes up and leaves the last leaf empty; it comes back down and the
    // 72nd takes its place in the branch.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("L.NSX"));
    MemTable t({{"K", 'C', 10}});
    for (int i = 0; i < 73; ++i)
        t.append({wideKey(i)});
    auto f = create(path, t);
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->createTag({QStringLiteral("K"), QStringLiteral("K")}, t.source()).isOk());
    f.reset();
    const QByteArray file = nsxtest::readAll(path);
    ASSERT_EQ(file.size(), 5 * 1024);
    EXPECT_EQ(u32(file, 1024 + 2), 4096u);
    EXPECT_EQ(u16(file, 2048 + 2), 71);           // first leaf lost its last key
    EXPECT_EQ(u16(file, 2048 + 4), 6 + 71 * 14);
    EXPECT_EQ(u32(file, 4096 + 12), 72u);          // branch entry: the 72nd key
    EXPECT_EQ(file.mid(4096 + 16, 10), wideKey(71));
    EXPECT_EQ(page(file, 3).left(6 + 14), nsxFormatHex("02 02 01 00 14 00 49 00 0E 00") + wideKey(72));
    TreeChecker check(file, 0);
    EXPECT_EQ(check.run(), "");
    EXPECT_EQ(check.entries.size(), 73u);
}

TEST(NsxFormat, InsertSplitsALeafAtByte592AndGrowsANewRoot)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("S.NSX"));
    MemTable t({{"K", 'C', 10}});
    auto f = create(path, t);
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->createTag({QStringLiteral("K"), QStringLiteral("K")}, t.source()).isOk());
    for (int i = 0; i < 73; ++i)
        ASSERT_TRUE(f->insertKey(0, wideKey(i), uint32_t(i + 1)).isOk());
    f.reset();
    const QByteArray file = nsxtest::readAll(path);
    // Header 1024, first leaf 2048 (was the root), new leaf 3072, new root 4096.
    ASSERT_EQ(file.size(), 5 * 1024);
    EXPECT_EQ(u32(file, 1024 + 2), 4096u);
    // Entry 42 is the first starting at or after byte 592 (6 + 42 * 14 = 594): it goes up.
    EXPECT_EQ(page(file, 2).left(6), nsxFormatHex("02 02 2A 00 52 02")); // 42 entries, used 6 + 42 * 14
    EXPECT_EQ(page(file, 3).left(6), nsxFormatHex("02 02 1E 00 AA 01")); // 30 entries
    EXPECT_EQ(page(file, 4).left(16), nsxFormatHex("01 04 01 00 00 08 00 00 00 0C 00 00 2B 00 00 00"));
    EXPECT_EQ(file.mid(4096 + 16, 10), wideKey(42));
    TreeChecker check(file, 0);
    EXPECT_EQ(check.run(), "");
    EXPECT_EQ(check.entries.size(), 73u);
    // The counter went up once per change: 1 for the tag, then one per insert.
    EXPECT_EQ(u16(file, 4), 1 + 73);
}

TEST(NsxFormat, DeleteFreesEmptyLeavesAndReusesThemFirst)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("D.NSX"));
    MemTable t({{"K", 'C', 10}});
    auto f = create(path, t);
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->createTag({QStringLiteral("K"), QStringLiteral("K")}, t.source()).isOk());
    for (int i = 0; i < 73; ++i)
        ASSERT_TRUE(f->insertKey(0, wideKey(i), uint32_t(i + 1)).isOk());
    // Empty the right leaf (entries 43..72): it is freed, the branch entry (42) moves down
    // as the last key of the left leaf and the root branch keeps only its lower page.
    for (int i = 43; i < 73; ++i)
        ASSERT_TRUE(f->removeKey(0, wideKey(i), uint32_t(i + 1)).isOk()) << i;
    QByteArray file = nsxtest::readAll(path);
    EXPECT_EQ(u32(file, 6), 3072u);                           // free list head
    EXPECT_EQ(uint8_t(file[3072]), uint8_t('f'));
    EXPECT_EQ(u32(file, 3072 + 6), 0xFFFFFFFFu);              // end of the free list
    EXPECT_EQ(page(file, 4).left(8), nsxFormatHex("01 04 00 00 00 08 00 00"));
    EXPECT_EQ(u16(file, 2048 + 2), 43);
    {
        TreeChecker check(file, 0);
        EXPECT_EQ(check.run(), "");
        EXPECT_EQ(check.entries.size(), 43u);
    }
    // Removing an entry that is not there is reported, not ignored.
    EXPECT_EQ(f->removeKey(0, wideKey(50), 51).code(), NsxStatus::Code::NotFound);
    // Grow again: the next page taken is the freed one.
    for (int i = 43; i < 73; ++i)
        ASSERT_TRUE(f->insertKey(0, wideKey(i), uint32_t(i + 1)).isOk());
    f.reset();
    file = nsxtest::readAll(path);
    EXPECT_EQ(file.size(), 5 * 1024);
    EXPECT_EQ(u32(file, 6), 0xFFFFFFFFu);
    TreeChecker check(file, 0);
    EXPECT_EQ(check.run(), "");
    EXPECT_EQ(check.entries.size(), 73u);
}

namespace {

// Every leaf of the tag at `root` encoded afresh from its decoded entries, against the page
// as written; returns "" or the first page that differs.
std::string leavesAsFreshlyEncoded(const QByteArray &file, uint32_t page, const std::vector<uint8_t> &prev, const nsx::KeyFormat &f)
{
    const auto *bytes = reinterpret_cast<const uint8_t *>(file.constData()) + page;
    nsx::Node node;
    std::string why;
    if (!(bytes[0] & nsx::kLeafFlag)) {
        if (!nsx::decodeBranch(bytes, f, node, &why))
            return why;
        for (int i = 0; i <= node.n; ++i) {
            const std::vector<uint8_t> p = i == 0 ? prev : std::vector<uint8_t>(node.key(i - 1, f.keyLen), node.key(i - 1, f.keyLen) + f.keyLen);
            const std::string err = leavesAsFreshlyEncoded(file, node.pointer(i), p, f);
            if (!err.empty())
                return err;
        }
        return std::string();
    }
    if (!nsx::decodeLeaf(bytes, f, prev.empty() ? nullptr : prev.data(), node, &why))
        return why;
    node.imageValid = false;
    uint8_t fresh[nsx::kPageSize];
    if (!nsx::encodeNode(node, f, fresh))
        return "leaf at " + std::to_string(page) + " does not fit when encoded again";
    if (std::memcmp(fresh, bytes, nsx::kPageSize) != 0)
        return "leaf at " + std::to_string(page) + " differs from a fresh encoding";
    return std::string();
}

} // namespace

TEST(NsxFormat, LeavesChangedByInsertsAndDeletesAreWhatAFreshEncodingWrites)
{
    // Keys that stress the leaf packing: blanks, long shared prefixes, runs that pack, 0xFF
    // bytes; record numbers crossing 65,536 so leaves widen their record numbers. The index
    // is closed and opened again between rounds, so pages decoded from the file are changed too.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("L.NSX"));
    MemTable t({{"K", 'C', 40}});
    auto f = create(path, t);
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->createTag({QStringLiteral("K"), QStringLiteral("K")}, t.source()).isOk());
    std::mt19937 rng(16);
    const auto key = [&]() {
        switch (rng() % 5) {
        case 0: return QByteArray();
        case 1: return QByteArray("PREFIX-SHARED-") + QByteArray::number(rng() % 50);
        case 2: return QByteArray(int(4 + rng() % 20), char('a' + rng() % 3)) + QByteArray::number(rng() % 9);
        case 3: return QByteArray(int(1 + rng() % 5), '\xFF') + QByteArray(1, char('A' + rng() % 26));
        default: return QByteArray::number(uint32_t(rng())) + QByteArray(int(rng() % 3), ' ') + "x";
        }
    };
    std::set<std::pair<QByteArray, uint32_t>> held;
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 1500; ++i) {
            if (!held.empty() && rng() % 4 == 0) {
                auto it = held.begin();
                std::advance(it, rng() % held.size());
                ASSERT_TRUE(f->removeKey(0, it->first, it->second).isOk());
                held.erase(it);
                continue;
            }
            const QByteArray k = key().leftJustified(40, ' ');
            const uint32_t rec = round < 2 ? 1 + rng() % 60000 : 1 + rng() % 200000;
            if (held.insert({k, rec}).second)
                ASSERT_TRUE(f->insertKey(0, k, rec).isOk());
        }
        f.reset();
        const QByteArray file = nsxtest::readAll(path);
        TreeChecker check(file, 0);
        ASSERT_EQ(check.run(), "") << "round " << round;
        ASSERT_EQ(check.entries.size(), held.size());
        EXPECT_EQ(leavesAsFreshlyEncoded(file, check.root(), {}, nsx::KeyFormat{40, 0x20}), "") << "round " << round;
        NsxResult<std::unique_ptr<NsxFile>> again = NsxFile::open(path, t.fields());
        ASSERT_TRUE(again.isOk());
        f = std::move(*again);
    }
}

TEST(NsxFormat, DroppingATagFreesItsPagesAndShiftsTheSlots)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("X.NSX"));
    MemTable t({{"A", 'C', 4}, {"B", 'C', 4}});
    for (int i = 0; i < 10; ++i)
        t.append({QByteArray::number(i), QByteArray::number(9 - i)});
    auto f = create(path, t);
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->createTags({{QStringLiteral("TA"), QStringLiteral("A")}, {QStringLiteral("TB"), QStringLiteral("B")}}, t.source()).isOk());
    EXPECT_EQ(f->version(), 2); // one change per tag, as when created one by one
    ASSERT_TRUE(f->dropTag(0).isOk());
    EXPECT_EQ(f->tagCount(), 1);
    EXPECT_EQ(f->findTag(QStringLiteral("tb")), 0);
    f.reset();
    const QByteArray file = nsxtest::readAll(path);
    EXPECT_EQ(u16(file, 2), 1);
    EXPECT_EQ(file.mid(14, 3), QByteArray("TB\0", 3));
    EXPECT_EQ(file.mid(30, 16), QByteArray(16, '\0'));
    // TA's header (1024) was zeroed and freed after its root leaf (2048): head is 1024.
    EXPECT_EQ(u32(file, 6), 1024u);
    EXPECT_EQ(page(file, 1), padded(nsxFormatHex("66 00 00 00 00 00 00 08 00 00")));
    EXPECT_EQ(uint8_t(file[2048]), uint8_t('f'));
    EXPECT_EQ(u32(file, 2048 + 6), 0xFFFFFFFFu);
}
