// The main window's pictures, the caller-ID command, the remote-support message, a missing or
// read-only data folder, and the exit question with an entry open in the personal record
// window.
#include "DQRunWindows.h"
#include "DQServerLogic.h"
#include "Dataset.h"
#include "DataFolderState.h"
#include "DataFolderSetup.h"
#include "IniFile.h"
#include "MainMenuTable.h"
#include "MessageRecorder.h"
#include "ShareMount.h"
#include "SingleInstance.h"
#include "TestSupport.h"
#include "WinPath.h"
#include "uMainDQ.h"
#include "customers/persons/uPriMain.h"
#include "xEdit.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QDirIterator>
#include <QApplication>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A program folder whose server folder is a fresh data folder.
class MainWithData : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString data = tmp.path() + "/DATA";
        ASSERT_TRUE(dq::initDataFolder(data).errors.isEmpty());
        // Must be written before a test builds the main window, which is expected to work on this
        // folder from its first showing.
        dq::IniFile(dq::winJoin(tmp.path(), "LOG\\DQUSER.INI")).writeString("SERVER", "ServerName", data);
        registerDQRunWindows();
    }
    dqtest::TempProgramFolder tmp;
    dqtest::MessageRecorder messages;
};

} // namespace

// Walks the menu and tool button tables themselves, so an item added to either one is checked
// without touching this test.
TEST(MainWindowPictures, EveryMenuItemAndToolButtonShowsAPictureFromTheIconTheme)
{
    dqtest::TempProgramFolder tmp;
    TFormMainDQ main;
    for (const mainmenu::Menu &menu : mainmenu::menus())
        for (const mainmenu::Item &item : menu.items) {
            // The three checks fail for different reasons: no icon name assigned to the item, a
            // name the theme does not have, or an icon that never reached the menu action.
            EXPECT_FALSE(mainmenu::iconName(item.name).isEmpty()) << item.name.toStdString();
            // Found in a theme, not the style's stand-in.
            EXPECT_TRUE(QIcon::hasThemeIcon(mainmenu::iconName(item.name))) << item.name.toStdString();
            EXPECT_FALSE(main.menuAction(item.name)->icon().isNull()) << item.name.toStdString();
        }
    for (const mainmenu::ToolButton &tb : mainmenu::toolButtons()) {
        QToolButton *b = main.toolButton(tb.name);
        ASSERT_NE(b, nullptr);
        if (tb.handler.isEmpty())
            continue; // the blank button
        EXPECT_FALSE(b->icon().isNull()) << tb.name.toStdString();
        EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        // An icon can be non-null and still have nothing to draw, so a 22 by 22 picture is really
        // requested.
        EXPECT_FALSE(b->icon().pixmap(22, 22).isNull()) << tb.name.toStdString();
    }
    main.createLongLivedWindows();
    main.show();
    // Leaves a maximised state, if there is one, so that the size set next can take effect.
    main.showNormal();
    main.resize(1200, 90);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // The pictures are written for a look by eye; the test itself checks only that they could be
    // saved.
    EXPECT_TRUE(main.grab().save(dqtest::buildOutputFolder() + "/DQRUN-main-pictures.png"));
    // popup() returns at once, unlike exec(), so the open menu can be grabbed on the next line. It
    // has to be hidden again afterwards, or it would stay open as the active popup.
    main.topMenu("SetMenu")->popup(main.mapToGlobal(QPoint(0, 0)));
    EXPECT_TRUE(main.topMenu("SetMenu")->grab().save(dqtest::buildOutputFolder() + "/DQRUN-menu-pictures.png"));
    main.topMenu("SetMenu")->hide();
}

