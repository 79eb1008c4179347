// What DQCaller writes for a user who may not: every way it adds, changes or deletes a
// customer, a consultation, a memo or a call-log row, pressed as a user presses it, for a user
// with every right off and for one with every right. Refused ways are told and store nothing;
// the tables and files are read back. A save begun while the user had the right is refused
// when the right is gone by the time the save writes (DQCaller takes the rights of whoever is
// logged in to DQRUN at that moment).
#include "../customers/CustomerTables.h"
#include "CallLog.h"
#include "DQPass21Logic.h"
#include "LoginSession.h"
#include "uDQLogin.h"
#include "CallerCustomers.h"
#include "CallerWindows.h"
#include "Cp949.h"
#include "MessageRecorder.h"
#include "TestSupport.h"
#include "customers/companies/CompanySave.h"
#include "customers/companies/uCorpMain.h"
#include "customers/consultations/uDQFront.h"
#include "customers/persons/PersonSave.h"
#include "customers/persons/uPriMain.h"
#include "foundation/RightCheck.h"
#include "uDQCallerBig.h"
#include "uDQCallerComp.h"
#include "uDQCallerMain.h"
#include "uMainDQCaller.h"
#include "xEdit.h"

#include "Dataset.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

using dq::DataRight;
using dq::xbase::Dataset;

// Runs DQCaller's windows on a scratch data folder and checks that a write reaches the tables or
// the memo file only while the user has the matching right. CallerDesk fills the folder, starts
// the bar and offers the user's gestures; the test tables pair such gestures with predicates that
// open the files again, so the result does not rest on what a window shows. The rights live in a
// file that can be rewritten while windows are open, which is how a right is lost between the
// start of an entry and its save. The last test replaces that file switch with a real login
// session that begins and ends.
const QByteArray kNoRights = "ADD=N\r\nREP=N\r\nDEL=N\r\nPRT=N\r\nSUP=N\r\nCOS=N\r\n";

