// The memo window (메모장) of person 30 open on this PC while another PC (another process on the
// same data folder) writes the same memo file: a memo received from the app server puts its
// line on top, or another editor stores its own text. F12, pressed with the caret still in
// the box, keeps the received line above what the user typed, and refuses over the other edit
// showing what is stored with the user's line, which the next F12 stores.
#include "MessageRecorder.h"
#include "TestSupport.h"

#include "customers/attachments/MemoFileSave.h"
#include "customers/attachments/uDQMemo.h"
#include "customers/persons/PersonTable.h"
#include "customers/sync/SyncProviders.h"

#include "xModule.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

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

} // namespace
