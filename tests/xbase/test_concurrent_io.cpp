// On a network folder every write and flush is a round trip, so the page writes of an index
// batch recorded ahead, and the flushes of a table's files at the full commit level, go out
// several at once. Forced here on the local disk, that path must leave the very bytes the
// plain loop leaves, write the root header only once every page is written, and report a
// write or flush that fails.
#include "TestSupport.h"
#include "XbaseTestSupport.h"

#include "DiskFile.h"
#include "NsxCursor.h"
#include "NsxFile.h"
#include "NsxTestSupport.h"

#include <QFileInfo>
#include <QScopeGuard>

#include <fcntl.h>
#include <optional>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace dq::xbase;
using namespace xbasetest;
using nsxtest::MemTable;

// Every write and flush of the engine's files, as the test probe is asked about them, in the
// order they reach the operating system. Each call is held back a moment, so calls that go
// out together overlap for certain and the peak of calls under way at once shows it.
class CioCallLog {
public:
    struct Call {
        io::Op op;
        QString file; // name only
        int64_t offset;
        int underWay = 0; // calls of its kind under way as it began, itself included
    };
    using FailWhen = std::function<bool(const Call &)>;

    explicit CioCallLog(FailWhen failWhen = {}) : failWhen_(std::move(failWhen))
    {
        io::setFaultProbeForTests([this](io::Op op, const QString &path, int64_t offset) {
            std::atomic<int> &under = op == io::Op::Sync ? syncsUnderWay_ : op == io::Op::Read ? readsUnderWay_ : writesUnderWay_;
            std::atomic<int> &peak = op == io::Op::Sync ? syncPeak_ : op == io::Op::Read ? readPeak_ : writePeak_;
            const int now = ++under;
            const Call call{op, QFileInfo(path).fileName(), offset, now};
            for (int seen = peak.load(); now > seen && !peak.compare_exchange_weak(seen, now);) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(op == io::Op::Sync ? 5 : 2));
            --under;
            std::lock_guard<std::mutex> hold(mutex_);
            calls_.push_back(call);
            return failWhen_ && failWhen_(call) ? EIO : 0;
        });
    }
    ~CioCallLog() { io::setFaultProbeForTests({}); }

    std::vector<Call> calls(io::Op op, const QString &file) const
    {
        std::lock_guard<std::mutex> hold(mutex_);
        std::vector<Call> out;
        for (const Call &c : calls_)
            if (c.op == op && c.file == file)
                out.push_back(c);
        return out;
    }
    std::vector<Call> all() const
    {
        std::lock_guard<std::mutex> hold(mutex_);
        return calls_;
    }
    int writePeak() const { return writePeak_; }
    int syncPeak() const { return syncPeak_; }
    int readPeak() const { return readPeak_; }

private:
    FailWhen failWhen_;
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
    std::atomic<int> writesUnderWay_{0}, syncsUnderWay_{0}, readsUnderWay_{0}, writePeak_{0}, syncPeak_{0}, readPeak_{0};
};

constexpr int kCioTags = 8;

QByteArray cioName(int i) { return "NAME" + QByteArray::number(i).rightJustified(5, '0'); }

// Eight tags, each tree in a region of its own, as the tables of the system have them: a new
// row changes a page in each, far apart, and each such page is a write of its own.
std::vector<NsxTagSpec> cioTags()
{
    std::vector<NsxTagSpec> tags;
    for (int i = 0; i < kCioTags; ++i)
        tags.push_back({QStringLiteral("T%1").arg(i), i % 2 == 0 ? QStringLiteral("NAME") : QStringLiteral("CODE+NAME")});
    return tags;
}

// An index of those tags over 3000 rows, opened again with the write path under test. The
// batches are recorded ahead by a hook, as the dataset's intent log does.
struct CioIndex {
    QTemporaryDir dir;
    QString path;
    MemTable table{{{"NAME", 'C', 12}, {"CODE", 'C', 6}}};
    std::unique_ptr<NsxFile> file;
    std::vector<size_t> batchSizes; // writes per batch recorded

    explicit CioIndex(bool concurrent, bool readsAhead = false) : path(dir.filePath(QStringLiteral("X.NSX")))
    {
        for (int i = 0; i < 3000; ++i)
            table.append({cioName(i * 3), QByteArray::number(i % 23)});
        {
            auto built = NsxFile::create(path, table.fields());
            if (!built.isOk()) {
                ADD_FAILURE() << built.status().message().toStdString();
                return;
            }
            const NsxStatus s = (*built)->createTags(cioTags(), table.source());
            EXPECT_TRUE(s.isOk()) << s.message().toStdString();
        }
        auto opened = NsxFile::open(path, table.fields(), options(concurrent, readsAhead));
        if (!opened.isOk()) {
            ADD_FAILURE() << opened.status().message().toStdString();
            return;
        }
        file = std::move(*opened);
        file->setWriteHooks({}, [this](uint16_t, const std::vector<NsxWrite> &w) {
            batchSizes.push_back(w.size());
            return NsxStatus::ok();
        });
    }

    static NsxOpenOptions options(bool concurrent, bool readsAhead)
    {
        NsxOpenOptions o;
        o.concurrentWrites = concurrent;
        o.concurrentReads = readsAhead;
        return o;
    }

    // Another user, with the index open on its own, adds a row with the name of key.
    void otherUserAdds(int key)
    {
        auto other = NsxFile::open(path, table.fields(), options(false, false));
        ASSERT_TRUE(other.isOk());
        const uint32_t r = table.append({cioName(key), "3"});
        ASSERT_TRUE((*other)->addRecord(r, table.record(r)).isOk());
    }

