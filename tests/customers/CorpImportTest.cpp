// The company import over a small .xls workbook in the three modes, and the row routine's
// conversions.
#include "../report/BiffFixture.h"
#include "customers/companies/CompanyTable.h"
#include "CustomerTables.h"
#include "MessageRecorder.h"
#include "TestSupport.h"
#include "customers/companies/uDQCimport.h"

#include "Dataset.h"
#include "DatasetExcelTable.h"
#include "TFormExcel2DBF.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <QFile>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace {

using dq::xbase::Dataset;
using dqtest::BiffCell;

// Cells are given by sheet column counted from 1, so {4, name} lands in row[3]. A number outside 1
// to 34 would index past the list.
QList<BiffCell> sheetRow(std::initializer_list<std::pair<int, QString>> cells)
{
    QList<BiffCell> row;
    // The row gets its full 34 cells first, so that a column not named is an empty cell and the
    // later ones keep their position.
    for (int i = 0; i < 34; ++i)
        row << BiffCell::empty();
    for (const auto &[n, v] : cells)
        row[n - 1] = BiffCell::label(v);
    return row;
}

class CorpImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dqtest::createTables(folder.path(), {"DQC.DBF", "DQEVENT.DBF"}); // "init" writes its audit row
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs on a table
        // that did not open.
        ASSERT_TRUE(OpenTableDQC(folder.path(), dqc, false, false));
    }
    // Runs the import window over the workbook in mode; the answers' counts come back.
    void importFile(const QString &file, dq::ExcelImportMode mode)
    {
        TDQCimport import;
        import.Table = &dqc;
        const int order = dqc.order();
        dqc.setOrder(CompanyTable::OrderCode);
        // Locals are destroyed in reverse order: the window goes first, then the sink and the
        // import it was prepared with.
        dq::DatasetExcelTable sink(&dqc);
        TFormExcel2DBF window;
        import.prepare(window, sink);
        window.AskMode = [mode] { return mode; };
        ASSERT_TRUE(window.loadFile(file));
        window.saveRows();
        dqc.setOrder(order);
    }
    QString field(const QString &code, const QString &column)
    {
        dqc.setOrder(CompanyTable::OrderCode);
        if (!dqc.seekExact(PersonTable::padCode(code)))
            return QStringLiteral("<none>");
        return dqc.field(column).trimmed();
    }
    // Walks the table without an index and counts the rows not marked deleted, since a deleted
    // xBase row can still be met on the way. Order 0 stays selected afterwards.
    int rows()
    {
        int n = 0;
        dqc.setOrder(0);
        for (bool more = dqc.first(); more && !dqc.eof(); more = dqc.next())
            n += dqc.isDeleted() ? 0 : 1;
        return n;
    }
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    Dataset dqc;
};

