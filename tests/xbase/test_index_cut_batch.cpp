// An indexed append whose index batch the disk refuses part-way (the index's growth on a full
// disk): the batch is finished from its record or the row's keys taken back before anything
// reads the index again, and the retry stores the row once. Every write of the batch is
// refused in turn; the index is checked against the rows by the format tests' own reader.

#include "FullDisk.h"
#include "NsxTestSupport.h"
#include "XbaseTestSupport.h"

#include "DiskFile.h"
#include "WriteIntent.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <functional>
#include <iostream>

using namespace dq::xbase;

namespace {

bool isIndexFile(const QString &path) { return path.endsWith(".NSX", Qt::CaseInsensitive); }

// The character field `name` of every record of a DBF image, deleted ones included (the
// index lists them as well), read straight from the layout. Records are counted from the
// file's length: a table held alone writes its header's count when it is closed.
std::vector<QByteArray> columnOf(const QByteArray &dbf, const QByteArray &name)
{
    const int headerLength = nsxtest::u16(dbf, 8);
    const int recordLength = nsxtest::u16(dbf, 10);
    const uint32_t count = uint32_t((dbf.size() - headerLength) / recordLength);
    int offset = 1, width = 0;
    for (qsizetype at = 32; at + 32 <= headerLength && uint8_t(dbf[at]) != 0x0D; at += 32) {
        const QByteArray field = dbf.mid(at, 11).split('\0').front();
        const int w = uint8_t(dbf[at + 16]);
        if (field == name) {
            width = w;
            break;
        }
        offset += w;
    }
    std::vector<QByteArray> out;
    for (uint32_t r = 0; r < count && width > 0; ++r)
        out.push_back(dbf.mid(headerLength + qsizetype(r) * recordLength + offset, width));
    return out;
}

// "" when tag `tag` of the index file is a sound tree listing exactly one entry per record of
// the table, under the record's value of `field`; otherwise what is wrong.
std::string tagMatchesRows(const QString &folder, const QByteArray &tag, const QByteArray &field)
{
    const QByteArray nsx = nsxtest::readAll(folder + "/T.NSX");
    const QByteArray dbf = nsxtest::readAll(folder + "/T.DBF");
    std::vector<nsxtest::Entry> entries;
    if (std::string fault = nsxtest::walkTag(nsx, tag, entries); !fault.empty())
        return fault;
    std::vector<nsxtest::Entry> expected;
    const std::vector<QByteArray> values = columnOf(dbf, field);
    for (size_t r = 0; r < values.size(); ++r)
        expected.push_back(nsxtest::Entry{values[r], uint32_t(r + 1)});
    std::sort(expected.begin(), expected.end(), [](const nsxtest::Entry &a, const nsxtest::Entry &b) {
        return a.key != b.key ? a.key < b.key : a.rec < b.rec;
    });
    if (entries != expected)
        return tag.toStdString() + ": " + std::to_string(entries.size()) + " entries for " + std::to_string(expected.size())
               + " records, or under keys the records do not hold";
    return std::string();
}

std::string indexMatchesRows(const QString &folder)
{
    std::string fault = tagMatchesRows(folder, "NAME", "NAME");
    return fault.empty() ? tagMatchesRows(folder, "CODE", "CODE") : fault;
}

// The names of the live rows of the table file, in the order of the NAME tag.
QStringList liveNames(const QString &folder)
{
    const QByteArray dbf = nsxtest::readAll(folder + "/T.DBF");
    const std::vector<QByteArray> names = columnOf(dbf, "NAME");
    const int headerLength = nsxtest::u16(dbf, 8), recordLength = nsxtest::u16(dbf, 10);
    std::vector<QByteArray> live;
    for (size_t r = 0; r < names.size(); ++r)
        if (dbf[headerLength + qsizetype(r) * recordLength] != '*')
            live.push_back(names[r]);
    std::stable_sort(live.begin(), live.end());
    QStringList out;
    for (const QByteArray &n : live)
        out << QString::fromLatin1(n).trimmed();
    return out;
}

// Live rows of the table file named `name`.
int liveRowsNamed(const QString &folder, const QByteArray &name)
{
    const QByteArray dbf = nsxtest::readAll(folder + "/T.DBF");
    const std::vector<QByteArray> names = columnOf(dbf, "NAME");
    const int headerLength = nsxtest::u16(dbf, 8), recordLength = nsxtest::u16(dbf, 10);
    int n = 0;
    for (size_t r = 0; r < names.size(); ++r)
        if (names[r].trimmed() == name && dbf[headerLength + qsizetype(r) * recordLength] != '*')
            ++n;
    return n;
}

void copyFolder(const QString &from, const QString &to)
{
    for (const QString &name : QDir(from).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(from + "/" + name, to + "/" + name)) << name.toStdString();
}

class IndexCutBatchTest : public xbasetest::XbaseTest {
protected:
    // A table with tags NAME and CODE holding as many rows as leave the next append's NAME key
    // to split a full leaf: its batch grows the index file. Made once, copied per case.
    static void SetUpTestSuite()
    {
        base_ = new QTemporaryDir;
        Environment env;
        env.lockTimeoutMs = 300;
        const QString folder = base_->path();
        ASSERT_TRUE(Dataset::create(folder, "T.DBF", sampleColumns(), {}, &env).isOk());
        {
            Dataset ds(&env);
            onTable(ds, folder);
            ds.setExclusive(true);
            ASSERT_TRUE(ds.open());
            ASSERT_TRUE(ds.createTag("NAME", "NAME"));
            ASSERT_TRUE(ds.createTag("CODE", "CODE"));
        }
        Dataset ds(&env);
        onTable(ds, folder);
        ASSERT_TRUE(ds.open());
        for (int i = 0; i < 2000; ++i) {
            // Probed on a copy: the row that would grow the index is left out of the base.
            QTemporaryDir probe;
            copyFolder(folder, probe.path());
            const int64_t before = QFileInfo(probe.path() + "/T.NSX").size();
            (void)growingWrites(env, probe.path(), true);
            if (QFileInfo(probe.path() + "/T.NSX").size() > before)
                return;
            addRow(ds, QString("r%1").arg(i, 4, 10, QChar('0')), i, QString::number(i % 7));
        }
        FAIL() << "no append grew the index";
    }
    static void TearDownTestSuite()
    {
        delete base_;
        base_ = nullptr;
    }

