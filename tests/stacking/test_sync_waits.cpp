// The sync window while the app server hangs, under a real window manager: 전송[F5] posts a
// row to a stand-in that never answers; meanwhile the window takes keys, the progress window
// is there with its cancel, and a click on the cancel (through the X server) ends the run with
// the rows still waiting. In DQRUN, after each run of the window (전송, 재전송, 메모수신) and
// its closing message the keyboard is back in the sync window, and 메모수신 waits on the
// server with its progress window and cancel.
#include "DqrunOnX.h"
#include "XDesk.h"

#include "../customers/CustomerTables.h"
#include "../customers/SyncServerStandIn.h"

#include "MessageRecorder.h"
#include "TestSupport.h"
#include "customers/sync/DQSyncLogic.h"
#include "customers/sync/TSyncComm.h"
#include "customers/sync/uDQSync.h"
#include "uLibDQ.h"
#include "uDQMessage.h"
#include "uProgressTerm.h"
#include "xModule.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using xdesk::waitUntil;

namespace {

TFormProgressTerm *progressWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<TFormProgressTerm *>(w); p && p->isVisible())
            return p;
    return nullptr;
}

TEST(SyncWaits, AHangingServerLeavesTheWindowAnsweringAndTheCancelWorks)
{
    ASSERT_TRUE(xdesk::onX()) << "runs on an X server with a window manager (run_under_x.sh)";
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    dqtest::createTables(folder.path(), {"DQSYNC.DBF", "DQSYME.DBF"});
    for (const char *id : {"AAAAAAAAAAAAAAA1", "AAAAAAAAAAAAAAA2"})
        dqtest::queueWaiting(folder.path(), QString::fromLatin1(id));
    QTemporaryDir serverDir;
    // The update is never answered: its gate file is never made.
    dqtest::SyncServerStandIn server(serverDir.path(), {{"/CSlogin", dqtest::kSyncOk}, {"/customerUpdate", dqtest::kSyncOk}},
                                     {{"/customerUpdate", serverDir.filePath("never")}});
    ASSERT_GT(server.port, 0);
    dqtest::writeSyncAccount(server.address(), "B", "30");

    TFormDQSync w;
    w.DataFolder = folder.path();
    w.show();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &w; }));
    ASSERT_EQ(w.Grid(DQSyncLogic::Waiting)->rowCount(), 2);

    auto updates = [&] { return server.bodiesTo("/customerUpdate").size(); };
    bool cancelled = false;
    xdesk::Steps steps;
    // The progress window comes up with the keyboard; the user clicks the sync window behind it,
    // which takes keys meanwhile: F10 and typing reach its search box.
    steps.then("the post waits on the server with the progress window up and active",
               [&] { return updates() == 1 && progressWindow() && QApplication::activeWindow() == progressWindow(); },
               [&] {
                   QTableWidget *grid = w.Grid(DQSyncLogic::Waiting);
                   xdesk::click(grid, QPoint(grid->width() / 2, grid->height() - 20));
               })
        .then("the sync window has the keyboard again", [&] { return QApplication::activeWindow() == &w; },
              [&] { xdesk::keys({"F10"}); xdesk::type("abc"); })
        .then("typed text arrives while the post waits", [&] { return w.SearchEdit(DQSyncLogic::Waiting)->text() == "abc"; },
              [&] {
                  TFormProgressTerm *p = progressWindow();
                  xdesk::click(p->BitBtnStop, p->BitBtnStop->rect().center());
              })
        .then("the cancel ends the run", [&] { return !messages.messages.isEmpty(); }, [&] { cancelled = true; });
    xdesk::keys({"F5"});
    EXPECT_TRUE(steps.run(10000));
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(updates(), 1) << "the run stopped at the row it was posting";
    EXPECT_EQ(messages.messages, QStringList{QStringLiteral("전송을 취소하였습니다\r취소하기 전에 0건을 전송하였습니다")})
        << "the post given up is no failure";
    DQSyncLogic logic;
    logic.DataFolder = folder.path();
    EXPECT_EQ(logic.count(DQSyncLogic::Waiting), 2);
    EXPECT_EQ(progressWindow(), nullptr);
    w.close();
}

// DQRUN with its main window, the sync window opened from the menu over it, one change
// waiting, and the app server a stand-in that answers at once except /memo, which it never
// answers.
class SyncWindowOnX : public DqrunOnX {
protected:
    void addRows() override { dqtest::queueWaiting(data_, "AAAAAAAAAAAAAAA1"); }
    QTemporaryDir serverDir;
};

