// The ledger's delete (F4) of every shown person in turn, killed part way (a power cut, a killed
// task), at every row write it makes in turn. Each person goes whole before the next one
// begins, its side rows before its own row, so what the cut leaves is readable as it stands:
// - no side row of a person whose row is deleted is left behind;
// - every person still stored is found through the number index;
// - the person being deleted at the cut stays stored until its own row goes (some of its side
//   rows may be gone already), and deleting it again finishes it.
#include "CustomerTables.h"
#include "TestSupport.h"

#include "customers/ledgers/PriRepLogic.h"
#include "customers/persons/PersonTable.h"

#include "CrashPoint.h"
#include "Dataset.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <QDir>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using dq::xbase::Dataset;

constexpr int kCutPersons = 3;

QString cutCode(int n) { return PersonTable::padCode(QString::number(n)); }

bool openCutLedger(const QString &folder, Dataset &dqm, Dataset &events)
{
    events.setTableName("DQEVENT.DBF");
    return OpenTableDQM(folder, dqm, false, false) && dq::openerByName("xEventOpen")(folder, events, false, false);
}

class PriRepDeleteCutTest : public ::testing::Test {
protected:
    // A data folder of its own for one cut: the persons, each with a row in two side tables.
    QString freshData(int cut)
    {
        const QString data = folder.path() + QStringLiteral("/cut%1").arg(cut);
        QDir().mkpath(data);
        dqtest::createTables(data, {"DQM.DBF", "DQCCM.DBF", "DQMS.DBF", "DQEVENT.DBF", "DQSYNC.DBF", "DQCOM.DBF",
                                    "DQRASA.DBF", "YQDOC.DBF", "DQREL.DBF", "DQDOC.DBF", "DQLST.DBF", "DQFAM.DBF"});
        Dataset dqm, com, lst;
        EXPECT_TRUE(OpenTableDQM(data, dqm, false, false));
        EXPECT_TRUE(OpenTableDQCOM(data, com, false, false));
        EXPECT_TRUE(OpenTableDQLST(data, lst, false, false));
        for (int n = 1; n <= kCutPersons; ++n) {
            dqtest::appendRow(dqm, {{"DQM05", cutCode(n)}, {"DQM01", QString("사람%1").arg(n)}});
            dqtest::appendRow(com, {{"DQCOM01", cutCode(n) + "M"}});
            dqtest::appendRow(lst, {{"DQLST01", cutCode(n) + "M"}, {"DQLST03", "거래"}});
        }
        return data;
    }

    // The ledger's loop over every shown person, in a process of its own that dies at the
    // cut-th row write. False when it ran to the end without reaching it.
    bool deleteAllCutAt(const QString &data, int cut)
    {
        const pid_t child = fork();
        if (child == 0) {
            dq::xbase::armCrashPoint(QStringLiteral("record-written:%1").arg(cut).toLatin1().constData());
            Dataset dqm, events;
            if (!openCutLedger(data, dqm, events))
                _exit(2);
            QString error;
            for (bool more = dqm.first() && !dqm.eof(); more; more = dqm.next() && !dqm.eof())
                if (!PriRepLogic::deletePerson(dqm, events, "N", data, &error))
                    _exit(3);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "status " << status;
        return WIFSIGNALED(status);
    }

    dqtest::TempProgramFolder folder;
};

TEST_F(PriRepDeleteCutTest, ACutDeleteAllLeavesNoSideRowsOfDeletedPersonsAndIsFinishedByDeletingAgain)
{
    int cuts = 0;
    for (int cut = 1;; ++cut) {
        SCOPED_TRACE(cut);
        const QString data = freshData(cut);
        if (!deleteAllCutAt(data, cut))
            break; // the run reached its end before the cut-th write
        ++cuts;
        Dataset dqm, events;
        ASSERT_TRUE(openCutLedger(data, dqm, events));
        ASSERT_TRUE(dqm.setOrder(PersonTable::OrderCode));
        for (int n = 1; n <= kCutPersons; ++n) {
            const bool live = dqm.seekExact(cutCode(n)) && !dqm.isDeleted();
            EXPECT_EQ(dqtest::liveRowsWith(data, "DQM.DBF", "DQM05", cutCode(n)), live ? 1 : 0)
                << "person " << n << ": the index agrees with the rows";
            if (!live) {
                EXPECT_EQ(dqtest::liveRowsWith(data, "DQCOM.DBF", "DQCOM01", cutCode(n) + "M"), 0) << "person " << n;
                EXPECT_EQ(dqtest::liveRowsWith(data, "DQLST.DBF", "DQLST01", cutCode(n) + "M"), 0) << "person " << n;
            }
        }
        // The user deletes what is still shown again: nothing of the persons is left.
        QString error;
        for (bool more = dqm.first() && !dqm.eof(); more; more = dqm.next() && !dqm.eof())
            ASSERT_TRUE(PriRepLogic::deletePerson(dqm, events, "N", data, &error)) << error.toStdString();
        dqm.close();
        events.close();
        for (const char *table : {"DQM.DBF", "DQCOM.DBF", "DQLST.DBF"}) {
            Dataset t;
            t.setFolder(data);
            t.setTableName(table);
            ASSERT_TRUE(t.open());
            EXPECT_EQ(t.queryCount(), 0) << table;
        }
    }
    EXPECT_GT(cuts, kCutPersons) << "the cuts fall on every person's steps";
}

} // namespace
