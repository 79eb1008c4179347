// The cash-receipt lists: the range's conditions on a small table, the titles, and the two
// list reports written to text files against golden files.
#include "ECashPrintFixture.h"

#include "Cp949.h"
#include "ECashLists.h"
#include "PrtPageSetupLogic.h"
#include "TDQPrt54.h"
#include "TDQPrt55.h"
#include "xModule.h"
#include "xPrtOn.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>

using ecashtest::ECashPrintFixture;
using ECashLists::Scope;

// Six receipts on top of the empty table of the base fixture, chosen so that each range takes a
// different set of them. found() checks a condition directly on the table, while runToText() runs
// a whole report and returns its lines.
class ECashListsFixture : public ECashPrintFixture {
protected:
    void SetUp() override
    {
        ECashPrintFixture::SetUp();
        // The last digit of the number names the row in the expected strings below. Rows 2 and 3
        // lie on either side of a month's end, rows 4 and 6 have no issue date and only a sale
        // month, and row 5 has quotes in its identity and item.
        row("1000-00001", "2024.03.05", "2024.03", "승인완료", "010-1234-5678", "       101", "커피", 10000, 1000);
        row("1000-00002", "2024.03.31", "2024.03", "승인실패", "010-1234-5678", "       101", "커피", 20000, 2000);
        row("1000-00003", "2024.04.01", "2024.04", "승인완료", "123-45-67890", "      1234", "케이크", 30000, 3000);
        row("1000-00004", "", "2024.03", "", "010-9999-0000", "       101", "커피", 40000, 4000);
        row("1000-00005", "2024.03.10", "2024.03", "승인취소", "O'Neil \"x\"", "       202", "O'Neil's", 50000, 5000);
        row("1000-00006", "", "2024.02", "", "010-9999-0000", "       101", "커피", 60000, 6000);
    }
    // The code is passed already padded to 10 characters, as the column stores it. The customer
    // name comes from the trimmed code, "       101" giving 고객101, and DQEC09 is supply + vat.
    void row(const char *number, const char *issued, const char *month, const char *state, const char *identity,
             const char *code, const char *item, qint64 supply, qint64 vat)
    {
        add({{"DQEC18", QString::fromUtf8(number)},
             {"DQEC01", QString::fromUtf8(issued)},
             {"DQEC02", QString::fromUtf8(month)},
             {"DQEC03", QStringLiteral("개인")},
             {"DQEC10", QString::fromUtf8(state)},
             {"DQEC04", QString::fromUtf8(identity)},
             {"DQEC14", QString::fromUtf8(code)},
             {"DQEC15", QStringLiteral("고객") + QString::fromUtf8(code).trimmed()},
             {"DQEC17", QString::fromUtf8(item)}},
            {{"DQEC06", supply}, {"DQEC07", vat}, {"DQEC09", supply + vat}});
    }
    // The document numbers' last digits of the rows the condition leaves, in record order.
    QString found(const Scope &s)
    {
        EXPECT_TRUE(table.setCondition(ECashLists::condition(s))) << table.errorText().toStdString();
        // Record order, not an index, so the digits come out in the order the rows were added.
        table.setOrder(0);
        QString out;
        for (bool ok = table.first(); ok && !table.eof(); ok = table.next())
            out += table.field(QStringLiteral("DQEC18")).right(1);
        // Drops the condition so that the next call starts from the whole table.
        table.clearQuery();
        return out;
    }
    QStringList runToText(const std::function<void()> &run)
    {
        const QString out = program.file(QStringLiteral("out/list.txt"));
        // Stands in for the user at the page setup and chooses the text file, so the report runs
        // without a dialog. TearDown of the base fixture removes it.
        xSetPrtSetupAnswerer([&](PrtPageSetupLogic &l) { l.pressTextFile(out); });
        run();
        QFile f(out);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        // The report prints today's date; a fixed text in its place lets the golden files match on
        // any day.
        return dq::cp949::decode(f.readAll()).replace(xDateToText(QDate::currentDate()), QStringLiteral("YYYY.MM.DD")).split(QStringLiteral("\r\n"));
    }
};

