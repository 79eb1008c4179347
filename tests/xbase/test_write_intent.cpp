// A writer killed inside a save leaves its intent in the table's side file; the next open, or
// the next write of a user who has the table open already, repairs it: each tag holds exactly
// the current key of every row, and a blank row the writer appended is marked deleted. A
// repair that needs the table alone is refused in Korean while others share it.
#include "XbaseTestSupport.h"

#include "CrashPoint.h"
#include "Dataset.h"
#include "DiskFile.h"
#include "IoCounts.h"
#include "NsxCursor.h"
#include "NsxFile.h"
#include "WriteIntent.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScopeGuard>
#include <QFile>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace dq::xbase;
using namespace xbasetest;

class WriteIntentTest : public XbaseTest {
protected:
    void SetUp() override
    {
        createSample();
        Dataset t(&env);
        openOn(t, "T.DBF", true);
        for (const char *tag : {"NAME", "CODE", "AMOUNT"})
            ASSERT_TRUE(t.createTag(tag, tag));
        ASSERT_TRUE(t.createTag("MIX", "CODE+NAME", true));
        t.close();
        openOn(t);
        for (int i = 1; i <= 30; ++i)
            addRow(t, QString("N%1").arg(i), i, QString("C%1").arg(i % 7));
    }

    // A child that saves (an edit, a memo, an append with values, an append left blank)
    // and dies at `point`.
    void killWriterAt(const char *point)
    {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            armCrashPoint(point);
            Dataset t(&env);
            t.setCommitLevel(childLevel);
            t.setFolder(folder());
            t.setTableName("T.DBF");
            if (!t.open())
                _exit(2);
            for (int round = 0; round < 3; ++round) {
                t.go(5 + round);
                t.lockRecord();
                t.setField("NAME", QString("EDIT%1").arg(round));
                t.setField("CODE", QString("Z%1").arg(round));
                t.setField("NOTE", QString("memo %1").arg(round));
                t.unlockRecord();
                t.appendBlank();
                t.setField("NAME", QString("NEW%1").arg(round));
                t.setFieldNumber("AMOUNT", 100 + round);
                t.unlockRecord();
                t.appendBlank(); // left blank, stored as such at the next move
                t.go(1);
            }
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << point << " was not reached";
    }

    // The commit level of the writer killWriterAt() starts.
    CommitLevel childLevel = CommitLevel::Normal;

    bool onLocalDisk()
    {
        auto f = DiskFile::open(file("T.DBF"), DiskFile::Access::ReadOnly);
        return f && f->onLocalDisk();
    }

    int openIntents()
    {
        const QByteArray log = readFile(IntentLog::pathFor(file("T.DBF")));
        return int(log.mid(int(IntentLog::kDirectoryOffset), IntentLog::kSlots).count(char(2)));
    }

    // 600 rows and the index rebuilt whole: each tag's pages lie together, far from the other
    // tags', so a batch that changes keys in several tags is several writes.
    void spreadTagPages()
    {
        Dataset t(&env);
        openOn(t, "T.DBF", true);
        for (int i = 31; i <= 600; ++i)
            addRow(t, QString("N%1").arg(i), i, QString("C%1").arg(i % 7));
        ASSERT_TRUE(t.reindex()) << t.lastError().message().toStdString();
    }

    // After killWriterAt() cut the first edit's index batch: the next open repairs it whole.
    void expectCutEditRepaired()
    {
        Dataset t(&env);
        openOn(t);
        EXPECT_EQ(openIntents(), 0);
        expectInStep(t);
        ASSERT_TRUE(t.setOrder("NAME"));
        EXPECT_TRUE(t.seekExact("EDIT0")) << "the cut edit is in the index";
    }

