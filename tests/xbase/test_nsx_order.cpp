// Tag order and navigation: bulk-built and key-by-key tags agree, seeks follow the prefix
// rule with a separate found flag, descending tags, scopes and key numbers, and random
// inserts and deletes against a reference.

#include "NsxCursor.h"
#include "NsxFile.h"
#include "NsxTestSupport.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

using namespace dq::xbase;
using nsxtest::Entry;
using nsxtest::MemTable;
using nsxtest::TreeChecker;

namespace {

// Collects what a cursor yields from one end of a tag to the other. A backwards walk returns its
// entries in the order met, so the caller has to reverse them before comparing. A failed step or
// more than 1000000 entries breaks the loop, which turns a chain of pages that runs in a circle
// into a failed test instead of a hang. The last check wants the flag for the end the walk was
// heading to: bof() backwards, eof() forwards.
std::vector<Entry> walk(NsxFile &f, int tag, bool backwards = false)
{
    std::vector<Entry> out;
    NsxCursor c(f, tag);
    NsxStatus s = backwards ? c.last() : c.first();
    EXPECT_TRUE(s.isOk()) << s.message().toStdString();
    while (c.valid()) {
        out.push_back(Entry{c.key(), c.recno()});
        s = backwards ? c.prior() : c.next();
        EXPECT_TRUE(s.isOk()) << s.message().toStdString();
        if (!s || out.size() > 1000000)
            break;
    }
    EXPECT_TRUE(backwards ? c.bof() : c.eof());
    return out;
}

// The expected order, worked out from the raw column bytes without touching the index. It suits
// character columns, where the key is the column's own bytes, blanks included.
std::vector<Entry> sortedEntries(const MemTable &t, int column)
{
    std::vector<Entry> v;
    const NsxField &f = t.fields()[size_t(column)];
    for (uint32_t r = 1; r <= t.count(); ++r)
        v.push_back(Entry{QByteArray(t.record(r) + f.offset, f.width), r});
    std::sort(v.begin(), v.end(), [](const Entry &a, const Entry &b) {
        // memcmp compares bytes as unsigned, so Hangul bytes such as 0xB0 come after digits and
        // letters. One length serves both keys because every entry is cut to the same column
        // width.
        const int c = std::memcmp(a.key.constData(), b.key.constData(), size_t(a.key.size()));
        // Equal keys fall back to the record number, lowest first. This makes the order total, so
        // whole lists can be compared even with many repeated names.
        return c != 0 ? c < 0 : a.rec < b.rec;
    });
    return v;
}

// Names of a few syllables, Hangul bytes included, with many repeats.
QByteArray randomName(std::mt19937 &rng, int width)
{
    // The pieces are picked to collide and to reach the edges: "0" twice gives the same bytes as
    // "00" once, a trailing " " vanishes into the blank padding of the column, and 0xFF is the
    // highest byte a key can hold.
    static const char *parts[] = {"\xB1\xE8", "\xC0\xCC", "\xB9\xDA", "KIM", "LEE", "PARK", "0", "00", "\xFF", " ", "Z"};
    QByteArray s;
    const int n = int(rng() % 4) + 1;
    for (int i = 0; i < n; ++i)
        s += parts[rng() % (sizeof parts / sizeof parts[0])];
    // The cut counts bytes and may split a Hangul character: at width 3, B1 E8 C0 CC becomes B1 E8
    // C0. The index has to order such keys like any others.
    return s.left(width);
}

// dir must stay declared before path, since members are initialised in that order and path is made
// from dir. The folder is deleted with the fixture, so tests declare the fixture before the file
// they open in it.
struct Fixture {
    QTemporaryDir dir;
    QString path;
    Fixture() : path(dir.filePath(QStringLiteral("T.NSX"))) {}
};

} // namespace

