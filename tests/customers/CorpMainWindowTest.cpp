// The company record window offscreen: a company entered with F2 and saved with F12, Esc during
// an entry, F4 on an empty table, the duplicate hook on Enter, the settings dialog, the
// business data window and the employees window; screenshots of the filled window and the
// settings dialog.
#include "customers/companies/CompanySave.h"
#include "customers/companies/CompanyTable.h"
#include "customers/companies/CorpMainServices.h"
#include "customers/companies/CorpMembers.h"
#include "customers/CustomerWindows.h"
#include "customers/attachments/MemoFileSave.h"
#include "CustomerTables.h"
#include "MessageRecorder.h"
#include "RecordWindowFixture.h"
#include "TestSupport.h"
#include "customers/companies/uCorpMain.h"
#include "customers/companies/uCorpMainSet.h"
#include "customers/companies/uCorpSort.h"
#include "customers/companies/uDQCorpMember.h"
#include "customers/siderecords/uDQSaup.h"

#include "Cp949.h"
#include "Dataset.h"
#include "IniFile.h"
#include "uLibDQ.h"
#include "xEdit.h"
#include "xModule.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using dq::xbase::Dataset;

const QStringList kCorpMainWindowTables = {"DQC.DBF",   "DQM.DBF",   "DQEVENT.DBF", "DQDOC.DBF", "YQDOC.DBF",
                             "DQCMEM.DBF", "DQLST.DBF", "DQCOM.DBF",   "DQREL.DBF", "DQCCM.DBF",
                             "DQMS.DBF",  "DQRASA.DBF", "DQSYNC.DBF"};

// Reads the table from disk through a Dataset of its own, so the tests see what was stored and not
// what the window holds. Values keep their full field width, hence the trimmed() at many callers.
// A table that cannot be opened gives an empty list, just as an empty one does.
QList<QHash<QString, QString>> corpMainWindowRowsOf(const QString &folder, const QString &table)
{
    Dataset t;
    t.setFolder(folder);
    t.setTableName(table);
    QList<QHash<QString, QString>> rows;
    if (!t.open())
        return rows;
    for (bool more = t.first(); more && !t.eof(); more = t.next()) {
        QHash<QString, QString> r;
        for (const QString &f : t.fields())
            r.insert(f, t.field(f));
        rows << r;
    }
    return rows;
}

class CorpMainWindowTest : public RecordWindowFixture<TFormCorpMain> {
protected:
    CorpMainWindowTest() : RecordWindowFixture(kCorpMainWindowTables) {}
    // The hooks are set through static functions and outlive a test, while the lambdas installed
    // here refer to the test's local variables. They are cleared so that no later test calls into
    // variables that are gone.
    void TearDown() override
    {
        CorpMainServices::setDuplicateList({});
        for (const QString &name : {CorpMainServices::kSms, CorpMainServices::kMail, CorpMainServices::kPicture,
                                    CorpMainServices::kLedger})
            CorpMainServices::setSideWindow(name, {});
        RecordWindowFixture::TearDown();
    }
    // Stores through CompanySave rather than by a plain append, so the derived columns are filled
    // as in the program. Call it before show() when the window is to open on the company. The code
    // must already be padded to ten characters.
    void storeCompany(const QString &code, const QString &name)
    {
        Dataset dqc, events;
        ASSERT_TRUE(OpenTableDQC(folder.path(), dqc, false, false));
        events.setTableName("DQEVENT.DBF");
        ASSERT_TRUE(dq::openerByName("xEventOpen")(folder.path(), events, false, false));
        CompanyEntry entry;
        // This telephone number is relied on elsewhere: the duplicate test types the same one and
        // the caller test rings with its digits, 025551234.
        entry.fields = {{"DQM05", code}, {"DQM01", name}, {"DQM27", "02  -555-1234"}};
        CompanySaveContext c;
        c.dataFolder = folder.path();
        ASSERT_EQ(CompanySave::save(dqc, events, entry, c), PersonSave::Result::Saved);
    }
    // Runs fn once the modal dialog of type T is up.
    template <typename T> void whenShown(std::function<void(T *)> fn)
    {
        // Call this before the click that opens the dialog: the click returns only when the dialog
        // closes, and the timer fires inside the dialog's own event loop. For the same reason fn
        // has to close the dialog. If no visible T is found, fn is not run and the test's
        // variables keep their starting values. fn is copied into the timer because whenShown has
        // returned by then.
        QTimer::singleShot(0, [fn] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<T *>(w); d && d->isVisible()) {
                    fn(d);
                    return;
                }
        });
    }
};

