// Renumbering customers in a temporary data folder: the run over the present order with
// its stops, the single change, the duplicate test made under the same lock as the write,
// the audit rows and the two dialogs.
#include "CrashPoint.h"
#include "Dataset.h"
#include "MessageRecorder.h"
#include "RenumberJournal.h"
#include "RenumberLogic.h"
#include "SchemaTables.h"
#include "TestSupport.h"
#include "uProgressTerm.h"
#include "xChangeNo.h"
#include "xChangeNoAuto.h"
#include "xEdit.h"
#include "xModule.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using dq::xbase::Dataset;

namespace {

// Pads on the left with blanks to the ten places a stored number fills: no("5") is nine blanks and
// a 5. Calls into the rules pass numbers through it, because an unpadded "12" is not the same key
// as a padded one.
QString no(const QString &n) { return xPadLeft(n, 10); }

// The audit rows the renumbering asked for, as "KIND ACTION old new".
struct AuditLog {
    // Filled in call order, both numbers trimmed, so a whole run can be compared with a plain list
    // of strings.
    QStringList rows;
    // Compared by address: the writer must be handed the very event table that was set in the
    // change.
    Dataset *expectedTable = nullptr;
    // Makes the writer return false before it records anything, so a refused row leaves no trace
    // in rows.
    bool fail = false;
};

// Takes the place of the progress window: it keeps what a run reports and can ask it to stop after
// a chosen number of steps, so a cancelled run needs neither a window nor timing.
class ProgressProbe : public RenumberProgress {
public:
    int cancelAfterSteps = -1; // -1: never
    int position = -1, maximum = -1, steps = 0;
    bool ended = false;
    void begin(int p, int m) override
    {
        position = p;
        maximum = m;
    }
    void step() override { ++steps; }
    // With cancelAfterSteps at 2 the answer is false after the first step and true from the second
    // on. A run calls step() before it writes a row, so that setting lets exactly one row through.
    bool cancelled() const override { return cancelAfterSteps >= 0 && steps >= cancelAfterSteps; }
    void end() override { ended = true; }
};

// Gives each test its own folder with an empty customer table and an empty event table, and a
// change_ wired to both. The audit writer is a setting of the whole process, not of the fixture,
// which is why it has to be put back afterwards.
class Renumbering : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dqtest::createSchemaTable(tmp_.path(), "DQC.DBF").isOk());
        ASSERT_TRUE(dqtest::createSchemaTable(tmp_.path(), "DQEVENT.DBF").isOk());
        dqtest::openTable(table_, tmp_.path(), "DQC.DBF");
        dqtest::openTable(events_, tmp_.path(), "DQEVENT.DBF");
        audit_.expectedTable = &events_;
        // The lambda holds this, so it must not stay installed once the fixture is gone. The
        // writer found here is kept in previous_ for TearDown.
        previous_ = xSetEventAddProc([this](const QString &kind, const QString &action, const QString &oldNo,
                                            const QString &newNo, Dataset *t) {
            EXPECT_EQ(t, audit_.expectedTable);
            if (audit_.fail)
                return false;
            audit_.rows << QStringLiteral("%1 %2 %3 %4").arg(kind, action, oldNo.trimmed(), newNo.trimmed());
            return true;
        });
        change_.Table = &table_;
        change_.EventTable = &events_;
        change_.KeyField = "DQM05";
        // The sizes are checked before trimming, since the trimmed "5>1" would no longer show that
        // a number had lost its padding.
        change_.OnChanged = [this](const QString &o, const QString &n) {
            EXPECT_EQ(o.size(), 10);
            EXPECT_EQ(n.size(), 10);
            changed_ << o.trimmed() + ">" + n.trimmed();
        };
    }
    void TearDown() override { xSetEventAddProc(previous_); }

    // Appends in list order, so in a new table the record number is the place in the list counted
    // from 1: {"5", "6", "7"} puts 6 on record 2. DQM01 gets "N" and the first number and is not
    // renumbered, so the tests can filter on it.
    void addRows(const QStringList &numbers)
    {
        for (const QString &n : numbers) {
            ASSERT_TRUE(table_.appendBlank());
            table_.setField("DQM05", no(n));
            table_.setField("DQM01", "N" + n);
            ASSERT_TRUE(table_.unlockRecord());
        }
        ASSERT_TRUE(table_.commit());
    }

    // The numbers of every record in record order, read through a second handle.
    QStringList numbers()
    {
        // A handle of its own has neither the query nor the position of table_. Rows hidden there
        // are still listed here, and table_.recNo() keeps its value for the checks that follow.
        Dataset other;
        dqtest::openTable(other, tmp_.path(), "DQC.DBF");
        QStringList list;
        for (bool ok = other.first(); ok && !other.eof(); ok = other.next()) {
            // Tested on the raw field, because the list holds trimmed numbers and would hide a
            // number stored at the wrong width.
            EXPECT_EQ(other.field("DQM05").size(), 10);
            list << other.field("DQM05").trimmed();
        }
        return list;
    }

    // Declared before the tables, so it is destroyed after them and the Dataset objects are gone
    // before their folder is.
    dqtest::TempProgramFolder tmp_;
    // Collects messages meant for a window. The tests of the rules expect it to stay empty, as
    // their texts come back through the told list; the run through xRenumber expects its end text
    // here.
    dqtest::MessageRecorder messages_;
    Dataset table_;
    Dataset events_;
    AuditLog audit_;
    TEventAddProc previous_;
    TLibProcChange change_;
    QStringList changed_;
};