// A data folder with one person (12) and four calls of 2026.03.15: row 0 from the person,
// row 1 from an unknown number that is the person's, rows 2 and 3 from another unknown
// number under one serial (what the data check mends). DQCaller runs on it.
class CallerDesk {
public:
    explicit CallerDesk(bool rights)
    {
        dqtest::createTables(folder.path(), {"DQM.DBF", "DQC.DBF", "DQCIDT.DBF", "DQFRONT.DBF", "DQCCM.DBF", "DQMS.DBF",
                                             "DQEVENT.DBF", "DQDOC.DBF", "DQCOM.DBF", "DQFAM.DBF", "DQREL.DBF",
                                             "DQRASA.DBF", "DQCMEM.DBF", "DQLST.DBF", "DQMODEL.DBF", "YQDOC.DBF"});
        QDir(folder.path()).mkpath("LOG");
        folder.write("LOG/DQCALLER.INI", "[SET]\r\nCIDIS=3\r\nCIDP1=N\r\nSCRON=N\r\nMEMON=Y\r\n");
        folder.write("LOG/DQUSER.INI", "[PASS]\r\nPassNoUse=N\r\n");
        // The rights are in place before the bar is built, so its windows start out under them.
        setRights(rights);
        Dataset dqm, log;
        EXPECT_TRUE(OpenTableDQM(folder.path(), dqm, false, false));
        // The customer code is right-aligned to ten characters in DQM05, while the call log below
        // holds it as plain "12".
        dqtest::appendRow(dqm, {{"DQM05", "        12"}, {"DQM01", "홍길동"}, {"DQM12", "010-1234-5678"},
                                {"DQM65", "홍길동01012345678"}});
        EXPECT_TRUE(OpenTableDQCIDT(folder.path(), log, false, false));
        // Each row holds the time, customer code, name and CIDSNUM.
        const char *rows[][4] = {{"09:30", "12", "홍길동", "c1"},
                                 {"09:40", "", "", "c2"},
                                 {"09:50", "", "", "d"},
                                 {"09:55", "", "", "d"}};
        // A row gets the person's number if it has a code or its CIDSNUM starts with 'c'. So 09:40
        // (no code, "c2") carries 010-1234-5678 but no link, and the two "d" rows carry
        // 02-9999-8888.
        for (const auto &r : rows)
            dqtest::appendRow(log, {{"CIDDATE", "2026.03.15"}, {"CIDTIME", r[0]},
                                    {"CIDTELE", r[1][0] || r[3][0] == 'c' ? "010-1234-5678" : "02-9999-8888"},
                                    {"CIDDATA", r[1][0] || r[3][0] == 'c' ? "01012345678" : "0299998888"},
                                    {"CIDSERI", r[1]}, {"CIDNAME", r[2]}, {"CIDMODE", "P"}, {"CIDLINE", "회선1x1"},
                                    {"CIDSTAT", "T"}, {"CIDSNUM", r[3]}, {"CIDMEMO", "요약"}});
        folder.write("MEMO/DQM-12.TXT", dq::cp949::encode("첫 메모\r\n"));
        // The linkers are shared by the whole process: the current ones are taken out and kept
        // here, and the destructor puts them back for the tests that follow.
        personLink = PersonSave::setCallLogLinker({});
        companyLink = CompanySave::setCallLogLinker({});
        CallLog::installPersonLink();
        CallLog::installCompanyLink();
        // Window registrations are global as well; clearing them first keeps one left by an
        // earlier test from mixing with this desk's.
        CallerWindows::clearRegistrations();
        CallerWindows::registerWindow(CallerWindows::kConsultations, [](QWidget *bar) { return new TFormDQFront(bar); });
        bar = std::make_unique<TFormMainDQCaller>(folder.path(), folder.path());
        EXPECT_TRUE(bar->StartCallerId());
    }
    ~CallerDesk()
    {
        // Windows still showing are hidden before the bar goes, so that the next desk's search
        // through the top-level widgets does not meet them.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->hide();
        // The bar goes while the folder, the message recorder, the registrations and the linkers
        // are all still there for its windows to use.
        bar.reset();
        CallerWindows::clearRegistrations();
        PersonSave::setCallLogLinker(personLink);
        CompanySave::setCallLogLinker(companyLink);
    }

    // Also called in the middle of a test, with the windows open, to stand for another user having
    // logged in.
    void setRights(bool on) const { folder.write("LOG/DQSTRING.INI", dqtest::loginRights(on ? QByteArray() : kNoRights)); }

    TFormDQCallerMain &engine() const { return *bar->engine(); }
    // The user selects a row of the log and presses a key there.
    void key(int row, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        engine().grid()->selectRow(row);
        QTest::keyClick(engine().grid(), key, modifiers);
    }
    // The menu item of the log's pop-up menu.
    void item(int row, int index) const
    {
        // Menu positions count from 0 while the labels count 1 to 9, then a, b: "4." is index 3,
        // "8." is index 7 and "b." is index 10.
        engine().grid()->selectRow(row);
        engine().menuItems()[index]->trigger();
    }
    // A key pressed in a window the user brought up (its shortcuts answer while it is active).
    static void keyIn(QWidget *w, Qt::Key key)
    {
        // Shortcuts reach only the active window, so the key is sent after the activation has
        // really happened.
        w->window()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w->window()));
        QTest::keyClick(w, key);
    }
    // F12 with the caret still in the box just typed into.
    static void typeAndSave(TxEdit *box, const QString &text)
    {
        // The focus stays in the box up to the save, so a save that relied on the box losing focus
        // first would miss the text.
        box->setFocus();
        box->SetText(text);
        keyIn(box, Qt::Key_F12);
    }
    TFormDQCallerBig *bigPopup() const
    {
        // Takes the first visible popup, or null when none is up; callers check for null before
        // they touch its memo box.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *big = qobject_cast<TFormDQCallerBig *>(w); big && big->isVisible())
                return big;
        return nullptr;
    }

    int rows(const char *table) const
    {
        Dataset t;
        dqtest::openPlain(t, folder.path(), table);
        int n = 0;
        // first() is false on an empty table, which gives 0.
        for (bool more = t.first(); more && !t.eof(); more = t.next())
            ++n;
        return n;
    }
    QString field(const char *table, int recNo, const char *column) const
    {
        // Opened anew on each call, so the value comes from the stored table. Records count from 1
        // and grid rows from 0: the call in grid row 1 is record 2. A record that cannot be
        // reached gives an empty string.
        Dataset t;
        dqtest::openPlain(t, folder.path(), table);
        return t.go(recNo) ? t.field(column).trimmed() : QString();
    }
    QString memo() const { return CallerCustomers::loadMemo(folder.file("MEMO/DQM-12.TXT")); }

    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    std::unique_ptr<TFormMainDQCaller> bar;
    CallLogLinker personLink, companyLink;
};

