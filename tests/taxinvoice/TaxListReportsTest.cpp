// The issue lists of the tax documents, written to the text target from the shipped templates.
#include "Cp949.h"
#include "MessageRecorder.h"
#include "PrtPageSetupLogic.h"
#include "TaxFilters.h"
#include "TaxFixture.h"
#include "uDQPrt51.h"
#include "uDQPrt52.h"
#include "uDQPrt53.h"
#include "xPrtOn.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using taxtest::TaxTablesFixture;

// Lets a report run unattended: the page setup is answered in code, the output goes to a text file
// in the temporary folder, and the tests check it by line position.
class TaxListReportsFixture : public TaxTablesFixture {
protected:
    void SetUp() override
    {
        // Must come first, because the folder and the open tables are set up there.
        TaxTablesFixture::SetUp();
        for (const char *n : {"51", "52", "53"}) {
            // Reads the real templates from the source tree, so a layout change in one of them can
            // break the line positions these tests expect.
            QFile shipped(QStringLiteral(DQ_TEST_SOURCE_DIR "/../templates/DQPRT#%1.TXT").arg(n));
            ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
            program.write(QStringLiteral("sys/DQPRT#%1.TXT").arg(n), shipped.readAll());
        }
    }
    // The answerer outlives runToText but holds that function's local path by reference, so it
    // must be cleared before anything else could call it.
    void TearDown() override { xSetPrtSetupAnswerer({}); }
    // Replaces doc()'s fixed business number and company before saving; the date stays 2024.03.05,
    // inside the month the tests list.
    void add(const QString &number, const QString &bizNo, const QString &company, const QStringList &items)
    {
        TaxDocument d = doc(number, items);
        d.text.insert("DQTAX04", bizNo);
        d.text.insert("DQTAX05", company);
        store(d);
    }
    // The report's text-file output, line by line.
    QStringList runToText(const std::function<void()> &run)
    {
        const QString out = program.file("out/report.txt");
        xSetPrtSetupAnswerer([&](PrtPageSetupLogic &l) { l.pressTextFile(out); });
        run();
        QFile f(out);
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value. An unreadable file yields one empty line, and the searches in the tests then find
        // nothing.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return dq::cp949::decode(f.readAll()).split("\r\n");
    }
    dqtest::MessageRecorder messages;
};

TEST_F(TaxListReportsFixture, CompanyListSubtotalsEveryCompanyAndTheLast)
{
    // Two documents for the first company and one for the second, so the expected counts are 2, 1
    // and 3 in total.
    add("1", "111-11-11111", "가나상사", {"a"});
    add("2", "111-11-11111", "가나상사", {"b"});
    add("3", "222-22-22222", "다라상사", {"c"});
    const QStringList text = runToText([] {
        TDQPrt52 r;
        r.CorpKind = 1;
        r.Print("업체별 세금계산서 발행내역 ( 월별: 2024.03 )");
    });
    // indexOf needs the pattern to match the whole line, hence the .* at the ends. It returns -1
    // when nothing matches, so first is asserted before it is used as an index.
    const int first = text.indexOf(QRegularExpression("^ 111-11-11111 .*1 +1 .*"));
    ASSERT_GE(first, 0) << text.join("\n").toStdString();
    const QString second = text.at(first + 2); // after the separator
    EXPECT_TRUE(second.startsWith("              ")) << second.toStdString(); // business number left empty
    EXPECT_TRUE(second.contains(" 2 ")) << second.toStdString();
    const int sub = text.indexOf(QRegularExpression(".*소계 \\(   2 *건\\).*"));
    const int third = text.indexOf(QRegularExpression("^ 222-22-22222.*"));
    ASSERT_GE(sub, 0) << text.join("\n").toStdString();
    EXPECT_LT(first, sub);
    // This also catches a missing second company: third would be -1, which is not above sub.
    EXPECT_LT(sub, third);
    // The last company's subtotal, then the grand total.
    const int lastSub = text.lastIndexOf(QRegularExpression(".*소계 \\(   1 *건\\).*"));
    const int total = text.indexOf(QRegularExpression(".*합계 \\(   3 *건\\).*"));
    EXPECT_GT(lastSub, third);
    EXPECT_GT(total, lastSub);
    EXPECT_TRUE(text.join("\n").contains("업체별 세금계산서 발행내역 ( 월별: 2024.03 )"));
}

TEST_F(TaxListReportsFixture, PeriodListsWithAndWithoutLines)
{
    // Three lines against none: the first document should print a row per item, the second no item
    // rows.
    add("1", "111-11-11111", "가나상사", {"사과", "배", "감"});
    add("2", "222-22-22222", "다라상사", {});
    const TaxFilters::DateRange march{TaxFilters::Month, "2024.03", {}};
    QStringList text = runToText([&] {
        TDQPrt53 r;
        // The filter has to be set before Print, as it selects the documents to list.
        r.Filter = TaxFilters::periodListCondition(march, 1, {}, 1).text();
        r.Print(TaxFilters::periodListTitle(march));
    });
    const int l8 = text.indexOf(QRegularExpression("^ +1 +1 +2024.*사과.*"));
    ASSERT_GE(l8, 0) << text.join("\n").toStdString();
    EXPECT_TRUE(text.at(l8 + 1).contains("배"));
    EXPECT_TRUE(text.at(l8 + 2).contains("감"));
    EXPECT_TRUE(text.at(l8 + 3).contains("문서합계"));
    // Starts at l8 + 4 to pass over the first document's total at l8 + 3, so a hit belongs to the
    // second document.
    const int l2 = text.indexOf(QRegularExpression(".*문서합계.*"), l8 + 4);
    EXPECT_GT(l2, l8 + 3); // the second document prints its two closing lines only
    EXPECT_FALSE(text.at(l2 - 1).contains("1") && text.at(l2 - 1).contains("사과"));

    text = runToText([&] {
        TDQPrt51 r;
        r.Filter = TaxFilters::periodListCondition(march, 2, "다라상사", 1).text();
        r.Print(TaxFilters::periodListTitle(march));
    });
    const QString all = text.join("\n");
    // Needed beside the next check, which an empty report would also pass.
    EXPECT_TRUE(all.contains("다라상사"));
    EXPECT_FALSE(all.contains("가나상사"));
    EXPECT_TRUE(all.contains("기간별 발행내역서 ( 월별: 2024.03 )"));
}
