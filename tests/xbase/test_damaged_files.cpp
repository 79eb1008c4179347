// Damaged tables: every broken header, column list, memo file or memo pointer is a clear
// error naming the file, never a crash or a silent wrong read. Ends with seeded random
// damage to small valid files.

#include "XbaseTestSupport.h"

#include "SmtFile.h"

#include <random>

using namespace dq::xbase;
using xbasetest::hex;
using xbasetest::readFile;
using xbasetest::writeFile;

namespace {

// Builds a small valid three-row table with two memos, keeps the bytes of both files, and lets the
// tests store damaged copies of them. Header, column and memo file damage goes through
// expectRefused, which writes both files and compares the status of a fresh open. Damage that
// opening does not notice, such as a bad memo pointer or a file cut later, is checked by reading
// through a Dataset. Since the kept bytes stay unchanged, a test can start again from good files
// at any point. The last tests apply seeded random damage and check the wording of Status texts.
class DamagedFiles : public xbasetest::XbaseTest {
protected:
    void SetUp() override
    {
        // The table is closed before its bytes are read back, so dbf and smt hold the finished
        // files. Row 3 gets no memo, while row 2 gets one of 100 bytes that later shows whether a
        // neighbour's memo was touched.
        createSample();
        Dataset ds(&env);
        openOn(ds);
        addRow(ds, "one", 1, "A", "first memo");
        addRow(ds, "two", 2, "B", QString(100, 'x'));
        addRow(ds, "three", 3, "C");
        ds.close();
        dbf = readFile(file("T.DBF"));
        smt = readFile(file("T.SMT"));
    }

    // 32 bytes of file header, 32 for each of the four columns, then 2 closing bytes: 162. Row n
    // starts at 162 + (n - 1) * 35, so row 2 starts at 197.
    static constexpr int kHeaderLength = 32 + 4 * 32 + 2;
    static constexpr int kRecordLength = 35;
    // The memo pointer fills the last 10 bytes of the 35-byte record, offsets 25 to 34.
    static constexpr int kNoteOffset = 25; // within a record

    // Opens T.DBF with a dataset of its own and hands back the error as a value, because the
    // dataset is gone when the caller looks at it.
    Status openStatus()
    {
        Dataset ds(&env);
        ds.setFolder(folder());
        ds.setTableName("T.DBF");
        if (ds.open())
            return Status::ok();
        return ds.lastError();
    }

    // Both files are written on each call, so damage from the call before cannot leak into this
    // one. The Korean word for damage is required in the user's text just for Corruption; other
    // codes pass that check without it.
    void expectRefused(const QByteArray &dbfBytes, const QByteArray &smtBytes, Status::Code code, const char *fileName, const char *why)
    {
        writeFile(file("T.DBF"), dbfBytes);
        writeFile(file("T.SMT"), smtBytes);
        const Status st = openStatus();
        EXPECT_EQ(st.code(), code) << why << ": " << st.message().toStdString();
        EXPECT_TRUE(st.message().contains(fileName)) << why << ": " << st.message().toStdString();
        EXPECT_TRUE(st.userMessage().contains(fileName)) << why;
        EXPECT_TRUE(st.userMessage().contains(QString::fromUtf8("손상")) || code != Status::Code::Corruption) << why;
    }

    // Overwrites as many bytes as `with` holds and keeps the file size, so a refusal comes from
    // the changed value and not from a shifted layout.
    QByteArray patched(const QByteArray &bytes, int at, const QByteArray &with) const
    {
        QByteArray out = bytes;
        out.replace(at, with.size(), with);
        return out;
    }