TEST(RenumberRules, NumbersAreTrimmedAndRightAlignedToTenBytes)
{
    // The width is counted in bytes, not characters: five Hangul syllables take two bytes each and
    // just fill the ten, while six need twelve and are refused. Blank input gives an empty string
    // but is not too wide, so a caller has to test for blank separately.
    const struct {
        QString typed, stored;
        bool tooWide;
    } cases[] = {
        {" 12", "        12", false}, {"12  ", "        12", false}, {"A0099", "     A0099", false},
        {"", "", false},           {"   ", "", false},          {"1234567890", "1234567890", false},
        {"12345678901", "", true}, {"가나다라마", "가나다라마", false}, {"가나다라마바", "", true},
    };
    for (const auto &c : cases) {
        // Starts as the opposite of the expected answer, so the test fails if normalizeNumber
        // leaves the flag unset in either case.
        bool wide = !c.tooWide;
        EXPECT_EQ(RenumberLogic::normalizeNumber(c.typed, &wide), c.stored) << c.typed.toStdString();
        EXPECT_EQ(wide, c.tooWide) << c.typed.toStdString();
    }
}

TEST_F(Renumbering, KeyTestCountsLiveRowsOnlyAndLeavesTheTableAsItWas)
{
    addRows({"12", "123", "7"});
    ASSERT_TRUE(table_.go(3));
    ASSERT_TRUE(table_.lockRecord());
    ASSERT_TRUE(table_.deleteRecord());
    ASSERT_TRUE(table_.unlockRecord());
    // Record 2 is the one row that passes this condition. Number 12 sits on record 1, which is now
    // hidden, so keyExists finds it only by looking past the query.
    ASSERT_TRUE(table_.setCondition(dq::xbase::Field("DQM01").equals("N123")));
    const QString query = table_.query();
    bool ok = false;
    EXPECT_TRUE(keyExists(table_, "DQM05", no("12"), &ok));
    EXPECT_TRUE(ok);
    EXPECT_FALSE(keyExists(table_, "DQM05", no("1"), &ok)); // a prefix is not the number
    EXPECT_FALSE(keyExists(table_, "DQM05", "12", &ok));    // leading blanks count
    EXPECT_FALSE(keyExists(table_, "DQM05", no("7"), &ok)); // deleted
    // The flag is checked along with the answers, so that false here counts as "not found" and not
    // as a search that could not be made.
    EXPECT_TRUE(ok);
    EXPECT_EQ(table_.query(), query);
    // The search had to look at other rows, yet the caller's handle must stand on record 2 as
    // before.
    EXPECT_EQ(table_.recNo(), 2u);
}

// One run and all it should leave behind: the rows and the starting point go in, the other fields
// are the expected result.
struct RunCase {
    const char *name;
    QStringList rows;
    // A record number counted from 1. Rows before it keep their numbers, but those numbers still
    // count as taken.
    uint32_t startRow;
    QString startNo;
    QStringList after;
    RenumberLogic::RunEnd end;
    QString message;
    // The first row announces the run with the old number of the start row and the number asked
    // for, even if that number is then skipped or refused. After it comes one ONE row for each
    // changed record.
    QStringList audit;
    // After a stop this is the row that could not be given its number, so the user sees where the
    // run halted; after a full run it is the last row.
    uint32_t standsOn;
    QStringList held = {}; // numbers that still hold a former customer's data (NumberHeld)
};

// Joins the fixture with the parameter, so each case runs in a new folder with new tables.
class RenumberRuns : public Renumbering, public ::testing::WithParamInterface<RunCase> {};

TEST_P(RenumberRuns, RunFromTheCurrentRowStopsWhereItMust)
{
    const RunCase &c = GetParam();
    addRows(c.rows);
    ASSERT_TRUE(table_.go(c.startRow));
    // The run must ask with the padded number; the list in the case is written without padding,
    // hence the trim.
    change_.NumberHeld = [&c](const QString &number, QString *) {
        EXPECT_EQ(number.size(), 10);
        return c.held.contains(number.trimmed()) ? TNumberHold::Held : TNumberHold::Free;
    };
    ProgressProbe progress;
    QStringList told;
    EXPECT_EQ(RenumberLogic::renumber(change_, no(c.startNo), progress, &told), c.end);
    EXPECT_EQ(numbers(), c.after);
    EXPECT_EQ(audit_.rows, c.audit);
    // One less than the audit rows, because the ALL row belongs to the run and not to a record. A
    // clash at once gives one audit row and no change.
    EXPECT_EQ(changed_.size(), c.audit.size() - 1);
    // A run tells one text in all: a note on skipped numbers is joined to the end text, not sent
    // as a second message.
    EXPECT_EQ(told, QStringList{c.message});
    EXPECT_TRUE(messages_.messages.isEmpty()) << "the rules show no window";
    EXPECT_EQ(table_.recNo(), c.standsOn);
    // The position is the count of rows before the start, so a start on row 3 of 3 reports 2,
    // while the maximum is the size of the whole table.
    EXPECT_EQ(progress.position, int(c.startRow) - 1);
    EXPECT_EQ(progress.maximum, c.rows.size());
    // Must hold for the stopped runs too, or a progress window would be left open.
    EXPECT_TRUE(progress.ended);
}