TEST_F(CorpMainWindowTest, EnterACompanyWithF2AndSaveWithF12EvenFromInsideTheCodeEdit)
{
    show();
    EXPECT_EQ(window->windowTitle(), " 업체 자료관리");
    EXPECT_EQ(modeCaption(), "조회");
    EXPECT_FALSE(window->SpeedButtonYQD->isEnabled()); // nothing assigns the after-service hook
    EXPECT_EQ(window->StaticTextLAST->text(), "업체명순");
    key(Qt::Key_F2);
    ASSERT_EQ(modeCaption(), "입력");
    // On an empty table the first number proposed is 1, right-aligned in ten characters: nine
    // blanks and the digit.
    EXPECT_EQ(e("DQM05")->GetText(), "         1");
    EXPECT_EQ(window->StaticTextSORT->text(), "LastNo");
    EXPECT_EQ(e("DQM07")->GetText(), xDateToText(QDate::currentDate()));
    e("DQM01")->SetText("한빛상사");
    e("DQC08")->SetText("김대표");
    e("DQC18")->SetText("이담당");
    e("DQM12")->SetText("010-3333-4444");
    // The two postal codes differ on purpose: 100-111 here and 200-222 in DQM31. Only then does
    // the stored DQM17 show which address was taken for mailing.
    e("DQM21")->SetText("100-111");
    e("DQM22")->SetText("서울 중구 을지로");
    e("DQM23")->SetText("1-2 한빛빌딩");
    e("DQM27")->SetText("02  -555-1234");
    e("DQM31")->SetText("200-222");
    e("DQM32")->SetText("경기 성남시");
    e("DQC41")->SetText("거래처 A");
    window->CheckBoxDM21->setChecked(true);
    window->Memo1->setPlainText("첫 메모");
    window->grab().save(dqtest::buildOutputFolder() + "/uCorpMain.png");

    // F12 while the code edit holds a typed, unaligned number.
    e("DQM05")->setFocus();
    // The typed 5 replaces the proposed 1 and the caret does not leave the edit, so F12 itself has
    // to take over and align the number before saving.
    e("DQM05")->SetText("5");
    key(Qt::Key_F12);
    ASSERT_EQ(modeCaption(), "조회") << messages.messages.join("|").toStdString();
    const auto rows = corpMainWindowRowsOf(folder.path(), "DQC.DBF");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("DQM05"), "         5");
    EXPECT_EQ(rows[0].value("DQM01").trimmed(), "한빛상사");
    // With CheckBoxDM21 ticked the mailing postal code is the one from DQM21, not the 200-222 of
    // DQM31.
    EXPECT_EQ(rows[0].value("DQM17").trimmed(), "100-111");
    // DQM64 is derived from DQC41 with the blank taken out: "거래처 A" becomes "거래처A".
    EXPECT_EQ(rows[0].value("DQM64").trimmed(), "거래처A");
    const auto audit = corpMainWindowRowsOf(folder.path(), "DQEVENT.DBF");
    ASSERT_EQ(audit.size(), 1);
    EXPECT_EQ(audit[0].value("DQEVENT03").trimmed(), "DQC");
    // The memo is kept in a file of its own and not in the table. It must lie under the number
    // finally saved, 5, and not under the 1 proposed at first.
    EXPECT_EQ(xMemoLoadText(CompanyTable::memoPath(folder.path(), "5")), "첫 메모");
    EXPECT_EQ(dq::IniFile(xProgramLogPath("DQFOUND.INI")).readString("SET", "DQC", ""), "1");
    EXPECT_EQ(window->StaticTextRec->text(), "1 / 1");
    EXPECT_EQ(e("DQM01")->GetText(), "한빛상사");
}

TEST_F(CorpMainWindowTest, EscAsksAndF4OnAnEmptyTableTellsThereIsNothing)
{
    show();
    key(Qt::Key_F4);
    // An assertion and not an expectation, because the next line reads the first element.
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0], "삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.");
    key(Qt::Key_F2);
    e("DQM01")->SetText("새업체");
    // Each answer is queued before its key, as the question is asked and answered while the key is
    // handled. No leaves the entry open, yes drops it.
    messages.answers.push_back(false);
    key(Qt::Key_Escape);
    EXPECT_EQ(modeCaption(), "입력");
    messages.answers.push_back(true);
    key(Qt::Key_Escape);
    EXPECT_EQ(modeCaption(), "조회");
    // The refusal on F4 was a plain message, so only the two Esc presses count as questions.
    EXPECT_EQ(messages.questions.size(), 2);
    EXPECT_TRUE(corpMainWindowRowsOf(folder.path(), "DQC.DBF").isEmpty());

    // The close box during an entry asks too.
    key(Qt::Key_F2);
    messages.answers.push_back(false);
    // close() asks the window's close handler first; the answer no makes it refuse, and the window
    // stays visible with the entry still open.
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(messages.questions.size(), 3);
}

TEST_F(CorpMainWindowTest, EnterInTheNameOpensTheDuplicateListWhileItsSwitchIsOn)
{
    storeCompany("         1", "한빛상사");
    int opened = 0;
    QString searched;
    // Stands in for the duplicate list: it counts its calls, notes the text searched for and
    // returns false, so no existing company is chosen and the entry goes on.
    CorpMainServices::setDuplicateList([&](QWidget *, Dataset &, const QString &text, int &chosen) {
        ++opened;
        searched = text;
        chosen = 0;
        return false;
    });
    show();
    key(Qt::Key_F2);
    e("DQM01")->setFocus();
    e("DQM01")->SetText("한빛");
    key(Qt::Key_Return);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(searched, "한빛");
    // The business telephone with its switch off checks nothing.
    QDir(folder.path()).mkpath("LOG");
    // The window is already up, so changing the INI file alone has no effect on it;
    // ApplyScreenSettings reads the switch again.
    ASSERT_TRUE(dq::IniFile(xProgramLogPath("CORPMAIN.INI")).writeString("SET", "DUP27", "N"));
    window->ApplyScreenSettings();
    e("DQM27")->setFocus();
    e("DQM27")->SetText("02  -555-1234");
    key(Qt::Key_Return);
    // The number typed is the one the stored company has, so with the switch on there would have
    // been something to find. The count staying at 1 comes from the switch.
    EXPECT_EQ(opened, 1);
}

