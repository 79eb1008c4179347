/*
 * Checks the start-up settings and the main window against a throwaway program folder, which a
 * test fills with ini files before the code under test reads them. Window tests register the
 * window factories they need first, then build TFormMainDQ, then create its long-lived windows,
 * and from there reach actions, buttons and windows by name. Registration goes through free or
 * static functions, so it is not tied to one main window object. Menu items are triggered in code,
 * and a recorder collects messages so that a test can count and read them.
 */
#include "MessageRecorder.h"
#include "StartupSettings.h"
#include "TestSupport.h"
#include "uDQCalendar.h"
#include "uMainDQ.h"

#include "Cp949.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
// A fixed day keeps the caption predictable: 5 March 2024 is a Tuesday, which appears as
// 2024.03.05/화.
const QDate kTuesday(2024, 3, 5);
}

// Runs three ini contents through StartupSettings::read. With no settings the default title, the
// date and full screen are expected. AppMode=1 lets AppName replace the title, while AppMode=0
// keeps the default although AppName is present. DateShowMode=0 drops the bracketed date, and a
// missing DateShowMode keeps it.
TEST(StartupSettings, CaptionTitleAndWindowState)
{
    struct Case {
        QByteArray ini;
        QString title, caption;
        bool full;
    };
    const QList<Case> cases = {
        {"", QStringLiteral("개인정보"), QStringLiteral("【 2024.03.05/화 】 개인정보   사용자명: 홍길동"), true},
        {"[SERVER]\r\nAppMode=1\r\nAppName=우리가게\r\nDispFullMode=0\r\n", QStringLiteral("우리가게"),
         QStringLiteral("【 2024.03.05/화 】 우리가게   사용자명: 홍길동"), false},
        {"[SERVER]\r\nAppMode=0\r\nAppName=우리가게\r\nDateShowMode=0\r\n", QStringLiteral("개인정보"),
         QStringLiteral("개인정보   사용자명: 홍길동"), true},
    };
    for (const Case &c : cases) {
        dqtest::TempProgramFolder tmp;
        // The empty case writes no file at all, so it covers a missing DQUSER.INI. The other texts
        // are UTF-8 in this source and are converted to CP949 before they are written, since the
        // Korean AppName is expected to be read from that encoding.
        if (!c.ini.isEmpty())
            tmp.write("LOG/DQUSER.INI", dq::cp949::encode(QString::fromUtf8(c.ini)));
        const StartupSettings s = StartupSettings::read(tmp.path(), QStringLiteral("홍길동"), kTuesday);
        EXPECT_EQ(s.title, c.title);
        EXPECT_EQ(s.caption, c.caption);
        EXPECT_EQ(s.fullScreen, c.full);
        EXPECT_FALSE(s.corpRelabel);
    }
}

TEST(StartupSettings, CompanyRelabelling)
{
    dqtest::TempProgramFolder tmp;
    // The blanks around the word are deliberate: corpWord must come back trimmed, or every caption
    // built from it would carry them.
    tmp.write("LOG/corpmain.ini", dq::cp949::encode(QStringLiteral("[SET]\r\nCCorpMode=Y\r\nFCorpMode=  학원  \r\n")));
    StartupSettings s = StartupSettings::read(tmp.path(), "x", kTuesday);
    ASSERT_TRUE(s.corpRelabel);
    EXPECT_EQ(s.corpWord, QStringLiteral("학원"));
    const CorpCaptions cc = CorpCaptions::forWord(s.corpWord);
    EXPECT_EQ(cc.toolButton, QStringLiteral("학원자료"));
    // The leading blank belongs to the expected caption, so trimming applies to the word read from
    // the ini and not to the captions made from it.
    EXPECT_EQ(cc.formMain, QStringLiteral(" 학원 자료관리"));

    // Replaces the ini with one that still turns relabelling on but gives no word. The second read
    // must then fall back to 병원 and not keep 학원 from the first.
    tmp.write("LOG/corpmain.ini", "[SET]\r\nCCorpMode=Y\r\n");
    s = StartupSettings::read(tmp.path(), "x", kTuesday);
    EXPECT_EQ(s.corpWord, QStringLiteral("병원"));
}