// A held number is passed over, a number on a live row stops the run. With 1, 3 and 4 held, rows
// 5, 6, 7 starting at 1 go like this: the first skips 1 and takes 2, the second skips 3 and 4 and
// takes the 5 just freed, the third takes the freed 6, so three were skipped. With rows 10 and 9
// and 8 held, the first row skips 8 and meets 9 on a live row, so nothing changes. Each row is
// tested when its turn comes, which is why 9, 10 can become 8, 9.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenumberRuns,
    ::testing::Values(
        RunCase{"OneRunToTheEnd", {"5", "6", "7"}, 1, "1", {"1", "2", "3"}, RenumberLogic::RunEnd::EndOfTable,
                RenumberLogic::kEndText, {"ALL 자동 5 1", "ONE 변경 5 1", "ONE 변경 6 2", "ONE 변경 7 3"}, 3},
        RunCase{"ANumberFreedByTheRowBefore", {"9", "10"}, 1, "8", {"8", "9"}, RenumberLogic::RunEnd::EndOfTable,
                RenumberLogic::kEndText, {"ALL 자동 9 8", "ONE 변경 9 8", "ONE 변경 10 9"}, 2},
        RunCase{"AClashAtOnceChangesNothing", {"5", "6"}, 1, "6", {"5", "6"}, RenumberLogic::RunEnd::Duplicate,
                RenumberLogic::kDuplicateText, {"ALL 자동 5 6"}, 1},
        RunCase{"TheLastRowAlone", {"1", "2", "3"}, 3, "20", {"1", "2", "20"}, RenumberLogic::RunEnd::EndOfTable,
                RenumberLogic::kEndText, {"ALL 자동 3 20", "ONE 변경 3 20"}, 3},
        RunCase{"AClashInTheMiddleKeepsTheRowsBeforeIt", {"30", "10", "11", "12"}, 2, "29",
                {"30", "29", "11", "12"}, RenumberLogic::RunEnd::Duplicate, RenumberLogic::kDuplicateText,
                {"ALL 자동 10 29", "ONE 변경 10 29"}, 3},
        RunCase{"CodesKeepTheirLettersAndWidth", {"x", "y"}, 1, "A0099", {"A0099", "A0100"},
                RenumberLogic::RunEnd::EndOfTable, RenumberLogic::kEndText,
                {"ALL 자동 x A0099", "ONE 변경 x A0099", "ONE 변경 y A0100"}, 2},
        RunCase{"NoNextNumberPastTenDigits", {"1", "2"}, 1, "9999999999", {"9999999999", "2"},
                RenumberLogic::RunEnd::NoNextNumber, RenumberLogic::kNoNextNumberText,
                {"ALL 자동 1 9999999999", "ONE 변경 1 9999999999"}, 2},
        RunCase{"HeldNumbersArePassedOverAtTheStartAndInTheMiddle", {"5", "6", "7"}, 1, "1", {"2", "5", "6"},
                RenumberLogic::RunEnd::EndOfTable,
                RenumberLogic::kEndText + "\r\r" + RenumberLogic::skippedText(3),
                {"ALL 자동 5 1", "ONE 변경 5 2", "ONE 변경 6 5", "ONE 변경 7 6"}, 3, {"1", "3", "4"}},
        RunCase{"ALiveRowAfterAHeldNumberStops", {"10", "9"}, 1, "8", {"10", "9"}, RenumberLogic::RunEnd::Duplicate,
                RenumberLogic::kDuplicateText + "\r\r" + RenumberLogic::skippedText(1), {"ALL 자동 10 8"}, 1, {"8"}}),
    [](const ::testing::TestParamInfo<RunCase> &info) { return std::string(info.param.name); });

TEST_F(Renumbering, HiddenRowsStillCountAsHoldingANumber)
{
    addRows({"2", "8", "9"});
    // Hides record 1, which holds number 2. The run starts on record 2 and gives it 1; record 3
    // should then get 2, which the hidden row still has, so the run stops and 9 stays.
    ASSERT_TRUE(table_.setCondition(!dq::xbase::Field("DQM01").equals("N2")));
    ASSERT_TRUE(table_.go(2));
    ProgressProbe progress;
    EXPECT_EQ(RenumberLogic::renumber(change_, no("1"), progress), RenumberLogic::RunEnd::Duplicate);
    EXPECT_EQ(numbers(), (QStringList{"2", "1", "9"}));
}

TEST_F(Renumbering, CancellingStopsBeforeTheNextRow)
{
    addRows({"5", "6", "7"});
    ASSERT_TRUE(table_.go(1));
    ProgressProbe progress;
    // The first step passes and row 1 is written. The second step makes cancelled() true before
    // row 2 is touched, so 6 and 7 stay.
    progress.cancelAfterSteps = 2;
    QStringList told;
    EXPECT_EQ(RenumberLogic::renumber(change_, no("1"), progress, &told), RenumberLogic::RunEnd::Cancelled);
    EXPECT_EQ(numbers(), (QStringList{"1", "6", "7"}));
    // The stop says how many rows took their new number.
    ASSERT_EQ(told, QStringList{RenumberLogic::cancelledText(1)});
    // The comparison above builds its expected text with the same function, so the opening words
    // and the count are also looked for directly.
    EXPECT_TRUE(told[0].startsWith(RenumberLogic::kCancelledText));
    EXPECT_TRUE(told[0].contains(QStringLiteral("1건")));
}

TEST_F(Renumbering, WithoutAnAuditWriterNothingChanges)
{
    addRows({"5", "6"});
    ASSERT_TRUE(table_.go(1));
    // Without a writer both kinds of change must be refused before the first write, since a
    // changed number with no audit row could not be traced.
    xSetEventAddProc(nullptr);
    ProgressProbe progress;
    QStringList told;
    EXPECT_EQ(RenumberLogic::renumber(change_, no("1"), progress, &told), RenumberLogic::RunEnd::NoAudit);
    EXPECT_EQ(RenumberLogic::changeOne(change_, 1, no("1"), nullptr, &told), RenumberLogic::Change::NotReady);
    EXPECT_EQ(numbers(), (QStringList{"5", "6"}));
    // Each call adds its text to the list and does not replace what is there, so two refusals
    // leave two entries.
    EXPECT_EQ(told, (QStringList{RenumberLogic::kNoAuditText, RenumberLogic::kNoAuditText}));
    EXPECT_TRUE(messages_.messages.isEmpty());

    // An audit table that is not open refuses the same way.
    xSetEventAddProc([](auto &&...) { return true; });
    // A writer that accepts everything is installed again by now, so the closed table is the one
    // cause left for the refusal.
    events_.close();
    EXPECT_EQ(RenumberLogic::changeOne(change_, 1, no("1")), RenumberLogic::Change::NotReady);
    EXPECT_EQ(numbers(), (QStringList{"5", "6"}));
}

