// Several PCs on one shared folder, played by processes: this test program started again
// as an agent (the disabled test XbaseAgent.DISABLED_Run) that opens the same table and
// reports what it got on its standard output.

#include "XbaseTestSupport.h"
#include "AgentProcess.h"

#include "CrashPoint.h"
#include "DbfFile.h"
#include "DiskFile.h"
#include "WriteIntent.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QThread>

#include <iostream>
#include <string>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace dq::xbase;

namespace {

// The memo every agent and the test write for a row name, so both can check each other.
QString memoFor(const QString &name, int i) { return QString(name + "|").repeated(1 + (i * 37) % 90); }

void sharingSay(const QString &text) { std::cout << "AGENT " << text.toStdString() << std::endl; }

void waitForParent()
{
    std::string line;
    std::getline(std::cin, line);
}

} // namespace

// Runs only when started by the tests below.
TEST(XbaseAgent, DISABLED_Run)
{
    const QString folder = qEnvironmentVariable("DQ_XBASE_AGENT_FOLDER");
    const QString table = qEnvironmentVariable("DQ_XBASE_AGENT_TABLE");
    const QStringList cmd = qEnvironmentVariable("DQ_XBASE_AGENT_CMD").split(' ');
    ASSERT_FALSE(folder.isEmpty());
    Environment env; // lock time-out from DQ_LOCK_TIMEOUT_MS
    Dataset ds(&env);
    ds.setFolder(folder);
    ds.setTableName(table);
    const QString what = cmd.value(0);

    if (what == "hold-open" || what == "try-open") {
        ds.setExclusive(cmd.value(1) == "exclusive");
        if (!ds.open()) {
            sharingSay("REFUSED " + QString::number(int(ds.lastError().code())));
            return;
        }
        sharingSay("OPENED");
        if (what == "hold-open")
            waitForParent();
        ds.close();
        return;
    }
    ASSERT_TRUE(ds.open());
    if (what == "hold-lock" || what == "hold-lock-for" || what == "try-lock") {
        ASSERT_TRUE(ds.go(cmd.value(1).toUInt()));
        if (!ds.lockRecord()) {
            sharingSay(ds.lastError().code() == Status::Code::LockTimeout ? "TIMEOUT" : "FAILED");
            return;
        }
        sharingSay("LOCKED");
        if (what == "hold-lock") {
            waitForParent();
            ASSERT_TRUE(ds.setField("NAME", "agent"));
        } else if (what == "hold-lock-for") {
            QThread::msleep(cmd.value(2).toUInt());
        }
        ASSERT_TRUE(ds.unlockRecord());
    } else if (what == "hold-table-for") {
        ASSERT_TRUE(ds.lockTable());
        sharingSay("LOCKED");
        QThread::msleep(cmd.value(1).toUInt());
        ASSERT_TRUE(ds.unlockTable());
    } else if (what == "append") {
        ASSERT_TRUE(ds.appendBlank());
        ASSERT_TRUE(ds.setField("NAME", cmd.value(1)));
        ASSERT_TRUE(ds.setField("NOTE", memoFor(cmd.value(1), 1)));
        ASSERT_TRUE(ds.unlockRecord());
        ASSERT_TRUE(ds.commit());
        sharingSay("APPENDED " + QString::number(ds.recNo()));
    } else if (what == "write-name") {
        ASSERT_TRUE(ds.go(cmd.value(1).toUInt()));
        ASSERT_TRUE(ds.lockRecord());
        ASSERT_TRUE(ds.setField("NAME", cmd.value(2)));
        ASSERT_TRUE(ds.unlockRecord());
        sharingSay("WRITTEN");
    } else if (what == "append-many") {
        const int n = cmd.value(1).toInt();
        const QString tag = cmd.value(2);
        for (int i = 0; i < n; ++i) {
            const QString name = tag + QString::number(i);
            ASSERT_TRUE(ds.appendBlank()) << ds.lastError().message().toStdString();
            ASSERT_TRUE(ds.setField("NAME", name));
            ASSERT_TRUE(ds.setFieldNumber("AMOUNT", i));
            ASSERT_TRUE(ds.setField("NOTE", memoFor(name, i + 3)));
            ASSERT_TRUE(ds.unlockRecord()) << ds.lastError().message().toStdString();
            // Rewrite the memo with its final value: frees and reuses blocks under load.
            ASSERT_TRUE(ds.lockRecord());
            ASSERT_TRUE(ds.setField("NOTE", memoFor(name, i)));
            ASSERT_TRUE(ds.unlockRecord()) << ds.lastError().message().toStdString();
            ASSERT_TRUE(ds.commit());
        }
        sharingSay("DONE");
    }
    ds.close();
}

