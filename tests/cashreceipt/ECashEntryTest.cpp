// The entry rules headless: next numbers, kinds, totals, the search column, the save with its
// duplicate checks, approved rows kept, and two processes saving new receipts at once.
#include "ECashRegisterFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

using ecashregtest::ECashRegisterFixture;

// An empty table starts the series at 1000-00001. After that the highest number counts, not the
// last one stored: 1000-00099 goes in before 1000-00007, and the next is still 1000-00100.
TEST_F(ECashRegisterFixture, NextNumberFollowsTheLastDocumentNumber)
{
    EXPECT_EQ(ECashEntry::nextNumber(table), QStringLiteral("1000-00001"));
    add(QStringLiteral("1000-00099"), QString(), 1, 0);
    add(QStringLiteral("1000-00007"), QString(), 1, 0);
    EXPECT_EQ(ECashEntry::nextNumber(table), QStringLiteral("1000-00100"));
}

TEST(ECashEntryRules, KindTotalAndSearchColumn)
{
    // Hyphens do not matter, and an empty identity counts as 사업. The first and last rows differ
    // only in the final digit, so it is the check digit that decides, not the length. For
    // 220816251 the weighted sum is 2+6+0+8+3+42+2+15+5 = 83, and 10 - 3 gives the 7.
    const struct {
        const char *identity;
        const char *kind;
    } kinds[] = {
        {"220-81-62517", "사업"}, // a business number with a valid check digit
        {"2208162517", "사업"},
        {"", "사업"},
        {"010-1234-5678", "개인"},
        {"01012345678", "개인"},
        {"8001011234567", "개인"},
        {"220-81-62518", "개인"}, // wrong check digit
    };
    for (const auto &k : kinds)
        EXPECT_EQ(ECashEntry::kindOf(QString::fromUtf8(k.identity)), QString::fromUtf8(k.kind)) << k.identity;
    EXPECT_EQ(ECashEntry::total(QStringLiteral("10,000"), QStringLiteral("1,000")), 11000);
    // 3,000,000,000 does not fit a signed 32-bit integer, so a total kept in an int would fail
    // here.
    EXPECT_EQ(ECashEntry::total(QStringLiteral("3000000000"), QStringLiteral("0")), 3000000000LL);
    // Hyphens and blanks are dropped inside each part. The empty third part keeps its comma, so
    // the name stays in fourth place.
    EXPECT_EQ(ECashEntry::searchColumn(QStringLiteral("1000-00001"), QStringLiteral("010-1234 5678"), QString(),
                                       QStringLiteral("홍 길동")),
              QStringLiteral("100000001,01012345678,,홍길동"));
}

TEST_F(ECashRegisterFixture, SaveChecksNumbersAndKeepsApprovedRows)
{
    // The record number is kept because the cursor moves on with later rows; go() and at() use it
    // to come back.
    const uint32_t first = add(QStringLiteral("1000-00001"), QStringLiteral("010-1234-5678"), 10000, 1000);
    EXPECT_EQ(at(first, "DQEC65"), QStringLiteral("100000001,01012345678,,홍길동"));
    EXPECT_EQ(at(first, "DQEC16"), QStringLiteral("P"));

    ECashEntryValues v;
    v.number = QStringLiteral("1000-00001");
    v.month = QStringLiteral("2026.12");
    EXPECT_EQ(ECashEntry::save(table, v, true), ECashEntry::Result::NumberTaken);
    // A number of blanks only is refused as blank, not stored as a number of its own.
    v.number = QStringLiteral("  ");
    EXPECT_EQ(ECashEntry::save(table, v, true), ECashEntry::Result::BlankNumber);
    const uint32_t second = add(QStringLiteral("1000-00002"), QString(), 5000, 500);

    // Editing keeps its own number; another row's number is refused.
    table.go(second);
    // load reads the row under the cursor, and save with false writes back to that row, so the
    // cursor has to be on it before each edit.
    ECashEntryValues e = ECashEntry::load(table);
    e.item = QStringLiteral("사과");
    EXPECT_EQ(ECashEntry::save(table, e, false), ECashEntry::Result::Saved);
    e.number = QStringLiteral("1000-00001");
    table.go(second);
    EXPECT_EQ(ECashEntry::save(table, e, false), ECashEntry::Result::NumberTaken);

    // An approved row keeps month, kind, identity and amounts.
    table.go(first);
    // The approval is written straight into the row, under its record lock, and load follows it so
    // that the edit starts from an approved receipt.
    table.lockRecord();
    table.setField(QStringLiteral("DQEC10"), QStringLiteral("승인완료"));
    table.setField(QStringLiteral("DQEC05"), QStringLiteral("123456789"));
    table.unlockRecord();
    ECashEntryValues a = ECashEntry::load(table);
    a.identity = QStringLiteral("220-81-62517");
    a.kind = QStringLiteral("사업");
    a.supply = 1;
    a.month = QStringLiteral("2020.01");
    a.name = QStringLiteral("김철수");
    // Changes to the protected columns do not make the save fail: they are dropped, while the new
    // name is stored.
    EXPECT_EQ(ECashEntry::save(table, a, false), ECashEntry::Result::Saved);
    EXPECT_EQ(at(first, "DQEC04"), QStringLiteral("010-1234-5678"));
    EXPECT_EQ(at(first, "DQEC03"), QStringLiteral("개인"));
    EXPECT_EQ(at(first, "DQEC02"), QStringLiteral("2026.12"));
    // This reads the row under the cursor, unlike at(), which is given the record.
    EXPECT_EQ(table.fieldNumber(QStringLiteral("DQEC06")), 10000);
    EXPECT_EQ(at(first, "DQEC15"), QStringLiteral("김철수"));
    // The search column is rebuilt even for an approved row: the new name is in it, and DQEC05 now
    // fills the third part.
    EXPECT_EQ(at(first, "DQEC65"), QStringLiteral("100000001,01012345678,123456789,김철수"));
}

