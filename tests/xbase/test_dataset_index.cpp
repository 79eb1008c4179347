// Dataset over its compound index: tags built in bulk and kept row by row, moves in an index
// order with hidden rows, seeks (prefix, soft, exact, found flag), descending tags, scopes,
// key positions, index maintenance failures and damaged index files.

#include "TestSupport.h"
#include "XbaseTestSupport.h"
#include "NsxTestSupport.h"

#include "DiskFile.h"
#include "Locker.h"
#include "NsxCursor.h"
#include "NsxFile.h"
#include "WriteIntent.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <random>

using namespace dq::xbase;
using xbasetest::ko;

namespace {

class DatasetIndexTest : public xbasetest::XbaseTest {
protected:
    // Walks the current order, returning "NAME#recno" per row.
    static QStringList walk(Dataset &ds)
    {
        QStringList out;
        for (bool ok = ds.first(); ok; ok = ds.next())
            out << ds.field("NAME").trimmed() + "#" + QString::number(ds.recNo());
        return out;
    }
    // NAME of every visible row in the current order.
    static QStringList names(Dataset &ds)
    {
        QStringList out;
        for (bool ok = ds.first(); ok; ok = ds.next())
            out << ds.field("NAME").trimmed();
        return out;
    }
    static QStringList walkBack(Dataset &ds)
    {
        QStringList out;
        for (bool ok = ds.last(); ok; ok = ds.prior())
            out << ds.field("NAME").trimmed() + "#" + QString::number(ds.recNo());
        return out;
    }
    // Row `recno` of ds, locked and changed through fn, then stored.
    template <typename F>
    static void change(Dataset &ds, uint32_t recno, F &&fn)
    {
        ASSERT_TRUE(ds.go(recno)) << ds.lastError().message().toStdString();
        ASSERT_TRUE(ds.lockRecord());
        fn();
        ASSERT_TRUE(ds.unlockRecord()) << ds.lastError().message().toStdString();
    }
    void openExclusive(Dataset &ds) { openOn(ds, "T.DBF", true); }
    // The sample table with n rows "n00", "n01" .. (amounts 0, 1 ..) and the tags over the
    // columns named; the row layout's header and record length.
    void namedRows(int n, const QStringList &tags, uint32_t *headerLength, uint32_t *recordLength)
    {
        createSample();
        Dataset ds(&env);
        openExclusive(ds);
        for (int i = 0; i < n; ++i)
            addRow(ds, QString("n%1").arg(i, 2, 10, QChar('0')), i);
        for (const QString &tag : tags)
            ASSERT_TRUE(ds.createTag(tag, tag));
        *headerLength = ds.layout().headerLength;
        *recordLength = ds.layout().recordLength;
    }
};

struct Row {
    QByteArray name; // CP949, blank-padded to 10
    double amount = 0;
    QByteArray code; // 4
    bool deleted = false;
};

QByteArray pad(const QByteArray &b, int w) { return b.left(w) + QByteArray(std::max(0, w - int(b.size())), ' '); }

// The expected walk of a character key over rows (ascending; equal keys by record number).
QStringList expectedOrder(const std::vector<Row> &rows, const std::function<QByteArray(const Row &)> &key, bool showDeleted, bool descending)
{
    std::vector<uint32_t> order;
    for (uint32_t r = 1; r <= rows.size(); ++r)
        if (showDeleted || !rows[r - 1].deleted)
            order.push_back(r);
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const QByteArray ka = key(rows[a - 1]), kb = key(rows[b - 1]);
        const int c = std::memcmp(ka.constData(), kb.constData(), size_t(ka.size()));
        return c != 0 ? c < 0 : a < b;
    });
    if (descending)
        std::reverse(order.begin(), order.end());
    QStringList out;
    for (uint32_t r : order)
        out << QString::fromLatin1(rows[r - 1].name.toHex()) + "#" + QString::number(r);
    return out;
}

// The same walk as expectedOrder() gives, read from the dataset (names as hex of the bytes).
QStringList walkHex(Dataset &ds)
{
    QStringList out;
    for (bool ok = ds.first(); ok; ok = ds.next())
        out << QString::fromLatin1(ds.fieldBytes("NAME").toHex()) + "#" + QString::number(ds.recNo());
    return out;
}

std::vector<Row> randomRows(int n, uint32_t seed)
{
    // Hangul syllables (CP949 lead bytes above 0x80), ASCII, shared prefixes and duplicates.
    const char *parts[] = {"\xB1\xE8", "\xC0\xCC", "\xB9\xDA", "12", "123", "A", "a", " ", "Z9", "\xC3\xD6"};
    std::mt19937 rng(seed);
    std::vector<Row> rows;
    for (int i = 0; i < n; ++i) {
        Row r;
        const int k = 1 + int(rng() % 4);
        for (int j = 0; j < k; ++j)
            r.name += parts[rng() % 10];
        r.name = pad(r.name, 10);
        r.amount = double(int(rng() % 2001) - 1000) / 4.0;
        r.code = pad(QByteArray::number(int(rng() % 50)), 4);
        rows.push_back(r);
    }
    return rows;
}

void setRow(Dataset &ds, const Row &r)
{
    ASSERT_TRUE(ds.setFieldBytes("NAME", r.name)) << ds.lastError().message().toStdString();
    ASSERT_TRUE(ds.setFieldNumber("AMOUNT", r.amount));
    ASSERT_TRUE(ds.setFieldBytes("CODE", r.code));
}