namespace {

// A stand-in for the caller-ID program: it notes each start in started.txt beside itself.
void writeCallerStandIn(const dqtest::TempProgramFolder &tmp, const QString &name, bool executable)
{
    // The line is appended, so a second start would leave "started" twice and fail the comparison
    // with a single line. The path is taken from the script itself, which makes the working
    // directory of the caller irrelevant.
    tmp.write(name, "#!/bin/sh\necho started >> \"$(dirname \"$0\")/started.txt\"\n");
    QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        p |= QFile::ExeOwner;
    // This replaces the whole permission set. Without the execute bit the file exists but cannot
    // be run, which is what the second case of the table below needs.
    QFile::setPermissions(tmp.file(name), p);
}

// What the stand-in wrote within ms. Its shell makes the file before it writes the line: a
// start counts once its line is whole.
QByteArray waitForStarts(const dqtest::TempProgramFolder &tmp, int ms)
{
    const auto written = [&] { return QFileInfo::exists(tmp.file("started.txt")) ? tmp.read("started.txt") : QByteArray(); };
    QElapsedTimer t;
    t.start();
    QByteArray now = written();
    // Ends as soon as a whole line is there, so ms is an upper limit when a start is expected.
    // When none is expected the full time passes. qWait keeps the event loop running meanwhile.
    while (!now.endsWith('\n') && t.elapsed() < ms) {
        QTest::qWait(20);
        now = written();
    }
    return now;
}

TEST(MainWindowCaller, EnabledOnlyWithTheProgramBesideAndStartedByTheToolButton)
{
    struct Case {
        const char *file;
        bool executable, enabled;
    };
    const Case cases[] = {
        {nullptr, false, false},       // not installed
        {"DQCaller", false, false},    // a file that cannot run
        {"DQCaller", true, true},
        {"DQCaller.EXE", true, true},  // the name the installer of the other system uses
        {"DQCallerX", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file ? c.file : "none");
        dqtest::TempProgramFolder tmp;
        dqtest::MessageRecorder messages;
        if (c.file)
            writeCallerStandIn(tmp, c.file, c.executable);
        TFormMainDQ main;
        main.createLongLivedWindows();
        EXPECT_EQ(main.menuAction("MenuDQCaller")->isEnabled(), c.enabled);
        EXPECT_EQ(main.toolButton("SpeedButtonDQCaller")->isEnabled(), c.enabled);
        // Clicked in the disabled cases too: a disabled button ignores the click, and the empty
        // result below proves that nothing was started.
        QTest::mouseClick(main.toolButton("SpeedButtonDQCaller"), Qt::LeftButton);
        // A start may take up to 5 seconds on a slow machine but returns as soon as it is noted;
        // proving that nothing starts costs the full 300 ms per case.
        EXPECT_EQ(waitForStarts(tmp, c.enabled ? 5000 : 300), c.enabled ? QByteArray("started\n") : QByteArray());
        EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join("\n").toStdString();
    }
}

TEST(MainWindowCaller, ARunningCopyIsWokenNotStartedAgain)
{
    dqtest::TempProgramFolder tmp;
    dqtest::MessageRecorder messages;
    writeCallerStandIn(tmp, "DQCaller", true);
    // A copy runs already (it holds the name): it is asked to show itself; nothing is started.
    dq::SingleInstance running(TFormMainDQ::kCallerInstanceName);
    ASSERT_TRUE(running.claim());
    // Has to be connected before the menu is triggered, or an early wake-up would go uncounted.
    QSignalSpy woken(&running, &dq::SingleInstance::woken);
    TFormMainDQ main;
    main.createLongLivedWindows();
    ASSERT_TRUE(main.menuAction("MenuDQCaller")->isEnabled());
    main.menuAction("MenuDQCaller")->trigger();
    // wait() reports only a signal that arrives while it runs. If the wake-up came during
    // trigger() it returns false after 3 seconds, and the count decides instead.
    ASSERT_TRUE(woken.wait(3000) || woken.size() == 1);
    EXPECT_EQ(woken.size(), 1);
    EXPECT_EQ(waitForStarts(tmp, 300), QByteArray());
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join("\n").toStdString();
}

// Covers both directions of a change while the main window is up: opening the menu looks for the
// program again, and a click after its removal ends in a message instead of silence.
TEST(MainWindowCaller, AProgramRemovedAfterStartIsReportedAndAnInstalledOneIsFoundWhenTheMenuOpens)
{
    dqtest::TempProgramFolder tmp;
    dqtest::MessageRecorder messages;
    TFormMainDQ main;
    main.createLongLivedWindows();
    ASSERT_FALSE(main.menuAction("MenuDQCaller")->isEnabled());
    writeCallerStandIn(tmp, "DQCaller", true);
    QMenu *menu = main.topMenu("CoinMenu");
    menu->popup(QPoint(0, 0));
    EXPECT_TRUE(main.menuAction("MenuDQCaller")->isEnabled());
    // Opening the menu refreshes the tool button as well, although the button is not part of that
    // menu.
    EXPECT_TRUE(main.toolButton("SpeedButtonDQCaller")->isEnabled());
    menu->hide();

    // The menu is not opened again after the removal, so the button is still enabled and the click
    // really reaches the start attempt.
    ASSERT_TRUE(QFile::remove(tmp.file("DQCaller")));
    QTest::mouseClick(main.toolButton("SpeedButtonDQCaller"), Qt::LeftButton);
    // Asserted, not merely expected, because the next line reads the first element.
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].startsWith(QStringLiteral("발신자표시 프로그램 DQCaller.EXE")));
}

// The fresh program folder has no settings written by the test, so the help site is unset. The
// message is compared with the shared constant, so a reworded place name needs no change here.
TEST(MainWindowRemote, AnUnsetSiteNamesTheBoxOfTheServerWindow)
{
    dqtest::TempProgramFolder tmp;
    dqtest::MessageRecorder messages;
    TFormMainDQ main;
    main.menuAction("MenuRemote")->trigger();
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].contains(DQServerLogic::kHelpSitePlace)) << messages.messages[0].toStdString();
}

