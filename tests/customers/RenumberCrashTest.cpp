// Renumbering persons killed half-way, at the points of one row's move and inside the engine's
// writes, then the next start of the program: every link of a person (ledger lines, family,
// the companies' employee links and the calls in both call logs) names a number a person
// holds, once per person, and the calls of companies keep theirs.
#include "CustomerTables.h"
#include "customers/CutRenumbering.h"
#include "MessageRecorder.h"
#include "customers/persons/PersonNumberCarry.h"
#include "customers/persons/PersonTable.h"
#include "TestSupport.h"

#include "CrashPoint.h"
#include "Dataset.h"
#include "RenumberLogic.h"
#include "uDQEvent.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using dq::xbase::Dataset;

constexpr int kPersons = 40;
constexpr int kFirstOld = 1001;

QString crashCode(int n) { return PersonTable::padCode(QString::number(n)); }

class RenumberCrash : public ::testing::Test {
protected:
    void SetUp() override
    {
        dqtest::createTables(folder.path(), {"DQM.DBF", "DQCCM.DBF", "DQLST.DBF", "DQFAM.DBF", "DQCOM.DBF", "DQMS.DBF",
                                             "DQRASA.DBF", "DQREL.DBF", "DQDOC.DBF", "YQDOC.DBF", "DQCMEM.DBF",
                                             "DQCIDT.DBF", "DQCID.DBF", "DQEVENT.DBF"});
        Dataset dqm, lst, fam, mem, cidt, cid;
        ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, false, false));
        ASSERT_TRUE(OpenTableDQLST(folder.path(), lst, false, false));
        ASSERT_TRUE(OpenTableDQFAM(folder.path(), fam, false, false));
        ASSERT_TRUE(dq::openerByName("OpenTableDQCMEM")(folder.path(), mem, false, false));
        ASSERT_TRUE(dq::openerByName("OpenTableDQCIDT")(folder.path(), cidt, false, false));
        ASSERT_TRUE(dq::openerByName("OpenTableDQCID")(folder.path(), cid, false, false));
        for (int i = 0; i < kPersons; ++i) {
            const QString no = crashCode(kFirstOld + i);
            dqtest::appendRow(dqm, {{"DQM05", no}, {"DQM01", QStringLiteral("고객%1").arg(i)}});
            dqtest::appendRow(lst, {{"DQLST01", no + "M"}, {"DQLST02", "2026.01.01"}});
            dqtest::appendRow(fam, {{"DQFAM01", "M" + no}, {"DQFAM02", "1"}});
            dqtest::appendRow(mem, {{"DQCMEM01", no}, {"DQCMEM06", crashCode(7)}});
            dqtest::appendRow(cidt, {{"CIDSERI", no}, {"CIDMODE", "P"}, {"CIDDATE", "2026.01.02"}});
            // An older version's call, the number stored left-aligned.
            dqtest::appendRow(cid, {{"CIDSERI", QString::number(kFirstOld + i)}, {"CIDMODE", "P"}});
            if (i < 3) // a company that happens to have the same code keeps its calls
                dqtest::appendRow(cidt, {{"CIDSERI", no}, {"CIDMODE", "C"}});
        }
    }

    // The live persons' numbers (trimmed), in the folder a case runs in.
    std::map<QString, int> held()
    {
        Dataset dqm;
        EXPECT_TRUE(OpenTableDQM(dir, dqm, false, false));
        dqm.setOrder(0);
        std::map<QString, int> numbers;
        for (bool more = dqm.first(); more && !dqm.eof(); more = dqm.next())
            ++numbers[dqm.field("DQM05").trimmed()];
        return numbers;
    }

    // The numbers a column names (prefix or suffix letter taken off), of the rows that pass.
    std::map<QString, int> links(const char *opener, const char *column, const QString &strip,
                                 const QString &onlyMode = QString())
    {
        Dataset t;
        EXPECT_TRUE(dq::openerByName(opener)(dir, t, false, false)) << opener;
        t.setOrder(0);
        std::map<QString, int> numbers;
        for (bool more = t.first(); more && !t.eof(); more = t.next()) {
            if (!onlyMode.isEmpty() && t.field("CIDMODE").trimmed() != onlyMode)
                continue;
            QString v = t.field(column);
            if (strip == "M>")
                v = v.mid(1);
            else if (strip == "<M")
                v.chop(1);
            ++numbers[v.trimmed()];
        }
        return numbers;
    }

    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    QString dir;
};