// The result message of each run takes the keyboard; Enter closes it and the sync window has
// the keyboard again: its F5 works at once. 메모수신 on a server that does not answer shows
// its progress window; its cancel (a click) ends the receipt, told as a cancel.
TEST_F(SyncWindowOnX, AfterEachRunAndItsMessageTheKeyboardIsBackInTheSyncWindow)
{
    // The server takes its time over each post: it answers once the test has seen the
    // progress window with the keyboard.
    const QString answer = serverDir.filePath("answer");
    dqtest::SyncServerStandIn server(serverDir.path(),
                                     {{"/CSlogin", dqtest::kSyncOk}, {"/customerUpdate", dqtest::kSyncOk}, {"/memo", ""}},
                                     {{"/customerUpdate", answer}, {"/memo", serverDir.filePath("never")}});
    ASSERT_GT(server.port, 0);
    dqtest::writeSyncAccount(server.address(), "B", "30");
    QWidget *window = openFromMenu("MemuDQSYnc", "FormDQSync");
    auto *sync = qobject_cast<TFormDQSync *>(window);
    ASSERT_NE(sync, nullptr);
    ASSERT_EQ(sync->Tab(), int(DQSyncLogic::Waiting));

    QStringList told;
    auto message = [] { return qobject_cast<TFormDQMessage *>(xdesk::shown("TFormDQMessage")); };
    // A message up with the keyboard: its text noted, Enter pressed.
    auto messageUp = [&] { return message() && xdesk::hasKeyboard(message()); };
    auto readAndClose = [&] {
        told << message()->text();
        xdesk::keys({"Return"});
    };
    auto tabAt = [&](int tab) {
        auto *bar = sync->findChild<QTabBar *>();
        xdesk::click(bar, bar->tabRect(tab).center());
    };
    auto posting = [&](int n) {
        return [&, n] {
            return server.bodiesTo("/customerUpdate").size() == n && progressWindow() && xdesk::hasKeyboard(progressWindow());
        };
    };
    auto answerNow = [&] { QFile(answer).open(QIODevice::WriteOnly); };
    auto answerLater = [&] { QFile::remove(answer); };
    xdesk::Steps steps;
    steps.then("전송 posting with its progress window up", posting(1), answerNow)
        .then("전송's result message", messageUp, [&] {
            answerLater();
            readAndClose();
        })
        .then("the keyboard back in the sync window after 전송", [&] { return keyboardIn(sync); }, [] { xdesk::keys({"F5"}); })
        .then("F5 answers again", messageUp, readAndClose)
        .then("the keyboard back in the sync window", [&] { return keyboardIn(sync) && !message(); }, [&] { tabAt(0); })
        .then("on 전송완료 with the keyboard", [&] { return sync->Tab() == DQSyncLogic::Sent && keyboardIn(sync); },
              [&] {
                  // The sent row ticked with Space, as a user does, then 재전송.
                  QTableWidget *grid = sync->Grid(DQSyncLogic::Sent);
                  xdesk::click(grid, grid->visualItemRect(grid->item(0, 4)).center());
                  xdesk::keys({"space", "F5"});
              })
        .then("재전송 posting with its progress window up", posting(2), answerNow)
        .then("재전송's result message", messageUp, readAndClose)
        .then("the keyboard back in the sync window after 재전송", [&] { return keyboardIn(sync) && !message(); }, [&] { tabAt(2); })
        .then("on 메모수신 with the keyboard", [&] { return sync->Tab() == DQSyncLogic::Memos && keyboardIn(sync); },
              [] { xdesk::keys({"F5"}); })
        .then("the receipt waits on the server with its progress window up",
              [&] { return !server.bodiesTo("/memo").isEmpty() && progressWindow(); },
              [&] {
                  TFormProgressTerm *p = progressWindow();
                  xdesk::click(p->BitBtnStop, p->BitBtnStop->rect().center());
              })
        .then("메모수신's cancel told", messageUp, readAndClose)
        .then("the keyboard back in the sync window after 메모수신", [&] { return keyboardIn(sync) && !message(); });
    xdesk::keys({"F5"});
    EXPECT_TRUE(steps.run(10000));
    EXPECT_EQ(told.join(" | ").toStdString(), QStringList({QStringLiteral("1건을 재전송하였습니다\r0건이 실패하였습니다"),
                                                            QStringLiteral("재전송대상이 없습니다"),
                                                            QStringLiteral("1건을 재전송하였습니다\r0건이 실패하였습니다"),
                                                            QStringLiteral("메모수신을 취소하였습니다\r취소하기 전에 0건을 수신하였습니다")})
                                                   .join(" | ")
                                                   .toStdString());
    EXPECT_EQ(server.bodiesTo("/customerUpdate").size(), 2);
    EXPECT_EQ(progressWindow(), nullptr);
}

} // namespace
