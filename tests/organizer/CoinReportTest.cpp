// The cash-book reports to a text file, compared with golden pages: the period report over
// several month tables, its VAT modes, subtotals and VAT split, and the two month reports.
#include "OrganizerTables.h"
#include "ReportSupport.h"

#include "CoinLogic.h"
#include "CoinReport.h"

namespace {

using dq::xbase::Dataset;

// Builds a small cash book in a temporary folder, prints reports from it into text files and
// compares those with stored pages. The month tables are filled through CoinLogic::save, so the
// printed balances are the ones the program would have computed.
class CoinReports : public ::testing::Test {
protected:
    // The templates must be in place before a report prints. The gap in February makes the period
    // report cross a month that has no table.
    void SetUp() override
    {
        for (const char *t : {"DQPRT#91.txt", "dqprt#92.txt", "DQPRT#97.txt"})
            harness.shipTemplate(QString::fromLatin1(t));
        // January and March 2024 only; February has no table.
        month({2024, 1}, {{"10", "A", "R1", "100", "0", "", ""}, {"15", "A", "R1", "0", "5,500", "VAT", "500"},
                          {"20", QStringLiteral("급여"), "R2", "11,000", "0", "VAT", "1000"}});
        month({2024, 3}, {{"05", "A", "R2", "7", "0", "", ""}, {"10", "B", "R1", "0", "3", "", ""}, {"11", "B", "R1", "9", "0", "", ""}});
    }
    // Each row lists day, summary, remark, income, expense, VAT mark and VAT part. A second call
    // for the same month adds to its table.
    void month(const CoinMonth &m, const QList<QStringList> &rows)
    {
        Dataset t;
        ASSERT_TRUE(CoinLogic::openMonth(folder.path(), t, m, false));
        for (const QStringList &r : rows) {
            // The values follow the member order of CoinEntry, where the VAT part comes before the
            // VAT flag, hence r[6] ahead of r[5].
            CoinEntry e{r[0], r[1], r[2], QString(), QString(), r[3], r[4], r[6], r[5] == "VAT"};
            ASSERT_EQ(CoinLogic::save(t, m, true, e), QString());
        }
    }
    // The range cuts into both months, leaving out January 10 and March 11. The no... switches are
    // negative: "Y" leaves the part out and "N" prints it.
    CoinScope93 scope(const QString &vat, const QString &noTotals = "Y")
    {
        CoinScope93 s;
        s.fromDate = "2024.01.15";
        s.toDate = "2024.03.10";
        s.vatMode = vat;
        s.noSummaryTotals = s.noRemarkTotals = noTotals;
        s.noBalance = "N";
        return s;
    }
    QString run91(const CoinScope93 &s, int lastLine)
    {
        // The output has to be redirected before Print. Each run gets its own numbered file, whose
        // path is returned for the comparison.
        const QString out = harness.toTextFile(lastLine);
        TDQPrt91 r;
        r.Scope = s;
        r.DataFolder = folder.path();
        // A fixed date, or the printed date would differ from the stored page on every other day.
        r.Today = QDate(2024, 4, 1);
        EXPECT_TRUE(r.Print(QStringLiteral("기간별 금전관리")));
        return out;
    }

