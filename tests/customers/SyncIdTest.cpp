// A person's sync id: given the first time the person is queued, unique, kept through later
// queueings and renumbering, never given to a new person on a freed number, and one id and one
// queue row when two processes queue the same person at once.
#include "CustomerTables.h"
#include "MessageRecorder.h"
#include "TestSupport.h"
#include "customers/persons/uLibDQPrt.h"

#include "Dataset.h"
#include "uLibDQ.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using dq::xbase::Dataset;

class SyncIdTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dqtest::createTables(folder.path(), {"DQM.DBF", "DQSYNC.DBF"});
        ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, true, false));
        ASSERT_TRUE(dqm.setOrder(QStringLiteral("DQM05")));
    }
    void addPerson(const QString &code, const QString &name)
    {
        dqtest::appendRow(dqm, {{"DQM05", code}, {"DQM01", name}});
    }
    QString idOf(const QString &code)
    {
        return dqm.seekExact(code) ? dqm.field("DQM00").trimmed() : QStringLiteral("<none>");
    }
    bool queue(const QString &action, const QString &code)
    {
        QString error;
        const bool ok = QueueCustomerSync("B", action, code, false, &error, folder.path());
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return ok;
    }
    // Queue rows as sync id -> (number, action).
    QList<QStringList> queueRows()
    {
        Dataset t;
        dqtest::openPlain(t, folder.path(), "DQSYNC.DBF");
        QList<QStringList> rows;
        for (bool more = t.first(); more && !t.eof(); more = t.next())
            rows << QStringList{t.field("SYNC01").trimmed(), t.field("SYNC02"), t.field("SYNC11")};
        return rows;
    }

    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    Dataset dqm;
};

TEST(SyncIdFormat, SixteenUpperCaseHexadecimalDigitsAndNoRepeats)
{
    const QRegularExpression form("^[0-9A-F]{16}$");
    std::set<QString> seen;
    for (int i = 0; i < 2000; ++i) {
        const QString id = NewSyncId();
        ASSERT_TRUE(form.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 2000u);
}

TEST_F(SyncIdTest, GivenOnceKeptThroughRenumberingAndNeverPassedToANewPersonOnTheSameNumber)
{
    addPerson("         1", "홍길동");
    addPerson("         2", "김철수");

    // A delete of a person never queued reaches nobody: no id, no row.
    ASSERT_TRUE(queue("D", "         2"));
    EXPECT_EQ(idOf("         2"), "");
    EXPECT_TRUE(queueRows().isEmpty());

    ASSERT_TRUE(queue("R", "         1"));
    const QString first = idOf("         1");
    ASSERT_EQ(first.size(), 16);
    ASSERT_TRUE(queue("R", "         1"));
    EXPECT_EQ(idOf("         1"), first);

    // Renumbered: the id goes with the person, and its queue row is the same one.
    ASSERT_TRUE(dqm.seekExact("         1"));
    ASSERT_TRUE(dqm.lockRecord());
    ASSERT_TRUE(dqm.setField("DQM05", "         7"));
    ASSERT_TRUE(dqm.unlockRecord());
    ASSERT_TRUE(dqm.commit());
    ASSERT_TRUE(queue("R", "         7"));
    EXPECT_EQ(idOf("         7"), first);
    ASSERT_EQ(queueRows().size(), 1);
    EXPECT_EQ(queueRows()[0], (QStringList{first, "         7", "R"}));

    // Deleted after its delete was queued; a new person takes the freed number.
    ASSERT_TRUE(queue("D", "         7"));
    ASSERT_TRUE(dqm.seekExact("         7"));
    ASSERT_TRUE(dqm.lockRecord() && dqm.deleteRecord() && dqm.unlockRecord() && dqm.commit());
    addPerson("         7", "박영희");
    ASSERT_TRUE(queue("R", "         7"));
    const QString second = idOf("         7");
    EXPECT_EQ(second.size(), 16);
    EXPECT_NE(second, first);
    const auto rows = queueRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], (QStringList{first, "         7", "D"}));
    EXPECT_EQ(rows[1], (QStringList{second, "         7", "R"}));

    // An unknown number queues nothing.
    ASSERT_TRUE(queue("R", "        99"));
    EXPECT_EQ(queueRows().size(), 2);
}

// Two PCs queue the same person at the same time, many times over.
TEST_F(SyncIdTest, TwoProcessesQueueingOnePersonLeaveOneIdAndOneRow)
{
    addPerson("         5", "홍길동");
    dqm.close();
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t children[2];
    for (pid_t &child : children) {
        child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(go[1]);
            char c;
            if (read(go[0], &c, 1) != 0)
                _exit(10);
            for (int i = 0; i < 10; ++i)
                if (!QueueCustomerSync("B", "R", "         5", false, nullptr, folder.path()))
                    _exit(11);
            _exit(0);
        }
    }
    close(go[0]);
    close(go[1]);
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, true, false));
    ASSERT_TRUE(dqm.setOrder(QStringLiteral("DQM05")));
    const QString id = idOf("         5");
    ASSERT_EQ(id.size(), 16);
    const auto rows = queueRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0], id);
}

} // namespace