// One gesture that writes. stored must tell a completed write from the desk's starting state: one
// person, no company, no consultation, four calls.
struct Way {
    const char *what;
    DataRight right;
    bool told; // false: the way's button or box is not even offered without the right
    std::function<void(CallerDesk &)> act;
    std::function<bool(const CallerDesk &)> stored;
};

const QList<Way> &ways()
{
    // The lambdas capture nothing and get the desk as an argument, so one list serves all the
    // desks.
    static const QList<Way> list = {
        {"신규A[F2] on an unknown call, name, F12", DataRight::Add, true,
         [](CallerDesk &d) {
             // Success takes both halves: a second person in DQM and a customer code on the call
             // the entry started from.
             d.key(1, Qt::Key_F2);
             d.typeAndSave(d.bar->personWindow()->edit("DQM01"), "김새롬");
         },
         [](const CallerDesk &d) { return d.rows("DQM.DBF") == 2 && !d.field("DQCIDT.DBF", 2, "CIDSERI").isEmpty(); }},
        {"신규B[F3] on an unknown call, name, F12", DataRight::Add, true,
         [](CallerDesk &d) {
             // The company table starts empty, so one row is the new company; the call's CIDMODE
             // also has to turn from P to C.
             d.key(1, Qt::Key_F3);
             d.typeAndSave(d.bar->companyWindow()->edit("DQM01"), "새롬상사");
         },
         [](const CallerDesk &d) { return d.rows("DQC.DBF") == 1 && d.field("DQCIDT.DBF", 2, "CIDMODE") == "C"; }},
        {"정보[F5], 자료수정[F3], name, F12", DataRight::Edit, false,
         [](CallerDesk &d) {
             // Without the right F3 does not open the entry, so the text set below and F12 must
             // leave the record as it was, with no message.
             d.key(0, Qt::Key_F5);
             TFormPriMain *person = d.bar->personWindow();
             d.keyIn(person, Qt::Key_F3);
             d.typeAndSave(person->edit("DQM01"), "홍길순");
         },
         [](const CallerDesk &d) { return d.field("DQM.DBF", 1, "DQM01") == "홍길순"; }},
        {"정보[F5], 자료삭제[F4], yes", DataRight::Delete, false,
         [](CallerDesk &d) {
             d.key(0, Qt::Key_F5);
             d.keyIn(d.bar->personWindow(), Qt::Key_F4);
         },
         [](const CallerDesk &d) { return d.rows("DQM.DBF") == 0; }},
        {"복사[F6] of a customer's call", DataRight::Add, true, [](CallerDesk &d) { d.key(0, Qt::Key_F6); },
         [](const CallerDesk &d) { return d.rows("DQCIDT.DBF") == 5; }},
        {"Ctrl+F4 자료삭제 of a call, yes", DataRight::Delete, true,
         [](CallerDesk &d) { d.key(1, Qt::Key_F4, Qt::ControlModifier); },
         [](const CallerDesk &d) { return d.rows("DQCIDT.DBF") == 3; }},
        {"4. 고객정보 재확인 from an unknown call, yes", DataRight::Edit, true, [](CallerDesk &d) { d.item(1, 3); },
         [](const CallerDesk &d) { return d.field("DQCIDT.DBF", 2, "CIDSERI") == "12"; }},
        {"b. 자료점검, yes", DataRight::Edit, true, [](CallerDesk &d) { d.item(0, 10); },
         [](const CallerDesk &d) { return d.field("DQCIDT.DBF", 4, "CIDSNUM") == "d1"; }},
        {"일괄삭제 dialog, the day, F12, yes", DataRight::Delete, true,
         [](CallerDesk &d) {
             // The dialog is closed and destroyed when this function returns, before the table is
             // counted. From and to are the one day on which all four calls lie, so nothing may be
             // left.
             TFormDQCallerComp comp(d.folder.path(), QStringLiteral("T"), &d.engine());
             comp.show();
             comp.xEditFrom->setText("2026.03.15");
             comp.xEditTo->setText("2026.03.15");
             comp.xEditTo->setFocus();
             QTest::keyClick(comp.xEditTo, Qt::Key_F12);
         },
         [](const CallerDesk &d) { return d.rows("DQCIDT.DBF") == 0; }},
        {"8. 크게보기, memo typed, 메모저장[F11]", DataRight::Edit, false,
         [](CallerDesk &d) {
             d.item(0, 7);
             TFormDQCallerBig *big = d.bigPopup();
             // ASSERT leaves only this lambda; the loop that called it still runs its checks.
             ASSERT_NE(big, nullptr);
             big->MemoCall->setFocus();
             QTest::keyClicks(big->MemoCall, "abc");
             QTest::keyClick(big->MemoCall, Qt::Key_F11);
         },
         [](const CallerDesk &d) { return d.memo().contains("abc"); }},
        {"the log's memo editor, typed, 저장", DataRight::Edit, false,
         [](CallerDesk &d) {
             // Going by way of row 1 makes sure that selecting row 0 is a change of row, even if
             // row 0 was already current. Row 0 is the call linked to customer 12, whose memo file
             // is read back.
             d.engine().grid()->selectRow(1);
             d.engine().grid()->selectRow(0);
             QTest::keyClicks(d.engine().memoEditor(), "abc");
             d.engine().saveMemo();
         },
         [](const CallerDesk &d) { return d.memo().contains("abc"); }},
        {"상담[F4], 신규, F12", DataRight::Add, false,
         [](CallerDesk &d) {
             // The window opens even without the right; what is missing then is the button for a
             // new entry, so the click and F12 do nothing.
             d.key(0, Qt::Key_F4);
             TFormDQFront *front = d.bar->consultWindow();
             QTest::mouseClick(front->SpeedButtonAdd, Qt::LeftButton);
             d.typeAndSave(front->edit("DQFRONT06"), "문의");
         },
         [](const CallerDesk &d) { return d.rows("DQFRONT.DBF") == 1; }},
    };
    return list;
}

