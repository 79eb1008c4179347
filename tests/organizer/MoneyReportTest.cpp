// The money-book reports to a text file, compared with golden pages, and to the Excel step.
#include "OrganizerTables.h"
#include "ReportSupport.h"

#include "MoneyReport.h"

namespace {

using dq::xbase::Dataset;

// The harness is built from the folder, so the folder has to stay declared before it. The bank
// table is filled once in SetUp and stays open for tests that query it directly.
class MoneyReports : public ::testing::Test {
protected:
    void SetUp() override
    {
        dqtest::createOrganizerTables(folder.path(), {"DQBANK.DBF", "DQCARD.DBF"});
        for (int id : {93, 94, 96})
            harness.shipTemplate(MoneyReport::templateName(id));
        dqtest::openWith("OpenTableDQBANK", folder.path(), bank);
        // Columns are date, summary, bank, in, out and balance. The rows of 04.30 and 06.01 lie
        // just outside May to test both ends of a month, and 05.03 is entered before 05.02, so
        // record order differs from date order.
        const QList<QStringList> rows{{"2024.04.30", "A", "X", "5", "0", "5"},      {"2024.05.01", "A", "X", "1000", "0", "1000"},
                                      {"2024.05.03", "B", "Y", "0", "300", "-300"}, {"2024.05.02", "A", "X", "20", "0", "1020"},
                                      {"2024.06.01", "B", "X", "7", "0", "1027"}};
        for (const QStringList &r : rows)
            dqtest::addRow(bank, {{"DQB01", r[0]}, {"DQB02", r[1]}, {"DQB03", r[2]}, {"DQB11", r[3]}, {"DQB12", r[4]}, {"DQB13", r[5]}});
    }
    MoneyReport report(int id, int kind, const QString &from, const QString &to, const QString &summary = {},
                       const QString &account = {})
    {
        MoneyReport r(id);
        r.Filter = moneyReportFilter(kind, from, to, summary, account);
        r.DataFolder = folder.path();
        // A fixed day keeps the output from depending on the date of the test run.
        r.Today = QDate(2024, 6, 10);
        return r;
    }

