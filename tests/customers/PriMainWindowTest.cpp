// The personal record window offscreen: a person entered with F2 and saved with F12, the
// jumps other windows make (GotoCustomer, NewFromCaller), cancelling and closing during an
// entry, the keys, the duplicate message, the settings of the sheets and order, and the two
// small dialogs.
#include "CustomerTables.h"
#include "MessageRecorder.h"
#include "RecordWindowFixture.h"
#include "customers/persons/PersonSave.h"
#include "customers/persons/PersonTable.h"
#include "customers/persons/PriMainServices.h"
#include "TestSupport.h"
#include "customers/persons/uDQStatSex.h"
#include "customers/persons/uPriMain.h"
#include "customers/persons/uPriMainSet.h"
#include "customers/persons/uPriSort.h"

#include "CrashPoint.h"
#include "Cp949.h"
#include "Dataset.h"
#include "IniFile.h"
#include "uLibDQ.h"
#include "xEdit.h"
#include "xModule.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using dq::xbase::Dataset;

// The window's tests run on these tables alone. POSTCODE.DBF is not in the list, so the postal
// code test creates it for itself.
const QStringList kPriMainWindowTables = {"DQM.DBF",  "DQCCM.DBF", "DQMS.DBF",  "DQEVENT.DBF", "DQSYNC.DBF", "DQDOC.DBF",
                             "DQCOM.DBF", "DQRASA.DBF", "YQDOC.DBF", "DQREL.DBF",  "DQLST.DBF"};

// Reads through a Dataset of its own, so a test sees what is in the folder and not what the window
// holds. The comparison takes the whole field, so a person's number has to be given right-aligned
// in ten places, as in "         1". A table that does not open and a row that is not there both
// give an empty hash, whose value() is an empty string. Values come back untrimmed, hence the
// trimmed() in many callers.
QHash<QString, QString> rowOf(const QString &folder, const QString &table, const QString &column, const QString &value)
{
    Dataset t;
    t.setFolder(folder);
    t.setTableName(table);
    if (!t.open())
        return {};
    // Both the result of the move and eof() end the loop, so an empty table falls through to the
    // empty result.
    for (bool more = t.first(); more && !t.eof(); more = t.next())
        if (t.field(column) == value) {
            QHash<QString, QString> r;
            for (const QString &f : t.fields())
                r.insert(f, t.field(f));
            return r;
        }
    return {};
}

// Gives -1 when the table cannot be opened, so a failed open is not mistaken for an empty table.
// Deleted rows are left out of the count: the tests that delete a person see it go from 2 to 1.
int rowCount(const QString &folder, const QString &table)
{
    Dataset t;
    t.setFolder(folder);
    t.setTableName(table);
    if (!t.open())
        return -1;
    return t.queryCount();
}

// The window, the folder, the recorded messages and the helpers key(), e() and modeCaption() come
// from the fixture. What is added here is a way to put persons in the folder without going through
// the window.
class PriMainWindowTest : public RecordWindowFixture<TFormPriMain> {
protected:
    PriMainWindowTest() : RecordWindowFixture(kPriMainWindowTables) {}
    // A person saved straight through the save class, as another window or PC would.
    void storePerson(const QString &code, const PersonFields &fields)
    {
        Dataset dqm, events;
        // A failed ASSERT leaves this helper only, not the test that called it; the failure is
        // still recorded, and the test goes on without the person.
        ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, false, false));
        events.setTableName("DQEVENT.DBF");
        ASSERT_TRUE(dq::openerByName("xEventOpen")(folder.path(), events, false, false));
        PersonEntry entry;
        entry.person = fields;
        entry.person.insert("DQM05", code);
        entry.dmHome = true;
        PersonSaveContext c;
        c.dataFolder = folder.path();
        c.mode = PersonMode::Insert;
        ASSERT_EQ(PersonSave::save(dqm, events, entry, c), PersonSave::Result::Saved);
    }
};

