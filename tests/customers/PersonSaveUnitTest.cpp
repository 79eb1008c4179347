// A person save is one unit: a PC killed (SIGKILL) anywhere between the person's row and the
// last of its side rows leaves the person with its audit row, its vehicle and insurance row
// and its memo file, or, when the row was not stored, none of them. What is left cut is
// finished by the next save on another PC or by the record window's opening, never while
// someone holds the person's row; and another PC that gets the row finds the unit whole.
#include "CustomerTables.h"
#include "customers/CutRenumbering.h"
#include "customers/persons/PersonSave.h"
#include "customers/persons/PersonSaveUnit.h"
#include "customers/persons/PersonTable.h"
#include "TestSupport.h"

#include "CrashPoint.h"
#include "Dataset.h"
#include "DiskFile.h"
#include "Environment.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using dq::xbase::Dataset;

const QStringList kPersonUnitTables = {"DQM.DBF", "DQCCM.DBF", "DQMS.DBF", "DQEVENT.DBF", "DQSYNC.DBF"};

PersonEntry personUnitEntry(const QString &code, const QString &name, const QString &policy)
{
    PersonEntry e;
    e.person = {{"DQM05", code}, {"DQM01", name}, {"DQM04", "VIP"}, {"DQM12", "010-1234-5678"}, {"DQM21", "135-080"}};
    e.insurance = {{"DQCCM11", policy}, {"DQCCM12", "12가3456"}};
    e.dmWork = true;
    e.memo = name + QStringLiteral(" 메모");
    return e;
}

bool openPersonUnitTables(const QString &folder, Dataset &dqm, Dataset &events)
{
    events.setTableName("DQEVENT.DBF");
    return OpenTableDQM(folder, dqm, true, false) && dq::openerByName("xEventOpen")(folder, events, true, false);
}

// Live rows of a table whose column holds value (full width).
int personUnitRows(const QString &folder, const QString &table, const QString &column, const QString &value,
                   const QString &column2 = QString(), const QString &value2 = QString())
{
    return dqtest::liveRowsWith(folder, table, column, value, column2, value2);
}

QString personUnitField(const QString &folder, const QString &table, const QString &keyColumn, const QString &key,
                        const QString &column)
{
    Dataset t;
    t.setFolder(folder);
    t.setTableName(table);
    if (!t.open())
        return QStringLiteral("<no table>");
    for (bool more = t.first(); more && !t.eof(); more = t.next())
        if (t.field(keyColumn) == key)
            return t.field(column).trimmed();
    return QStringLiteral("<no row>");
}

QString personUnitMemo(const QString &folder, const QString &code)
{
    QFile memoFile(PersonTable::memoPath(folder, code));
    return memoFile.exists() ? xMemoLoadText(memoFile.fileName()) : QString();
}

// A writer in a child process saves entry (insert, or edit of the row holding code) and is
// killed at crashAt. The child's exit status comes back.
// Runs act once, at the first call op makes on the file named name (a fault probe that fails
// nothing).
void probeOnceAt(dq::xbase::io::Op op, const char *name, std::function<void()> act)
{
    auto done = std::make_shared<bool>(false);
    dq::xbase::io::setFaultProbeForTests([=](dq::xbase::io::Op o, const QString &path, int64_t) {
        if (!*done && o == op && QFileInfo(path).fileName() == QLatin1String(name)) {
            *done = true;
            act();
        }
        return 0;
    });
}

int personUnitKilledSave(const QString &folder, PersonMode mode, const QString &code, const PersonEntry &entry,
                         const char *crashAt)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        Dataset dqm, events;
        if (!openPersonUnitTables(folder, dqm, events))
            _exit(11);
        PersonSaveContext ctx;
        ctx.dataFolder = folder;
        ctx.mode = mode;
        if (mode == PersonMode::Edit && (!dqm.setOrder("DQM05") || !dqm.seekExact(code)))
            _exit(12);
        dq::xbase::armCrashPoint(crashAt);
        PersonSave::save(dqm, events, entry, ctx);
        _exit(13); // the crash point was never reached
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return -1;
    return status;
}

