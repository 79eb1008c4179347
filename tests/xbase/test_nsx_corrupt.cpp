// Damaged index files: flipped bytes, truncation, wild page pointers, page loops and a
// broken free list. Every call must come back, with a corruption status that names the file
// where it noticed the damage, and no walk may run on without end.

#include "NsxCursor.h"
#include "NsxFile.h"
#include "NsxTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

using namespace dq::xbase;
using nsxtest::MemTable;
using nsxtest::u16;
using nsxtest::u32;

namespace {

// Damages copies of one index file over 900 rows and checks what NsxFile and NsxCursor say about
// them. Base builds the file once per test and keeps its bytes in memory, so that each case can
// start from an unchanged copy, write it out and open it. One test applies seeded damage from
// mutate() and runs exercise() on whatever still opens; the others set exact bytes and expect an
// exact outcome. The offsets used throughout rest on 1024-byte pages, a tag table at byte 14 and
// the 24-byte key of the first tag.
struct Base {
    QTemporaryDir dir;
    QString path;
    // The width 24 of NAME returns as the key length in the branch offsets below; changing it here
    // means changing it there.
    MemTable table{{{"NAME", 'C', 24}, {"CODE", 'C', 6}, {"AMOUNT", 'N', 10, 2}}};
    QByteArray bytes;

