// Selection marks and list filters over a company table in a temporary data folder: marks
// written with the engine, kept across a reopen, toggled, and the table narrowed to them
// and back.
#include "Condition.h"
#include "Dataset.h"
#include "MessageRecorder.h"
#include "SchemaTables.h"
#include "TestSupport.h"
#include "xModule.h"

#include <QSet>

#include <functional>

#include <gtest/gtest.h>

using dq::xbase::Condition;
using dq::xbase::Dataset;
using dq::xbase::Field;

namespace {

// Rows: code, name, category; code "         n" in record order.
struct Customer {
    const char *name;
    const char *category;
};
// The row sets in the tests come from this order. Category A is rows 1, 3 and 5, B is 2 and 6, C
// is 4 and D is 7. Adding or moving a row means changing those sets.
const Customer kCustomers[] = {
    {"가나상사", "A"}, {"다라물산", "B"}, {"마바건설", "A"}, {"사아유통", "C"},
    {"자차식품", "A"}, {"카타전자", "B"}, {"A\" .OR. .T. .OR. \"", "D"},
};
constexpr int kRows = int(std::size(kCustomers));

// Gives each test a fresh folder with a filled company table, plus the variables a window would
// keep between calls. The mark routines change those variables by reference, so the tests read
// results from them as well as from the table.
class SelectionMarks : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dqtest::createSchemaTable(tmp_.path(), "DQC.DBF").isOk());
        dqtest::openTable(table_, tmp_.path(), "DQC.DBF");
        int n = 0;
        for (const Customer &c : kCustomers) {
            ASSERT_TRUE(table_.appendBlank());
            // The counter is raised before use, so the code equals the record number,
            // right-aligned in ten characters.
            table_.setField("DQM05", xPadLeft(QString::number(++n), 10));
            table_.setField("DQM01", QString::fromUtf8(c.name));
            table_.setField("DQC06", QString::fromLatin1(c.category));
            table_.setField("DQM99", "1234"); // an old selection of some window
            ASSERT_TRUE(table_.unlockRecord());
        }
        // Committed before any test runs, because the tests also read and write the file through
        // handles of their own.
        ASSERT_TRUE(table_.commit());
        table_.first();
    }

    // Record numbers whose mark column holds mark, read through a second handle.
    QSet<int> rowsHolding(const QString &mark)
    {
        // A second handle has no query, so it also finds rows that table_ is hiding, and it leaves
        // the position of table_ alone. It shows what reached the file rather than what table_
        // holds in memory.
        Dataset other;
        dqtest::openTable(other, tmp_.path(), "DQC.DBF");
        QSet<int> rows;
        // Stops on a failed move as well as at the end, so a read error cannot keep the loop
        // running.
        for (bool ok = other.first(); ok && !other.eof(); ok = other.next())
            if (other.field("DQM99").trimmed() == mark)
                rows.insert(int(other.recNo()));
        return rows;
    }

    // Record numbers the table shows under its present query.
    QSet<int> rowsShown()
    {
        // Walks table_ itself and leaves it past the last row. Check recNo before calling this,
        // and call go before acting on a row again.
        QSet<int> rows;
        for (bool ok = table_.first(); ok && !table_.eof(); ok = table_.next())
            rows.insert(int(table_.recNo()));
        return rows;
    }

    // Declared before table_ and so destroyed after it: the table handle is gone before its folder
    // is.
    dqtest::TempProgramFolder tmp_;
    dqtest::MessageRecorder messages_;
    Dataset table_;
    // The window's state.
    QString mark_ = "1234";
    int markedCount_ = 0;
    QString activeFilter_;
    // Holds the number of rows of the condition being shown, with 0 for none. It decides whether
    // activeFilter_ applies, because that text is kept even after all rows are shown again.
    int filterOn_ = 0;
};

