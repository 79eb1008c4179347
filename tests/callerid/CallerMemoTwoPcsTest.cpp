// DQCaller's memo saves while another PC (another process on the same data folder) writes the
// caller's memo file: the log's memo editor ("저장") and the big popup's (F11), each with text
// typed. A memo received from the app server meanwhile keeps its line above the memo saved;
// another editor's save meanwhile refuses the save, which shows what is stored with the lines
// typed, and the next save stores them.
#include "../customers/CustomerTables.h"
#include "MessageRecorder.h"
#include "TestSupport.h"
#include "uDQCallerBig.h"
#include "uDQCallerMain.h"
#include "uMainDQCaller.h"

#include "customers/attachments/MemoFileSave.h"
#include "customers/sync/SyncProviders.h"

#include "Dataset.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace {

enum class Editor { LogMemo, BigPopup };
enum class OtherPc { ReceivesAMemo, SavesAnEdit };

// Person 1 (031-123-4567) with the memo "지난 통화" and one logged call of his; DQCaller runs
// on the folder with the memo editor on and the big popup for calls.
class CallerMemoDesk {
public:
    CallerMemoDesk()
    {
        dqtest::createTables(folder.path(), {"DQM.DBF", "DQC.DBF", "DQCIDT.DBF"});
        {
            dq::xbase::Dataset dqm, log;
            EXPECT_TRUE(OpenTableDQM(folder.path(), dqm, false, false));
            dqtest::appendRow(dqm, {{"DQM05", "         1"}, {"DQM01", QStringLiteral("홍길동")}, {"DQM34", "0311234567"},
                                    {"DQM65", QStringLiteral("홍길동0311234567")}});
            EXPECT_TRUE(OpenTableDQCIDT(folder.path(), log, false, false));
            dqtest::appendRow(log, {{"CIDDATE", "2026.03.15"}, {"CIDTIME", "09:30"}, {"CIDTELE", "031-123-4567"},
                                    {"CIDDATA", "0311234567"}, {"CIDSERI", "1"}, {"CIDNAME", QStringLiteral("홍길동")},
                                    {"CIDMODE", "P"}, {"CIDLINE", QStringLiteral("회선1x1")}, {"CIDSTAT", "T"},
                                    {"CIDSNUM", "c1"}});
        }
        QDir(folder.path()).mkpath("LOG");
        folder.write("LOG/DQCALLER.INI", "[SET]\r\nCIDIS=3\r\nCIDP1=N\r\nSCRON=N\r\nMEMON=Y\r\nBIGON=Y\r\n");
        EXPECT_TRUE(xMemoSaveText(QStringLiteral("지난 통화"), memoFile()));
        bar = std::make_unique<TFormMainDQCaller>(folder.path(), folder.path());
        bar->engine()->StartDevices(true);
    }
    ~CallerMemoDesk()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->hide();
        bar.reset();
    }
    QString memoFile() const { return folder.file("MEMO/DQM-1.TXT"); }

    // The memo shown and "abc" typed at its end, in the editor.
    QPlainTextEdit *typeIn(Editor editor)
    {
        if (editor == Editor::LogMemo) {
            bar->engine()->grid()->selectRow(0);
            QPlainTextEdit *memo = bar->engine()->memoEditor();
            QTest::keyClicks(memo, "abc");
            return memo;
        }
        bar->engine()->OnCallArrived(1, 1, {}, "2026.03.15 10:00", "0311234567", {}, {});
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *b = qobject_cast<TFormDQCallerBig *>(w); b && b->isVisible())
                big = b;
        if (!big)
            return nullptr;
        big->activateWindow();
        QFocusEvent entering(QEvent::FocusIn);
        QApplication::sendEvent(big->MemoCall, &entering);
        QTest::keyClicks(big->MemoCall, "abc");
        return big->MemoCall;
    }
    // The editor's own save: "저장" of the log's editor, F11 with the caret in the popup's memo.
    bool save(Editor editor)
    {
        if (editor == Editor::LogMemo)
            return bar->engine()->saveMemo();
        QTest::keyClick(big->MemoCall, Qt::Key_F11);
        return !big->memoEditing();
    }
    // Another PC's act on the memo file, run as a process of its own and waited for.
    void otherPcWrites(OtherPc act)
    {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            QString path;
            const bool ok = act == OtherPc::ReceivesAMemo
                                ? SyncMemoLineProvider(folder.path())("         1", QStringLiteral("2024.03.05"),
                                                                      QStringLiteral("앱"), QStringLiteral("받은 메모"), path)
                                : xMemoSaveText(QStringLiteral("지난 통화\n다른 PC가 쓴 줄"), memoFile());
            _exit(ok ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    std::unique_ptr<TFormMainDQCaller> bar;
    TFormDQCallerBig *big = nullptr;
};

TEST(CallerMemoTwoPcsTest, ASaveKeepsALineAnotherPcAddedAndRefusesOverAnotherEditShowingBoth)
{
    const struct {
        Editor editor;
        OtherPc other;
        const char *stored;  // the memo file after the first save
        const char *refused; // empty: saved; else the editor after the refusal, stored by the next save
    } cases[] = {
        {Editor::LogMemo, OtherPc::ReceivesAMemo, "2024.03.05앱 받은 메모\n지난 통화\nabc", ""},
        {Editor::BigPopup, OtherPc::ReceivesAMemo, "2024.03.05앱 받은 메모\n지난 통화\nabc", ""},
        {Editor::LogMemo, OtherPc::SavesAnEdit, "지난 통화\n다른 PC가 쓴 줄", "지난 통화\n다른 PC가 쓴 줄\nabc"},
        {Editor::BigPopup, OtherPc::SavesAnEdit, "지난 통화\n다른 PC가 쓴 줄", "지난 통화\n다른 PC가 쓴 줄\nabc"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.editor == Editor::LogMemo ? "the log's memo editor" : "the big popup")
                     + (c.other == OtherPc::ReceivesAMemo ? ", a memo received" : ", another edit stored"));
        CallerMemoDesk desk;
        QPlainTextEdit *memo = desk.typeIn(c.editor);
        ASSERT_NE(memo, nullptr);
        ASSERT_EQ(memo->toPlainText(), QStringLiteral("지난 통화\nabc"));
        desk.otherPcWrites(c.other);
        const bool saved = desk.save(c.editor);
        EXPECT_EQ(xMemoLoadText(desk.memoFile()), QString::fromUtf8(c.stored));
        if (!*c.refused) {
            EXPECT_TRUE(saved);
            EXPECT_EQ(memo->toPlainText(), QString::fromUtf8(c.stored)) << "the editor shows what is stored";
            EXPECT_TRUE(desk.messages.messages.isEmpty()) << desk.messages.messages.join('|').toStdString();
            continue;
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(desk.messages.messages, QStringList{MemoFileSave::kChangedElsewhereText});
        EXPECT_EQ(memo->toPlainText(), QString::fromUtf8(c.refused));
        EXPECT_TRUE(desk.save(c.editor));
        EXPECT_EQ(xMemoLoadText(desk.memoFile()), QString::fromUtf8(c.refused));
        EXPECT_EQ(desk.messages.messages.size(), 1);
    }
}

} // namespace