    // path is built from dir, so dir must stay declared before it.
    Base() : path(dir.filePath(QStringLiteral("BASE.NSX")))
    {
        // A fixed seed gives the same table on each run, so a case number keeps its meaning.
        std::mt19937 rng(42);
        for (int i = 0; i < 900; ++i) {
            // One to twelve letters from A to E: many names repeat or share a prefix, and keys
            // such as NEW0 or ZZZZ sort after all of them.
            QByteArray name;
            for (int j = 0, n = int(rng() % 12) + 1; j < n; ++j)
                name += char('A' + rng() % 5);
            table.append({name, QByteArray::number(rng() % 999), QByteArray::number(int(rng() % 100000) - 50000)});
        }
        auto f = NsxFile::create(path, table.fields());
        if (!f.isOk()) { // the tests then fail on the missing file, without touching *f
            ADD_FAILURE() << f.status().message().toStdString();
            return;
        }
        EXPECT_TRUE((*f)->createTags({{QStringLiteral("NAME"), QStringLiteral("NAME")},
                                      {QStringLiteral("CODE"), QStringLiteral("CODE+NAME"), true},
                                      {QStringLiteral("AMOUNT"), QStringLiteral("AMOUNT")}}, table.source()).isOk());
        // The file object is released before the bytes are read back, so that nothing it still
        // holds can be missing from them.
        f->reset();
        bytes = nsxtest::readAll(path);
    }
};

// Pages of the base file with their type byte, so mutations can aim at tree pages.
std::vector<int> pagesOfType(const QByteArray &file, bool branch)
{
    std::vector<int> pages;
    // Starts at 1 because page 0 is the root header.
    for (int p = 1; p < int(file.size() / 1024); ++p) {
        const uint8_t t = uint8_t(file[p * 1024]);
        // Types 0 and 1 are branches, 2 and 3 are leaves. Other values, such as the 'f' of a free
        // page, match neither.
        if (branch ? (t == 0 || t == 1) : (t == 2 || t == 3))
            pages.push_back(p);
    }
    return pages;
}

// Writes the low byte first: 1500 (0x05DC) becomes DC 05 00 00. A position outside the buffer is
// ignored, so callers may compute offsets from damaged or odd fields without checking them.
void putU32(QByteArray &b, qsizetype at, uint32_t v)
{
    if (at < 0 || at + 4 > b.size())
        return;
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(v >> (8 * i));
}

QByteArray mutate(const QByteArray &base, uint32_t seed, std::string *what)
{
    std::mt19937 rng(seed);
    QByteArray b = base;
    const int pages = int(b.size() / 1024);
    const std::vector<int> branches = pagesOfType(base, true);
    const std::vector<int> leaves = pagesOfType(base, false);
    // Any page but the root header, tag headers included.
    const auto anyPage = [&] { return 1 + int(rng() % uint32_t(pages - 1)); };
    // Covers the ways a page pointer can be wrong: zero, all ones, random, at or past the end (for
    // 40 pages, 40960 to 45056), possibly half a page off, and a proper page that is the wrong
    // one. The last is the hardest to notice, as the pointer itself looks right.
    const auto wildPointer = [&]() -> uint32_t {
        switch (rng() % 6) {
        case 0: return 0;
        case 1: return 0xFFFFFFFFu;
        case 2: return rng();
        case 3: return uint32_t(pages + int(rng() % 5)) * 1024u;
        case 4: return uint32_t(anyPage()) * 1024u + uint32_t(rng() % 2) * 512u;
        default: return uint32_t(anyPage()) * 1024u;
        }
    };
    // Eight kinds in turn, so the default 320 seeds give 40 cases of each.
    switch (seed % 8) {
    case 0: {
        *what = "flipped bytes in a tree page";
        const int p = anyPage();
        for (int i = 0, n = int(rng() % 6) + 1; i < n; ++i)
            b[p * 1024 + int(rng() % 1024)] ^= char(1 + rng() % 255);
        break;
    }
    case 1: {
        *what = "flipped bytes in the root header or a tag header";
        // Either the root header or the header page of one of the three tags. Tag entries are 16
        // bytes long with the header offset at +12, so the offsets are read from bytes 26, 42 and
        // 58.
        const int p = rng() % 2 ? 0 : int(u32(b, 14 + 16 * int(rng() % 3) + 12) / 1024);
        for (int i = 0, n = int(rng() % 3) + 1; i < n; ++i)
            b[p * 1024 + int(rng() % 300)] ^= char(1 + rng() % 255);
        break;
    }
    case 2:
        *what = "truncated";
        b.truncate(qsizetype(rng() % uint32_t(b.size())));
        break;
    case 3: {
        *what = "wild child pointer";
        if (branches.empty())
            break;
        const int p = branches[rng() % branches.size()];
        const int n = u16(b, p * 1024 + 2);
        const int keyLen = 24; // NAME; other tags get other strides, which is damage too
        // A branch with n entries has n + 1 children: slot 0 is the leftmost pointer at byte 4,
        // slot 1 lies at byte 8, slot 2 at byte 40.
        const int slot = int(rng() % uint32_t(n + 1));
        putU32(b, p * 1024 + (slot == 0 ? 4 : 8 + (slot - 1) * (keyLen + 8)), wildPointer());
        break;
    }
    case 4: {
        *what = "page loop";
        if (branches.empty())
            break;
        const int p = branches[rng() % branches.size()];
        // The target is the page itself or the root of the first tag, read from offset 2 of the
        // tag's header page. Either can lead a descent back to where it has been.
        const uint32_t target = rng() % 2 ? uint32_t(p) * 1024u : u32(b, 1024 * int(u32(b, 14 + 12) / 1024) + 2);
        putU32(b, p * 1024 + 4, target);
        // About half of the other children get the same target, so a walk can meet the loop after
        // good pages as well as at once.
        for (int e = 0, n = u16(b, p * 1024 + 2); e < n; ++e)
            if (rng() % 2)
                putU32(b, p * 1024 + 8 + e * 32, target);
        break;
    }
    case 5:
        *what = "zeroed page";
        // The page then reads as a branch (type 0) with no entries and a leftmost child of 0.
        b.replace(anyPage() * 1024, 1024, QByteArray(1024, '\0'));
        break;
    case 6:
        *what = "free list points into the tree";
        // Byte 6 of the root header holds the start of the free list. Only the writes in
        // exercise() are likely to need it, so the harm may stay unseen during the walks.
        putU32(b, 6, wildPointer());
        break;
    default: {
        *what = "leaf header damaged";
        if (leaves.empty())
            break;
        const int p = leaves[rng() % leaves.size()];
        // Hits bytes 1 to 5, which include the entry count at 2 and 3 but leave the type byte
        // alone, so the page still passes for a leaf.
        b[p * 1024 + 1 + int(rng() % 5)] = char(rng());
        break;
    }
    }
    return b;
}

// Exercises every entry point; fails the test if a walk does not end.
void exercise(NsxFile &f, const MemTable &t, const QString &path, const std::string &what)
{
    // Success and errors of other kinds are let through; only a corruption status has to name the
    // file and carry a text for the user.
    const auto checkStatus = [&](const NsxStatus &s) {
        if (!s.isOk() && s.code() == NsxStatus::Code::Corruption) {
            EXPECT_EQ(s.file(), path) << what;
            EXPECT_FALSE(s.userMessage().isEmpty()) << what;
        }
    };
    // Far above the 900 entries of a tag, so only a walk that runs in circles reaches it.
    constexpr int kStepCap = 200000;
    for (int tag = 0; tag < f.tagCount(); ++tag) {
        NsxCursor c(f, tag);
        int steps = 0;
        NsxStatus s = c.first();
        checkStatus(s);
        // Ends on an error, at the end of the tag or at the cap. How many entries were seen is not
        // compared, since damage may cut a walk short.
        while (s.isOk() && c.valid() && steps < kStepCap) {
            s = c.next();
            ++steps;
        }
        checkStatus(s);
        EXPECT_LT(steps, kStepCap) << what << ": forward walk does not end";
        steps = 0;
        s = c.last();
        while (s.isOk() && c.valid() && steps < kStepCap) {
            s = c.prior();
            ++steps;
        }
        checkStatus(s);
        EXPECT_LT(steps, kStepCap) << what << ": backward walk does not end";
        for (const char *text : {"A", "CC", "E", "500", ""})
            checkStatus(c.seek(text));
        NsxResult<uint64_t> count = c.keyCount();
        checkStatus(count.status());
        if (count.isOk() && *count > 0) {
            // The middle key: 900 keys give 451, and a single key gives 1, so the number stays
            // within 1 to count.
            checkStatus(c.gotoKeyNo(*count / 2 + 1));
            checkStatus(c.keyNo().status());
        }
        // Set last, because it narrows the cursor and the walks above need the whole tag.
        c.setScopePrefix("B");
        checkStatus(c.first());
        checkStatus(c.keyCount().status());
    }
    // Writes: an insert, a record change, a removal of something that may not be there.
    checkStatus(f.insertKey(0, "ZZZZ", 5000));
    const QByteArray before = t.recordCopy(3);
    QByteArray after = before;
    // Skips the deletion flag and changes the start of NAME, which is part of two keys, NAME and
    // CODE+NAME. Four bytes replace four, so the record keeps its length.
    after.replace(1, 4, "QQQQ");
    checkStatus(f.updateRecord(3, before.constData(), after.constData()));
    checkStatus(f.removeKey(0, "ZZZZ", 5000));
    checkStatus(f.refresh());
}

} // namespace