TEST_F(CorpMainWindowTest, SettingsDialogWritesEveryKeyOnOkAndNothingOnCancel)
{
    const QString ini = xProgramLogPath("CORPMAIN.INI");
    {
        TFormCorpMainSet dialog;
        dialog.show();
        EXPECT_EQ(dialog.xEditFld[0]->GetText(), "가입일자");
        EXPECT_FALSE(dialog.CheckBoxChk[0]->isChecked());
        dialog.CheckBoxNoZIP->setChecked(true);
        dialog.BitBtnCancel->click();
        // One box was changed before Cancel, so a missing file shows that the change was dropped
        // and that opening the dialog writes nothing either.
        EXPECT_FALSE(QFile::exists(ini));
    }
    TFormCorpMainSet dialog;
    dialog.show();
    // The index in the array is not the number in the key: CheckBoxChk[2] is stored as CHK01,
    // CheckBoxHan[1] as HAN43 and CheckBoxDup[3] as DUP27, as the checks below show.
    dialog.CheckBoxChk[2]->setChecked(true);
    dialog.CheckBoxHan[1]->setChecked(false);
    dialog.CheckBoxDup[3]->setChecked(false);
    dialog.PageControl->setCurrentIndex(1);
    dialog.grab().save(dqtest::buildOutputFolder() + "/uCorpMainSet.png");
    dialog.BitBtnOk->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const dq::IniFile file(ini);
    // Counts the keys really present. Each is read with "?" as the default, so a value starting
    // with "?" means that the key was not written.
    int keys = 0;
    for (const char *k : {"NOZIP", "GoMemo", "AddPic", "CCorpMode", "FCorpMode"})
        keys += !file.readString("SET", k, "?").startsWith('?');
    for (const auto &c : CorpMainSettings::captions())
        keys += !file.readString("SET", "FLD" + c.key, "?").startsWith('?')
            + !file.readString("SET", "CHK" + c.key, "?").startsWith('?');
    for (const QString &k : CorpMainSettings::hangulKeys())
        keys += !file.readString("SET", "HAN" + k, "?").startsWith('?');
    for (const QString &k : CorpMainSettings::duplicateKeys())
        keys += !file.readString("SET", "DUP" + k, "?").startsWith('?');
    // Five single keys, then FLD and CHK for each of 13 captions (26), ten HAN keys and seven DUP
    // keys, 48 together. A setting added to the dialog changes this sum.
    EXPECT_EQ(keys, 5 + 26 + 10 + 7);
    EXPECT_EQ(file.readString("SET", "CHK01", ""), "Y");
    EXPECT_EQ(file.readString("SET", "HAN43", ""), "N");
    EXPECT_EQ(file.readString("SET", "DUP27", ""), "N");

    // The record window applies it: the club's wording over the name, the red label off.
    show();
    EXPECT_EQ(window->caption("StaticTextDQM01")->text(), "클 럽 명");
    // HAN43 was stored as N, so DQC43 asks for Latin input, while DQC42, whose box was left alone,
    // does not.
    EXPECT_NE(e("DQC43")->inputMethodHints() & Qt::ImhPreferLatin, 0);
    EXPECT_EQ(e("DQC42")->inputMethodHints() & Qt::ImhPreferLatin, 0);
}

TEST_F(CorpMainWindowTest, BusinessDataFirstNewThenEditWithTheEmailAddress)
{
    storeCompany("         1", "한빛상사");
    {
        Dataset dqc;
        ASSERT_TRUE(OpenTableDQC(folder.path(), dqc, false, false));
        // storeCompany fills neither the e-mail nor the web address, so they are written straight
        // into the row. The record is locked before the fields are set, then unlocked and
        // committed, and the table closes with this block before the window opens.
        ASSERT_TRUE(dqc.first() && dqc.lockRecord());
        dqc.setField("DQM18", "mail@hanbit.kr");
        dqc.setField("DQM40", "www.hanbit.kr");
        ASSERT_TRUE(dqc.unlockRecord() && dqc.commit());
    }
    show();
    QString caption, email;
    // No business data exists yet, so the dialog opens as new and takes the e-mail address over
    // from the company's DQM18.
    whenShown<TFormDQSaup>([&](TFormDQSaup *d) {
        caption = d->GroupBoxSaup->title();
        email = d->edit("YQDOC26")->GetText();
        d->edit("YQDOC12")->SetText("123-45-67890");
        d->BitBtnOk->click();
    });
    window->SpeedButtonSAP->click();
    EXPECT_EQ(caption, " 사업자정보 ( 신규 ) ");
    EXPECT_EQ(email, "mail@hanbit.kr");
    whenShown<TFormDQSaup>([&](TFormDQSaup *d) {
        caption = d->GroupBoxSaup->title();
        // The variable is used a second time here and now holds the business number read back from
        // YQDOC12, not an e-mail address.
        email = d->edit("YQDOC12")->GetText();
        d->BitBtnCancel->click();
    });
    window->SpeedButtonSAP->click();
    EXPECT_EQ(caption, " 사업자정보 ( 수정 ) ");
    EXPECT_EQ(email, "123-45-67890");
    const auto rows = corpMainWindowRowsOf(folder.path(), "YQDOC.DBF");
    // The second opening edited the row found and was cancelled, so there is still the one row
    // from the first OK.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("YQDOC01"), "         1");
    EXPECT_EQ(rows[0].value("YQDOC35"), "C");
}