TEST_F(CorpImportTest, WorkbookInInitSkipAndOver)
{
    QList<QList<BiffCell>> sheet;
    QList<BiffCell> titles;
    for (int i = 1; i <= 34; ++i)
        titles << BiffCell::label(QStringLiteral("칸%1").arg(i));
    sheet << titles;
    // The blanks around 7, the comma in 2,345 and the fraction in 67.8 are there for the
    // conversions checked after the Init run.
    sheet << sheetRow({{1, " 7 "}, {4, QStringLiteral("한빛상사")}, {14, "2,345"}, {15, "67.8"},
                       {21, QStringLiteral("서울특별시 종로구 세종로 1-2")}, {23, "0212345678"}, {33, "1"}});
    // The same number a second time tells the modes apart: Over lets this row replace the first,
    // Init and Skip refuse it.
    sheet << sheetRow({{1, "7"}, {4, QStringLiteral("같은번호")}});
    sheet << sheetRow({{4, QStringLiteral("번호없음")}, {2, "2024.01.01"}});
    sheet << sheetRow({{1, "70"}, {4, QStringLiteral("칠십상사")}});
    const QString file = folder.file("corp.xls");
    folder.write("corp.xls", dqtest::compoundFile(dqtest::biff8WorkbookStream(QStringLiteral("Sheet1"), sheet)));

    // A company already there, with columns the sheet does not hold.
    ASSERT_NO_FATAL_FAILURE(dqtest::appendRow(
        dqc, {{"DQM05", PersonTable::padCode("7")}, {"DQM01", QStringLiteral("옛이름")}, {"DQC16", QStringLiteral("남는값")}}));

    importFile(file, dq::ExcelImportMode::Skip);
    EXPECT_EQ(rows(), 2) << "skip: 7 exists, the blank number is empty, 70 is new";
    EXPECT_EQ(field("7", "DQM01"), QStringLiteral("옛이름"));
    EXPECT_EQ(field("70", "DQM01"), QStringLiteral("칠십상사")) << "70 is not 7";

    // Both rows numbered 7 are written onto the one stored company in sheet order and 70 is there
    // from the Skip run, so the count stays 2.
    importFile(file, dq::ExcelImportMode::Over);
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(field("7", "DQM01"), QStringLiteral("같은번호")) << "the later row of the sheet wins";
    EXPECT_EQ(field("7", "DQC16"), QStringLiteral("남는값")) << "columns outside the sheet stay";

    // The answer has to be queued before the import starts, because the question comes up while it
    // runs.
    messages.answers.push_back(true); // "기존 자료를 모두 삭제하고 초기화합니다."
    importFile(file, dq::ExcelImportMode::Init);
    EXPECT_EQ(rows(), 2) << "init: the table emptied, the second 7 a duplicate";
    EXPECT_EQ(field("7", "DQM01"), QStringLiteral("한빛상사"));
    EXPECT_EQ(field("7", "DQC16"), QString());
    EXPECT_EQ(field("7", "DQC12"), "2345");
    // The fraction is cut off, not rounded: 67.8 gives 67, where rounding would give 68.
    EXPECT_EQ(field("7", "DQC13"), "67");
    // The expected parts come from xSplitAddress itself, so this checks which part goes to which
    // column, not where the address is divided.
    EXPECT_EQ(field("7", "DQM22"), xSplitAddress(QStringLiteral("서울특별시 종로구 세종로 1-2 "), 1).trimmed());
    EXPECT_EQ(field("7", "DQM23"), xSplitAddress(QStringLiteral("서울특별시 종로구 세종로 1-2 "), 2).trimmed());
    EXPECT_EQ(field("7", "DQM27"), xPhoneFormat("0212345678"));
    // The search columns as the record window builds them.
    EXPECT_TRUE(field("7", "DQM65").contains(QStringLiteral("한빛상사")));
    EXPECT_TRUE(field("7", "DQM65").contains("0212345678"));
    EXPECT_TRUE(field("7", "DQM66").contains(QStringLiteral("세종로")));
}

TEST_F(CorpImportTest, RowAnswersAndDerivedColumns)
{
    TDQCimport import;
    import.Table = &dqc;
    dqc.setOrder(CompanyTable::OrderCode);
    auto row = [](std::initializer_list<std::pair<int, QString>> cells) {
        TExcelCells c;
        for (const auto &[n, v] : cells)
            c[size_t(n - 1)] = v;
        return c;
    };
    struct Case {
        const char *what;
        QString mode;
        TExcelCells cells;
        QString answer;
    };
    // The cases share one table and depend on their order: the second stores number 5, which the
    // next two find taken and the last stores again. The answers are E for empty, N for stored and
    // D for duplicate.
    const QList<Case> cases = {
        {"no number: empty, even with a date", "skip", row({{2, "2024.01.01"}, {4, "A"}}), "E"},
        {"a number without a date is stored", "skip",
         row({{1, "5"}, {4, QStringLiteral("오상사")}, {20, "11111"}, {26, "22222"}, {33, "1"}, {16, "가 나"},
              {24, "0311234567"}}),
         "N"},
        {"skip: the number exists", "skip", row({{1, "5"}}), "D"},
        {"init: the number exists", "init", row({{1, "5"}}), "D"},
        {"over: stored again", "over",
         row({{1, "5"}, {4, QStringLiteral("오상사")}, {20, "11111"}, {26, "22222"}, {33, "2"}, {16, "가 나"},
              {24, "0311234567"}}),
         "N"},
    };
    for (const Case &c : cases) {
        QString answer;
        import.ImportRow(c.mode, c.cells, answer);
        EXPECT_EQ(answer, c.answer) << c.what;
    }
    // Column 33 is "2" in the last case, so the postal code comes from column 26 (22222) and not
    // from column 20 (11111).
    EXPECT_EQ(field("5", "DQM17"), "22222") << "head-office mailing: the head-office postal code";
    EXPECT_EQ(field("5", "DQM64"), QStringLiteral("가나"));
    EXPECT_TRUE(field("5", "DQM65").contains("0311234567")) << "second business telephone searched";
}