// Two tags on the same column are filled in different ways, one from the whole table at once and
// one by single inserts. Both must match the independent sort, first through cursors and then in
// the bytes on disk.
TEST(NsxOrder, BulkBuiltAndKeyByKeyTagsAgree)
{
    for (int width : {6, 40, 120}) {
        SCOPED_TRACE(width);
        Fixture fx;
        std::mt19937 rng{uint32_t(width)};
        MemTable t({{"NAME", 'C', width}});
        for (int i = 0; i < 3000; ++i)
            t.append({randomName(rng, width)});
        auto f = NsxFile::create(fx.path, t.fields());
        ASSERT_TRUE(f.isOk());
        NsxFile &file = **f;
        ASSERT_TRUE(file.createTag({QStringLiteral("BULK"), QStringLiteral("NAME")}, t.source()).isOk());
        MemTable empty({{"NAME", 'C', width}});
        // A source without records makes a tag with no keys, which the inserts below then fill.
        ASSERT_TRUE(file.createTag({QStringLiteral("BYKEY"), QStringLiteral("NAME")}, empty.source()).isOk());
        std::vector<uint32_t> order(t.count());
        for (uint32_t i = 0; i < t.count(); ++i)
            order[i] = i + 1;
        // Shuffled record numbers make the inserts land all over the tree rather than follow the
        // order of the table.
        std::shuffle(order.begin(), order.end(), rng);
        // One beginWrite()/endWrite() pair spans all 3000 inserts. Other tests call insertKey()
        // without the pair, so it groups the work and is not a condition for a single insert.
        ASSERT_TRUE(file.beginWrite().isOk());
        // The key is computed through tag 0 and stored in tag 1. That works because both tags have
        // the same key expression, NAME.
        for (uint32_t r : order)
            ASSERT_TRUE(file.insertKey(1, file.keyOf(0, t.record(r)), r).isOk());
        ASSERT_TRUE(file.endWrite().isOk());

        const std::vector<Entry> expected = sortedEntries(t, 0);
        EXPECT_EQ(walk(file, 0), expected);
        EXPECT_EQ(walk(file, 1), expected);
        std::vector<Entry> back = walk(file, 1, true);
        std::reverse(back.begin(), back.end());
        EXPECT_EQ(back, expected);

        // Destroys the NsxFile before its bytes are read straight from disk. The reference `file`
        // dangles from here on and must not be used below.
        f->reset();
        const QByteArray bytes = nsxtest::readAll(fx.path);
        for (int slot : {0, 1}) {
            TreeChecker check(bytes, slot);
            EXPECT_EQ(check.run(), "") << "tag " << slot;
            EXPECT_EQ(check.entries, expected) << "tag " << slot;
            // Wider keys leave room for fewer entries in a page, so 3000 entries of 120 bytes must
            // need at least one more level than the minimum asked of the narrow widths.
            EXPECT_GE(check.leafDepth, width >= 120 ? 2 : 1);
        }
    }
}