TEST_F(Renumbering, ARowLockedElsewhereStopsTheRunWithTheEnginesMessage)
{
    addRows({"5", "6", "7"});
    dq::xbase::Environment env;
    // A short wait for the lock, so that the test does not sit through a longer one.
    env.lockTimeoutMs = 100;
    // The Dataset is given the address of env, which must therefore outlive it; declaring env
    // first sees to that.
    Dataset fast(&env);
    dqtest::openTable(fast, tmp_.path(), "DQC.DBF");
    change_.Table = &fast;
    Dataset other;
    dqtest::openTable(other, tmp_.path(), "DQC.DBF");
    // The lock is on record 2, but the run starts on record 1. It still ends as Failed with record
    // 1 unchanged, after the ALL row has been written.
    ASSERT_TRUE(other.go(2));
    ASSERT_TRUE(other.lockRecord());
    ASSERT_TRUE(fast.go(1));
    ProgressProbe progress;
    QStringList told;
    EXPECT_EQ(RenumberLogic::renumber(change_, no("1"), progress, &told), RenumberLogic::RunEnd::Failed);
    EXPECT_EQ(numbers(), (QStringList{"5", "6", "7"}));
    EXPECT_EQ(audit_.rows, QStringList{"ALL 자동 5 1"});
    ASSERT_EQ(told.size(), 1);
    // The wording belongs to the engine, so the test asks only that there is one.
    EXPECT_FALSE(told[0].isEmpty());
    other.unlockRecord();
}

TEST_F(Renumbering, ASingleChangeIsTestedAgainUnderTheLockOfItsWrite)
{
    addRows({"5", "6", "7"});
    ASSERT_TRUE(table_.go(2));
    // The dialog found 40 free ...
    EXPECT_EQ(RenumberLogic::checkNewNumber(table_, "DQM05", no("40")), RenumberLogic::Check::Ok);
    // The current row counts as well: 6 is the number of the row the table stands on and is still
    // answered with Exists.
    EXPECT_EQ(RenumberLogic::checkNewNumber(table_, "DQM05", no("6")), RenumberLogic::Check::Exists);
    EXPECT_EQ(RenumberLogic::checkNewNumber(table_, "DQM05", ""), RenumberLogic::Check::Blank);
    {
        // ... then another PC gave 40 to its customer before the write.
        Dataset other;
        dqtest::openTable(other, tmp_.path(), "DQC.DBF");
        ASSERT_TRUE(other.go(3));
        ASSERT_TRUE(other.lockRecord());
        // Record 3 goes from 7 to 40 through a separate handle, which makes the Ok given above out
        // of date.
        other.setField("DQM05", no("40"));
        ASSERT_TRUE(other.unlockRecord());
    }
    QStringList told;
    // The earlier Ok is not relied on: changeOne looks again, finds 40 taken and leaves the row at
    // 6, with no audit row and no call of OnChanged.
    EXPECT_EQ(RenumberLogic::changeOne(change_, 2, no("40"), nullptr, &told), RenumberLogic::Change::Exists);
    EXPECT_EQ(numbers(), (QStringList{"5", "6", "40"}));
    EXPECT_TRUE(audit_.rows.isEmpty());
    EXPECT_EQ(told, QStringList{RenumberLogic::kExistsText});

    QString oldNo;
    // Emptied because calls add to the list; the refusal above would otherwise still be in it.
    told.clear();
    EXPECT_EQ(RenumberLogic::changeOne(change_, 2, no("41"), &oldNo, &told), RenumberLogic::Change::Changed);
    EXPECT_TRUE(told.isEmpty());
    // The old number comes back padded as stored, not trimmed.
    EXPECT_EQ(oldNo, no("6"));
    EXPECT_EQ(numbers(), (QStringList{"5", "41", "40"}));
    EXPECT_EQ(audit_.rows, QStringList{"ONE 변경 6 41"});
    EXPECT_EQ(changed_, QStringList{"6>41"});
    // The table stays on the changed row. Going on to the next one is left to xChangeNumber.
    EXPECT_EQ(table_.recNo(), 2u);

    // A failing audit writer is told, after the committed change.
    audit_.fail = true;
    // The row is given by record number: the table stands on record 2 while record 1 is changed.
    // ChangedUnaudited means the number did change, so a caller must treat the row as now being
    // 42.
    EXPECT_EQ(RenumberLogic::changeOne(change_, 1, no("42"), nullptr, &told), RenumberLogic::Change::ChangedUnaudited);
    EXPECT_EQ(numbers(), (QStringList{"42", "41", "40"}));
    EXPECT_EQ(told, QStringList{RenumberLogic::kUnauditedText});
    EXPECT_TRUE(messages_.messages.isEmpty());

    // A number that holds a former customer's data by the time of the write moves nothing.
    audit_.fail = false;
    audit_.rows.clear();
    changed_.clear();
    told.clear();
    change_.NumberHeld = [](const QString &number, QString *) {
        return number.trimmed() == "43" ? TNumberHold::Held : TNumberHold::Free;
    };
    // No live row has 43, so the refusal comes from NumberHeld alone. A run would pass over such a
    // number; a single change, where the user chose it, refuses and says so.
    EXPECT_EQ(RenumberLogic::changeOne(change_, 1, no("43"), nullptr, &told), RenumberLogic::Change::Held);
    EXPECT_EQ(numbers(), (QStringList{"42", "41", "40"}));
    EXPECT_TRUE(audit_.rows.isEmpty());
    EXPECT_TRUE(changed_.isEmpty());
    EXPECT_EQ(told, QStringList{RenumberLogic::kHeldText});
}