TEST_F(DatasetIndexTest, TagsBuiltInBulkAndKeptRowByRowGiveTheSameOrder)
{
    // Table A: rows first, tags built afterwards. Table B: tags first, every row appended,
    // changed, deleted and recalled through the dataset. Both must walk alike.
    std::vector<Row> rows = randomRows(700, 7);
    ASSERT_TRUE(Dataset::create(folder(), "B.DBF", sampleColumns(), {}, &env).isOk());
    Dataset b(&env);
    openOn(b, "B.DBF", true);
    ASSERT_TRUE(b.createTag("NAME", "NAME"));
    ASSERT_TRUE(b.createTag("CODENAME", "CODE+NAME"));
    ASSERT_TRUE(b.createTag("AMOUNT", "AMOUNT"));
    ASSERT_TRUE(b.createTag("NAMEDESC", "NAME", true));
    ASSERT_TRUE(b.setOrder("codename")) << "tag names are found without regard to case";
    for (const Row &r : rows) {
        ASSERT_TRUE(b.appendBlank());
        setRow(b, r);
        ASSERT_TRUE(b.commit());
    }
    // Key changes, deletions and recalls row by row.
    std::mt19937 rng(99);
    std::vector<Row> later = randomRows(300, 11);
    for (int i = 0; i < 300; ++i) {
        const uint32_t r = 1 + rng() % uint32_t(rows.size());
        const int what = int(rng() % 3);
        change(b, r, [&] {
            if (what == 0) {
                rows[r - 1].name = later[size_t(i)].name;
                ASSERT_TRUE(b.setFieldBytes("NAME", rows[r - 1].name));
            } else if (what == 1) {
                rows[r - 1].deleted = !rows[r - 1].deleted;
                ASSERT_TRUE(rows[r - 1].deleted ? b.deleteRecord() : b.recall());
            } else {
                rows[r - 1].code = later[size_t(i)].code;
                rows[r - 1].amount = later[size_t(i)].amount;
                ASSERT_TRUE(b.setFieldBytes("CODE", rows[r - 1].code));
                ASSERT_TRUE(b.setFieldNumber("AMOUNT", rows[r - 1].amount));
            }
        });
    }
    ASSERT_TRUE(b.close());

    createSample("A.DBF");
    Dataset a(&env);
    openOn(a, "A.DBF", true);
    for (const Row &r : rows) {
        ASSERT_TRUE(a.appendBlank());
        setRow(a, r);
        if (r.deleted)
            ASSERT_TRUE(a.deleteRecord());
    }
    ASSERT_TRUE(a.commit());
    ASSERT_TRUE(a.buildIndex({{"NAME", "NAME"}, {"CODENAME", "CODE+NAME"}, {"AMOUNT", "AMOUNT"}, {"NAMEDESC", "NAME", true}}));

    openOn(b, "B.DBF");
    for (Dataset *ds : {&a, &b}) {
        ASSERT_EQ(ds->tagCount(), 4);
        EXPECT_EQ(ds->tagName(2), QString("CODENAME"));
        for (bool show : {true, false}) {
            ds->setShowDeleted(show);
            ASSERT_TRUE(ds->setOrder(1));
            EXPECT_EQ(walkHex(*ds), expectedOrder(rows, [](const Row &r) { return r.name; }, show, false));
            ASSERT_TRUE(ds->setOrder(2));
            EXPECT_EQ(walkHex(*ds), expectedOrder(rows, [](const Row &r) { return r.code + r.name; }, show, false));
            ASSERT_TRUE(ds->setOrder(4));
            EXPECT_EQ(walkHex(*ds), expectedOrder(rows, [](const Row &r) { return r.name; }, show, true));
        }
        // Numeric tag: ascending by value.
        ASSERT_TRUE(ds->setOrder("AMOUNT"));
        double prev = -1e9;
        int n = 0;
        for (bool ok = ds->first(); ok; ok = ds->next(), ++n) {
            EXPECT_GE(ds->fieldNumber("AMOUNT"), prev);
            prev = ds->fieldNumber("AMOUNT");
        }
        EXPECT_EQ(n, std::count_if(rows.begin(), rows.end(), [](const Row &r) { return !r.deleted; }));
    }
    // Walking backwards gives the reverse.
    ASSERT_TRUE(b.setOrder(2));
    QStringList back = walkBack(b);
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(back, walk(b));
}

TEST_F(DatasetIndexTest, FastAppendsAndFullCommitsKeepEveryKey)
{
    createSample();
    Dataset ds(&env);
    ds.setCommitLevel(CommitLevel::Full);
    openExclusive(ds);
    ASSERT_TRUE(ds.createTag("NAME", "NAME"));
    ASSERT_TRUE(ds.setOrder(1));
    ds.setFastAppend(true);
    for (int i = 0; i < 500; ++i) {
        ASSERT_TRUE(ds.appendBlank());
        ASSERT_TRUE(ds.setField("NAME", QString("f%1").arg(499 - i)));
    }
    ds.setFastAppend(false);
    addRow(ds, "full", 1);
    ASSERT_TRUE(ds.close());
    openOn(ds);
    ASSERT_TRUE(ds.setOrder(1));
    EXPECT_EQ(ds.keyCount(), 501);
    for (int i = 0; i < 500; i += 37)
        EXPECT_TRUE(ds.seekExact(QString("f%1").arg(i))) << i;
    EXPECT_TRUE(ds.seek("full"));
    EXPECT_EQ(ds.recNo(), 501u);
}

TEST_F(DatasetIndexTest, NewTableDropsALeftoverIndexFile)
{
    createSample();
    {
        Dataset ds(&env);
        openExclusive(ds);
        addRow(ds, "old", 1);
        ASSERT_TRUE(ds.createTag("NAME", "NAME"));
    }
    ASSERT_TRUE(QFile::remove(file("T.DBF")));
    ASSERT_TRUE(QFile::remove(file("T.SMT")));
    createSample();
    Dataset ds(&env);
    openOn(ds);
    EXPECT_FALSE(ds.indexExists());
}

// NAME values of the seek table, in record order; row 6 is deleted.
const char *const kSeekNames[] = {"123", "12", "124", "2", "12", "125", "3"};

TEST_F(DatasetIndexTest, SeekSoftSeekExactSeekAndFoundFlag)
{
    createSample();
    Dataset ds(&env);
    openExclusive(ds);
    ASSERT_TRUE(ds.createTag("NAME", "NAME"));
    for (const char *n : kSeekNames)
        addRow(ds, n, 1);
    ASSERT_TRUE(ds.go(6));
    ASSERT_TRUE(ds.deleteRecord());
    ASSERT_TRUE(ds.setOrder(1));
    // Order: "12"#2 "12"#5 "123"#1 "124"#3 ["125"#6 deleted] "2"#4 "3"#7

    struct Case {
        const char *text;
        bool exact;
        bool soft;
        bool found;
        int recno; // 0: no row, eof
    };
    const Case cases[] = {
        {"12", false, true, true, 2},    // first of the prefix, equal keys by record number
        {"123", false, true, true, 1},   // a key that extends another
        {"1", false, true, true, 2},
        {"12", true, true, true, 2},     // exact: "12" padded, not "123"
        {"123", true, true, true, 1},
        {"122", false, true, false, 1},  // soft: next higher key
        {"122", false, false, false, 0}, // hard: nothing
        {"125", false, true, false, 4},  // the only match is deleted: next visible, not found
        {"125", true, false, false, 0},
        {"13", false, true, false, 4},
        {"4", false, true, false, 0},    // past the last key: eof even when soft
        {"", false, true, true, 2},      // empty text: the first row
        {"12 ", false, true, true, 2},   // trailing blank is part of the text
        {"123 ", true, true, true, 1},
        {"12        X", false, true, true, 2}, // longer than the key: cut to its 10 bytes
        {"12345678901", false, true, false, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.exact ? " exact" : "") + (c.soft ? " soft" : ""));
        env.softSeek = c.soft;
        const bool r = c.exact ? ds.seekExact(c.text) : ds.seek(c.text);
        EXPECT_EQ(r, c.found);
        EXPECT_EQ(ds.found(), c.found);
        EXPECT_TRUE(ds.lastError().isOk());
        EXPECT_EQ(ds.recNo(), uint32_t(c.recno));
        EXPECT_EQ(ds.eof(), c.recno == 0);
    }
    env.softSeek = true;

    // After a seek, moves go on from the row found.
    ASSERT_TRUE(ds.seek("123"));
    ASSERT_TRUE(ds.next());
    EXPECT_EQ(ds.recNo(), 3u);
    ASSERT_TRUE(ds.prior());
    ASSERT_TRUE(ds.prior());
    EXPECT_EQ(ds.recNo(), 5u);

    // A deleted row shown again is found again.
    ds.setShowDeleted(true);
    EXPECT_TRUE(ds.seekExact("125"));
    EXPECT_EQ(ds.recNo(), 6u);
    ds.setShowDeleted(false);

    // A text that code page 949 cannot hold finds nothing and says why.
    EXPECT_FALSE(ds.seek(QString::fromUtf8("\xF0\x9F\x98\x80")));
    EXPECT_FALSE(ds.found());
    EXPECT_FALSE(ds.lastError().isOk());

    // Seeks need an index order.
    ASSERT_TRUE(ds.setOrder(0));
    EXPECT_FALSE(ds.seek("12"));
    EXPECT_FALSE(ds.lastError().isOk());
}