TEST(NsxOrder, SeekFollowsThePrefixRuleWithASeparateFoundFlag)
{
    Fixture fx;
    MemTable t({{"CODE", 'C', 5}});
    for (const char *code : {"123", "12", "2", "124", "12", "13", "\xB0\xA1"})
        t.append({code});
    // Ascending: "12"(2) "12"(5) "123"(1) "124"(4) "13"(6) "2"(3) "가"(7)
    auto f = NsxFile::create(fx.path, t.fields());
    ASSERT_TRUE(f.isOk());
    ASSERT_TRUE((*f)->createTags({{QStringLiteral("UP"), QStringLiteral("CODE")},
                                  {QStringLiteral("DOWN"), QStringLiteral("CODE"), true}}, t.source()).isOk());

    enum Kind { Prefix, Exact };
    // One seek and where it must leave the cursor. With soft set, a miss stops on the next entry
    // in tag order; without it, a miss ends at eof. Record numbers start at 1, which leaves 0 free
    // to mean eof.
    struct Case {
        const char *name;
        int tag;
        Kind kind;
        QByteArray text;
        bool soft;
        bool found;
        uint32_t recno; // 0: eof
    };
    // The descending tag runs 7, 3, 6, 4, 1, 5, 2 by record. "125" would sit between "124" and
    // "13", so a soft miss gives record 6 going up and record 4 going down. Prefix "12" going down
    // meets "124" first, record 4, while exact "12" gives record 5, because equal keys are
    // reversed too. Exact "1" counts as "1" padded with blanks, which lies just before "12", hence
    // record 2.
    const std::vector<Case> cases = {
        {"prefix of several keys finds the first", 0, Prefix, "12", true, true, 2},
        {"key that is a prefix of another", 0, Prefix, "123", true, true, 1},
        {"shorter text", 0, Prefix, "1", true, true, 2},
        {"blank is part of the text", 0, Prefix, "12 ", true, true, 2},
        {"empty text finds the top", 0, Prefix, "", true, true, 2},
        {"miss stops on the next higher key", 0, Prefix, "125", true, false, 6},
        {"miss without soft seek is eof", 0, Prefix, "125", false, false, 0},
        {"miss past the last key is eof", 0, Prefix, "\xB0\xA2", true, false, 0},
        {"Hangul key", 0, Prefix, "\xB0\xA1", true, true, 7},
        {"text longer than the key is cut", 0, Prefix, "123  xyz", true, true, 1},
        {"exact whole key", 0, Exact, "12", true, true, 2},
        {"exact longer key", 0, Exact, "123", true, true, 1},
        {"exact miss on a prefix", 0, Exact, "1", true, false, 2},
        {"exact miss between keys", 0, Exact, "1235", true, false, 4},
        {"exact miss without soft seek", 0, Exact, "1", false, false, 0},
        {"descending: first of the prefix in tag order", 1, Prefix, "12", true, true, 4},
        {"descending: exact", 1, Exact, "12", true, true, 5},
        {"descending: miss stops on the next lower key", 1, Prefix, "125", true, false, 4},
        {"descending: miss below every key is eof", 1, Prefix, "0", true, false, 0},
        {"descending: miss above every key finds the top", 1, Prefix, "\xB0\xA2", true, false, 7},
        {"descending: miss without soft seek", 1, Prefix, "125", false, false, 0},
    };
    for (const Case &c : cases) {
        NsxCursor cur(**f, c.tag);
        const NsxStatus s = c.kind == Prefix ? cur.seek(c.text, c.soft) : cur.seekExact(c.text, c.soft);
        ASSERT_TRUE(s.isOk()) << c.name;
        // found() is checked apart from valid(), since a soft miss leaves the cursor on a real
        // entry with found() false.
        EXPECT_EQ(cur.found(), c.found) << c.name;
        EXPECT_EQ(cur.valid(), c.recno != 0) << c.name;
        EXPECT_EQ(cur.eof(), c.recno == 0) << c.name;
        EXPECT_EQ(cur.recno(), c.recno) << c.name;
    }

    // After a seek the walk continues in tag order and found() is cleared.
    NsxCursor cur(**f, 0);
    ASSERT_TRUE(cur.seek("12").isOk());
    ASSERT_TRUE(cur.next().isOk());
    EXPECT_EQ(cur.recno(), 5u);
    EXPECT_FALSE(cur.found());
    NsxCursor down(**f, 1);
    ASSERT_TRUE(down.seek("12").isOk());
    std::vector<uint32_t> recs;
    // Keeps going past the entries that match "12": the seek sets the starting point and does not
    // limit the walk.
    for (; down.valid(); down.next())
        recs.push_back(down.recno());
    EXPECT_EQ(recs, (std::vector<uint32_t>{4, 1, 5, 2}));
}

TEST(NsxOrder, DescendingTagsWalkFromTheHighestKey)
{
    Fixture fx;
    std::mt19937 rng(11);
    MemTable t({{"NAME", 'C', 30}});
    for (int i = 0; i < 2000; ++i)
        t.append({randomName(rng, 30)});
    auto f = NsxFile::create(fx.path, t.fields());
    ASSERT_TRUE(f.isOk());
    ASSERT_TRUE((*f)->createTag({QStringLiteral("DOWN"), QStringLiteral("NAME"), true}, t.source()).isOk());
    EXPECT_TRUE((*f)->tagInfo(0).descending);
    std::vector<Entry> expected = sortedEntries(t, 0);
    // Reversing the whole list also puts the higher record number first among equal keys, which is
    // the order a descending tag must give.
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(walk(**f, 0), expected);
    // Stored like an ascending tag: only the flag differs.
    f->reset();
    const QByteArray bytes = nsxtest::readAll(fx.path);
    EXPECT_EQ(nsxtest::u16(bytes, 1024 + 12), 1);
    TreeChecker check(bytes, 0);
    EXPECT_EQ(check.run(), "");
}

