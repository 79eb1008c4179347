// Two PCs on one table with its index: this test program started again as an agent (the
// disabled test XbaseIndexAgent.DISABLED_Run) that keeps the table open, takes commands on
// its standard input and reports on its standard output. Rows appended and keys changed by
// one side must be found by the other's seek while both stay open.

#include "XbaseTestSupport.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <iostream>
#include <string>

using namespace dq::xbase;

namespace {

void say(const QString &text) { std::cout << "AGENT " << text.toStdString() << std::endl; }

// Appends a row and stores it as the system does.
bool appendRow(Dataset &ds, const QString &name, const QString &code)
{
    return ds.appendBlank() && ds.setField("NAME", name) && ds.setField("CODE", code) && ds.unlockRecord() && ds.commit();
}

} // namespace

// Runs only when started by the tests below.
TEST(XbaseIndexAgent, DISABLED_Run)
{
    const QString folder = qEnvironmentVariable("DQ_XBASE_AGENT_FOLDER");
    ASSERT_FALSE(folder.isEmpty());
    Environment env; // lock time-out from DQ_LOCK_TIMEOUT_MS
    Dataset ds(&env);
    ds.setFolder(folder);
    ds.setTableName("T.DBF");
    ASSERT_TRUE(ds.open()) << ds.lastError().message().toStdString();
    ASSERT_TRUE(ds.setOrder("NAME"));
    say("READY");
    std::string line;
    while (std::getline(std::cin, line)) {
        const QStringList cmd = QString::fromStdString(line).split(' ', Qt::SkipEmptyParts);
        const QString what = cmd.value(0);
        if (what == "quit")
            break;
        if (what == "append") {
            const bool ok = appendRow(ds, cmd.value(1), cmd.value(2));
            say(ok ? "APPENDED " + QString::number(ds.recNo()) : "FAILED " + ds.lastError().message());
        } else if (what == "append-many") {
            bool ok = true;
            for (int i = 0; i < cmd.value(1).toInt() && ok; ++i)
                ok = appendRow(ds, cmd.value(2) + QString::number(i), "X");
            say(ok ? "DONE" : "FAILED " + ds.lastError().message());
        } else if (what == "rename" || what == "delete") {
            bool ok = ds.seekExact(cmd.value(1)) && ds.lockRecord();
            if (ok)
                ok = what == "rename" ? ds.setField("NAME", cmd.value(2)) : ds.deleteRecord();
            ok = ok && ds.unlockRecord();
            say(ok ? "CHANGED " + QString::number(ds.recNo()) : "FAILED " + ds.lastError().message());
        } else if (what == "seek") {
            const bool f = ds.seek(cmd.value(1));
            say(f ? "FOUND " + QString::number(ds.recNo()) + " " + ds.field("NAME").trimmed() : "MISSING");
        } else if (what == "count") {
            say("COUNT " + QString::number(ds.keyCount()));
        }
    }
    ds.close();
}

namespace {

class IndexAgent {
public:
    explicit IndexAgent(const QString &folder)
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("DQ_XBASE_AGENT_FOLDER", folder);
        e.insert("DQ_LOCK_TIMEOUT_MS", "5000");
        e.insert("QT_QPA_PLATFORM", "offscreen");
        process_.setProcessEnvironment(e);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QCoreApplication::applicationFilePath(),
                       {"--gtest_filter=XbaseIndexAgent.DISABLED_Run", "--gtest_also_run_disabled_tests", "--gtest_brief=1"});
        process_.waitForStarted(20000);
    }
    ~IndexAgent()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.write("quit\n");
            process_.closeWriteChannel();
            if (!process_.waitForFinished(20000))
                process_.kill();
        }
    }
    void send(const QString &command) { process_.write((command + "\n").toUtf8()); }
    // The agent's next report, or "" when it ended without one.
    QString report()
    {
        for (;;) {
            while (process_.canReadLine()) {
                const QString line = QString::fromUtf8(process_.readLine()).trimmed();
                if (line.startsWith("AGENT "))
                    return line.mid(6);
            }
            if (process_.state() == QProcess::NotRunning || !process_.waitForReadyRead(60000))
                if (!process_.canReadLine())
                    return QString();
        }
    }
    QString ask(const QString &command)
    {
        send(command);
        return report();
    }
    bool finish()
    {
        process_.write("quit\n");
        process_.closeWriteChannel();
        return process_.waitForFinished(60000) && process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
    }