TEST_F(ECashListsFixture, ConditionsSelectByIssueDateOrSaleMonthAndBindEveryValue)
{
    // By default both approved and other rows are taken ("A"); "Y" keeps the approved ones and "N"
    // the rest.
    auto scope = [](int kind, const char *from, const char *to = "", const char *approval = "A") {
        Scope s;
        s.kind = kind;
        s.from = QString::fromLatin1(from);
        s.to = QString::fromLatin1(to);
        s.approval = QString::fromLatin1(approval);
        return s;
    };
    // In the month 2024.03 rows 1, 2 and 5 were issued, and row 4, with no issue date, comes in by
    // its sale month. The period 2024.03.31 to 2024.04.01 takes rows 2 and 3 on its two ends, and
    // row 4 again by its month; row 6, of 2024.02, stays out.
    const struct {
        const char *name;
        Scope scope;
        const char *rows;
    } cases[] = {
        {"month: every day of it and the unsent sale of the month", scope(ECashLists::Month, "2024.03"), "1245"},
        {"not approved lists unsent, failed and cancelled", scope(ECashLists::Month, "2024.03", "", "N"), "245"},
        {"approved only", scope(ECashLists::Month, "2024.03", "", "Y"), "1"},
        {"a day", scope(ECashLists::Day, "2024.03.05", "", "Y"), "1"},
        {"a period includes its ends", scope(ECashLists::Period, "2024.03.31", "2024.04.01"), "234"},
        {"unsent of an earlier month", scope(ECashLists::Month, "2024.02", "", "N"), "6"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(found(c.scope), QString::fromLatin1(c.rows)) << c.name;

    // The whole year takes in all six rows, so what is missing below is left out by the one filter
    // set. Each filter is cleared before the next is tried.
    Scope s = scope(ECashLists::Period, "2024.01.01", "2024.12.31");
    s.code = QStringLiteral("101");
    EXPECT_EQ(found(s), QStringLiteral("1246")) << "code right-aligned in 10";
    s.code.clear();
    // Blanks around the typed identity are ignored.
    s.identity = QStringLiteral(" 010-1234-5678 ");
    EXPECT_EQ(found(s), QStringLiteral("12"));
    s.identity = QStringLiteral("O'Neil \"x\"");
    EXPECT_EQ(found(s), QStringLiteral("5")) << "quotes are characters of the value";
    s.identity.clear();
    s.item = QStringLiteral("O'Neil's");
    EXPECT_EQ(found(s), QStringLiteral("5"));
    // Spliced into the condition's text, these would end the quoted value and add a clause that is
    // true for every row, or break the syntax. As bound values they are merely items that no row
    // has, so nothing is found.
    for (const char *attack : {"커피' .or. .T. .or. '", "커피\" .or. .T. .or. \"", "'"}) {
        s.item = QString::fromUtf8(attack);
        EXPECT_EQ(found(s), QString()) << attack;
    }
}

TEST(ECashListTitles, TitlesAndSortKeys)
{
    // A day or a month shows its one date; only a period shows both ends.
    Scope s;
    s.kind = ECashLists::Day;
    s.from = QStringLiteral("2024.03.05");
    EXPECT_EQ(ECashLists::title(s, ECashLists::kPeriodList), QStringLiteral("기간별 발행내역서 ( 일별: 2024.03.05 )"));
    s.kind = ECashLists::Month;
    s.from = QStringLiteral("2024.03");
    EXPECT_EQ(ECashLists::title(s, ECashLists::kCustomerList), QStringLiteral("고객별 발행내역서 ( 월별: 2024.03 )"));
    s.kind = ECashLists::Period;
    s.from = QStringLiteral("2024.03.01");
    s.to = QStringLiteral("2024.03.31");
    EXPECT_EQ(ECashLists::title(s, ECashLists::kPeriodList), QStringLiteral("기간별 발행내역서 ( 기간: 2024.03.01 ~ 2024.03.31 )"));

    // With 2 as the second argument, '1' and '2' give themselves, and higher digits and the
    // letters A to E, in either case, come down to 2. 'F', '0' and a blank give 0.
    const struct {
        char key;
        int item;
    } keys[] = {{'1', 1}, {'2', 2}, {'5', 2}, {'9', 2}, {'A', 2}, {'e', 2}, {'F', 0}, {'0', 0}, {' ', 0}};
    for (const auto &k : keys)
        EXPECT_EQ(ECashLists::sortItemForKey(QLatin1Char(k.key), 2), k.item) << k.key;
}

TEST_F(ECashListsFixture, PeriodListMatchesTheGoldenFile)
{
    const QStringList text = runToText([] {
        Scope s;
        s.kind = ECashLists::Month;
        s.from = QStringLiteral("2024.03");
        EXPECT_TRUE(TDQPrt54::runScope(s, 1));
    });
    // golden() gets the bytes as the report would write them, CP949 with CRLF, in case it is to
    // store them; the comparison itself is on decoded text without the carriage returns. A missing
    // golden file reads as empty and fails.
    EXPECT_EQ(text.join('\n'), dq::cp949::decode(ecashtest::golden(QStringLiteral("list54.txt"), dq::cp949::encode(text.join("\r\n")))).remove('\r'))
        << text.join('\n').toStdString();
    // A cancelled range prints nothing.
    EXPECT_FALSE(TDQPrt54::runScope(Scope(), 1));
}

// The period list on the PDF writer: its text keeps the blanks between the words, and the
// last column, 고객명, lies within the table's rules.
TEST_F(ECashListsFixture, PeriodListPdfKeepsItsBlanksAndItsColumnsInsideTheRules)
{
    const QString pdf = program.file(QStringLiteral("out/list54.pdf"));
    // The folder has to exist before the PDF is written into it.
    QDir().mkpath(program.file(QStringLiteral("out")));
    xSetPrtSetupAnswerer([&](PrtPageSetupLogic &l) {
        EXPECT_TRUE(l.printerIsPdf());
        l.pressPrint(pdf);
    });
    Scope s;
    s.kind = ECashLists::Month;
    s.from = QStringLiteral("2024.03");
    EXPECT_TRUE(TDQPrt54::runScope(s, 1));
    xSetPrtSetupAnswerer({});

    QProcess plain;
    // Needs pdftotext on the path; if it cannot start, the wait returns false and the test fails.
    // The "-" sends the text to standard output.
    plain.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(plain.waitForFinished(30000));
    const QString text = QString::fromUtf8(plain.readAllStandardOutput());
    // Three neighbouring column headings with a blank between them: if the PDF lost its blanks,
    // they would run together.
    EXPECT_TRUE(text.contains(QStringLiteral("순번 영수증번호 발행일자"))) << text.toStdString();

    QProcess bbox;
    bbox.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(bbox.waitForFinished(30000));
    const QString html = QString::fromUtf8(bbox.readAllStandardOutput());
    // With -bbox each word comes with its box. Group 2 is the right edge and group 3 the text.
    static const QRegularExpression word(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    double ruleEnd = 0, textEnd = 0;
    QString last;
    for (auto m = word.globalMatch(html); m.hasNext();) {
        const auto w = m.next();
        const QString t = w.captured(3);
        // A word starting with five equals signs is a rule; the one reaching furthest right marks
        // the table's edge.
        if (t.startsWith(QStringLiteral("=====")))
            ruleEnd = std::max(ruleEnd, w.captured(2).toDouble());
        else if (t.startsWith(QStringLiteral("고객")) || t == QStringLiteral("고객명")) {
            // The prefix matches both the heading 고객명 and the names made by row(), such as 고객101.
            // The widest is kept, with its text for the failure message.
            if (w.captured(2).toDouble() > textEnd) {
                textEnd = w.captured(2).toDouble();
                last = t;
            }
        }
    }
    // Zero means that no such word was found. Without these checks, a textEnd of 0 would pass the
    // comparison below with nothing measured.
    ASSERT_GT(ruleEnd, 0);
    ASSERT_GT(textEnd, 0);
    // Half a point of slack for rounding in the coordinates.
    EXPECT_LE(textEnd, ruleEnd + 0.5) << last.toStdString() << " ends at " << textEnd << ", the rules at " << ruleEnd;
}

TEST_F(ECashListsFixture, CustomerListSubtotalsEachIdentityAndMatchesTheGoldenFile)
{
    // The range covers all six rows, which fall into four identities; two of these have two
    // receipts each.
    const QStringList text = runToText([] {
        Scope s;
        s.kind = ECashLists::Period;
        s.from = QStringLiteral("2024.01.01");
        s.to = QStringLiteral("2024.12.31");
        EXPECT_TRUE(TDQPrt55::runScope(s));
    });
    const QString all = text.join('\n');
    EXPECT_EQ(all, dq::cp949::decode(ecashtest::golden(QStringLiteral("list55.txt"), dq::cp949::encode(text.join("\r\n")))).remove('\r'))
        << all.toStdString();
    // The identity only on a group's first line; lines numbered within the group.
    const int first = text.indexOf(QRegularExpression(QStringLiteral("^ 010-1234-5678 +1 1000-00001.*")));
    ASSERT_GE(first, 0);
    // The group's second receipt stands two lines below its first, with blanks where the identity
    // was.
    EXPECT_TRUE(text.at(first + 2).contains(QRegularExpression(QStringLiteral("^ +2 1000-00002")))) << text.at(first + 2).toStdString();
    // The group of 010-9999-0000 also has two receipts, so this pattern fits two subtotals;
    // indexOf takes the earlier, which must stand before that group begins.
    const int sub = text.indexOf(QRegularExpression(QStringLiteral(".*소계 \\(   2 *건\\).*")));
    const int next = text.indexOf(QRegularExpression(QStringLiteral("^ 010-9999-0000 +1 1000-00004.*")));
    EXPECT_GT(sub, first + 2);
    EXPECT_GT(next, sub);
    const int total = text.indexOf(QRegularExpression(QStringLiteral(".*합계 \\(   6 *건\\).*")));
    // The grand total must come after the last subtotal, whichever group that belongs to.
    const int lastSub = text.lastIndexOf(QRegularExpression(QStringLiteral(".*소계 .*")));
    EXPECT_GT(total, lastSub);
    // The supply amounts 10,000 to 60,000 add up to 210,000.
    EXPECT_TRUE(text.at(total).contains(QStringLiteral("210,000")));
}

TEST_F(ECashListsFixture, SumsPastTwoBillionAreWhole)
{
    // The three rows may share a number because they go straight into the table, without the
    // duplicate check of ECashEntry::save.
    for (int i = 0; i < 3; ++i)
        row("2000-00001", "2024.05.01", "2024.05", "승인완료", "010-0000-0000", "         1", "x", 999999999, 99999999);
    const QStringList text = runToText([] {
        Scope s;
        s.kind = ECashLists::Month;
        // None of the fixture's six rows belongs to 2024.05, so the sums are of these three alone.
        s.from = QStringLiteral("2024.05");
        EXPECT_TRUE(TDQPrt54::runScope(s, 2));
    });
    const QString all = text.join('\n');
    // Supply is 3 x 999,999,999, VAT 3 x 99,999,999, and the total 3 x 1,099,999,998 =
    // 3,299,999,994. The first and last exceed 2,147,483,647, so a 32-bit sum would come out
    // wrong.
    EXPECT_TRUE(all.contains(QStringLiteral("2,999,999,997"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("299,999,997")));
    EXPECT_TRUE(all.contains(QStringLiteral("3,299,999,994")));
}
