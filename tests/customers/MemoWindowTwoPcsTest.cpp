// The memo window (메모장) of person 30 open on this PC while another PC (another process on the
// same data folder) writes the same memo file: a memo received from the app server puts its
// line on top, or another editor stores its own text. F12, pressed with the caret still in
// the box, keeps the received line above what the user typed, and refuses over the other edit
// showing what is stored with the user's line, which the next F12 stores.
//
// A writer holds the memo file from its look at it until its write (MemoFileHold): F12 while
// another PC holds it waits and then keeps that PC's line, or, held past the lock time-out, is
// refused with the typed text left in the box; a received memo's line waits in the same way.
#include "CustomerTables.h"
#include "MessageRecorder.h"
#include "TestSupport.h"

#include "customers/attachments/MemoFileHold.h"
#include "customers/attachments/MemoFileSave.h"
#include "customers/attachments/uDQMemo.h"
#include "customers/persons/PersonTable.h"
#include "customers/sync/SyncProviders.h"

#include "Environment.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QThread>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kMemoOwner = QStringLiteral("        30");

enum class OtherPc { ReceivesAMemo, SavesAnEdit };

// Another PC's act on person 30's memo file, run as a process of its own and waited for.
void otherPcWrites(const QString &folder, OtherPc act)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        QString path;
        const bool ok = act == OtherPc::ReceivesAMemo
                            ? SyncMemoLineProvider(folder)(kMemoOwner, QStringLiteral("2024.03.05"), QStringLiteral("앱"),
                                                           QStringLiteral("받은 메모"), path)
                            : xMemoSaveText(QStringLiteral("처음 메모\n다른 PC가 쓴 줄"), PersonTable::memoPath(folder, kMemoOwner));
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

void pressF12InTheBox(TFormDQMemo &w)
{
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_EQ(QApplication::focusWidget(), w.Memo1);
    QTest::keyClick(w.Memo1, Qt::Key_F12);
}

TEST(MemoWindowTwoPcsTest, F12KeepsALineAnotherPcAddedAndRefusesOverAnotherEditShowingBoth)
{
    const struct {
        bool newLineAtTop;
        OtherPc other;
        const char *stored;  // the memo file after the first F12
        const char *refused; // empty: saved; else the box after the refusal, stored by the next F12
    } cases[] = {
        {true, OtherPc::ReceivesAMemo, "2024.03.05앱 받은 메모\n내가 쓴 줄\n처음 메모", ""},
        {false, OtherPc::ReceivesAMemo, "2024.03.05앱 받은 메모\n처음 메모\n내가 쓴 줄", ""},
        {true, OtherPc::SavesAnEdit, "처음 메모\n다른 PC가 쓴 줄", "내가 쓴 줄\n처음 메모\n다른 PC가 쓴 줄"},
        {false, OtherPc::SavesAnEdit, "처음 메모\n다른 PC가 쓴 줄", "처음 메모\n다른 PC가 쓴 줄\n내가 쓴 줄"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.newLineAtTop ? "new line at the top" : "new line at the end")
                     + (c.other == OtherPc::ReceivesAMemo ? ", a memo received" : ", another edit stored"));
        dqtest::TempProgramFolder folder;
        dqtest::MessageRecorder messages;
        const QString file = PersonTable::memoPath(folder.path(), kMemoOwner);
        QDir().mkpath(QFileInfo(file).absolutePath());
        ASSERT_TRUE(xMemoSaveText(QStringLiteral("처음 메모"), file));

        TFormDQMemo w;
        w.MemoFile = file;
        w.NewLineAtTop = c.newLineAtTop;
        w.show();
        dqtest::typeText(w.Memo1, QStringLiteral("내가 쓴 줄"));
        otherPcWrites(folder.path(), c.other);
        pressF12InTheBox(w);
        EXPECT_EQ(xMemoLoadText(file), QString::fromUtf8(c.stored));
        if (!*c.refused) {
            EXPECT_EQ(w.result(), QDialog::Accepted);
            EXPECT_FALSE(w.isVisible());
            EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('|').toStdString();
            continue;
        }
        EXPECT_EQ(messages.messages, QStringList{MemoFileSave::kChangedElsewhereText});
        ASSERT_TRUE(w.isVisible());
        EXPECT_EQ(w.Memo1->toPlainText(), QString::fromUtf8(c.refused));
        pressF12InTheBox(w);
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_EQ(xMemoLoadText(file), QString::fromUtf8(c.refused));
        EXPECT_EQ(messages.messages.size(), 1);
    }
}

// The lock time-out of this process set to ms until the guard ends.
auto lockTimeout(int ms)
{
    xApplyEngineSettings();
    const int before = dq::xbase::Environment::global().lockTimeoutMs;
    dq::xbase::Environment::global().lockTimeoutMs = ms;
    return qScopeGuard([before] { dq::xbase::Environment::global().lockTimeoutMs = before; });
}

