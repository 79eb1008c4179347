// DQCaller's window registry: the 22 windows in order, registrations by number and by the
// libraries' names, and the answer of the auto-close rule (is a window for one use open).
#include "../customers/CustomerTables.h"
#include "CallerWindows.h"
#include "TestSupport.h"
#include "uMainDQCaller.h"
#include "customers/persons/uPriMain.h"

#include <QCoreApplication>
#include <QDialog>
#include <QProcess>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Takes the window registry through registration, creation and the question whether a window for
// one use is open, and at the end starts a real bar with the libraries' own registrations.
// Registrations are static and shared by the whole process, while a CallerWindows object built on
// a bar makes and returns the windows. A test therefore registers first, then builds the object
// and calls createAll. The fixture empties the registry around each of its tests; the last test
// needs the real registrations and does its work in a child process.
class CallerWindowsTest : public ::testing::Test {
protected:
    void SetUp() override { CallerWindows::clearRegistrations(); }
    // Factories may hold references to a test's locals, as the one that fills the list made does,
    // so none may stay registered after the test.
    void TearDown() override { CallerWindows::clearRegistrations(); }
};

TEST_F(CallerWindowsTest, TheTableAndWhatMayBeRegistered)
{
    // Numbers start at 1 and the index at 0, so entry 21 is window 22.
    const CallerWindows::Slot *t = CallerWindows::table();
    for (int i = 0; i < CallerWindows::kCount; ++i)
        EXPECT_EQ(t[i].number, i + 1);
    struct Case {
        const char *name;
        int number;
        bool registers;
    };
    // Having a number is not enough: windows 1 and 3 are in the table and are still refused. A
    // name outside the table gives number 0.
    const Case cases[] = {
        {"FormMainDQCaller", 1, false}, // the bar is the program's own
        {"FormDQFront", 2, true},       {"FormDQCallerMain", 3, false}, // so is the engine
        {"FormPriMain", 11, true},      {"FormDQECashPri", 20, true},
        {"FormDQTaxBaro", 22, true},    {"FormPriRep", 0, false}, // a window of DQRUN only
        {"FormDQMyIP", 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CallerWindows::numberOf(c.name), c.number);
        EXPECT_EQ(CallerWindows::registerByName(c.name, [](QWidget *) { return new QWidget; }), c.registers);
        // For the names with number 0 this asks about window 0, which has to answer false as well.
        EXPECT_EQ(CallerWindows::isRegistered(c.number), c.registers);
    }
    // 23 is one past the last number. The next line uses 5, a number that may be registered, so
    // there the empty factory alone is the reason for the refusal.
    EXPECT_FALSE(CallerWindows::registerWindow(23, [](QWidget *) { return new QWidget; }));
    EXPECT_FALSE(CallerWindows::registerWindow(5, {}));
}