namespace {

// The other user of the shared table, in a process of its own.
class Agent : public dqtest::AgentProcess {
public:
    Agent(const QString &folder, const QString &table, const QString &command, int lockTimeoutMs = 2000)
        : AgentProcess("XbaseAgent.DISABLED_Run", {{"DQ_XBASE_AGENT_FOLDER", folder},
                                                   {"DQ_XBASE_AGENT_TABLE", table},
                                                   {"DQ_XBASE_AGENT_CMD", command},
                                                   {"DQ_LOCK_TIMEOUT_MS", QString::number(lockTimeoutMs)}})
    {
    }
};

class SharingTest : public xbasetest::XbaseTest {
protected:
    void SetUp() override
    {
        createSample();
        Dataset ds(&env);
        openOn(ds);
        for (const char *n : {"one", "two", "three"})
            addRow(ds, n, 1);
    }
    // The NAME of every row in record order, as a new reader finds them.
    QStringList storedNames()
    {
        Dataset reader(&env);
        openOn(reader);
        QStringList names;
        for (bool more = reader.first(); more && !reader.eof(); more = reader.next())
            names << reader.field("NAME").trimmed();
        return names;
    }
};

TEST_F(SharingTest, RecordLockHeldElsewhereMakesUsWaitThenTimeOut)
{
    Agent holder(folder(), "T.DBF", "hold-lock 2");
    ASSERT_EQ(holder.report(), QString("LOCKED")) << holder.output().toStdString();

    Dataset ds(&env);
    openOn(ds);
    ASSERT_TRUE(ds.go(2));
    EXPECT_FALSE(ds.lockRecord());
    EXPECT_EQ(ds.lastError().code(), Status::Code::LockTimeout);
    EXPECT_FALSE(ds.lockTable()) << "a table lock conflicts with a record lock";
    ASSERT_TRUE(ds.go(1));
    EXPECT_TRUE(ds.lockRecord()) << "other rows stay free";
    ASSERT_TRUE(ds.unlockRecord());

    holder.release();
    ASSERT_TRUE(holder.finish()) << holder.output().toStdString();
    ASSERT_TRUE(ds.go(2));
    ASSERT_TRUE(ds.lockRecord());
    EXPECT_EQ(ds.field("NAME").trimmed(), QString("agent")) << "lock, then re-read";
    ASSERT_TRUE(ds.unlockRecord());
}

TEST_F(SharingTest, RecordLockIsRetriedUntilTheHolderLetsGo)
{
    Agent holder(folder(), "T.DBF", "hold-lock-for 3 400");
    ASSERT_EQ(holder.report(), QString("LOCKED")) << holder.output().toStdString();
    env.lockTimeoutMs = 20000;
    Dataset ds(&env);
    openOn(ds);
    ASSERT_TRUE(ds.go(3));
    EXPECT_TRUE(ds.lockRecord()) << ds.lastError().message().toStdString();
    EXPECT_TRUE(holder.finish()) << holder.output().toStdString();
}

// An append needs the new row's lock, which another user's table lock covers: it waits for
// it like a record lock does, and times out the same way.
TEST_F(SharingTest, AppendWaitsForATableLockHeldElsewhere)
{
    {
        Agent holder(folder(), "T.DBF", "hold-table-for 400");
        ASSERT_EQ(holder.report(), QString("LOCKED")) << holder.output().toStdString();
        env.lockTimeoutMs = 20000;
        Dataset ds(&env);
        openOn(ds);
        ASSERT_TRUE(ds.appendBlank()) << ds.lastError().message().toStdString();
        ASSERT_TRUE(ds.setField("NAME", "after"));
        ASSERT_TRUE(ds.unlockRecord());
        EXPECT_EQ(ds.recNo(), 4u);
        EXPECT_TRUE(holder.finish()) << holder.output().toStdString();
    }
    Agent holder(folder(), "T.DBF", "hold-table-for 3000");
    ASSERT_EQ(holder.report(), QString("LOCKED")) << holder.output().toStdString();
    env.lockTimeoutMs = 300;
    Dataset ds(&env);
    openOn(ds);
    // A table without an index takes the row into the file when it is first stored.
    ASSERT_TRUE(ds.appendBlank());
    ASSERT_TRUE(ds.setField("NAME", "waited"));
    EXPECT_FALSE(ds.unlockRecord());
    EXPECT_EQ(ds.lastError().code(), Status::Code::LockTimeout);
    Dataset other(&env);
    openOn(other);
    EXPECT_EQ(other.recordCount(), 4u) << "nothing of the row reached the table";
    EXPECT_TRUE(holder.finish()) << holder.output().toStdString();
    // The row stayed pending and is stored once the table lock is gone.
    ASSERT_TRUE(ds.unlockRecord()) << ds.lastError().message().toStdString();
    ASSERT_TRUE(other.go(5));
    EXPECT_EQ(other.field("NAME").trimmed(), QString("waited"));
    EXPECT_FALSE(other.isDeleted());
}

TEST_F(SharingTest, OurLocksStopTheOtherProcess)
{
    Dataset ds(&env);
    openOn(ds);
    ASSERT_TRUE(ds.go(1));
    ASSERT_TRUE(ds.lockRecord());
    {
        // A second dataset of this program opened and closed on the same table must not
        // drop our lock.
        Dataset passer(&env);
        openOn(passer);
        passer.close();
    }
    Agent other(folder(), "T.DBF", "try-lock 1", 200);
    EXPECT_EQ(other.report(), QString("TIMEOUT")) << other.output().toStdString();
    EXPECT_TRUE(other.finish());

    ASSERT_TRUE(ds.unlockRecord());
    ASSERT_TRUE(ds.lockTable());
    Agent other2(folder(), "T.DBF", "try-lock 3", 200);
    EXPECT_EQ(other2.report(), QString("TIMEOUT")) << "the table lock covers every row";
    EXPECT_TRUE(other2.finish());
    ASSERT_TRUE(ds.unlockTable());
    Agent other3(folder(), "T.DBF", "try-lock 3", 200);
    EXPECT_EQ(other3.report(), QString("LOCKED"));
    EXPECT_TRUE(other3.finish());
}

// A row lock taken before the table lock lies inside the table's range: letting the row go
// while the table stays locked must not open a hole in the table lock.
// Also where the server refuses a handle a range overlapping its own lock (SMB): the table
// lock leaves out the row bytes the handle holds already.
TEST_F(SharingTest, ARowLetGoUnderTheTableLockStaysLockedUntilTheTableIs)
{
    for (bool shareRule : {false, true}) {
        SCOPED_TRACE(shareRule ? "own overlapping locks refused" : "own locks merged");
        io::setShareLockRuleForTests(shareRule);
        Dataset ds(&env);
        openOn(ds);
        ASSERT_TRUE(ds.go(2));
        ASSERT_TRUE(ds.lockRecord());
        ASSERT_TRUE(ds.lockTable()) << ds.lastError().message().toStdString();
        ASSERT_TRUE(ds.unlockRecord());
        for (const char *row : {"try-lock 2", "try-lock 1", "try-lock 3"}) {
            Agent other(folder(), "T.DBF", row, 200);
            EXPECT_EQ(other.report(), QString("TIMEOUT")) << row << ": " << other.output().toStdString();
            EXPECT_TRUE(other.finish());
        }
        ASSERT_TRUE(ds.unlockTable());
        Agent after(folder(), "T.DBF", "try-lock 2", 200);
        EXPECT_EQ(after.report(), QString("LOCKED"));
        EXPECT_TRUE(after.finish());
        ASSERT_TRUE(ds.go(3));
        ASSERT_TRUE(ds.lockRecord()) << "nothing of the table lock is left";
        ASSERT_TRUE(ds.unlockRecord());
        io::setShareLockRuleForTests(false);
    }
}

// A row is read afresh under its lock: values set to what it holds then write nothing (and
// keep what another user stored), values that differ from it are written. A move to a row
// within the count already known asks no file size; a row appended elsewhere is still found.
TEST_F(SharingTest, ValuesEqualToTheRowAsReadUnderItsLockWriteNothingOthersAreWritten)
{
    Dataset ds(&env);
    openOn(ds);
    ASSERT_TRUE(ds.go(2));
    ASSERT_EQ(ds.field("NAME").trimmed(), QString("two"));
    {
        Agent other(folder(), "T.DBF", "write-name 2 theirs");
        ASSERT_EQ(other.report(), QString("WRITTEN")) << other.output().toStdString();
        ASSERT_TRUE(other.finish());
    }
    const struct {
        const char *value;
        bool written;
    } cases[] = {{"theirs", false}, {"two", true}, {"two", false}, {"theirs", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_TRUE(ds.lockRecord());
        ASSERT_TRUE(ds.setField("NAME", c.value));
        resetIoCounts();
        ASSERT_TRUE(ds.unlockRecord());
        EXPECT_EQ(ioCounts().writes > 0, c.written);
        Dataset reader(&env);
        openOn(reader);
        ASSERT_TRUE(reader.go(2));
        EXPECT_EQ(reader.field("NAME").trimmed(), QString(c.value));
    }

    resetIoCounts();
    ASSERT_TRUE(ds.go(3));
    EXPECT_EQ(ioCounts().stats, 0u);
    EXPECT_EQ(ioCounts().reads, 1u);
    Agent appender(folder(), "T.DBF", "append fromB");
    ASSERT_EQ(appender.report(), QString("APPENDED 4")) << appender.output().toStdString();
    ASSERT_TRUE(appender.finish());
    ASSERT_TRUE(ds.go(4)) << ds.lastError().message().toStdString();
    EXPECT_EQ(ds.field("NAME").trimmed(), QString("fromB"));
}

// Under our table lock nobody else can append, so our appends take no header lock; another
// process's append waits for the table lock and lands after ours, overwriting none of them.
TEST_F(SharingTest, AppendsUnderOurTableLockTakeNoHeaderLockAndAnotherWaitsBehindThem)
{
    Dataset ds(&env);
    openOn(ds);
    ASSERT_TRUE(ds.lockTable());
    Agent other(folder(), "T.DBF", "append fromB", 10000);
    QThread::msleep(300); // the other process is waiting for its record lock by now
    for (const char *name : {"mine1", "mine2"}) {
        ASSERT_TRUE(ds.appendBlank());
        ASSERT_TRUE(ds.setField("NAME", name));
        resetIoCounts();
        ASSERT_TRUE(ds.unlockRecord()) << ds.lastError().message().toStdString();
        EXPECT_EQ(ioCounts().locks, 0u) << name;
    }
    ASSERT_TRUE(ds.unlockTable());
    EXPECT_EQ(other.report(), QString("APPENDED 6")) << other.output().toStdString();
    EXPECT_TRUE(other.finish()) << other.output().toStdString();
    EXPECT_EQ(storedNames(), (QStringList{"one", "two", "three", "mine1", "mine2", "fromB"}));
}

// The number a new row gets is known under the table lock before the row is stored, so a
// plan can name it first: the row then reaches the file once, values and all, as that row
// (with an index, its keys right after). The file's size is asked once under the lock, and
// another process's append waits behind the lock and lands after it. Without the table lock
// the number is not promised.
TEST_F(SharingTest, ARowWhoseNumberIsPromisedUnderTheTableLockIsStoredOnceAsThatRow)
{
    for (const bool withIndex : {false, true}) {
        SCOPED_TRACE(withIndex ? "with an index" : "without an index");
        if (withIndex) {
            Dataset ex(&env);
            openOn(ex, "T.DBF", true);
            ASSERT_TRUE(ex.buildIndex({{"NAME", "NAME"}}));
        }
        const QString name = withIndex ? "promised2" : "promised1";
        Dataset ds(&env);
        openOn(ds);
        const uint32_t before = ds.recordCount();

        ASSERT_TRUE(ds.appendBlank());
        EXPECT_EQ(ds.appendNumber(), 0u) << "no table lock: nothing is promised";
        EXPECT_EQ(ds.lastError().code(), Status::Code::NotLocked);
        ASSERT_TRUE(ds.setField("NAME", "unlocked"));
        ASSERT_TRUE(ds.unlockRecord()) << ds.lastError().message().toStdString();
        EXPECT_EQ(ds.recNo(), before + 1);

        ASSERT_TRUE(ds.lockTable());
        Agent other(folder(), "T.DBF", "append fromB", 10000);
        QThread::msleep(300); // the other process is waiting for its record lock by now
        ASSERT_TRUE(ds.appendBlank());
        ASSERT_TRUE(ds.setField("NAME", name));
        resetIoCounts();
        EXPECT_EQ(ds.appendNumber(), before + 2) << ds.lastError().message().toStdString();
        EXPECT_EQ(ds.appendNumber(), before + 2);
        EXPECT_EQ(ioCounts().stats, 1u) << "the count is read once under the lock";
        EXPECT_EQ(ioCounts().writes, 0u) << "the row waits for its store";
        {
            Dataset reader(&env);
            openOn(reader);
            EXPECT_EQ(reader.recordCount(), before + 1) << "nothing of the row is in the file yet";
        }
        resetIoCounts();
        ASSERT_TRUE(ds.unlockTable()) << ds.lastError().message().toStdString();
        EXPECT_EQ(ioCounts().stats, 0u);
        EXPECT_EQ(ds.recNo(), before + 2);
        EXPECT_EQ(other.report(), QString("APPENDED %1").arg(before + 3)) << other.output().toStdString();
        EXPECT_TRUE(other.finish()) << other.output().toStdString();

        Dataset reader(&env);
        openOn(reader);
        ASSERT_TRUE(reader.go(before + 2));
        EXPECT_EQ(reader.field("NAME").trimmed(), name);
        EXPECT_FALSE(reader.isDeleted());
        if (withIndex) {
            ASSERT_TRUE(reader.setOrder(1));
            ASSERT_TRUE(reader.seekExact(name));
            EXPECT_EQ(reader.recNo(), before + 2);
        }
    }
}

// The append lock keeps every other append out and promises the new row's number, while
// rows other users hold or save stay theirs: a table lock would wait until no row anywhere
// is locked. The new row is stored as the promised row and stays locked after the append
// lock goes, until its own lock is let go; an append of another process lands after it.
TEST_F(SharingTest, UnderTheAppendLockOtherRowsAreSavedAndTheNewRowStaysLockedUntilLetGo)
{
    {
        Dataset ex(&env);
        openOn(ex, "T.DBF", true);
        ASSERT_TRUE(ex.buildIndex({{"NAME", "NAME"}}));
    }
    Agent holder(folder(), "T.DBF", "hold-lock 2");
    ASSERT_EQ(holder.report(), QString("LOCKED")) << holder.output().toStdString();
    env.lockTimeoutMs = 300;
    Dataset ds(&env);
    openOn(ds);
    EXPECT_FALSE(ds.lockTable()) << "a row held elsewhere keeps the table lock away";
    ASSERT_TRUE(ds.lockAppend()) << ds.lastError().message().toStdString();
    {
        Agent editor(folder(), "T.DBF", "write-name 1 edited");
        EXPECT_EQ(editor.report(), QString("WRITTEN")) << editor.output().toStdString();
        EXPECT_TRUE(editor.finish()) << editor.output().toStdString();
    }
    Agent appender(folder(), "T.DBF", "append fromB", 10000);
    QThread::msleep(300); // the other process is waiting for the header by now
    ASSERT_TRUE(ds.appendBlank());
    ASSERT_TRUE(ds.setField("NAME", "mine"));
    EXPECT_EQ(ds.appendNumber(), 4u) << ds.lastError().message().toStdString();
    ASSERT_TRUE(ds.unlockAppend()) << ds.lastError().message().toStdString();
    EXPECT_EQ(ds.recNo(), 4u);
    EXPECT_EQ(appender.report(), QString("APPENDED 5")) << appender.output().toStdString();
    EXPECT_TRUE(appender.finish()) << appender.output().toStdString();
    {
        Agent other(folder(), "T.DBF", "try-lock 4", 200);
        EXPECT_EQ(other.report(), QString("TIMEOUT")) << "the new row stays locked";
    }
    ASSERT_TRUE(ds.unlockRecord());
    {
        Agent other(folder(), "T.DBF", "try-lock 4", 200);
        EXPECT_EQ(other.report(), QString("LOCKED")) << other.output().toStdString();
        EXPECT_TRUE(other.finish()) << other.output().toStdString();
    }
    holder.release();
    EXPECT_TRUE(holder.finish()) << holder.output().toStdString();

    EXPECT_EQ(storedNames(), (QStringList{"edited", "agent", "three", "mine", "fromB"}));
    Dataset reader(&env);
    openOn(reader);
    ASSERT_TRUE(reader.setOrder(1));
    ASSERT_TRUE(reader.seekExact("mine"));
    EXPECT_EQ(reader.recNo(), 4u);
}

// Taken back before its store, the promised row leaves no live row, and the append lock goes
// with unlockAppend(): another process appends at once.
TEST_F(SharingTest, AnAppendTakenBackUnderTheAppendLockLeavesNoLiveRowAndLetsTheLockGo)
{
    Dataset ds(&env);
    openOn(ds);
    ASSERT_TRUE(ds.lockAppend());
    ASSERT_TRUE(ds.appendBlank());
    ASSERT_TRUE(ds.setField("NAME", "taken back"));
    EXPECT_EQ(ds.appendNumber(), 4u);
    ASSERT_TRUE(ds.cancelChanges());
    ASSERT_TRUE(ds.unlockAppend()) << ds.lastError().message().toStdString();
    Agent other(folder(), "T.DBF", "append fromB", 200);
    EXPECT_TRUE(other.report().startsWith("APPENDED")) << other.output().toStdString();
    EXPECT_TRUE(other.finish()) << other.output().toStdString();
    EXPECT_EQ(storedNames(), (QStringList{"one", "two", "three", "fromB"}));
}

TEST_F(SharingTest, AppendFromAnotherProcessIsSeen)
{
    Dataset ds(&env);
    openOn(ds);
    ASSERT_TRUE(ds.last());
    EXPECT_FALSE(ds.next());
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.recordCount(), 3u);

    Agent appender(folder(), "T.DBF", "append fromB");
    ASSERT_EQ(appender.report(), QString("APPENDED 4")) << appender.output().toStdString();
    ASSERT_TRUE(appender.finish());

    EXPECT_EQ(ds.recordCount(), 4u);
    EXPECT_TRUE(ds.next()) << "moving on from the old end reaches the new row";
    EXPECT_EQ(ds.field("NAME").trimmed(), QString("fromB"));
    EXPECT_EQ(ds.field("NOTE"), memoFor("fromB", 1));
    ASSERT_TRUE(ds.setQuery("\"from\" $ NAME"));
    EXPECT_EQ(ds.queryCount(), 1);
}

TEST_F(SharingTest, ExclusiveOpenIsRefusedWhileAnotherProcessHasTheTable)
{
    {
        Agent reader(folder(), "T.DBF", "hold-open shared");
        ASSERT_EQ(reader.report(), QString("OPENED"));
        Dataset ex(&env);
        ex.setFolder(folder());
        ex.setTableName("T.DBF");
        ex.setExclusive(true);
        EXPECT_FALSE(ex.open());
        EXPECT_EQ(ex.lastError().code(), Status::Code::InUse);
        reader.release();
        ASSERT_TRUE(reader.finish());
        EXPECT_TRUE(ex.open()) << ex.lastError().message().toStdString();

        Agent late(folder(), "T.DBF", "try-open shared");
        EXPECT_TRUE(late.report().startsWith("REFUSED")) << "a shared open is refused while we hold it exclusively";
        EXPECT_TRUE(late.finish());
        Agent lateEx(folder(), "T.DBF", "try-open exclusive");
        EXPECT_TRUE(lateEx.report().startsWith("REFUSED"));
        EXPECT_TRUE(lateEx.finish());
    }
    Agent after(folder(), "T.DBF", "try-open exclusive");
    EXPECT_EQ(after.report(), QString("OPENED")) << "closing ends the exclusive use";
    EXPECT_TRUE(after.finish());
}

TEST_F(SharingTest, ConcurrentAppendsWithMemosStayIntact)
{
    const int n = 40;
    Agent other(folder(), "T.DBF", QString("append-many %1 B").arg(n), 20000);
    env.lockTimeoutMs = 20000;
    Dataset ds(&env);
    openOn(ds);
    for (int i = 0; i < n; ++i) {
        const QString name = "A" + QString::number(i);
        ASSERT_TRUE(ds.appendBlank()) << ds.lastError().message().toStdString();
        ASSERT_TRUE(ds.setField("NAME", name));
        ASSERT_TRUE(ds.setFieldNumber("AMOUNT", i));
        ASSERT_TRUE(ds.setField("NOTE", memoFor(name, i + 3)));
        ASSERT_TRUE(ds.unlockRecord()) << ds.lastError().message().toStdString();
        ASSERT_TRUE(ds.lockRecord());
        ASSERT_TRUE(ds.setField("NOTE", memoFor(name, i)));
        ASSERT_TRUE(ds.unlockRecord()) << ds.lastError().message().toStdString();
    }
    ASSERT_EQ(other.report(), QString("DONE")) << other.output().toStdString();
    ASSERT_TRUE(other.finish()) << other.output().toStdString();

    EXPECT_EQ(ds.recordCount(), uint32_t(3 + 2 * n));
    QSet<QString> seen;
    for (bool ok = ds.first(); ok; ok = ds.next()) {
        const QString name = ds.field("NAME").trimmed();
        if (ds.recNo() <= 3)
            continue;
        EXPECT_FALSE(seen.contains(name)) << name.toStdString();
        seen.insert(name);
        const int i = int(ds.fieldNumber("AMOUNT"));
        EXPECT_EQ(ds.field("NOTE"), memoFor(name, i)) << name.toStdString();
    }
    EXPECT_EQ(seen.size(), 2 * n);
}

// Another engine (any SIx/FoxPro-style or Clipper-style driver) locks the documented bytes;
// a lock there must stop us, whatever the scheme and the production-index flag.
TEST_F(SharingTest, LocksSitAtTheDocumentedByteOffsets)
{
    const int64_t hdr = 32 + 4 * 32 + 2, len = 35;
    struct Case {
        LockScheme scheme;
        bool productionIndex;
        int64_t header, record2, fileStart, fileLength;
    } cases[] = {
        {LockScheme::FoxPro, false, 0x40000000, 0x40000000 + hdr + len, 0x40000001, 0x3FFFFFFD},
        {LockScheme::FoxPro, true, 0x7FFFFFFE, 0x7FFFFFFE - 2, 0x77FFFFFF, 0x07FFFFFF},
        {LockScheme::Clipper, false, 1000000000, 1000000002, 1000000001, 1000000000},
    };
    for (const Case &c : cases) {
        {
            DbfOpenOptions o;
            o.exclusive = true;
            auto dbf = DbfFile::open(file("T.DBF"), o, env);
            ASSERT_TRUE(dbf.isOk());
            ASSERT_TRUE((*dbf)->setProductionIndexFlag(c.productionIndex).isOk());
        }
        env.lockScheme = c.scheme;
        auto foreign = DiskFile::open(file("T.DBF"), DiskFile::Access::ReadWrite);
        ASSERT_TRUE(foreign.isOk());
        const auto X = DiskFile::LockKind::Exclusive;
        Dataset ds(&env);
        openOn(ds);

        ASSERT_TRUE(foreign->tryLock(c.record2, 1, X).isOk());
        ASSERT_TRUE(ds.go(2));
        EXPECT_FALSE(ds.lockRecord());
        ASSERT_TRUE(ds.go(1));
        EXPECT_TRUE(ds.lockRecord());
        ASSERT_TRUE(ds.unlockRecord());
        EXPECT_FALSE(ds.lockTable()) << "a foreign record lock blocks the table lock";
        foreign->unlock(c.record2, 1);

        ASSERT_TRUE(foreign->tryLock(c.header, 1, X).isOk());
        ASSERT_TRUE(ds.appendBlank()); // without an index the row reaches the file at its store
        EXPECT_FALSE(ds.unlockRecord()) << "appends wait for the header lock";
        EXPECT_EQ(ds.lastError().code(), Status::Code::LockTimeout);
        foreign->unlock(c.header, 1);
        ASSERT_TRUE(ds.unlockRecord()) << "stored once the header lock is free";
        EXPECT_FALSE(foreign->isLockedByOther(c.header, 1, X));

        // Another engine's table lock keeps every append out, the one let go at once too.
        ASSERT_TRUE(foreign->tryLock(c.fileStart, c.fileLength, X).isOk());
        const uint32_t rows = ds.recordCount();
        ASSERT_TRUE(ds.appendBlank());
        EXPECT_FALSE(ds.unlockRecord()) << "appends wait for another user's table lock";
        EXPECT_EQ(ds.lastError().code(), Status::Code::LockTimeout);
        EXPECT_EQ(ds.recordCount(), rows);
        EXPECT_FALSE(foreign->isLockedByOther(c.header, 1, X)) << "the header lock is not kept while refused";
        foreign->unlock(c.fileStart, c.fileLength);
        ASSERT_TRUE(ds.unlockRecord()) << "stored once the table lock is let go";
        EXPECT_EQ(ds.recordCount(), rows + 1);

        ASSERT_TRUE(ds.lockTable());
        EXPECT_TRUE(foreign->isLockedByOther(c.fileStart, 1, X));
        EXPECT_TRUE(foreign->isLockedByOther(c.record2, 1, X));
        EXPECT_FALSE(foreign->isLockedByOther(c.header, 1, X)) << "the header byte lies outside the file range";
        ASSERT_TRUE(ds.unlockTable());

        ASSERT_TRUE(ds.go(2));
        ASSERT_TRUE(ds.lockRecord());
        EXPECT_TRUE(foreign->isLockedByOther(c.record2, 1, X));
        EXPECT_FALSE(foreign->isLockedByOther(c.header, 1, X));
        ASSERT_TRUE(ds.unlockRecord());
        EXPECT_FALSE(foreign->isLockedByOther(c.record2, 1, X));
        ds.close();
    }
}

// A walk that meets a row out of step with its index asks whether another user is changing
// that row. Asking must not touch this dataset's own record locks on other rows.
TEST_F(SharingTest, AskingWhetherARowIsChangingElsewhereKeepsOurOwnLocks)
{
    {
        Dataset ex(&env);
        openOn(ex, "T.DBF", true);
        ASSERT_TRUE(ex.buildIndex({{"NAME", "NAME"}}));
    }
    Dataset ds(&env);
    openOn(ds);
    ASSERT_TRUE(ds.go(1));
    ASSERT_TRUE(ds.lockRecord());

    // Row 2 changed behind the index, as by a writer that stored the row and not yet its key.
    QFile f(file("T.DBF"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    const qsizetype at = bytes.indexOf("two       ");
    ASSERT_GT(at, 0);
    f.seek(at);
    f.write("zzz");
    f.close();

    ASSERT_TRUE(ds.setOrder(1));
    for (bool ok = ds.first(); ok; ok = ds.next())
        ;

    env.lockTimeoutMs = 0;
    Dataset other(&env);
    openOn(other);
    ASSERT_TRUE(other.go(1));
    EXPECT_FALSE(other.lockRecord()) << "row 1 is still ours";
    EXPECT_EQ(other.lastError().code(), Status::Code::LockTimeout);
}

// A row appended to a table without an index reaches the file whole at its first store, in
// one append under the header lock. Its record lock goes with the header lock when the row
// is unlocked; our locks on other rows, which lie between the two bytes in every scheme,
// must stay.
TEST_F(SharingTest, AnAppendStoredWholeKeepsOurOtherLocksAndLeavesNoneOfItsOwn)
{
    const int64_t hdr = 32 + 4 * 32 + 2, len = 35;
    struct Case {
        LockScheme scheme;
        bool productionIndex;
        int64_t header, record1, record4;
    } cases[] = {
        {LockScheme::FoxPro, false, 0x40000000, 0x40000000 + hdr, 0x40000000 + hdr + 3 * len},
        {LockScheme::FoxPro, true, 0x7FFFFFFE, 0x7FFFFFFE - 1, 0x7FFFFFFE - 4},
        {LockScheme::Clipper, false, 1000000000, 1000000001, 1000000004},
    };
    const auto X = DiskFile::LockKind::Exclusive;
    for (const Case &c : cases) {
        for (const bool holdRow1 : {false, true}) {
            SCOPED_TRACE(QString("scheme %1, production index %2, row 1 held %3")
                             .arg(int(c.scheme))
                             .arg(c.productionIndex)
                             .arg(holdRow1)
                             .toStdString());
            {
                DbfOpenOptions o;
                o.exclusive = true;
                auto dbf = DbfFile::open(file("T.DBF"), o, env);
                ASSERT_TRUE(dbf.isOk());
                ASSERT_TRUE((*dbf)->setProductionIndexFlag(c.productionIndex).isOk());
                ASSERT_TRUE((*dbf)->truncateTo(3).isOk());
            }
            env.lockScheme = c.scheme;
            auto foreign = DiskFile::open(file("T.DBF"), DiskFile::Access::ReadWrite);
            ASSERT_TRUE(foreign.isOk());
            Dataset ds(&env);
            openOn(ds);
            if (holdRow1) {
                ASSERT_TRUE(ds.go(1));
                ASSERT_TRUE(ds.lockRecord());
            }
            ASSERT_TRUE(ds.appendBlank());
            ASSERT_TRUE(ds.setField("NAME", "whole"));
            ASSERT_TRUE(ds.setField("NOTE", "its memo"));
            EXPECT_TRUE(ds.isRecordLocked());
            ASSERT_TRUE(ds.unlockRecord()) << ds.lastError().message().toStdString();
            EXPECT_EQ(ds.recNo(), 4u);
            EXPECT_FALSE(ds.isRecordLocked());
            EXPECT_FALSE(foreign->isLockedByOther(c.header, 1, X));
            EXPECT_FALSE(foreign->isLockedByOther(c.record4, 1, X));
            EXPECT_EQ(foreign->isLockedByOther(c.record1, 1, X), holdRow1);
            // Another engine reads the count from the header: it is there before the row's
            // lock goes.
            char count[4] = {};
            ASSERT_TRUE(foreign->readExact(4, count, 4, "record count").isOk());
            EXPECT_EQ(uint8_t(count[0]) | uint8_t(count[1]) << 8 | uint8_t(count[2]) << 16 | uint8_t(count[3]) << 24, 4);

            Dataset other(&env);
            openOn(other);
            ASSERT_TRUE(other.go(4));
            EXPECT_EQ(other.field("NAME").trimmed(), QString("whole"));
            EXPECT_EQ(other.field("NOTE"), QString("its memo"));
            EXPECT_FALSE(other.isDeleted());
            EXPECT_EQ(other.recordCount(), 4u);
        }
    }
}

// A writer that dies while its appended row is still only in its own memory leaves nothing
// in the file; one that asked the row's number first has a reserved row there, marked
// deleted, which nobody counts as a row. Neither leaves an intent behind.
TEST_F(SharingTest, AKilledAppenderOfATableWithoutIndexLeavesNoVisibleRow)
{
    const struct {
        const char *crashAt; // nullptr: dies before any store
        bool askNumber;
        uint32_t rowsAfter;
    } cases[] = {
        {nullptr, false, 3},
        {"blank-appended", true, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.crashAt ? c.crashAt : "before the store");
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (c.crashAt)
                armCrashPoint(c.crashAt);
            Dataset t(&env);
            t.setFolder(folder());
            t.setTableName("T.DBF");
            if (!t.open() || !t.appendBlank() || !t.setField("NAME", "lost"))
                _exit(2);
            if (c.askNumber)
                t.recNo();
            ::kill(::getpid(), SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        Dataset t(&env);
        openOn(t);
        EXPECT_EQ(t.recordCount(), c.rowsAfter);
        QStringList names;
        for (bool ok = t.first(); ok; ok = t.next())
            names << t.field("NAME").trimmed();
        EXPECT_EQ(names, QStringList({"one", "two", "three"}));
        const QByteArray log = xbasetest::readFile(IntentLog::pathFor(file("T.DBF")));
        EXPECT_EQ(log.mid(int(IntentLog::kDirectoryOffset), IntentLog::kSlots).count(char(2)), 0);
        t.close();
        DbfOpenOptions o;
        o.exclusive = true;
        auto dbf = DbfFile::open(file("T.DBF"), o, env);
        ASSERT_TRUE(dbf.isOk());
        ASSERT_TRUE((*dbf)->truncateTo(3).isOk());
    }
}

} // namespace