private:
    QProcess process_;
};

class SharedIndexTest : public xbasetest::XbaseTest {
protected:
    void SetUp() override
    {
        env.lockTimeoutMs = 5000;
        createSample();
        Dataset ds(&env);
        openOn(ds, "T.DBF", true);
        for (const char *n : {"a", "c", "e"})
            addRow(ds, n, 1, "1");
        ASSERT_TRUE(ds.createTag("NAME", "NAME"));
        ASSERT_TRUE(ds.createTag("CODE", "CODE+NAME"));
    }
};

TEST_F(SharedIndexTest, RowsAppendedAndKeysChangedByOneAreFoundByTheOthersSeek)
{
    Dataset ds(&env);
    openOn(ds);
    ASSERT_TRUE(ds.setOrder("NAME"));
    ASSERT_FALSE(ds.seek("kim"));

    IndexAgent agent(folder());
    ASSERT_EQ(agent.report(), QString("READY"));

    // The other PC appends and renames; we stay open and see it.
    EXPECT_EQ(agent.ask("append kim 7"), QString("APPENDED 4"));
    EXPECT_TRUE(ds.seek("kim"));
    EXPECT_EQ(ds.recNo(), 4u);
    EXPECT_EQ(agent.ask("rename kim lee"), QString("CHANGED 4"));
    EXPECT_FALSE(ds.seekExact("kim"));
    EXPECT_TRUE(ds.seek("lee"));
    EXPECT_EQ(ds.recNo(), 4u);
    EXPECT_EQ(ds.field("NAME").trimmed(), QString("lee"));

    // We append and rename; the other PC finds it.
    addRow(ds, "park", 1, "2");
    EXPECT_EQ(agent.ask("seek park"), QString("FOUND 5 park"));
    ASSERT_TRUE(ds.seekExact("a"));
    ASSERT_TRUE(ds.lockRecord());
    ASSERT_TRUE(ds.setField("NAME", "zz"));
    ASSERT_TRUE(ds.unlockRecord());
    EXPECT_EQ(agent.ask("seek zz"), QString("FOUND 1 zz"));
    EXPECT_EQ(agent.ask("seek a"), QString("MISSING")) << "soft seek lands on c, which is no match";

    // Deleted there: gone from our seeks and walks; a walk in progress goes on past it.
    ASSERT_TRUE(ds.seek("c"));
    EXPECT_EQ(agent.ask("delete lee"), QString("CHANGED 4"));
    ASSERT_TRUE(ds.next());
    EXPECT_EQ(ds.field("NAME").trimmed(), QString("e"));
    ASSERT_TRUE(ds.next());
    EXPECT_EQ(ds.field("NAME").trimmed(), QString("park"));
    EXPECT_FALSE(ds.seek("lee"));
    QStringList names;
    for (bool ok = ds.first(); ok; ok = ds.next())
        names << ds.field("NAME").trimmed();
    EXPECT_EQ(names, QStringList({"c", "e", "park", "zz"}));
    EXPECT_EQ(ds.keyCount(), 4);
    EXPECT_EQ(agent.ask("count"), QString("COUNT 4"));

    // The other order follows as well.
    ASSERT_TRUE(ds.setOrder("CODE"));
    EXPECT_TRUE(ds.seek("2   park"));
    EXPECT_EQ(agent.ask("append kim 0"), QString("APPENDED 6"));
    EXPECT_TRUE(ds.seek("0   kim"));
    EXPECT_TRUE(agent.finish());
}