// ---- the dialogs ----------------------------------------------------------------------------

TEST_F(Renumbering, ChangeDialogRefusesBlankAndTakenNumbersAndPadsTheNewOne)
{
    addRows({"5", "6", "7"});
    ASSERT_TRUE(table_.go(2));
    TFormChangeNo dialog;
    dialog.Table = &table_;
    dialog.KeyField = "DQM05";
    dialog.OldNo = table_.field("DQM05");
    // The table, the key field and the old number have to be set before this call. Once shown, the
    // dialog knows its own row and the one that follows.
    dialog.show();
    EXPECT_EQ(dialog.RowRecNo, 2u);
    EXPECT_EQ(dialog.NextRecNo, 3u);
    // Finding the following row must not move the caller's table: it is back on record 2.
    EXPECT_EQ(table_.recNo(), 2u);
    EXPECT_EQ(dialog.xEditBNo->GetText(), no("6"));

    // The typed text is normalized before the lookup, so " 7 " meets the stored 7. The row's own
    // number 6 is refused like that of another customer.
    const struct {
        QString typed, label;
    } refused[] = {{"", RenumberLogic::kBlankText}, {"   ", RenumberLogic::kBlankText},
                   {"6", RenumberLogic::kExistsText}, {" 7 ", RenumberLogic::kExistsText}};
    for (const auto &r : refused) {
        dialog.xEditANo->SetText(r.typed);
        EXPECT_FALSE(dialog.TryAccept()) << r.typed.toStdString();
        EXPECT_EQ(dialog.LabelResult->text(), r.label);
        // A refusal keeps the dialog open with the reason in its label, so the user can correct
        // the number.
        EXPECT_TRUE(dialog.isVisible());
    }
    dialog.xEditANo->SetText(" 12");
    dialog.CheckBoxPos->setChecked(true);
    EXPECT_TRUE(dialog.TryAccept());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.NewNo, "        12");
    EXPECT_TRUE(dialog.MoveToNext);
    // The ticked box is stored under the dialog's name when the number is accepted; the second
    // dialog below reads it back.
    EXPECT_EQ(xReadFound("xChangeNo"), 1);
    EXPECT_EQ(numbers(), (QStringList{"5", "6", "7"})); // the dialog changes nothing

    // On the last row the row itself is its follower.
    ASSERT_TRUE(table_.go(3));
    TFormChangeNo last;
    last.Table = &table_;
    last.KeyField = "DQM05";
    last.show();
    EXPECT_EQ(last.RowRecNo, 3u);
    // NextRecNo thus holds a record that exists even here, and a caller can go to it without a
    // test for the end of the table.
    EXPECT_EQ(last.NextRecNo, 3u);
    EXPECT_TRUE(last.CheckBoxPos->isChecked()); // remembered
    last.reject();
}

TEST_F(Renumbering, ChangeNumberEndToEndMovesToTheFollowingRowWhenAsked)
{
    addRows({"5", "6", "7"});
    // Stored beforehand so that the dialog opens with the box ticked; the code that fills in the
    // dialog does not touch it.
    ASSERT_TRUE(xWriteFound("xChangeNo", 1));
    ASSERT_TRUE(table_.go(1));
    QList<bool> enabled;
    change_.EnableControls = [&](bool on) { enabled << on; };
    // Must be set before xChangeNumber, which does not return while its modal dialog is open. The
    // timer fires inside the dialog's own event loop, when it is the active modal window.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<TFormChangeNo *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->xEditANo->SetText("100");
        dialog->BitBtnOK->click();
    });
    EXPECT_TRUE(xChangeNumber(change_));
    EXPECT_EQ(numbers(), (QStringList{"100", "6", "7"}));
    EXPECT_EQ(audit_.rows, QStringList{"ONE 변경 5 100"});
    EXPECT_EQ(changed_, QStringList{"5>100"});
    // Record 1 was changed, and the remembered tick moves the table on to record 2.
    EXPECT_EQ(table_.recNo(), 2u);
    // The controls go off once and come on again once, so the caller's form is usable after the
    // change.
    EXPECT_EQ(enabled, (QList<bool>{false, true}));

    // Cancelled: nothing written, no audit row.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    // Closing the window counts as cancelling, and the caller learns it from the false result.
    EXPECT_FALSE(xChangeNumber(change_));
    EXPECT_EQ(numbers(), (QStringList{"100", "6", "7"}));
    EXPECT_EQ(audit_.rows.size(), 1);
}

TEST_F(Renumbering, RenumberEndToEndWithTheProgressWindow)
{
    addRows({"5", "6", "7"});
    ASSERT_TRUE(table_.go(2));
    // Queued first for the same reason as in the single change: xRenumber blocks in its dialog. A
    // blank number is tried before the real one, to show that the dialog survives a refusal and
    // can still be accepted.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<TFormChangeNoAuto *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->xEditBNo->GetText(), no("6"));
        dialog->xEditANo->SetText("");
        EXPECT_FALSE(dialog->TryAccept());
        EXPECT_EQ(dialog->LabelResult->text(), RenumberLogic::kBlankText);
        dialog->xEditANo->SetText("61");
        dialog->BitBtnOK->click();
    });
    EXPECT_TRUE(xRenumber(change_));
    // The run starts at record 2, so the 5 before it stays; 61 is the number typed and 62 the one
    // that follows it.
    EXPECT_EQ(numbers(), (QStringList{"5", "61", "62"}));
    EXPECT_EQ(audit_.rows, (QStringList{"ALL 자동 6 61", "ONE 변경 6 61", "ONE 변경 7 62"}));
    // Here the end text does reach a message window, unlike in the tests that call the rules
    // directly.
    EXPECT_EQ(messages_.messages, QStringList{RenumberLogic::kEndText});
}