    // Every tag: one entry per row holding the row's current key; no live blank row.
    void expectInStep(Dataset &t)
    {
        const uint32_t count = t.recordCount();
        std::vector<QByteArray> records(count + 1);
        for (uint32_t r = 1; r <= count; ++r) {
            Dataset::ListRow row;
            ASSERT_TRUE(t.readRow(r, row));
            records[r] = row.record;
            if (row.record[0] != '*')
                EXPECT_NE(t.rowField(row, 0).trimmed(), "") << "blank row " << r << " is visible";
        }
        std::vector<NsxField> fields;
        for (const FieldInfo &f : t.layout().fields)
            if (!f.isMemo())
                fields.push_back(NsxField{f.name, f.type, f.offset, uint16_t(f.width), uint8_t(f.decimals)});
        auto nsx = NsxFile::open(t.indexPath(), fields);
        ASSERT_TRUE(nsx) << nsx.status().message().toStdString();
        NsxReadScope hold(**nsx);
        for (int tag = 0; tag < (*nsx)->tagCount(); ++tag) {
            NsxCursor c(**nsx, tag);
            std::set<uint32_t> seen;
            NsxStatus s = c.first();
            for (; s && c.valid() && seen.size() <= count; s = c.next()) {
                ASSERT_TRUE(c.recno() >= 1 && c.recno() <= count);
                EXPECT_TRUE(seen.insert(c.recno()).second) << "tag " << tag << " record " << c.recno() << " twice";
                EXPECT_EQ(c.key(), (*nsx)->keyOf(tag, records[c.recno()].constData())) << "tag " << tag << " record " << c.recno();
            }
            ASSERT_TRUE(s.isOk()) << s.message().toStdString();
            EXPECT_EQ(seen.size(), size_t(count)) << "tag " << tag;
        }
    }
};

TEST_F(WriteIntentTest, KilledWriterIsRepairedByTheNextOpenOrByAWriterAlreadyThere)
{
    const struct {
        const char *point;
        bool byWriter; // repaired by a dataset that had the table open before the kill
        bool together = false; // the index pages written several at once (a network folder)
        bool through = false;  // the full commit, each file writing through (an SMB share)
    } cases[] = {
        // The few pages of each of this table's index batches lie close enough to go in one
        // write after the root header: an index-write kill comes before it, in the edit's
        // batch or in the new row's.
        {"intent-written:2", false}, {"record-written:1", false}, {"record-written:2", true},
        {"index-changed:3", false},  {"index-write:1", false},    {"index-write:2", true},
        {"index-write:2", false},    {"index-written:2", false},  {"blank-appended:2", false},
        {"blank-appended:1", true},
        {"index-write:1", false, true}, {"index-write:2", true, true}, {"index-write:2", false, true},
        {"record-written:2", true, true}, {"index-changed:3", true, true},
        {"intent-written:2", false, false, true}, {"record-written:2", true, false, true},
        {"index-write:2", false, true, true}, {"index-written:2", false, false, true},
        {"blank-appended:1", true, false, true},
    };
    const auto plain = qScopeGuard([] { io::setWriteThroughEverywhereForTests(false); });
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.point << (c.together ? ", pages written together" : "")
                                        << (c.through ? ", written through" : ""));
        env.concurrentIoOnLocalDisk = c.together;
        io::setWriteThroughEverywhereForTests(c.through);
        childLevel = c.through ? CommitLevel::Full : CommitLevel::Normal;
        Dataset before(&env);
        if (c.byWriter)
            openOn(before);
        killWriterAt(c.point);
        EXPECT_EQ(openIntents(), 1);
        if (c.byWriter) {
            addRow(before, "AFTER", 7); // its write meets the intent under the index lock
            EXPECT_EQ(openIntents(), 0);
            before.close();
        }
        Dataset t(&env);
        openOn(t);
        EXPECT_EQ(openIntents(), 0);
        expectInStep(t);
        if (HasFailure())
            return;
    }
}