TEST(PersonSaveUnit, AWriterKilledInsideTheSaveLeavesAllOrNoneAndTheNextUserFinishesIt)
{
    enum class Expect { Stored, Absent, Either };
    // SameNumber: another PC saves a new person typed under the cut save's own number: it
    // must find the number taken when the cut save's row stands, and never store it twice.
    // ProgramStart: the next start of either program (or the system check) finishes it.
    enum class Finisher { NextSave, WindowOpen, SameNumber, ProgramStart };
    struct Case {
        const char *crashAt;
        PersonMode mode;
        Expect expect;
        Finisher finisher;
    };
    const Case cases[] = {
        {"person-row-written", PersonMode::Insert, Expect::Stored, Finisher::NextSave},
        {"person-row-written", PersonMode::Insert, Expect::Stored, Finisher::WindowOpen},
        {"person-audit-written", PersonMode::Insert, Expect::Stored, Finisher::NextSave},
        {"person-insurance-written", PersonMode::Insert, Expect::Stored, Finisher::WindowOpen},
        {"person-copies-written", PersonMode::Insert, Expect::Stored, Finisher::NextSave},
        {"person-plan-written", PersonMode::Insert, Expect::Absent, Finisher::NextSave},
        {"intent-written", PersonMode::Insert, Expect::Absent, Finisher::WindowOpen},
        {"blank-appended", PersonMode::Insert, Expect::Stored, Finisher::NextSave},
        {"record-written", PersonMode::Insert, Expect::Either, Finisher::NextSave},
        {"index-written", PersonMode::Insert, Expect::Either, Finisher::WindowOpen},
        {"blank-appended", PersonMode::Insert, Expect::Stored, Finisher::SameNumber},
        {"record-written", PersonMode::Insert, Expect::Either, Finisher::SameNumber},
        {"person-plan-written", PersonMode::Insert, Expect::Absent, Finisher::SameNumber},
        {"person-row-written", PersonMode::Edit, Expect::Stored, Finisher::NextSave},
        {"person-audit-written", PersonMode::Edit, Expect::Stored, Finisher::WindowOpen},
        {"person-copies-written", PersonMode::Edit, Expect::Stored, Finisher::WindowOpen},
        {"record-written", PersonMode::Edit, Expect::Either, Finisher::NextSave},
        {"person-plan-written", PersonMode::Edit, Expect::Absent, Finisher::WindowOpen},
        {"person-row-written", PersonMode::Insert, Expect::Stored, Finisher::ProgramStart},
        {"person-insurance-written", PersonMode::Insert, Expect::Stored, Finisher::ProgramStart},
        {"person-audit-written", PersonMode::Edit, Expect::Stored, Finisher::ProgramStart},
        {"person-plan-written", PersonMode::Insert, Expect::Absent, Finisher::ProgramStart},
    };
    const QString code = PersonTable::padCode("7");
    const QString caption = personModeCaption(PersonMode::Insert);
    for (const Case &c : cases) {
        const bool edit = c.mode == PersonMode::Edit;
        SCOPED_TRACE(std::string(c.crashAt) + (edit ? " edit" : " new") +
                     (c.finisher == Finisher::NextSave     ? " / next save"
                      : c.finisher == Finisher::SameNumber   ? " / next save of the same number"
                      : c.finisher == Finisher::ProgramStart ? " / program start"
                                                             : " / window open"));
        dqtest::TempProgramFolder folder;
        dqtest::createTables(folder.path(), kPersonUnitTables);
        xSetMessageAnswerer([](const MessageEvent &) { return false; });
        if (edit) { // the person as it stood before: its first save complete
            Dataset dqm, events;
            ASSERT_TRUE(openPersonUnitTables(folder.path(), dqm, events));
            PersonSaveContext first;
            first.dataFolder = folder.path();
            first.mode = PersonMode::Insert;
            ASSERT_EQ(PersonSave::save(dqm, events, personUnitEntry(code, "홍길동", "OLD-1"), first), PersonSave::Result::Saved);
        }
        const int status = personUnitKilledSave(folder.path(), c.mode, code, personUnitEntry(code, "김철수", "NEW-2"), c.crashAt);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended with " << status;

        if (c.finisher == Finisher::SameNumber) {
            Dataset dqm, events;
            ASSERT_TRUE(openPersonUnitTables(folder.path(), dqm, events));
            PersonSaveContext next;
            next.dataFolder = folder.path();
            next.mode = PersonMode::Insert;
            QString why;
            const PersonSave::Result r = PersonSave::save(dqm, events, personUnitEntry(code, "박민수", "OTHER"), next, &why);
            dqm.close();
            events.close();
            const QString name = personUnitField(folder.path(), "DQM.DBF", "DQM05", code, "DQM01");
            EXPECT_EQ(personUnitRows(folder.path(), "DQM.DBF", "DQM05", code), 1) << "one person under the number";
            const bool cutStored = name == QStringLiteral("김철수");
            if (c.expect != Expect::Either)
                EXPECT_EQ(cutStored, c.expect == Expect::Stored) << name.toStdString();
            EXPECT_EQ(r, cutStored ? PersonSave::Result::CodeTaken : PersonSave::Result::Saved) << why.toStdString();
            if (cutStored) // the cut save's unit finished whole
                EXPECT_EQ(personUnitField(folder.path(), "DQCCM.DBF", "DQCCM01", code, "DQCCM11").toStdString(), "NEW-2");
            if (testing::Test::HasFailure())
                break;
            continue;
        }
        // The next user: another PC saves a new person, the record window opens or a program
        // starts.
        if (c.finisher == Finisher::ProgramStart) {
            const QStringList told = finishUnfinishedWork(folder.path());
            EXPECT_TRUE(told.isEmpty()) << told.join(" / ").toStdString();
        } else {
            Dataset dqm, events;
            ASSERT_TRUE(openPersonUnitTables(folder.path(), dqm, events));
            if (c.finisher == Finisher::NextSave) {
                PersonSaveContext next;
                next.dataFolder = folder.path();
                next.mode = PersonMode::Insert;
                QString why;
                ASSERT_EQ(PersonSave::save(dqm, events, personUnitEntry(PersonTable::padCode("90"), "박민수", "OTHER"), next, &why),
                          PersonSave::Result::Saved)
                    << why.toStdString();
            } else {
                QString error;
                ASSERT_TRUE(PersonSaveUnit::finishCutSaves(dqm, events, folder.path(), nullptr, &error)) << error.toStdString();
            }
        }

        const int persons = personUnitRows(folder.path(), "DQM.DBF", "DQM05", code);
        ASSERT_GE(persons, 0);
        ASSERT_LE(persons, 1);
        const QString name = personUnitField(folder.path(), "DQM.DBF", "DQM05", code, "DQM01");
        const bool stored = edit ? name == QStringLiteral("김철수") : persons == 1;
        if (c.expect != Expect::Either)
            EXPECT_EQ(stored, c.expect == Expect::Stored) << name.toStdString();
        const QString memo = personUnitMemo(folder.path(), code);
        const int audits = personUnitRows(folder.path(), "DQEVENT.DBF", "DQEVENT05", code, "DQEVENT04", personModeCaption(c.mode));
        if (stored) {
            // The whole unit: the side rows and the memo with this save's values, one audit row.
            EXPECT_EQ(personUnitField(folder.path(), "DQCCM.DBF", "DQCCM01", code, "DQCCM11").toStdString(), "NEW-2");
            EXPECT_EQ(personUnitRows(folder.path(), "DQCCM.DBF", "DQCCM01", code), 1);
            EXPECT_EQ(audits, 1);
            EXPECT_TRUE(memo.contains(QStringLiteral("김철수 메모"))) << memo.toStdString();
        } else if (edit) {
            // None of it: the person and its side rows as the first save left them.
            EXPECT_EQ(name.toStdString(), "홍길동");
            EXPECT_EQ(personUnitField(folder.path(), "DQCCM.DBF", "DQCCM01", code, "DQCCM11").toStdString(), "OLD-1");
            EXPECT_EQ(audits, 0);
            EXPECT_TRUE(memo.contains(QStringLiteral("홍길동 메모"))) << memo.toStdString();
        } else {
            EXPECT_EQ(personUnitRows(folder.path(), "DQCCM.DBF", "DQCCM01", code), 0);
            EXPECT_EQ(audits, 0);
            EXPECT_TRUE(memo.isEmpty()) << memo.toStdString();
        }
        if (edit)
            EXPECT_EQ(personUnitRows(folder.path(), "DQEVENT.DBF", "DQEVENT05", code, "DQEVENT04", caption), 1);
        // Nothing is left for a later user to finish.
        {
            Dataset dqm, events;
            ASSERT_TRUE(openPersonUnitTables(folder.path(), dqm, events));
            QString error;
            EXPECT_TRUE(PersonSaveUnit::finishCutSaves(dqm, events, folder.path(), nullptr, &error)) << error.toStdString();
        }
        EXPECT_EQ(personUnitRows(folder.path(), "DQEVENT.DBF", "DQEVENT05", code, "DQEVENT04", personModeCaption(c.mode)),
                  audits);
        if (testing::Test::HasFailure())
            break;
    }
}