TEST_F(CorpMainWindowTest, AnEmployeeRegisteredCreatesItsPersonAndSwitchedOffRemovesIt)
{
    storeCompany("         1", "한빛상사");
    show();
    // Starts at -1, so a dialog that never came up is not mistaken for one that stored no person.
    int persons = -1;
    whenShown<TFormDQCorpMember>([&](TFormDQCorpMember *d) {
        d->BitBtnNew->click();
        EXPECT_EQ(d->xEditDQCMEM01->GetText(), "         1");
        d->xEditDQCMEM02->SetText("영업");
        d->xEditDQCMEM04->SetText("홍길동");
        d->BitBtnSave->click();
        // Counted while the dialog is open, because the second save below removes the person
        // again.
        persons = corpMainWindowRowsOf(folder.path(), "DQM.DBF").size();
        d->BitBtnRep->click();
        // Choosing "안함" empties the person number at once, before anything is saved; the save that
        // follows then deletes the person.
        d->ComboBoxDQCMEM05->setCurrentText("안함");
        EXPECT_EQ(d->xEditDQCMEM01->GetText().trimmed(), "");
        d->BitBtnSave->click();
        d->BitBtnExit->click();
    });
    window->SpeedButtonSAW->click();
    EXPECT_EQ(persons, 1);
    EXPECT_TRUE(corpMainWindowRowsOf(folder.path(), "DQM.DBF").isEmpty());
    const auto employees = corpMainWindowRowsOf(folder.path(), "DQCMEM.DBF");
    // Only the person in DQM goes. The employee stays in DQCMEM, tied to its company by the number
    // in DQCMEM06.
    ASSERT_EQ(employees.size(), 1);
    EXPECT_EQ(employees[0].value("DQCMEM06"), "         1");
    EXPECT_EQ(employees[0].value("DQCMEM05"), "안함");

    // The employees grid has the lists' pop-up menu and keeps the order its columns were dragged into.
    QStringList menu;
    whenShown<TFormDQCorpMember>([&](TFormDQCorpMember *d) {
        // Moves the column shown fourth to the front. The dialog is closed after this, so the
        // order has to be kept somewhere outside it to be there at the next opening.
        d->DBGrid->horizontalHeader()->moveSection(3, 0);
        menu = dqtest::gridMenuTexts(d->DBGrid);
        d->BitBtnExit->click();
    });
    window->SpeedButtonSAW->click();
    EXPECT_TRUE(menu.join('|').contains("폰트지정")) << menu.join('|').toStdString();
    QString firstTitle;
    whenShown<TFormDQCorpMember>([&](TFormDQCorpMember *d) {
        // The header tells which model column is now shown first, and headerData is asked with
        // that model index. Asking for column 0 directly would give the same title whatever the
        // order.
        firstTitle = d->DBGrid->model()->headerData(d->DBGrid->horizontalHeader()->logicalIndex(0), Qt::Horizontal).toString();
        d->BitBtnExit->click();
    });
    window->SpeedButtonSAW->click();
    EXPECT_EQ(firstTitle, "성    명");
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join("|").toStdString();
}

TEST_F(CorpMainWindowTest, AnEmployeeNumberAnotherPcTookMeanwhileOffersTheNextFreeOne)
{
    storeCompany("         1", "한빛상사");
    show();
    QString proposed;
    whenShown<TFormDQCorpMember>([&](TFormDQCorpMember *d) {
        d->BitBtnNew->click();
        // The number is proposed at "new" but not reserved, which leaves the gap in which the
        // other PC can take it.
        proposed = d->xEditDQCMEM01->GetText();
        {
            // Meanwhile another PC stores a person under the number this window proposed.
            Dataset dqm;
            ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, false, false));
            dqtest::appendRow(dqm, {{"DQM05", proposed}, {"DQM01", "다른PC"}});
        }
        d->xEditDQCMEM04->SetText("홍길동");
        // Accepts the offer of the next free number; without a yes the test would not reach the
        // second number.
        messages.answers = {true};
        d->BitBtnSave->click();
        d->BitBtnExit->click();
    });
    window->SpeedButtonSAW->click();
    EXPECT_EQ(proposed, "         1");
    // Number 1 was proposed and is now taken, number 2 is offered. The next check fixes the
    // beginning of the text itself, which this comparison with the program's own function cannot
    // do.
    EXPECT_EQ(messages.questions, QStringList{CorpMembers::takenQuestion("         1", "         2", true)});
    EXPECT_TRUE(messages.questions.value(0).startsWith(QStringLiteral("다른 컴퓨터에서 관리번호 1을(를) 먼저 사용하였습니다")));
    const auto employees = corpMainWindowRowsOf(folder.path(), "DQCMEM.DBF");
    ASSERT_EQ(employees.size(), 1);
    EXPECT_EQ(employees[0].value("DQCMEM01"), "         2");
    QStringList persons;
    for (const auto &row : corpMainWindowRowsOf(folder.path(), "DQM.DBF"))
        persons << row.value("DQM05").trimmed() + ":" + row.value("DQM01").trimmed();
    // Sorted because only the pairs of number and name matter, not the order in which the rows lie
    // in the table.
    persons.sort();
    EXPECT_EQ(persons, (QStringList{"1:다른PC", "2:홍길동"}));
}

