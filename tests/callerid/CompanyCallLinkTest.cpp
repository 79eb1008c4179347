// The company record window created from a call: NewFromCaller puts the number where it
// belongs and the first save links the call's row with kind "C".
#include "../customers/CustomerTables.h"
#include "CallLog.h"
#include "customers/companies/CompanySave.h"
#include "MessageRecorder.h"
#include "TestSupport.h"
#include "customers/companies/uCorpMain.h"

#include "Dataset.h"
#include "uLibDQ.h"
#include "xEdit.h"
#include "xModule.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using dq::xbase::Dataset;

// Drives the company record window the way a call does: NewFromCaller starts an entry with the
// number and the call's serial, F12 saves it, and the save hands the serial to a linker function
// that CompanySave holds for the whole process. The first test installs CallLog's linker, saves
// two companies and then reads the call rows back from the table. The second takes the add right
// away and checks that no entry begins.
TEST(CompanyCallLink, NewFromCallerThenF12LinksTheCallsRow)
{
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    dqtest::createTables(folder.path(), {"DQC.DBF", "DQEVENT.DBF", "DQCIDT.DBF", "DQDOC.DBF"});
    {
        // The inner block ends this dataset's life before the window works on the same table.
        Dataset log;
        ASSERT_TRUE(OpenTableDQCIDT(folder.path(), log, false, false));
        // Both rows start with kind "P", so a "C" found at the end was written by the save.
        for (const char *serial : {"c-0001", "c-0002"})
            dqtest::appendRow(log, {{"CIDSNUM", serial}, {"CIDMODE", "P"}});
    }
    // The setter returns the linker in place before, which is put back after the saves so that
    // other tests find it unchanged.
    const CallLogLinker previous = CompanySave::setCallLogLinker({});
    CallLog::installCompanyLink();
    {
        TFormCorpMain window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        struct Case {
            const char *number, *serial, *filled, *name;
        };
        // The number decides the field: 02 is a Seoul line and goes to DQM27, 010 is a mobile
        // number and goes to DQM12.
        const Case cases[] = {{"0255512345", "c-0001", "DQM27", "서울상사"}, {"01033334444", "c-0002", "DQM12", "부산상사"}};
        for (const Case &c : cases) {
            window.NewFromCaller(c.number, c.serial);
            ASSERT_EQ(window.GroupBoxBase->title(), "입력");
            // Digits are compared because the field may show the number with separators.
            EXPECT_EQ(xDigitsOnly(window.edit(c.filled)->GetText()), c.number) << c.filled;
            window.edit("DQM01")->SetText(c.name);
            window.edit("DQM22")->SetText("중구");
            QTest::keyClick(&window, Qt::Key_F12);
            ASSERT_EQ(window.GroupBoxBase->title(), "조회") << messages.messages.join("|").toStdString();
            // The serial is used up by the first save; if it stayed, a later save could link the
            // same call again.
            EXPECT_TRUE(window.CallSerial.isEmpty());
        }
    }
    CompanySave::setCallLogLinker(previous);
    Dataset log;
    dqtest::openPlain(log, folder.path(), "DQCIDT.DBF");
    int linked = 0;
    // An empty table skips the loop without a failed check, which is why the rows are counted.
    for (bool more = log.first(); more && !log.eof(); more = log.next()) {
        EXPECT_EQ(log.field("CIDMODE"), "C");
        EXPECT_EQ(log.field("CIDADDR").trimmed(), "중구");
        // The company's code is right-aligned in ten characters: the first company saved gets 1,
        // the second 2.
        EXPECT_EQ(log.field("CIDSERI"), linked == 0 ? "         1" : "         2");
        ++linked;
    }
    EXPECT_EQ(linked, 2);
}

TEST(CompanyCallLink, NewFromCallerWithoutTheAddRightStartsNoInsert)
{
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    dqtest::createTables(folder.path(), {"DQC.DBF", "DQEVENT.DBF"});
    QDir(folder.path()).mkpath("LOG");
    folder.write("LOG/DQSTRING.INI", dqtest::loginRights("ADD=N\r\n"));
    folder.write("LOG/DQUSER.INI", "[PASS]\r\nPassNoUse=N\r\n");
    TFormCorpMain window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Confirms that the two settings files took effect; with the right still there, the checks
    // below would say nothing about the refusal.
    ASSERT_FALSE(xRightAdd());
    window.NewFromCaller("0255512345", "c-0001");
    EXPECT_EQ(window.GroupBoxBase->title(), "조회");
    EXPECT_EQ(messages.messages, QStringList{"신규 등록 권한이 없습니다.\r\r관리자에게 문의하십시오."});
}

} // namespace