TEST_F(PriMainWindowTest, EnterAPersonWithF2AndSaveWithF12)
{
    // Nine blanks and the digit: numbers are kept right-aligned in ten places, and lookups in this
    // test need exactly this form.
    const QString code = "         1";
    show();
    EXPECT_EQ(modeCaption(), "조회");
    EXPECT_EQ(window->windowTitle(), " 개인자료처리");
    // With no person stored, both the place and the total are zero.
    EXPECT_EQ(window->StaticTextRec->text(), "0 / 0");

    key(Qt::Key_F2);
    ASSERT_EQ(modeCaption(), "입력");
    // The table is empty, so the first number proposed is 1.
    EXPECT_EQ(e("DQM05")->GetText(), code);
    EXPECT_EQ(window->StaticTextSORT->text(), "LastNo");
    EXPECT_EQ(e("DQM07")->GetText(), xDateToText(QDate::currentDate()));
    // A new entry starts with the first two digits of a mobile number already in the box. Left
    // like that, it counts as no number when saved.
    EXPECT_EQ(e("DQM12")->GetText().trimmed(), "01 -");
    EXPECT_TRUE(window->BitBtnSaveOk->isEnabled());
    EXPECT_FALSE(window->SpeedButtonNew->isEnabled());

    e("DQM01")->setFocus();
    {
        // Korean text arrives from the input method as committed text.
        QInputMethodEvent typed;
        typed.setCommitString(QStringLiteral("홍길동"));
        QApplication::sendEvent(e("DQM01"), &typed);
    }
    EXPECT_EQ(e("DQM01")->GetText(), "홍길동");
    e("DQM02")->SetText("단골손님");
    e("DQM08")->SetText("800101-1234567");
    e("DQM08")->setFocus();
    e("DQM01")->setFocus(); // leaving the resident number fills the sex
    QApplication::processEvents();
    // In 800101-1234567 the first digit after the dash is 1, which stands for a man in a resident
    // number, so the box gets "남". The event loop has to run first, as the assertion comes
    // straight after the focus change.
    EXPECT_EQ(e("DQM03")->GetText(), "남");
    e("DQM12")->SetText("010-1234-5678");
    e("DQM19")->SetText("MEM-1");
    e("DQM21")->SetText("135-080");
    e("DQM22")->SetText("서울 강남구 역삼동");
    e("DQM23")->SetText("10-1 길동빌딩");
    e("DQM24")->SetText("길동상사");
    e("DQM27")->SetText("02  -555-1234");
    e("DQM31")->SetText("463-020");
    e("DQM32")->SetText("경기 성남시 분당구");
    e("DQM33")->SetText("20-2");
    e("DQM34")->SetText("031 -777-8888");
    e("DQM71")->SetText("역삼초등학교");
    e("DQCCM12")->SetText("12가3456");
    // Typed with thousands separators; the check after the save expects the stored value without
    // them, 1500000.
    e("DQCCM22")->SetText("1,500,000");
    window->CheckBoxDM21->setChecked(true);
    window->CheckBoxDM31->setChecked(false);
    window->Memo1->setPlainText("첫 상담 메모\n두 번째 줄");
    // Filling the memo from code is enough to raise the flag, with no key typed. The save has to
    // clear it again, which is checked at the end of the test.
    EXPECT_TRUE(window->MemoChanged);
    window->PageControl->setCurrentIndex(0);
    window->grab().save(dqtest::buildOutputFolder() + "/uPriMain.png");

    key(Qt::Key_F12);
    // The recorded messages are printed on failure, because a refused save shows its reason only
    // there.
    ASSERT_EQ(modeCaption(), "조회") << messages.messages.join("|").toStdString();
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join("|").toStdString();
    EXPECT_EQ(window->StaticTextRec->text(), "1 / 1");

    const auto row = rowOf(folder.path(), "DQM.DBF", "DQM05", code);
    ASSERT_FALSE(row.isEmpty());
    EXPECT_EQ(row.value("DQM01").trimmed(), "홍길동");
    EXPECT_EQ(row.value("DQM03"), "남");
    // With the DM21 box ticked and DM31 cleared, the row holds 1 here, and DQM17 takes the postal
    // code typed into DQM21, 135-080, and not the 463-020 of DQM31.
    EXPECT_EQ(row.value("DQM39"), "1");
    EXPECT_EQ(row.value("DQM17").trimmed(), "135-080");
    // DQM65 gathers the telephones as bare digits: 010-1234-5678 becomes 01012345678, and "031
    // -777-8888" loses its blank and dashes to become 0317778888.
    EXPECT_TRUE(row.value("DQM65").contains("01012345678"));
    EXPECT_TRUE(row.value("DQM65").contains("0317778888"));
    // The audit row is found by the person's number. Its DQEVENT04 carries the same word the mode
    // caption showed during the entry.
    const auto audit = rowOf(folder.path(), "DQEVENT.DBF", "DQEVENT05", code);
    EXPECT_EQ(audit.value("DQEVENT03"), "DQM");
    EXPECT_EQ(audit.value("DQEVENT04").trimmed(), "입력");
    // The memo lives in a file of its own, named from the person's number, and not in a column of
    // DQM. It has to be read separately to prove that it was saved.
    EXPECT_EQ(xMemoLoadText(PersonTable::memoPath(folder.path(), code)), "첫 상담 메모\n두 번째 줄");
    EXPECT_EQ(rowOf(folder.path(), "DQCCM.DBF", "DQCCM01", code).value("DQCCM22").trimmed(), "1500000");
    // Anniversaries entered for the stored person get its copies at its next save (anniversaries
    // under a number keep it from a new person, so none are there before).
    {
        // Two anniversaries of the same person, added with no name or address. The inner block
        // drops this handle before the window saves again.
        Dataset dqms;
        ASSERT_TRUE(OpenTableDQMS(folder.path(), dqms, false, false));
        dqtest::appendRow(dqms, {{"DQMS00", code}, {"DQMS01", "M" + code}, {"DQMS04", "생일"}, {"DQDM13", "M"}});
        dqtest::appendRow(dqms, {{"DQMS00", code}, {"DQMS01", "M" + code}, {"DQMS04", "결혼기념일"}, {"DQDM13", "M"}});
    }
    // Nothing is changed between F3 and F12. The save still has to bring the person's name,
    // address and DQM39 into the anniversary rows.
    key(Qt::Key_F3);
    ASSERT_EQ(modeCaption(), "수정");
    key(Qt::Key_F12);
    EXPECT_EQ(modeCaption(), "조회");
    Dataset dqms;
    dqtest::openPlain(dqms, folder.path(), "DQMS.DBF");
    // The checks inside the loop would pass unseen on an empty table; counting the rows makes sure
    // that both anniversaries were looked at.
    int copies = 0;
    for (bool more = dqms.first(); more && !dqms.eof(); more = dqms.next()) {
        EXPECT_EQ(dqms.field("DQMS06").trimmed(), "홍길동");
        EXPECT_EQ(dqms.field("DQDM22").trimmed(), "서울 강남구 역삼동");
        EXPECT_EQ(dqms.field("DQDM39"), "1");
        ++copies;
    }
    EXPECT_EQ(copies, 2);

    // The screen shows the saved row in view mode, the memo blue on the window colour.
    EXPECT_EQ(e("DQM01")->GetText(), "홍길동");
    EXPECT_EQ(window->Memo1->toPlainText(), "첫 상담 메모\n두 번째 줄");
    EXPECT_TRUE(window->Memo1->isReadOnly());
    EXPECT_FALSE(window->MemoChanged);
    EXPECT_EQ(e("DQCCM12")->GetText(), "12가3456");
    EXPECT_TRUE(window->CheckBoxDM21->isChecked());
    window->grab().save(dqtest::buildOutputFolder() + "/uPriMain-saved.png");
}

// Another PC was killed right after it stored a new person's row: opening the window
// finishes that save (audit row, insurance row, anniversary copies, memo) before it shows
// the person.
// The counter is the customer's place among the customers stored and their number: deleted
// customers are not counted, and a delete made on another PC shows when the user comes back to
// the window.
TEST_F(PriMainWindowTest, TheCounterCountsTheStoredCustomersAlsoAfterAnotherPcsDelete)
{
    // arg(i, 10) right-aligns the number in ten places, so the four persons get the same form of
    // number that the window uses.
    for (int i = 1; i <= 4; ++i)
        storePerson(QStringLiteral("%1").arg(i, 10), {{"DQM01", QStringLiteral("고객%1").arg(i)}});
    {
        Dataset dqm;
        ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, false, false));
        // The delete acts on the current row, so the order and the seek must come first, and the
        // row is locked around it. The && chain stops at the first step that fails.
        ASSERT_TRUE(dqm.setOrder(QStringLiteral("DQM05")) && dqm.seek(QStringLiteral("         4")));
        ASSERT_TRUE(dqm.lockRecord() && dqm.deleteRecord() && dqm.unlockRecord());
    }
    show();
    // section() splits the caption at the slash and takes the part behind it, the total. Four
    // persons were stored and one deleted, so it is 3.
    EXPECT_EQ(window->StaticTextRec->text().section(" / ", 1), "3") << window->StaticTextRec->text().toStdString();
    {
        // Another PC deletes a customer while this window stays open.
        Dataset dqm;
        ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, false, false));
        ASSERT_TRUE(dqm.setOrder(QStringLiteral("DQM05")) && dqm.seek(QStringLiteral("         2")));
        ASSERT_TRUE(dqm.lockRecord() && dqm.deleteRecord() && dqm.unlockRecord());
    }
    // A second window takes the activation away, so that coming back is a real activation of the
    // record window. Without it the window would stay active and have no reason to count again.
    QWidget elsewhere;
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    // Activation arrives through the event loop, so each switch is waited for before the next one.
    // Otherwise the counter could be read before the window had been told.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_EQ(window->StaticTextRec->text().section(" / ", 1), "2") << window->StaticTextRec->text().toStdString();
    // The shown customer must still have a place of its own after the recount, not just a correct
    // total.
    EXPECT_NE(window->StaticTextRec->text().section(" / ", 0, 0), "0");
}