TEST_F(MainWithData, ExitWithAnEntryInProgressAsksBeforeAnythingClosesAndNoKeepsItAll)
{
    TFormMainDQ main;
    main.createLongLivedWindows();
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    auto *person = qobject_cast<TFormPriMain *>(main.longLivedWindow("FormPriMain"));
    ASSERT_NE(person, nullptr);
    main.toolButton("SpeedButtonPri")->click();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(person));
    person->SpeedButtonNew->click();
    ASSERT_EQ(person->mode(), PersonMode::Insert);
    // Gives the new record unsaved content; the text must survive the first exit attempt.
    person->edit("DQM01")->SetText(QStringLiteral("홍길동"));

    // "아니오": the program stays as it was, the main window and the entry included.
    messages.answers.push_back(false);
    // The exit question is answered from the queue filled beforehand, since click() returns only
    // after the question has been dealt with.
    main.toolButton("SpeedButtonExit")->click();
    QApplication::processEvents();
    // The recorder's count runs on through the test: one question here, two after the second
    // attempt.
    EXPECT_EQ(messages.questions.size(), 1);
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(person->isVisible());
    EXPECT_EQ(person->mode(), PersonMode::Insert);
    EXPECT_EQ(person->edit("DQM01")->GetText().trimmed(), QStringLiteral("홍길동"));

    // "예": the entry is dropped and everything closes.
    messages.answers.push_back(true);
    // The second attempt goes through the menu, so both ways out are shown to ask.
    main.menuAction("MenuExit")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(messages.questions.size(), 2);
    EXPECT_FALSE(person->isVisible());
    EXPECT_FALSE(main.isVisible());
    // Closing hides the record window without destroying it, so its mode can still be read. View
    // shows that the entry was given up.
    EXPECT_EQ(person->mode(), PersonMode::View);
}

// Call this before building the main window, as the tests below do.
void setServerFolder(const dqtest::TempProgramFolder &tmp, const QString &folder)
{
    dq::IniFile(dq::winJoin(tmp.path(), "LOG\\DQUSER.INI")).writeString("SERVER", "ServerName", folder);
}

// Takes write permission away from a folder and its files (and gives it back at the end).
class ReadOnlyFolder {
public:
    // Works by scope. Declare it before the main window, so that the window is gone when the
    // permissions come back, and let it end before the temporary folder, whose removal needs write
    // access.
    explicit ReadOnlyFolder(const QString &folder) : folder_(folder) { set(false); }
    ~ReadOnlyFolder() { set(true); }

private:
    // Taking away clears the write bits of owner, group and others; giving back restores only the
    // owner's. A file with rw-rw-r-- becomes r--r--r-- and ends as rw-r--r--.
    void set(bool writable)
    {
        QDirIterator it(folder_, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        // The iterator does not report the starting folder, so it is put in by hand. The list is
        // completed before any permission changes, so the walk is not affected by them.
        QStringList paths{folder_};
        while (it.hasNext())
            paths << it.next();
        for (const QString &p : std::as_const(paths)) {
            QFile::Permissions perms = QFile::permissions(p);
            const QFile::Permissions w = QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther;
            QFile::setPermissions(p, writable ? (perms | QFile::WriteOwner | QFile::WriteUser) : (perms & ~w));
        }
    }
    QString folder_;
};

TEST(MainWindowDataFolder, AMissingFolderIsToldOnceByNameAndTheRecordWindowOffersNothing)
{
    dqtest::TempProgramFolder tmp;
    dqtest::MessageRecorder messages;
    // Only the path is made up; the folder is never created.
    const QString missing = tmp.path() + "/NOWHERE";
    setServerFolder(tmp, missing);
    registerDQRunWindows();
    TFormMainDQ main;
    main.createLongLivedWindows();
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    ASSERT_EQ(messages.messages.size(), 1) << messages.messages.join("\n").toStdString();
    const QString told = messages.messages[0];
    EXPECT_TRUE(told.contains(missing)) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("환경정보 - 서버지정"))) << told.toStdString();
    // The message has to be about the folder as a whole, not about the first table that could not
    // be opened.
    EXPECT_FALSE(told.contains(QStringLiteral(".DBF"))) << told.toStdString();

    // The record window says nothing more and offers no button that could do nothing.
    auto *person = qobject_cast<TFormPriMain *>(main.longLivedWindow("FormPriMain"));
    ASSERT_NE(person, nullptr);
    main.toolButton("SpeedButtonPri")->click();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(person));
    EXPECT_EQ(messages.messages.size(), 1) << messages.messages.join("\n").toStdString();
    for (QToolButton *b : {person->SpeedButtonNew, person->SpeedButtonRep, person->SpeedButtonDel, person->SpeedButtonSort})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(person->BitBtnExit->isEnabled());
    // The key is tried as well as the button, since a shortcut can reach the command without
    // passing the disabled button.
    QTest::keyClick(person, Qt::Key_F2);
    EXPECT_EQ(person->mode(), PersonMode::View);
    person->close();
    // Started again on the same folder: still said once in this run.
    main.ApplyStartupSettings();
    // The count covers the whole test: the first showing, the record window and this repeated
    // start together give one message.
    EXPECT_EQ(messages.messages.size(), 1);
}

