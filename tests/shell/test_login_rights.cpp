// DQRUN's start with the login switched on: the user who logs in decides what works. Every way
// into what a right forbids, for a user with every right off and for the administrator: the
// window opened from another, the pop-up item, the button inside a window, F12 with the caret
// still in a box and the main menu. The rights the login wrote are taken back when the program
// ends; DQCaller then asks for the login.
#include "DQPass21Logic.h"
#include "DQRunWindows.h"
#include "DataFolderSetup.h"
#include "Dataset.h"
#include "IniFile.h"
#include "MessageRecorder.h"
#include "TestSupport.h"
#include "UserTableSettings.h"
#include "WinPath.h"
#include "customers/companies/CompanySave.h"
#include "customers/companies/uCorpMain.h"
#include "customers/ledgers/uPriRep.h"
#include "customers/persons/uPriMain.h"
#include "customers/prints/uDQPrt22.h"
#include "customers/siderecords/uDQSaup.h"
#include "uDQLogin.h"
#include "uDQPass21.h"
#include "uDQSmsWindow.h"
#include "uLibDQ.h"
#include "uMainDQ.h"
#include "xEdit.h"
#include "xModule.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include <gtest/gtest.h>

namespace {

using dq::xbase::Dataset;

// Answers the next modal login window with an ID and a password; *asked tells it came.
void answerLogin(const QString &id, const QString &password, bool *asked = nullptr)
{
    QTimer::singleShot(0, [id, password, asked] {
        auto *w = qobject_cast<TFormDQLogin *>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        if (asked)
            *asked = true;
        w->EditUserID->setText(id);
        w->EditUserPass->setText(password);
        QTest::keyClick(w->EditUserPass, Qt::Key_Return);
    });
}

// Runs fn on the modal window of type T once it is up; *shown tells whether it came.
template <typename T> void whenModal(bool *shown, std::function<void(T *)> fn)
{
    QTimer::singleShot(0, [shown, fn] {
        if (auto *w = qobject_cast<T *>(QApplication::activeModalWidget())) {
            *shown = true;
            fn(w);
        }
    });
}

int rowCount(const QString &folder, const std::function<bool(const QString &, Dataset &)> &open)
{
    Dataset t;
    if (!open(folder, t))
        return -1;
    int n = 0;
    for (bool more = t.first(); more && !t.eof(); more = t.next())
        ++n;
    return n;
}

class RightsWays : public ::testing::Test {
public:
    void SetUp() override
    {
        data = tmp.path() + "/DATA";
        ASSERT_TRUE(dq::initDataFolder(data).ok());
        dq::IniFile(dq::winJoin(tmp.path(), "LOG\\DQUSER.INI")).writeString("SERVER", "ServerName", data);
        ASSERT_TRUE(UserTableSettings::writePassNoUse(data, false));
        QList<tUserRec> screen = DQPass21Logic::screenRows({});
        screen[0].UserID = "admin";
        screen[0].UserPass = "a1";
        screen[1] = screen[0];
        screen[1].UserName = QStringLiteral("손님");
        screen[1].UserID = "guest";
        screen[1].UserPass = "g1";
        for (int r = 0; r < DQPass21Logic::RightCount; ++r)
            DQPass21Logic::right(screen[1], DQPass21Logic::Right(r)) = DQPass21Logic::kRefused;
        {
            Dataset users;
            ASSERT_TRUE(openUserTable(users, data));
            ASSERT_TRUE(saveUsers(users, DQPass21Logic::rowsToSave(screen)));
        }
        {
            Dataset dqc, events;
            ASSERT_TRUE(OpenTableDQC(data, dqc, false, false));
            events.setTableName("DQEVENT.DBF");
            ASSERT_TRUE(dq::openerByName("xEventOpen")(data, events, false, false));
            CompanyEntry entry;
            entry.fields = {{"DQM05", "         1"}, {"DQM01", QStringLiteral("한빛상사")}};
            CompanySaveContext c;
            c.dataFolder = data;
            ASSERT_EQ(CompanySave::save(dqc, events, entry, c), PersonSave::Result::Saved);
        }
        registerDQRunWindows();
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->close();
        main.reset();
        xEndLogin(LoginSession::kDQRun);
        xEndLogin(LoginSession::kDQCaller);
    }
    void startAs(const char *id, const char *password)
    {
        answerLogin(id, password);
        ASSERT_TRUE(xRunLogin());
        main = std::make_unique<TFormMainDQ>();
        main->createLongLivedWindows();
        main->show();
    }