    dqtest::TempProgramFolder folder;
    dqtest::ReportHarness harness{folder};
    Dataset bank;
};

TEST_F(MoneyReports, TitlesAndFiltersOfTheRangeKinds)
{
    EXPECT_EQ(moneyReportTitle(93, 2, "2024.05", ""), QStringLiteral("월별 예금현황 ( 2024.05 )"));
    EXPECT_EQ(moneyReportTitle(95, 1, "2024.05.01", ""), QStringLiteral("일별 대출현황 ( 2024.05.01 )"));
    EXPECT_EQ(moneyReportTitle(96, 3, "2024.05.01", "2024.05.31"), QStringLiteral("기간별 카드내역 ( 2024.05.01 ~ 2024.05.31 )"));
    // Kind 1 is a day, 2 a month, 3 a range. May holds 3 rows; 05.01 to 06.30 holds 4, since only
    // April drops out; summary A with bank X leaves 2 of those. In the last case the quote and
    // .or. must stay part of the searched text: the condition is still accepted, and no row has
    // such a summary, so 0.
    struct Case {
        int kind;
        QString from, to, summary, account;
        int rows;
    } cases[] = {{2, "2024.05", "", "", "", 3},         {1, "2024.05.02", "", "", "", 1},
                 {3, "2024.05.01", "2024.06.30", "", "", 4}, {3, "2024.05.01", "2024.06.30", "A", "X", 2},
                 {3, "2024.05.01", "2024.06.30", "", "Y", 1},  {2, "2024.05", "", "A\" .or. \"", "", 0}};
    for (const Case &c : cases) {
        ASSERT_TRUE(bank.setCondition(moneyReportFilter(c.kind, c.from, c.to, c.summary, c.account)));
        EXPECT_EQ(bank.queryCount(), c.rows) << c.from.toStdString() << " " << c.summary.toStdString();
    }
    // The message names the date that failed, here the first of the two. An empty result means no
    // error, as for 02.29 in the leap year 2024.
    EXPECT_EQ(rangeDateError(3, "2024.02.30", "2024.03.01"), QStringLiteral("날짜가 올바르지 않습니다: 2024.02.30\r확인 후 다시 입력바랍니다."));
    EXPECT_FALSE(rangeDateError(2, "2024.13", "").isEmpty());
    EXPECT_TRUE(rangeDateError(1, "2024.02.29", "").isEmpty());
}

TEST_F(MoneyReports, PagesMatchTheGoldenFiles)
{
    // The order of the cases matters: the check after the loop reads the second one's output by
    // its file name. The third case has no rows for its day, yet Print() must still succeed and
    // give a page.
    struct Case {
        int id, kind;
        QString from, to, summary, golden;
        int lastLine;
    } cases[] = {
        {93, 2, "2024.05", "", "", "dqprt93_month.txt", 40},
        {94, 2, "2024.05", "", "", "dqprt94_groups.txt", 40},
        {94, 1, "2023.01.01", "", "", "dqprt94_empty.txt", 40},
    };
    for (const Case &c : cases) {
        const QString out = harness.toTextFile(c.lastLine);
        MoneyReport r = report(c.id, c.kind, c.from, c.to, c.summary);
        ASSERT_TRUE(r.Print(moneyReportTitle(c.id, c.kind, c.from, c.to)));
        dqtest::ReportHarness::expectGolden(out, c.golden);
    }
    const QString groups = dqtest::ReportHarness::read(folder.file("out/report2.txt"));
    // Report 94 counts May's rows by summary: A has 05.01 and 05.02, B has 05.03, which adds up to
    // 3.
    EXPECT_TRUE(groups.contains(QStringLiteral("  1  A                  2")));
    EXPECT_TRUE(groups.contains(QStringLiteral("  2  B                  1")));
    EXPECT_TRUE(groups.contains(QStringLiteral("쪽  합계           3")));
}

TEST_F(MoneyReports, CardSumsComeAfterTheLastRowOnly)
{
    Dataset card;
    dqtest::openWith("OpenTableDQCARD", folder.path(), card);
    // Three rows at two a page make two pages. The sums are 1000 + 2000 + 3000 = 6,000, then 3 x
    // 10 = 30, 3 x 1 = 3 and 1 + 2 + 3 = 6.
    for (int i = 1; i <= 3; ++i)
        dqtest::addRow(card, {{"DQB01", QStringLiteral("2024.05.0%1").arg(i)}, {"DQB02", "2024.05"}, {"DQB03", QStringLiteral("카드%1").arg(i)},
                              {"DQB11", QString::number(i * 1000)}, {"DQB12", "10"}, {"DQB13", "1"}, {"DQB14", QString::number(i)}});
    const QString out = harness.toTextFile(14); // two rows a page
    MoneyReport r = report(96, 2, "2024.05", "");
    ASSERT_TRUE(r.Print(moneyReportTitle(96, 2, "2024.05", "")));
    dqtest::ReportHarness::expectGolden(out, "dqprt96_two_pages.txt");
    const QString text = dqtest::ReportHarness::read(out);
    // A single sum line in the whole text shows that the first page ends without one.
    EXPECT_EQ(text.count(QStringLiteral("합    계")), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("      6,000          30           3           6")));
}

TEST_F(MoneyReports, ExcelHeadingsLeaveOutTheRunningNumber)
{
    harness.toExcel();
    MoneyReport r = report(93, 2, "2024.05", "");
    ASSERT_TRUE(r.Print(QStringLiteral("월별")));
    // One heading row and the three rows of May.
    ASSERT_EQ(harness.excelRows.size(), 4);
    EXPECT_EQ(harness.excelRows[0], (QStringList{QStringLiteral("적요일"), QStringLiteral("적요"), QStringLiteral("거래은행"),
                                                 QStringLiteral("입 금 액"), QStringLiteral("출 금 액"), QStringLiteral("잔    액")}));
}

} // namespace