TEST_F(PriMainWindowTest, OpeningTheWindowFinishesASaveAKilledPcLeftHalfWay)
{
    const QString code = "         1";
    // The save is cut off in a real second process, because a kill inside this one would end the
    // test run with it. The child starts with a copy of the test's memory, including the folder
    // path.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Dataset dqm, events;
        events.setTableName("DQEVENT.DBF");
        // Exit code 11 marks tables that did not open and 12 a save that came to its end. _exit
        // skips destructors and exit handlers, so the child does not run the clean-up of the
        // objects it copied from the parent.
        if (!OpenTableDQM(folder.path(), dqm, true, false) || !dq::openerByName("xEventOpen")(folder.path(), events, true, false))
            _exit(11);
        PersonEntry entry;
        entry.person = {{"DQM05", code}, {"DQM01", "홍길동"}, {"DQM24", "길동상사"}};
        entry.insurance = {{"DQCCM11", "11-22-333"}};
        entry.memo = "끊긴 저장의 메모";
        PersonSaveContext c;
        c.dataFolder = folder.path();
        c.mode = PersonMode::Insert;
        // Armed only after the tables are open, right before the save. The process is then killed
        // once the person's row is written and before the audit row, the insurance row and the
        // memo follow.
        dq::xbase::armCrashPoint("person-row-written");
        PersonSave::save(dqm, events, entry, c);
        _exit(12);
    }
    int status = 0;
    // Waiting for the child makes sure it has ended before its leavings are read and the window
    // opens the same folder.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Only death by SIGKILL counts. A child that left with 11 or 12 ended normally, so it fails
    // here instead of letting the test go on without a half-finished save.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    ASSERT_EQ(rowCount(folder.path(), "DQEVENT.DBF"), 0); // only the person's row reached the folder
    ASSERT_EQ(rowCount(folder.path(), "DQCCM.DBF"), 0);

    // Showing the window is all that happens from here on; no key is pressed, so whatever is
    // repaired below was repaired by the opening.
    show();
    EXPECT_EQ(e("DQM05")->GetText(), code);
    EXPECT_EQ(e("DQM01")->GetText().trimmed(), "홍길동");
    EXPECT_EQ(rowOf(folder.path(), "DQCCM.DBF", "DQCCM01", code).value("DQCCM11").trimmed(), "11-22-333");
    EXPECT_EQ(rowOf(folder.path(), "DQEVENT.DBF", "DQEVENT05", code).value("DQEVENT04").trimmed(), "입력");
    // One row exactly: finishing the save must not write the audit entry twice.
    EXPECT_EQ(rowCount(folder.path(), "DQEVENT.DBF"), 1);
    EXPECT_EQ(xMemoLoadText(PersonTable::memoPath(folder.path(), code)), "끊긴 저장의 메모");
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(" | ").toStdString();
}

TEST_F(PriMainWindowTest, GotoCustomerSavesTheEntryFirstAndColoursTheCallersNumber)
{
    // The first person has the same telephone at work (DQM27) and at home (DQM34), to find out
    // which of the two boxes is coloured when both match the caller.
    storePerson("         1", {{"DQM01", "김철수"}, {"DQM27", "02  -555-1234"}, {"DQM34", "02  -555-1234"}});
    storePerson("         2", {{"DQM01", "이영희"}, {"DQM12", "010-2222-3333"}});
    show();
    key(Qt::Key_F2);
    ASSERT_EQ(e("DQM05")->GetText(), "         3");
    e("DQM01")->SetText("새손님");

    QWidget caller;
    // Called by name, as other windows do. The compiler checks neither the name nor the argument
    // types, so a changed signature shows up only when this runs. The caller's bare digits
    // 025551234 must match the stored "02  -555-1234".
    QMetaObject::invokeMethod(window.get(), "GotoCustomer", Q_ARG(QWidget *, &caller), Q_ARG(QString, "025551234"),
                              Q_ARG(QString, "         1"), Q_ARG(QString, "c-serial-1"));
    EXPECT_EQ(modeCaption(), "조회");
    // The open entry was stored under its proposed number 3 before the window moved on to person
    // 1.
    EXPECT_EQ(rowOf(folder.path(), "DQM.DBF", "DQM05", "         3").value("DQM01").trimmed(), "새손님");
    EXPECT_EQ(e("DQM01")->GetText(), "김철수");
    EXPECT_EQ(window->CallSerial, "c-serial-1");
    EXPECT_TRUE(window->OpenedByGoto);
    // Both the home and the work telephone match: only the home one, which comes first, is coloured.
    EXPECT_EQ(e("DQM34")->color(), xWinColor(0x00F8E6D8));
    EXPECT_NE(e("DQM27")->color(), xWinColor(0x00F8E6D8));

    // An unknown number leaves the window on its row; a blank telephone colours nothing.
    QMetaObject::invokeMethod(window.get(), "GotoCustomer", Q_ARG(QWidget *, &caller), Q_ARG(QString, ""),
                              Q_ARG(QString, "        99"), Q_ARG(QString, ""));
    EXPECT_EQ(e("DQM01")->GetText(), "김철수");
    // The colour from the first jump is gone again, although the window still stands on the same
    // person.
    EXPECT_EQ(e("DQM34")->color(), xWinColor(0x00EBEBEB));
}

TEST_F(PriMainWindowTest, GotoCustomerStaysWhileTheSaveIsRefused)
{
    storePerson("         1", {{"DQM01", "김철수"}});
    storePerson("         2", {{"DQM01", "이영희"}});
    show();
    key(Qt::Key_F2);
    e("DQM05")->SetText("         2"); // a number that is taken
    e("DQM01")->SetText("새손님");
    // The answer is queued before the call, because the question is asked and answered inside it.
    messages.answers.push_back(false); // no new number
    QWidget caller;
    window->GotoCustomer(&caller, "", "         1", "");
    EXPECT_EQ(messages.questions, QStringList{PersonSave::kCodeTakenQuestion});
    // After the refusal the window is still in the entry with the typed name in place, and no row
    // was added, so the user loses nothing by the jump.
    EXPECT_EQ(modeCaption(), "입력");
    EXPECT_EQ(e("DQM01")->GetText(), "새손님");
    EXPECT_EQ(rowCount(folder.path(), "DQM.DBF"), 2);

    // Yes proposes the next free number and saves under it.
    messages.answers.push_back(true);
    // The number box still holds the taken 2, so F12 raises the question again. Persons 1 and 2
    // are stored, which makes 3 the next number.
    key(Qt::Key_F12);
    EXPECT_EQ(modeCaption(), "조회");
    EXPECT_EQ(rowOf(folder.path(), "DQM.DBF", "DQM05", "         3").value("DQM01").trimmed(), "새손님");
}

TEST_F(PriMainWindowTest, NewFromCallerFillsTheNumberAndCancelForgetsTheCall)
{
    storePerson("         7", {{"DQM01", "김철수"}});
    show();
    window->NewFromCaller("0317778888", "c-serial-2");
    EXPECT_EQ(modeCaption(), "입력");
    // The only person stored has number 7, and 8 is proposed: the numbers go on from the highest
    // one, and the free ones below it are not used.
    EXPECT_EQ(e("DQM05")->GetText(), "         8");
    // A number beginning 031 goes to the home telephone, while the mobile number further down goes
    // to DQM12. The expected text is built with xPhoneFormat, so this checks the box chosen and
    // not the format itself.
    EXPECT_EQ(e("DQM34")->GetText().trimmed(), xPhoneFormat("0317778888"));
    EXPECT_EQ(e("DQM07")->GetText(), xDateToText(QDate::currentDate()));
    EXPECT_EQ(window->CallSerial, "c-serial-2");

    // Escape asks before it throws the entry away; the queued yes confirms it. The serial of the
    // call must go with the entry, or a later entry could be tied to a call it has nothing to do
    // with.
    messages.answers.push_back(true);
    key(Qt::Key_Escape);
    EXPECT_EQ(modeCaption(), "조회");
    EXPECT_EQ(window->CallSerial, "");
    EXPECT_EQ(e("DQM01")->GetText(), "김철수");

    window->NewFromCaller("01098765432", "c-serial-3");
    EXPECT_EQ(e("DQM12")->GetText().trimmed(), xPhoneFormat("01098765432"));
    // Only the empty pattern is left in the home telephone: the number of the first, cancelled
    // call has not carried over.
    EXPECT_EQ(e("DQM34")->GetText().trimmed(), "-");
}