TEST_F(CallerWindowsTest, LongLivedWindowsAreCreatedInOrderAndKept)
{
    QList<int> made;
    // n is captured by value because the outer call has long returned when the window is made;
    // made is captured by reference so that all factories write to one list.
    auto factory = [&made](int n) {
        return [&made, n](QWidget *bar) {
            made << n;
            auto *w = new QWidget(bar, Qt::Window);
            w->setObjectName(QStringLiteral("Form%1").arg(n));
            return w;
        };
    };
    // Registered out of order on purpose, so the sorted result below cannot come from the order of
    // registration.
    for (int n : {21, 4, 11, 2})
        ASSERT_TRUE(CallerWindows::registerWindow(n, factory(n)));
    // The third argument, false, makes window 5 a single-use one, which createAll passes over.
    ASSERT_TRUE(CallerWindows::registerWindow(5, factory(5), false));
    QWidget bar;
    CallerWindows windows(&bar);
    windows.createAll();
    EXPECT_EQ(made, (QList<int>{2, 4, 11, 21})) << "in the program's order, single-use and unregistered skipped";
    QWidget *person = windows.created(11);
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(windows.window(11), person);
    // The factory sets no such flag, so it is the registry that puts the window on top.
    EXPECT_TRUE(person->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(windows.window(7), nullptr) << "nobody registered the company window";
    EXPECT_EQ(windows.created(5), nullptr);
    QWidget *view = windows.window(5);
    ASSERT_NE(view, nullptr);
    // The factory does not set this either. A window made for each use has to delete itself on
    // closing, or every use would leave one behind.
    EXPECT_TRUE(view->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_NE(windows.window(5), view) << "a single-use window is made for each use";
    // Four from createAll and two from the calls of window(5); window(11) returned the existing
    // one and window(7) made none.
    EXPECT_EQ(made.size(), 6);
}

TEST_F(CallerWindowsTest, OnlyAWindowForOneUseCountsAsOpen)
{
    ASSERT_TRUE(CallerWindows::registerWindow(11, [](QWidget *bar) { return new QWidget(bar, Qt::Window); }));
    QWidget bar(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
    bar.setObjectName("FormMainDQCaller");
    bar.show();
    CallerWindows windows(&bar);
    windows.createAll();
    windows.created(11)->show();
    QWidget engine(nullptr, Qt::Tool);
    engine.setObjectName("FormMainDQCallerEngine"); // the bar and the engine never count
    engine.show();
    QWidget popup(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    popup.setObjectName("FormDQCallerBig"); // the program's popups neither
    popup.show();
    // Not shown, so being a dialog does not by itself make it count as open.
    QDialog hidden;
    EXPECT_TRUE(CallerWindows::singleUseWindows().isEmpty());
    EXPECT_FALSE(CallerWindows::singleUseWindowOpen());

    // Declared after its parent, so it is destroyed first; the other way round the bar would
    // delete an object on the stack.
    QDialog search(&bar);
    search.setObjectName("FormPriSeek");
    search.show();
    // The whole list is compared while window 11, the engine and the popup are still visible, so
    // it also shows that they stay out.
    EXPECT_EQ(CallerWindows::singleUseWindows(), QList<QWidget *>{&search});
    search.hide();
    EXPECT_FALSE(CallerWindows::singleUseWindowOpen()) << "a closed dialog is no longer open";
    // A question box or entry dialog that stays on top, named or not, is a window for one use.
    QDialog question(&bar, Qt::Dialog | Qt::WindowStaysOnTopHint);
    question.show();
    EXPECT_EQ(CallerWindows::singleUseWindows(), QList<QWidget *>{&question});
    question.hide();
    bar.hide();
    EXPECT_TRUE(windows.created(11)->isVisible()) << "the bar going to the tray leaves the windows open";
}

// The program's own registrations: the windows the libraries lend DQCaller are created by
// the bar in their order (run in a child process, since the libraries install services for
// the whole program).
TEST(CallerProgramWindows, TheLibrariesWindowsAreCreatedByTheBar)
{
    // The variable tells the child from the parent. Without it the child would start a child of
    // its own, and so on.
    if (qEnvironmentVariableIsEmpty("DQ_CALLER_WINDOWS_CHILD")) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DQ_CALLER_WINDOWS_CHILD", "1");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=CallerProgramWindows.*"});
        ASSERT_TRUE(child.waitForFinished(120000));
        // The child's exit code is not 0 when one of its checks fails, which carries the failure
        // to the parent together with the merged output.
        EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
        return;
    }
    dqtest::TempProgramFolder folder;
    dqtest::createTables(folder.path(), {"DQM.DBF", "DQC.DBF", "DQCIDT.DBF", "DQCCM.DBF", "DQMS.DBF", "DQEVENT.DBF", "DQFRONT.DBF"});
    CallerWindows::clearRegistrations();
    // Must come before the bar is built, since the bar creates its windows from what is registered
    // at that time.
    registerCallerLibraryWindows();
    TFormMainDQCaller bar(folder.path(), folder.path());
    for (int n : {2, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 21})
        EXPECT_NE(bar.windows().created(n), nullptr) << n;
    for (int n : {4, 5, 6, 19, 20})
        EXPECT_EQ(bar.windows().created(n), nullptr) << n;
    EXPECT_EQ(bar.personWindow(), bar.windows().created(CallerWindows::kPerson));
    ASSERT_TRUE(bar.StartCallerId());
    EXPECT_TRUE(bar.engine()->button(2)->isEnabled()) << "the consultations window is there";
    bar.newPerson("01012345678", "c1");
    EXPECT_TRUE(bar.personWindow()->isVisible());
    EXPECT_FALSE(CallerWindows::singleUseWindowOpen()) << "the record window lives as long as the program";
}

} // namespace