TEST(CallerRights, EveryWayDQCallerWritesAsksTheUsersRight)
{
    // The run with every right proves that each gesture really writes. Without it a gesture that
    // had stopped working would pass as a refusal.
    for (const bool rights : {false, true}) {
        for (const Way &way : ways()) {
            SCOPED_TRACE(std::string(rights ? "every right: " : "no right: ") + way.what);
            // A new desk for each combination, as the gestures change the tables they are judged
            // by.
            CallerDesk desk(rights);
            // A fatal failure inside the desk's setup cannot end this function by itself, so it is
            // asked for here.
            if (::testing::Test::HasFatalFailure())
                return;
            // Questions are answered with yes in both runs, so a missing write cannot come from a
            // declined question.
            desk.messages.answers = {true, true};
            way.act(desk);
            EXPECT_EQ(way.stored(desk), rights) << desk.messages.messages.join(" | ").toStdString();
            // value(0) gives an empty string when nothing was told, which fails the comparison
            // instead of reading past the list.
            if (!rights && way.told)
                EXPECT_EQ(desk.messages.messages.value(0), dq::rightRefusalText(way.right));
            if (!rights && !way.told)
                EXPECT_TRUE(desk.messages.messages.isEmpty()) << desk.messages.messages.join(" | ").toStdString();
        }
    }
}