TEST_F(SharedIndexTest, AppendsFromTwoProcessesAtOnceAllReachTheIndex)
{
    const int n = 150;
    Dataset ds(&env);
    openOn(ds);
    ASSERT_TRUE(ds.setOrder(1));
    IndexAgent agent(folder());
    ASSERT_EQ(agent.report(), QString("READY"));
    agent.send(QString("append-many %1 B").arg(n));
    for (int i = 0; i < n; ++i)
        addRow(ds, "A" + QString::number(i), i, "Y");
    ASSERT_EQ(agent.report(), QString("DONE"));

    for (int i = 0; i < n; ++i) {
        ASSERT_TRUE(ds.seekExact("A" + QString::number(i))) << i;
        ASSERT_TRUE(ds.seekExact("B" + QString::number(i))) << i;
        EXPECT_EQ(ds.field("NAME").trimmed(), "B" + QString::number(i));
    }
    EXPECT_EQ(agent.ask("seek A" + QString::number(n - 1)).section(' ', 0, 0), QString("FOUND"));
    // Both orders hold every row once, in key order.
    for (int order : {1, 2}) {
        ASSERT_TRUE(ds.setOrder(order));
        QByteArray prev;
        int rows = 0;
        for (bool ok = ds.first(); ok; ok = ds.next(), ++rows) {
            const QByteArray key = order == 1 ? ds.fieldBytes("NAME") : ds.fieldBytes("CODE") + ds.fieldBytes("NAME");
            EXPECT_LE(prev, key);
            prev = key;
        }
        EXPECT_EQ(rows, 3 + 2 * n);
        EXPECT_EQ(ds.keyCount(), 3 + 2 * n);
    }
    EXPECT_TRUE(agent.finish());
}


// Reads held together (a new row's number checks under the append lock): the index lock is
// taken once for all of them, after a look that catches what another user changed before;
// while the hold lasts nobody else can write the index, and it ends with the last release
// or with the table's close.
TEST_F(SharedIndexTest, ReadsHeldTogetherTakeTheIndexLockOnceAndKeepWritersOut)
{
    Dataset ds(&env);
    openOn(ds);
    Dataset other(&env);
    openOn(other);
    ASSERT_TRUE(ds.setOrder("NAME"));
    ASSERT_TRUE(ds.seekExact("a"));
    ASSERT_TRUE(other.setOrder("NAME") && other.seekExact("a") && other.lockRecord());
    ASSERT_TRUE(other.setField("NAME", "b") && other.unlockRecord());

    auto probe = DiskFile::open(file("T.NSX"), DiskFile::Access::ReadWrite);
    ASSERT_TRUE(probe.isOk()) << probe.status().message().toStdString();
    const int64_t indexLock = 0x7FFFFFFE;
    const auto writersKeptOut = [&] { return probe->isLockedByOther(indexLock, 1, DiskFile::LockKind::Exclusive); };

    ASSERT_TRUE(ds.holdIndexReads()) << ds.lastError().message().toStdString();
    const uint64_t locksBefore = ioCounts().locks;
    bool held = false;
    ASSERT_TRUE(ds.holdsKey("NAME", "b", &held));
    EXPECT_TRUE(held) << "the other user's change before the hold is seen";
    ASSERT_TRUE(ds.holdsKey("NAME", "a", &held));
    EXPECT_FALSE(held);
    EXPECT_TRUE(ds.seek("c"));
    EXPECT_TRUE(ds.last());
    EXPECT_EQ(ds.field("NAME").trimmed(), QString("e"));
    EXPECT_EQ(ioCounts().locks - locksBefore, 0u) << "no lock taken or let go while the hold lasts";
    EXPECT_TRUE(writersKeptOut());

    ASSERT_TRUE(ds.holdIndexReads());
    ds.releaseIndexReads();
    EXPECT_TRUE(writersKeptOut()) << "an inner release leaves the outer hold";
    ds.releaseIndexReads();
    EXPECT_FALSE(writersKeptOut());
    ds.releaseIndexReads(); // one too many: nothing to let go
    EXPECT_FALSE(writersKeptOut());
    const uint64_t locksAfter = ioCounts().locks;
    ASSERT_TRUE(ds.holdsKey("NAME", "c", &held));
    EXPECT_GT(ioCounts().locks - locksAfter, 0u) << "each look takes the lock again";

    ASSERT_TRUE(ds.holdIndexReads());
    EXPECT_TRUE(writersKeptOut());
    ASSERT_TRUE(ds.close());
    EXPECT_FALSE(writersKeptOut()) << "closing the table ends the hold";
}

} // namespace