TEST(NsxOrder, ScopesKeyNumbersAndCounts)
{
    Fixture fx;
    MemTable t({{"CODE", 'C', 4}});
    // 600 codes: "A000".."A199", "B000".."B199", "C000".."C199", in a shuffled record order.
    std::vector<QByteArray> codes;
    // Builds 3 x 200 distinct codes, so the key at each position can be calculated from its number
    // alone.
    for (char p : {'A', 'B', 'C'})
        for (int i = 0; i < 200; ++i)
            codes.push_back(QByteArray(1, p) + QByteArray::number(i).rightJustified(3, '0'));
    std::mt19937 rng(3);
    std::shuffle(codes.begin(), codes.end(), rng);
    for (const QByteArray &c : codes)
        t.append({c});
    auto f = NsxFile::create(fx.path, t.fields());
    ASSERT_TRUE(f.isOk());
    ASSERT_TRUE((*f)->createTags({{QStringLiteral("UP"), QStringLiteral("CODE")},
                                  {QStringLiteral("DOWN"), QStringLiteral("CODE"), true}}, t.source()).isOk());
    for (int tag : {0, 1}) {
        SCOPED_TRACE(tag);
        NsxCursor c(**f, tag);
        EXPECT_EQ(*c.keyCount(), 600u);
        ASSERT_TRUE(c.first().isOk());
        EXPECT_EQ(*c.keyNo(), 1u);
        // The numbers cover both ends and the step from one letter to the next: 200 is the last
        // key of the first letter, 201 the first key of the second.
        for (uint64_t n : {1u, 2u, 57u, 200u, 201u, 599u, 600u}) {
            ASSERT_TRUE(c.gotoKeyNo(n).isOk());
            ASSERT_TRUE(c.valid());
            EXPECT_EQ(*c.keyNo(), n);
            // For n = 201, (n - 1) / 200 is 1 and (n - 1) % 200 is 0, giving "B000" on the
            // ascending tag and 199 - 0, so "B199", on the descending one.
            const QByteArray expected = tag == 0 ? QByteArray(1, char('A' + (n - 1) / 200)) + QByteArray::number((n - 1) % 200).rightJustified(3, '0')
                                                 : QByteArray(1, char('C' - (n - 1) / 200)) + QByteArray::number(199 - (n - 1) % 200).rightJustified(3, '0');
            EXPECT_EQ(c.key(), expected) << n;
        }
        // One past the last key is not an error: the call succeeds and leaves the cursor at eof.
        ASSERT_TRUE(c.gotoKeyNo(601).isOk());
        EXPECT_TRUE(c.eof());

        // From here counts and key numbers are relative to the scope. "B000" is number 1 on the
        // ascending tag, although it is number 201 in the whole tag.
        c.setScopePrefix("B");
        EXPECT_EQ(*c.keyCount(), 200u);
        ASSERT_TRUE(c.first().isOk());
        EXPECT_EQ(c.key(), tag == 0 ? QByteArray("B000") : QByteArray("B199"));
        EXPECT_EQ(*c.keyNo(), 1u);
        int steps = 0;
        while (c.valid()) {
            EXPECT_TRUE(c.key().startsWith('B'));
            ++steps;
            c.next();
        }
        EXPECT_EQ(steps, 200);
        ASSERT_TRUE(c.last().isOk());
        EXPECT_EQ(*c.keyNo(), 200u);
        // Ten keys start with "B05", "B050" to "B059". The seek stops on the first in tag order,
        // which is the highest one when descending.
        ASSERT_TRUE(c.seek("B05").isOk());
        EXPECT_TRUE(c.found());
        EXPECT_EQ(c.key(), tag == 0 ? QByteArray("B050") : QByteArray("B059"));
        ASSERT_TRUE(c.seek("C").isOk()); // outside the scope
        EXPECT_FALSE(c.found());
        EXPECT_EQ(c.valid(), tag == 1); // descending: C sorts before the scope's start
        // Both ends belong to the scope, and the lower one is given first even for the descending
        // tag. A150 to A199 are 50 keys and B000 to B009 are 10, which makes 60.
        c.setScope("A150", "B009");
        EXPECT_EQ(*c.keyCount(), 60u);
        ASSERT_TRUE(c.gotoKeyNo(60).isOk());
        EXPECT_EQ(c.key(), tag == 0 ? QByteArray("B009") : QByteArray("A150"));
        // No code starts with Z. An empty scope counts 0 keys, and first() succeeds without
        // landing on an entry.
        c.setScopePrefix("Z");
        EXPECT_EQ(*c.keyCount(), 0u);
        ASSERT_TRUE(c.first().isOk());
        EXPECT_FALSE(c.valid());
    }
}