TEST(MainWindow, MenusToolBarAndUnbuiltWindowsDisabled)
{
    dqtest::TempProgramFolder tmp;
    dqtest::MessageRecorder messages;
    TFormMainDQ main;
    main.createLongLivedWindows();

    QStringList tops;
    for (QAction *a : main.menuBar()->actions())
        tops << a->text();
    // The comparison is exact, so the order of the menus, the mnemonics and the trailing blanks of
    // each caption all count.
    EXPECT_EQ(tops, (QStringList{QStringLiteral("개인관리(&V)  "), QStringLiteral("업체관리(&W)   "),
                                 QStringLiteral("일정/금전관리(&X)    "), QStringLiteral("부가서비스(&Y)     "),
                                 QStringLiteral("환경정보(&Z)    ")}));
    // Fatal if missing, because the next line dereferences the action.
    ASSERT_NE(main.menuAction("MenuExit"), nullptr);
    EXPECT_TRUE(main.menuAction("MenuExit")->isEnabled());
    EXPECT_TRUE(main.menuAction("MenuLogo")->isEnabled());
    // A window this build does not have yet: its item and tool button are disabled.
    if (!main.longLivedWindow("FormCoinMain")) {
        EXPECT_FALSE(main.menuAction("MenuCoinMain")->isEnabled());
        EXPECT_FALSE(main.toolButton("SpeedButtonCoin")->isEnabled());
    }
    EXPECT_FALSE(main.toolButton("SpeedButton2")->isEnabled());
    EXPECT_EQ(main.toolButton("SpeedButtonMailSend")->text(), QStringLiteral("e-메일전송"));
}

TEST(MainWindow, RefusedRightsShowTheirMessage)
{
    dqtest::TempProgramFolder tmp;
    // SUP=N takes the supervisor right away, which is what the password menu item is expected to
    // ask for.
    tmp.write("LOG/DQSTRING.INI", dqtest::loginRights("SUP=N\r\n"));
    // Rights are only asked when the shared [PASS] PassNoUse says so.
    tmp.write("LOG/DQUSER.INI", dq::cp949::encode(QStringLiteral("[SERVER]\r\nServerName=") + tmp.path() + "\r\n[PASS]\r\nPassNoUse=N\r\n"));
    dqtest::MessageRecorder messages;
    // Static, so the lambda can set it without a capture and it still exists should the registered
    // function be called after this test has ended.
    static bool ran = false;
    TFormMainDQ::registerModal("TFormDQPass21", [](TFormMainDQ *) { ran = true; return 0; });
    TFormMainDQ main;
    // The rights check has to come before the registered modal runs. A refusal therefore shows in
    // two ways: ran stays false and exactly one message is recorded.
    main.menuAction("MenuPassword")->trigger();
    EXPECT_FALSE(ran);
    // Fatal on a wrong count, since the next line reads element 0.
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].startsWith(QStringLiteral("관리자 권한이 없습니다.")));
}

TEST(MainWindow, Screenshot)
{
    dqtest::TempProgramFolder tmp;
    TFormMainDQ main;
    main.createLongLivedWindows();
    main.resize(1014, 80);
    main.show();
    main.ApplyStartupSettings();
    // With no ini in the folder the startup settings ask for full screen, as the first case of the
    // caption test shows. The window is put back to normal and sized again so that the picture
    // keeps its 1014 by 80 format.
    main.showNormal();
    main.resize(1014, 80);
    EXPECT_TRUE(main.windowTitle().contains(QStringLiteral("개인정보")));
    EXPECT_TRUE(main.grab().save(dqtest::buildOutputFolder() + "/DQRUN-main.png"));
}