// Marks are compared as text, so 7 has to become "0007". Leading zeros keep the length at four for
// the whole range.
TEST(SelectionMarkText, IsAlwaysFourDigitsAndANewDrawRetiresThePreviousMark)
{
    const struct {
        int value;
        const char *text;
    } cases[] = {{0, "0000"}, {7, "0007"}, {42, "0042"}, {999, "0999"}, {9998, "9998"}};
    for (const auto &c : cases)
        EXPECT_EQ(xMarkText(c.value), QString::fromLatin1(c.text)) << c.value;

    for (int i = 0; i < 500; ++i) {
        const QString mark = xNewMark("0007");
        ASSERT_EQ(mark.size(), 4);
        ASSERT_TRUE(xIsDigits(mark));
        // The largest mark is 9998. The HeldMarks tests count on this when they fill all values
        // below 9999.
        ASSERT_LT(mark.toInt(), 9999);
        // Drawing the previous mark again would bring rows of the old selection into the new one.
        ASSERT_NE(mark, "0007");
    }
}

TEST_F(SelectionMarks, EveryRoutineRefusesAClosedTable)
{
    Dataset closed;
    TMarkedRows rows;
    // An arbitrary value that shows whether a refused call writes to its output.
    int saved = 17;
    EXPECT_FALSE(xMarkReset(nullptr, "DQM99", mark_, markedCount_, filterOn_));
    EXPECT_FALSE(xMarkReset(&closed, "DQM99", mark_, markedCount_, filterOn_));
    EXPECT_FALSE(xMarkFiltered(&closed, "DQM99", Field("DQC06").equals("A"), mark_, markedCount_, activeFilter_, filterOn_));
    EXPECT_FALSE(xMarkToggle(&closed, "DQM99", mark_, markedCount_));
    // Passes a count of 3 so that the refusal comes from the closed table and not from an empty
    // selection.
    EXPECT_FALSE(xFilterMarked(&closed, "DQM99", mark_, 3, activeFilter_, 0, saved, rows));
    EXPECT_FALSE(xFilterRestore(&closed, activeFilter_, 0, 1));
    EXPECT_EQ(mark_, "1234");
    EXPECT_EQ(markedCount_, 0);
    EXPECT_EQ(saved, 17);
    // Failed has to be distinct from NothingMarked, which a caller may answer by offering to use
    // all rows.
    EXPECT_EQ(rows.kind, TMarkedRows::Failed);
    EXPECT_TRUE(messages_.messages.isEmpty());
}

TEST_F(SelectionMarks, MultiSelectMarksExactlyTheRowsOfItsCondition)
{
    // The cases run one after another on the same table. Each condition must replace the one
    // before it: narrowing {1, 3, 5} further by the second case would leave nothing instead of row
    // 2. No case matches rows 4 and 6, so they can prove at the end that other rows are left
    // alone.
    const struct {
        Condition filter;
        QSet<int> rows;
    } cases[] = {
        {Field("DQC06").equals("A"), {1, 3, 5}},
        {Field("DQM01").contains("물산"), {2}},
        // Text that reads like an expression stays a value.
        {Field("DQM01").equals(QString::fromUtf8(kCustomers[6].name)), {7}},
        {Field("DQC06").equals("Z"), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.filter.text().toStdString());
        // Cleared for each case so that exactly one message can be expected below.
        messages_.messages.clear();
        const QString before = mark_;
        ASSERT_TRUE(xMarkFiltered(&table_, "DQM99", c.filter, mark_, markedCount_, activeFilter_, filterOn_));
        EXPECT_NE(mark_, before);
        EXPECT_EQ(markedCount_, c.rows.size());
        // filterOn_ receives the row count, so the case without matches leaves it at 0, the same
        // as no filter.
        EXPECT_EQ(filterOn_, c.rows.size());
        EXPECT_EQ(activeFilter_, c.filter.text());
        // The first check reads the marks in the file, the second the rows under the query. Both
        // are needed, since either could be right without the other.
        EXPECT_EQ(rowsHolding(mark_), c.rows);
        EXPECT_EQ(rowsShown(), c.rows); // the table keeps showing the rows of the condition
        ASSERT_EQ(messages_.messages.size(), 1);
        // The total is that of the whole table, 7, even though the query of the previous case was
        // still in force when the call began.
        EXPECT_EQ(messages_.messages[0], QStringLiteral("전체 %1개중에\r\r%2개의 자료가 선택되었습니다.\r")
                                             .arg(kRows)
                                             .arg(c.rows.size()));
    }
    // Rows outside every condition kept the old mark of the other window.
    EXPECT_EQ(rowsHolding("1234"), (QSet<int>{4, 6}));
}