// The same key test when the table carries its code tag: answered by a seek on a second
// handle, with the caller's row, order and query left alone.
TEST_F(Renumbering, KeyTestThroughTheCodeTag)
{
    addRows({"12", "123", "7"});
    ASSERT_TRUE(table_.go(3));
    ASSERT_TRUE(table_.lockRecord());
    ASSERT_TRUE(table_.deleteRecord());
    ASSERT_TRUE(table_.unlockRecord());
    ASSERT_TRUE(table_.commit());
    table_.close();
    // The tag is built with the table opened for exclusive use. It is then closed and opened
    // shared, since keyExists needs a second handle on the same file.
    table_.setExclusive(true);
    ASSERT_TRUE(table_.open());
    ASSERT_TRUE(table_.createTag("DQM05", "DQM05", false)) << table_.errorText().toStdString();
    table_.close();
    table_.setExclusive(false);
    ASSERT_TRUE(table_.open());
    // Makes sure the reopened table really has the tag; without it the answers below could come
    // from a plain search and prove nothing about the seek.
    ASSERT_EQ(table_.tagCount(), 1);
    ASSERT_TRUE(table_.setCondition(dq::xbase::Field("DQM01").equals("N123")));
    ASSERT_TRUE(table_.go(2));
    bool ok = false;
    EXPECT_TRUE(keyExists(table_, "DQM05", no("12"), &ok)); // hidden by the query, still taken
    EXPECT_TRUE(ok);
    EXPECT_FALSE(keyExists(table_, "DQM05", no("1"), &ok));
    EXPECT_FALSE(keyExists(table_, "DQM05", no("7"), &ok)); // deleted
    EXPECT_TRUE(ok);
    EXPECT_EQ(table_.recNo(), 2u);
}

// ---- the journal and the hold ----------------------------------------------------------------

TEST(RenumberJournalFile, OneHolderAtATimeAndTheLeftoverOfACutRun)
{
    dqtest::TempProgramFolder tmp;
    // The fields are the place in the run, the record, the old number and the new one. Place and
    // record differ on purpose, so a mix-up shows, and the Hangul must survive being written and
    // read back.
    const RenumberJournal::Entry first{1, 3, no("5"), no("가1")}, second{2, 4, no("6"), no("가2")};
    {
        RenumberJournal a(tmp.path(), "DQM.DBF");
        ASSERT_EQ(a.take(), RenumberJournal::Hold::Taken);
        EXPECT_FALSE(a.leftover().present);
        // A second holder, even in the same program, is refused while the first holds.
        RenumberJournal b(tmp.path(), "dqm.dbf");
        // The name is in lower case here and still means the same journal, so the spelling of a
        // table's name cannot get round the hold.
        EXPECT_TRUE(b.busyElsewhere());
        EXPECT_EQ(b.take(), RenumberJournal::Hold::Busy);
        // begin() goes before a row is moved and done() after it. The file now tells that row 1 is
        // finished and row 2 was started, which is what a later holder needs to know.
        ASSERT_TRUE(a.begin(first).isOk());
        ASSERT_TRUE(a.done(1).isOk());
        ASSERT_TRUE(a.begin(second).isOk());
        // a is dropped without clear(): as a killed run leaves it
    }
    struct Case {
        const char *name;
        // Blanks in a number are written as %20, so the fields of a line can be split at blanks.
        // The tail "B 3 5 %20%20" has no line end and is ignored: two rows stay done and none is
        // cut.
        QByteArray tail; // appended to the file after the two lines above
        int cutPosition; // 0: none
        int done;
    } cases[] = {
        {"the second row begun, not done", "", 2, 1},
        {"the second row done", "D 2\n", 0, 2},
        {"a third line cut while written", "D 2\nB 3 5 %20%20", 0, 2},
        {"garbage after the lines", "D 2\nxyz\n", 0, 2},
    };
    // Read once the first holder is gone and kept for all cases, because clear() at the end of
    // each round empties the file.
    const QByteArray base = QFile(RenumberJournal(tmp.path(), "DQM.DBF").path()).exists()
                                ? tmp.read("DQM.RNJ")
                                : QByteArray();
    ASSERT_FALSE(base.isEmpty());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        tmp.write("DQM.RNJ", base + c.tail);
        RenumberJournal j(tmp.path(), "DQM.DBF");
        // The leftover is read after take(), so each case writes its file before a new journal
        // object takes the hold.
        ASSERT_EQ(j.take(), RenumberJournal::Hold::Taken);
        const auto &left = j.leftover();
        EXPECT_TRUE(left.present);
        EXPECT_EQ(left.done, c.done);
        EXPECT_EQ(left.cut.has_value(), c.cutPosition != 0);
        if (left.cut) {
            EXPECT_EQ(left.cut->position, c.cutPosition);
            EXPECT_EQ(left.cut->record, second.record);
            EXPECT_EQ(left.cut->oldNo, second.oldNo);
            EXPECT_EQ(left.cut->newNo, second.newNo);
        }
        ASSERT_TRUE(left.lastDone.has_value());
        // With one row done this is the first entry; once "D 2" is there, the second entry moves
        // from cut to lastDone.
        EXPECT_EQ(left.lastDone->newNo, c.done == 1 ? first.newNo : second.newNo);
        ASSERT_TRUE(j.clear().isOk());
        // clear() resets the leftover in memory as well as the file, so the same holder does not
        // see the old run again.
        EXPECT_FALSE(j.leftover().present);
    }
    // An empty file means nothing is left to finish. QFileInfo gives 0 for a file that does not
    // exist too, so this holds either way.
    EXPECT_EQ(QFileInfo(tmp.file("DQM.RNJ")).size(), 0);
}