    // Closes the index and checks every tag's tree; the file's bytes.
    QByteArray closeAndCheckTrees()
    {
        file.reset();
        const QByteArray now = nsxtest::readAll(path);
        for (int tag = 0; tag < kCioTags; ++tag) {
            nsxtest::TreeChecker check(now, tag);
            EXPECT_EQ(check.run(), "") << "tag " << tag;
        }
        return now;
    }

    // Opened again, the first tag finds the name of each key.
    void expectFound(std::initializer_list<int> keys) const
    {
        auto reopened = NsxFile::open(path, table.fields(), options(false, false));
        ASSERT_TRUE(reopened.isOk());
        for (const int key : keys) {
            NsxCursor c(**reopened, 0);
            ASSERT_TRUE(c.seekExact(cioName(key)).isOk());
            EXPECT_TRUE(c.found()) << key;
        }
    }
};

// One write batch (or a few) of each kind a save makes.
struct CioBatch {
    const char *name;
    std::function<NsxStatus(NsxFile &, MemTable &)> run;
};

NsxStatus cioInBatch(NsxFile &f, const std::function<NsxStatus()> &changes)
{
    NsxStatus s = f.beginWrite();
    if (!s)
        return s;
    const NsxStatus c = changes();
    const NsxStatus e = f.endWrite();
    return c.isOk() ? e : c;
}

const std::vector<CioBatch> &cioBatches()
{
    static const std::vector<CioBatch> batches = {
        {"one new row", [](NsxFile &f, MemTable &t) {
             const uint32_t r = t.append({cioName(451), "7"});
             return f.addRecord(r, t.record(r));
         }},
        {"new rows scattered over many leaves of every tag, one batch", [](NsxFile &f, MemTable &t) {
             return cioInBatch(f, [&] {
                 for (int i = 0; i < 40; ++i) {
                     const uint32_t r = t.append({cioName(i * 223 + 1), QByteArray::number(i % 23)});
                     if (NsxStatus s = f.addRecord(r, t.record(r)); !s)
                         return s;
                 }
                 return NsxStatus::ok();
             });
         }},
        {"many new rows in one batch (pages split, new pages at the end)", [](NsxFile &f, MemTable &t) {
             return cioInBatch(f, [&] {
                 for (int i = 0; i < 400; ++i) {
                     const uint32_t r = t.append({cioName(i * 7 + 1), QByteArray::number(i % 31)});
                     if (NsxStatus s = f.addRecord(r, t.record(r)); !s)
                         return s;
                 }
                 return NsxStatus::ok();
             });
         }},
        {"rows whose keys change, then keys removed (pages emptied onto the free list)", [](NsxFile &f, MemTable &t) {
             NsxStatus s = cioInBatch(f, [&] {
                 for (uint32_t r = 1; r <= 120; ++r) {
                     const QByteArray before = t.recordCopy(r);
                     t.set(r, 1, QByteArray::number(r % 5 + 40));
                     if (NsxStatus u = f.updateRecord(r, before.constData(), t.record(r)); !u)
                         return u;
                 }
                 return NsxStatus::ok();
             });
             if (!s)
                 return s;
             return cioInBatch(f, [&] {
                 for (uint32_t r = 100; r <= 260; ++r)
                     if (NsxStatus d = f.removeKey(0, f.keyOf(0, t.record(r)), r); !d)
                         return d;
                 return NsxStatus::ok();
             });
         }},
    };
    return batches;
}

} // namespace

TEST(ConcurrentIo, IndexBatchesWrittenTogetherLeaveTheBytesOfTheOneByOneLoop)
{
    for (const CioBatch &batch : cioBatches()) {
        SCOPED_TRACE(batch.name);
        QByteArray bytes[2];
        uint64_t writes[2] = {};
        size_t largest = 0;
        for (bool concurrent : {false, true}) {
            CioIndex ix(concurrent);
            ASSERT_TRUE(ix.file);
            const uint64_t before = ioCounts().writes;
            const NsxStatus s = batch.run(*ix.file, ix.table);
            ASSERT_TRUE(s.isOk()) << s.message().toStdString();
            writes[concurrent] = ioCounts().writes - before;
            for (size_t n : ix.batchSizes)
                largest = std::max(largest, n);
            ix.file.reset();
            bytes[concurrent] = nsxtest::readAll(ix.path);
            for (int tag = 0; tag < kCioTags; ++tag) {
                nsxtest::TreeChecker check(bytes[concurrent], tag);
                EXPECT_EQ(check.run(), "") << "tag " << tag << (concurrent ? " written together" : " one by one");
            }
        }
        EXPECT_EQ(bytes[1], bytes[0]);
        // Pages a tag header or a few apart go as one write, the pages between them written
        // back as the file holds them.
        EXPECT_LE(writes[1], writes[0]);
        EXPECT_GT(largest, size_t(2)) << "a batch of several pages";
    }
}