// The number the window proposes is the entry's until the entry ends: another PC's new person
// typed under it is refused and other PCs' proposals pass over it meanwhile; once the entry is
// cancelled the number is free again, and the next entry's number is stored with F12 as shown.
TEST_F(PriMainWindowTest, TheProposedNumberIsTheEntrysUntilTheEntryEnds)
{
    // Stands for another PC: it opens its own handles on the same folder and saves a new person.
    // Failed is returned when a table does not open, which equals neither of the two results the
    // test expects. The number is passed without padding, and the person is still found under the
    // padded form later.
    auto otherPcSaves = [&](const QString &code, const QString &name) {
        Dataset dqm, events;
        events.setTableName("DQEVENT.DBF");
        if (!OpenTableDQM(folder.path(), dqm, false, false) || !dq::openerByName("xEventOpen")(folder.path(), events, false, false))
            return PersonSave::Result::Failed;
        PersonEntry entry;
        entry.person = {{"DQM05", code}, {"DQM01", name}};
        PersonSaveContext c;
        c.dataFolder = folder.path();
        c.mode = PersonMode::Insert;
        return PersonSave::save(dqm, events, entry, c);
    };
    // Asks for a number as another PC would at the start of an entry. An empty string means the
    // table did not open.
    auto otherPcProposes = [&] {
        Dataset dqm;
        return OpenTableDQM(folder.path(), dqm, false, false) ? PersonSave::proposeCode(dqm, nullptr, nullptr, nullptr, true)
                                                              : QString();
    };
    show();
    key(Qt::Key_F2);
    ASSERT_EQ(e("DQM05")->GetText(), "         1");
    // No person with number 1 is stored at this point, so the refusal can only come from the
    // window's hold on the number.
    EXPECT_EQ(otherPcSaves("1", "다른PC"), PersonSave::Result::CodeTaken);
    EXPECT_EQ(otherPcProposes(), "         2");

    messages.answers.push_back(true);
    key(Qt::Key_Escape);
    ASSERT_EQ(modeCaption(), "조회");
    EXPECT_EQ(otherPcSaves("1", "다른PC"), PersonSave::Result::Saved);

    key(Qt::Key_F2);
    // Number 1 has been stored by the other PC in the meantime. The 2 offered to it earlier was
    // not kept once that call had ended, so this entry gets it.
    ASSERT_EQ(e("DQM05")->GetText(), "         2");
    EXPECT_EQ(otherPcSaves("2", "다른PC"), PersonSave::Result::CodeTaken);
    e("DQM01")->setFocus();
    QTest::keyClicks(e("DQM01"), "Hong");
    // F12 stores the person under the held number without a question: the hold keeps other PCs out
    // but not the entry it belongs to.
    key(Qt::Key_F12);
    ASSERT_EQ(modeCaption(), "조회") << messages.messages.join("|").toStdString();
    EXPECT_EQ(rowOf(folder.path(), "DQM.DBF", "DQM05", "         2").value("DQM01").trimmed(), "Hong");
    EXPECT_EQ(rowOf(folder.path(), "DQM.DBF", "DQM05", "         1").value("DQM01").trimmed(), "다른PC");
    EXPECT_EQ(rowCount(folder.path(), "DQM.DBF"), 2);
    EXPECT_EQ(otherPcProposes(), "         3");
}

TEST_F(PriMainWindowTest, CloseBoxDuringAnEntryAsksBeforeDiscarding)
{
    show();
    key(Qt::Key_F2);
    e("DQM01")->SetText("입력중");
    // The no comes first: close() must then leave the window open with the entry as it was. The
    // second close() is answered with yes and goes through.
    messages.answers.push_back(false);
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(modeCaption(), "입력");
    ASSERT_EQ(messages.questions.size(), 1);

    messages.answers.push_back(true);
    window->close();
    EXPECT_FALSE(window->isVisible());
    // A discarded entry leaves no trace, neither a person nor an audit row.
    EXPECT_EQ(rowCount(folder.path(), "DQM.DBF"), 0);
    EXPECT_EQ(rowCount(folder.path(), "DQEVENT.DBF"), 0);
    // The number the entry held is free again for other PCs.
    Dataset other;
    ASSERT_TRUE(OpenTableDQM(folder.path(), other, false, false));
    EXPECT_EQ(other.claimValue("         1"), Dataset::Claim::Had);
}

TEST_F(PriMainWindowTest, AnEditSavedMeanwhileOnAnotherPcIsShownNotOverwritten)
{
    const QString code = "         1";
    storePerson(code, {{"DQM01", "처음이름"}, {"DQM12", "010-1111-2222"}});
    show();
    key(Qt::Key_F3);
    ASSERT_EQ(modeCaption(), "수정");
    // This name is only on the screen. The window still relies on the row as it was when F3 was
    // pressed, and the other PC changes that row next.
    e("DQM01")->SetText("이창의 이름");

    {
        // Another PC shows the person and saves its edit first.
        Dataset dqm, events;
        ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, false, false));
        events.setTableName("DQEVENT.DBF");
        ASSERT_TRUE(dq::openerByName("xEventOpen")(folder.path(), events, false, false));
        // snapshot() below reads the current row, so the dataset has to stand on the person first.
        ASSERT_TRUE(dqm.setOrder("DQM05") && dqm.seekExact(code));
        PersonEntry entry;
        entry.person = {{"DQM05", code}, {"DQM01", "다른PC이름"}, {"DQM12", "010-3333-4444"}};
        PersonSaveContext c;
        c.dataFolder = folder.path();
        c.mode = PersonMode::Edit;
        // Taken right before the save, this copy agrees with the stored row, so the other PC's
        // edit is accepted. The window's own copy dates from before that edit, which is why its
        // F12 is turned down.
        c.shownRow = PersonSave::snapshot(dqm);
        ASSERT_EQ(PersonSave::save(dqm, events, entry, c), PersonSave::Result::Saved);
    }

    key(Qt::Key_F12);
    EXPECT_EQ(messages.messages, QStringList{PersonSave::kChangedElsewhereText});
    // The refused edit is given up: the window returns to view mode and shows the other PC's name,
    // and the name typed here is dropped.
    EXPECT_EQ(modeCaption(), "조회");
    EXPECT_EQ(e("DQM01")->GetText(), "다른PC이름");
    EXPECT_EQ(rowOf(folder.path(), "DQM.DBF", "DQM05", code).value("DQM01").trimmed(), "다른PC이름");

    // Begun again on what is stored now, the edit saves.
    key(Qt::Key_F3);
    e("DQM01")->SetText("이창의 이름");
    key(Qt::Key_F12);
    EXPECT_EQ(modeCaption(), "조회");
    // Still the one message of the refused save; the second attempt added none.
    EXPECT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(rowOf(folder.path(), "DQM.DBF", "DQM05", code).value("DQM01").trimmed(), "이창의 이름");
}

// One column of the folder's rows whose key column holds value set as another PC's window
// sets it.
void setWhere(const QString &folder, const QString &table, const QString &key, const QString &value, const QString &column,
              const QString &to)
{
    Dataset t;
    dqtest::openPlain(t, folder, table);
    // The loop goes through the whole table and does not stop at the first match. When no row
    // matches, nothing is changed and nothing is reported.
    for (bool more = t.first(); more && !t.eof(); more = t.next())
        if (t.field(key) == value) {
            // The field is set under the record lock, and commit comes last. A step that fails
            // stops the chain and leaves the helper.
            ASSERT_TRUE(t.lockRecord() && t.setField(column, to) && t.unlockRecord() && t.commit());
        }
}