namespace {
const char *kFolderVar = "DQ_ECASH_WRITER_FOLDER";
}

// Run by the test below in a child process: waits for the start file, then saves as the entry
// window does (a taken number is answered "yes": the next number is proposed and tried).
TEST(ECashWriterAgent, DISABLED_Run)
{
    const QString folder = qEnvironmentVariable(kFolderVar);
    ASSERT_FALSE(folder.isEmpty());
    dq::xbase::Dataset t;
    ASSERT_TRUE(OpenTableDQECASH(folder, t, true, false));
    ECashEntryValues v;
    // The number is taken before the start signal, so both writers hold 1000-00001 and are bound
    // to collide. Taking it after the wait would let one writer see the other's row and miss the
    // case.
    v.number = ECashEntry::nextNumber(t);
    v.month = QStringLiteral("2026.12");
    // The process id in the file's name lets the parent tell which writer is ready.
    QFile(folder + "/ready-" + QString::number(QCoreApplication::applicationPid())).open(QIODevice::WriteOnly);
    while (!QFile::exists(folder + "/go"))
        QThread::msleep(1);
    ECashEntry::Result r = ECashEntry::Result::NumberTaken;
    // The writer that comes second gets NumberTaken for 1000-00001, asks again, and saves
    // 1000-00002 on its next try. The limit of five keeps a number that stays taken from looping
    // forever.
    for (int tries = 0; tries < 5 && r == ECashEntry::Result::NumberTaken; ++tries) {
        r = ECashEntry::save(t, v, true);
        if (r == ECashEntry::Result::NumberTaken)
            v.number = ECashEntry::nextNumber(t);
    }
    ASSERT_EQ(r, ECashEntry::Result::Saved);
}

TEST_F(ECashRegisterFixture, TwoProcessesSavingNewReceiptsStoreTwoNumbers)
{
    table.close();
    QProcess writers[2];
    for (QProcess &p : writers) {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(kFolderVar, folder);
        p.setProcessEnvironment(e);
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        // The child is this same test program, filtered to the one agent test; being DISABLED_, it
        // runs only with the second flag.
        p.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=ECashWriterAgent.DISABLED_Run", "--gtest_also_run_disabled_tests", "--gtest_brief=1"});
        ASSERT_TRUE(p.waitForStarted());
    }
    for (QProcess &p : writers)
        while (!QFile::exists(folder + "/ready-" + QString::number(p.processId())) && p.state() == QProcess::Running)
            QThread::msleep(1);
    // Written after the wait for both ready files, so the two saves start as close together as
    // possible.
    QFile(folder + "/go").open(QIODevice::WriteOnly);
    for (QProcess &p : writers) {
        ASSERT_TRUE(p.waitForFinished(120000));
        // A failed assertion in the child makes its exit code nonzero, which is how it reaches
        // this test.
        EXPECT_EQ(p.exitCode(), 0);
    }
    ASSERT_TRUE(OpenTableDQECASH(folder, table, false, false));
    QStringList numbers;
    for (bool ok = table.first(); ok && !table.eof(); ok = table.next())
        numbers << table.field(QStringLiteral("DQEC18")).trimmed();
    // Which writer wins is open, so the record order may differ between runs.
    numbers.sort();
    EXPECT_EQ(numbers, (QStringList{"1000-00001", "1000-00002"}));
}
