// The side windows of a customer offscreen: anniversaries, family, the person delete through
// the installed family delete, the other-details sheet with its pick list, the picture window
// with its file and drawing program, and the memo window. Screenshots go to the build folder.
#include "CustomerTables.h"
#include "FakeDesktop.h"
#include "MessageRecorder.h"
#include "TestSupport.h"

#include "customers/siderecords/CustomerSideWindows.h"
#include "customers/siderecords/DQComLogic.h"
#include "customers/siderecords/DQDaysLogic.h"
#include "customers/siderecords/DQFamLogic.h"
#include "customers/attachments/OlePictureFile.h"
#include "customers/attachments/PictureEditChoice.h"
#include "customers/siderecords/uDQCom.h"
#include "customers/siderecords/uDQComMenu.h"
#include "customers/siderecords/uDQComTable.h"
#include "foundation/RowChange.h"
#include "customers/siderecords/uDQDays.h"
#include "customers/siderecords/uDQFam.h"
#include "customers/attachments/uDQImage.h"
#include "customers/attachments/uDQMemo.h"
#include "customers/persons/uLibDQPrt.h"

#include "Dataset.h"
#include "IniFile.h"
#include "uLibDQ.h"
#include "xEdit.h"
#include "xModule.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using dq::xbase::Dataset;

// Ten characters, the number right-aligned behind eight blanks. The blanks are part of the row
// keys, so trimming the code would make the lookups miss. The anniversary and family tests put the
// "M" before it, the other-details test puts it behind.
const QString kSideWindowsCode = "        42";
const QString kSideWindowsName = "박영희";

// Read once when the program starts. Dates are built relative to it, so "two years ago" stays in
// the past and apart from this year's planner table whichever year the tests run in.
const int kThisYear = QDate::currentDate().year();

// Returns the whole memo of one planner day, so comparing it also catches a second line left
// beside the expected one. Three marker texts keep the failures apart: no table for the year, a
// table that cannot be opened or ordered, and a table without a row for the date.
QString dayMemo(const QString &folder, int year, const QString &date)
{
    // Looked up as a file before any open, so that a year without a table is not reported as
    // "<error>".
    if (!QFile::exists(folder + QStringLiteral("/TIME/DQ%1.DBF").arg(year)))
        return "<no table>";
    Dataset t;
    if (!OpenTableTimeYear(folder, t, false, false, year) || !t.setOrder("DATE"))
        return "<error>";
    return t.seekExact(date) ? t.field("MEMO1") : "<none>";
}

// Every line of every planner table in the folder.
QStringList allPlannerLines(const QString &folder)
{
    // One MEMO1 can hold several entries of the same day, separated by CR LF, so the lines are
    // counted rather than the rows. Empty parts are skipped: a row left behind with an empty memo
    // adds nothing to the list.
    QStringList lines;
    for (const QString &f : QDir(folder + "/TIME").entryList({"DQ*.DBF"})) {
        Dataset t;
        t.setFolder(folder + "/TIME");
        t.setTableName(f);
        if (!t.open())
            continue;
        for (bool more = t.first(); more && !t.eof(); more = t.next())
            lines << t.field("MEMO1").split("\r\n", Qt::SkipEmptyParts);
    }
    return lines;
}

// Gives -1 when the table cannot be opened. An expected 0 therefore proves that the table was read
// and found empty.
int sideWindowsLiveRows(const QString &folder, const QString &table)
{
    Dataset t;
    t.setFolder(folder);
    t.setTableName(table);
    return t.open() ? t.queryCount() : -1;
}

// year(2024, ".03.05") gives "2024.03.05". The month and day text brings its own leading dot.
QString year(int y, const char *monthDay) { return QString::number(y) + monthDay; }

// GoogleTest builds a new fixture object for each test, so every test begins with its own program
// folder and an empty message list. The recorder stands in for the user at message boxes: it keeps
// the texts shown and hands out the queued answers.
class SideWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The planner tables under TIME are not in this list, which lets a test check that a
        // refused entry creates none.
        dqtest::createTables(folder.path(), {"DQM.DBF", "DQMS.DBF", "DQFAM.DBF", "DQCOM.DBF", "DQCOMT.DBF",
                                             "DQCCM.DBF", "DQRASA.DBF", "YQDOC.DBF", "DQREL.DBF", "DQLST.DBF",
                                             "DQDOC.DBF"});
    }
    // The result of saving the image is not checked: a screenshot that cannot be written does not
    // fail the test.
    static void shot(QWidget *w, const QString &name) { w->grab().save(dqtest::buildOutputFolder() + "/" + name); }
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
};