#include "DQRunWindows.h"
#include "DataFolderSetup.h"
#include "IniFile.h"
#include "WinPath.h"

TEST(MainWindow, OpenCustomerShowsThePersonalRecordWindowForEveryKindButC)
{
    dqtest::TempProgramFolder tmp;
    dqtest::MessageRecorder messages;
    const QString data = tmp.path() + "/DATA";
    // A real data folder is created first and then named as ServerName, so that the record windows
    // have tables to open.
    ASSERT_TRUE(dq::initDataFolder(data).errors.isEmpty());
    dq::IniFile(dq::winJoin(tmp.path(), "LOG\\DQUSER.INI")).writeString("SERVER", "ServerName", data);
    // Registered before createLongLivedWindows, which needs to know the windows by then. Without
    // it FormPriMain could be absent and its menu item disabled.
    registerDQRunWindows();
    TFormMainDQ main;
    main.createLongLivedWindows();
    QWidget *person = main.longLivedWindow("FormPriMain");
    ASSERT_NE(person, nullptr);
    EXPECT_TRUE(main.menuAction("MenuPriMain")->isEnabled());
    EXPECT_TRUE(main.toolButton("SpeedButtonPri")->isEnabled());
    // The empty kind is included on purpose: it must lead to the personal window just as M and P
    // do.
    for (const QString kind : {"M", "P", ""}) {
        // Hidden before each round, so that a visible window proves this call showed it and not
        // the one before.
        person->hide();
        // The customer code is right-aligned in ten characters: nine blanks and the digit 1.
        EXPECT_TRUE(main.OpenCustomer(nullptr, "", "         1", kind, "", ""));
        EXPECT_TRUE(person->isVisible()) << kind.toStdString();
    }
    // Kind "C" shows the company record window.
    QWidget *company = main.longLivedWindow("FormCorpMain");
    ASSERT_NE(company, nullptr);
    EXPECT_TRUE(main.menuAction("MenuCorpMain")->isEnabled());
    // Hidden again so that the later check can tell that kind C left the personal window alone.
    person->hide();
    EXPECT_TRUE(main.OpenCustomer(nullptr, "", "         1", "C", "", ""));
    EXPECT_TRUE(company->isVisible());
    EXPECT_FALSE(person->isVisible());
    company->close();
    person->close();
}

TEST(MainWindow, CalendarMenuShowsTheCalendarWindow)
{
    dqtest::TempProgramFolder tmp;
    registerDQRunWindows();
    TFormMainDQ main;
    QAction *menu = main.menuAction("MenuCalendar");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isEnabled());
    QString shown;
    // Queued before the trigger because the calendar is modal and trigger() does not return until
    // it closes. The timer fires inside the calendar's own event loop, reads the selected text and
    // rejects the dialog. If another window or none is modal, shown stays empty and the comparison
    // at the end fails.
    QTimer::singleShot(0, [&shown] {
        if (auto *calendar = qobject_cast<TFormDQCalendar *>(QApplication::activeModalWidget())) {
            shown = calendar->SelectedText();
            calendar->reject();
        }
    });
    menu->trigger();
    EXPECT_EQ(shown, QDate::currentDate().toString("yyyy.MM.dd"));
}

#include "customers/companies/CorpMainServices.h"
#include "customers/ledgers/CorpRepServices.h"
#include "customers/persons/PriMainServices.h"
#include "customers/ledgers/PriRepServices.h"
#include "customers/consultations/uDQFront.h"
#include "customers/transactions/uDQModelMain.h"