// The entry, the memo or the delete begun while the user had the right; the right is gone
// (another user logged in to DQRUN) when the user saves or deletes: told, nothing stored, and
// what was typed stays on the screen.
TEST(CallerRights, ASaveBegunWithTheRightIsRefusedOnceTheRightIsGone)
{
    struct Case {
        const char *what;
        DataRight right;
        // begin runs with every right and finish after the rights are gone; stored must then be
        // false and kept true.
        std::function<void(CallerDesk &)> begin, finish;
        std::function<bool(const CallerDesk &)> stored, kept;
    };
    const Case cases[] = {
        {"new person from a call", DataRight::Add,
         [](CallerDesk &d) {
             // stored below counts either trace of a half-done save, an added person or a code on
             // the call, as a write.
             d.key(1, Qt::Key_F2);
             d.bar->personWindow()->edit("DQM01")->SetText("김새롬");
         },
         [](CallerDesk &d) { d.keyIn(d.bar->personWindow()->edit("DQM01"), Qt::Key_F12); },
         [](const CallerDesk &d) { return d.rows("DQM.DBF") != 1 || !d.field("DQCIDT.DBF", 2, "CIDSERI").isEmpty(); },
         [](const CallerDesk &d) {
             // The title still shows the insert state and the box still holds the name, so the
             // user could save again once the right is back.
             TFormPriMain *p = d.bar->personWindow();
             return p->GroupBoxBase->title() == "입력" && p->edit("DQM01")->GetText() == "김새롬";
         }},
        {"person changed", DataRight::Edit,
         [](CallerDesk &d) {
             // F5 and F3 come while the right holds, so the form is already open for editing and
             // only the save itself is left to refuse.
             d.key(0, Qt::Key_F5);
             d.keyIn(d.bar->personWindow(), Qt::Key_F3);
             d.bar->personWindow()->edit("DQM01")->SetText("홍길순");
         },
         [](CallerDesk &d) { d.keyIn(d.bar->personWindow()->edit("DQM01"), Qt::Key_F12); },
         [](const CallerDesk &d) { return d.field("DQM.DBF", 1, "DQM01") != "홍길동"; },
         [](const CallerDesk &d) { return d.bar->personWindow()->GroupBoxBase->title() == "수정"; }},
        {"person deleted", DataRight::Delete, [](CallerDesk &d) { d.key(0, Qt::Key_F5); },
         [](CallerDesk &d) { d.keyIn(d.bar->personWindow(), Qt::Key_F4); },
         [](const CallerDesk &d) { return d.rows("DQM.DBF") != 1; },
         [](const CallerDesk &d) { return d.bar->personWindow()->edit("DQM01")->GetText() == "홍길동"; }},
        {"new company from a call", DataRight::Add,
         [](CallerDesk &d) {
             d.key(1, Qt::Key_F3);
             d.bar->companyWindow()->edit("DQM01")->SetText("새롬상사");
         },
         [](CallerDesk &d) { d.keyIn(d.bar->companyWindow()->edit("DQM01"), Qt::Key_F12); },
         [](const CallerDesk &d) { return d.rows("DQC.DBF") != 0; },
         [](const CallerDesk &d) { return d.bar->companyWindow()->GroupBoxBase->title() == "입력"; }},
        {"new consultation", DataRight::Add,
         [](CallerDesk &d) {
             d.key(0, Qt::Key_F4);
             QTest::mouseClick(d.bar->consultWindow()->SpeedButtonAdd, Qt::LeftButton);
             d.bar->consultWindow()->edit("DQFRONT06")->SetText("문의");
         },
         [](CallerDesk &d) { d.keyIn(d.bar->consultWindow()->edit("DQFRONT06"), Qt::Key_F12); },
         [](const CallerDesk &d) { return d.rows("DQFRONT.DBF") != 0; },
         [](const CallerDesk &d) { return d.bar->consultWindow()->editing(); }},
        {"the log's memo editor", DataRight::Edit,
         [](CallerDesk &d) {
             // The same detour over row 1 as in the list above, so that the memo of row 0 is
             // loaded before typing.
             d.engine().grid()->selectRow(1);
             d.engine().grid()->selectRow(0);
             QTest::keyClicks(d.engine().memoEditor(), "abc");
         },
         [](CallerDesk &d) { d.engine().saveMemo(); }, [](const CallerDesk &d) { return d.memo().contains("abc"); },
         [](const CallerDesk &d) { return d.engine().memoChanged() && d.engine().memoEditor()->toPlainText().contains("abc"); }},
        {"the big popup's memo", DataRight::Edit,
         [](CallerDesk &d) {
             d.item(0, 7);
             ASSERT_NE(d.bigPopup(), nullptr);
             d.bigPopup()->MemoCall->setFocus();
             QTest::keyClicks(d.bigPopup()->MemoCall, "abc");
         },
         [](CallerDesk &d) { QTest::keyClick(d.bigPopup()->MemoCall, Qt::Key_F11); },
         [](const CallerDesk &d) { return d.memo().contains("abc"); },
         [](const CallerDesk &d) { return d.bigPopup()->memoEditing(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CallerDesk desk(true);
        if (::testing::Test::HasFatalFailure())
            return;
        desk.messages.answers = {true, true};
        c.begin(desk);
        // Nothing may have been told so far, or the exact comparison after finish could not say
        // which step caused a message.
        ASSERT_TRUE(desk.messages.messages.isEmpty()) << desk.messages.messages.join(" | ").toStdString();
        // Only the file changes; the open windows are not told, so finish has to look the right up
        // afresh.
        desk.setRights(false);
        c.finish(desk);
        EXPECT_FALSE(c.stored(desk));
        // The whole list is compared: the refusal appears once and nothing else with it.
        EXPECT_EQ(desk.messages.messages, QStringList{dq::rightRefusalText(c.right)});
        EXPECT_TRUE(c.kept(desk));
    }
}

// DQRUN logged the user in and DQCaller took that user's rights; DQRUN ends and takes them
// back. DQCaller tells it once, with the ways to log in again, and refuses what it refuses as
// before, without repeating the notice; a new login that ends is told again.
TEST(CallerRights, TheEndOfTheLoginItRanOnIsToldOnce)
{
    CallerDesk desk(true);
    if (::testing::Test::HasFatalFailure())
        return;
    // With a check every 20 ms, each wait of 150 ms below spans several checks, enough for a wrong
    // or repeated notice to show.
    desk.bar->setLoginCheckInterval(20);
    const tUserRec user = DQPass21Logic::screenRows({}).value(0);
    // The second round shows that a new login arms the notice again after it was given once.
    for (int round : {1, 2}) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(LoginSession::begin(LoginSession::kDQRun, user));
        QTest::qWait(150);
        EXPECT_TRUE(desk.messages.messages.isEmpty()) << "logged in: nothing to tell";
        xEndLogin(LoginSession::kDQRun);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !desk.messages.messages.isEmpty(); }, 3000));
        // Waits on after the first notice, so that a second one would be in the list compared
        // next.
        QTest::qWait(150);
        EXPECT_EQ(desk.messages.messages, QStringList{TFormMainDQCaller::kLoginEndedMessage});
        desk.messages.messages.clear();
        // Copying a call needs the right to add, which ended with the login: the refusal must come
        // alone, without the notice again.
        desk.key(0, Qt::Key_F6);
        QTest::qWait(150);
        EXPECT_EQ(desk.messages.messages, QStringList{dq::rightRefusalText(DataRight::Add)});
        // Emptied because the next round starts by expecting no message while logged in.
        desk.messages.messages.clear();
    }
}

} // namespace