// One entry is followed through its life: refused for its date, corrected and saved, then deleted
// from a second window over the same folder. The second window starts from the stored tables, so
// the delete does not depend on what the first one held in memory.
TEST_F(SideWindowsTest, AnniversaryWindowSavesRecurringLinesInBothYears)
{
    Dataset dqm;
    ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, false, false));
    dqtest::appendRow(dqm, {{"DQM05", kSideWindowsCode}, {"DQM01", kSideWindowsName}, {"DQM12", "010-2222-3333"}});
    dqm.close();

    TFormDQDays w;
    w.CustomerKey = "M" + kSideWindowsCode;
    w.CustomerName = kSideWindowsName;
    w.show();
    EXPECT_EQ(w.GroupBoxEdit->title(), "자료조회");
    EXPECT_FALSE(w.xEditDQMS02->isEnabled());

    // A date that is no day: a message, no row and no planner table.
    QTest::keyClick(&w, Qt::Key_F2);
    // An ASSERT, since the texts below are meant for a new entry; in any other mode the remaining
    // steps would test nothing.
    ASSERT_EQ(w.GroupBoxEdit->title(), "신규입력");
    w.xEditDQMS02->SetText("2024.13.40");
    w.xEditDQMS03->SetText("양");
    w.xEditDQMS04->SetText("개업");
    QTest::keyClick(&w, Qt::Key_F12);
    ASSERT_EQ(messages.messages.size(), 1);
    // The window stays in its new entry after the refusal, with the typed texts in place. The next
    // step relies on this and corrects nothing but the date.
    EXPECT_EQ(w.mode(), TFormDQDays::Mode::New);
    EXPECT_EQ(sideWindowsLiveRows(folder.path(), "DQMS.DBF"), 0);
    EXPECT_FALSE(QFile::exists(folder.file("TIME/DQ2024.DBF")));

    // Two years back, so the day of the entry and its repetition fall into different planner
    // tables: run in 2030, the lines are expected at 2028.03.05 and 2030.03.05.
    const QString date = year(kThisYear - 2, ".03.05");
    w.xEditDQMS02->SetText(date);
    // The recurring choice is what a new entry starts with while no other default has been
    // remembered. The line expected in this year's table below depends on it.
    ASSERT_TRUE(w.RadioButtonA1->isChecked());
    QTest::keyClick(&w, Qt::Key_F12);
    EXPECT_EQ(w.mode(), TFormDQDays::Mode::View);
    EXPECT_EQ(dayMemo(folder.path(), kThisYear - 2, date), "(개업)박영희");
    EXPECT_EQ(dayMemo(folder.path(), kThisYear, year(kThisYear, ".03.05")), "(개업)박영희");
    EXPECT_EQ(w.DBGrid1->model()->rowCount(), 1);
    EXPECT_EQ(w.xEditDQMS04->GetText(), "개업");

    // Once as the default is remembered, and preselected by F2.
    w.CheckBoxDataA->setChecked(true);
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_TRUE(w.RadioButtonA2->isChecked());
    shot(&w, "DQDays.png");
    // Leaves the new entry without storing it. The delete further down still finds the one row
    // saved before.
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_EQ(w.mode(), TFormDQDays::Mode::View);
    w.close();
    EXPECT_EQ(dq::IniFile(xProgramLogPath("DQSTRING.INI")).readString("DQDays", "DataA", ""), "D");

    // Deleting asks and takes both lines.
    TFormDQDays again;
    again.CustomerKey = "M" + kSideWindowsCode;
    again.CustomerName = kSideWindowsName;
    again.show();
    // Queued before the key is sent, because the question is asked and answered while keyClick is
    // still running.
    messages.answers.push_back(true);
    QTest::keyClick(&again, Qt::Key_F4);
    EXPECT_EQ(sideWindowsLiveRows(folder.path(), "DQMS.DBF"), 0);
    EXPECT_EQ(dayMemo(folder.path(), kThisYear - 2, date), "<none>");
    EXPECT_EQ(dayMemo(folder.path(), kThisYear, year(kThisYear, ".03.05")), "<none>");
}