// A run in another process that stops at its first row until told to go on.
class PausedRun {
public:
    // Runs body in a forked child and ends the child with its result as exit code. The parent must
    // call waitUntilPaused() before it relies on the child holding the run, and finish() to let it
    // go on.
    explicit PausedRun(const std::function<int()> &body)
    {
        // ready_ carries one byte from child to parent, go_ one byte back. Each side closes the
        // ends it does not use.
        EXPECT_EQ(::pipe(ready_), 0);
        EXPECT_EQ(::pipe(go_), 0);
        current() = this; // the child reaches its pipes through it
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready_[0]);
            ::close(go_[1]);
            // _exit skips the destructors and exit handlers the child inherited, so the child's
            // copy of the fixture does not clean up the folder the parent is still using.
            _exit(body());
        }
        ::close(ready_[1]);
        ::close(go_[0]);
    }
    // In the child: tells the parent it holds the run and waits for it.
    static void pause()
    {
        // The value of the byte means nothing; its arrival is the signal. The read that follows
        // blocks until finish() writes.
        char c = 1;
        (void)!::write(current()->ready_[1], &c, 1);
        (void)!::read(current()->go_[0], &c, 1);
    }
    bool waitUntilPaused()
    {
        char c = 0;
        // Gives false instead of hanging if the child ends before it pauses: the parent has closed
        // its own copy of the write end, so the read then returns 0.
        return ::read(ready_[0], &c, 1) == 1;
    }
    // Call it once: it releases the child, waits for its end and closes the pipe ends the parent
    // still has.
    int finish()
    {
        char c = 1;
        (void)!::write(go_[1], &c, 1);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        ::close(ready_[0]);
        ::close(go_[1]);
        // An ordinary exit gives its own code, a death by signal 100 plus the signal, so SIGKILL,
        // which is 9, would come back as 109.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    }
    // The fork copies this pointer together with the object it points to, so pause() finds the
    // pipes in the child without being handed them. There is one slot, so one run at a time.
    static PausedRun *&current()
    {
        static PausedRun *run = nullptr;
        return run;
    }

private:
    // As pipe() fills them, [0] is the end to read from and [1] the end to write to.
    int ready_[2] = {-1, -1}, go_[2] = {-1, -1};
    pid_t pid_ = -1;
};

class PausingProgress : public ProgressProbe {
public:
    void step() override
    {
        ProgressProbe::step();
        // At the first step the run has its hold on the journal but has not written a row yet, so
        // the other process sees a busy table with its old numbers.
        if (steps == 1)
            PausedRun::pause();
    }
};

TEST_F(Renumbering, ASecondRunWhileOneRunsInAnotherProcessIsRefusedAndChangesNothing)
{
    addRows({"5", "6", "7"});
    const QString folder = tmp_.path();
    PausedRun other([folder] {
        // The child opens its own handles. Those inherited from the fixture would share their file
        // positions with the parent, and the two processes would disturb each other.
        Dataset t, ev;
        dqtest::openTable(t, folder, "DQC.DBF");
        dqtest::openTable(ev, folder, "DQEVENT.DBF");
        TLibProcChange c;
        c.Table = &t;
        c.EventTable = &ev;
        c.KeyField = "DQM05";
        // Changes the writer in the child's memory alone; the parent's writer, with its log, stays
        // installed.
        xSetEventAddProc([](auto &&...) { return true; });
        if (!t.go(1))
            return 20;
        PausingProgress progress;
        // Different exit codes tell a table that could not be positioned, 20, from a run that
        // ended in the wrong way, 21.
        return RenumberLogic::renumber(c, no("1"), progress) == RenumberLogic::RunEnd::EndOfTable ? 0 : 21;
    });
    ASSERT_TRUE(other.waitUntilPaused());

    // This process is the second PC: both kinds of change are refused while the other runs.
    ASSERT_TRUE(table_.go(2));
    ProgressProbe progress;
    QStringList told;
    // Started on record 2 with numbers nobody has, so the hold of the other process is the one
    // reason for a refusal.
    EXPECT_EQ(RenumberLogic::renumber(change_, no("100"), progress, &told), RenumberLogic::RunEnd::Busy);
    EXPECT_EQ(RenumberLogic::changeOne(change_, 3, no("200"), nullptr, &told), RenumberLogic::Change::Busy);
    EXPECT_TRUE(RenumberLogic::busyElsewhere(change_));
    EXPECT_EQ(told, (QStringList{RenumberJournal::busyText(), RenumberJournal::busyText()}));
    EXPECT_TRUE(audit_.rows.isEmpty());
    EXPECT_TRUE(changed_.isEmpty());
    EXPECT_EQ(numbers(), (QStringList{"5", "6", "7"}));

    // Lets the paused run go on to its end. The numbers 1, 2, 3 then show that the refused
    // attempts did not disturb it.
    EXPECT_EQ(other.finish(), 0);
    EXPECT_EQ(numbers(), (QStringList{"1", "2", "3"}));
    // Once it has ended, the next run goes.
    EXPECT_FALSE(RenumberLogic::busyElsewhere(change_));
    ASSERT_TRUE(table_.go(1));
    told.clear();
    EXPECT_EQ(RenumberLogic::renumber(change_, no("11"), progress, &told), RenumberLogic::RunEnd::EndOfTable);
    EXPECT_EQ(numbers(), (QStringList{"11", "12", "13"}));
    EXPECT_EQ(told, QStringList{RenumberLogic::kEndText});
}