// The person is saved by a first main window that is destroyed before write permission goes, so
// the second one starts on a folder that was read-only from its beginning.
TEST_F(MainWithData, AReadOnlyFolderIsToldOnceAndShownWithItsWritingButtonsOff)
{
    const QString data = tmp.path() + "/DATA";
    {
        // One person to show.
        TFormMainDQ main;
        main.createLongLivedWindows();
        auto *person = qobject_cast<TFormPriMain *>(main.longLivedWindow("FormPriMain"));
        person->show();
        person->SpeedButtonNew->click();
        person->edit("DQM01")->SetText(QStringLiteral("읽기전용"));
        ASSERT_TRUE(person->SaveCustomer()) << messages.messages.join("\n").toStdString();
        person->close();
    }
    ASSERT_TRUE(messages.messages.isEmpty()) << messages.messages.join("\n").toStdString();
    ReadOnlyFolder readOnly(data);
    // Confirms the setup before any window is involved: if the folder were still seen as writable,
    // the checks below would fail for a misleading reason.
    EXPECT_EQ(DataFolderState::check(data).kind(), DataFolderState::Kind::ReadOnly);

    TFormMainDQ main;
    main.createLongLivedWindows();
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    ASSERT_EQ(messages.messages.size(), 1) << messages.messages.join("\n").toStdString();
    EXPECT_TRUE(messages.messages[0].contains(data));
    EXPECT_TRUE(messages.messages[0].contains(QStringLiteral("읽기 전용")));
    EXPECT_TRUE(messages.messages[0].contains(QStringLiteral("환경정보 - 서버지정")));

    auto *person = qobject_cast<TFormPriMain *>(main.longLivedWindow("FormPriMain"));
    main.toolButton("SpeedButtonPri")->click();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(person));
    EXPECT_EQ(messages.messages.size(), 1) << messages.messages.join("\n").toStdString();
    EXPECT_EQ(person->edit("DQM01")->GetText().trimmed(), QStringLiteral("읽기전용"));
    // The record is displayed from a table opened read-only, so viewing needs no write access.
    EXPECT_TRUE(person->table().readOnly());
    for (QToolButton *b : {person->SpeedButtonNew, person->SpeedButtonRep, person->SpeedButtonDel, person->SpeedButtonMEM})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // Sorting and moving between records stay available here, whereas with a missing folder the
    // sort button is off too.
    EXPECT_TRUE(person->SpeedButtonSort->isEnabled());
    EXPECT_TRUE(person->NavFirst->isEnabled());
    QTest::keyClick(person, Qt::Key_F3);
    EXPECT_EQ(person->mode(), PersonMode::View);
    person->close();
}

// The same warning as the caller-ID program's, from the same code, once at the first showing.
TEST_F(MainWithData, AFolderWhoseLocksStayOnThisPcIsWarnedAboutOnce)
{
    // A mount table lists resolved paths, so a temporary folder reached through a symbolic link
    // would not match otherwise. The folder must exist already, because canonicalFilePath() is
    // empty for a missing one.
    const QString data = QFileInfo(tmp.path() + "/DATA").canonicalFilePath();
    // Two mounts in the layout of Linux's mountinfo: a local ext4 root, and a CIFS share mounted
    // exactly on the data folder. Its nobrl option keeps byte-range locks from being sent to the
    // server, which is what the warning is about.
    tmp.write("mountinfo", "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n90 22 0:250 / " + data.toUtf8()
                               + " rw,relatime - cifs //srv/dq rw,vers=3.1.1,nobrl\n");
    // The path is a setting shared beyond this test, so the earlier value is kept and put back
    // once the main window is gone.
    const QString previous = dq::setMountInfoPath(tmp.file("mountinfo"));
    {
        TFormMainDQ main;
        // Shown twice with a hide between, so a warning tied to each showing would be counted
        // twice.
        main.show();
        main.hide();
        main.show();
    }
    dq::setMountInfoPath(previous);
    ASSERT_EQ(messages.messages.size(), 1) << messages.messages.join("|").toStdString();
    EXPECT_TRUE(messages.messages[0].contains("\"nobrl\""));
}

} // namespace