// F12 of an edit: a new name reaches the anniversary copies. A memo changed alone leaves the
// insurance sheet as another PC wrote it after the edit began.
TEST_F(PriMainWindowTest, F12OfAnEditLeavesAnInsuranceSheetItDidNotChange)
{
    const QString code = "         1";
    storePerson(code, {{"DQM01", "처음이름"}, {"DQM24", "길동상사"}});
    {
        Dataset dqms;
        ASSERT_TRUE(OpenTableDQMS(folder.path(), dqms, false, false));
        dqtest::appendRow(dqms, {{"DQMS00", code}, {"DQMS01", "M" + code}, {"DQMS04", "생일"}, {"DQDM13", "M"}});
    }
    // Storing the person has already made its DQCCM row, although no insurance was given. Both
    // values are set before the window opens, so they are on its insurance sheet when the first
    // edit begins.
    setWhere(folder.path(), "DQCCM.DBF", "DQCCM01", code, "DQCCM12", "12가3456");
    setWhere(folder.path(), "DQCCM.DBF", "DQCCM01", code, "DQCCM22", "1500000");
    show();
    key(Qt::Key_F3);
    ASSERT_EQ(modeCaption(), "수정");
    e("DQM01")->setFocus();
    e("DQM01")->SetText("새이름");
    key(Qt::Key_F12);
    ASSERT_EQ(modeCaption(), "조회") << messages.messages.join("|").toStdString();
    // The anniversary row was added without a name, so the new name found here can only have come
    // from this save.
    EXPECT_EQ(rowOf(folder.path(), "DQMS.DBF", "DQMS00", code).value("DQMS06").trimmed(), "새이름");
    EXPECT_EQ(rowOf(folder.path(), "DQCCM.DBF", "DQCCM01", code).value("DQCCM12").trimmed(), "12가3456");

    key(Qt::Key_F3);
    ASSERT_EQ(modeCaption(), "수정");
    window->Memo1->setFocus();
    window->Memo1->setPlainText("메모만 고침");
    ASSERT_TRUE(window->MemoChanged);
    // Changed after F3, so the window still has 12가3456 on its sheet while 99바9999 is stored. A
    // save that wrote the sheet back regardless would undo the other PC's change. The edit of the
    // memo is not refused for it either, as the empty message list shows.
    setWhere(folder.path(), "DQCCM.DBF", "DQCCM01", code, "DQCCM12", "99바9999");
    key(Qt::Key_F12);
    ASSERT_EQ(modeCaption(), "조회") << messages.messages.join("|").toStdString();
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join("|").toStdString();
    EXPECT_EQ(xMemoLoadText(PersonTable::memoPath(folder.path(), code)), "메모만 고침");
    const auto ccm = rowOf(folder.path(), "DQCCM.DBF", "DQCCM01", code);
    EXPECT_EQ(ccm.value("DQCCM12").trimmed(), "99바9999");
    EXPECT_EQ(ccm.value("DQCCM22").trimmed(), "1500000");
    // The existing insurance row was kept, not joined by a second one.
    EXPECT_EQ(rowCount(folder.path(), "DQCCM.DBF"), 1);
}

TEST_F(PriMainWindowTest, F3StartsFromWhatIsStoredAndACustomerDeletedElsewhereIsLeft)
{
    storePerson("         1", {{"DQM01", "홍길동"}, {"DQM12", "010-7879-6829"}});
    storePerson("         2", {{"DQM01", "황서준"}, {"DQM12", "010-5555-6666"}});
    show();
    // Which of the two persons is shown depends on the window's order, so the test reads the
    // number from the screen and lets the other PC work on that one.
    const QString shown = e("DQM05")->GetText();
    ASSERT_FALSE(shown.trimmed().isEmpty());
    // Opens a fresh handle, finds the shown person and hands the dataset to act standing on that
    // row. padCode brings the number into the stored form, which the exact seek needs.
    auto otherPc = [&](const std::function<void(Dataset &)> &act) {
        Dataset dqm;
        ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, false, false));
        ASSERT_TRUE(dqm.setOrder("DQM05") && dqm.seekExact(PersonTable::padCode(shown)));
        act(dqm);
    };
    // Another PC changes the shown person's mobile number; this PC's F3 starts from it.
    otherPc([](Dataset &dqm) {
        ASSERT_TRUE(dqm.lockRecord() && dqm.setField("DQM12", "010-1111-2222") && dqm.unlockRecord() && dqm.commit());
    });
    key(Qt::Key_F3);
    ASSERT_EQ(modeCaption(), "수정");
    // The screen showed the old number before F3. Finding the new one proves that F3 read the row
    // again, and so the later F12 is not refused and does not put the old number back.
    EXPECT_EQ(e("DQM12")->GetText().trimmed(), "010-1111-2222");
    e("DQM01")->SetText("이름고침");
    key(Qt::Key_F12);
    EXPECT_EQ(modeCaption(), "조회");
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join("|").toStdString();
    const auto stored = rowOf(folder.path(), "DQM.DBF", "DQM05", PersonTable::padCode(shown));
    EXPECT_EQ(stored.value("DQM01").trimmed(), "이름고침");
    EXPECT_EQ(stored.value("DQM12").trimmed(), "010-1111-2222");

    // Deleted on the other PC during this PC's edit: told, and the window goes on to a
    // customer that is stored.
    key(Qt::Key_F3);
    e("DQM01")->SetText("또고침");
    otherPc([](Dataset &dqm) { ASSERT_TRUE(dqm.lockRecord() && dqm.deleteRecord() && dqm.unlockRecord() && dqm.commit()); });
    key(Qt::Key_F12);
    EXPECT_EQ(messages.messages, QStringList{PersonSave::kRowGoneText});
    EXPECT_EQ(modeCaption(), "조회");
    // The window does not stay on a person who no longer exists, nor on an empty screen: it shows
    // the other one.
    EXPECT_NE(e("DQM05")->GetText(), shown);
    EXPECT_FALSE(e("DQM05")->GetText().trimmed().isEmpty());
    // The save of the deleted person must not bring the row back, so only the other one is
    // counted.
    EXPECT_EQ(rowCount(folder.path(), "DQM.DBF"), 1);
}

TEST_F(PriMainWindowTest, SheetAndOrderComeBackAtTheNextShowing)
{
    // The names are chosen so that the two orders disagree: 가장먼저 sorts before 나중, so the last row
    // by name is person 1, while the last by number is person 2.
    storePerson("         1", {{"DQM01", "나중"}});
    storePerson("         2", {{"DQM01", "가장먼저"}});
    show();
    EXPECT_EQ(window->PageControl->currentIndex(), 0);
    EXPECT_EQ(window->StaticTextLAST->text(), "고객성명순");
    EXPECT_EQ(e("DQM01")->GetText(), "나중"); // the last row of the name order
    window->PageControl->setCurrentIndex(2);
    window->table().setOrder(PersonTable::OrderCode);
    window->close();
    // The sheet is stored counting from one, so index 2 becomes 3. The default of 1 in these reads
    // differs from both expected values, so a setting that was not written fails the test.
    EXPECT_EQ(xReadString("PriMain", "SHEET", "1"), "3");
    EXPECT_EQ(xReadString("PriMain", "SORT", "1"), "4");

    show();
    EXPECT_EQ(window->PageControl->currentIndex(), 2);
    EXPECT_EQ(window->table().order(), int(PersonTable::OrderCode));
    EXPECT_EQ(window->StaticTextLAST->text(), "관리번호순");
    EXPECT_EQ(e("DQM01")->GetText(), "가장먼저");
    // The window opened on the last row of the number order, person 2, so one step back leads to
    // person 1.
    key(Qt::Key_PageUp);
    EXPECT_EQ(e("DQM01")->GetText(), "나중");
}