// The windows of one library reach those of another only through what the program installs
// at start; a missing installation leaves a button disabled for good.
TEST(MainWindow, EveryLibraryInstallsWhatTheOthersAsk)
{
    // The single call under test: after it, each name in the lists below must yield a callable.
    // Non-fatal checks are used, so one run reports each missing installation by name.
    registerDQRunWindows();
    for (const QString &name : {PriRepServices::kLabels, PriRepServices::kSms, PriRepServices::kMail,
                                PriRepServices::kMemoScan, PriRepServices::kLedgerReport})
        EXPECT_TRUE(bool(PriRepServices::action(name))) << "personal ledger: " << name.toStdString();
    for (const QString &name : {CorpMainServices::kLedger, CorpMainServices::kOtherDetails, CorpMainServices::kMemo,
                                CorpMainServices::kPicture, CorpMainServices::kSerials, CorpMainServices::kRelated,
                                CorpMainServices::kDocuments, CorpMainServices::kCalls, CorpMainServices::kSms,
                                CorpMainServices::kMail, CorpMainServices::kSeek, CorpMainServices::kSort,
                                CorpMainServices::kAll, CorpMainServices::kCard})
        EXPECT_TRUE(bool(CorpMainServices::sideWindow(name))) << "company window: " << name.toStdString();
    for (const QString &name : {PriMainServices::kFamily, PriMainServices::kDays, PriMainServices::kLedger,
                                PriMainServices::kOtherDetails, PriMainServices::kTailoring, PriMainServices::kRelated,
                                PriMainServices::kSms, PriMainServices::kMail, PriMainServices::kCalls,
                                PriMainServices::kDocuments, PriMainServices::kMemo, PriMainServices::kPicture,
                                PriMainServices::kAllPersons, PriMainServices::kDataCard})
        EXPECT_TRUE(bool(PriMainServices::sideWindow(name))) << "personal window: " << name.toStdString();
    for (const QString &name : {CorpRepServices::kLabels, CorpRepServices::kSms, CorpRepServices::kMail,
                                CorpRepServices::kMemoScan})
        EXPECT_TRUE(bool(CorpRepServices::action(name))) << "company ledger: " << name.toStdString();
    EXPECT_TRUE(bool(TFormDQFront::smsHook())) << "consultations: SMS";
    // The setter hands back the function installed before, so passing an empty one is the way to
    // look at it. This removes the company search for a moment, and the call after the check puts
    // it back for tests that run later in the same process.
    const auto seek = TFormDQModelMain::SetCorpSeek({});
    EXPECT_TRUE(bool(seek)) << "shipments: the company search";
    TFormDQModelMain::SetCorpSeek(seek);
}

#include "Dataset.h"
#include "uDMMake.h"

TEST(MainWindow, AnniversaryMenuShowsTheListWhoseJumpOpensTheRecordWindow)
{
    dqtest::TempProgramFolder tmp;
    dqtest::MessageRecorder messages;
    const QString data = tmp.path() + "/DATA";
    ASSERT_TRUE(dq::initDataFolder(data).errors.isEmpty());
    dq::IniFile(dq::winJoin(tmp.path(), "LOG\\DQUSER.INI")).writeString("SERVER", "ServerName", data);
    registerDQRunWindows();
    TFormMainDQ main;
    main.createLongLivedWindows();
    // The cast gives null both when the window is missing and when it is of another class, so one
    // check covers the two.
    auto *list = qobject_cast<TFormDMMake *>(main.longLivedWindow("FormDMMake"));
    ASSERT_NE(list, nullptr);
    QAction *menu = main.menuAction("MenuDMMake");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isEnabled());
    menu->trigger();
    EXPECT_TRUE(list->isVisible());
    // The pointer is tested first, so a list without a table fails the check instead of crashing.
    ASSERT_TRUE(list->table() && list->table()->isOpen());
    ASSERT_TRUE(bool(list->OnOpenCustomer));
    QWidget *person = main.longLivedWindow("FormPriMain");
    ASSERT_NE(person, nullptr);
    // Hidden first, so that its visibility afterwards can only come from the jump. The callback is
    // invoked directly, with the list as the asking window, in place of a user's choice in the
    // list.
    person->hide();
    EXPECT_TRUE(list->OnOpenCustomer(list, "", "         1", "M", "", "0"));
    EXPECT_TRUE(person->isVisible());
    person->close();
    list->close();
}