TEST_F(SideWindowsTest, FamilyWindowSavesChangesAndRemovesAMember)
{
    auto open = [&](TFormDQFam &w) {
        w.CustomerKey = "M" + kSideWindowsCode;
        w.CustomerName = kSideWindowsName;
        w.show();
    };
    // The text is set between gaining and losing the focus, so the box goes through the enter and
    // leave it would have with a user. Events still queued are then run before the next box is
    // filled.
    auto type = [](TxEdit *e, const QString &text) {
        e->setFocus();
        e->SetText(text);
        e->clearFocus();
        QApplication::processEvents();
    };
    {
        TFormDQFam w;
        open(w);
        type(w.xEditRelation[0], "처");
        type(w.xEditName[0], "김미영");
        type(w.xEditBirthday[0], "1985.07.14");
        w.Current[0].calendar = "양"; // what the calendar picker gives, shown again as it does
        w.ShowValues();
        // Rows 1 to 3 are left empty on purpose. The reopened window below must show this member
        // in row 4 again, not moved up behind the first one.
        type(w.xEditRelation[4], "자");
        type(w.xEditName[4], "박민수");
        shot(&w, "DQFam.png");
        w.BitBtnSave->click();
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    // One row for each filled line; the empty lines of the sheet are not stored.
    EXPECT_EQ(sideWindowsLiveRows(folder.path(), "DQFAM.DBF"), 2);
    // The birthday goes into the planner with the member's relation but under the customer's name.
    // Row 4 has no birthday and so gives no line.
    EXPECT_EQ(dayMemo(folder.path(), kThisYear, year(kThisYear, ".07.14")), "(생일기념/처)박영희");
    {
        TFormDQFam w;
        open(w);
        EXPECT_EQ(w.xEditName[4]->GetText(), "박민수");
        EXPECT_EQ(w.xEditLunar[0]->GetText(), "양");
        type(w.xEditRelation[0], "아내");
        w.BitBtnSave->click();
    }
    // The relation is part of the planner text, so changing it must replace the line made by the
    // first save. A leftover line with the old relation would make this comparison fail, as the
    // whole memo is compared.
    EXPECT_EQ(dayMemo(folder.path(), kThisYear, year(kThisYear, ".07.14")), "(생일기념/아내)박영희");
    {
        TFormDQFam w;
        open(w);
        // A zero date over a stored birthday removes the member. His anniversary and its planner
        // line must go with him, while the member of row 4 stays.
        type(w.xEditBirthday[0], "0000.00.00");
        w.BitBtnSave->click();
    }
    EXPECT_EQ(sideWindowsLiveRows(folder.path(), "DQFAM.DBF"), 1);
    // Zero although one member is left: that one has no birthday, so the removed member's
    // anniversary was the single row here.
    EXPECT_EQ(sideWindowsLiveRows(folder.path(), "DQMS.DBF"), 0);
    EXPECT_EQ(dayMemo(folder.path(), kThisYear, year(kThisYear, ".07.14")), "<none>");
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join("|").toStdString();
}

// The family window as a user fills it: Enter moves from box to box, F12 saves with the
// caret still in a box, Esc is "저장취소[Esc]".
TEST_F(SideWindowsTest, FamilyWindowTakesTypedRowsWithTheirCalendarAndEscCancels)
{
    // The window must be active before a test types, since QApplication::focusWidget() gives a box
    // of the active window. A failed ASSERT inside a lambda leaves the lambda and not the test,
    // and it compiles because the lambda returns void.
    auto open = [&](TFormDQFam &w) {
        w.CustomerKey = "M" + kSideWindowsCode;
        w.CustomerName = kSideWindowsName;
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    };
    // The focused box is looked up again for each text, because Return has moved the focus on. The
    // texts must therefore stand in the window's tab order, and after the last one the focus rests
    // in the box that follows.
    auto typeRow = [](TFormDQFam &w, int i, const QStringList &boxes) {
        w.xEditRelation[i]->setFocus();
        for (const QString &text : boxes) {
            QWidget *box = QApplication::focusWidget();
            dqtest::typeText(box, text);
            QTest::keyClick(box, Qt::Key_Return);
        }
    };
    {
        TFormDQFam w;
        open(w);
        // Relation, name, birthday, 양/음, note.
        typeRow(w, 0, {"처", "김미영", "19850714", "음", "결혼"});
        // A new row with the "no date" of the note: not stored, and no message.
        typeRow(w, 1, {"자", "박민수", "00000000"});
        // Sent to whichever box the last Return reached, so the save has to work while a box still
        // holds the caret.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join("|").toStdString();
    Dataset fam;
    ASSERT_TRUE(OpenTableDQFAM(folder.path(), fam, false, false));
    ASSERT_EQ(fam.queryCount(), 1);
    fam.first();
    EXPECT_EQ(fam.field("DQFAM03").trimmed(), "처");
    // Typed as the bare digits 19850714; the points come from the mask of the box.
    EXPECT_EQ(fam.field("DQFAM04"), "1985.07.14");
    EXPECT_EQ(fam.field("DQFAM05"), "음");
    EXPECT_EQ(fam.field("DQFAM06").trimmed(), "결혼");
    EXPECT_EQ(fam.field("DQFAM07").trimmed(), "김미영");
    fam.close();
    // The birthday anniversary carries the calendar, this year's solar and lunar day and
    // the age, as the anniversary list's range needs them.
    Dataset dqms;
    ASSERT_TRUE(OpenTableDQMS(folder.path(), dqms, false, false));
    ASSERT_EQ(dqms.queryCount(), 1);
    dqms.first();
    EXPECT_EQ(dqms.field("DQMS03"), "음");
    EXPECT_EQ(dqms.field("DQMS04").trimmed(), "생일기념");
    // A lunar birthday falls on another solar day each year, so the expected dates are reckoned
    // for the current year with the rule's own function. The checks on the year and on the age
    // below do not use that function.
    const DQDaysLogic::CopyDates dates = DQDaysLogic::copyDates("1985.07.14", "음", kThisYear);
    EXPECT_EQ(dqms.field("DQDM05"), dates.solar);
    EXPECT_EQ(dqms.field("DQDM06"), dates.lunar);
    EXPECT_TRUE(dqms.field("DQDM05").startsWith(QString::number(kThisYear) + ".")) << dqms.field("DQDM05").toStdString();
    // The birth year itself counts as one: someone born in 1985 is 42 in 2026, as 2026 - 1985 + 1.
    EXPECT_EQ(dqms.field("DQDM04").toInt(), kThisYear - 1985 + 1);
    dqms.close();
    EXPECT_EQ(dayMemo(folder.path(), kThisYear, dates.solar), "(생일기념/처)박영희") << "the lunar birthday's solar day";

    // Esc in a box just typed into closes without saving; a calendar that is no 양/음 is refused.
    {
        TFormDQFam w;
        open(w);
        EXPECT_EQ(w.xEditLunar[0]->GetText(), "음");
        w.xEditName[0]->setFocus();
        dqtest::typeText(w.xEditName[0], "바뀐이름");
        QTest::keyClick(w.xEditName[0], Qt::Key_Escape);
        EXPECT_EQ(w.result(), QDialog::Rejected);
        EXPECT_FALSE(w.isVisible());
    }
    {
        TFormDQFam w;
        open(w);
        EXPECT_EQ(w.xEditName[0]->GetText(), "김미영") << "nothing was saved by Esc";
        w.xEditLunar[0]->setFocus();
        // Selects the stored 음 so that the typed letter replaces it.
        QTest::keyClick(w.xEditLunar[0], Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w.xEditLunar[0], "x");
        QTest::keyClick(w.xEditLunar[0], Qt::Key_F12);
        // No message was shown earlier in this test, so this one comes from the refused calendar.
        // The window must stay open, since the birthday steps continue in it.
        ASSERT_EQ(messages.messages.size(), 1);
        EXPECT_TRUE(messages.messages[0].contains("양/음")) << messages.messages[0].toStdString();
        EXPECT_TRUE(w.isVisible());
        // The birthday mask undoes its typing on the first Esc; the next closes.
        w.xEditBirthday[0]->setFocus();
        // The caret goes to the front so that the four digits fall on the year and the box would
        // read 1986.07.14. The first Esc has to bring 1985 back.
        QTest::keyClick(w.xEditBirthday[0], Qt::Key_Home);
        QTest::keyClicks(w.xEditBirthday[0], "1986");
        QTest::keyClick(w.xEditBirthday[0], Qt::Key_Escape);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.xEditBirthday[0]->GetText(), "1985.07.14");
        QTest::keyClick(w.xEditBirthday[0], Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
    }
    ASSERT_TRUE(OpenTableDQFAM(folder.path(), fam, false, false));
    fam.first();
    // Read from the table once more: neither the refused "x" nor the undone 1986 was stored by
    // closing the window.
    EXPECT_EQ(fam.field("DQFAM05"), "음");
    EXPECT_EQ(fam.field("DQFAM04"), "1985.07.14");
}

TEST_F(SideWindowsTest, PersonDeleteThroughTheFamilyDeleteLeavesNoLine)
{
    // The callback drops each window factory it is given. The call is made for the family delete
    // it installs, which the person delete below runs through.
    registerCustomerSideWindows([](const QString &, CustomerWindowFactory) {});
    Dataset dqms;
    ASSERT_TRUE(OpenTableDQMS(folder.path(), dqms, true, false));
    ASSERT_TRUE(dqms.setOrder("DQMS01"));
    const DQDaysLogic::Context c{folder.path(), "M" + kSideWindowsCode, kSideWindowsName, kThisYear};
    QString error;
    ASSERT_TRUE(DQDaysLogic::saveAnniversary(dqms, true, {year(kThisYear - 3, ".10.01"), "양", "개업", "", true}, c, {}, &error));
    ASSERT_TRUE(DQDaysLogic::saveAnniversary(dqms, true, {year(kThisYear - 1, ".01.15"), "음", "제사", "", false}, c, {}, &error));
    dqms.close();
    DQFamLogic::Members none{}, family{};
    // A leap day, which most years do not have. Its planner line must be found again by the delete
    // even when this year has no 29 February.
    family[0] = {"모", "1960.02.29", "양", "", "이순자"};
    ASSERT_TRUE(DQFamLogic::save(folder.path(), "M" + kSideWindowsCode, kSideWindowsName, none, family, kThisYear, &error));
    // Without this check the empty list below could simply mean that nothing had been written. The
    // recurring entry gives two lines, one in its own year and one in this year, the single one
    // gives one and the birthday at least one: 2 + 1 + 1 = 4.
    ASSERT_GE(allPlannerLines(folder.path()).size(), 4);

    ASSERT_TRUE(DeleteCustomerRelated(kSideWindowsCode, &error, folder.path())) << error.toStdString();
    EXPECT_EQ(allPlannerLines(folder.path()), QStringList());
    EXPECT_EQ(sideWindowsLiveRows(folder.path(), "DQMS.DBF"), 0);
    EXPECT_EQ(sideWindowsLiveRows(folder.path(), "DQFAM.DBF"), 0);
    // The family delete is held outside the fixture and outlives the test. It is emptied here so
    // that later tests do not run with it.
    SetFamilyDelete({});
}

TEST_F(SideWindowsTest, PickListShiftsWorkOnTheWholeColumn)
{
    Dataset t;
    t.setTableName("DQCOMT.DBF");
    ASSERT_TRUE(OpenTableNamedShared(folder.path(), t, true, false));
    for (const char *v : {"A", "B", "C", "D"})
        dqtest::appendRow(t, {{"DQCOMT02", v}, {"DQCOMT03", QString("x") + v}});
    // Cells are trimmed because the fields are padded to a fixed width. A comma at the end of the
    // result stands for an empty last cell, so "A,C,D," is four cells.
    auto column = [&](const QString &f) {
        QStringList cells = DQComLogic::readList(t, f);
        for (QString &c : cells)
            c = c.trimmed();
        return cells.join(",");
    };
    // The steps build on each other. Deleting cell 2 of A,B,C,D moves C and D up and leaves the
    // fourth cell empty, the row itself staying. A blank after cell 1 then pushes C and D down
    // again and makes a fifth cell. Deleting the empty last cell changes nothing.
    struct Step {
        const char *action;
        uint32_t rec;
        const char *after;
    } steps[] = {
        {"delete", 2, "A,C,D,"},
        {"blank", 1, "A,,C,D,"},
        {"delete", 5, "A,,C,D,"},
        {"blank", 5, "A,,C,D,,"},
        {"delete", 1, ",C,D,,,"},
    };
    for (const Step &s : steps) {
        QString error;
        uint32_t empty = 0;
        const bool ok = QString(s.action) == "delete" ? DQComLogic::deleteShift(t, "DQCOMT02", s.rec, &error)
                                                      : DQComLogic::insertBlank(t, "DQCOMT02", s.rec, &empty, &error);
        EXPECT_TRUE(ok) << s.action << s.rec << error.toStdString();
        EXPECT_EQ(column("DQCOMT02"), s.after) << s.action << " " << s.rec;
        if (QString(s.action) == "blank")
            EXPECT_EQ(empty, s.rec + 1);
    }
    // Compared by its beginning, because inserting blanks lengthened the table and the added rows
    // hold no cell of this list.
    EXPECT_TRUE(column("DQCOMT03").startsWith("xA,xB,xC,xD")) << "other lists keep their cells";
}

// The other PC: a process of its own writes value into column of the pick lists' row rec.
bool setPickCellElsewhere(const QString &folder, uint32_t rec, const char *column, const QString &value)
{
    // A real second process opens the table with a Dataset of its own, so nothing is shared with
    // the window's table except the files. The parent waits for it, which means the change is
    // stored by the time the function returns true.
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        Dataset t;
        t.setTableName("DQCOMT.DBF");
        const bool done = OpenTableNamedShared(folder, t, true, false) && t.go(rec) && t.lockRecord()
            && t.setField(column, value) && t.unlockRecord() && t.commit();
        t.close();
        // Ends the child at once, without running the destructors and exit handlers of the copied
        // test program. Were it to return, the rest of the test would run twice.
        _exit(done ? 0 : 1);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The pick-list editor changes one list's cell of a row the other lists share: another PC's
// save of another list's cell in that row is no change of this one (both stay), while another
// PC's save of this very cell refuses this PC's F12 with the message, keeps the other PC's
// value and shows it.
TEST_F(SideWindowsTest, PickListEditOverAnotherPcsNewerSaveOfItsCellIsRefused)
{
    {
        Dataset t;
        t.setTableName("DQCOMT.DBF");
        ASSERT_TRUE(OpenTableNamedShared(folder.path(), t, true, false));
        for (const char *v : {"A", "B"})
            dqtest::appendRow(t, {{"DQCOMT02", v}, {"DQCOMT03", QString("x") + v}});
    }
    // Opens the table anew on each call, so the tests compare what is stored and not what the
    // window holds.
    auto cells = [&](const char *column) {
        Dataset t;
        t.setTableName("DQCOMT.DBF");
        if (!OpenTableNamedShared(folder.path(), t, true, false))
            return QString("<cannot open>");
        QStringList c = DQComLogic::readList(t, column);
        for (QString &s : c)
            s = s.trimmed();
        return c.join(",");
    };
    TFormDQComTable w;
    w.FieldName = "DQCOMT02";
    w.Title = "Computer";
    w.show();
    ASSERT_EQ(w.xEditValue->GetText(), "A");

    // F3 on A; another PC changes the other list's cell of the row; F12 saves.
    QTest::keyClick(&w, Qt::Key_F3);
    ASSERT_TRUE(w.xEditValue->isEnabled() && w.BitBtnSave->isEnabled());
    // The helper has to lock row 1 itself, so its success also shows that an open edit in the
    // window keeps no lock on the row.
    ASSERT_TRUE(setPickCellElsewhere(folder.path(), 1, "DQCOMT03", "다른목록"));
    w.xEditValue->SetText("AA");
    QTest::keyClick(w.xEditValue, Qt::Key_F12);
    EXPECT_EQ(messages.messages, QStringList());
    EXPECT_EQ(cells("DQCOMT02"), "AA,B");
    EXPECT_EQ(cells("DQCOMT03"), "다른목록,xB");

    // F3 again; another PC saves this list's cell; F12 is refused and shows the stored cell.
    QTest::keyClick(&w, Qt::Key_F3);
    ASSERT_TRUE(w.BitBtnSave->isEnabled());
    // The same timing as before, but now in the very cell being edited. What the window read at F3
    // was "AA", and the stored cell no longer matches it.
    ASSERT_TRUE(setPickCellElsewhere(folder.path(), 1, "DQCOMT02", "다른PC"));
    w.xEditValue->SetText("이PC");
    QTest::keyClick(w.xEditValue, Qt::Key_F12);
    EXPECT_EQ(messages.messages, QStringList{dq::kRowChangedText});
    EXPECT_EQ(cells("DQCOMT02"), "다른PC,B");
    EXPECT_EQ(cells("DQCOMT03"), "다른목록,xB");
    EXPECT_FALSE(w.BitBtnSave->isEnabled()) << "back to viewing";
    EXPECT_EQ(w.xEditValue->GetText(), "다른PC");
    EXPECT_FALSE(w.table().isRecordLocked());
    w.close();
}

TEST_F(SideWindowsTest, OtherDetailsSheetWithItsPickList)
{
    {
        Dataset t;
        t.setTableName("DQCOMT.DBF");
        ASSERT_TRUE(OpenTableNamedShared(folder.path(), t, true, false));
        for (const char *v : {"Intel i5", "Ryzen 7"})
            dqtest::appendRow(t, {{"DQCOMT02", v}});
    }
    DQComLogic::Items titles = DQComLogic::loadTitles(folder.path());
    EXPECT_EQ(titles[2], "Computer");
    // The spare titles begin at index 12 and count from 1 in a field two wide: index 14 gives
    // "ETC( 3)" and index 21 "ETC(10)".
    EXPECT_EQ(titles[12], "ETC( 1)");
    EXPECT_EQ(titles[21], "ETC(10)");
    titles[3] = "보드";
    ASSERT_TRUE(DQComLogic::saveTitles(folder.path(), titles));

    TFormDQCom w;
    // Code first and kind letter last, the other way round from the anniversary and family
    // windows. The values are read back below with the same order.
    w.CustomerKey = kSideWindowsCode + "M";
    w.CustomerName = kSideWindowsName;
    w.show();
    EXPECT_EQ(w.windowTitle(), " 기타내역 ( 박영희 )");
    EXPECT_EQ(w.StaticText[3]->text(), "*보드");
    EXPECT_EQ(w.StaticText[14]->text(), " ETC( 3)");
    bool picked = false;
    // Queued before the click, because the click opens a modal list and does not return until that
    // list is closed. The timer fires inside the list's own event loop. When no list is open the
    // function leaves early, and picked stays false for the check below.
    QTimer::singleShot(0, &w, [&] {
        auto *menu = qobject_cast<TFormDQComMenu *>(QApplication::activeModalWidget());
        if (!menu)
            return;
        menu->DBGrid1->selectRow(1);
        menu->BitBtnSelect->click();
        picked = true;
    });
    QTest::mouseClick(w.StaticText[2], Qt::LeftButton);
    EXPECT_TRUE(picked);
    EXPECT_EQ(w.xEdit[2]->GetText().trimmed(), "Ryzen 7");
    w.xEdit[21]->SetText("메모");
    shot(&w, "DQCom.png");
    QTest::keyClick(&w, Qt::Key_F12);
    DQComLogic::Items values;
    ASSERT_TRUE(DQComLogic::loadValues(folder.path(), kSideWindowsCode + "M", values));
    EXPECT_EQ(values[2], "Ryzen 7");
    EXPECT_EQ(values[21], "메모");
    EXPECT_EQ(sideWindowsLiveRows(folder.path(), "DQCOM.DBF"), 1);
}

// The file with every copy of the Paintbrush class turned into another class.
QByteArray foreignOf(QByteArray file)
{
    // The class is compared as 16 raw bytes. Changing a single byte makes a different class of the
    // same length, so sizes and offsets elsewhere in the file stay valid.
    const QByteArray cls(reinterpret_cast<const char *>(olepicture::kPaintbrushClassId), 16);
    QByteArray other = cls;
    other[0] = char(0x0B);
    // The search begins behind the 12 byte header. A replaced copy no longer matches, so looking
    // again from the same position finds the next one, and the loop ends when indexOf gives -1.
    int at = 12, n = 0;
    while ((at = file.indexOf(cls, at)) > 0) {
        file.replace(at, 16, other);
        ++n;
    }
    // Fails when no copy was found. Otherwise an unchanged file would pass as a foreign one.
    EXPECT_GT(n, 0);
    return file;
}

QImage testPicture()
{
    // The three channels follow different rules, so a flipped row, a mirrored line or swapped
    // colours would show in the comparison. Pixel (10, 5) is (40, 30, 50); the product of x and y
    // wraps at 256.
    QImage image(60, 40, QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor((x * 4) % 256, (y * 6) % 256, (x * y) % 256));
    return image;
}

TEST_F(SideWindowsTest, PictureFilesReadBackPixelForPixel)
{
    const QImage image = testPicture();
    const QByteArray file = olepicture::build(image);
    ASSERT_GT(file.size(), 12);
    // The file starts with three fields of four bytes: the mark, the number 1 and the length of
    // everything behind them, both numbers little-endian. The stored object therefore begins at
    // byte 12.
    EXPECT_EQ(file.left(4), "BDOC");
    EXPECT_EQ(qFromLittleEndian<quint32>(file.constData() + 4), 1u);
    EXPECT_EQ(qFromLittleEndian<quint32>(file.constData() + 8), quint32(file.size() - 12));
    QByteArray classId;
    const QStringList streams = olepicture::streamNames(file.mid(12), &classId);
    // The stream names start with a control character. It is written in octal, since an octal
    // escape ends after three digits, while a hexadecimal one would take the C of CompObj as a
    // further digit.
    EXPECT_TRUE(streams.contains("\001Ole10Native")) << streams.join(",").toStdString();
    EXPECT_TRUE(streams.contains("\001CompObj"));
    EXPECT_EQ(classId, QByteArray(reinterpret_cast<const char *>(olepicture::kPaintbrushClassId), 16));

    QImage back;
    ASSERT_EQ(olepicture::parse(file, back), olepicture::ReadResult::Ok);
    // Converted first, because reading may give another pixel format and images of different
    // formats may not compare equal.
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB888), image);

    const QImage blank = olepicture::blankPicture();
    EXPECT_EQ(blank.size(), QSize(387, 501));
    ASSERT_EQ(olepicture::parse(olepicture::build(blank), back), olepicture::ReadResult::Ok);
    // The bottom right pixel of 387 by 501. It is white only if the picture was read to its last
    // row and column.
    EXPECT_EQ(back.pixelColor(386, 500), QColor(Qt::white));

    // Another object's class, a cut file, not a picture file.
    EXPECT_EQ(olepicture::parse(foreignOf(file), back), olepicture::ReadResult::Foreign);
    EXPECT_EQ(olepicture::parse(file.left(file.size() / 2), back), olepicture::ReadResult::Damaged);
    EXPECT_EQ(olepicture::parse("GIF89a", back), olepicture::ReadResult::Damaged);

    // The accepted keys are P or C followed by digits. The refused ones hold a path part, a
    // backslash, another letter or no digits. A key becomes part of a file name, so these cases
    // keep it inside the picture folder.
    struct Key {
        const char *key;
        bool ok;
    } keys[] = {{"P42", true}, {"C7", true}, {"P../x", false}, {"P1\\2", false}, {"X1", false}, {"P", false}};
    for (const Key &k : keys)
        EXPECT_EQ(olepicture::isSafeKey(k.key), k.ok) << k.key;
}

TEST_F(SideWindowsTest, PictureWindowShowsEditsAndSaves)
{
    ASSERT_TRUE(QDir().mkpath(folder.file("IMAGE")));
    // The file name is the key behind an M: the window finds this one under the key P1.
    ASSERT_TRUE(olepicture::write(folder.file("IMAGE/MP1.OLE"), testPicture()));
    {
        const QByteArray foreign = foreignOf(olepicture::build(testPicture()));
        QFile f(folder.file("IMAGE/MP3.OLE"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(foreign);
    }
    TFormDQImage w;
    // One window is used for all keys, as when the user moves from customer to customer. Anything
    // a load fails to reset would show up under the next key.
    auto load = [&](const QString &key) {
        w.PictureKey = key;
        w.CustomerName = kSideWindowsName;
        w.Address1 = "서울시 중구";
        w.Address2 = "1번지";
        w.show();
        w.LoadPicture();
    };
    load("P1");
    EXPECT_EQ(w.state(), TFormDQImage::State::Picture);
    EXPECT_EQ(w.LabelData1->text(), "박영희 ( P1 )");
    EXPECT_TRUE(w.CheckBoxMode->isChecked()) << "no setting: stretched";
    shot(&w, "DQImage.png");

    load("P2");
    EXPECT_EQ(w.state(), TFormDQImage::State::Blank) << "never the previous customer's picture";
    EXPECT_EQ(w.picture().size(), QSize(387, 501));

    // A picture this PC cannot show is kept as it is by a save.
    load("P3");
    EXPECT_EQ(w.state(), TFormDQImage::State::Foreign);
    EXPECT_TRUE(w.LabelForeign->isVisible());
    const QByteArray before = folder.read("IMAGE/MP3.OLE");
    w.CheckBoxMode->setChecked(false);
    // Saving succeeds here and stores the display setting, while the picture file must stay the
    // same byte for byte.
    ASSERT_TRUE(w.Save());
    EXPECT_EQ(folder.read("IMAGE/MP3.OLE"), before);
    EXPECT_EQ(dq::IniFile(folder.file("IMAGE/DQIMAGE.INI")).readString("STAT", "P3", ""), "C");

    // No drawing program set on this PC: F8 opens the choice above the window with the
    // desktop's default drawing program preselected; another one is picked with the arrow key,
    // F12 stores it and starts it on the picture. The next F8 starts it without asking.
    load("P2");
    {
        dqtest::FakeDesktop desk;
        const QString paint = desk.program("paint"), draw = desk.program("draw");
        desk.application("paint.desktop", QString("Name=Paint\nName[ko]=그림판\nExec=%1 %f\nMimeType=image/bmp;image/png;\n"
                                                  "Categories=Graphics;RasterGraphics;\n").arg(paint));
        desk.application("draw.desktop", QString("Name=Draw\nExec=%1 --edit %f\nMimeType=image/png;\n"
                                                 "Categories=Graphics;2DGraphics;\n").arg(draw));
        desk.defaults("image/png=paint.desktop\n");
        struct Start {
            QString program;
            QStringList args;
        };
        QList<Start> started;
        QImage drawn(12, 8, QImage::Format_RGB888);
        drawn.fill(QColor(10, 200, 10));
        // Replaces the start of a real program. The function refers to local variables of this
        // block, so it has to be removed again before the block ends.
        TFormDQImage::setEditorStarter([&](const QString &program, const QStringList &args, std::function<void()> ended) {
            started.append({program, args});
            drawn.save(args.last(), "BMP"); // the drawing program saves over the picture
            // The end is reported from the event loop, after the starter has returned, as it would
            // be with a real program.
            QTimer::singleShot(0, [ended] { ended(); });
        });
        QStringList offered;
        QWidget *choiceParent = nullptr;
        // Queued before F8, since the choice is modal and the key click returns once it is closed.
        // The offered names are collected before the arrow key moves from the preselected program
        // to the second one.
        QTimer::singleShot(0, [&] {
            auto *choice = qobject_cast<TFormPictureEditChoice *>(QApplication::activeModalWidget());
            if (!choice)
                return;
            choiceParent = choice->parentWidget();
            EXPECT_LE(choice->frameGeometry().width(), 1366);
            EXPECT_LE(choice->frameGeometry().height(), 768);
            choice->grab().save(dqtest::buildOutputFolder() + "/TFormPictureEditChoice.png");
            for (int i = 0; i < choice->ListPrograms->count(); ++i)
                offered << choice->ListPrograms->item(i)->text();
            QTest::keyClick(choice->ListPrograms, Qt::Key_Down);
            QTest::keyClick(choice->ListPrograms, Qt::Key_F12);
        });
        QTimer::singleShot(10000, [] { // a choice left open fails the test instead of hanging it
            if (auto *choice = qobject_cast<TFormPictureEditChoice *>(QApplication::activeModalWidget()))
                choice->reject();
        });
        QSignalSpy edited(&w, &TFormDQImage::editFinished);
        w.activateWindow();
        QTest::keyClick(&w, Qt::Key_F8);
        // The signal may already have come while the key click was running its own event loop.
        // Waiting without looking at the count would then wait for a second one and fail after
        // five seconds.
        ASSERT_TRUE(edited.count() == 1 || edited.wait(5000));
        EXPECT_EQ(choiceParent, &w) << "the choice opens above the picture window";
        ASSERT_EQ(offered.size(), 2) << offered.join('|').toStdString();
        EXPECT_TRUE(offered[0].startsWith(QStringLiteral("그림판"))) << "the desktop's default first";
        ASSERT_EQ(started.size(), 1);
        EXPECT_EQ(started[0].program, draw) << "the one picked with the arrow key";
        // The program's own argument and the picture, which has taken the place of %f.
        ASSERT_EQ(started[0].args.size(), 2);
        EXPECT_EQ(started[0].args[0], "--edit");
        EXPECT_TRUE(started[0].args[1].endsWith(".bmp"));
        EXPECT_EQ(w.picture().convertToFormat(QImage::Format_RGB888), drawn) << "the edited picture comes back";
        EXPECT_EQ(dq::IniFile(xProgramLogPath("DQPICTURE.INI")).readString("EDIT", "Program", ""), draw);

        QTest::keyClick(&w, Qt::Key_F8);
        ASSERT_TRUE(edited.count() == 2 || edited.wait(5000));
        ASSERT_EQ(started.size(), 2) << "started without asking again";
        EXPECT_EQ(started[1].program, draw);
        EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('|').toStdString();
        TFormDQImage::setEditorStarter({});
    }
    load("P2");

    // The drawing program: a script that puts another bitmap in place.
    QImage drawn(30, 20, QImage::Format_RGB888);
    drawn.fill(QColor(200, 10, 10));
    ASSERT_TRUE(drawn.save(folder.file("drawn.bmp"), "BMP"));
    // The script copies the prepared bitmap over the file named by its first argument. With the
    // Arguments setting empty, that argument is the picture.
    folder.write("draw.sh", QString("#!/bin/sh\ncp \"%1\" \"$1\"\n").arg(folder.file("drawn.bmp")).toUtf8());
    // Without the execute right the script could not be started.
    QFile::setPermissions(folder.file("draw.sh"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(folder.file("LOG"));
    // Set by hand in the setting, without arguments: the picture is its only argument.
    dq::IniFile(xProgramLogPath("DQPICTURE.INI")).writeStrings({{"EDIT", "Program", folder.file("draw.sh")}, {"EDIT", "Arguments", ""}});
    QSignalSpy done(&w, &TFormDQImage::editFinished);
    w.BitBtnEdit->click();
    ASSERT_TRUE(done.wait(20000));
    EXPECT_EQ(w.picture().convertToFormat(QImage::Format_RGB888), drawn);
    ASSERT_TRUE(w.Save());
    QImage stored;
    // Read straight from the stored file, not from the window, so that a save which merely reports
    // success is noticed.
    ASSERT_EQ(olepicture::read(folder.file("IMAGE/MP2.OLE"), stored), olepicture::ReadResult::Ok);
    EXPECT_EQ(stored.convertToFormat(QImage::Format_RGB888), drawn);

    // A key with a path character is refused.
    load("P../../x");
    EXPECT_FALSE(w.Save());
    EXPECT_FALSE(QFile::exists(folder.file("x.OLE")));
}

TEST_F(SideWindowsTest, MemoWindowLinesAndSync)
{
    const QString file = folder.file("MEMO/DQM-42.TXT");
    QDir().mkpath(folder.file("MEMO"));
    folder.write("MEMO/DQM-42.TXT", "first\r\nsecond\r\n");
    {
        TFormDQMemo w;
        w.MemoFile = file;
        w.NewLineAtTop = true;
        w.show();
        EXPECT_TRUE(w.CheckBoxSync->isChecked());
        // The caret stands on the inserted empty line, so typing goes above the older text.
        EXPECT_EQ(w.Memo1->textCursor().position(), 0);
        EXPECT_TRUE(w.Memo1->toPlainText().startsWith("\nfirst\nsecond"));
        w.BitBtnSave->click();
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    EXPECT_EQ(folder.read("MEMO/DQM-42.TXT"), "\r\nfirst\r\nsecond\r\n") << "the empty first line is kept";
    {
        TFormDQMemo w;
        w.MemoFile = file;
        w.show();
        // The box starts checked, so one click turns it off; the "N" expected in the setting at
        // the end comes from here. NewLineAtTop is not set this time, so no empty line is added.
        w.CheckBoxSync->click();
        w.Memo1->clear();
        w.BitBtnSave->click();
    }
    EXPECT_EQ(QFileInfo(file).size(), 0) << "an emptied memo is stored empty";
    EXPECT_EQ(dq::IniFile(xProgramLogPath("DQMemo.INI")).readString("SET", "SYNC", ""), "N");
}

} // namespace