TEST_F(DatasetIndexTest, KoreanKeysSeekBytewiseOverCodePage949)
{
    createSample();
    Dataset ds(&env);
    openExclusive(ds);
    for (const char *n : {"홍길동", "김철수", "김영희", "Kim", "이순신"})
        addRow(ds, ko(n), 1);
    ASSERT_TRUE(ds.createTag("NAME", "NAME"));
    ASSERT_TRUE(ds.setOrder(1));
    // CP949 bytes: Kim (4B) < 김 (B1E8) < 이 (C0CC) < 홍 (C8AB); 김영희 (BFB5) < 김철수 (C3B6).
    QStringList names;
    for (bool ok = ds.first(); ok; ok = ds.next())
        names << ds.field("NAME").trimmed();
    EXPECT_EQ(names, QStringList({"Kim", ko("김영희"), ko("김철수"), ko("이순신"), ko("홍길동")}));
    EXPECT_TRUE(ds.seek(ko("김")));
    EXPECT_EQ(ds.field("NAME").trimmed(), ko("김영희"));
    EXPECT_TRUE(ds.seek(ko("김철")));
    EXPECT_EQ(ds.field("NAME").trimmed(), ko("김철수"));
    EXPECT_FALSE(ds.seek(ko("박")));
    EXPECT_EQ(ds.field("NAME").trimmed(), ko("이순신"));
}

TEST_F(DatasetIndexTest, DescendingTagsWalkAndSeekFromTheTop)
{
    createSample();
    Dataset ds(&env);
    openExclusive(ds);
    for (const char *n : {"B", "D", "A", "C", "B"})
        addRow(ds, n, 1);
    ASSERT_TRUE(ds.createTag("DOWN", "NAME", true));
    ASSERT_TRUE(ds.setOrder("DOWN"));
    EXPECT_TRUE(ds.tagDescending(1));
    EXPECT_EQ(walk(ds), QStringList({"D#2", "C#4", "B#5", "B#1", "A#3"}));
    EXPECT_TRUE(ds.seek("C"));
    EXPECT_EQ(ds.recNo(), 4u);
    EXPECT_TRUE(ds.seek("B"));
    EXPECT_EQ(ds.recNo(), 5u);
    // Soft seek in a descending order stops on the next key in that order: the lower one.
    EXPECT_FALSE(ds.seek("BB"));
    EXPECT_EQ(ds.field("NAME").trimmed(), QString("B"));
    EXPECT_FALSE(ds.seek("CC"));
    EXPECT_EQ(ds.recNo(), 4u);
    EXPECT_FALSE(ds.seek("0"));
    EXPECT_TRUE(ds.eof());
    EXPECT_FALSE(ds.seek("E"));
    EXPECT_EQ(ds.recNo(), 2u);
    // A key change moves the row; the walk goes on from its new place.
    change(ds, 3, [&] { ASSERT_TRUE(ds.setField("NAME", "E")); });
    EXPECT_EQ(walk(ds), QStringList({"E#3", "D#2", "C#4", "B#5", "B#1"}));
    ASSERT_TRUE(ds.go(4));
    ASSERT_TRUE(ds.next());
    EXPECT_EQ(ds.recNo(), 5u);
}

TEST_F(DatasetIndexTest, DeletedAndRecalledRowsLeaveAndReenterNavigationAndCounts)
{
    createSample();
    Dataset ds(&env);
    openExclusive(ds);
    ASSERT_TRUE(ds.createTag("NAME", "NAME"));
    for (const char *n : {"e", "a", "d", "b", "c"})
        addRow(ds, n, 1);
    ASSERT_TRUE(ds.setOrder(1));
    EXPECT_EQ(walk(ds), QStringList({"a#2", "b#4", "c#5", "d#3", "e#1"}));
    EXPECT_EQ(ds.keyCount(), 5);
    ASSERT_TRUE(ds.seek("c"));
    EXPECT_EQ(ds.keyNo(), 3);

    change(ds, 4, [&] { ASSERT_TRUE(ds.deleteRecord()); });
    EXPECT_EQ(walk(ds), QStringList({"a#2", "c#5", "d#3", "e#1"}));
    EXPECT_EQ(ds.keyCount(), 4);
    ASSERT_TRUE(ds.seek("c"));
    EXPECT_EQ(ds.keyNo(), 2);
    EXPECT_EQ(ds.orderEntryNo(), 3) << "the cheap position counts the hidden row";
    EXPECT_EQ(ds.orderEntryCount(), 5);
    EXPECT_FALSE(ds.seek("b")) << "a deleted row is not found";
    EXPECT_EQ(ds.recNo(), 5u);
    // From a deleted row reached by go(), moves continue in key order.
    ASSERT_TRUE(ds.go(4));
    EXPECT_EQ(ds.keyNo(), 0);
    ASSERT_TRUE(ds.next());
    EXPECT_EQ(ds.recNo(), 5u);
    ASSERT_TRUE(ds.go(4));
    ASSERT_TRUE(ds.prior());
    EXPECT_EQ(ds.recNo(), 2u);

    ds.setShowDeleted(true);
    EXPECT_EQ(ds.keyCount(), 5);
    ASSERT_TRUE(ds.seek("c"));
    EXPECT_EQ(ds.keyNo(), 3);
    ds.setShowDeleted(false);

    change(ds, 4, [&] { ASSERT_TRUE(ds.recall()); });
    EXPECT_EQ(walk(ds), QStringList({"a#2", "b#4", "c#5", "d#3", "e#1"}));
    EXPECT_TRUE(ds.seek("b"));

    // With a query, counts and positions follow it.
    ASSERT_TRUE(ds.setQuery("NAME >= \"c\""));
    EXPECT_EQ(walk(ds), QStringList({"c#5", "d#3", "e#1"}));
    EXPECT_EQ(ds.keyCount(), 3);
    ASSERT_TRUE(ds.last());
    EXPECT_EQ(ds.keyNo(), 3);
    EXPECT_TRUE(ds.seek("a") == false && ds.recNo() == 5u) << "seek skips rows the query hides";
    ds.clearQuery();

    // Record order: the same counts.
    ASSERT_TRUE(ds.setOrder(0));
    ASSERT_TRUE(ds.go(3));
    EXPECT_EQ(ds.keyNo(), 3);
    EXPECT_EQ(ds.keyCount(), 5);
}