// F3 on an employee, another PC saves its edit of the employee meanwhile, F12 with the caret
// still in the title: the user is told, the other PC's save stands and the window shows it.
TEST_F(CorpMainWindowTest, AnEmployeeEditAnotherPcSavedMeanwhileIsToldAndShownNotOverwritten)
{
    storeCompany("         1", "한빛상사");
    {
        Dataset mem;
        ASSERT_TRUE(OpenTableDQCMEM(folder.path(), mem, false, false));
        dqtest::appendRow(mem, {{"DQCMEM06", "         1"}, {"DQCMEM02", "영업"}, {"DQCMEM03", "과장"},
                                {"DQCMEM04", "홍길동"}, {"DQCMEM05", "안함"}});
    }
    show();
    QString shownDepartment, shownTitle;
    whenShown<TFormDQCorpMember>([&](TFormDQCorpMember *d) {
        // Keys and focus need an active window, and F12 is to be pressed with the caret really in
        // the title edit.
        d->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        // The window's copy of the employee dates from this F3, before the other PC's save, so its
        // later F12 works from outdated values.
        QTest::keyClick(d->DBGrid, Qt::Key_F3);
        EXPECT_EQ(d->GroupBoxItem->title(), QStringLiteral("자료수정"));
        {
            // Another PC shows the employee and saves its edit first.
            Dataset dqm, mem;
            const bool opened = OpenTableDQM(folder.path(), dqm, false, false)
                && OpenTableDQCMEM(folder.path(), mem, false, false) && mem.first();
            // An expectation and not an assertion: an assertion would leave the lambda before the
            // exit click, and the dialog would stay open.
            EXPECT_TRUE(opened);
            // The values as read go into write() along with the edit, so that it can tell whether
            // the row changed in between. Here nothing has, and the other PC's save succeeds.
            const EmployeeEntry read = CorpMembers::read(mem);
            EmployeeEntry edit = read;
            edit.department = "관리";
            const EmployeeCompany company{"         1", "한빛상사", "", "", "", "", ""};
            EXPECT_EQ(CorpMembers::write(folder.path(), dqm, mem, company, edit, false, &read),
                      CorpMembers::Result::Saved);
        }
        d->xEditDQCMEM03->setFocus();
        // The two sides change different fields, the department there and the title here. The
        // user's title is still refused: a change anywhere in the employee stops the save, and the
        // fields are not merged.
        d->xEditDQCMEM03->SetText("부장");
        QTest::keyClick(d->xEditDQCMEM03, Qt::Key_F12);
        // Read after F12 and before the exit, as these are the values the window loaded again: the
        // other PC's "관리" and the old title "과장" in place of the typed "부장".
        shownDepartment = d->xEditDQCMEM02->GetText().trimmed();
        shownTitle = d->xEditDQCMEM03->GetText().trimmed();
        d->BitBtnExit->click();
    });
    window->SpeedButtonSAW->click();
    EXPECT_EQ(messages.messages, QStringList{CorpMembers::kChangedElsewhereText});
    EXPECT_EQ(shownDepartment, "관리");
    EXPECT_EQ(shownTitle, "과장");
    const auto employees = corpMainWindowRowsOf(folder.path(), "DQCMEM.DBF");
    ASSERT_EQ(employees.size(), 1);
    EXPECT_EQ(employees[0].value("DQCMEM02").trimmed(), "관리");
    EXPECT_EQ(employees[0].value("DQCMEM03").trimmed(), "과장");
}

// The employees window counts the company's employees only, and counts again after an add.
TEST_F(CorpMainWindowTest, TheEmployeesCountIsTheCompanysAndFollowsAnAdd)
{
    storeCompany("         1", "한빛상사");
    {
        Dataset mem;
        ASSERT_TRUE(OpenTableDQCMEM(folder.path(), mem, false, false));
        // Two employees belong to company 1 and three to company 2. A count over the whole table
        // would show 5 instead of 2, and 6 instead of 3 after the add.
        for (const char *company : {"         1", "         1", "         2", "         2", "         2"})
            dqtest::appendRow(mem, {{"DQCMEM06", company}, {"DQCMEM04", "직원"}, {"DQCMEM05", "안함"}});
    }
    show();
    QString before, after;
    whenShown<TFormDQCorpMember>([&](TFormDQCorpMember *d) {
        before = d->StaticTextCount->text();
        d->BitBtnNew->click();
        d->xEditDQCMEM04->SetText("홍길동");
        d->ComboBoxDQCMEM05->setCurrentText("안함");
        d->BitBtnSave->click();
        after = d->StaticTextCount->text();
        d->BitBtnExit->click();
    });
    window->SpeedButtonSAW->click();
    EXPECT_EQ(before, "2 명");
    EXPECT_EQ(after, "3 명");
}