// The root header goes first and once (every other user sees the change and looks for the
// record, which covers a cut anywhere after it). A page that fails stops the batch, which
// reports the failure.
TEST(ConcurrentIo, RootHeaderIsWrittenFirstAndOnceAndAFailedPageEndsTheBatch)
{
    const struct {
        bool concurrent;
        int failPage; // the n-th page write (1-based) fails; 0: none fails
    } cases[] = {
        {true, 0}, {false, 0}, {true, 1}, {true, 5}, {false, 3},
    };
    const CioBatch &big = cioBatches()[1];
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.concurrent ? "together" : "one by one") << ", failing page " << c.failPage);
        CioIndex ix(c.concurrent);
        ASSERT_TRUE(ix.file);
        std::atomic<int> pagesSeen{0};
        CioCallLog log([&](const CioCallLog::Call &call) {
            return call.op == io::Op::Write && call.file == "X.NSX" && call.offset != 0 && ++pagesSeen == c.failPage;
        });
        const NsxStatus s = big.run(*ix.file, ix.table);
        const std::vector<CioCallLog::Call> writes = log.calls(io::Op::Write, "X.NSX");
        ASSERT_GE(writes.size(), size_t(3));
        EXPECT_EQ(writes.front().offset, 0) << "the root header goes first";
        int headerWrites = 0;
        for (const CioCallLog::Call &w : writes)
            headerWrites += w.offset == 0 ? 1 : 0;
        if (c.failPage == 0) {
            ASSERT_TRUE(s.isOk()) << s.message().toStdString();
            ASSERT_EQ(ix.batchSizes.size(), size_t(1));
            EXPECT_EQ(writes.size(), ix.batchSizes[0]);
            EXPECT_EQ(headerWrites, 1) << "the root header once, before every page";
            if (c.concurrent)
                EXPECT_GT(log.writePeak(), 1) << "the pages went out together";
            else
                EXPECT_EQ(log.writePeak(), 1);
        } else {
            EXPECT_EQ(s.code(), NsxStatus::Code::IoError) << s.message().toStdString();
            EXPECT_TRUE(s.message().contains("X.NSX")) << s.message().toStdString();
            EXPECT_EQ(headerWrites, 1);
            EXPECT_NE(writes.back().offset, 0);
            if (!c.concurrent)
                EXPECT_EQ(writes.size(), size_t(1 + c.failPage)) << "no page after the failed one";
        }
    }
}

// A dataset on a network folder writes its index batches with the pages together and flushes
// its files together at the full commit level; the files come out as the plain path leaves them.
TEST(ConcurrentIo, DatasetSavesLeaveTheSameFilesOnEitherPath)
{
    QTemporaryDir dirs[2];
    for (bool concurrent : {false, true}) {
        Environment env;
        env.today = [] { return QDate(2026, 12, 13); };
        env.lockTimeoutMs = 300;
        env.concurrentIoOnLocalDisk = concurrent;
        const QString folder = dirs[concurrent].path();
        const std::vector<ColumnSpec> columns = {{"NAME", 'C', 10, 0}, {"AMOUNT", 'N', 10, 2}, {"CODE", 'C', 4, 0}, {"NOTE", 'M', 10, 0}};
        ASSERT_TRUE(Dataset::create(folder, "T.DBF", columns, {}, &env).isOk());
        {
            Dataset t(&env);
            t.setFolder(folder);
            t.setTableName("T.DBF");
            t.setExclusive(true);
            ASSERT_TRUE(t.open());
            for (const char *tag : {"NAME", "CODE", "AMOUNT"})
                ASSERT_TRUE(t.createTag(tag, tag));
            ASSERT_TRUE(t.createTag("MIX", "CODE+NAME", true));
        }
        Dataset t(&env);
        t.setFolder(folder);
        t.setTableName("T.DBF");
        t.setCommitLevel(CommitLevel::Full);
        ASSERT_TRUE(t.open()) << t.lastError().message().toStdString();
        for (int i = 1; i <= 60; ++i) {
            ASSERT_TRUE(t.appendBlank());
            ASSERT_TRUE(t.setField("NAME", QString("N%1").arg(i * 37 % 101)));
            ASSERT_TRUE(t.setFieldNumber("AMOUNT", i));
            ASSERT_TRUE(t.setField("CODE", QString("C%1").arg(i % 7)));
            ASSERT_TRUE(t.setField("NOTE", QString("memo %1").arg(i)));
            ASSERT_TRUE(t.unlockRecord()) << t.lastError().message().toStdString();
        }
        for (uint32_t r = 5; r <= 50; r += 5) {
            ASSERT_TRUE(t.go(r));
            ASSERT_TRUE(t.lockRecord());
            ASSERT_TRUE(t.setField("NAME", QString("E%1").arg(r)));
            ASSERT_TRUE(t.unlockRecord()) << t.lastError().message().toStdString();
        }
        ASSERT_TRUE(t.close());
    }
    for (const char *name : {"T.DBF", "T.SMT", "T.NSX"})
        EXPECT_EQ(readFile(dirs[1].filePath(name)), readFile(dirs[0].filePath(name))) << name;
}

// Another user of the table openSharedWithNameTag() made in folder, opened shared.
static void openAnotherUser(Dataset &t, const QString &folder)
{
    t.setFolder(folder);
    t.setTableName("T.DBF");
    ASSERT_TRUE(t.open());
}

// A table of columns in folder with the tag NAME, made alone, then opened shared at the full
// commit level.
static void openSharedWithNameTag(Dataset &t, Environment &env, const QString &folder, const std::vector<ColumnSpec> &columns)
{
    ASSERT_TRUE(Dataset::create(folder, "T.DBF", columns, {}, &env).isOk());
    t.setFolder(folder);
    t.setTableName("T.DBF");
    t.setExclusive(true);
    ASSERT_TRUE(t.open());
    ASSERT_TRUE(t.createTag("NAME", "NAME"));
    ASSERT_TRUE(t.close());
    t.setExclusive(false);
    t.setCommitLevel(CommitLevel::Full);
    ASSERT_TRUE(t.open()) << t.lastError().message().toStdString();
}