TEST(NsxOrder, RandomInsertsAndDeletesMatchAReference)
{
    for (int width : {3, 12, 100}) {
        for (uint32_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(testing::Message() << "width " << width << " seed " << seed);
            Fixture fx;
            // Gives each pair of width and seed its own repeatable sequence, so a failure can be
            // run again from the values in the trace.
            std::mt19937 rng(seed * 100 + uint32_t(width));
            MemTable t({{"K", 'C', width}});
            for (int i = 0; i < 400; ++i)
                t.append({randomName(rng, width)});
            auto f = NsxFile::create(fx.path, t.fields());
            ASSERT_TRUE(f.isOk());
            NsxFile &file = **f;
            ASSERT_TRUE(file.createTag({QStringLiteral("K"), QStringLiteral("K")}, t.source()).isOk());
            // The reference is a sorted set of key and record number, the same order the tag
            // keeps, so it can be compared with a walk without sorting.
            std::set<std::pair<QByteArray, uint32_t>> ref;
            for (uint32_t r = 1; r <= t.count(); ++r)
                ref.insert({file.keyOf(0, t.record(r)), r});
            uint32_t nextRec = t.count() + 1;
            for (int op = 0; op < 3000; ++op) {
                // Operations 0, 500, 1000 and so on run inside an explicit write pair, the others
                // without one, so both ways of changing the tag take part in one sequence.
                const bool batch = op % 500 == 0;
                if (batch)
                    ASSERT_TRUE(file.beginWrite().isOk());
                // 55 inserts to 45 removals in a hundred let the tree grow slowly while pages keep
                // losing entries. An empty reference forces an insert, as there would be nothing
                // to pick for removal.
                if (rng() % 100 < 55 || ref.empty()) {
                    QByteArray k = randomName(rng, width);
                    // Keys are stored at full column width. The reference needs the same blanks,
                    // or its entries would differ from those the walk returns.
                    k += QByteArray(width - k.size(), ' ');
                    // About a third of the inserts reuse a record number already present, so one
                    // record may stand under several keys. The same key and record can even come
                    // up twice; the set keeps one copy, so insertKey() has to report success and
                    // leave one entry as well.
                    const uint32_t r = rng() % 3 == 0 && !ref.empty() ? std::next(ref.begin(), long(rng() % ref.size()))->second : nextRec++;
                    ASSERT_TRUE(file.insertKey(0, k, r).isOk());
                    ref.insert({k, r});
                } else {
                    auto it = std::next(ref.begin(), long(rng() % ref.size()));
                    // The tag is changed before the set, because the iterator still supplies the
                    // key and record and is invalid after erase().
                    ASSERT_TRUE(file.removeKey(0, it->first, it->second).isOk()) << op;
                    ref.erase(it);
                }
                if (batch)
                    ASSERT_TRUE(file.endWrite().isOk());
            }
            std::vector<Entry> expected;
            for (const auto &[k, r] : ref)
                expected.push_back(Entry{k, r});
            EXPECT_EQ(walk(file, 0), expected);
            NsxCursor c(file, 0);
            EXPECT_EQ(*c.keyCount(), expected.size());
            f->reset();
            const QByteArray bytes = nsxtest::readAll(fx.path);
            TreeChecker check(bytes, 0);
            EXPECT_EQ(check.run(), "");
            EXPECT_EQ(check.entries, expected);
        }
    }
}