    // Appends the row that grows the index on the table in folder, shared or held alone, and
    // returns the writes of its index batch as the disk's probe sees them.
    static int growingWrites(Environment &env, const QString &folder, bool shared)
    {
        Dataset p(&env);
        onTable(p, folder);
        p.setExclusive(!shared);
        EXPECT_TRUE(p.open());
        int writes = 0;
        dqtest::FullDisk counter([&](const QString &path) { return isIndexFile(path) && (++writes, false); });
        addRow(p, "zgrow", 1, "G1");
        return writes;
    }

    static void onTable(Dataset &d, const QString &folder)
    {
        d.setFolder(folder);
        d.setTableName("T.DBF");
    }

    // The row that grows the index, appended and given its values, not yet stored.
    static void beginGrowingRow(Dataset &ds)
    {
        ASSERT_TRUE(ds.appendBlank());
        ASSERT_TRUE(ds.lockRecord());
        ASSERT_TRUE(ds.setField("NAME", "zgrow"));
        ASSERT_TRUE(ds.setField("CODE", "G1"));
    }

    // A copy of the base table in dir, opened on ds, with the row that grows the index begun;
    // rows is the count before it.
    static void openCopyWithGrowingRow(const QTemporaryDir &dir, Dataset &ds, uint32_t &rows)
    {
        copyFolder(base_->path(), dir.path());
        onTable(ds, dir.path());
        ASSERT_TRUE(ds.open());
        rows = ds.recordCount();
        ASSERT_NO_FATAL_FAILURE(beginGrowingRow(ds));
    }