TEST_F(CorpMainWindowTest, SideButtonsHandTheirWindowsTheCompanysData)
{
    storeCompany("         1", "한빛상사");
    show();
    // No side window is installed in this test so far and TearDown clears those of other tests, so
    // the button starts disabled.
    EXPECT_FALSE(window->SpeedButtonSMS->isEnabled()); // not installed yet
    QHash<QString, CompanySideRequest> seen;
    for (const QString &name : {CorpMainServices::kSms, CorpMainServices::kMail, CorpMainServices::kPicture,
                                CorpMainServices::kLedger})
        CorpMainServices::setSideWindow(name, [&seen, name](QWidget *, CompanySideRequest &r) {
            // The request is copied because it is looked at only after all four buttons were
            // clicked. The name is captured by value, as the loop variable changes with each
            // round.
            seen.insert(name, r);
            return true;
        });
    // A new installation counts from the next time the window shows its buttons.
    key(Qt::Key_F3);
    e("DQC18")->SetText("이담당");
    e("DQM12")->SetText("010-3333-4444");
    // Typed in capitals; the mail window is expected to receive it in small letters.
    e("DQM18")->SetText("MAIL@HANBIT.KR");
    e("DQM22")->SetText("사업부 주소");
    e("DQM32")->SetText("본사 주소");
    // Moves the mailing choice from the first address to the head office, which is why the picture
    // window must get "본사 주소" and not "사업부 주소".
    window->CheckBoxDM21->setChecked(false);
    window->CheckBoxDM31->setChecked(true);
    key(Qt::Key_F12);
    ASSERT_EQ(modeCaption(), "조회") << messages.messages.join("|").toStdString();
    for (QToolButton *b : {window->SpeedButtonSMS, window->SpeedButtonMAL, window->SpeedButtonIMG, window->SpeedButtonLST})
        b->click();
    struct Case {
        QString window, code, text, expected;
    };
    // Built after the clicks, since the values are taken from seen at this point. A window that
    // was never called yields an empty request and fails its comparison. The number has two forms:
    // the picture window gets "C1", the ledger the padded number as stored.
    const QList<Case> cases = {
        {CorpMainServices::kSms, "", seen.value(CorpMainServices::kSms).contact, "이담당"},
        {CorpMainServices::kSms, "", seen.value(CorpMainServices::kSms).mobile, "010-3333-4444"},
        {CorpMainServices::kMail, "", seen.value(CorpMainServices::kMail).email, "mail@hanbit.kr"},
        {CorpMainServices::kPicture, "", seen.value(CorpMainServices::kPicture).code, "C1"},
        {CorpMainServices::kPicture, "", seen.value(CorpMainServices::kPicture).address1, "본사 주소"},
        {CorpMainServices::kLedger, "", seen.value(CorpMainServices::kLedger).code, "         1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.text, c.expected) << c.window.toStdString();
}

TEST_F(CorpMainWindowTest, SortDialogKeysChooseTheOrderAndTheWindowShowsItsLabel)
{
    storeCompany("         1", "한빛상사");
    // The registration runs with a callback that ignores the factories, and it comes before show()
    // because the sort button is expected to be enabled from the start.
    registerCustomerWindows([](const QString &, CustomerWindowFactory) {});
    show();
    ASSERT_TRUE(window->SpeedButtonSort->isEnabled());
    struct Case {
        const char *key;
        int order;
        const char *label;
    };
    // The key and the order number need not agree: 7 and 3 select the orders of the same number,
    // but C selects order 9.
    const Case cases[] = {{"7", 7, "사업부순"}, {"3", 3, "관리번호순"}, {"C", 9, "기타사항순"}};
    for (const Case &c : cases) {
        whenShown<TFormCorpSort>([&](TFormCorpSort *d) {
            QTest::keyClicks(d, "x"); // selects nothing
            EXPECT_TRUE(d->isVisible());
            QTest::keyClicks(d, c.key);
            // A key that chose nothing would leave the dialog open and the click below would not
            // return, so it is closed here and the test fails on the order instead.
            if (d->isVisible())
                d->reject(); // the key failed: the expectations below tell
        });
        window->SpeedButtonSort->click();
        EXPECT_EQ(window->table().order(), c.order);
        EXPECT_EQ(window->StaticTextLAST->text(), c.label);
    }
}

TEST_F(CorpMainWindowTest, UntouchedMobilePresetsStoreNothingAndFindNothing)
{
    show();
    key(Qt::Key_F2);
    ASSERT_EQ(modeCaption(), "입력");
    // The box shows 01 before anything is typed. This is only a help for typing and must not reach
    // the table as a number.
    EXPECT_EQ(e("DQM12")->GetText().trimmed(), "01 -") << "the preset is shown";
    // Clicked and typed as a user does, and not set with SetText, so the caret is still in the
    // name when F12 comes.
    QTest::mouseClick(e("DQM01"), Qt::LeftButton);
    QTest::keyClicks(e("DQM01"), "HANBIT");
    key(Qt::Key_F12); // the caret still in the name
    ASSERT_EQ(modeCaption(), "조회") << messages.messages.join("|").toStdString();
    const auto rows = rowsOf(folder.path(), "DQC.DBF");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("DQM01").trimmed(), "HANBIT");
    EXPECT_EQ(rows[0].value("DQM12").trimmed(), "");
    EXPECT_EQ(rows[0].value("DQM13").trimmed(), "");
    // A preset that found its way into the search column would stand there as ",01", and a search
    // for 01 would then find companies without a mobile number.
    EXPECT_FALSE(rows[0].value("DQM65").contains(",01")) << rows[0].value("DQM65").toStdString();
}

// The mobile boxes as a user types into them: a full number typed over the preset "01" shows
// while typing as the number it is stored as, and End goes behind the preset, where the digits
// typed are kept; F12 with the caret still in the box stores both.
TEST_F(CorpMainWindowTest, AMobileTypedOverThePresetOrAfterEndIsStoredAsShown)
{
    show();
    key(Qt::Key_F2);
    ASSERT_EQ(modeCaption(), "입력");
    QTest::mouseClick(e("DQM01"), Qt::LeftButton);
    QTest::keyClicks(e("DQM01"), "HANBIT");
    QTest::mouseClick(e("DQM12"), Qt::LeftButton);
    // Lets the events queued by the click run first, so that the box has settled before the first
    // digit arrives.
    QApplication::processEvents();
    // The codes Key_0 to Key_9 follow each other, so the distance from '0' gives the key: '3'
    // becomes Key_3.
    for (const char c : QByteArray("01023819893"))
        key(Qt::Key_0 + (c - '0'));
    // All eleven digits were typed, including the leading 01. They replace the preset; added
    // behind it they would have given 0101023819893.
    EXPECT_EQ(e("DQM12")->shownText().trimmed(), "010-23819893");
    // Clicks four pixels from the right edge, behind the text, as a user does who wants to go on
    // typing at the end.
    QTest::mouseClick(e("DQM13"), Qt::LeftButton, {}, QPoint(e("DQM13")->width() - 4, e("DQM13")->height() / 2));
    QApplication::processEvents();
    key(Qt::Key_End);
    // Here the preset counts: 01 followed by the nine digits 012345678 makes 01012345678, shown as
    // 010-12345678.
    for (const char c : QByteArray("012345678"))
        key(Qt::Key_0 + (c - '0'));
    EXPECT_EQ(e("DQM13")->shownText().trimmed(), "010-12345678");
    key(Qt::Key_F12);
    ASSERT_EQ(modeCaption(), "조회") << messages.messages.join("|").toStdString();
    const auto rows = rowsOf(folder.path(), "DQC.DBF");
    ASSERT_EQ(rows.size(), 1);
    // The dash is taken out because the digits are what is compared, not how the number is laid
    // out in the column.
    EXPECT_EQ(rows[0].value("DQM12").trimmed().remove('-'), "01023819893");
    EXPECT_EQ(rows[0].value("DQM13").trimmed().remove('-'), "01012345678");
}

TEST_F(CorpMainWindowTest, AnEditSavedMeanwhileOnAnotherPcIsToldAndShownNotOverwritten)
{
    const QString code = "         1";
    storeCompany(code, "처음상호");
    show();
    key(Qt::Key_F3);
    ASSERT_EQ(modeCaption(), "수정");
    // The user's change is typed but not saved, and the window still holds the company as it was
    // at F3.
    e("DQM01")->SetText("이창의 상호");
    {
        // Another PC shows the company and saves its edit first.
        Dataset dqc, events;
        ASSERT_TRUE(OpenTableDQC(folder.path(), dqc, false, false));
        events.setTableName("DQEVENT.DBF");
        ASSERT_TRUE(dq::openerByName("xEventOpen")(folder.path(), events, false, false));
        // The snapshot below is taken from the current row, so the company has to be found first.
        ASSERT_TRUE(dqc.setOrder("DQM05") && dqc.seekExact(code));
        CompanyEntry entry;
        entry.fields = {{"DQM05", code}, {"DQM01", "다른PC상호"}, {"DQM27", "02  -555-1234"}};
        CompanySaveContext c;
        c.dataFolder = folder.path();
        c.mode = PersonMode::Edit;
        // The save compares this snapshot with the stored row. Taken just now, it matches, so the
        // other PC's edit goes through and leaves the window's own copy outdated.
        c.shownRow = PersonSave::snapshot(dqc);
        ASSERT_EQ(CompanySave::save(dqc, events, entry, c), PersonSave::Result::Saved);
    }

    key(Qt::Key_F12);
    EXPECT_EQ(messages.messages, QStringList{PersonSave::kChangedElsewhereText});
    // The refused save also ends the edit: the window returns to viewing and shows the other PC's
    // name, and "이창의 상호" is given up.
    EXPECT_EQ(modeCaption(), "조회");
    EXPECT_EQ(e("DQM01")->GetText(), "다른PC상호");
    const auto rows = corpMainWindowRowsOf(folder.path(), "DQC.DBF");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("DQM01").trimmed(), "다른PC상호");
}