TEST(NsxCorrupt, DamagedFilesAreReportedNeverCrashOrLoop)
{
    Base base;
    // Without branch pages the pointer and loop cases of mutate() would return the file unchanged
    // and prove nothing.
    ASSERT_GT(base.bytes.size(), 20 * 1024);
    ASSERT_FALSE(pagesOfType(base.bytes, true).empty());
    const QString path = base.dir.filePath(QStringLiteral("DAMAGED.NSX"));
    int refused = 0, opened = 0;
    // DQ_NSX_FUZZ_SEEDS runs a longer sweep by hand; the default stays fast.
    const uint32_t seeds = qEnvironmentVariableIntValue("DQ_NSX_FUZZ_SEEDS") > 0 ? uint32_t(qEnvironmentVariableIntValue("DQ_NSX_FUZZ_SEEDS")) : 320u;
    for (uint32_t seed = 0; seed < seeds; ++seed) {
        std::string what;
        const QByteArray bytes = mutate(base.bytes, seed, &what);
        what += " (seed " + std::to_string(seed) + ")";
        nsxtest::writeAll(path, bytes);
        NsxOpenOptions o;
        // A damaged file should not cost a long wait for a lock, as the loop opens hundreds of
        // them.
        o.lockTimeoutMs = 100;
        auto f = NsxFile::open(path, base.table.fields(), o);
        // A refusal is a right answer if it names the file and gives a message; the kind of error
        // is left open.
        if (!f.isOk()) {
            ++refused;
            EXPECT_EQ(f.status().file(), path) << what;
            EXPECT_FALSE(f.status().message().isEmpty()) << what;
            continue;
        }
        ++opened;
        // Most cases hold the shared lock over the whole exercise, as a long walk would.
        if (seed % 8 != 0) {
            NsxReadScope scope(**f);
            exercise(**f, base.table, path, what);
        } else {
            exercise(**f, base.table, path, what);
        }
    }
    // Both kinds of damage occur: some caught at open, most while walking.
    EXPECT_GT(refused, 10);
    EXPECT_GT(opened, 100);
}