// At the full commit level a save flushes the table, memo and index files; a flush that fails
// fails the save, whichever file it was, and on a network folder only after every flush ended.
TEST(ConcurrentIo, AFailingFlushFailsTheSave)
{
    const struct {
        bool concurrent;
        const char *failing;
    } cases[] = {
        {true, "T.DBF"}, {true, "T.SMT"}, {true, "T.NSX"}, {false, "T.SMT"}, {true, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.concurrent ? "together" : "one by one") << ", failing " << (c.failing ? c.failing : "none"));
        QTemporaryDir dir;
        Environment env;
        env.today = [] { return QDate(2026, 12, 13); };
        env.lockTimeoutMs = 300;
        env.concurrentIoOnLocalDisk = c.concurrent;
        Dataset t(&env);
        openSharedWithNameTag(t, env, dir.path(), {{"NAME", 'C', 10, 0}, {"NOTE", 'M', 10, 0}});
        if (HasFatalFailure())
            return;
        if (t.writesThrough())
            GTEST_SKIP() << "the folder is an SMB share: the table writes through and asks no flush that could fail";
        ASSERT_TRUE(t.appendBlank());
        ASSERT_TRUE(t.setField("NAME", "KIM"));
        ASSERT_TRUE(t.setField("NOTE", "a note"));

        const QString failing = c.failing ? QString(c.failing) : QString();
        CioCallLog log([&](const CioCallLog::Call &call) { return call.op == io::Op::Sync && call.file == failing; });
        const bool saved = t.unlockRecord();
        const Status st = t.lastError();
        if (!c.failing) {
            EXPECT_TRUE(saved) << st.message().toStdString();
            if (c.concurrent)
                EXPECT_GT(log.syncPeak(), 1) << "the flushes went out together";
        } else {
            EXPECT_FALSE(saved);
            EXPECT_EQ(st.code(), Status::Code::IoError);
            EXPECT_TRUE(st.message().contains(failing)) << st.message().toStdString();
        }
        // Once each; on NFS a table whose row was flushed ahead of its keys and failed is
        // tried again at the commit (the first failure is the one told).
        if (c.concurrent)
            for (const char *name : {"T.DBF", "T.SMT", "T.NSX"}) {
                const size_t flushes = log.calls(io::Op::Sync, name).size();
                if (failing == name)
                    EXPECT_GE(flushes, size_t(1)) << name << " was flushed";
                else
                    EXPECT_EQ(flushes, size_t(1)) << name << " was flushed";
            }
    }
}

// On NFS this PC keeps a table's writes until it flushes or lets a lock of the file go. A
// store there flushes the row before its keys go into the index, so another PC that finds a
// key never reads the row as it was (a new row as zeros) while this save holds its locks; the
// commit's flush of the table is that one, not a second, and its failure fails the save.
TEST(ConcurrentIo, WhereWritesWaitOnThisPcARowIsFlushedBeforeItsKeys)
{
    for (bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "the flush fails" : "the flush works");
        QTemporaryDir dir;
        Environment env;
        env.today = [] { return QDate(2026, 12, 15); };
        env.lockTimeoutMs = 300;
        env.writesWaitOnLocalDisk = true;
        Dataset t(&env);
        openSharedWithNameTag(t, env, dir.path(), {{"NAME", 'C', 10, 0}});
        if (HasFatalFailure())
            return;
        if (t.writesThrough())
            GTEST_SKIP() << "the folder is an SMB share: the table writes through, its row is on the server before its keys";

        CioCallLog log([&](const CioCallLog::Call &call) { return failing && call.op == io::Op::Sync && call.file == "T.DBF"; });
        // A new row, then an edit of it.
        ASSERT_TRUE(t.appendBlank());
        ASSERT_TRUE(t.setField("NAME", "KIM"));
        const bool added = t.unlockRecord();
        ASSERT_TRUE(t.go(1));
        ASSERT_TRUE(t.lockRecord());
        ASSERT_TRUE(t.setField("NAME", "LEE"));
        const bool edited = t.unlockRecord();
        if (failing) {
            EXPECT_FALSE(added);
            EXPECT_FALSE(edited);
            EXPECT_TRUE(t.lastError().message().contains("T.DBF")) << t.lastError().message().toStdString();
            continue;
        }
        EXPECT_TRUE(added && edited) << t.lastError().message().toStdString();
        // Each store: the table's flush, then its index pages; one flush of the table each.
        int tableFlushes = 0;
        bool flushedSinceTableWrite = true;
        for (const CioCallLog::Call &c : log.all()) {
            if (c.file == "T.DBF" && c.op == io::Op::Write)
                flushedSinceTableWrite = false;
            if (c.file == "T.DBF" && c.op == io::Op::Sync) {
                flushedSinceTableWrite = true;
                ++tableFlushes;
            }
            if (c.file == "T.NSX" && c.op == io::Op::Write)
                EXPECT_TRUE(flushedSinceTableWrite) << "an index page written before the row it keys was flushed";
        }
        EXPECT_EQ(tableFlushes, 2);
        ASSERT_TRUE(t.setOrder("NAME"));
        ASSERT_TRUE(t.seekExact("LEE"));
        EXPECT_EQ(t.recNo(), 1u);
    }

    // A table held alone has no reader to hand its rows to: below the full commit level its
    // stores flush nothing.
    QTemporaryDir dir;
    Environment env;
    env.today = [] { return QDate(2026, 12, 15); };
    env.writesWaitOnLocalDisk = true;
    ASSERT_TRUE(Dataset::create(dir.path(), "T.DBF", {{"NAME", 'C', 10, 0}}, {}, &env).isOk());
    Dataset alone(&env);
    alone.setFolder(dir.path());
    alone.setTableName("T.DBF");
    alone.setExclusive(true);
    ASSERT_TRUE(alone.open());
    ASSERT_TRUE(alone.createTag("NAME", "NAME"));
    CioCallLog log;
    for (const char *name : {"KIM", "LEE", "PARK"}) {
        ASSERT_TRUE(alone.appendBlank());
        ASSERT_TRUE(alone.setField("NAME", name));
        ASSERT_TRUE(alone.commit()) << alone.lastError().message().toStdString();
    }
    EXPECT_TRUE(log.calls(io::Op::Sync, "T.DBF").empty());
}