TEST_F(DatasetIndexTest, ScopesLimitMovesCountsAndSeeks)
{
    createSample();
    Dataset ds(&env);
    openExclusive(ds);
    ASSERT_TRUE(ds.createTag("CODENAME", "CODE+NAME"));
    ASSERT_TRUE(ds.createTag("DOWN", "CODE+NAME", true));
    const char *rows[][2] = {{"x", "A1"}, {"y", "B1"}, {"z", "A1"}, {"w", "A2"}, {"v", "A1"}, {"u", "B2"}};
    for (auto &r : rows)
        addRow(ds, r[0], 1, r[1]);
    for (int order : {1, 2}) {
        SCOPED_TRACE(order);
        ASSERT_TRUE(ds.setOrder(order));
        ASSERT_TRUE(ds.setScope("A1"));
        EXPECT_EQ(ds.recNo(), order == 1 ? 5u : 3u) << "setScope goes to the first row of the scope";
        const QStringList inScope = walk(ds);
        EXPECT_EQ(inScope, order == 1 ? QStringList({"v#5", "x#1", "z#3"}) : QStringList({"z#3", "x#1", "v#5"}));
        EXPECT_EQ(ds.keyCount(), 3);
        ASSERT_TRUE(ds.last());
        EXPECT_EQ(ds.keyNo(), 3);
        EXPECT_FALSE(ds.next());
        EXPECT_TRUE(ds.eof());
        EXPECT_FALSE(ds.seek("B1")) << "a seek stays in the scope";
        // A row outside the scope reached by go(): next() enters the scope from its side.
        ASSERT_TRUE(ds.go(4)); // A2, above the scope
        EXPECT_FALSE(order == 1 ? ds.next() : ds.prior());
        ASSERT_TRUE(ds.go(4));
        ASSERT_TRUE(order == 1 ? ds.prior() : ds.next());
        EXPECT_EQ(ds.field("CODE").trimmed(), QString("A1"));
        ASSERT_TRUE(ds.setScope("A", "A1"));
        EXPECT_EQ(ds.keyCount(), 3);
        ASSERT_TRUE(ds.setScope("A", "B"));
        EXPECT_EQ(ds.keyCount(), 6);
        ds.clearScope();
        EXPECT_EQ(ds.keyCount(), 6);
    }
}

// A walk of keys between two bounds: every entry counts (deleted rows too), nothing moves and
// no row is read; a walk cut at its count says that more keys lie between the bounds. The last
// key of a tag likewise.
TEST_F(DatasetIndexTest, ReadKeysGivesTheKeysBetweenTwoBoundsWithoutMovingOrReadingRows)
{
    createSample();
    {
        Dataset build(&env);
        openExclusive(build);
        ASSERT_TRUE(build.createTag("CODENAME", "CODE+NAME"));
        ASSERT_TRUE(build.createTag("DOWN", "CODE+NAME", true));
        const char *rows[][2] = {{"x", "A1"}, {"y", "B1"}, {"z", "A1"}, {"w", "A2"}, {"v", "A1"}, {"u", "B2"}};
        for (auto &r : rows)
            addRow(build, r[0], 1, r[1]);
        ASSERT_TRUE(build.go(3));
        ASSERT_TRUE(build.deleteRecord()); // z
    }
    Dataset ds(&env);
    openOn(ds);
    ASSERT_TRUE(ds.setOrder("CODENAME"));
    ASSERT_TRUE(ds.go(2));
    const uint64_t rowsRead = ds.recordsRead();
    const auto names = [](const std::vector<QByteArray> &keys) {
        QStringList out;
        for (const QByteArray &k : keys)
            out << QString::fromLatin1(k.left(2) + k.mid(4).trimmed());
        return out;
    };
    const struct {
        const char *tag;
        const char *low;
        const char *high;
        int count;
        QStringList keys;
        bool more;
    } cases[] = {
        {"CODENAME", "A1", "A2", 10, {"A1v", "A1x", "A1z", "A2w"}, false},
        {"codename", "A1", "A1", 10, {"A1v", "A1x", "A1z"}, false},
        {"CODENAME", "A1  x", "B1", 10, {"A1x", "A1z", "A2w", "B1y"}, false},
        {"CODENAME", "A1", "A2", 2, {"A1v", "A1x"}, true},
        {"CODENAME", "A1", "A2", 4, {"A1v", "A1x", "A1z", "A2w"}, false},
        {"CODENAME", "", "A1", 10, {"A1v", "A1x", "A1z"}, false},
        {"CODENAME", "B2", "", 10, {"B2u"}, false},
        {"CODENAME", "A3", "A9", 10, {}, false},
        {"CODENAME", "C", "", 10, {}, false},
        {"DOWN", "A1", "A2", 10, {"A2w", "A1z", "A1x", "A1v"}, false},
        {"DOWN", "A1", "A2", 1, {"A2w"}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " " + c.low + ".." + c.high + " count " + std::to_string(c.count));
        std::vector<QByteArray> keys;
        bool more = !c.more;
        ASSERT_TRUE(ds.readKeys(c.tag, c.low, c.high, c.count, keys, &more)) << ds.errorText().toStdString();
        EXPECT_EQ(names(keys), c.keys);
        EXPECT_EQ(more, c.more);
    }
    // The last key of a tag in its order, the same way.
    for (const auto &[tag, last] : {std::pair{"CODENAME", "B2u"}, std::pair{"DOWN", "A1v"}}) {
        QString key;
        ASSERT_TRUE(ds.lastKey(tag, &key)) << ds.errorText().toStdString();
        EXPECT_EQ(names({key.toLatin1()}), QStringList{last}) << tag;
    }
    EXPECT_EQ(ds.recNo(), 2u);
    EXPECT_EQ(ds.orderName(), QString("CODENAME"));
    EXPECT_EQ(ds.recordsRead(), rowsRead) << "the index alone answers";
    std::vector<QByteArray> keys;
    EXPECT_FALSE(ds.readKeys("NOSUCH", "A", "B", 10, keys));
    EXPECT_FALSE(ds.lastError().isOk());
    QString key = "x";
    EXPECT_FALSE(ds.lastKey("NOSUCH", &key));
    EXPECT_TRUE(key.isEmpty());
}