const QString kReceivedLine = QStringLiteral("2024.03.05앱 받은 메모");

TEST(MemoWindowTwoPcsTest, F12WhileAnotherPcHoldsTheMemoFileWaitsAndKeepsItsLineOrIsRefusedWithTheTextKept)
{
    const struct {
        int holdMs;    // how long the other PC holds the file
        int timeoutMs; // this PC's lock time-out
        bool refused;
    } cases[] = {
        {400, 5000, false},
        {1500, 300, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.refused ? "held past the time-out" : "held a moment");
        dqtest::TempProgramFolder folder;
        dqtest::createTables(folder.path(), {"DQM.DBF"});
        dqtest::MessageRecorder messages;
        const QString file = PersonTable::memoPath(folder.path(), kMemoOwner);
        QDir().mkpath(QFileInfo(file).absolutePath());
        ASSERT_TRUE(xMemoSaveText(QStringLiteral("처음 메모"), file));
        const auto restore = lockTimeout(c.timeoutMs);

        TFormDQMemo w;
        w.MemoFile = file;
        w.NewLineAtTop = false;
        w.show();
        dqtest::typeText(w.Memo1, QStringLiteral("내가 쓴 줄"));

        // The other PC holds the file, reads it, tells it holds it, and puts a line on top of
        // what it read when its hold is over.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t other = fork();
        ASSERT_GE(other, 0);
        if (other == 0) {
            dq::MemoFileHold hold(file);
            QString why;
            if (!hold.take(&why))
                _exit(1);
            const QString read = xMemoLoadText(file);
            if (write(ready[1], "h", 1) != 1)
                _exit(2);
            QThread::msleep(c.holdMs);
            _exit(xMemoSaveText(kReceivedLine + QLatin1Char('\n') + read, file) ? 0 : 3);
        }
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);

        pressF12InTheBox(w);
        int status = 0;
        ASSERT_EQ(waitpid(other, &status, 0), other);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        if (!c.refused) {
            EXPECT_EQ(w.result(), QDialog::Accepted);
            EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('|').toStdString();
            EXPECT_EQ(xMemoLoadText(file), kReceivedLine + QStringLiteral("\n처음 메모\n내가 쓴 줄"));
            continue;
        }
        EXPECT_EQ(messages.messages, QStringList{dq::kMemoBusyText});
        ASSERT_TRUE(w.isVisible());
        EXPECT_EQ(w.Memo1->toPlainText(), QStringLiteral("처음 메모\n내가 쓴 줄"));
        EXPECT_EQ(xMemoLoadText(file), kReceivedLine + QStringLiteral("\n처음 메모"));
        // Once the other PC is done, the next F12 stores both.
        pressF12InTheBox(w);
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_EQ(xMemoLoadText(file), kReceivedLine + QStringLiteral("\n처음 메모\n내가 쓴 줄"));
        EXPECT_EQ(messages.messages.size(), 1);
    }
}

TEST(MemoWindowTwoPcsTest, AReceivedMemosLineWaitsWhileAnotherPcsSaveHoldsTheMemoFile)
{
    dqtest::TempProgramFolder folder;
    dqtest::createTables(folder.path(), {"DQM.DBF"});
    const QString file = PersonTable::memoPath(folder.path(), kMemoOwner);
    QDir().mkpath(QFileInfo(file).absolutePath());
    ASSERT_TRUE(xMemoSaveText(QStringLiteral("처음 메모"), file));
    const auto restore = lockTimeout(5000);

    // This PC's save holds the file and reads it.
    dq::MemoFileHold hold(file);
    QString why;
    ASSERT_TRUE(hold.take(&why)) << why.toStdString();
    const QString read = xMemoLoadText(file);

    // The other PC applies a received memo meanwhile, as the sync's apply does.
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        QString path;
        const bool ok = SyncMemoLineProvider(folder.path())(kMemoOwner, QStringLiteral("2024.03.05"), QStringLiteral("앱"),
                                                            QStringLiteral("받은 메모"), path);
        _exit(ok ? 0 : 1);
    }
    auto reap = qScopeGuard([other] {
        int status = 0;
        if (waitpid(other, &status, WNOHANG) == 0) {
            kill(other, SIGKILL);
            waitpid(other, &status, 0);
        }
    });
    QThread::msleep(400);
    int status = 0;
    EXPECT_EQ(waitpid(other, &status, WNOHANG), 0) << "the received line did not wait";
    EXPECT_EQ(xMemoLoadText(file), QStringLiteral("처음 메모"));

    // The save writes over what it read and lets the file go: the line then goes on top.
    ASSERT_TRUE(xMemoSaveText(read + QStringLiteral("\n내가 쓴 줄"), file));
    hold.release();
    ASSERT_EQ(waitpid(other, &status, 0), other);
    reap.dismiss();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(xMemoLoadText(file), kReceivedLine + QStringLiteral("\n처음 메모\n내가 쓴 줄"));
}

} // namespace