// The append lock covers the append alone where the caller asks for it: while the new row's
// keys are written another user may append, and the row itself stays locked until they are
// in. Held through the keys otherwise.
TEST(ConcurrentIo, AnAppendLockLetGoBeforeTheKeysIsFreeWhileTheyAreWritten)
{
    constexpr int64_t kHeaderLock = 0x7FFFFFFE; // a table with its production index
    for (bool early : {false, true}) {
        SCOPED_TRACE(early ? "let go before the keys" : "held through the keys");
        QTemporaryDir dir;
        Environment env;
        env.lockTimeoutMs = 300;
        Dataset t(&env);
        openSharedWithNameTag(t, env, dir.path(), {{"NAME", 'C', 10, 0}});
        if (HasFatalFailure())
            return;
        const int fd = ::open(QFile::encodeName(dir.path() + "/T.DBF").constData(), O_RDWR);
        ASSERT_GE(fd, 0);
        std::optional<bool> headerFree, rowFree;
        io::setFaultProbeForTests([&](io::Op op, const QString &path, int64_t) {
            if (op == io::Op::Write && path.endsWith("T.NSX") && !headerFree) {
                headerFree = dqtest::byteLockFree(fd, kHeaderLock);
                rowFree = dqtest::byteLockFree(fd, kHeaderLock - 1);
            }
            return 0;
        });
        ASSERT_TRUE(t.lockAppend());
        ASSERT_TRUE(t.appendBlank());
        ASSERT_TRUE(t.setField("NAME", "KIM"));
        const bool stored = early ? t.unlockAppendBeforeKeys() : t.unlockAppend();
        io::setFaultProbeForTests({});
        EXPECT_TRUE(stored) << t.lastError().message().toStdString();
        ASSERT_TRUE(headerFree.has_value()) << "no index page was written";
        EXPECT_EQ(*headerFree, early);
        EXPECT_FALSE(*rowFree);
        EXPECT_FALSE(dqtest::byteLockFree(fd, kHeaderLock - 1)) << "the row stays locked for its caller";
        EXPECT_TRUE(dqtest::byteLockFree(fd, kHeaderLock));
        ASSERT_TRUE(t.unlockRecord());
        EXPECT_TRUE(dqtest::byteLockFree(fd, kHeaderLock - 1));
        ASSERT_TRUE(t.setOrder("NAME"));
        EXPECT_TRUE(t.seekExact("KIM"));
        EXPECT_EQ(t.recNo(), 1u);
        ::close(fd);
    }
}

// Two users of a table with the tag NAME and one row, KIM: a made it, b stands on it.
static void twoUsersOfOneRow(Dataset &a, Dataset &b, Environment &env, const QString &folder)
{
    openSharedWithNameTag(a, env, folder, {{"NAME", 'C', 10, 0}});
    if (::testing::Test::HasFatalFailure())
        return;
    ASSERT_TRUE(a.appendBlank() && a.setField("NAME", "KIM") && a.unlockRecord());
    openAnotherUser(b, folder);
    if (::testing::Test::HasFatalFailure())
        return;
    ASSERT_TRUE(b.go(1));
}

// A lock another user holds, tried once on a disk of this PC, is one call: the range is let go
// again after a refusal only where the server may have granted it all the same (an SMB
// client, which asks the server before its own PC). At every try of a wait it would be one
// more round trip, on NFS as well.
TEST(ConcurrentIo, ARefusedTryOfALockIsOneCallWhereNoGrantCanStay)
{
    QTemporaryDir dir;
    Environment env;
    env.lockTimeoutMs = 0; // one try
    Dataset a(&env), b(&env);
    twoUsersOfOneRow(a, b, env, dir.path());
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(b.setOrder("NAME"));
    // A row.
    ASSERT_TRUE(a.go(1) && a.lockRecord());
    uint64_t before = ioCounts().locks;
    EXPECT_FALSE(b.lockRecord(Dataset::Wait::Once)) << "the row is held";
    EXPECT_EQ(ioCounts().locks - before, 1u);
    ASSERT_TRUE(a.unlockRecord());
    // The index, held by a writer elsewhere (its byte of the index lock).
    const int other = ::open(QFile::encodeName(dir.filePath("T.NSX")).constData(), O_RDWR);
    ASSERT_GE(other, 0);
    const auto closeOther = qScopeGuard([other] { ::close(other); });
    ASSERT_EQ(io::rangeLock(other, 0x7FFFFFFE, 1, F_WRLCK), 0);
    before = ioCounts().locks;
    EXPECT_FALSE(b.seekExact("KIM")) << "the index is held";
    EXPECT_EQ(ioCounts().locks - before, 1u);
    ASSERT_EQ(io::rangeLock(other, 0x7FFFFFFE, 1, F_UNLCK), 0);
    EXPECT_TRUE(b.seekExact("KIM")) << b.lastError().message().toStdString();
}