TEST(NsxOrder, RecordChangesMoveKeysInEveryTag)
{
    Fixture fx;
    MemTable t({{"NAME", 'C', 8}, {"CITY", 'C', 6}, {"AMOUNT", 'N', 8, 0}});
    t.append({"KIM", "SEOUL", "300"});
    t.append({"LEE", "BUSAN", "100"});
    t.append({"PARK", "SEOUL", "200"});
    auto f = NsxFile::create(fx.path, t.fields());
    ASSERT_TRUE(f.isOk());
    NsxFile &file = **f;
    ASSERT_TRUE(file.createTags({{QStringLiteral("NAME"), QStringLiteral("NAME")},
                                 {QStringLiteral("CITYNAME"), QStringLiteral("CITY+NAME")},
                                 {QStringLiteral("AMOUNT"), QStringLiteral("AMOUNT")}}, t.source()).isOk());
    // A changed record: old entries out, new entries in, untouched tags left alone.
    const QByteArray before = t.recordCopy(2);
    // The set() calls overwrite the record in place, so the copy of its old bytes has to be taken
    // before them.
    t.set(2, 0, "AHN");
    t.set(2, 2, "400");
    // updateRecord() gets both versions of the record: the old bytes tell which entries to take
    // out, the new ones which to put in.
    ASSERT_TRUE(file.updateRecord(2, before.constData(), t.record(2)).isOk());
    // An appended record.
    const uint32_t r4 = t.append({"CHOI", "BUSAN", "50"});
    ASSERT_TRUE(file.addRecord(r4, t.record(r4)).isOk());

    const auto recs = [&](int tag) {
        std::vector<uint32_t> v;
        for (const Entry &e : walk(file, tag))
            v.push_back(e.rec);
        return v;
    };
    EXPECT_EQ(recs(0), (std::vector<uint32_t>{2, 4, 1, 3}));
    // The key is CITY followed by NAME: BUSAN AHN (2), BUSAN CHOI (4), SEOUL KIM (1), SEOUL PARK
    // (3).
    EXPECT_EQ(recs(1), (std::vector<uint32_t>{2, 4, 1, 3}));
    // Amounts sort by value: 50 (4), 200 (3), 300 (1), 400 (2).
    EXPECT_EQ(recs(2), (std::vector<uint32_t>{4, 3, 1, 2}));
    NsxCursor c(file, 2);
    // A numeric tag is searched with a key built by nsxNumberKey(), not with the digits as text.
    ASSERT_TRUE(c.seek(nsxNumberKey(400)).isOk());
    EXPECT_TRUE(c.found());
    EXPECT_EQ(c.recno(), 2u);

    // The index survives a reopen: tags in stored order, names found without case.
    f->reset();
    auto g = NsxFile::open(fx.path, t.fields());
    ASSERT_TRUE(g.isOk()) << g.status().message().toStdString();
    ASSERT_EQ((*g)->tagCount(), 3);
    EXPECT_EQ((*g)->tagInfo(1).name, QStringLiteral("CITYNAME"));
    EXPECT_EQ((*g)->tagInfo(1).keyExpr, QStringLiteral("CITY+NAME"));
    // CITY takes 6 bytes and NAME 8, which makes 14.
    EXPECT_EQ((*g)->tagInfo(1).keyLength, 14);
    EXPECT_EQ((*g)->tagInfo(2).keyType, NsxKeyType::Numeric);
    EXPECT_EQ((*g)->findTag(QStringLiteral("cityName")), 1);
    EXPECT_EQ((*g)->findTag(QStringLiteral("nope")), -1);
    NsxCursor d(**g, 1);
    // The blank is the padding of CITY to 6 bytes, so the text is the first 10 bytes of the
    // 14-byte key and matches as a prefix.
    ASSERT_TRUE(d.seek("SEOUL PARK").isOk());
    EXPECT_TRUE(d.found());
    EXPECT_EQ(d.recno(), 3u);

    // A table whose columns no longer fit a tag's key is refused with the file named.
    MemTable other({{"NAME", 'C', 10}});
    // NAME is 10 wide here, while the stored tag has keys of 8 bytes, and the columns the other
    // two tags use are absent.
    auto h = NsxFile::open(fx.path, other.fields());
    ASSERT_FALSE(h.isOk());
    EXPECT_EQ(h.status().file(), fx.path);
}