// A cut save is finished only by whoever gets its person's row: while another user holds the
// row (the save's own writer still at work, as a share client may show a live writer's log
// slot as free), nothing of it is written and it stays for the next try.
// A writer dies with a new person's row stored and its keys not yet in, while the window's
// proposal on another PC holds the index (its look at the intent log made, the next number
// not yet claimed), or before the proposal begins: the proposal finds that row once it has
// claimed the number, and passes over it. The number is never proposed while a row holds it.
// The writer has looked at its number before the proposal's hold begins and waits under its
// append lock until then: on an SMB share a reader holds the index alone, so no writer could
// look at a number meanwhile.
TEST(PersonSaveUnit, AProposalPassesOverTheNumberOfAWriterThatDiedWhileItLooked)
{
    for (bool diedFirst : {false, true}) {
        SCOPED_TRACE(diedFirst ? "died before the proposal" : "died while it looked");
        dqtest::TempProgramFolder folder;
        dqtest::createTables(folder.path(), kPersonUnitTables);
        xSetMessageAnswerer([](const MessageEvent &) { return false; });
        Dataset dqm, events;
        ASSERT_TRUE(openPersonUnitTables(folder.path(), dqm, events));
        PersonSaveContext first;
        first.dataFolder = folder.path();
        first.mode = PersonMode::Insert;
        ASSERT_EQ(PersonSave::save(dqm, events, personUnitEntry("1", "홍길동", "P-1"), first), PersonSave::Result::Saved);

        const QString code = PersonTable::padCode("2");
        int ready[2], go[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(go), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Dataset cdqm, cevents;
            if (!openPersonUnitTables(folder.path(), cdqm, cevents))
                _exit(11);
            // Its number looked at, at its first write of the save's plan: tell the parent and
            // wait for its go.
            probeOnceAt(dq::xbase::io::Op::Write, "DQMSAVE.NXJ", [&] {
                char byte = 1;
                if (::write(ready[1], &byte, 1) != 1 || ::read(go[0], &byte, 1) != 1)
                    _exit(14);
            });
            PersonSaveContext ctx;
            ctx.dataFolder = folder.path();
            ctx.mode = PersonMode::Insert;
            dq::xbase::armCrashPoint("record-written");
            PersonSave::save(cdqm, cevents, personUnitEntry(code, "김철수", "P-2"), ctx);
            _exit(13); // the crash point was never reached
        }
        ::close(ready[1]);
        ::close(go[0]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the writer reached its plan";
        int status = -1;
        bool died = false;
        const auto dies = [&] {
            died = true;
            char b = 1;
            if (::write(go[1], &b, 1) == 1)
                waitpid(child, &status, 0);
        };
        // Before, or at the proposal's first read of the person index: its hold has begun.
        if (diedFirst)
            dies();
        else
            probeOnceAt(dq::xbase::io::Op::Read, "DQM.NSX", dies);
        const QString proposed = PersonSave::proposeCode(dqm, nullptr, nullptr, nullptr, true);
        dq::xbase::io::setFaultProbeForTests({});
        ::close(ready[0]);
        ::close(go[1]);
        if (!died)
            waitpid(child, &status, 0);
        ASSERT_TRUE(died);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended with " << status;
        ASSERT_FALSE(proposed.isEmpty());
        dqm.releaseValue(proposed);
        dqm.close();
        events.close();
        EXPECT_EQ(personUnitRows(folder.path(), "DQM.DBF", "DQM05", proposed), 0) << proposed.toStdString();
        EXPECT_EQ(personUnitRows(folder.path(), "DQM.DBF", "DQM05", code), 1) << "the dead writer's row stands";
        EXPECT_EQ(proposed.toStdString(), PersonTable::padCode("3").toStdString());
    }
}

TEST(PersonSaveUnit, ACutSaveWhoseRowSomeoneHoldsIsLeftForTheNextTry)
{
    dq::xbase::Environment &env = dq::xbase::Environment::global();
    const auto localAgain = qScopeGuard([&] { env.concurrentIoOnLocalDisk = false; });
    for (bool together : {false, true}) {
        SCOPED_TRACE(together ? "a network folder" : "a local disk");
        dqtest::TempProgramFolder folder;
        dqtest::createTables(folder.path(), kPersonUnitTables);
        xSetMessageAnswerer([](const MessageEvent &) { return false; });
        const QString code = PersonTable::padCode("3");
        // The writer is killed with its row stored and nothing else of the unit written: on a
        // network folder too, where the rest is written side by side.
        env.concurrentIoOnLocalDisk = together;
        const int status = personUnitKilledSave(folder.path(), PersonMode::Insert, code, personUnitEntry(code, "이영희", "P-3"),
                                                "person-row-written");
        env.concurrentIoOnLocalDisk = false;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

        Dataset holder;
        ASSERT_TRUE(OpenTableDQM(folder.path(), holder, true, false));
        ASSERT_TRUE(holder.setOrder("DQM05") && holder.seekExact(code));
        ASSERT_TRUE(holder.lockRecord());

        Dataset dqm, events;
        ASSERT_TRUE(openPersonUnitTables(folder.path(), dqm, events));
        QString error;
        ASSERT_TRUE(PersonSaveUnit::finishCutSaves(dqm, events, folder.path(), nullptr, &error)) << error.toStdString();
        EXPECT_EQ(personUnitRows(folder.path(), "DQCCM.DBF", "DQCCM01", code), 0);
        EXPECT_EQ(personUnitRows(folder.path(), "DQEVENT.DBF", "DQEVENT05", code), 0);
        EXPECT_TRUE(personUnitMemo(folder.path(), code).isEmpty());

        ASSERT_TRUE(holder.unlockRecord());
        ASSERT_TRUE(PersonSaveUnit::finishCutSaves(dqm, events, folder.path(), nullptr, &error)) << error.toStdString();
        EXPECT_EQ(personUnitField(folder.path(), "DQCCM.DBF", "DQCCM01", code, "DQCCM11").toStdString(), "P-3");
        EXPECT_EQ(personUnitRows(folder.path(), "DQEVENT.DBF", "DQEVENT05", code), 1);
        EXPECT_TRUE(personUnitMemo(folder.path(), code).contains(QStringLiteral("이영희 메모")));
    }
}

// Two PCs: one edits a person again and again, each time with a new name and memo; the other
// takes the person's row lock whenever it can. Whenever it has the row, the memo file is the
// one of the name the row holds: the memo is written before the row is let go.
TEST(PersonSaveUnit, AnotherPcThatGetsThePersonsRowFindsTheMemoOfItsLastSave)
{
    dqtest::TempProgramFolder folder;
    dqtest::createTables(folder.path(), kPersonUnitTables);
    xSetMessageAnswerer([](const MessageEvent &) { return false; });
    const QString code = PersonTable::padCode("5");
    {
        Dataset dqm, events;
        ASSERT_TRUE(openPersonUnitTables(folder.path(), dqm, events));
        PersonSaveContext first;
        first.dataFolder = folder.path();
        first.mode = PersonMode::Insert;
        ASSERT_EQ(PersonSave::save(dqm, events, personUnitEntry(code, "edit-0", "E"), first), PersonSave::Result::Saved);
    }
    constexpr int kEdits = 40;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The program's own wait for a lock: on a slow share the other PC takes the row again
        // and again, and a short test timeout would fail saves that only waited their turn.
        qputenv("DQ_LOCK_TIMEOUT_MS", "60000");
        dq::xbase::Environment::global().lockTimeoutMs = 60000;
        Dataset dqm, events;
        if (!openPersonUnitTables(folder.path(), dqm, events) || !dqm.setOrder("DQM05") || !dqm.seekExact(code))
            _exit(11);
        for (int i = 1; i <= kEdits; ++i) {
            PersonSaveContext ctx;
            ctx.dataFolder = folder.path();
            ctx.mode = PersonMode::Edit;
            ctx.memoChanged = true;
            QString why;
            if (PersonSave::save(dqm, events, personUnitEntry(code, QStringLiteral("edit-%1").arg(i), "E"), ctx, &why)
                != PersonSave::Result::Saved) {
                std::fprintf(stderr, "edit %d failed: %s\n", i, why.toLocal8Bit().constData());
                _exit(12);
            }
        }
        _exit(0);
    }
    Dataset other;
    ASSERT_TRUE(OpenTableDQM(folder.path(), other, true, false));
    ASSERT_TRUE(other.setOrder("DQM05") && other.seekExact(code));
    const int timeout = dq::xbase::Environment::global().lockTimeoutMs;
    dq::xbase::Environment::global().lockTimeoutMs = 0; // one try each time
    int looks = 0, wrong = 0;
    QString firstWrong;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (!other.lockRecord())
            continue;
        ++looks;
        const QString name = other.field("DQM01").trimmed();
        const QString memo = personUnitMemo(folder.path(), code);
        if (!memo.contains(name + QStringLiteral(" 메모")) && ++wrong == 1)
            firstWrong = name + " / " + memo;
        other.unlockRecord();
        usleep(200);
    }
    dq::xbase::Environment::global().lockTimeoutMs = timeout;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_GT(looks, 0);
    EXPECT_EQ(wrong, 0) << "first: " << firstWrong.toStdString() << " (" << looks << " looks)";
}

} // namespace