TEST_F(PriMainWindowTest, WithoutTheAddRightPagingAndNewAreOff)
{
    storePerson("         1", {{"DQM01", "하나"}});
    storePerson("         2", {{"DQM01", "둘"}});
    // The rights are applied only when a login is required, so PassNoUse=N goes with ADD=N. Both
    // files are in place before the window is shown.
    folder.write("LOG/DQUSER.INI", "[PASS]\r\nPassNoUse=N\r\n");
    folder.write("LOG/DQSTRING.INI", dqtest::loginRights("ADD=N\r\n"));
    show();
    window->table().setOrder(PersonTable::OrderCode);
    window->table().last();
    // The table was moved from outside the window; this brings the screen to the row it now stands
    // on, person 2.
    window->ShowCustomer();
    EXPECT_FALSE(window->SpeedButtonNew->isEnabled());
    // Only the right to add was taken away, so editing stays possible.
    EXPECT_TRUE(window->SpeedButtonRep->isEnabled());
    // PageUp would lead to person 1 and F2 into an entry. The window must still show person 2 in
    // view mode after both.
    key(Qt::Key_PageUp);
    key(Qt::Key_F2);
    EXPECT_EQ(e("DQM01")->GetText(), "둘");
    EXPECT_EQ(modeCaption(), "조회");
}

TEST_F(PriMainWindowTest, MemberNumberTypedTwiceIsToldAndTheNewPersonIsStillSaved)
{
    storePerson("         1",
                {{"DQM01", "김철수"}, {"DQM19", "MEM-7"}, {"DQM32", "서울 마포구"}, {"DQM33", "1"}, {"DQM34", "02  -1-2"}});
    show();
    key(Qt::Key_F2);
    e("DQM19")->setFocus();
    e("DQM19")->SetText("MEM-7");
    // Return leaves the field, and that is when the member number is looked up among the stored
    // persons.
    key(Qt::Key_Return);
    ASSERT_EQ(messages.messages.size(), 1);
    // The lines are parted by \r. The number appears without its padding, as 1, and the address is
    // DQM32 and DQM33 joined by a blank: "서울 마포구" and "1". Only the beginning of the text is
    // compared.
    EXPECT_TRUE(messages.messages[0].startsWith("이미 존재하는 회원번호입니다.\r\r관리번호 : 1\r회원번호 : MEM-7\r"
                                                "고객주소 : 서울 마포구 1\r"));
    e("DQM01")->SetText("동명이인");
    // The message is a notice and not a refusal: F12 stores a second person with the same member
    // number.
    key(Qt::Key_F12);
    EXPECT_EQ(modeCaption(), "조회");
    EXPECT_EQ(rowCount(folder.path(), "DQM.DBF"), 2);
}

TEST_F(PriMainWindowTest, DeleteAsksAuditsAndRemovesThePersonAndTheInsuranceSheet)
{
    storePerson("         1", {{"DQM01", "하나"}});
    storePerson("         2", {{"DQM01", "둘"}});
    show();
    // Number order and the last row put the window on person 2, whichever order it opened with.
    window->table().setOrder(PersonTable::OrderCode);
    window->table().last();
    window->ShowCustomer();
    messages.answers.push_back(false);
    key(Qt::Key_F4);
    EXPECT_EQ(rowCount(folder.path(), "DQM.DBF"), 2);
    // The question tells what goes with the person (it used to say the opposite).
    ASSERT_EQ(messages.questions.size(), 1);
    EXPECT_TRUE(messages.questions[0].contains("모두 삭제됩니다")) << messages.questions[0].toStdString();
    EXPECT_FALSE(messages.questions[0].contains("변동이 없습니다"));
    messages.answers.push_back(true);
    key(Qt::Key_F4);
    EXPECT_EQ(rowCount(folder.path(), "DQM.DBF"), 1);
    EXPECT_EQ(rowOf(folder.path(), "DQCCM.DBF", "DQCCM01", "         2").size(), 0);
    // Looked up by the word for a delete and not by the person's number, because the row of the
    // insert carries the same number and would be found first.
    EXPECT_EQ(rowOf(folder.path(), "DQEVENT.DBF", "DQEVENT04", "삭제").value("DQEVENT05"), "         2");
    EXPECT_EQ(e("DQM01")->GetText(), "하나");
}