// On a network folder a write batch looks at the log's directory (a dead writer's batch to
// repair first) while it reads the index's root header, both under the index lock: one round
// trip where there were two. Here each of the two reads waits a little for the other; made one
// after the other, they never meet. A dead writer's batch met this way is still repaired (the
// together cases of KilledWriterIsRepairedByTheNextOpenOrByAWriterAlreadyThere).
TEST_F(WriteIntentTest, ABatchLooksAtTheLogWhileItReadsTheRootHeader)
{
    for (bool together : {false, true}) {
        SCOPED_TRACE(together ? "a network folder" : "a local disk");
        env.concurrentIoOnLocalDisk = together;
        Dataset t(&env);
        openOn(t);
        // A meeting is counted when one read arrives while the other waits.
        struct Side {
            bool waiting = false, met = false;
        } header, look;
        std::mutex m;
        std::condition_variable cv;
        int meetings = 0, looks = 0;
        const auto arrive = [&](Side &me, Side &other) {
            std::unique_lock<std::mutex> hold(m);
            if (other.waiting) {
                other.waiting = false;
                other.met = true;
                ++meetings;
                cv.notify_all();
                return;
            }
            me.waiting = true;
            me.met = false;
            cv.wait_for(hold, std::chrono::milliseconds(150), [&] { return me.met; });
            me.waiting = false;
        };
        const auto stopProbe = qScopeGuard([] { io::setFaultProbeForTests({}); });
        io::setFaultProbeForTests([&](io::Op op, const QString &path, int64_t offset) {
            if (op != io::Op::Read)
                return 0;
            if (path.endsWith("T.NXJ") && offset == IntentLog::kDirectoryOffset) {
                {
                    std::lock_guard<std::mutex> hold(m);
                    ++looks;
                }
                arrive(look, header);
            } else if (path.endsWith("T.NSX") && offset == 0) {
                arrive(header, look);
            }
            return 0;
        });
        addRow(t, together ? "TOGETHER" : "ALONE", 41);
        ASSERT_TRUE(t.go(3) && t.lockRecord() && t.setField("NAME", together ? "EDIT-T" : "EDIT-A") && t.unlockRecord())
            << t.lastError().message().toStdString();
        io::setFaultProbeForTests({});
        // The two batches' looks; the row's locks look at the log as well, with no header read.
        // Where the test's folder lies on a share, the reads go together in either case.
        EXPECT_GE(looks, 2);
        EXPECT_EQ(meetings, together || t.concurrentIo() ? 2 : 0);
        expectInStep(t);
    }
}

// At the full commit the row, its memo and its keys are on the disk before the row's intent
// ends, and a dead writer's slot is freed only once its repair is. A disk may keep the log's
// byte before the pages written ahead of it: a power cut in between would otherwise lose a
// save, or leave an index half written, with no intent left to tell the next user.
TEST_F(WriteIntentTest, AnIntentEndsOnlyOnceWhatItCoversIsOnTheDisk)
{
    struct Call {
        io::Op op;
        QString file;
        int64_t offset;
    };
    std::mutex mutex;
    std::vector<Call> calls;
    const auto stopProbe = qScopeGuard([] { io::setFaultProbeForTests({}); });
    const auto record = [&] {
        calls.clear();
        io::setFaultProbeForTests([&](io::Op op, const QString &path, int64_t offset) {
            std::lock_guard<std::mutex> hold(mutex);
            calls.push_back({op, QFileInfo(path).fileName(), offset});
            return 0;
        });
    };
    // Where the last write of a directory byte lies (slot: any when negative), and which of
    // files were not flushed before it.
    const auto notFlushedBefore = [&](int slot, const QStringList &files) {
        io::setFaultProbeForTests({});
        const auto isEnd = [&](const Call &c) {
            const int64_t at = c.offset - IntentLog::kDirectoryOffset;
            return c.op == io::Op::Write && c.file == "T.NXJ" && at >= 0 && at < IntentLog::kSlots && (slot < 0 || at == slot);
        };
        size_t last = calls.size();
        for (size_t i = 0; i < calls.size(); ++i)
            if (isEnd(calls[i]))
                last = i;
        if (last == calls.size())
            return QStringList{"(no write of the log's directory)"};
        QStringList missing;
        for (const QString &f : files) {
            bool flushed = false;
            for (size_t i = 0; i < last; ++i)
                flushed = flushed || (calls[i].op == io::Op::Sync && calls[i].file == f);
            if (!flushed)
                missing << f;
        }
        return missing;
    };
    const QStringList rowAndKeys{"T.DBF", "T.NSX"};
    for (bool together : {false, true}) {
        SCOPED_TRACE(together ? "files flushed together (a network folder)" : "files flushed one by one");
        env.concurrentIoOnLocalDisk = together;
        Dataset t(&env);
        openOn(t);
        t.setCommitLevel(CommitLevel::Full);

        record();
        ASSERT_TRUE(t.go(3));
        ASSERT_TRUE(t.lockRecord());
        ASSERT_TRUE(t.setField("NAME", together ? "EDITED2" : "EDITED1"));
        ASSERT_TRUE(t.setField("NOTE", together ? "a memo of its own 2" : "a memo of its own 1"));
        ASSERT_TRUE(t.unlockRecord()) << t.lastError().message().toStdString();
        EXPECT_EQ(notFlushedBefore(-1, rowAndKeys + QStringList{"T.SMT"}), QStringList()) << "an edit";

        record();
        addRow(t, "NEWROW", 77);
        EXPECT_EQ(notFlushedBefore(-1, rowAndKeys), QStringList()) << "a new row";

        // A writer dies with its intent written; the next save repairs its row and frees its slot.
        killWriterAt("intent-written:2");
        const QByteArray dir = readFile(IntentLog::pathFor(file("T.DBF"))).mid(int(IntentLog::kDirectoryOffset), IntentLog::kSlots);
        const int dead = int(dir.indexOf(char(2)));
        ASSERT_GE(dead, 0);
        record();
        addRow(t, "AFTER", 8);
        EXPECT_EQ(notFlushedBefore(dead, rowAndKeys), QStringList()) << "a repair";
        EXPECT_EQ(openIntents(), 0);
        expectInStep(t);
        if (HasFailure())
            return;
    }
}