// The child: the ledger's renumbering of every person from the first row, numbers 1, 2, ...
[[noreturn]] void renumberAll(const QString &folder, const QByteArray &crashAt)
{
    xSetMessageAnswerer([](const MessageEvent &) { return true; });
    xSetEventAddProc(xEventAddProc());
    Dataset dqm, events;
    events.setTableName("DQEVENT.DBF");
    if (!OpenTableDQM(folder, dqm, false, false) || !xEventOpen(folder, events, false, false) || !dqm.setOrder(0))
        _exit(11);
    PersonNumberCarry carry(folder);
    if (!carry.open())
        _exit(12);
    TLibProcChange change;
    change.Table = &dqm;
    change.EventTable = &events;
    change.KeyField = "DQM05";
    change.OnChanged = [&carry](const QString &o, const QString &n) { carry.carry(o, n); };
    struct Quiet : RenumberProgress {
        void begin(int, int) override {}
        void step() override {}
        bool cancelled() const override { return false; }
        void end() override {}
    } progress;
    dq::xbase::armCrashPoint(crashAt.constData());
    dqm.first();
    const RenumberLogic::RunEnd end = RenumberLogic::renumber(change, crashCode(1), progress);
    _exit(end == RenumberLogic::RunEnd::EndOfTable ? 0 : 13);
}

TEST_F(RenumberCrash, AKilledRunIsFinishedAtTheNextStartAndNoLinkNamesANumberNobodyHolds)
{
    const struct {
        const char *crashAt;
        int renumbered; // persons with their new number after the kill
    } cases[] = {
        {"renumber-row-written:23", 23},   // the 23rd person renumbered, nothing of it carried
        {"renumber-journal-written:23", 22},
        {"renumber-row-carried:9", 9},
        {"record-written:150", -1},         // inside a carry or an audit row: wherever it falls
        {"index-write:120", -1},
    };
    const QString base = folder.path();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.crashAt);
        // Each case starts from the tables as set up: a copy of the folder.
        QTemporaryDir run;
        dir = run.path();
        for (const QFileInfo &f : QDir(base).entryInfoList(QDir::Files))
            ASSERT_TRUE(QFile::copy(f.filePath(), dir + "/" + f.fileName()));
        const pid_t pid = fork();
        if (pid == 0)
            renumberAll(dir, c.crashAt);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the run was not killed: " << status;

        const std::map<QString, int> before = held();
        if (c.renumbered >= 0) {
            int renumbered = 0;
            for (const auto &[no, count] : before)
                renumbered += no.toInt() < kFirstOld ? count : 0;
            EXPECT_EQ(renumbered, c.renumbered);
        }
        if (QString(c.crashAt).startsWith("renumber-row-written")) {
            // Left as it is, the person renumbered last has calls naming a number nobody holds.
            const auto calls = links("OpenTableDQCIDT", "CIDSERI", QString(), "P");
            int orphans = 0;
            for (const auto &[no, count] : calls)
                orphans += before.count(no) ? 0 : count;
            EXPECT_EQ(orphans, 1);
        }

        // The next start.
        messages.messages.clear();
        const QStringList told = finishCutRenumberings(dir);
        ASSERT_EQ(told.size(), 1) << told.join("|").toStdString();
        EXPECT_TRUE(told[0].contains(QStringLiteral("중간에 끊어졌습니다"))) << told[0].toStdString();
        EXPECT_TRUE(finishCutRenumberings(dir).isEmpty()) << "finished once";

        const std::map<QString, int> persons = held();
        EXPECT_EQ(persons.size(), size_t(kPersons)) << "no number held twice";
        for (const auto &[no, count] : persons)
            EXPECT_EQ(count, 1) << no.toStdString();
        const struct {
            const char *opener, *column, *strip, *mode;
        } tables[] = {
            {"OpenTableDQLST", "DQLST01", "<M", ""},       {"OpenTableDQFAM", "DQFAM01", "M>", ""},
            {"OpenTableDQCMEM", "DQCMEM01", "", ""},       {"OpenTableDQCIDT", "CIDSERI", "", "P"},
            {"OpenTableDQCID", "CIDSERI", "", "P"},
        };
        for (const auto &t : tables)
            EXPECT_EQ(links(t.opener, t.column, t.strip, t.mode), persons) << t.opener << " " << t.column;
        const auto companyCalls = links("OpenTableDQCIDT", "CIDSERI", QString(), "C");
        EXPECT_EQ(companyCalls, (std::map<QString, int>{{"1001", 1}, {"1002", 1}, {"1003", 1}}));
    }
}

} // namespace