TEST(NsxOrder, RebuildingATagReusesItsPagesAndKeepsItsPosition)
{
    Fixture fx;
    std::mt19937 rng(5);
    MemTable t({{"A", 'C', 20}, {"B", 'C', 20}});
    for (int i = 0; i < 1500; ++i)
        t.append({randomName(rng, 20), randomName(rng, 20)});
    auto f = NsxFile::create(fx.path, t.fields());
    ASSERT_TRUE(f.isOk());
    ASSERT_TRUE((*f)->createTags({{QStringLiteral("TA"), QStringLiteral("A")}, {QStringLiteral("TB"), QStringLiteral("B")}}, t.source()).isOk());
    const qint64 size = QFileInfo(fx.path).size();
    // "ta" names the existing tag TA, as names match without case. The tag is therefore replaced
    // in slot 0, now on column B, and no third tag is added.
    ASSERT_TRUE((*f)->createTag({QStringLiteral("ta"), QStringLiteral("B")}, t.source()).isOk());
    EXPECT_EQ(QFileInfo(fx.path).size(), size); // same key length: the freed pages suffice
    EXPECT_EQ((*f)->tagInfo(0).keyExpr, QStringLiteral("B"));
    // Both tags now index column B, so their walks must be identical.
    EXPECT_EQ(walk(**f, 0), walk(**f, 1));
    ASSERT_TRUE((*f)->rebuildAll(t.source()).isOk());
    EXPECT_EQ((*f)->tagCount(), 2);
    EXPECT_EQ(walk(**f, 0), sortedEntries(t, 1));
    EXPECT_EQ(walk(**f, 1), sortedEntries(t, 1));
}

TEST(NsxOrder, AMissingIndexIsBuiltWholeOrNotAtAll)
{
    Fixture fx;
    MemTable t({{"A", 'C', 6}, {"B", 'C', 6}});
    // 7 and 300 share no factor, so i * 7 % 300 gives each number from 0 to 299 once, in jumbled
    // order: 0, 7, 14, and 1 at i = 43.
    for (int i = 0; i < 300; ++i)
        t.append({QByteArray::number(i * 7 % 300), QByteArray::number(i)});
    const std::vector<NsxTagSpec> defs = {{QStringLiteral("TA"), QStringLiteral("A")}, {QStringLiteral("TB"), QStringLiteral("B+A")}};

    // A read failure half-way leaves no index file behind (nor the temporary one).
    NsxRecordSource failing = t.source();
    // A null record pointer is how a source reports a failed read. Record 150 of 300 fails, so the
    // build stops with work already done.
    failing.record = [&](uint32_t r) { return r == 150 ? nullptr : t.record(r); };
    EXPECT_EQ(NsxFile::buildFile(fx.path, t.fields(), defs, failing).code(), NsxStatus::Code::IoError);
    EXPECT_FALSE(QFileInfo::exists(fx.path));
    EXPECT_FALSE(QFileInfo::exists(fx.path + QStringLiteral(".BUILDING")));

    // A leftover temporary file of an interrupted build does not matter.
    nsxtest::writeAll(fx.path + QStringLiteral(".BUILDING"), QByteArray("junk"));
    ASSERT_TRUE(NsxFile::buildFile(fx.path, t.fields(), defs, t.source()).isOk());
    EXPECT_FALSE(QFileInfo::exists(fx.path + QStringLiteral(".BUILDING")));
    auto f = NsxFile::open(fx.path, t.fields());
    ASSERT_TRUE(f.isOk());
    ASSERT_EQ((*f)->tagCount(), 2);
    EXPECT_EQ(walk(**f, 0), sortedEntries(t, 0));
    // Closes the index before its bytes are read and a second build is tried on the same path.
    f->reset();

    // Someone else's index already in place is kept.
    const QByteArray before = nsxtest::readAll(fx.path);
    // Asks for one tag where the file has two, so a build that replaced the file would show up in
    // the byte comparison below.
    EXPECT_EQ(NsxFile::buildFile(fx.path, t.fields(), {defs[0]}, t.source()).code(), NsxStatus::Code::InUse);
    EXPECT_EQ(nsxtest::readAll(fx.path), before);
}