// A table whose index was rebuilt whole keeps each tag's pages together, far from the other
// tags': a batch that changes keys in several tags is several writes, joined or not. A writer
// killed after the first of them (some pages in place, the rest not) is repaired whole.
TEST_F(WriteIntentTest, KilledBetweenTheWritesOfOneIndexBatchIsRepairedWhole)
{
    spreadTagPages();
    for (bool together : {false, true}) {
        SCOPED_TRACE(together ? "pages written together" : "one after another");
        env.concurrentIoOnLocalDisk = together;
        // What the killed writer's first batch is: an edit of a row's keys in three tags.
        int indexWrites = 0;
        {
            Dataset probe(&env);
            openOn(probe);
            ASSERT_TRUE(probe.go(400) && probe.lockRecord());
            ASSERT_TRUE(probe.setField("NAME", together ? "PROBE2" : "PROBE1") && probe.setField("CODE", together ? "P2" : "P1"));
            io::setFaultProbeForTests([&](io::Op op, const QString &path, int64_t) {
                if (op == io::Op::Write && path.endsWith("T.NSX"))
                    ++indexWrites;
                return 0;
            });
            const bool stored = probe.unlockRecord();
            io::setFaultProbeForTests({});
            ASSERT_TRUE(stored);
        }
        ASSERT_GE(indexWrites, 3) << "the root header and at least two stretches of pages";
        killWriterAt("index-write:2");
        EXPECT_EQ(openIntents(), 1);
        expectCutEditRepaired();
        if (HasFailure())
            return;
    }
}

// A reader that had the table open before the writer died, and never writes itself, sees
// the repair at its next read: the row the writer stored without its keys appears in the
// index order, and a blank row it appended does not show.
TEST_F(WriteIntentTest, ReaderWithTheTableOpenRepairsWhatADeadWriterLeft)
{
    const struct {
        const char *point;
        const char *row; // the row that must show in the NAME order afterwards
    } cases[] = {
        {"record-written:1", "EDIT0"}, // an edit stored, its keys not yet changed
        {"record-written:2", "NEW0"},  // an appended row stored, its keys not yet in
        {"blank-appended:1", nullptr}, // a blank row appended, nothing stored
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.point);
        Dataset reader(&env);
        openOn(reader);
        ASSERT_TRUE(reader.setOrder("NAME"));
        const auto walk = [&reader] {
            QStringList names;
            for (bool ok = reader.first(); ok; ok = reader.next())
                names << reader.field("NAME").trimmed();
            EXPECT_TRUE(reader.lastError().isOk()) << reader.lastError().message().toStdString();
            return names;
        };
        const QStringList before = walk();
        QElapsedTimer sinceLook;
        sinceLook.start();
        killWriterAt(c.point);
        EXPECT_EQ(openIntents(), 1);
        // A share client may answer the log's stamp from what it cached a moment ago; the
        // reader then looks at the log itself once a second. (A local disk's stamp is exact.)
        if (!onLocalDisk() && sinceLook.elapsed() < 1100)
            QThread::msleep(uint32_t(1100 - sinceLook.elapsed()));
        const QStringList after = walk();
        EXPECT_EQ(openIntents(), 0) << "the reader repaired the intent";
        if (c.row)
            EXPECT_TRUE(after.contains(c.row)) << after.join(',').toStdString();
        EXPECT_FALSE(after.contains("")) << "no blank row shows";
        ASSERT_TRUE(reader.setOrder(0));
        for (bool ok = reader.first(); ok; ok = reader.next())
            EXPECT_NE(reader.field("NAME").trimmed(), "") << "record " << reader.recNo();
        expectInStep(reader);
        if (HasFailure())
            return;
    }
}