TEST_F(DatasetIndexTest, IndexFileOpensWithTheTableAndCarriesTheProductionFlag)
{
    createSample("Cust.dbf");
    {
        Dataset ds(&env);
        openOn(ds, "Cust.dbf", true);
        for (const char *n : {"b", "a", "c"})
            addRow(ds, n, 1);
        EXPECT_FALSE(ds.indexExists());
        EXPECT_FALSE(ds.setOrder(1));
        ASSERT_TRUE(ds.createTag("name", "NAME"));
        EXPECT_TRUE(ds.indexExists());
        EXPECT_EQ(ds.tagName(1), QString("NAME"));
        EXPECT_EQ(ds.tagExpression(1), QString("NAME"));
        ASSERT_TRUE(ds.close());
    }
    EXPECT_TRUE(QFileInfo::exists(file("Cust.nsx")));
    EXPECT_EQ(uint8_t(xbasetest::readFile(file("Cust.dbf"))[28]) & 1, 1) << "production index flag";

    // Shared opens keep the keys; a second tag needs exclusive use.
    Dataset ds(&env);
    openOn(ds, "CUST.DBF");
    EXPECT_TRUE(ds.indexExists());
    // A share that ignores case finds the index under the name the table was opened by.
    if (dqtest::folderIgnoresCase(folder()))
        EXPECT_EQ(ds.indexPath().toUpper(), file("Cust.nsx").toUpper());
    else
        EXPECT_EQ(ds.indexPath(), file("Cust.nsx"));
    EXPECT_FALSE(ds.createTag("CODE", "CODE"));
    ASSERT_TRUE(ds.setOrder("NAME"));
    EXPECT_EQ(ds.orderName(), QString("NAME"));
    addRow(ds, "0", 1);
    EXPECT_EQ(walk(ds), QStringList({"0#4", "a#2", "b#1", "c#3"}));
    EXPECT_FALSE(ds.reindex());
    ASSERT_TRUE(ds.close());

    // Pack rebuilds the keys for the new record numbers; deleteIndex removes the file.
    openOn(ds, "Cust.dbf", true);
    ASSERT_TRUE(ds.go(2));
    ASSERT_TRUE(ds.deleteRecord());
    ASSERT_TRUE(ds.pack());
    ASSERT_TRUE(ds.setOrder(1));
    EXPECT_EQ(walk(ds), QStringList({"0#3", "b#1", "c#2"}));
    ASSERT_TRUE(ds.reindex());
    EXPECT_EQ(walk(ds), QStringList({"0#3", "b#1", "c#2"}));
    ASSERT_TRUE(ds.zap());
    EXPECT_EQ(ds.keyCount(), 0);
    addRow(ds, "k", 1);
    EXPECT_EQ(walk(ds), QStringList({"k#1"}));
    ASSERT_TRUE(ds.deleteIndex());
    EXPECT_FALSE(ds.indexExists());
    EXPECT_EQ(ds.order(), 0);
    ASSERT_TRUE(ds.close());
    EXPECT_FALSE(QFileInfo::exists(file("Cust.nsx")));
    EXPECT_EQ(uint8_t(xbasetest::readFile(file("Cust.dbf"))[28]) & 1, 0);
    EXPECT_FALSE(ds.indexExists());
}

TEST_F(DatasetIndexTest, StoreWaitsForTheIndexLockAndKeepsTableAndIndexInStep)
{
    createSample();
    {
        Dataset ds(&env);
        openExclusive(ds);
        for (const char *n : {"a", "b"})
            addRow(ds, n, 1);
        ASSERT_TRUE(ds.createTag("NAME", "NAME"));
    }
    Dataset ds(&env);
    openOn(ds);
    ASSERT_TRUE(ds.setOrder(1));
    // Another user holds the index for writing past our lock time-out.
    NsxOpenOptions o;
    o.lockTimeoutMs = 100;
    auto other = NsxFile::open(ds.indexPath(), {}, o);
    ASSERT_TRUE(other.isOk()) << other.status().message().toStdString();
    ASSERT_TRUE((*other)->beginWrite().isOk());
    ASSERT_TRUE(ds.go(1));
    ASSERT_TRUE(ds.lockRecord());
    ASSERT_TRUE(ds.setField("NAME", "z"));
    EXPECT_FALSE(ds.unlockRecord());
    EXPECT_EQ(ds.lastError().code(), Status::Code::LockTimeout);
    EXPECT_TRUE(ds.lastError().file().endsWith(".NSX"));
    EXPECT_EQ(xbasetest::readFile(file("T.DBF")).mid(int(ds.layout().headerLength) + 1, 1), QByteArray("a"))
        << "the record went back to what the index knows";
    EXPECT_TRUE(ds.isModified()) << "the change stays pending";
    ASSERT_TRUE((*other)->endWrite().isOk());
    // Retried once the index is free.
    ASSERT_TRUE(ds.lockRecord());
    ASSERT_TRUE(ds.unlockRecord()) << ds.lastError().message().toStdString();
    EXPECT_EQ(walk(ds), QStringList({"b#2", "z#1"}));
    EXPECT_TRUE(ds.seekExact("z"));
}