TEST_F(SelectionMarks, AnInvalidConditionIsReportedAndChangesNothing)
{
    ASSERT_TRUE(xMarkFiltered(&table_, "DQM99", Field("DQC06").equals("B"), mark_, markedCount_, activeFilter_, filterOn_));
    // Copies are needed because the next call receives both variables by reference.
    const QString mark = mark_, filter = activeFilter_;
    messages_.messages.clear();
    // The comparison has no right-hand side, so the expression cannot be evaluated. The condition
    // must be found invalid before a new mark is drawn or the query replaced.
    EXPECT_FALSE(xMarkFiltered(&table_, "DQM99", Condition::trustedExpression("DQC06 = "), mark_, markedCount_,
                               activeFilter_, filterOn_));
    EXPECT_EQ(messages_.messages.size(), 1);
    EXPECT_EQ(mark_, mark);
    EXPECT_EQ(activeFilter_, filter);
    EXPECT_EQ(markedCount_, 2);
    EXPECT_EQ(rowsShown(), (QSet<int>{2, 6}));
}

TEST_F(SelectionMarks, MarksSurviveAReopenAndSelectTheSameRows)
{
    ASSERT_TRUE(xMarkFiltered(&table_, "DQM99", Field("DQC06").equals("A"), mark_, markedCount_, activeFilter_, filterOn_));
    ASSERT_TRUE(xMarkReset(&table_, "DQM99", mark_, markedCount_, filterOn_));
    // A fresh multi-select again, then the window goes away and comes back.
    ASSERT_TRUE(xMarkFiltered(&table_, "DQM99", Field("DQC06").equals("B"), mark_, markedCount_, activeFilter_, filterOn_));
    // Closing drops the query. What remains is the marks in the file and the window's variables,
    // and from these the selection has to be rebuilt.
    ASSERT_TRUE(table_.close());
    dqtest::openTable(table_, tmp_.path(), "DQC.DBF");

    int saved = 0;
    TMarkedRows rows;
    ASSERT_TRUE(xFilterMarked(&table_, "DQM99", mark_, markedCount_, activeFilter_, filterOn_, saved, rows));
    EXPECT_EQ(rows.kind, TMarkedRows::Selected);
    // Only B's rows count. The rows marked for A still hold a mark in the file, but it is no
    // longer the window's current one.
    EXPECT_EQ(rows.Count, 2);
    EXPECT_EQ(rowsShown(), (QSet<int>{2, 6}));
}

TEST_F(SelectionMarks, SpaceMarksAndUnmarksAndMovesOn)
{
    // A reset draws a new mark instead of clearing the column, so the rows keep "1234" and simply
    // no longer match.
    ASSERT_TRUE(xMarkReset(&table_, "DQM99", mark_, markedCount_, filterOn_));
    EXPECT_NE(mark_, "1234"); // every row's old mark stops counting
    EXPECT_EQ(table_.recNo(), uint32_t(kRows)); // a reset stands on the last row
    EXPECT_EQ(markedCount_, 0);

    ASSERT_TRUE(table_.go(3));
    // Toggling also moves to the next row, which is why the second call without a go marks row 4.
    ASSERT_TRUE(xMarkToggle(&table_, "DQM99", mark_, markedCount_));
    EXPECT_EQ(markedCount_, 1);
    EXPECT_EQ(table_.recNo(), 4u);
    ASSERT_TRUE(xMarkToggle(&table_, "DQM99", mark_, markedCount_));
    EXPECT_EQ(markedCount_, 2);
    EXPECT_EQ(rowsHolding(mark_), (QSet<int>{3, 4}));

    ASSERT_TRUE(table_.go(3));
    // Row 3 already holds the mark, so this call removes it and lowers the count, leaving row 4
    // alone.
    ASSERT_TRUE(xMarkToggle(&table_, "DQM99", mark_, markedCount_));
    EXPECT_EQ(markedCount_, 1);
    EXPECT_EQ(rowsHolding(mark_), (QSet<int>{4}));

    // Holding Space past the last row does not flip the last row back.
    ASSERT_TRUE(table_.go(kRows));
    ASSERT_TRUE(xMarkToggle(&table_, "DQM99", mark_, markedCount_));
    EXPECT_TRUE(table_.eof());
    // The previous call left the table past its end. Refusing here keeps the count at 2, for rows
    // 4 and 7.
    EXPECT_FALSE(xMarkToggle(&table_, "DQM99", mark_, markedCount_));
    EXPECT_EQ(markedCount_, 2);
    EXPECT_EQ(rowsHolding(mark_), (QSet<int>{4, kRows}));
}