// A number is sought once more under the append lock before its row is appended: a number
// another PC stores between the import's first look and its append is not stored twice. The
// user loads the workbook and presses F12 while the other PC is still storing the number.
TEST_F(CorpImportTest, ANumberAnotherPcStoresMeanwhileIsNotStoredTwice)
{
    // The raw DQM05 field is compared with this further down, so the number needs the padded form
    // in which it is stored.
    const QString code = PersonTable::padCode("77");
    QList<QList<BiffCell>> sheet;
    QList<BiffCell> titles;
    for (int i = 1; i <= 34; ++i)
        titles << BiffCell::label(QStringLiteral("칸%1").arg(i));
    sheet << titles << sheetRow({{1, "77"}, {4, QStringLiteral("가져온 회사")}});
    const QString file = folder.file("corp.xls");
    folder.write("corp.xls", dqtest::compoundFile(dqtest::biff8WorkbookStream(QStringLiteral("Sheet1"), sheet)));

    TDQCimport import;
    import.Table = &dqc;
    dqc.setOrder(CompanyTable::OrderCode);
    dq::DatasetExcelTable sink(&dqc);
    TFormExcel2DBF window;
    import.prepare(window, sink);
    window.AskMode = [] { return dq::ExcelImportMode::Skip; };
    window.AskOpenFile = [file] { return file; }; // the window asks for the workbook as it opens
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(window.saveEnabled()) << messages.messages.join('|').toStdString();

    // Raised on failure too, otherwise the wait below would never end if the other PC could not
    // get its lock.
    std::atomic<bool> holding{false};
    std::thread otherPc([&] {
        Dataset peer;
        // The thread works through a Dataset of its own, as another PC would. The chain stops at
        // the first step that fails.
        const bool held = OpenTableDQC(folder.path(), peer, false, false) && peer.lockAppend() && peer.appendBlank()
                          && peer.setField("DQM05", code) && peer.setField("DQM01", QStringLiteral("다른 PC"));
        holding = true;
        if (!held)
            return;
        // The append lock stays taken for 300 ms, long enough for F12 to arrive while the number
        // is still being stored.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        peer.unlockAppend();
        peer.unlockRecord();
    });
    // F12 may only come once the other side holds the lock; pressed earlier, the import could
    // append first and the case would not arise.
    while (!holding)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    QTest::keyClick(&window, Qt::Key_F12);
    // Joined before the table is read, so the other PC has finished; destroying a thread still
    // joinable would also end the program.
    otherPc.join();
    EXPECT_EQ(window.logic().counts().duplicates, 1) << "the row was answered as taken";
    QStringList stored;
    dqc.setOrder(0);
    for (bool more = dqc.first(); more && !dqc.eof(); more = dqc.next())
        if (!dqc.isDeleted() && dqc.field("DQM05") == code)
            stored << dqc.field("DQM01").trimmed();
    // One entry with the other PC's name shows both that its row survived and that the import
    // added none.
    EXPECT_EQ(stored, QStringList{QStringLiteral("다른 PC")});
}

} // namespace