// A row appended and then taken back (a failed import row, a cancelled new entry) leaves
// nothing visible: it is stored blank and deleted, in record order and in every tag, in
// shared and exclusive use, and when its lock was lost to a failed unlock.
TEST_F(DatasetIndexTest, CancelledNewRowLeavesNothingVisible)
{
    createSample();
    {
        Dataset ds(&env);
        openExclusive(ds);
        for (const char *n : {"a", "b"})
            addRow(ds, n, 1, "", "memo");
        ASSERT_TRUE(ds.createTag("NAME", "NAME"));
        ASSERT_TRUE(ds.createTag("AMOUNT", "AMOUNT"));
    }
    struct Case {
        const char *what;
        bool exclusive;
        bool fastAppend;
        bool indexHeldAtUnlock; // the unlock fails (index lock time-out): the row keeps its lock until stored
    };
    const Case cases[] = {
        {"shared", false, false, false},
        {"exclusive", true, false, false},
        {"exclusive, fast appends", true, true, false},
        {"shared, after a failed unlock", false, false, true},
    };
    uint32_t rows = 2;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        {
            Dataset ds(&env);
            openOn(ds, "T.DBF", c.exclusive);
            ds.setFastAppend(c.fastAppend);
            ASSERT_TRUE(ds.setOrder(1));
            ASSERT_TRUE(ds.appendBlank());
            ++rows;
            ASSERT_TRUE(ds.setField("NAME", "half"));
            ASSERT_TRUE(ds.setField("NOTE", "half memo"));
            if (c.indexHeldAtUnlock) {
                NsxOpenOptions o;
                o.lockTimeoutMs = 100;
                auto other = NsxFile::open(ds.indexPath(), {}, o);
                ASSERT_TRUE(other.isOk());
                ASSERT_TRUE((*other)->beginWrite().isOk());
                EXPECT_FALSE(ds.unlockRecord());
                EXPECT_TRUE(ds.isRecordLocked()) << "its change is still to be stored";
                ASSERT_TRUE((*other)->endWrite().isOk());
            }
            ASSERT_TRUE(ds.cancelChanges()) << ds.lastError().message().toStdString();
            EXPECT_FALSE(ds.isModified());
            EXPECT_EQ(ds.isRecordLocked(), !c.indexHeldAtUnlock) << "the lock stays as it was, one kept for a failed store goes";
            ASSERT_TRUE(ds.unlockRecord());
            ds.setFastAppend(false);
            EXPECT_EQ(walk(ds), QStringList({"a#1", "b#2"}));
            ASSERT_TRUE(ds.close());
        }
        Dataset other(&env);
        openOn(other);
        EXPECT_EQ(other.recordCount(), rows);
        EXPECT_EQ(names(other), QStringList({"a", "b"}));
        for (int order : {1, 2}) {
            ASSERT_TRUE(other.setOrder(order));
            EXPECT_EQ(names(other), QStringList({"a", "b"})) << "order " << order;
        }
        // The taken-back row is a blank deleted row with its keys in every tag.
        other.setShowDeleted(true);
        ASSERT_TRUE(other.go(rows));
        EXPECT_TRUE(other.isDeleted());
        EXPECT_EQ(other.field("NAME").trimmed(), QString());
        EXPECT_EQ(other.field("NOTE"), QString());
        ASSERT_TRUE(other.setOrder(1));
        EXPECT_EQ(other.keyCount(), int(rows));
    }
    const QByteArray log = xbasetest::readFile(IntentLog::pathFor(file("T.DBF")));
    EXPECT_EQ(log.mid(int(IntentLog::kDirectoryOffset), IntentLog::kSlots).count(char(2)), 0) << "no intent left open";
}

TEST_F(DatasetIndexTest, DamagedIndexFilesFailTheOpenNamingTheFile)
{
    createSample();
    {
        Dataset ds(&env);
        openExclusive(ds);
        for (int i = 0; i < 400; ++i)
            addRow(ds, QString("n%1").arg(i * 7919 % 400), i);
        ASSERT_TRUE(ds.createTag("NAME", "NAME"));
        ASSERT_TRUE(ds.createTag("AMOUNT", "AMOUNT"));
    }
    const QString nsx = file("T.NSX");
    const QByteArray good = xbasetest::readFile(nsx);
    ASSERT_GT(good.size(), 4096);

    struct Damage {
        const char *what;
        std::function<QByteArray(QByteArray)> apply;
    };
    const Damage damages[] = {
        {"cut to half a page", [](QByteArray b) { return b.left(512); }},
        {"cut short", [](QByteArray b) { return b.left(b.size() - 2048); }},
        {"empty", [](QByteArray) { return QByteArray(); }},
        {"bad signature", [](QByteArray b) { b[0] = 'x'; return b; }},
        {"wild tag header", [](QByteArray b) { b[14 + 12] = char(0x7F); b[14 + 13] = char(0x7F); return b; }},
        {"zeroed pages", [](QByteArray b) { return b.left(1024) + QByteArray(b.size() - 1024, '\0'); }},
        {"tag count 0, both tags listed", [](QByteArray b) { b[2] = 0; return b; }},
        {"second tag on the first tag's header", [](QByteArray b) { b.replace(14 + 16 + 12, 4, b.mid(14 + 12, 4)); return b; }},
        {"first tag's root branch count lowered by one", [](QByteArray b) {
             const auto u32 = [&b](qsizetype at) { return qsizetype(nsxtest::u32(b, at)); };
             const qsizetype root = u32(u32(14 + 12) + 2);
             EXPECT_EQ(uint8_t(b[root]), 1) << "a branch";
             const uint16_t n = nsxtest::u16(b, root + 2);
             EXPECT_GT(n, 0);
             b[root + 2] = char((n - 1) & 0xFF);
             b[root + 3] = char((n - 1) >> 8);
             return b;
         }},
    };
    for (const Damage &d : damages) {
        SCOPED_TRACE(d.what);
        xbasetest::writeFile(nsx, d.apply(good));
        Dataset ds(&env);
        ds.setFolder(folder());
        ds.setTableName("T.DBF");
        EXPECT_FALSE(ds.open());
        EXPECT_FALSE(ds.isOpen());
        EXPECT_EQ(ds.lastError().code(), Status::Code::Corruption);
        EXPECT_EQ(ds.lastError().file(), nsx);
        EXPECT_FALSE(ds.lastError().userMessage().isEmpty());
    }

    // Damage deep in a tag is found by the walk that meets it, which then stops.
    QByteArray deep = good;
    for (qsizetype p = 2048; p + 1024 <= deep.size(); p += 1024)
        if (uint8_t(deep[p]) == 0x02) { // a leaf below a branch
            for (int i = 6; i < 200; ++i)
                deep[p + i] = char(0xFF - i);
            break;
        }
    xbasetest::writeFile(nsx, deep);
    Dataset ds(&env);
    ds.setFolder(folder());
    ds.setTableName("T.DBF");
    if (ds.open()) {
        for (int order : {1, 2}) {
            ASSERT_TRUE(ds.setOrder(order));
            int steps = 0;
            for (bool ok = ds.first(); ok && steps < 1000; ok = ds.next())
                ++steps;
            EXPECT_LT(steps, 1000);
            ds.keyCount();
        }
    } else {
        EXPECT_EQ(ds.lastError().file(), nsx);
    }

    // An index out of step with its table (entries past the last row): walks and seeks stop
    // with damage of the index file instead of reading rows that are not there.
    {
        ds.close();
        xbasetest::writeFile(nsx, good);
        Dataset cut(&env);
        openExclusive(cut);
        ASSERT_TRUE(cut.deleteIndex());
        for (uint32_t r = 1; r <= 400; ++r) {
            ASSERT_TRUE(cut.go(r));
            ASSERT_TRUE(cut.deleteRecord());
        }
        ASSERT_TRUE(cut.go(1));
        ASSERT_TRUE(cut.recall());
        ASSERT_TRUE(cut.pack());
        ASSERT_TRUE(cut.close());
        xbasetest::writeFile(nsx, good);
        openOn(cut);
        ASSERT_TRUE(cut.setOrder(1));
        for (bool ok = cut.first(); ok; ok = cut.next())
            ;
        EXPECT_FALSE(cut.lastError().isOk());
        EXPECT_EQ(cut.lastError().code(), Status::Code::Corruption);
        EXPECT_EQ(cut.lastError().file(), nsx);
        EXPECT_FALSE(cut.seek("n399"));
        EXPECT_EQ(cut.lastError().file(), nsx);
        cut.close();
    }

    // The opener's way out: a missing index file is built again.
    ds.close();
    ASSERT_TRUE(QFile::remove(nsx));
    openExclusive(ds);
    EXPECT_FALSE(ds.indexExists());
    ASSERT_TRUE(ds.buildIndex({{"NAME", "NAME"}, {"AMOUNT", "AMOUNT"}}));
    ASSERT_TRUE(ds.setOrder(2));
    EXPECT_EQ(ds.keyCount(), 1) << "one row is left after the pack above";
    EXPECT_FALSE(ds.buildIndex({{"NAME", "NAME"}})) << "an existing index is not built over";
}