// The engine before this one wrote its intent and write-ahead blocks as "INT1" and "RDO1",
// with a byte-at-a-time FNV-1a checksum. A log it left, its writer killed in the middle of an
// index batch, is replayed by this engine as well. The same blocks with a byte changed are
// not used: shared, the table is refused until it is held alone, and then the index is built
// from the rows.
TEST_F(WriteIntentTest, ALogLeftByTheEarlierEngineIsReplayedAndATornOneIsNot)
{
    const auto fnv = [](const char *p, qsizetype n, uint64_t h) {
        for (qsizetype i = 0; i < n; ++i) {
            h ^= uint8_t(p[i]);
            h *= 1099511628211ull;
        }
        return h;
    };
    const auto u32 = [](const QByteArray &b, qsizetype at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | uint8_t(b[at + i]);
        return v;
    };
    const auto put64 = [](QByteArray &b, qsizetype at, uint64_t v) {
        for (int i = 0; i < 8; ++i)
            b[at + i] = char(v >> (8 * i));
    };
    spreadTagPages(); // a writer killed after the second write has left some pages new, some old
    for (const bool torn : {false, true}) {
        SCOPED_TRACE(torn ? "torn intent block" : "whole blocks");
        killWriterAt("index-write:2");
        ASSERT_EQ(openIntents(), 1);
        const QString logPath = IntentLog::pathFor(file("T.DBF"));
        QByteArray log = readFile(logPath);
        const int slot = int(log.mid(int(IntentLog::kDirectoryOffset), IntentLog::kSlots).indexOf(char(2)));
        const qsizetype base = IntentLog::kDataBase + qsizetype(slot) * IntentLog::kSlotSize;
        ASSERT_EQ(log.mid(base, 4), QByteArray("INT2"));
        const qsizetype images = qsizetype(u32(log, base + 20)) + u32(log, base + 24);
        log.replace(base, 4, "INT1");
        put64(log, base + 32, fnv(log.constData() + base + 40, images, fnv(log.constData() + base, 32, 1469598103934665603ull)));
        const qsizetype redo = base + ((40 + images + 7) & ~qsizetype(7));
        ASSERT_EQ(log.mid(redo, 4), QByteArray("RDO2"));
        const qsizetype body = u32(log, redo + 16);
        log.replace(redo, 4, "RDO1");
        put64(log, redo + 24, fnv(log.constData() + redo + 32, body, fnv(log.constData() + redo, 24, 1469598103934665603ull)));
        if (torn) // a byte of the row's new image
            log[base + 40 + images - 3] = char(log[base + 40 + images - 3] ^ 0x5A);
        writeFile(logPath, log);

        if (torn) {
            Dataset t(&env);
            t.setFolder(folder());
            t.setTableName("T.DBF");
            EXPECT_FALSE(t.open()) << "a torn block is not taken for the row's keys";
            EXPECT_EQ(t.lastError().code(), Status::Code::Corruption);
            EXPECT_EQ(openIntents(), 1);
            // Held alone, the table gets its index built from the rows.
            openOn(t, "T.DBF", true);
            EXPECT_EQ(openIntents(), 0);
            t.close();
            openOn(t);
            expectInStep(t);
            if (HasFailure())
                return;
            continue;
        }
        expectCutEditRepaired();
        if (HasFailure())
            return;
    }
}

// A reader whose look at the log before a read tells nothing new (as when a network client
// answers the log's stamp from its cache) still meets an index batch a dead writer cut short:
// its read finds the index changed, looks at the log under its lock, and has the batch
// repaired before it reads a page.
TEST_F(WriteIntentTest, AReaderThatFindsTheIndexChangedRepairsABatchCutShort)
{
    // The log made large enough that the writer's slot does not change its size.
    const QString logPath = IntentLog::pathFor(file("T.DBF"));
    ASSERT_EQ(::truncate(QFile::encodeName(logPath).constData(), IntentLog::kDataBase + 2 * IntentLog::kSlotSize), 0);
    Dataset reader(&env);
    openOn(reader);
    ASSERT_TRUE(reader.setOrder("NAME"));
    ASSERT_TRUE(reader.seekExact("N3"));
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(logPath).constData(), &before), 0);
    killWriterAt("index-write:1"); // the edit's batch: its root header written, no page
    ASSERT_EQ(openIntents(), 1);
    // The log's stamp as the reader saw it.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(logPath).constData(), times, 0), 0);
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(logPath).constData(), &after), 0);
    ASSERT_EQ(after.st_size, before.st_size);

    EXPECT_TRUE(reader.seekExact("EDIT0")) << "the cut edit is in the index";
    EXPECT_EQ(openIntents(), 0) << "the reader repaired the intent";
    expectInStep(reader);
}