TEST(NsxCorrupt, SpecificDamageGivesSpecificErrors)
{
    Base base;
    const QString path = base.dir.filePath(QStringLiteral("D.NSX"));
    // Follows the chain used all through this test: byte 26 (14 + 12) holds the offset of the
    // first tag's header, offset 2 in that header holds the root page, and the first byte there is
    // the page type. The cases that lower the root's count change nothing unless it is 1.
    ASSERT_EQ(uint8_t(base.bytes[qsizetype(u32(base.bytes, u32(base.bytes, 26) + 2))]), 1) << "the first tag's root is a branch";
    struct Case {
        const char *name;
        std::function<void(QByteArray &)> damage;
        // True means that open itself must report corruption. False means that open must succeed
        // and a forward walk over the tags must find the damage.
        bool failsAtOpen;
    };
    const std::vector<Case> cases = {
        {"empty file", [](QByteArray &b) { b.clear(); }, true},
        {"wrong signature", [](QByteArray &b) { b[0] = 'x'; }, true},
        {"51 tags", [](QByteArray &b) { b[2] = 51; }, true},
        {"tag header offset not on a page", [](QByteArray &b) { putU32(b, 14 + 12, 1500); }, true},
        {"tag header past the end", [](QByteArray &b) { putU32(b, 14 + 12, uint32_t(b.size() + 4096)); }, true},
        {"key length 0", [](QByteArray &b) { b[qsizetype(u32(b, 26)) + 8] = 0; b[qsizetype(u32(b, 26)) + 9] = 0; }, true},
        {"root is a free page", [](QByteArray &b) { b[qsizetype(u32(b, u32(b, 26) + 2))] = 'f'; }, false},
        {"root points to itself", [](QByteArray &b) {
             const qsizetype root = qsizetype(u32(b, u32(b, 26) + 2));
             // Without bit 2 the page is a branch, and its leftmost child at offset 4 now leads
             // back to itself, so the descent to the first key would never reach a leaf.
             if ((uint8_t(b[root]) & 2) == 0)
                 putU32(b, root + 4, uint32_t(root));
         }, false},
        {"truncated inside the tree", [](QByteArray &b) { b.truncate(b.size() - 3000); }, false},
        {"file size field not on a page", [](QByteArray &b) { putU32(b, 10, 5000); }, true},
        // The tag table against its count, and each tag on a header of its own.
        {"tag count 0, three tags listed", [](QByteArray &b) { b[2] = 0; }, true},
        {"tag count 2, three tags listed", [](QByteArray &b) { b[2] = 2; }, true},
        {"tag count 4, three tags listed", [](QByteArray &b) { b[2] = 4; }, true},
        {"second tag points at the first tag's header", [](QByteArray &b) { putU32(b, 14 + 16 + 12, u32(b, 26)); }, true},
        {"third tag's header points at the first tag's root", [](QByteArray &b) {
             // The third entry of the tag table starts at 14 + 32, so its header offset is at byte
             // 58. Two tags then share one tree.
             const uint32_t header3 = u32(b, 14 + 32 + 12);
             putU32(b, qsizetype(header3) + 2, u32(b, u32(b, 26) + 2));
         }, true},
        // A branch whose entry count was lowered drops the subtrees behind it.
        {"root branch count lowered to 1", [](QByteArray &b) {
             // Both bytes of the count are set, low byte first, so the result is 1 whatever was
             // there.
             const qsizetype root = qsizetype(u32(b, u32(b, 26) + 2));
             if (uint8_t(b[root]) == 1) {
                 b[root + 2] = 1;
                 b[root + 3] = 0;
             }
         }, false},
        {"root branch count one short", [](QByteArray &b) {
             const qsizetype root = qsizetype(u32(b, u32(b, 26) + 2));
             if (uint8_t(b[root]) == 1)
                 b[root + 2] = char(uint8_t(b[root + 2]) - 1);
         }, false},
        {"leaf entry count one short", [](QByteArray &b) {
             // The last entry of the first leaf stays in the page but is no longer counted.
             const int p = pagesOfType(b, false).front();
             b[p * 1024 + 2] = char(uint8_t(b[p * 1024 + 2]) - 1);
         }, false},
        {"leaf entry count one over", [](QByteArray &b) {
             // The count now takes in a slot after the last real entry of the last leaf.
             const int p = pagesOfType(b, false).back();
             b[p * 1024 + 2] = char(uint8_t(b[p * 1024 + 2]) + 1);
         }, false},
    };
    for (const Case &c : cases) {
        QByteArray bytes = base.bytes;
        c.damage(bytes);
        nsxtest::writeAll(path, bytes);
        auto f = NsxFile::open(path, base.table.fields());
        if (c.failsAtOpen) {
            ASSERT_FALSE(f.isOk()) << c.name;
            EXPECT_EQ(f.status().code(), NsxStatus::Code::Corruption) << c.name << ": " << f.status().message().toStdString();
            EXPECT_EQ(f.status().file(), path) << c.name;
            EXPECT_TRUE(f.status().userMessage().contains(QStringLiteral("손상"))) << c.name;
            continue;
        }
        ASSERT_TRUE(f.isOk()) << c.name << ": " << f.status().message().toStdString();
        // Keeps the first error; the loop over the tags stops there, since the damage may sit in
        // just one of them.
        NsxStatus worst;
        for (int tag = 0; tag < (*f)->tagCount() && worst.isOk(); ++tag) {
            NsxCursor cur(**f, tag);
            NsxStatus s = cur.first();
            // There is no step cap as in exercise(), so the walk relies on the cursor to notice a
            // loop.
            while (s.isOk() && cur.valid())
                s = cur.next();
            if (!s)
                worst = s;
        }
        // A walk that ended quietly leaves worst at its default and fails here, so lost entries
        // must be reported, not just skipped.
        EXPECT_EQ(worst.code(), NsxStatus::Code::Corruption) << c.name;
        EXPECT_EQ(worst.file(), path) << c.name;
    }
}