// An open reaches every tag end to end once for a file as it is: the next open of the same
// file, unchanged since (its time and change counter), is spared the walk. A file changed in
// place after that, its size and change counter as they were, is walked again and refused.
TEST_F(DatasetIndexTest, AnIndexChangedInPlaceAfterACleanOpenIsCheckedAgain)
{
    createSample();
    {
        Dataset ds(&env);
        openExclusive(ds);
        for (int i = 0; i < 400; ++i)
            addRow(ds, QString("n%1").arg(i * 7919 % 400), i);
        ASSERT_TRUE(ds.createTag("NAME", "NAME"));
    }
    const QString nsx = file("T.NSX");
    const QByteArray good = xbasetest::readFile(nsx);
    const auto putDatedBack = [&nsx](const QByteArray &bytes) {
        xbasetest::writeFile(nsx, bytes);
        QFile f(nsx);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    };
    // The open's failure; the rows of the name order after an open that succeeded.
    const auto opens = [this](QStringList *rows) {
        Dataset ds(&env);
        ds.setFolder(folder());
        ds.setTableName("T.DBF");
        if (!ds.open())
            return ds.lastError();
        EXPECT_TRUE(ds.setOrder(1));
        *rows = names(ds);
        EXPECT_TRUE(ds.lastError().isOk()) << ds.lastError().message().toStdString();
        return Status::ok();
    };
    putDatedBack(good);
    for (int round = 0; round < 2; ++round) { // the second open finds the file checked
        QStringList rows;
        const Status st = opens(&rows);
        EXPECT_TRUE(st.isOk()) << st.message().toStdString();
        EXPECT_EQ(rows.size(), 400);
    }
    // The tag's root page zeroed: the header pages read as before, the walk meets the damage.
    QByteArray zeroed = good;
    const qsizetype root = qsizetype(nsxtest::u32(good, qsizetype(nsxtest::u32(good, 14 + 12)) + 2));
    ASSERT_LE(root + 1024, good.size());
    zeroed.replace(root, 1024, QByteArray(1024, '\0'));
    xbasetest::writeFile(nsx, zeroed);
    QStringList rows;
    const Status st = opens(&rows);
    EXPECT_EQ(st.code(), Status::Code::Corruption);
    EXPECT_EQ(st.file(), nsx);
    putDatedBack(good);
    EXPECT_TRUE(opens(&rows).isOk());
    EXPECT_EQ(rows.size(), 400);
}

// The cursor's gotoEntry() is documented to stand, for a missing entry, on "the next one in tag
// order". On a descending tag it stands on the next one in storage order (the previous one in
// tag order). The dataset does not rely on either (see Dataset's neighbour()); this records
// the difference for the index layer.
TEST(NsxCursorGotoEntry, MissingEntryOnDescendingTagStandsOnNextInTagOrder)
{
    QTemporaryDir dir;
    const std::vector<NsxField> fields{{"NAME", 'C', 1, 4, 0}};
    auto f = NsxFile::create(dir.path() + "/D.NSX", fields);
    ASSERT_TRUE(f.isOk());
    std::vector<QByteArray> rows{" A   ", " C   "};
    NsxRecordSource src;
    src.recordCount = 2;
    src.record = [&](uint32_t r) { return rows[r - 1].constData(); };
    ASSERT_TRUE((*f)->createTag({"DOWN", "NAME", true}, src).isOk());
    NsxCursor c(**f, 0);
    ASSERT_TRUE(c.gotoEntry("B", 9).isOk());
    EXPECT_FALSE(c.found());
    // Tag order: C#2, [B#9], A#1: the next one in tag order is A#1.
    EXPECT_EQ(c.recno(), 1u);
    // Above every key: the first entry in tag order; below every key: past the end.
    ASSERT_TRUE(c.gotoEntry("D", 1).isOk());
    EXPECT_FALSE(c.found());
    EXPECT_EQ(c.recno(), 2u);
    ASSERT_TRUE(c.gotoEntry("0", 1).isOk());
    EXPECT_FALSE(c.valid());
    // A present entry is found where it stands.
    ASSERT_TRUE(c.gotoEntry("A", 1).isOk());
    EXPECT_TRUE(c.found());
    EXPECT_EQ(c.recno(), 1u);
}

} // namespace