    // Stores the begun row while the disk refuses the writes `refuse` names: the store fails.
    static void storeOnFullDisk(Dataset &ds, std::function<bool(const QString &path)> refuse)
    {
        dqtest::FullDisk disk(std::move(refuse));
        EXPECT_FALSE(ds.unlockRecord());
    }

    static inline QTemporaryDir *base_ = nullptr;
};

// Write k of the growing append's index batch is refused (k over every write of it), once
// (the space freed at once) or from there on until the space is freed, in shared use and with
// the table held alone. Afterwards the index lists every row under its own keys (at once
// where the disk takes the writes again, else before any read of it is answered), and the
// retry stores the row once, with its keys.
TEST_F(IndexCutBatchTest, EveryWriteOfAGrowingBatchRefusedLeavesTheIndexWholeAndTheRetryStoresOnce)
{
    std::cout << "use | write refused | until freed | index after | other user's walk meanwhile | after retry\n";
    for (const bool shared : {true, false}) {
        int batchWrites = 0;
        {
            QTemporaryDir dry;
            copyFolder(base_->path(), dry.path());
            batchWrites = growingWrites(env, dry.path(), shared);
        }
        ASSERT_GT(batchWrites, 1);
        for (int k = 0; k < batchWrites; ++k) {
            for (const bool untilFreed : {false, true}) {
                SCOPED_TRACE(testing::Message() << (shared ? "shared, " : "held alone, ") << "write " << k
                                                << (untilFreed ? " and every later one" : " alone"));
                QTemporaryDir dir;
                copyFolder(base_->path(), dir.path());
                Dataset ds(&env), other(&env);
                for (Dataset *d : {&ds, &other}) {
                    onTable(*d, dir.path());
                }
                ds.setExclusive(!shared);
                ASSERT_TRUE(ds.open());
                if (shared) {
                    ASSERT_TRUE(other.open());
                    ASSERT_TRUE(other.setOrder("NAME"));
                    ASSERT_TRUE(other.first());
                }
                const uint32_t rows = ds.recordCount();

                ASSERT_NO_FATAL_FAILURE(beginGrowingRow(ds));
                int writes = 0;
                auto disk = std::make_unique<dqtest::FullDisk>([&](const QString &path) {
                    return isIndexFile(path) && (untilFreed ? writes++ >= k : writes++ == k);
                });
                EXPECT_FALSE(ds.unlockRecord());
                EXPECT_EQ(ds.lastError().code(), Status::Code::IoError) << ds.lastError().message().toStdString();

                const std::string after = indexMatchesRows(dir.path());
                std::string meanwhile = "-";
                if (!untilFreed) {
                    EXPECT_EQ(after, "") << "the index is not whole once the disk takes writes again";
                } else if (shared) {
                    // Another user walks the index while the space is still gone: the rows it
                    // is given are the table's live rows, or the walk is refused with the
                    // disk's failure. Never a row the index lists under a key it does not hold.
                    QStringList walked;
                    for (bool ok = other.first(); ok; ok = other.next())
                        walked << other.field("NAME").trimmed();
                    const bool refused = !other.lastError().isOk();
                    meanwhile = refused ? "refused (" + other.lastError().message().toStdString() + ")" : "rows in step";
                    if (refused)
                        EXPECT_EQ(other.lastError().code(), Status::Code::IoError) << meanwhile;
                    else
                        EXPECT_EQ(walked, liveNames(dir.path()));
                }
                disk.reset();

                if (shared) {
                    // Once the space is back, every read is answered from a whole index.
                    ASSERT_TRUE(other.seekExact("r0001")) << other.lastError().message().toStdString();
                    EXPECT_EQ(indexMatchesRows(dir.path()), "");
                }

                // The user's next try: the row, its values still set, locked and stored again.
                ASSERT_TRUE(ds.lockRecord()) << ds.lastError().message().toStdString();
                ASSERT_TRUE(ds.unlockRecord()) << ds.lastError().message().toStdString();
                ASSERT_TRUE(ds.commit());
                EXPECT_EQ(ds.recordCount(), rows + 1) << "the retry stores into the row the refused append left";
                if (!shared)
                    ASSERT_TRUE(ds.close());
                const std::string retried = indexMatchesRows(dir.path());
                EXPECT_EQ(retried, "");
                EXPECT_EQ(liveRowsNamed(dir.path(), "zgrow"), 1);
                if (!shared)
                    ASSERT_TRUE(other.open());
                ASSERT_TRUE(other.setOrder("NAME"));
                ASSERT_TRUE(other.seekExact("zgrow")) << other.lastError().message().toStdString();
                EXPECT_EQ(other.field("CODE").trimmed(), "G1");
                EXPECT_FALSE(other.isDeleted());
                QStringList walked;
                for (bool ok = other.first(); ok; ok = other.next())
                    walked << other.field("NAME").trimmed();
                EXPECT_EQ(walked, liveNames(dir.path()));

                std::cout << (shared ? "shared" : "alone") << " | " << k << " | " << (untilFreed ? "yes" : "no") << " | "
                          << (after.empty() ? "whole" : "not yet: " + after) << " | " << meanwhile << " | "
                          << (retried.empty() ? "one row, index whole" : retried) << "\n";
            }
        }
    }
}

// The writer of a batch cut short closes while the disk is still full: the next opener
// finishes the batch from its record before it reads, and the refused row shows nowhere.
TEST_F(IndexCutBatchTest, ABatchCutShortIsFinishedByTheNextOpener)
{
    QTemporaryDir dir;
    copyFolder(base_->path(), dir.path());
    {
        Dataset ds(&env);
        onTable(ds, dir.path());
        ASSERT_TRUE(ds.open());
        ASSERT_NO_FATAL_FAILURE(beginGrowingRow(ds));
        int writes = 0;
        dqtest::FullDisk disk([&](const QString &path) { return isIndexFile(path) && writes++ >= 1; });
        EXPECT_FALSE(ds.unlockRecord());
        ASSERT_NE(indexMatchesRows(dir.path()), "") << "the batch was meant to be cut short";
        ds.close();
    }
    Dataset next(&env);
    onTable(next, dir.path());
    ASSERT_TRUE(next.open()) << next.lastError().message().toStdString();
    ASSERT_TRUE(next.setOrder("NAME"));
    QStringList walked;
    for (bool ok = next.first(); ok; ok = next.next())
        walked << next.field("NAME").trimmed();
    EXPECT_TRUE(next.lastError().isOk()) << next.lastError().message().toStdString();
    EXPECT_EQ(walked, liveNames(dir.path()));
    EXPECT_FALSE(walked.contains("zgrow"));
    EXPECT_FALSE(walked.contains(""));
    EXPECT_EQ(indexMatchesRows(dir.path()), "");
}

// Slots of the intent log that stand with an intent: a writer's at work, or one left for
// the repair.
int intentsStanding(const QString &folder)
{
    const QByteArray log = nsxtest::readAll(IntentLog::pathFor(folder + "/T.DBF"));
    return int(log.mid(int(IntentLog::kDirectoryOffset), IntentLog::kSlots).count(char(2)));
}

// After a batch cut short, the user's next tries are refused before any write (another user
// holds the index lock): each is a lock time-out and no more, leaves no slot of the intent
// log behind (slots left at every try would, after 255 of them, refuse every store), and
// once the lock is free the retry stores the row once, the index in step with the rows.
TEST_F(IndexCutBatchTest, TriesRefusedBeforeAnyWriteAfterABatchCutShortLeaveNoSlotsAndTheRetryStoresOnce)
{
    QTemporaryDir dir;
    Dataset ds(&env);
    uint32_t rows = 0;
    ASSERT_NO_FATAL_FAILURE(openCopyWithGrowingRow(dir, ds, rows));
    // The disk fills in the middle of the index batch; from there on the intent log is
    // refused as well, so the repair tried at once cannot even begin.
    storeOnFullDisk(ds, [writes = 0](const QString &path) mutable {
        if (isIndexFile(path))
            return writes++ >= 1;
        return writes > 1 && path.endsWith(".NXJ", Qt::CaseInsensitive);
    });
    ASSERT_EQ(ds.lastError().code(), Status::Code::IoError) << ds.lastError().message().toStdString();
    const int leftByTheCut = intentsStanding(dir.path());
    ASSERT_GE(leftByTheCut, 1) << "the batch was meant to be cut short and left for the repair";

    // The space is back; another user is inside a batch of the index.
    auto holder = DiskFile::open(dir.path() + "/T.NSX", DiskFile::Access::ReadWrite);
    ASSERT_TRUE(holder.isOk()) << holder.status().message().toStdString();
    ASSERT_TRUE(holder->tryLock(0x7FFFFFFE, 1, DiskFile::LockKind::Exclusive));
    for (int attempt = 0; attempt < 4; ++attempt) {
        SCOPED_TRACE(testing::Message() << "try " << attempt);
        ASSERT_TRUE(ds.lockRecord()) << ds.lastError().message().toStdString();
        EXPECT_FALSE(ds.unlockRecord());
        EXPECT_EQ(ds.lastError().code(), Status::Code::LockTimeout) << ds.lastError().message().toStdString();
        EXPECT_LE(intentsStanding(dir.path()), leftByTheCut) << "a refused try left its slot behind";
    }
    holder->unlock(0x7FFFFFFE, 1);

    ASSERT_TRUE(ds.lockRecord()) << ds.lastError().message().toStdString();
    ASSERT_TRUE(ds.unlockRecord()) << ds.lastError().message().toStdString();
    ASSERT_TRUE(ds.commit());
    EXPECT_EQ(ds.recordCount(), rows + 1);
    EXPECT_EQ(intentsStanding(dir.path()), 0);
    EXPECT_EQ(indexMatchesRows(dir.path()), "");
    EXPECT_EQ(liveRowsNamed(dir.path(), "zgrow"), 1);
    ASSERT_TRUE(ds.setOrder("NAME"));
    ASSERT_TRUE(ds.seekExact("zgrow")) << ds.lastError().message().toStdString();
    EXPECT_EQ(ds.field("CODE").trimmed(), "G1");
    QStringList walked;
    for (bool ok = ds.first(); ok; ok = ds.next())
        walked << ds.field("NAME").trimmed();
    EXPECT_EQ(walked, liveNames(dir.path()));
}

} // namespace