TEST_F(SelectionMarks, AnActionRunsOverTheMarkedRowsAndTheWindowGetsItsRowsBack)
{
    ASSERT_TRUE(xMarkFiltered(&table_, "DQM99", Field("DQC06").equals("A"), mark_, markedCount_, activeFilter_, filterOn_));
    // Space on row 3 unmarks it; rows outside the condition cannot be reached while it shows.
    ASSERT_TRUE(table_.go(3));
    ASSERT_TRUE(xMarkToggle(&table_, "DQM99", mark_, markedCount_));
    ASSERT_TRUE(table_.go(5));
    // The restored query is compared with this text, so it has to be rebuilt exactly and not
    // merely select the same rows.
    const QString queryBefore = table_.query();

    int saved = 0;
    TMarkedRows rows;
    ASSERT_TRUE(xFilterMarked(&table_, "DQM99", mark_, markedCount_, activeFilter_, filterOn_, saved, rows));
    // The saved position is a record number and not a place within the shown rows, so it stays
    // valid while the query changes.
    EXPECT_EQ(saved, 5);
    EXPECT_EQ(rows.Count, 2);
    EXPECT_EQ(rowsShown(), (QSet<int>{1, 5}));

    // The walk in rowsShown has left the table past its end, so being on row 5 afterwards can come
    // only from the saved number.
    ASSERT_TRUE(xFilterRestore(&table_, activeFilter_, filterOn_, saved));
    EXPECT_EQ(table_.query(), queryBefore);
    EXPECT_EQ(table_.recNo(), 5u);
    EXPECT_EQ(rowsShown(), (QSet<int>{1, 3, 5}));
}

TEST_F(SelectionMarks, RowsMarkedAfterShowAllAreSelectedOutsideTheOldCondition)
{
    ASSERT_TRUE(xMarkFiltered(&table_, "DQM99", Field("DQC06").equals("A"), mark_, markedCount_, activeFilter_, filterOn_));
    ASSERT_TRUE(xMarkReset(&table_, "DQM99", mark_, markedCount_, filterOn_));
    ASSERT_FALSE(activeFilter_.isEmpty()); // the window still remembers its last condition
    ASSERT_TRUE(table_.go(2));
    ASSERT_TRUE(xMarkToggle(&table_, "DQM99", mark_, markedCount_));
    ASSERT_TRUE(table_.go(5));
    ASSERT_TRUE(xMarkToggle(&table_, "DQM99", mark_, markedCount_));

    int saved = 0;
    TMarkedRows rows;
    ASSERT_TRUE(xFilterMarked(&table_, "DQM99", mark_, markedCount_, activeFilter_, filterOn_, saved, rows));
    // Row 2 has category B. Had the remembered condition for A been combined with the mark, only
    // row 5 would have been left.
    EXPECT_EQ(rowsShown(), (QSet<int>{2, 5}));
    ASSERT_TRUE(xFilterRestore(&table_, activeFilter_, filterOn_, saved));
    // With the filter off, restoring removes the query altogether, although activeFilter_ still
    // holds text.
    EXPECT_FALSE(table_.hasQuery());
    EXPECT_EQ(int(rowsShown().size()), kRows);
}

