// The received calls of one customer over both call logs: kind and exact code, date order,
// the cap that keeps the latest calls, and the window with its marked numbers.
#include "customers/consultations/CallListLogic.h"
#include "CustomerTables.h"
#include "MessageRecorder.h"
#include "TestSupport.h"
#include "customers/consultations/uDQTel.h"

#include "Dataset.h"
#include "IniFile.h"
#include "uLibDQ.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using dq::xbase::Dataset;

// The fixture builds a fresh folder with both call tables, so a test may count on this stock:
// person 1 has seven calls, four in the older table and three in the newer. The two further rows
// differ from that person in kind or in the blanks of the code, and must not turn up among the
// seven.
class CallListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dqtest::createTables(folder.path(), {"DQCID.DBF", "DQCIDT.DBF"});
        Dataset old, current;
        ASSERT_TRUE(OpenTableDQCID(folder.path(), old, false, false));
        ASSERT_TRUE(OpenTableDQCIDT(folder.path(), current, false, false));
        // Older log: four calls of person 1 (entered out of order), one of company 1, one of
        // " 1" with other leading blanks.
        for (const char *day : {"2024.01.04", "2024.01.01", "2024.01.03", "2024.01.02"})
            dqtest::appendRow(old, {{"CIDSERI", "         1"}, {"CIDMODE", "P"}, {"CIDDATE", day}, {"CIDTIME", "09:00"},
                                    {"CIDTELE", QStringLiteral("old ") + day}});
        // Same code, other kind: expected when "C" is asked for and absent from the "P" lists.
        dqtest::appendRow(old, {{"CIDSERI", "         1"}, {"CIDMODE", "C"}, {"CIDDATE", "2024.01.05"}, {"CIDTELE", "company"}});
        // The digit stands at the other end of the ten characters, so a comparison that trims
        // blanks would wrongly add this call.
        dqtest::appendRow(old, {{"CIDSERI", "1         "}, {"CIDMODE", "P"}, {"CIDDATE", "2024.01.06"}, {"CIDTELE", "left"}});
        for (const char *day : {"2024.02.02", "2024.02.01", "2024.02.03"})
            dqtest::appendRow(current, {{"CIDSERI", "         1"}, {"CIDMODE", "P"}, {"CIDDATE", day}, {"CIDTIME", "10:00"},
                                        {"CIDTELE", QStringLiteral("new ") + day}, {"CIDBUFF", "B"}});
    }
    // Loads the calls of code "         1" and reduces them to trimmed numbers in the order
    // delivered, so a test can compare order and selection in one step. leftOut receives how many
    // calls the cap dropped.
    QStringList numbers(const QString &kind, int max, int *leftOut)
    {
        QList<CallListLogic::Call> calls;
        EXPECT_TRUE(CallListLogic::load(folder.path(), kind, "         1", calls, leftOut, nullptr, max));
        QStringList n;
        for (const auto &c : calls)
            n << c.number.trimmed();
        return n;
    }

    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
};

TEST_F(CallListTest, OwnKindAndExactCodeOldLogFirstAndTheLatestKept)
{
    struct Case {
        const char *kind;
        int max;
        QStringList numbers;
        int leftOut;
    };
    // The cap drops from the oldest end: of seven calls, a cap of 5 loses the first two of the
    // older log, and a cap of 2 loses that whole log plus the first newer call, 5 in all.
    const Case cases[] = {
        {"P", 3000, {"old 2024.01.01", "old 2024.01.02", "old 2024.01.03", "old 2024.01.04", "new 2024.02.01",
                     "new 2024.02.02", "new 2024.02.03"}, 0},
        {"C", 3000, {"company"}, 0},
        {"P", 5, {"old 2024.01.03", "old 2024.01.04", "new 2024.02.01", "new 2024.02.02", "new 2024.02.03"}, 2},
        {"P", 2, {"new 2024.02.02", "new 2024.02.03"}, 5},
    };
    for (const Case &c : cases) {
        // Starts at a value no case expects, so a load that leaves the count unwritten fails even
        // where 0 is right.
        int leftOut = -1;
        EXPECT_EQ(numbers(c.kind, c.max, &leftOut), c.numbers) << c.kind << c.max;
        EXPECT_EQ(leftOut, c.leftOut) << c.kind << c.max;
    }
}

TEST_F(CallListTest, WindowListsTheCallsAndMarksNumbers)
{
    TFormDQTel form;
    form.Kind = "P";
    form.Code = "         1";
    form.show();
    ASSERT_EQ(form.Grid->rowCount(), 7);
    EXPECT_EQ(form.Grid->item(0, 0)->text(), "   1");
    EXPECT_EQ(form.Grid->item(0, 1)->text(), "2024.01.01 09:00");
    // Row 6 comes from the newer log, whose rows carry CIDBUFF "B"; row 0 is from the older log,
    // stored without it, and stays unmarked.
    EXPECT_EQ(form.Grid->item(6, 2)->background().color(), QColor(Qt::yellow));
    EXPECT_NE(form.Grid->item(0, 2)->background().color(), QColor(Qt::yellow));
    // The window opens on the latest call, the last of the seven rows.
    EXPECT_EQ(form.Grid->currentRow(), 6);
    EXPECT_TRUE(form.LabelTitle->text().isEmpty());
    form.accept();
}

// The user drags the phone column first and closes with Esc: the next opening shows the calls
// in that layout.
TEST_F(CallListTest, WindowKeepsTheUsersColumnLayout)
{
    {
        // The inner block destroys the first window before the second is built, so the layout can
        // reach it just through the stored file.
        TFormDQTel form;
        form.Code = "         1";
        form.show();
        // moveSection takes visual positions, while resizeSection takes the logical column. After
        // the move, 2 therefore still means the phone column.
        form.Grid->horizontalHeader()->moveSection(2, 0);
        form.Grid->horizontalHeader()->resizeSection(2, 191);
        QTest::keyClick(form.Grid, Qt::Key_Escape);
        EXPECT_FALSE(form.isVisible());
    }
    const dq::IniFile ini(folder.file("LOG/DQTel.INI"));
    // Entry 0 describes the leftmost column as the user left it: its heading under FLD and its
    // width under LEN.
    EXPECT_EQ(ini.readString("FLD", "0", ""), QStringLiteral("전화번호"));
    EXPECT_EQ(ini.readString("LEN", "0", ""), QStringLiteral("191"));
    TFormDQTel form;
    form.Code = "         1";
    form.show();
    // Visual position 0 must map back to logical column 2.
    EXPECT_EQ(form.Grid->horizontalHeader()->logicalIndex(0), 2);
    EXPECT_EQ(form.Grid->horizontalHeader()->sectionSize(2), 191);
}

} // namespace