// The company open for an edit while another PC (another process on the same folder) puts a
// line on top of its memo file, as the memo window, the caller-ID program or a received memo
// does: F12, pressed with the caret still in the memo box, keeps that line with the user's own.
TEST_F(CorpMainWindowTest, F12KeepsAMemoLineAnotherPcAddedWhileTheCompanyWasOpen)
{
    // In the first case three texts come together: the other PC's line on top, the old memo and
    // the user's line at the end. In the second the user never touched the memo, so saving the
    // name must not put the old memo text back over the new line.
    const struct {
        const char *typed; // into the memo box; empty: the name is edited instead
        const char *stored;
    } cases[] = {
        {"내가 쓴 줄", "다른 PC의 줄\n처음 메모\n내가 쓴 줄"},
        {"", "다른 PC의 줄\n처음 메모"},
    };
    const QString code = "         1";
    const QString file = CompanyTable::memoPath(folder.path(), code);
    storeCompany(code, "처음상호");
    show();
    for (const auto &c : cases) {
        SCOPED_TRACE(*c.typed ? "memo typed" : "memo untouched");
        // Puts the memo back to one line before F3, because the edit loads the file at that key.
        // Without it the second round would start from the three lines of the first.
        ASSERT_TRUE(xMemoSaveText("처음 메모", file));
        key(Qt::Key_F3);
        ASSERT_EQ(modeCaption(), "수정");
        ASSERT_EQ(window->Memo1->toPlainText(), "처음 메모");
        if (*c.typed) {
            window->Memo1->setFocus();
            window->Memo1->moveCursor(QTextCursor::End);
            key(Qt::Key_Return);
            dqtest::typeText(window->Memo1, QString::fromUtf8(c.typed));
        } else {
            // The memo stays untouched in this case, so the name is changed to give F12 something
            // to save.
            e("DQM01")->setFocus();
            e("DQM01")->SetText("고친상호");
        }

        const pid_t other = fork();
        ASSERT_GE(other, 0);
        // The child tells its result through the exit code. _exit leaves without running
        // destructors or exit handlers, which would otherwise work on the child's copy of the test
        // program's state.
        if (other == 0)
            _exit(MemoFileSave::save(file, "처음 메모", "다른 PC의 줄\n처음 메모").result == MemoFileSave::Result::Saved
                      ? 0
                      : 1);
        int status = 0;
        // Waits for the child to end, so the other line is certainly in the file before F12 is
        // pressed.
        ASSERT_EQ(waitpid(other, &status, 0), other);
        // The exit code has a meaning only if the child ended normally, so that is checked first;
        // a crash counts as a failure too.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

        // Confirms that the caret is still in the memo, as F12 has to pick up text from a box that
        // was not left.
        if (*c.typed)
            ASSERT_EQ(QApplication::focusWidget(), window->Memo1);
        key(Qt::Key_F12);
        EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('|').toStdString();
        EXPECT_EQ(modeCaption(), "조회");
        EXPECT_EQ(xMemoLoadText(file), QString::fromUtf8(c.stored));
        // The window must show the merged text as well. With the old text left in the box, the
        // next edit would start from a memo without the other PC's line.
        EXPECT_EQ(window->Memo1->toPlainText(), QString::fromUtf8(c.stored));
    }
}