TEST_F(SelectionMarks, WithNothingMarkedTheCallerIsToldInsteadOfActingOnEveryRow)
{
    ASSERT_TRUE(xMarkReset(&table_, "DQM99", mark_, markedCount_, filterOn_));
    ASSERT_TRUE(table_.go(4));
    int saved = 0;
    TMarkedRows rows;
    // The result is false, yet kind and Count are filled in: NothingMarked with 7, the size of the
    // table. A caller must look at kind before taking the count as a number of marked rows.
    EXPECT_FALSE(xFilterMarked(&table_, "DQM99", mark_, markedCount_, activeFilter_, filterOn_, saved, rows));
    EXPECT_EQ(rows.kind, TMarkedRows::NothingMarked);
    EXPECT_EQ(rows.Count, kRows);
    // The position is saved even when nothing is selected, so a caller that goes on with all rows
    // can still return to row 4.
    EXPECT_EQ(saved, 4);
    EXPECT_EQ(table_.recNo(), 4u);
    EXPECT_FALSE(table_.hasQuery());
}

TEST_F(SelectionMarks, WhenTheMarkedRowsAreGoneNothingIsSelectedAndThePreviousRowsComeBack)
{
    ASSERT_TRUE(xMarkFiltered(&table_, "DQM99", Field("DQC06").equals("A"), mark_, markedCount_, activeFilter_, filterOn_));
    ASSERT_TRUE(table_.go(3));
    const QString queryBefore = table_.query();
    {
        // Another PC's selection overwrites every mark of ours.
        Dataset other;
        dqtest::openTable(other, tmp_.path(), "DQC.DBF");
        // This handle has no query, so the loop reaches all seven rows and not just those shown in
        // table_.
        for (bool ok = other.first(); ok && !other.eof(); ok = other.next()) {
            ASSERT_TRUE(other.lockRecord());
            // Writes "0000" unless that is our own mark, and then "0001", so no row can match by
            // chance.
            other.setField("DQM99", "0000" == mark_ ? "0001" : "0000");
            ASSERT_TRUE(other.unlockRecord());
        }
    }
    int saved = 0;
    TMarkedRows rows;
    // markedCount_ still says 3 at this point. The decision rests on the rows found in the file
    // and not on the count the window remembers.
    EXPECT_FALSE(xFilterMarked(&table_, "DQM99", mark_, markedCount_, activeFilter_, filterOn_, saved, rows));
    EXPECT_EQ(rows.kind, TMarkedRows::MarksGone);
    // The failed call puts query and position back itself; the test does not call xFilterRestore.
    EXPECT_EQ(table_.query(), queryBefore);
    EXPECT_EQ(table_.recNo(), 3u);
    EXPECT_EQ(rowsShown(), (QSet<int>{1, 3, 5}));
}

TEST_F(SelectionMarks, ARowLockedByAnotherPcIsLeftOutAndTheUserIsTold)
{
    // Declared before the dataset that receives its address, so it outlives that dataset. The
    // short timeout makes the attempt on the locked row give up after a tenth of a second.
    dq::xbase::Environment env;
    env.lockTimeoutMs = 100;
    Dataset fast(&env);
    dqtest::openTable(fast, tmp_.path(), "DQC.DBF");
    Dataset other;
    dqtest::openTable(other, tmp_.path(), "DQC.DBF");
    ASSERT_TRUE(other.go(3));
    // Held until the checks are done, so row 3 stays out of reach for the whole marking run.
    ASSERT_TRUE(other.lockRecord());

    // A skipped row does not make the call fail. Three rows match, one is locked, and the count
    // becomes 2.
    ASSERT_TRUE(xMarkFiltered(&fast, "DQM99", Field("DQC06").equals("A"), mark_, markedCount_, activeFilter_, filterOn_));
    EXPECT_EQ(markedCount_, 2);
    EXPECT_EQ(rowsHolding(mark_), (QSet<int>{1, 5}));
    // Two messages are expected, in this order: the number selected, then the number left out.
    ASSERT_EQ(messages_.messages.size(), 2);
    EXPECT_TRUE(messages_.messages[0].contains(QStringLiteral("2개의 자료가 선택되었습니다.")));
    EXPECT_TRUE(messages_.messages[1].contains(QStringLiteral("1개는 선택되지 않았습니다.")));
    other.unlockRecord();
}

} // namespace