// What another engine may leave after it removed a branch's last entry: the slot still
// holds the entry, but the page it leads to was freed. That is no damage.
TEST(NsxCorrupt, LeftoverSlotOfARemovedBranchEntryIsNoDamage)
{
    Base base;
    const QString path = base.dir.filePath(QStringLiteral("L.NSX"));
    QByteArray b = base.bytes;
    const qsizetype root = qsizetype(u32(b, u32(b, 26) + 2));
    ASSERT_EQ(uint8_t(b[root]), 1);
    const int n = u16(b, root + 2);
    // At least two entries must remain after the removal, so the root stays an ordinary branch.
    ASSERT_GT(n, 2);
    // Entries are 24 + 8 = 32 bytes long and start at offset 8; with n = 5 the last one is at root
    // + 136. Its first four bytes are the child pointer.
    const qsizetype lastEntry = root + 8 + qsizetype(n - 1) * (24 + 8);
    const qsizetype freed = qsizetype(u32(b, lastEntry));
    // Writing the low byte is enough, as a 1024-byte page holds at most 31 such entries. The slot
    // itself keeps its bytes.
    b[root + 2] = char(n - 1);
    // This mark is what sets the case apart from "root branch count one short" above, where the
    // dropped child is still a live page and the walk must report corruption.
    b[freed] = 'f';
    putU32(b, freed + 6, 0xFFFFFFFFu);
    nsxtest::writeAll(path, b);
    auto f = NsxFile::open(path, base.table.fields());
    ASSERT_TRUE(f.isOk());
    NsxCursor cur(**f, 0);
    NsxStatus s = cur.first();
    int seen = 0;
    for (; s.isOk() && cur.valid(); s = cur.next())
        ++seen;
    EXPECT_TRUE(s.isOk()) << s.message().toStdString();
    EXPECT_GT(seen, 0);
    // The keys under the freed page are gone, so a walk that still counted all 900 would have
    // followed the leftover slot.
    EXPECT_LT(seen, int(base.table.count()));
}