TEST_F(CorpMainWindowTest, GotoCustomerColoursTheCallersNumberAndNothingForACallWithoutOne)
{
    storeCompany("         1", "한빛상사");
    show();
    QWidget caller;
    const QColor marked = xWinColor(0x00F8E6D8), viewing = xWinColor(0x00EBEBEB);
    const struct {
        // The first number matches DQM27 once blanks and dashes are ignored: "02  -555-1234" is
        // 025551234. The second holds no digit at all, so reduced to digits it is as empty as the
        // two mobile boxes and must not be taken for a match with them.
        const char *phone;
        const char *markedColumn; // empty: no box
    } cases[] = {{"025551234", "DQM27"}, {"발신번호없음", ""}, {"", ""}};
    // One window serves all three calls, so the second round also shows that the colour set by the
    // first is taken away again.
    for (const auto &c : cases) {
        // The method is called by name at run time, so the compiler does not check it: the name
        // and the argument types must agree with its declaration, or Qt makes no call.
        QMetaObject::invokeMethod(window.get(), "GotoCustomer", Q_ARG(QWidget *, &caller),
                                  Q_ARG(QString, QString::fromUtf8(c.phone)), Q_ARG(QString, "         1"),
                                  Q_ARG(QString, "serial"));
        // The company is found by the number handed over, not by the telephone, so it is shown in
        // all three cases.
        ASSERT_EQ(e("DQM01")->GetText(), "한빛상사") << c.phone;
        // The empty mobile boxes come first among the boxes looked through.
        for (const char *column : {"DQM13", "DQM12", "DQM27"})
            EXPECT_EQ(e(column)->color(), qstrcmp(column, c.markedColumn) == 0 ? marked : viewing) << c.phone << column;
    }
}

} // namespace
