// The person and company record windows while another PC (another process on the same folder)
// changes the customer's memo file other than by a line on top: the memo window's or the
// caller-ID program's save that put its line at the end, or another edit. F12 of the record
// window, pressed with the caret still in the memo box, adds what the user typed to the file as
// it now holds, says so, and the memo box shows what is stored.
#include "CustomerTables.h"
#include "MessageRecorder.h"
#include "RecordWindowFixture.h"
#include "TestSupport.h"
#include "customers/attachments/MemoFileSave.h"
#include "customers/companies/CompanySave.h"
#include "customers/companies/CompanyTable.h"
#include "customers/companies/uCorpMain.h"
#include "customers/persons/PersonSave.h"
#include "customers/persons/PersonTable.h"
#include "customers/persons/uPriMain.h"

#include "Dataset.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using dq::xbase::Dataset;

const QString kRecordMemoCode = QStringLiteral("         1");

struct RecordMemoPersonWindow {
    using Window = TFormPriMain;
    static QStringList tables()
    {
        return {"DQM.DBF",   "DQCCM.DBF",  "DQMS.DBF",  "DQEVENT.DBF", "DQSYNC.DBF", "DQDOC.DBF",
                "DQCOM.DBF", "DQRASA.DBF", "YQDOC.DBF", "DQREL.DBF",   "DQLST.DBF"};
    }
    static void store(const QString &folder)
    {
        Dataset dqm, events;
        ASSERT_TRUE(OpenTableDQM(folder, dqm, false, false));
        events.setTableName("DQEVENT.DBF");
        ASSERT_TRUE(dq::openerByName("xEventOpen")(folder, events, false, false));
        PersonEntry entry;
        entry.person = {{"DQM05", kRecordMemoCode}, {"DQM01", QStringLiteral("홍길동")}};
        PersonSaveContext c;
        c.dataFolder = folder;
        ASSERT_EQ(PersonSave::save(dqm, events, entry, c), PersonSave::Result::Saved);
    }
    static QString memoPath(const QString &folder) { return PersonTable::memoPath(folder, kRecordMemoCode); }
};

struct RecordMemoCompanyWindow {
    using Window = TFormCorpMain;
    static QStringList tables()
    {
        return {"DQC.DBF",   "DQM.DBF",  "DQEVENT.DBF", "DQDOC.DBF",  "YQDOC.DBF", "DQCMEM.DBF", "DQLST.DBF",
                "DQCOM.DBF", "DQREL.DBF", "DQCCM.DBF",  "DQMS.DBF",   "DQRASA.DBF", "DQSYNC.DBF"};
    }
    static void store(const QString &folder)
    {
        Dataset dqc, events;
        ASSERT_TRUE(OpenTableDQC(folder, dqc, false, false));
        events.setTableName("DQEVENT.DBF");
        ASSERT_TRUE(dq::openerByName("xEventOpen")(folder, events, false, false));
        CompanyEntry entry;
        entry.fields = {{"DQM05", kRecordMemoCode}, {"DQM01", QStringLiteral("한빛상사")}, {"DQM27", "02  -555-1234"}};
        CompanySaveContext c;
        c.dataFolder = folder;
        ASSERT_EQ(CompanySave::save(dqc, events, entry, c), PersonSave::Result::Saved);
    }
    static QString memoPath(const QString &folder) { return CompanyTable::memoPath(folder, kRecordMemoCode); }
};

template <class Kind> class RecordMemoTwoPcsTest : public RecordWindowFixture<typename Kind::Window> {
protected:
    RecordMemoTwoPcsTest() : RecordWindowFixture<typename Kind::Window>(Kind::tables()) {}
};

using RecordMemoKinds = ::testing::Types<RecordMemoPersonWindow, RecordMemoCompanyWindow>;
TYPED_TEST_SUITE(RecordMemoTwoPcsTest, RecordMemoKinds);

TYPED_TEST(RecordMemoTwoPcsTest, F12AddsTheTypedLineToAMemoChangedOtherwiseOnAnotherPcAndSaysSo)
{
    const struct {
        const char *step;
        const char *other; // the memo another PC stores over "처음 메모" while the record is open
        const char *stored;
    } cases[] = {
        {"a line added at the end", "처음 메모\n다른 PC의 줄", "처음 메모\n다른 PC의 줄\n내가 쓴 줄"},
        {"the memo edited", "다른 PC가 고친 메모", "다른 PC가 고친 메모\n내가 쓴 줄"},
    };
    const QString folder = this->folder.path();
    const QString file = TypeParam::memoPath(folder);
    TypeParam::store(folder);
    this->show();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.step);
        this->messages.messages.clear();
        ASSERT_TRUE(xMemoSaveText("처음 메모", file));
        this->key(Qt::Key_F3);
        ASSERT_EQ(this->modeCaption(), "수정");
        ASSERT_EQ(this->window->Memo1->toPlainText(), "처음 메모");
        this->window->Memo1->setFocus();
        this->window->Memo1->moveCursor(QTextCursor::End);
        this->key(Qt::Key_Return);
        dqtest::typeText(this->window->Memo1, QStringLiteral("내가 쓴 줄"));

        const pid_t other = fork();
        ASSERT_GE(other, 0);
        if (other == 0)
            _exit(MemoFileSave::save(file, "처음 메모", QString::fromUtf8(c.other)).result == MemoFileSave::Result::Saved
                      ? 0
                      : 1);
        int status = 0;
        ASSERT_EQ(waitpid(other, &status, 0), other);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

        ASSERT_EQ(QApplication::focusWidget(), this->window->Memo1);
        this->key(Qt::Key_F12);
        EXPECT_EQ(this->messages.messages, QStringList{PersonSave::kMemoChangedElsewhereText});
        EXPECT_EQ(this->modeCaption(), "조회");
        EXPECT_EQ(xMemoLoadText(file), QString::fromUtf8(c.stored));
        EXPECT_EQ(this->window->Memo1->toPlainText(), QString::fromUtf8(c.stored));
    }
}

} // namespace