// A root header whose file size lies below the real end of the file must not make new pages
// land on pages in use: every entry stays reachable after many inserts.
TEST(NsxCorrupt, SizeFieldBelowTheFileEndNeverReusesLivePages)
{
    Base base;
    const QString path = base.dir.filePath(QStringLiteral("S.NSX"));
    // Two pages, about half the file rounded down to a page, and one page short. 51 pages (52224
    // bytes) give 25600 for the middle one. The sizes stay on page bounds because open refuses
    // others, as the case with 5000 shows.
    for (const uint32_t size : {2048u, uint32_t(base.bytes.size() / 2 / 1024 * 1024), uint32_t(base.bytes.size() - 1024)}) {
        QByteArray bytes = base.bytes;
        putU32(bytes, 10, size);
        nsxtest::writeAll(path, bytes);
        auto f = NsxFile::open(path, base.table.fields());
        ASSERT_TRUE(f.isOk()) << f.status().message().toStdString();
        // Enough keys to need new pages, which is when the size field matters.
        constexpr uint32_t kAdded = 600;
        ASSERT_TRUE((*f)->beginWrite().isOk());
        // Record numbers from 5000 on lie above the 900 of the table, and only tag 0 gets the new
        // keys.
        for (uint32_t i = 0; i < kAdded; ++i)
            ASSERT_TRUE((*f)->insertKey(0, QByteArray("NEW") + QByteArray::number(i), 5000 + i).isOk());
        ASSERT_TRUE((*f)->endWrite().isOk());
        // Closed and opened again so that the counts come from the file and not from pages kept in
        // memory.
        f->reset();
        auto again = NsxFile::open(path, base.table.fields());
        ASSERT_TRUE(again.isOk());
        for (int tag = 0; tag < (*again)->tagCount(); ++tag) {
            NsxCursor c(**again, tag);
            uint32_t n = 0;
            NsxStatus s = c.first();
            while (s.isOk() && c.valid()) {
                ++n;
                s = c.next();
            }
            ASSERT_TRUE(s.isOk()) << size << ": " << s.message().toStdString();
            // Tag 0 must show 900 + 600 = 1500 entries and the other tags 900. The untouched tags
            // matter as much, since a new page placed over one of theirs would show up as lost
            // entries or an error there.
            EXPECT_EQ(n, base.table.count() + (tag == 0 ? kAdded : 0)) << "size field " << size << ", tag " << tag;
        }
    }
}