namespace {

// The row whose batch was cut short is tried again once the repair has given it the keys of
// the deleted blank it was put back to, and that try is refused before its batch (another
// user holds the index lock): the next try still starts from that blank, so its keys go and
// the row is listed once, under its own values.
TEST_F(IndexCutBatchTest, ATryRefusedAfterTheRepairOfItsCutBatchStillReplacesTheBlanksKeys)
{
    QTemporaryDir dir;
    copyFolder(base_->path(), dir.path());
    Dataset ds(&env), other(&env);
    onTable(ds, dir.path());
    onTable(other, dir.path());
    ASSERT_TRUE(ds.open());
    ASSERT_TRUE(other.open());
    const uint32_t rows = ds.recordCount();
    ASSERT_NO_FATAL_FAILURE(beginGrowingRow(ds));
    {
        int writes = 0;
        dqtest::FullDisk disk([&](const QString &path) { return isIndexFile(path) && writes++ >= 1; });
        EXPECT_FALSE(ds.unlockRecord());
        ASSERT_TRUE(ds.lastError().isDiskFull()) << ds.lastError().message().toStdString();
    }
    // The space is back: the other user's read repairs the batch and gives the row its keys.
    ASSERT_TRUE(other.setOrder("NAME"));
    ASSERT_TRUE(other.seekExact("r0001")) << other.lastError().message().toStdString();
    ASSERT_EQ(indexMatchesRows(dir.path()), "");

    auto holder = DiskFile::open(dir.path() + "/T.NSX", DiskFile::Access::ReadWrite);
    ASSERT_TRUE(holder.isOk()) << holder.status().message().toStdString();
    ASSERT_TRUE(holder->tryLock(0x7FFFFFFE, 1, DiskFile::LockKind::Exclusive));
    ASSERT_TRUE(ds.lockRecord()) << ds.lastError().message().toStdString();
    EXPECT_FALSE(ds.unlockRecord());
    EXPECT_EQ(ds.lastError().code(), Status::Code::LockTimeout) << ds.lastError().message().toStdString();
    holder->unlock(0x7FFFFFFE, 1);
    EXPECT_EQ(indexMatchesRows(dir.path()), "");

    ASSERT_TRUE(ds.lockRecord()) << ds.lastError().message().toStdString();
    ASSERT_TRUE(ds.unlockRecord()) << ds.lastError().message().toStdString();
    ASSERT_TRUE(ds.commit());
    EXPECT_EQ(ds.recordCount(), rows + 1);
    EXPECT_EQ(indexMatchesRows(dir.path()), "");
    EXPECT_EQ(liveRowsNamed(dir.path(), "zgrow"), 1);
}

} // namespace