TEST_F(PriMainWindowTest, ScreenSettingsRenameCaptionsAndSwitchDuplicateColours)
{
    // The settings file is written in CP949, so the Korean caption is encoded before it goes to
    // disk. It has to be there when the window is built.
    folder.write("LOG/DQMAIN.INI", dq::cp949::encode("[FORM]\r\nCHK04=Y\r\nFLD04=회원분류\r\nDUP01=N\r\nCGRADE=Y\r\n"));
    show();
    // CHK04=Y puts an asterisk before the name from FLD04. There is no entry for field 07, so that
    // caption keeps its built-in name.
    EXPECT_EQ(window->caption("StaticTextDQM04")->text(), "*회원분류");
    EXPECT_EQ(window->caption("StaticTextDQM07")->text(), "구분일자");
    EXPECT_EQ(window->PageControl->tabText(1), "경력사항");
    // DUP01=N turns the caption of DQM01 black, while DQM19, which has no entry, keeps the default
    // red.
    EXPECT_EQ(window->caption("StaticTextDQM01")->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(window->caption("StaticTextDQM19")->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(e("DQM08")->textFormat(), "999999-9999999");
}

TEST_F(PriMainWindowTest, PostalCodeEnterFillsTheHomeBlockAndItsAreaCodes)
{
    // This table is not among those the fixture makes. It gets a single row, so the code typed
    // below has one match and nothing has to be chosen.
    dqtest::createTables(folder.path(), {"POSTCODE.DBF"});
    {
        Dataset post;
        ASSERT_TRUE(OpenTablePOSTCODE(folder.path(), post, false, false));
        dqtest::appendRow(post, {{"ZIPCODE", "100-011"}, {"SIDO", "서울"}, {"GUGUN", "중구"}, {"DONG", "충무로1가"},
                                 {"DDD", "02 "}, {"ETC", "서울 중구 충무로1가"}});
    }
    show();
    key(Qt::Key_F2);
    e("DQM34")->SetText("031 -777-8888");
    e("DQM27")->SetText("031 -111-2222");
    e("DQM33")->SetText("24-1");
    e("DQM31")->SetText("100-011");
    e("DQM31")->setFocus();
    // SetText only put the code into the box; Return inside the field is what starts the lookup.
    key(Qt::Key_Return);
    EXPECT_EQ(e("DQM31")->GetText(), "100-011");
    EXPECT_EQ(e("DQM32")->GetText().trimmed(), "서울 중구 충무로1가");
    EXPECT_EQ(e("DQM33")->GetText().trimmed(), "24-1");
    // Only the area code is exchanged: 031 becomes 02, padded to the same four places, and
    // 777-8888 stays.
    EXPECT_EQ(e("DQM34")->GetText().trimmed(), "02  -777-8888");
    EXPECT_EQ(e("DQM27")->GetText().trimmed(), "031 -111-2222"); // the work telephones stay
    EXPECT_FALSE(window->CheckBoxDQM90->isChecked());
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join("|").toStdString();
}

TEST_F(PriMainWindowTest, RoadNameBoxTogglesTheStoredFormsInEditAndBringsNothingInInsert)
{
    // The person is first stored with the lot-number address. The edit that follows replaces it
    // with the road-name address, after which the row can supply both forms.
    storePerson("         1", {{"DQM01", "김철수"}, {"DQM21", "135-080"}, {"DQM22", "서울 강남구 역삼동"}, {"DQM23", "10-1"}});
    {
        Dataset dqm, events; // the address was changed to its road-name form
        ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, false, false));
        events.setTableName("DQEVENT.DBF");
        ASSERT_TRUE(dq::openerByName("xEventOpen")(folder.path(), events, false, false));
        ASSERT_TRUE(dqm.setOrder("DQM05") && dqm.seekExact("         1"));
        PersonEntry entry;
        entry.person = {{"DQM05", "         1"}, {"DQM01", "김철수"}, {"DQM21", "135-919"},
                        {"DQM22", "서울 강남구 테헤란로"}, {"DQM23", "152"}};
        entry.roadWork = true;
        PersonSaveContext c;
        // No shownRow is given for this edit, and the save accepts it all the same.
        c.dataFolder = folder.path();
        c.mode = PersonMode::Edit;
        ASSERT_EQ(PersonSave::save(dqm, events, entry, c), PersonSave::Result::Saved);
    }
    show();
    ASSERT_TRUE(window->CheckBoxDQM80->isChecked());
    key(Qt::Key_F3);
    ASSERT_EQ(modeCaption(), "수정");
    // click() acts as a user's press does: it changes the box and emits clicked. Ticked to begin
    // with, the box is cleared by the first press and ticked again by the second.
    window->CheckBoxDQM80->click(); // cleared: the stored lot-number lines
    EXPECT_EQ(e("DQM22")->GetText(), "서울 강남구 역삼동");
    EXPECT_EQ(e("DQM23")->GetText(), "10-1");
    EXPECT_EQ(e("DQM21")->GetText(), "135-080");
    window->CheckBoxDQM80->click(); // ticked: the stored road-name lines
    EXPECT_EQ(e("DQM22")->GetText(), "서울 강남구 테헤란로");
    EXPECT_EQ(e("DQM21")->GetText(), "135-919");
    // Yes to discarding, so the toggled address is not stored and F2 can start a new person from
    // view mode.
    messages.answers.push_back(true);
    key(Qt::Key_Escape);

    key(Qt::Key_F2);
    window->CheckBoxDQM80->click(); // a new person: nothing of the shown row comes in
    EXPECT_TRUE(e("DQM22")->GetText().trimmed().isEmpty());
    EXPECT_TRUE(e("DQM23")->GetText().trimmed().isEmpty());
}

