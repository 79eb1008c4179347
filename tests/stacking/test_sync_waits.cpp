// The sync window while the app server hangs, under a real window manager: 전송[F5] posts a
// row to a stand-in that never answers; meanwhile the window takes keys, the progress window
// is there with its cancel, and a click on the cancel (through the X server) ends the run with
// the rows still waiting.
#include "XDesk.h"

#include "../customers/CustomerTables.h"
#include "../customers/SyncServerStandIn.h"

#include "MessageRecorder.h"
#include "TestSupport.h"
#include "customers/sync/DQSyncLogic.h"
#include "customers/sync/TSyncComm.h"
#include "customers/sync/uDQSync.h"
#include "uLibDQ.h"
#include "uProgressTerm.h"
#include "xModule.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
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
    for (const char *id : {"AAAAAAAAAAAAAAA1", "AAAAAAAAAAAAAAA2"}) {
        TSyncComm c(folder.path());
        c.Entry.sync(1) = QString::fromLatin1(id);
        c.Entry.sync(2) = "         1";
        c.Entry.sync(11) = "R";
        c.Entry.sync(12) = "N";
        c.Entry.Mode = "B";
        ASSERT_TRUE(c.Save());
    }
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
    EXPECT_EQ(messages.messages, QStringList{QStringLiteral("1건을 재전송하였습니다\r1건이 실패하였습니다")});
    DQSyncLogic logic;
    logic.DataFolder = folder.path();
    EXPECT_EQ(logic.count(DQSyncLogic::Waiting), 2);
    EXPECT_EQ(progressWindow(), nullptr);
    w.close();
}

} // namespace