    QByteArray dbf, smt;
};

TEST_F(DamagedFiles, BrokenHeadersAndColumnListsAreRefusedNamingTheFile)
{
    using C = Status::Code;
    // Numbers in the header are stored low byte first: "10 00" at offset 8 is a header length of
    // 16, "24 00" at offset 10 a record length of 36 instead of 35. A count of 9 rows would need
    // 162 + 9 * 35 = 477 bytes, but the file has 268.
    expectRefused(dbf.left(20), smt, C::Corruption, "T.DBF", "shorter than a header");
    expectRefused(QByteArray(), smt, C::Corruption, "T.DBF", "empty file");
    expectRefused(patched(dbf, 0, hex("99")), smt, C::Corruption, "T.DBF", "unknown version");
    expectRefused(patched(dbf, 0, hex("30")), smt, C::NotSupported, "T.DBF", "Visual FoxPro");
    expectRefused(patched(dbf, 8, hex("10 00")), smt, C::Corruption, "T.DBF", "header length too small");
    expectRefused(patched(dbf, 8, hex("FF 7F")), smt, C::Corruption, "T.DBF", "header length past the end");
    expectRefused(patched(dbf, 10, hex("24 00")), smt, C::Corruption, "T.DBF", "record length off by one");
    expectRefused(patched(dbf, 10, hex("01 00")), smt, C::Corruption, "T.DBF", "record length 1");
    expectRefused(patched(dbf, 4, hex("09 00 00 00")), smt, C::Corruption, "T.DBF", "count past the end of the file");
    expectRefused(dbf.left(kHeaderLength + kRecordLength + 10), smt, C::Corruption, "T.DBF", "file cut inside record 2");
    // Column entries start at offset 32 and are 32 bytes long, with the type at +11, the width at
    // +16 and the decimals at +17. So 32 + 32 + 17 is the decimals byte of the second column,
    // AMOUNT.
    expectRefused(patched(dbf, 32 + 11, "X"), smt, C::NotSupported, "T.DBF", "unknown column type");
    expectRefused(patched(dbf, 32, QByteArray(11, '\0')), smt, C::Corruption, "T.DBF", "column without a name");
    expectRefused(patched(dbf, 32 + 16, hex("00")), smt, C::Corruption, "T.DBF", "column width 0");
    expectRefused(patched(dbf, 32 + 32 + 17, hex("0C")), smt, C::Corruption, "T.DBF", "more decimals than width");
    expectRefused(patched(dbf, 32 + 3 * 32 + 16, hex("04")), smt, C::NotSupported, "T.DBF", "4-byte memo pointer");
    expectRefused(patched(dbf, 0, hex("03")), smt, C::Corruption, "T.DBF", "memo column without memo mark");
    expectRefused(patched(dbf, 0, hex("83")), smt, C::NotSupported, "T.DBF", "DBT memo table");
    expectRefused(patched(dbf, 32 * 5, hex("41")), smt, C::Corruption, "T.DBF", "terminator missing");

    // Memo file problems name the memo file.
    QFile::remove(file("T.SMT"));
    // The call before left a damaged table behind. The good one must be back, or the open would
    // fail on T.DBF before the absent memo file matters.
    writeFile(file("T.DBF"), dbf);
    Status st = openStatus();
    EXPECT_EQ(st.code(), C::NotFound);
    EXPECT_TRUE(st.message().contains("T.SMT"));
    expectRefused(dbf, smt.left(300), C::Corruption, "T.SMT", "memo header cut short");
    expectRefused(dbf, patched(smt, 4, hex("00 00 00 00")), C::Corruption, "T.SMT", "block size 0");
    expectRefused(dbf, patched(smt, 0, hex("02 00 00 00")), C::Corruption, "T.SMT", "next free inside the header");
    // The count at offset 18 becomes 200. With 6 bytes per entry, as in the next case, that list
    // would need 1200 bytes, more than the 512-byte memo header.
    expectRefused(dbf, patched(smt, 18, hex("C8 00")), C::Corruption, "T.SMT", "200 free-list entries");
    expectRefused(dbf, patched(smt, 18, hex("01 00 05 00 FF 00 00 00")), C::Corruption, "T.SMT", "free run past the end");

    // The good files still open.
    writeFile(file("T.DBF"), dbf);
    // Opening the untouched bytes again shows that the refusals above came from the patches and
    // not from the folder or the way the files are written.
    writeFile(file("T.SMT"), smt);
    EXPECT_TRUE(openStatus().isOk());
}

TEST_F(DamagedFiles, PartialTrailingRecordIsIgnoredLikeOtherEngines)
{
    // The file is now 162 + 3 * 35 + 10 = 277 bytes long. The ten blanks are less than a record,
    // so they must not count as a fourth row.
    writeFile(file("T.DBF"), dbf.left(dbf.size() - 1) + QByteArray(10, ' ')); // no 0x1A, 10 stray bytes
    Dataset ds(&env);
    openOn(ds);
    EXPECT_EQ(ds.recordCount(), 3u);
}

TEST_F(DamagedFiles, BadMemoPointersAreErrorsNotText)
{
    // Collects what reaches the error handler, so the test can tell one report from none or from
    // several for the same failed read.
    QList<Status> handled;
    env.errorHandler = [&](const Status &s) { handled << s; };
    auto withPointer = [&](int row, const QByteArray &pointer) {
        writeFile(file("T.DBF"), patched(dbf, kHeaderLength + (row - 1) * kRecordLength + kNoteOffset, pointer));
        writeFile(file("T.SMT"), smt);
    };
    // A pointer is 2 bytes of item type, 4 of length and 4 of block number, low byte first. The
    // first case reads as type 1, length 16, block 255.
    const struct {
        const char *pointer;
        Status::Code code;
        const char *why;
    } cases[] = {
        {"01 00 10 00 00 00 FF 00 00 00", Status::Code::Corruption, "block past the end of the file"},
        {"01 00 FF FF 00 00 10 00 00 00", Status::Code::Corruption, "length past the end of the file"},
        {"01 00 05 00 00 00 03 00 00 00", Status::Code::Corruption, "block inside the header"},
        {"02 00 04 00 00 00 10 00 00 00", Status::Code::NotSupported, "an integer item, not text"},
    };
    for (const auto &c : cases) {
        handled.clear();
        withPointer(1, hex(c.pointer));
        Dataset ds(&env);
        // Opening succeeds and reports nothing, as the count of one report below shows: a memo
        // pointer is not checked until its column is read.
        openOn(ds);
        EXPECT_EQ(ds.field("NOTE"), QString()) << c.why;
        EXPECT_EQ(ds.lastError().code(), c.code) << c.why;
        EXPECT_TRUE(ds.lastError().message().contains("T.SMT")) << c.why;
        ASSERT_EQ(handled.size(), 1) << c.why;
        EXPECT_EQ(ds.fieldBytes("NAME").trimmed(), QByteArray("one")) << "other columns still read: " << c.why;

        // A query reading the memo reports the damage instead of skipping the row silently.
        EXPECT_FALSE(ds.setQuery("\"memo\" $ NOTE")) << c.why;
        // Replacing the damaged value writes the new one and frees no blocks it does not own.
        ASSERT_TRUE(ds.go(1));
        // The table is open shared, so setField needs the record lock. Unlocking then writes the
        // pending memo and its new pointer.
        ASSERT_TRUE(ds.lockRecord());
        ASSERT_TRUE(ds.setField("NOTE", "new"));
        ds.unlockRecord();
        Dataset check(&env);
        openOn(check);
        // Row 2's memo shares the file with the new text. Had the bad pointer's blocks been given
        // back as free, "new" could have landed on them.
        ASSERT_TRUE(check.go(2));
        EXPECT_EQ(check.field("NOTE"), QString(100, 'x')) << "other memos stay intact: " << c.why;
    }
}

TEST_F(DamagedFiles, FileShrunkByAnotherWriterIsAnErrorNotACrash)
{
    Dataset ds(&env);
    openOn(ds);
    QFile f(file("T.DBF"));
    // Leaves 202 bytes: the header, row 1 and 5 bytes of row 2. The header still says 3 rows, so
    // the count of 1 below has to come from the file's length.
    ASSERT_TRUE(f.resize(kHeaderLength + kRecordLength + 5));
    EXPECT_FALSE(ds.go(3));
    EXPECT_TRUE(ds.first());
    EXPECT_FALSE(ds.next());
    EXPECT_EQ(ds.recordCount(), 1u);
}

// Seeded random damage: must never crash, hang or return an error without a file name.
TEST_F(DamagedFiles, RandomDamageNeverCrashes)
{
    // A fixed seed repeats the same damage in each run of the same build, so the round number in a
    // failure message leads back to its files.
    std::mt19937 rng(20261213);
    auto pick = [&](int n) { return n <= 0 ? 0 : int(rng() % uint32_t(n)); };
    env.lockTimeoutMs = 0;
    int opened = 0;
    for (int round = 0; round < 300; ++round) {
        QByteArray d = dbf, s = smt;
        const int kind = pick(6);
        QByteArray &target = pick(3) == 0 ? s : d;
        // The range hit most often is the header and the three rows, 162 + 105 = 267 bytes, for
        // the table, and the first 64 bytes for the memo file.
        const int hot = &target == &d ? kHeaderLength + 3 * kRecordLength : 64;
        switch (kind) {
        case 0: // flip bytes, mostly in the header / pointer area
            for (int i = pick(4) + 1; i > 0; --i)
                target[pick(hot)] = char(rng());
            break;
        case 1: // cut the file
            target.truncate(pick(int(target.size())));
            break;
        case 2: // a random 32-bit value somewhere in the first bytes
        {
            // Stopping 4 short of the range keeps the whole value inside it: for the table, `at`
            // is at most 262 and the last byte written is 265.
            const int at = pick(std::max(1, hot - 4));
            const uint32_t v = rng();
            for (int i = 0; i < 4 && at + i < target.size(); ++i)
                target[at + i] = char(v >> (8 * i));
            break;
        }
        // This kind changes the table whichever file was picked. The row is drawn again for each
        // byte, so the ten random bytes spread over the pointers of the three rows.
        case 3: // a memo pointer of random bytes
            for (int i = 0; i < 10; ++i)
                d[kHeaderLength + pick(3) * kRecordLength + kNoteOffset + i] = char(rng());
            break;
        case 4: // trailing garbage
            target.append(QByteArray(pick(100), char(rng())));
            break;
        default: // random bytes anywhere
            for (int i = pick(8) + 1; i > 0; --i)
                if (!target.isEmpty())
                    target[pick(int(target.size()))] = char(rng());
            break;
        }
        writeFile(file("T.DBF"), d);
        writeFile(file("T.SMT"), s);

        Dataset ds(&env);
        ds.setFolder(folder());
        ds.setTableName("T.DBF");
        ds.setShowDeleted(pick(2) == 0);
        if (!ds.open()) {
            EXPECT_FALSE(ds.lastError().file().isEmpty()) << "round " << round << ": " << ds.lastError().message().toStdString();
            continue;
        }
        ++opened;
        // The cap ends the walk even if damage made next() go on succeeding; without it such a
        // fault would hang the test instead of ending the round.
        int rows = 0;
        for (bool ok = ds.first(); ok && rows < 1000; ok = ds.next(), ++rows)
            for (const QString &name : ds.fields())
                ds.field(name);
        // Results are ignored from here on, since damaged values may well be refused. What counts
        // is that queries, edits and appends return.
        ds.setQuery("\"o\" $ NAME .OR. \"x\" $ NOTE .OR. AMOUNT > 1");
        ds.queryCount();
        ds.clearQuery();
        if (ds.first() && ds.lockRecord()) {
            ds.setField("NOTE", "rewritten");
            ds.setField("NAME", "z");
            ds.unlockRecord();
        }
        if (ds.appendBlank()) {
            ds.setField("NOTE", "appended");
            ds.unlockRecord();
        }
        ds.close();
        if (round % 8 == 0) { // pack flushes to disk: not every round
            // Pack works in exclusive use alone, so the dataset is closed first and opened again
            // with the new mode; folder and table name stay set.
            ds.setExclusive(true);
            if (ds.open())
                ds.pack();
            ds.close();
        }
    }
    // Without this bound the test would pass even if all 300 tables were refused at open and the
    // reading and writing above never ran.
    EXPECT_GT(opened, 30) << "the damage should leave some tables readable";
}

} // namespace

// The message window's text of a failure is Korean: the engine's English detail ("tag … lists
// record …") stays in message(), for the log; a detail worded in Korean is shown.
TEST(StatusText, TheUsersTextLeavesTheEnglishDetailToTheLog)
{
    // The same detail is looked for in both texts: it has to be absent from userMessage() and
    // present in message(), while the file name stays in the user's text.
    const Status index = Status::corruption(QStringLiteral("DQEC.NSX"), QStringLiteral("tag DQEC01 lists record 1 under a key"));
    EXPECT_FALSE(index.userMessage().contains(QStringLiteral("DQEC01"))) << index.userMessage().toStdString();
    EXPECT_TRUE(index.userMessage().contains(QStringLiteral("DQEC.NSX")));
    EXPECT_TRUE(index.message().contains(QStringLiteral("tag DQEC01 lists record 1")));
    const Status told = Status::invalidArgument(QStringLiteral("DQM.DBF"), QStringLiteral("관리번호가 너무 깁니다"));
    EXPECT_TRUE(told.userMessage().contains(QStringLiteral("관리번호가 너무 깁니다")));
}