    dqtest::TempProgramFolder folder;
    // Declared after the folder because it is built from it, and members are initialised in order
    // of declaration.
    dqtest::ReportHarness harness{folder};
};

TEST_F(CoinReports, PeriodReportOverSeveralMonths)
{
    // Mode 3 prints all rows, 1 those with VAT, 2 those without. Their order matters: the first
    // and third outputs are read again below as report1 and report3.
    struct Case {
        const char *golden;
        CoinScope93 scope;
        int lastLine;
    } cases[] = {{"dqprt91_all.txt", scope("3"), 80},
                 {"dqprt91_vat_only.txt", scope("1"), 80},
                 {"dqprt91_no_vat.txt", scope("2"), 80}};
    for (const Case &c : cases)
        dqtest::ReportHarness::expectGolden(run91(c.scope, c.lastLine), QString::fromLatin1(c.golden));
    // Nine summaries do not fit under the last row: the subtotals start a page of their own.
    QList<QStringList> more;
    // Six new summaries join A, B and 급여 to make nine. They are dated March 1 and so fall inside
    // the range.
    for (const char *s : {"C", "D", "E", "F", "G", "H"})
        more << QStringList{"01", QString::fromLatin1(s), "R3", "1", "0", "", ""};
    month({2024, 3}, more);
    CoinScope93 through11 = scope("3", "N");
    through11.toDate = "2024.03.11"; // no row outside the range after the last printed one
    // A shorter page than the 80 lines above, so that the space runs out just before the
    // subtotals.
    const QString moved = run91(through11, 36);
    dqtest::ReportHarness::expectGolden(moved, "dqprt91_subtotals_new_page.txt");
    const QString movedText = dqtest::ReportHarness::read(moved);
    EXPECT_EQ(movedText.count(QStringLiteral("출력일자")), 1) << "the subtotal page has no head";
    EXPECT_TRUE(movedText.contains(QString(96, '=') + "\r\n" + QString(96, '=') + "\r\n" + QStringLiteral("[적요별 소계]")))
        << "line 9 closes the page, line 9 opens the subtotals on the next";
    // Printed before the extra March rows were added, so it holds four rows: January 15 and 20,
    // March 5 and 10.
    const QString all = dqtest::ReportHarness::read(folder.file("out/report1.txt"));
    EXPECT_TRUE(all.contains(QStringLiteral("  1  2024.01.15   A")));
    EXPECT_TRUE(all.contains(QStringLiteral("  4  2024.03.10   B"))) << "one sequence over both months";
    EXPECT_FALSE(all.contains("2024.01.10")) << "before the range";
    EXPECT_FALSE(all.contains("2024.03.11")) << "after the range";
    // 500 of VAT on the expense less 1,000 on the income gives -500.
    EXPECT_TRUE(all.contains(QStringLiteral("부가세 차액             -500")));
    EXPECT_TRUE(all.contains(QStringLiteral("(수입분)       1,000")));
    EXPECT_FALSE(dqtest::ReportHarness::read(folder.file("out/report3.txt")).contains(QStringLiteral("부가세 차액")))
        << "VAT lines left out in mode 2";
}

TEST_F(CoinReports, FreshInstallationSettingsPrintVatRowsWithoutSubtotalsOrBalance)
{
    // Nothing has stored any settings here, so these are the defaults.
    CoinScope93 s = CoinScope93Settings::read();
    EXPECT_EQ(s.vatMode, "1");
    EXPECT_EQ(s.noSummaryTotals + s.noRemarkTotals + s.noBalance, "YYY");
    EXPECT_EQ(s.summary, "_") << "the stored text of no filter";
    s.fromDate = "2024.01.01";
    s.toDate = "2024.03.31";
    // The report is given empty filters in place of the stored underscore.
    s.summary.clear();
    s.remark.clear();
    dqtest::ReportHarness::expectGolden(run91(s, 80), "dqprt91_fresh.txt");
}

TEST_F(CoinReports, MonthReportsForAMonthAndAnEmptyMonth)
{
    // Each report is printed once for a month with rows and once for February, which must still
    // give a complete page and count as a successful print.
    struct Case {
        int id, month;
        const char *golden;
    } cases[] = {{92, 3, "dqprt92_march.txt"}, {92, 2, "dqprt92_empty.txt"}, {97, 1, "dqprt97_january.txt"}, {97, 2, "dqprt97_empty.txt"}};
    for (const Case &c : cases) {
        const QString out = harness.toTextFile(80);
        CoinMonthReport r(c.id);
        r.Year = 2024;
        r.Month = c.month;
        r.DataFolder = folder.path();
        r.Today = QDate(2024, 4, 1);
        ASSERT_TRUE(r.Print(CoinMonthReport::title(2024, c.month)));
        dqtest::ReportHarness::expectGolden(out, QString::fromLatin1(c.golden));
    }
    EXPECT_EQ(CoinMonthReport::title(2024, 3), QStringLiteral("해당년월: 2024년 3월"));
}

} // namespace