namespace {

// A table whose rows already hold marks of older selections: the marks a window draws.
class HeldMarks : public SelectionMarks {
protected:
    // Adds rows holding the marks of values (in the fixture's table, one row each).
    void hold(const std::vector<int> &values)
    {
        // Fast append is used because close to ten thousand rows are added one by one. It is
        // switched off again before the commit, so the tests continue in the normal mode.
        table_.setFastAppend(true);
        for (int v : values) {
            ASSERT_TRUE(table_.appendBlank());
            // Only the mark is set. The other columns stay blank, so these rows match none of the
            // category conditions.
            table_.setField("DQM99", xMarkText(v));
            ASSERT_TRUE(table_.unlockRecord());
        }
        table_.setFastAppend(false);
        ASSERT_TRUE(table_.commit());
    }
};

TEST_F(HeldMarks, ANewMarkIsOneNoRowHoldsSoMarkingOneRowSelectsOnlyThatRow)
{
    // Every mark but 0042 is held by some row (one deleted row among them: it may be recalled).
    std::vector<int> values;
    for (int v = 0; v < 9999; ++v)
        if (v != 42)
            values.push_back(v);
    hold(values);
    // The first added row, record 8, holds "0000". Deleting it leaves the mark in the record, so a
    // draw that passed over deleted rows could return "0000" instead of "0042".
    ASSERT_TRUE(table_.go(kRows + 1));
    ASSERT_TRUE(table_.lockRecord());
    ASSERT_TRUE(table_.deleteRecord());
    ASSERT_TRUE(table_.unlockRecord());

    // Gives the three ways of drawing a mark one form, since their routines take different
    // arguments.
    struct Draw {
        const char *how;
        std::function<bool()> run;
    };
    const Draw draws[] = {
        {"전체자료", [&] { return xMarkReset(&table_, "DQM99", mark_, markedCount_, filterOn_); }},
        {"다중선택", [&] {
             // Category Z matches no row, so a mark is drawn but written nowhere, and "0042"
             // remains free.
             return xMarkFiltered(&table_, "DQM99", Field("DQC06").equals("Z"), mark_, markedCount_, activeFilter_,
                                  filterOn_);
         }},
        {"showing", [&] { return !(mark_ = xFreshMark(&table_, "DQM99", mark_)).isEmpty(); }},
    };
    for (const Draw &d : draws) {
        SCOPED_TRACE(d.how);
        // Set back so that each way starts from the same previous mark and cannot profit from the
        // draw before it.
        mark_ = "1234";
        ASSERT_TRUE(d.run());
        EXPECT_EQ(mark_, "0042");
        // The multi-select leaves a query that shows no rows, which would hide the single row
        // marked next.
        table_.clearQuery();
        ASSERT_TRUE(table_.go(2));
        ASSERT_TRUE(xMarkToggle(&table_, "DQM99", mark_, markedCount_));
        int saved = 0;
        TMarkedRows rows;
        // The empty condition and the 0 mean no filter, so the result depends on the mark alone. A
        // count above 1 would mean that a held mark had been handed out.
        ASSERT_TRUE(xFilterMarked(&table_, "DQM99", mark_, markedCount_, QString(), 0, saved, rows));
        EXPECT_EQ(rows.Count, 1);
        EXPECT_EQ(rowsShown(), (QSet<int>{2}));
        xFilterRestore(&table_, QString(), 0, saved);
        // The row gives its mark back for the next draw.
        ASSERT_TRUE(table_.go(2));
        // The earlier toggle moved on, hence the go before this one. Unmarking also brings
        // markedCount_ back to 0, which the third way relies on because xFreshMark is not given
        // the count.
        ASSERT_TRUE(xMarkToggle(&table_, "DQM99", mark_, markedCount_));
    }
}

TEST_F(HeldMarks, WhenEveryMarkIsHeldTheRowsOfTheDrawnOneLoseItFirst)
{
    std::vector<int> values;
    for (int v = 0; v < 9999; ++v)
        values.push_back(v);
    hold(values);
    // No mark from 0 to 9998 is free, so the draw has to take one that is in use. It must first be
    // removed from the rows holding it, or the new selection would begin with rows nobody chose.
    ASSERT_TRUE(xMarkReset(&table_, "DQM99", mark_, markedCount_, filterOn_));
    EXPECT_TRUE(rowsHolding(mark_).isEmpty());
}

} // namespace