// The share test tells where a save waited: each pause between the tries of a lock counts
// for the lock's file and kind, here a row and the index another user holds.
TEST(ConcurrentIo, WaitsAreSummedByTheLocksFileAndKind)
{
    QTemporaryDir dir;
    Environment env;
    env.lockTimeoutMs = 60;
    Dataset a(&env), b(&env);
    twoUsersOfOneRow(a, b, env, dir.path());
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(a.lockRecord());
    io::keepWaitPlaces(true);
    const auto off = qScopeGuard([] { io::keepWaitPlaces(false); });
    resetIoCounts();
    EXPECT_FALSE(b.lockRecord()) << "the row is held";
    ASSERT_TRUE(a.unlockRecord());
    ASSERT_TRUE(a.holdIndexReads());
    EXPECT_FALSE(b.appendBlank() && b.setField("NAME", "LEE") && b.unlockRecord()) << "the index is held";
    a.releaseIndexReads();
    std::map<std::string, uint64_t> pauses;
    for (const io::WaitPlace &w : io::waitPlaces()) {
        pauses[w.place] = w.pauses;
        EXPECT_GT(w.waitNs, 0u) << w.place;
    }
    EXPECT_GT(pauses["T.DBF row"], 0u);
    EXPECT_GT(pauses["T.NSX index"], 0u);
    resetIoCounts();
    EXPECT_TRUE(io::waitPlaces().empty()) << "reset with the counts";
}

// A claim on a value is seen by every other user of the table and by nobody's other locks:
// it is refused to another user until it is let go or its holder closes the table.
TEST(ConcurrentIo, AClaimOnAValueIsRefusedToOthersUntilLetGo)
{
    // With the share's rule too: there a second lock of a range a handle holds is refused.
    for (bool shareRule : {false, true}) {
        SCOPED_TRACE(shareRule ? "a share's lock rule" : "a local disk's");
        io::setShareLockRuleForTests(shareRule);
        const auto ruleBack = qScopeGuard([] { io::setShareLockRuleForTests(false); });
        QTemporaryDir dir;
        Environment env;
        env.lockTimeoutMs = 300;
        Dataset a(&env), b(&env);
        openSharedWithNameTag(a, env, dir.path(), {{"NAME", 'C', 10, 0}});
        if (HasFatalFailure())
            return;
        openAnotherUser(b, dir.path());
        if (HasFatalFailure())
            return;
        using Claim = Dataset::Claim;
        ASSERT_EQ(a.claimValue("       123"), Claim::Had);
        EXPECT_EQ(a.claimValue("       123"), Claim::Had) << "a claim of one's own is had again";
        EXPECT_EQ(b.claimValue("       123"), Claim::Elsewhere);
        EXPECT_TRUE(b.lastError().isOk()) << "another's claim is an answer, not an error";
        EXPECT_EQ(b.claimValue("       124"), Claim::Had);
        // The table's own locks do not meet the claims.
        EXPECT_TRUE(b.lockTable()) << b.lastError().message().toStdString();
        EXPECT_TRUE(b.unlockTable());
        EXPECT_TRUE(b.lockAppend());
        EXPECT_TRUE(b.unlockAppend());
        a.releaseValue("       123");
        EXPECT_EQ(b.claimValue("       123"), Claim::Had);
        b.releaseValue("       123");
        ASSERT_EQ(a.claimValue("       123"), Claim::Had);
        ASSERT_TRUE(a.close());
        EXPECT_EQ(b.claimValue("       123"), Claim::Had) << "closing the table lets its claims go";
    }
}

// After another user changed the index every page is read anew, on a network folder one round
// trip each. A change then reads the tag headers and pages it needs together, level by level,
// reads no page twice nor one it does not use, and leaves the bytes of the one-by-one path.
// A page whose read ahead fails is read again where it is used.
TEST(ConcurrentIo, AfterAnotherUsersChangeTheNeededPagesAreReadTogether)
{
    const struct {
        const char *name;
        bool readsAhead;
        int failRead; // the n-th page read (1-based) of the change fails; 0: none fails
        bool newRow;  // a new row in every tag, else a row whose keys change in every tag
    } cases[] = {
        {"new row, one by one", false, 0, true},
        {"new row, read ahead", true, 0, true},
        {"changed keys, one by one", false, 0, false},
        {"changed keys, read ahead", true, 0, false},
        {"new row, read ahead, one read fails", true, 3, true},
    };
    QByteArray bytes[2][2];
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CioIndex ix(false, c.readsAhead);
        ASSERT_TRUE(ix.file);
        // Another user's handle puts a row in: every cached page of ix.file is stale now.
        {
            auto other = NsxFile::open(ix.path, ix.table.fields(), CioIndex::options(false, false));
            ASSERT_TRUE(other.isOk());
            const uint32_t r = ix.table.append({cioName(77), "3"});
            ASSERT_TRUE((*other)->addRecord(r, ix.table.record(r)).isOk());
        }
        const uint64_t before = ioCounts().reads;
        std::atomic<int> readsSeen{0};
        CioCallLog log([&](const CioCallLog::Call &call) {
            return call.op == io::Op::Read && call.file == "X.NSX" && call.offset != 0 && ++readsSeen == c.failRead;
        });
        NsxStatus s;
        if (c.newRow) {
            const uint32_t r = ix.table.append({cioName(1234), "9"});
            s = ix.file->addRecord(r, ix.table.record(r));
        } else {
            const QByteArray old = ix.table.recordCopy(500);
            ix.table.set(500, 0, cioName(4321));
            s = ix.file->updateRecord(500, old.constData(), ix.table.record(500));
        }
        ASSERT_TRUE(s.isOk()) << s.message().toStdString();
        const uint64_t reads = ioCounts().reads - before;
        if (c.readsAhead)
            EXPECT_GT(log.readPeak(), 1) << "the pages were read together";
        else
            EXPECT_EQ(log.readPeak(), 1);
        // The root header, then for each of the eight tags its header and every page down to a
        // leaf (a tree of three thousand rows is more than one page deep).
        const uint64_t pages = log.calls(io::Op::Read, "X.NSX").size();
        if (c.failRead == 0)
            EXPECT_EQ(reads, pages) << "the pages, and the root header checked once";
        EXPECT_GE(pages, uint64_t(kCioTags) * 3);
        const QByteArray now = ix.closeAndCheckTrees();
        QByteArray &same = bytes[c.newRow][c.readsAhead || c.failRead];
        if (same.isEmpty())
            same = now;
        else
            EXPECT_EQ(now, same) << "the same bytes as the first case of its kind";
    }
    EXPECT_EQ(bytes[1][1], bytes[1][0]);
    EXPECT_EQ(bytes[0][1], bytes[0][0]);
}

