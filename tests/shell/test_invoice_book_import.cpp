// The older invoice book shown from DQRUN's menu takes a company of the customer records: F9
// opens the company quick search, and the company chosen there arrives in the book's boxes
// and, after F12, in YQDOC.DBF.
#include "../customers/CustomerTables.h"
#include "DQRunWindows.h"
#include "DataFolderSetup.h"
#include "IniFile.h"
#include "MessageRecorder.h"
#include "TestSupport.h"
#include "WinPath.h"
#include "customers/companies/uCorpSeek.h"
#include "uLibDQ.h"
#include "uMainDQ.h"
#include "uSGMain.h"
#include "xEdit.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using dq::quotation::TFormSGMain;

// Every test starts with a fresh data folder holding two companies, numbered 77 and 78, so a pick
// of the wrong record shows in the compared values.
class InvoiceBookImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        data = tmp.path() + "/DATA";
        ASSERT_TRUE(dq::initDataFolder(data).errors.isEmpty());
        // The test bodies build the main window after this, so the server folder must already
        // stand in the settings file.
        dq::IniFile(dq::winJoin(tmp.path(), "LOG\\DQUSER.INI")).writeString("SERVER", "ServerName", data);
        registerDQRunWindows();
        dq::xbase::Dataset dqc;
        ASSERT_TRUE(OpenTableDQC(data, dqc, false, false));
        // The company number is right-aligned in ten characters: 77 is stored behind eight blanks.
        // The search is typed without them, as "/77".
        dqtest::appendRow(dqc, {{"DQM05", "        77"}, {"DQM01", "한빛상사"}, {"DQC08", "김대표"},
                                {"DQM22", "서울 중구 세종대로 1"}, {"DQM23", "한빛빌딩 3층"}, {"DQM39", "1"},
                                {"DQM65", "한빛상사김대표"}});
        dqtest::appendRow(dqc, {{"DQM05", "        78"}, {"DQM01", "다른회사"}, {"DQM65", "다른회사"}});
    }

    // Answers the company quick search as a user does: types the number and presses Enter.
    static void answerQuickSearch(const QString &typed, bool *seen)
    {
        // The F9 key press does not return while the modal search is up, so the answer is queued
        // beforehand and fires inside that window's event loop. The flag is held by pointer and
        // must outlive the timer.
        QTimer::singleShot(0, [typed, seen] {
            auto *seek = qobject_cast<TFormCorpSeek *>(QApplication::activeModalWidget());
            if (!seek)
                return;
            *seen = true;
            seek->xEditSeek->setFocus();
            QTest::keyClicks(seek->xEditSeek, typed);
            QTest::keyClick(seek->xEditSeek, Qt::Key_Return);
            // A search that Enter did not close is cancelled here; otherwise its modal loop would
            // keep the test waiting.
            if (seek->isVisible())
                seek->reject();
        });
    }

    dqtest::TempProgramFolder tmp;
    dqtest::MessageRecorder messages;
    QString data;
};

TEST_F(InvoiceBookImport, F9FromTheMenuFillsTheBookWithThePickedCompany)
{
    TFormMainDQ main;
    main.createLongLivedWindows();
    // The way in matters: the same window shown directly has its company button disabled, as the
    // next test checks.
    main.menuAction("MenuSGMain")->trigger();
    auto *book = qobject_cast<TFormSGMain *>(main.longLivedWindow("FormSGMain"));
    ASSERT_NE(book, nullptr);
    ASSERT_TRUE(book->isVisible());
    ASSERT_TRUE(book->SpeedButtonCorp->isEnabled());

    bool seen = false;
    answerQuickSearch("/77", &seen);
    QTest::keyClick(book, Qt::Key_F9);
    ASSERT_TRUE(seen) << "F9 opens the company quick search";
    EXPECT_EQ(book->GroupBoxItem->title(), "신규입력");
    // Compared untrimmed, because the leading blanks are part of the number.
    EXPECT_EQ(book->xEditYQDOC01->GetText(), "        77");
    EXPECT_EQ(book->xEditYQDOC03->GetText().trimmed(), "한빛상사");
    EXPECT_EQ(book->xEditYQDOC04->GetText().trimmed(), "김대표");
    EXPECT_EQ(book->xEditYQDOC05->GetText().trimmed(), "서울 중구 세종대로 1");
    EXPECT_EQ(book->xEditYQDOC06->GetText().trimmed(), "한빛빌딩 3층");

    QTest::keyClick(book, Qt::Key_F12);
    EXPECT_FALSE(book->editing());
    dq::xbase::Dataset yqdoc;
    // Opened afresh from the folder, so the values compared come from the saved record and not
    // from the window's boxes.
    ASSERT_TRUE(OpenTableYQDOC(data, yqdoc, false, false));
    int rows = 0;
    for (bool more = yqdoc.first(); more && !yqdoc.eof(); more = yqdoc.next()) {
        ++rows;
        EXPECT_EQ(yqdoc.field("YQDOC01"), "        77");
        EXPECT_EQ(yqdoc.field("YQDOC03").trimmed(), "한빛상사");
        EXPECT_EQ(yqdoc.field("YQDOC04").trimmed(), "김대표");
        EXPECT_EQ(yqdoc.field("YQDOC05").trimmed(), "서울 중구 세종대로 1");
    }
    // With no rows the loop above would compare nothing and still pass; the count catches that as
    // well as a record saved twice.
    EXPECT_EQ(rows, 1);
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join("\n").toStdString();
    book->close();
}

TEST_F(InvoiceBookImport, ShownOtherThanFromTheMenuF9OpensNothing)
{
    TFormMainDQ main;
    main.createLongLivedWindows();
    auto *book = qobject_cast<TFormSGMain *>(main.longLivedWindow("FormSGMain"));
    ASSERT_NE(book, nullptr);
    book->show();
    EXPECT_FALSE(book->SpeedButtonCorp->isEnabled());
    bool seen = false;
    answerQuickSearch("/77", &seen);
    QTest::keyClick(book, Qt::Key_F9);
    // Gives the queued answer its turn while the flag still exists. With no search open it finds
    // no such modal window and leaves the flag false.
    QApplication::processEvents();
    EXPECT_FALSE(seen);
    EXPECT_FALSE(book->editing());
    book->close();
}

} // namespace