namespace {

// The window's path after a new row's batch was cut short: the failed store is taken back
// (the row stored as a deleted blank) and its lock let go, as a user's save does, then the
// next line is begun with the same dataset. The batch is repaired at once (the space came
// back); the take-back is refused (another user holds the index), and so is its unlock:
// the row, repaired and so no longer new, must stay locked for the next try, which stores
// the take-back and goes on with the next line.
TEST_F(IndexCutBatchTest, ARowRepairedAfterItsCutBatchStaysLockedWhileItsTakeBackIsRefused)
{
    QTemporaryDir dir;
    Dataset ds(&env);
    uint32_t rows = 0;
    ASSERT_NO_FATAL_FAILURE(openCopyWithGrowingRow(dir, ds, rows));
    storeOnFullDisk(ds, [writes = 0](const QString &path) mutable { return isIndexFile(path) && writes++ == 1; });
    ASSERT_TRUE(ds.lastError().isDiskFull()) << ds.lastError().message().toStdString();
    ASSERT_EQ(indexMatchesRows(dir.path()), "") << "the batch was meant to be repaired at once";

    auto holder = DiskFile::open(dir.path() + "/T.NSX", DiskFile::Access::ReadWrite);
    ASSERT_TRUE(holder.isOk()) << holder.status().message().toStdString();
    ASSERT_TRUE(holder->tryLock(0x7FFFFFFE, 1, DiskFile::LockKind::Exclusive));
    EXPECT_FALSE(ds.cancelChanges());
    EXPECT_FALSE(ds.unlockRecord());
    EXPECT_EQ(ds.lastError().code(), Status::Code::LockTimeout) << ds.lastError().message().toStdString();
    EXPECT_TRUE(ds.isRecordLocked()) << "the row's change is pending: its lock stays";
    holder->unlock(0x7FFFFFFE, 1);

    ASSERT_TRUE(ds.appendBlank()) << ds.lastError().message().toStdString();
    ASSERT_TRUE(ds.setField("NAME", "znext"));
    ASSERT_TRUE(ds.setField("CODE", "G2"));
    ASSERT_TRUE(ds.unlockRecord()) << ds.lastError().message().toStdString();
    ASSERT_TRUE(ds.commit());
    EXPECT_EQ(ds.recordCount(), rows + 2);
    EXPECT_EQ(indexMatchesRows(dir.path()), "");
    EXPECT_EQ(liveRowsNamed(dir.path(), "zgrow"), 0) << "the taken-back row shows";
    EXPECT_EQ(liveRowsNamed(dir.path(), "znext"), 1);
}

} // namespace