struct KillCase {
    const char *name;
    // The name of a point in the run, then the row at which it kills: "renumber-row-written:3"
    // lets two rows finish and strikes once the third has been written.
    const char *crashAt;
    QStringList afterKill;  // numbers right after the kill
    QStringList carried;    // what finishing the cut run hands to OnChanged
    // The expected text of finishCutRun: how many rows have their new number, then the old and new
    // number of the last of them.
    QString told;
};

class RenumberKills : public Renumbering, public ::testing::WithParamInterface<KillCase> {};

// A run killed at one of its points; the next run (or start) finds the journal and finishes
// the row it was moving: that row's keyed rows are carried exactly once, before anything else.
TEST_P(RenumberKills, TheNextRunFinishesTheRowACutRunWasMoving)
{
    const KillCase &c = GetParam();
    addRows({"5", "6", "7", "8"});
    const QString folder = tmp_.path();
    const QByteArray crashAt = c.crashAt;
    // The run needs a process of its own, because the crash point ends it with SIGKILL and nothing
    // in it gets to clean up.
    const pid_t pid = ::fork();
    if (pid == 0) {
        Dataset t, ev;
        dqtest::openTable(t, folder, "DQC.DBF");
        dqtest::openTable(ev, folder, "DQEVENT.DBF");
        TLibProcChange ch;
        ch.Table = &t;
        ch.EventTable = &ev;
        ch.KeyField = "DQM05";
        xSetEventAddProc([](auto &&...) { return true; });
        // Armed after the tables are open and just before the run.
        dq::xbase::armCrashPoint(crashAt.constData());
        t.go(1);
        ProgressProbe progress;
        RenumberLogic::renumber(ch, no("1"), progress);
        _exit(0); // not reached: the point kills the run
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // A run that missed its point would exit with 0 and fail here, so a misspelt point cannot pass
    // unnoticed.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_EQ(numbers(), c.afterKill);

    // Another PC may renumber now: the dead run holds nothing. Its journal is finished first.
    EXPECT_FALSE(RenumberLogic::busyElsewhere(change_));
    EXPECT_EQ(RenumberLogic::finishCutRun(change_), c.told);
    // Rows the killed run had marked as done are not handed over again; at most the one it was
    // moving is.
    EXPECT_EQ(changed_, c.carried);
    QStringList audits;
    for (const QString &carried : c.carried)
        audits << "ONE 변경 " + QString(carried).replace('>', ' ');
    // The killed process had a writer that recorded nothing, so the rows here come from finishing
    // the run: "7>3" gives "ONE 변경 7 3". No new ALL row is written.
    EXPECT_EQ(audit_.rows, audits);
    EXPECT_EQ(RenumberLogic::finishCutRun(change_), QString()); // nothing left twice
    EXPECT_EQ(QFileInfo(tmp_.file("DQC.RNJ")).size(), 0);
}

// What counts is whether the table already has the new number. Killed before the third row is
// written, the table still shows 7: nothing is carried, and the text counts two rows and names 6
// to 2. Killed after the write, or after the carrying but before the row is marked done, the table
// shows 3: 7>3 is handed to OnChanged, and the text counts three. Killed before any row, the count
// is 0 and both numbers are empty.
INSTANTIATE_TEST_SUITE_P(
    Points, RenumberKills,
    ::testing::Values(
        KillCase{"BeforeTheThirdRowIsWritten", "renumber-journal-written:3", {"1", "2", "7", "8"}, {},
                 RenumberLogic::cutRunText(2, no("6"), no("2"))},
        KillCase{"TheThirdRowWrittenNothingCarried", "renumber-row-written:3", {"1", "2", "3", "8"}, {"7>3"},
                 RenumberLogic::cutRunText(3, no("7"), no("3"))},
        KillCase{"TheThirdRowCarriedNotYetDone", "renumber-row-carried:3", {"1", "2", "3", "8"}, {"7>3"},
                 RenumberLogic::cutRunText(3, no("7"), no("3"))},
        KillCase{"TheFirstRowWrittenNothingCarried", "renumber-row-written:1", {"1", "6", "7", "8"}, {"5>1"},
                 RenumberLogic::cutRunText(1, no("5"), no("1"))},
        KillCase{"BeforeAnyRow", "renumber-journal-written:1", {"5", "6", "7", "8"}, {},
                 RenumberLogic::cutRunText(0, QString(), QString())}),
    [](const ::testing::TestParamInfo<KillCase> &info) { return std::string(info.param.name); });

// The single change holds the journal as a run does, and a run waits for nothing a finished
// change left.
TEST_F(Renumbering, ASingleChangeLeavesAnEmptyJournal)
{
    addRows({"5", "6"});
    EXPECT_EQ(RenumberLogic::changeOne(change_, 1, no("50")), RenumberLogic::Change::Changed);
    // The change has cleared its own journal, so the next holder does not take it for a run that
    // was cut.
    EXPECT_EQ(QFileInfo(tmp_.file("DQC.RNJ")).size(), 0);
    // An empty text means there was nothing to finish. The check below shows that OnChanged was
    // not called a second time either.
    EXPECT_EQ(RenumberLogic::finishCutRun(change_), QString());
    EXPECT_EQ(changed_, QStringList{"5>50"});
}

} // namespace