TEST_F(PriMainWindowTest, ResidentNumberTypedAfterAMouseClickIsWholeAndGivesTheSex)
{
    show();
    key(Qt::Key_F2);
    ASSERT_EQ(modeCaption(), "입력");
    TxEdit *resident = e("DQM08");
    ASSERT_TRUE(resident->GetText().trimmed() == "-");
    // A click in the middle of the empty field, as a user reaches it with the mouse.
    resident->setCursorPosition(10);
    const QPoint middle = resident->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    resident->setCursorPosition(0);
    QTest::mouseClick(resident, Qt::LeftButton, Qt::NoModifier, middle);
    ASSERT_TRUE(resident->hasFocus());
    // Thirteen digits without the dash. If typing began where the click landed, the digits would
    // not all fit; the whole number must come out, with the dash set after the sixth digit.
    QTest::keyClicks(resident, "8501011234567");
    // A click into another field leaves the resident number, and leaving it fills in the sex.
    QTest::mouseClick(e("DQM01"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QApplication::processEvents();
    EXPECT_EQ(resident->GetText(), "850101-1234567");
    EXPECT_EQ(e("DQM03")->GetText(), "남");
}

TEST_F(PriMainWindowTest, F12InsideADateThatDoesNotExistSavesNothing)
{
    show();
    key(Qt::Key_F2);
    ASSERT_EQ(modeCaption(), "입력");
    const QString code = e("DQM05")->GetText();
    e("DQM01")->SetText("홍길동");
    TxEdit *registered = e("DQM07");
    registered->setFocus();
    // Home puts the caret at the first place, so that the eight digits replace today's date, which
    // a new entry starts with. 20240230 would be the thirtieth of February.
    QTest::keyClick(registered, Qt::Key_Home);
    QTest::keyClicks(registered, "20240230");
    key(Qt::Key_F12); // still inside the date: the save never leaves the field
    QApplication::processEvents();
    EXPECT_EQ(modeCaption(), "입력");
    // Exactly one message: checking the field and saving must not both complain about the same
    // date.
    ASSERT_EQ(messages.messages.size(), 1) << messages.messages.join("|").toStdString();
    EXPECT_TRUE(messages.messages[0].startsWith(QStringLiteral("없는 날짜입니다")));
    // The caret stays in the date, so the user can correct it at once, and nothing has been stored
    // under the proposed number.
    EXPECT_TRUE(registered->hasFocus());
    EXPECT_TRUE(rowOf(folder.path(), "DQM.DBF", "DQM05", code).isEmpty());
}

TEST_F(PriMainWindowTest, RoadNameBoxWithoutRoadNameTablesLeavesTheAddress)
{
    show();
    key(Qt::Key_F2);
    e("DQM21")->SetText("612-020");
    e("DQM22")->SetText("부산광역시 해운대구 우동");
    e("DQM23")->SetText("1411");
    window->CheckBoxDQM80->click(); // no ZIPCODE folder at all
    // With nothing to look the address up in, the press is passed over silently, and the three
    // address boxes keep what was typed.
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join("|").toStdString();
    EXPECT_EQ(e("DQM21")->GetText(), "612-020");
    EXPECT_EQ(e("DQM22")->GetText(), "부산광역시 해운대구 우동");
    EXPECT_EQ(e("DQM23")->GetText(), "1411");
}

TEST(PriMainDialogs, SettingsWindowWritesEveryKeyOnSaveAndNothingOnCancel)
{
    // Declared before the dialogs, so the folder is still there while they read and write their
    // settings.
    dqtest::TempProgramFolder folder;
    {
        TFormPriMainSet set;
        // exec() does not return until the dialog is closed, so the steps are queued beforehand
        // and run once its event loop has started. They must end by closing the dialog, or the
        // test would hang.
        QTimer::singleShot(0, &set, [&] {
            // There is no settings file yet, so these are the defaults.
            EXPECT_TRUE(set.RadioButtonCom0->isChecked());
            EXPECT_TRUE(set.CheckBoxDup[0]->isChecked());
            EXPECT_EQ(set.xEditFld[3]->GetText(), "회원분류");
            set.CheckBoxChk[3]->setChecked(true);
            set.xEditFld[3]->SetText("등급");
            set.CheckBoxDup[0]->setChecked(false);
            set.BitBtnCancel->click();
        });
        EXPECT_EQ(set.exec(), QDialog::Rejected);
        // The file is not even created, although three settings were changed before the cancel.
        EXPECT_FALSE(QFile::exists(folder.file("LOG/DQMAIN.INI")));
    }
    {
        TFormPriMainSet set;
        QTimer::singleShot(0, &set, [&] {
            set.CheckBoxChk[3]->setChecked(true);
            set.xEditFld[3]->SetText("등급");
            set.CheckBoxDup[0]->setChecked(false);
            set.RadioButtonCom1->setChecked(true);
            set.CheckBoxNoZIP->setChecked(true);
            // The key is sent only when the dialog is active, as it would be for a user.
            EXPECT_TRUE(QTest::qWaitForWindowActive(&set));
            QTest::keyClick(&set, Qt::Key_F12);
            // A way out if F12 did not close the dialog: it is rejected, and the expectation of
            // Accepted fails instead of the test waiting without end.
            if (set.isVisible())
                set.reject();
        });
        EXPECT_EQ(set.exec(), QDialog::Accepted);
    }
    const dq::IniFile ini(folder.file("LOG/DQMAIN.INI"));
    // The arrays count from zero and the keys from one in two digits: CheckBoxChk[3] is written as
    // CHK04 and CheckBoxDup[0] as DUP01.
    EXPECT_EQ(ini.readString("FORM", "CHK04", ""), "Y");
    EXPECT_EQ(ini.readString("FORM", "FLD04", ""), "등급");
    EXPECT_EQ(ini.readString("FORM", "DUP01", ""), "N");
    // Neither this key nor FGITA was touched in the dialog. Saving writes the untouched settings
    // with their defaults as well.
    EXPECT_EQ(ini.readString("FORM", "DUP59", ""), "Y");
    EXPECT_EQ(ini.readString("FORM", "ETCMODE", ""), "1");
    EXPECT_EQ(ini.readString("FORM", "NOZIP", ""), "Y");
    EXPECT_EQ(ini.readString("FORM", "FGITA", ""), "병원정보");
    const PriMainSettings s = PriMainSettings::load();
    // Read back through the class the record window uses: CHK04 adds the asterisk to the new name,
    // and NOZIP leaves the postal code box without a pattern.
    EXPECT_EQ(s.caption("04"), "*등급");
    EXPECT_EQ(s.zipMask(), "");
}

TEST(PriMainDialogs, SexDialogAndSortDialog)
{
    dqtest::TempProgramFolder folder;
    {
        TFormDQStatSex sex;
        QTimer::singleShot(0, &sex, [&] {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&sex));
            QTest::keyClick(&sex, Qt::Key_F12);
            if (sex.isVisible())
                sex.reject();
        });
        EXPECT_EQ(sex.exec(), QDialog::Accepted);
        // F12 without choosing anything takes the option selected at the start.
        EXPECT_EQ(sex.Choice, "남");
    }
    {
        TFormDQStatSex sex;
        QTimer::singleShot(0, &sex, [&] {
            sex.RadioButtonUnknown->setChecked(true);
            sex.BitBtnOK->click();
        });
        EXPECT_EQ(sex.exec(), QDialog::Accepted);
        // The unknown sex is two blanks and not an empty string, so a caller cannot test for it
        // with isEmpty().
        EXPECT_EQ(sex.Choice, "  ");
    }
    dqtest::createTables(folder.path(), {"DQM.DBF"});
    Dataset dqm;
    ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, false, false));
    ASSERT_TRUE(dqm.setOrder(17));
    {
        TFormPriSort sort;
        // The dialog works directly on the caller's table, which has to be set before exec() runs.
        sort.Table = &dqm;
        QTimer::singleShot(0, &sort, [&] {
            EXPECT_EQ(sort.selectedItem(), 13); // an order above 14 selects the last item ...
            EXPECT_EQ(dqm.order(), 14);         // ... which sets order 14
            QTest::keyClick(&sort, Qt::Key_B, Qt::NoModifier); // lower case: nothing
            EXPECT_TRUE(sort.isVisible());
            // The capital letter picks the order and closes the dialog; the reject below is there
            // only so that a failure does not hang.
            QTest::keyClick(&sort, 'B', Qt::ShiftModifier);
            if (sort.isVisible())
                sort.reject();
        });
        sort.exec();
        // The order is still set on the caller's dataset after the dialog has closed.
        EXPECT_EQ(dqm.order(), 11);
        EXPECT_EQ(dqm.orderName(), "DQM20");
    }
}

TEST_F(PriMainWindowTest, MobileDigitsTypedWithOrWithoutDashesAreStoredFormatted)
{
    // Typed into 휴대폰#1 of a new person, the caret left in the box and F12 pressed there.
    // "blank": the user first rubs out the preset "01" with Backspace.
    struct Case {
        // what names the case in a failure, typed is entered key by key, and stored is the value
        // expected in the row, blanks trimmed.
        const char *what;
        bool rubOutPreset;
        QString typed, stored;
    };
    // The cases differ in how the typing joins the preset 01. After it, 023819893 completes
    // 01023819893, stored as 010-2381-9893. A full number typed over it must not become 01
    // followed by 010. The preset alone is no number and is stored as nothing.
    const QList<Case> cases = {
        {"digits only into a blank box", true, "01023819893", "010-2381-9893"},
        {"with dashes into a blank box", true, "010-2381-9893", "010-2381-9893"},
        {"one dash into a blank box", true, "0102381-9893", "010-2381-9893"},
        {"the rest after the preset", false, "023819893", "010-2381-9893"},
        {"the rest with dashes after the preset", false, "0-2381-9893", "010-2381-9893"},
        {"a full number over the preset", false, "01023819893", "010-2381-9893"},
        {"a full number with dashes over the preset", false, "010-2381-9893", "010-2381-9893"},
        {"the preset left untouched", false, "", ""},
    };
    // One window and one folder serve all the cases, so each must end back in view mode before the
    // next F2. The persons pile up and are told apart by their numbers and the names P1 to P8.
    show();
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        key(Qt::Key_F2);
        ASSERT_EQ(modeCaption(), "입력");
        // Remembered before the save, as the row is looked up by this number afterwards.
        const QString code = e("DQM05")->GetText();
        const QString name = QStringLiteral("P%1").arg(++n);
        QTest::mouseClick(e("DQM01"), Qt::LeftButton);
        QTest::keyClicks(e("DQM01"), name);
        QTest::mouseClick(e("DQM12"), Qt::LeftButton);
        QApplication::processEvents(); // entering selects the place after the preset
        ASSERT_EQ(QApplication::focusWidget(), e("DQM12"));
        if (c.rubOutPreset)
            for (int i = 0; i < 3; ++i)
                key(Qt::Key_Backspace);
        QTest::keyClicks(e("DQM12"), c.typed);
        key(Qt::Key_F12);
        ASSERT_EQ(modeCaption(), "조회") << messages.messages.join("|").toStdString();
        const auto row = rowOf(folder.path(), "DQM.DBF", "DQM05", code);
        EXPECT_EQ(row.value("DQM01").trimmed(), name);
        EXPECT_EQ(row.value("DQM12").trimmed(), c.stored);
        EXPECT_EQ(row.value("DQM13").trimmed(), "") << "the untouched second mobile stores nothing";
        // DQM65 lists the telephones parted by commas. An unfinished 01 from either mobile box
        // must not get in there as if it were a number.
        EXPECT_FALSE(row.value("DQM65").contains(",01,")) << row.value("DQM65").toStdString();
    }
}

} // namespace