// The intent of a writer that is alive (a new row being typed) is not the reader's to repair:
// the reader reads on, and sees the row once the writer stored it.
TEST_F(WriteIntentTest, ReaderLeavesALiveWritersIntentAlone)
{
    Dataset reader(&env), writer(&env);
    openOn(reader);
    openOn(writer);
    ASSERT_TRUE(reader.setOrder("NAME"));
    // The writer's slot stands in the log with an intent while the writer lives: the reader
    // must neither repair it nor stop reading. (Asking the new row's number puts it into the
    // table ahead of its values.)
    ASSERT_TRUE(writer.appendBlank());
    ASSERT_EQ(writer.recNo(), 31u);
    EXPECT_EQ(openIntents(), 1);
    int rows = 0;
    resetIoCounts();
    for (bool ok = reader.first(); ok; ok = reader.next())
        ++rows;
    EXPECT_TRUE(reader.lastError().isOk());
    EXPECT_EQ(rows, 30);
    EXPECT_EQ(ioCounts().writes, 0u) << "meeting a live writer's intent, the reader writes nothing (no repair of its own)";
    EXPECT_EQ(ioCounts().syncs, 0u);
    EXPECT_EQ(openIntents(), 1) << "a live writer's intent stays";
    ASSERT_TRUE(writer.setField("NAME", "LIVE"));
    ASSERT_TRUE(writer.unlockRecord());
    EXPECT_EQ(openIntents(), 0);
    QStringList names;
    for (bool ok = reader.first(); ok; ok = reader.next())
        names << reader.field("NAME").trimmed();
    EXPECT_TRUE(names.contains("LIVE"));
}

// A writer that takes the table lock looks at the intent log then, and a writer killed before
// is repaired at once. While the lock is held nobody else can store a row of the table, so
// its searches and the index batch of its own store look no more (counted: no look at the
// log, and the batch reads the index's root page and nothing else). Once the lock is let go,
// a writer killed meanwhile is repaired at the next read again.
TEST_F(WriteIntentTest, ATableLockLooksAtTheLogOnceAndReadsAfterItLookAgain)
{
    const struct {
        const char *point;
        const char *row; // the row the killed writer stored
    } cases[] = {
        {"record-written:1", "EDIT0"}, // an edit stored, its keys not yet changed
        {"record-written:2", "NEW0"},  // an appended row stored, its keys not yet in
        {"index-write:1", "EDIT0"},    // the edit's index batch cut after its root header
    };
    const bool local = DiskFile::open(file("T.DBF"), DiskFile::Access::ReadOnly)->onLocalDisk();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.point);
        Dataset holder(&env);
        openOn(holder);
        ASSERT_TRUE(holder.setOrder("NAME"));
        ASSERT_TRUE(holder.first());
        killWriterAt(c.point);
        ASSERT_EQ(openIntents(), 1);
        ASSERT_TRUE(holder.lockTable(Dataset::RowRead::Skip));
        EXPECT_EQ(openIntents(), 0) << "repaired when the lock was taken";
        EXPECT_TRUE(holder.seekExact(c.row)) << "the dead writer's row is in the index";

        resetIoCounts();
        EXPECT_TRUE(holder.seekExact("N3"));
        EXPECT_EQ(ioCounts().stats, 0u) << "no look at the log under the lock";
        ASSERT_TRUE(holder.appendBlank());
        ASSERT_TRUE(holder.setField("NAME", "UNDERLOCK"));
        resetIoCounts();
        ASSERT_TRUE(holder.unlockTable());
        // The index batch reads its root page only; on a share the append also reads the row
        // count from the header, as a network client's file size may lag.
        EXPECT_EQ(ioCounts().reads, local ? 1u : 2u) << "the store's batch read the root page only";
        EXPECT_TRUE(holder.seekExact("UNDERLOCK"));
        expectInStep(holder);

        killWriterAt(c.point);
        ASSERT_EQ(openIntents(), 1);
        resetIoCounts();
        EXPECT_TRUE(holder.seekExact("N4"));
        EXPECT_GE(ioCounts().stats, 1u) << "the look before a read is counted";
        EXPECT_EQ(openIntents(), 0) << "repaired at the first read after the lock";
        expectInStep(holder);
        if (HasFailure())
            return;
    }
}