    dqtest::TempProgramFolder tmp;
    dqtest::MessageRecorder messages;
    QString data;
    std::unique_ptr<TFormMainDQ> main;
};

// One way in: true when it opened (or wrote) what the right guards.
struct Way {
    const char *what;
    std::function<bool(RightsWays &)> opens;
};

const QList<Way> &ways()
{
    static const QList<Way> list = {
        {"업체자료 -> 사업자정보 (window from a window), F12 in the box writes YQDOC.DBF",
         [](RightsWays &t) {
             t.main->menuAction("MenuCorpMain")->trigger();
             auto *corp = qobject_cast<TFormCorpMain *>(t.main->longLivedWindow("FormCorpMain"));
             if (!corp || !QTest::qWaitForWindowExposed(corp))
                 return false;
             const int before = rowCount(t.data, [](const QString &f, Dataset &d) { return OpenTableYQDOC(f, d, false, false); });
             bool shown = false;
             whenModal<TFormDQSaup>(&shown, [](TFormDQSaup *d) {
                 // Offscreen, a dialog shown from a timer is not made active by itself.
                 QApplication::setActiveWindow(d);
                 TxEdit *box = d->edit("YQDOC12");
                 box->setFocus();
                 QTest::keyClicks(box, "1234567890");
                 QTest::keyClick(box, Qt::Key_F12);
                 if (d->isVisible())
                     QTest::keyClick(d, Qt::Key_Escape);
             });
             QTest::mouseClick(corp->SpeedButtonSAP, Qt::LeftButton);
             corp->close();
             const int after = rowCount(t.data, [](const QString &f, Dataset &d) { return OpenTableYQDOC(f, d, false, false); });
             return shown && after > before;
         }},
        {"개인자료 관리대장 pop-up \"8. 우편라벨인쇄\"",
         [](RightsWays &t) {
             t.main->menuAction("MenuPriRep")->trigger();
             auto *ledger = qobject_cast<TFormPriRep *>(t.main->longLivedWindow("FormPriRep"));
             if (!ledger || !QTest::qWaitForWindowExposed(ledger))
                 return false;
             const bool enabled = ledger->PopUpSenderLabel->isEnabled();
             bool shown = false;
             whenModal<TFormDQSender>(&shown, [](TFormDQSender *d) { d->reject(); });
             ledger->PopUpSenderLabel->trigger();
             ledger->close();
             return enabled || shown;
         }},
        {"문자메시지 \"문장저장하기\" writes DQSMS.DBF",
         [](RightsWays &t) {
             auto *sms = qobject_cast<TFormDQSmsWindow *>(t.main->longLivedWindow("FormDQSmsMunjane"));
             if (!sms)
                 return false;
             sms->show();
             const int before = rowCount(t.data, [](const QString &f, Dataset &d) { return OpenTableDQSMS(f, d, false, false); });
             sms->MemoMessage->setPlainText(QStringLiteral("안내 문자"));
             QTest::mouseClick(sms->SpeedButtonSave, Qt::LeftButton);
             sms->close();
             return rowCount(t.data, [](const QString &f, Dataset &d) { return OpenTableDQSMS(f, d, false, false); }) > before;
         }},
        {"개인자료처리 (menu) print button",
         [](RightsWays &t) {
             t.main->menuAction("MenuPriMain")->trigger();
             auto *person = qobject_cast<TFormPriMain *>(t.main->longLivedWindow("FormPriMain"));
             if (!person || !person->isVisible())
                 return false;
             const bool on = person->SpeedButtonPRT->isEnabled();
             person->close();
             return on;
         }},
        {"main menu 사용자 등록 (administrator)",
         [](RightsWays &t) {
             bool shown = false;
             whenModal<TFormDQPass21>(&shown, [](TFormDQPass21 *d) { d->reject(); });
             t.main->menuAction("MenuPassword")->trigger();
             return shown;
         }},
    };
    return list;
}

TEST_F(RightsWays, NoWayInOpensWhatARightForbids)
{
    struct User {
        const char *id, *password;
        bool open;
    };
    for (const User &u : {User{"guest", "g1", false}, User{"admin", "a1", true}}) {
        startAs(u.id, u.password);
        for (const Way &way : ways()) {
            SCOPED_TRACE(std::string(u.id) + ": " + way.what);
            EXPECT_EQ(way.opens(*this), u.open) << messages.messages.join(" | ").toStdString();
        }
        main.reset();
        xEndLogin(LoginSession::kDQRun);
    }
}

// The business data a user without the change right sees: shown, read-only, not saved.
TEST_F(RightsWays, BusinessDataOpensForViewingWithoutTheChangeRight)
{
    startAs("guest", "g1");
    main->menuAction("MenuCorpMain")->trigger();
    auto *corp = qobject_cast<TFormCorpMain *>(main->longLivedWindow("FormCorpMain"));
    ASSERT_NE(corp, nullptr);
    bool shown = false, readOnly = false, okEnabled = true;
    QString title;
    whenModal<TFormDQSaup>(&shown, [&](TFormDQSaup *d) {
        readOnly = d->edit("YQDOC12")->isReadOnly();
        okEnabled = d->BitBtnOk->isEnabled();
        title = d->GroupBoxSaup->title();
        d->reject();
    });
    QTest::mouseClick(corp->SpeedButtonSAP, Qt::LeftButton);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(readOnly);
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(title, QStringLiteral(" 사업자정보 ( 조회 ) "));
}

// With the login on, rights hold only while the program that logged in runs: when DQRUN ends
// they are taken back, a missing key grants nothing, and DQCaller asks for the login itself.
// While DQRUN runs with a user, DQCaller takes that user's rights without asking. With the
// login off every right is granted and nothing is asked.
TEST_F(RightsWays, DQCallerAsksForTheLoginWhenNobodyIsLoggedIn)
{
    const auto rights = [] {
        return QList<bool>{xRightAdd(), xRightEdit(), xRightDelete(), xRightPrint(), xRightSupervisor(), xRightMoney()};
    };
    const QList<bool> none(6, false), all(6, true);

    EXPECT_EQ(rights(), none) << "no key written yet: nothing granted while the login is on";

    answerLogin("admin", "a1");
    ASSERT_TRUE(xRunLogin());
    EXPECT_EQ(rights(), all);
    EXPECT_TRUE(LoginSession::userLoggedInNow());
    EXPECT_TRUE(xRunCallerLogin()) << "DQRUN runs with a user: no question";
    EXPECT_TRUE(messages.messages.isEmpty());

    xEndLogin(LoginSession::kDQRun);
    EXPECT_EQ(rights(), none) << "taken back when DQRUN ended";
    EXPECT_FALSE(LoginSession::userLoggedInNow());
    const dq::IniFile strings(xProgramLogPath("DQSTRING.INI"));
    for (const char *key : {"NAME", "ID", "ADD", "REP", "DEL", "PRT", "SUP", "COS"})
        EXPECT_FALSE(strings.valueExists("PASS", key)) << key;

    bool asked = false;
    answerLogin("guest", "g1", &asked);
    ASSERT_TRUE(xRunCallerLogin());
    EXPECT_TRUE(asked);
    EXPECT_EQ(rights(), none) << "the guest's own rights";
    EXPECT_EQ(xUserID(), "GUEST");
    xEndLogin(LoginSession::kDQCaller);

    // A program that ended without taking its rights back (a crash) leaves a lock nobody holds:
    // nobody counts as logged in, and the rights it left are taken back before asking.
    LoginSession::begin(LoginSession::kDQRun, DQPass21Logic::screenRows({}).value(0));
    xEndLogin(QStringLiteral("NOBODY")); // another program's end leaves them alone
    EXPECT_TRUE(LoginSession::userLoggedInNow());
    {
        QFile stale(QDir::cleanPath(xProgramLogPath("DQLOGIN-DQCALLER.LCK")));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("999999999\nDQCaller\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    }
    ASSERT_TRUE(dq::IniFile(xProgramLogPath("DQSTRING.INI")).writeString("PASS", "HOLDER", "DQCALLER"));
    EXPECT_FALSE(LoginSession::userLoggedInNow());
    asked = false;
    bool answered = false;
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<TFormDQLogin *>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        asked = true;
        answered = xRightSupervisor(); // what the left-behind rights grant while it asks
        w->reject();
    });
    EXPECT_FALSE(xRunCallerLogin()) << "leaving the login ends DQCaller";
    EXPECT_TRUE(asked);
    EXPECT_FALSE(answered);
    EXPECT_EQ(rights(), none);

    // Login off: every right, no question.
    ASSERT_TRUE(UserTableSettings::writePassNoUse(data, true));
    EXPECT_TRUE(xRunCallerLogin());
    EXPECT_EQ(rights(), all);
}

} // namespace