// After another user's change, a change reads the pages its last two went through together
// with the tag headers: where new keys go in at one place, every page it needs is read in
// that one pass (ascending through the file) and no level below waits for a read of its own.
// The first change, with nothing gone before it, reads level by level.
TEST(ConcurrentIo, AfterAnotherUsersChangeTheLastChangesPagesComeWithTheTagHeaders)
{
    CioIndex ix(false);
    ASSERT_TRUE(ix.file);
    // The index pages read by one new row of this user (the root header left out).
    const auto pagesReadBy = [&ix](int key) {
        CioCallLog log;
        const uint32_t r = ix.table.append({cioName(key), "9"});
        EXPECT_TRUE(ix.file->addRecord(r, ix.table.record(r)).isOk());
        std::vector<int64_t> offsets;
        for (const CioCallLog::Call &c : log.calls(io::Op::Read, "X.NSX"))
            if (c.offset != 0)
                offsets.push_back(c.offset);
        return offsets;
    };
    ix.otherUserAdds(77);
    const std::vector<int64_t> first = pagesReadBy(1233);
    EXPECT_FALSE(std::is_sorted(first.begin(), first.end())) << "the first change reads level by level";
    EXPECT_TRUE(pagesReadBy(1234).empty()) << "nothing changed meanwhile: every page is at hand";
    ix.otherUserAdds(78);
    const std::vector<int64_t> next = pagesReadBy(1235);
    EXPECT_TRUE(std::is_sorted(next.begin(), next.end())) << "one pass through the file";
    EXPECT_LT(next.size(), first.size());

    ix.closeAndCheckTrees();
    ix.expectFound({77, 78, 1233, 1234, 1235});
}

// On a network folder, where another user changed the file at the last look, a batch or a
// read reads those pages (the tag headers and the pages both last walks went through) at the
// same time as the root header, under the same lock: after another user's next change it needs
// no read of its own after the header's. Here the header's read, where pages are looked for,
// does not end before page reads began and then stopped coming (a loaded machine may be slow
// to start the threads that make them, or start them before the header's); read after it,
// none is. A batch after no change of another user keeps what is at hand.
TEST(ConcurrentIo, AfterAnotherUsersChangeTheLikelyPagesComeWithTheRootHeader)
{
    CioIndex ix(false, true);
    ASSERT_TRUE(ix.file);
    struct Reads {
        int withHeader = 0, after = 0;
    };
    // The index pages this user's step reads before its first read of the root header ends
    // (nothing else reads a page before it), and after. Where no pages are looked for, the
    // header's read does not wait.
    const auto pagesReadIn = [](bool pagesLookedFor, const std::function<void()> &step) {
        std::mutex m;
        std::condition_variable cv;
        bool headerRead = false;
        Reads reads;
        io::setFaultProbeForTests([&](io::Op op, const QString &path, int64_t offset) {
            if (op != io::Op::Read || !path.endsWith("X.NSX"))
                return 0;
            std::unique_lock<std::mutex> hold(m);
            if (offset != 0) {
                ++(headerRead ? reads.after : reads.withHeader);
                cv.notify_all();
                return 0;
            }
            if (headerRead)
                return 0;
            if (pagesLookedFor && cv.wait_for(hold, std::chrono::seconds(5), [&] { return reads.withHeader > 0; })) {
                // The rest of them: until none has begun for a while.
                for (int seen = -1; seen != reads.withHeader;) {
                    seen = reads.withHeader;
                    cv.wait_for(hold, std::chrono::milliseconds(300), [&] { return reads.withHeader != seen; });
                }
            }
            headerRead = true;
            return 0;
        });
        step();
        io::setFaultProbeForTests({});
        return reads;
    };
    const auto pagesReadBy = [&](int key, bool pagesLookedFor = true) {
        return pagesReadIn(pagesLookedFor, [&] {
            const uint32_t r = ix.table.append({cioName(key), "9"});
            EXPECT_TRUE(ix.file->addRecord(r, ix.table.record(r)).isOk());
        });
    };
    ix.otherUserAdds(77);
    pagesReadBy(1233, false);
    pagesReadBy(1234, false);
    ix.otherUserAdds(78);
    pagesReadBy(1235, false); // the pages both last walks went through are known from here on
    ix.otherUserAdds(79);
    const Reads next = pagesReadBy(1236);
    EXPECT_GT(next.withHeader, 0);
    EXPECT_EQ(next.after, 0) << "pages read after the root header's";
    // Nothing changed meanwhile: every page is at hand. The first such batch still reads the
    // pages with the header (and drops them), the next one reads none.
    const Reads alone = pagesReadBy(1237);
    EXPECT_EQ(alone.after, 0);
    const Reads againAlone = pagesReadBy(1238, false);
    EXPECT_EQ(againAlone.withHeader + againAlone.after, 0);
    // A look for a key after another user's change, as a batch.
    ix.otherUserAdds(80);
    pagesReadBy(1239, false);
    ix.otherUserAdds(81);
    const Reads look = pagesReadIn(true, [&] {
        NsxCursor c(*ix.file, 0);
        ASSERT_TRUE(c.seekExact(cioName(1239)).isOk());
        EXPECT_TRUE(c.found());
    });
    EXPECT_GT(look.withHeader, 0);
    EXPECT_EQ(look.after, 0) << "pages read after the root header's";

    ix.closeAndCheckTrees();
    ix.expectFound({77, 78, 79, 80, 81, 1233, 1234, 1235, 1236, 1237, 1238, 1239});
}