TEST_F(WriteIntentTest, RepairThatNeedsTheTableAloneWaitsForIt)
{
    // An intent that does not check out names no row: only a new index from the rows helps.
    Dataset other(&env), t(&env);
    openOn(other);
    QFile f(IntentLog::pathFor(file("T.DBF")));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(IntentLog::kDirectoryOffset + 3);
    f.write("\x02", 1);
    f.seek(IntentLog::kDataBase + 3 * IntentLog::kSlotSize);
    f.write(QByteArray(64, 'x'));
    f.close();

    t.setFolder(folder());
    t.setTableName("T.DBF");
    EXPECT_FALSE(t.open());
    EXPECT_EQ(t.lastError().code(), Status::Code::Corruption);
    EXPECT_TRUE(t.errorText().contains(ko("시스템점검"))) << t.errorText().toStdString();
    EXPECT_TRUE(t.errorText().contains(ko("혼자"))) << t.errorText().toStdString();
    other.close();

    openOn(t, "T.DBF", true); // as the system check opens it
    EXPECT_EQ(openIntents(), 0);
    t.close();
    openOn(t);
    expectInStep(t);
}

} // namespace

namespace {

// Whether this program has the file open for writing through (O_DSYNC), and whether it has it
// open at all.
struct OpenedAs {
    bool open = false;
    bool through = false;
};
OpenedAs openedAs(const QString &path)
{
    OpenedAs out;
    const QString wanted = QFileInfo(path).canonicalFilePath();
    for (const QFileInfo &fd : QDir("/proc/self/fd").entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        if (fd.symLinkTarget() != wanted)
            continue;
        const int flags = ::fcntl(fd.fileName().toInt(), F_GETFL);
        out.open = true;
        out.through = out.through || (flags >= 0 && (flags & O_DSYNC) != 0);
    }
    return out;
}

} // namespace

// At the full commit a shared table writes through where a flush is a round trip of its own
// (an SMB share; here on the local disk by the tests' switch): every file it writes is opened
// so, and an edit with a memo and a new row ask no flush. At the normal level, and for a table
// held alone (it writes many pages between its flushes), the files stay as they were.
TEST_F(WriteIntentTest, AtTheFullCommitASharedTableWritesThroughAndAsksNoFlush)
{
    const auto plain = qScopeGuard([] { io::setWriteThroughEverywhereForTests(false); });
    io::setWriteThroughEverywhereForTests(true);
    const struct {
        const char *what;
        CommitLevel level;
        bool exclusive;
        bool through;
    } cases[] = {
        {"full commit, shared", CommitLevel::Full, false, true},
        {"normal commit, shared", CommitLevel::Normal, false, false},
        {"full commit, held alone", CommitLevel::Full, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Dataset t(&env);
        t.setCommitLevel(c.level);
        openOn(t, "T.DBF", c.exclusive);
        const IoCounts before = ioCounts();
        ASSERT_TRUE(t.go(4));
        ASSERT_TRUE(t.lockRecord());
        ASSERT_TRUE(t.setField("NAME", "THROUGH"));
        ASSERT_TRUE(t.setField("NOTE", "a memo written through"));
        ASSERT_TRUE(t.unlockRecord()) << t.lastError().message().toStdString();
        addRow(t, "NEWROW", 5);
        const IoCounts made = ioCounts().since(before);
        if (c.through)
            EXPECT_EQ(made.syncs, 0u);
        else if (c.level == CommitLevel::Full)
            EXPECT_GT(made.syncs, 0u);
        for (const char *name : {"T.DBF", "T.NSX", "T.SMT", "T.NXJ"}) {
            const OpenedAs as = openedAs(file(name));
            if (!as.open) {
                EXPECT_TRUE(c.exclusive && QString(name) == "T.NXJ") << name << " is not open";
                continue;
            }
            EXPECT_EQ(as.through, c.through) << name;
        }
        t.close();
        Dataset check(&env);
        openOn(check);
        expectInStep(check);
        ASSERT_TRUE(check.setOrder("NAME"));
        EXPECT_TRUE(check.seekExact("THROUGH"));
        EXPECT_EQ(check.field("NOTE"), "a memo written through");
    }
}