namespace {

// Steps a walk until it ends or fails; the cap is far above the rows, so reaching it means a
// walk that cycles.
struct WalkResult {
    int steps = 0;
    Status error;
    QStringList names;
};

WalkResult walkCapped(Dataset &ds, bool forward)
{
    WalkResult w;
    bool ok = forward ? ds.first() : ds.last();
    while (ok && w.steps < 1000) {
        w.names << ds.field("NAME").trimmed();
        ++w.steps;
        ok = forward ? ds.next() : ds.prior();
    }
    w.error = ds.lastError();
    return w;
}


// A record whose key is not the one its index entry holds (a changed record byte, a writer
// killed between record and index) must stop walks with an error naming the index, never
// send them round in a loop or end them half way as if the rows were all seen.
TEST_F(DatasetIndexTest, RowsOutOfStepWithTheirEntriesFailWalksNamingTheIndex)
{
    constexpr int kRows = 30;
    uint32_t headerLength = 0, recordLength = 0;
    namedRows(kRows, {"NAME"}, &headerLength, &recordLength);
    const QByteArray good = xbasetest::readFile(file("T.DBF"));
    const QString nsx = file("T.NSX");
    struct Case {
        const char *name;
        uint32_t recno;
        QByteArray stored;
    };
    const Case cases[] = {
        {"key moved before every entry", 11, "a"},
        {"key moved past every entry", 11, "zz"},
        {"key moved forward", 11, "n20x"},
        {"key moved back", 21, "n05x"},
        {"first row's key moved forward", 1, "n15x"},
        {"last row's key moved back", kRows, "n02x"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray damaged = good;
        damaged.replace(qsizetype(headerLength + (c.recno - 1) * recordLength + 1), 10, c.stored.leftJustified(10, ' '));
        xbasetest::writeFile(file("T.DBF"), damaged);
        Dataset ds(&env);
        openOn(ds);
        ASSERT_TRUE(ds.setOrder(1));
        for (const bool forward : {true, false}) {
            const WalkResult w = walkCapped(ds, forward);
            EXPECT_LE(w.steps, kRows) << (forward ? "forward" : "backward");
            EXPECT_EQ(w.error.code(), Status::Code::Corruption) << (forward ? "forward" : "backward");
            EXPECT_EQ(w.error.file(), nsx);
        }
        // Hidden rows make the walk read past rows; a list reads ahead in pages.
        if (ds.setQuery("AMOUNT >= 0")) // it goes to the first row, which may be the damaged one
            EXPECT_LE(walkCapped(ds, true).steps, kRows);
        EXPECT_EQ(ds.lastError().code(), Status::Code::Corruption);
        std::vector<Dataset::ListRow> rows;
        EXPECT_FALSE(ds.readRowsAfter(nullptr, kRows + 5, rows));
        EXPECT_EQ(ds.lastError().file(), nsx);
    }

    // Another user writing a row holds its lock between the record and the index change:
    // no damage, and the walk goes on from the entry each row was reached by.
    for (const uint32_t recno : {1u, 11u, uint32_t(kRows)}) {
        SCOPED_TRACE(recno);
        xbasetest::writeFile(file("T.DBF"), good);
        Dataset ds(&env);
        openOn(ds);
        ASSERT_TRUE(ds.setOrder(1));
        auto writer = DiskFile::open(file("T.DBF"), DiskFile::Access::ReadWrite);
        ASSERT_TRUE(writer.isOk());
        const Locker::Range lock = Locker(LockScheme::FoxPro, true, headerLength, recordLength).recordRange(recno);
        ASSERT_TRUE(writer->tryLock(lock.offset, lock.length, DiskFile::LockKind::Exclusive).isOk());
        ASSERT_TRUE(writer->write(qint64(headerLength + (recno - 1) * recordLength + 1), QByteArray("a         ")).isOk());
        for (const bool forward : {true, false}) {
            const WalkResult w = walkCapped(ds, forward);
            EXPECT_TRUE(w.error.isOk()) << w.error.message().toStdString();
            EXPECT_EQ(w.steps, kRows) << (forward ? "forward" : "backward");
            EXPECT_EQ(w.names.count("a"), 1);
        }
    }
}

// Another table's index under this one's name: the tag AMOUNT happens to fit the rows, the tag
// NAME does not. The open tells the damage whatever order is walked, the fitting one included,
// until the index is built anew; damage a walk meets deep in one tag stays known in the other
// order too. A sound index tells none.
TEST_F(DatasetIndexTest, AnIndexThatDoesNotFitTheRowsIsDamagedInEveryOrder)
{
    constexpr int kRows = 30;
    uint32_t headerLength = 0, recordLength = 0;
    namedRows(kRows, {"NAME", "AMOUNT"}, &headerLength, &recordLength);
    const QString nsx = file("T.NSX");
    const QByteArray good = xbasetest::readFile(file("T.DBF"));
    {
        Dataset ds(&env);
        openOn(ds);
        EXPECT_TRUE(ds.indexDamage().isOk()) << ds.indexDamage().message().toStdString();
    }
    // The rows renamed, their amounts as they were.
    const auto renamed = [&](uint32_t from, uint32_t to) {
        QByteArray rows = good;
        for (uint32_t r = from; r <= to; ++r)
            rows.replace(qsizetype(headerLength + (r - 1) * recordLength + 1), 10, QString("m%1").arg(r).toLatin1().leftJustified(10, ' '));
        xbasetest::writeFile(file("T.DBF"), rows);
    };
    struct Case {
        const char *what;
        uint32_t from, to; // the rows renamed
        bool atOpen;       // the open finds it; else a walk of NAME does
    };
    for (const Case &c : {Case{"every row", 1, kRows, true}, Case{"rows in the middle", 11, 12, false}}) {
        SCOPED_TRACE(c.what);
        renamed(c.from, c.to);
        Dataset ds(&env);
        openOn(ds);
        EXPECT_EQ(ds.indexDamage().isOk(), !c.atOpen);
        if (!c.atOpen) {
            ASSERT_TRUE(ds.setOrder(1));
            EXPECT_LT(walkCapped(ds, true).steps, kRows);
        }
        for (int order : {2, 0, 1}) {
            SCOPED_TRACE(order);
            ASSERT_TRUE(ds.setOrder(order));
            EXPECT_EQ(ds.indexDamage().code(), Status::Code::Corruption);
            EXPECT_EQ(ds.indexDamage().file(), nsx);
        }
        // AMOUNT itself walks every row.
        ASSERT_TRUE(ds.setOrder(2));
        EXPECT_EQ(walkCapped(ds, true).steps, kRows);
        EXPECT_FALSE(ds.indexDamage().isOk());
        ds.close();
        openExclusive(ds); // the next open sees what its own look finds
        EXPECT_EQ(ds.indexDamage().isOk(), !c.atOpen);
        ASSERT_TRUE(ds.reindex());
        EXPECT_TRUE(ds.indexDamage().isOk()) << "built anew";
        ds.close();
        openOn(ds);
        EXPECT_TRUE(ds.indexDamage().isOk());
        ds.close();
        // The rows back as they were, the index with them.
        xbasetest::writeFile(file("T.DBF"), good);
        openExclusive(ds);
        ASSERT_TRUE(ds.reindex());
    }
}

} // namespace