// An index whose tags were made on an empty table and grew row by row, as in a new data
// folder: each tag's header, root and leaves lie a page or a few apart from the other tags'.
// After another user's change, a new row's change in shared use reads the tag headers and
// the pages below them in a few reads, the pages between taken in, and writes its leaves in
// a few writes, the pages between written back as they are: the same bytes as a table held
// alone leaves, one page per call.
TEST(ConcurrentIo, PagesAFewApartAreReadAndWrittenInOneCall)
{
    enum Use { Alone, SharedLocal, SharedNetwork };
    QByteArray bytes[3];
    uint64_t reads[3] = {}, writes[3] = {};
    for (Use use : {Alone, SharedLocal, SharedNetwork}) {
        SCOPED_TRACE(int(use));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("X.NSX"));
        MemTable table{{{"NAME", 'C', 12}, {"CODE", 'C', 6}}};
        {
            auto built = NsxFile::create(path, table.fields());
            ASSERT_TRUE(built.isOk());
            ASSERT_TRUE((*built)->createTags(cioTags(), table.source()).isOk());
            for (int i = 0; i < 300; ++i) {
                const uint32_t r = table.append({cioName(i * 7 % 300), QByteArray::number(i % 23)});
                ASSERT_TRUE((*built)->addRecord(r, table.record(r)).isOk());
            }
        }
        NsxOpenOptions mine = CioIndex::options(use == SharedNetwork, use == SharedNetwork);
        mine.exclusive = use == Alone;
        std::unique_ptr<NsxFile> file;
        for (int round = 0; round < 3; ++round) {
            {
                auto other = NsxFile::open(path, table.fields(), CioIndex::options(false, false));
                ASSERT_TRUE(other.isOk());
                const uint32_t r = table.append({cioName(1000 + round), "3"});
                ASSERT_TRUE((*other)->addRecord(r, table.record(r)).isOk());
            }
            if (!file || use == Alone) {
                file.reset();
                auto opened = NsxFile::open(path, table.fields(), mine);
                ASSERT_TRUE(opened.isOk());
                file = std::move(*opened);
            }
            const IoCounts before = ioCounts();
            const uint32_t r = table.append({cioName(2000 + round), "9"});
            const NsxStatus s = file->addRecord(r, table.record(r));
            ASSERT_TRUE(s.isOk()) << s.message().toStdString();
            reads[use] += ioCounts().reads - before.reads;
            writes[use] += ioCounts().writes - before.writes;
            if (use == Alone)
                file.reset(); // the other user's change needs the table back
        }
        file.reset();
        bytes[use] = nsxtest::readAll(path);
        for (int tag = 0; tag < kCioTags; ++tag) {
            nsxtest::TreeChecker check(bytes[use], tag);
            EXPECT_EQ(check.run(), "") << "tag " << tag;
        }
    }
    for (Use use : {SharedLocal, SharedNetwork}) {
        SCOPED_TRACE(int(use));
        EXPECT_EQ(bytes[use], bytes[Alone]);
        EXPECT_LT(reads[use] * 3, reads[Alone]) << reads[use] << " reads against " << reads[Alone];
        EXPECT_LT(writes[use] * 2, writes[Alone]) << writes[use] << " writes against " << writes[Alone];
    }
}

// The helper threads of runConcurrently() outlive a run. Every call is still made, each once:
// run after run, by two threads running at once, and in a process forked from one whose
// helpers exist (the child has none of them and must not wait for them).
TEST(ConcurrentIo, EveryCallIsMadeOnceRunAfterRunTwoAtOnceAndAfterAFork)
{
    const auto runAndCount = [](size_t count) {
        std::vector<std::atomic<int>> made(count);
        io::runConcurrently(count, [&](size_t i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ++made[i];
        });
        for (const std::atomic<int> &m : made)
            if (m.load() != 1)
                return false;
        return true;
    };
    for (size_t count : {2, 16, 40, 3})
        EXPECT_TRUE(runAndCount(count)) << count << " calls";
    bool other = false;
    std::thread second([&] { other = runAndCount(24); });
    EXPECT_TRUE(runAndCount(24));
    second.join();
    EXPECT_TRUE(other);

    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::alarm(20); // a child waiting for helpers it does not have would never end
        ::_exit(runAndCount(16) && runAndCount(5) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the child was stopped (signal " << WTERMSIG(status) << ")";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
