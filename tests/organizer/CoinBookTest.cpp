// The cash book's rules without a screen: balances in day order from 0 in every month, what a
// save recomputes, the VAT part, days a month lacks, months and their tables, the import.
#include "OrganizerTables.h"
#include "TestSupport.h"

#include "CoinLogic.h"
#include "Dataset.h"

#include <QFileInfo>

namespace {

using dq::xbase::Dataset;

// One month table, April 2024, is opened fresh for each test. Entries go in through
// CoinLogic::save, which also brings the balances up to date, so the tests only read the result
// back in day order.
class CoinBook : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(CoinLogic::openMonth(folder.path(), table, april, false)) << table.errorText().toStdString(); }
    // Returns the error text, empty on success. With insert off the entry replaces the row the
    // table stands on, so the caller positions the table first.
    QString save(const QString &day, const QString &in, const QString &out, bool insert = true, const QString &summary = "S")
    {
        CoinEntry e;
        e.day = day;
        e.summary = summary;
        e.income = in;
        e.expense = out;
        return CoinLogic::save(table, april, insert, e);
    }
    // Balances in day order ("day:balance").
    QStringList dayOrder()
    {
        QStringList out;
        // Leaves the table in day order and past its end. A test that goes on to pick a row has to
        // set order and position again.
        table.setOrder(1);
        for (table.first(); !table.eof(); table.next())
            out << table.field("DQB01") + ":" + table.field("DQB13").trimmed();
        return out;
    }

    dqtest::TempProgramFolder folder;
    const CoinMonth april{2024, 4};
    Dataset table;
};

TEST_F(CoinBook, BalancesRunInDayOrderFromZero)
{
    ASSERT_EQ(save("05", "100", "0"), QString());
    // Entered second but first by day, so this save must also lift the 05 row from 100 to 150. The
    // day typed as "1" is stored as "01".
    ASSERT_EQ(save("1", "50", "0"), QString());
    ASSERT_EQ(save("05", "0", "30"), QString());
    // The two rows on the 05th keep their order of entry: 150 first, then 120 after the expense of
    // 30.
    EXPECT_EQ(dayOrder(), (QStringList{"01:50", "05:150", "05:120"}));

    Dataset may;
    // April ends at 120, and none of it is carried into May.
    ASSERT_TRUE(CoinLogic::openMonth(folder.path(), may, april.next(), false));
    EXPECT_EQ(may.recordCount(), 0u) << "a new month starts empty";
    EXPECT_TRUE(QFileInfo::exists(folder.file("COIN/DB202405.NSX"))) << "with its index";
}

TEST_F(CoinBook, SalaryMealWithVatAndAnExpense)
{
    CoinEntry meal;
    meal.day = "05";
    meal.summary = QStringLiteral("식비");
    meal.expense = "55,000";
    meal.vat = true;
    // The VAT part is contained in the amount: 55,000 / 11 = 5,000. The balance drops by 55,000
    // and not by 60,000.
    meal.vatPart = QString::number(CoinLogic::vatPart(true, "0", meal.expense));
    ASSERT_EQ(save("01", "3,000,000", "0", true, QStringLiteral("급여")), QString());
    ASSERT_EQ(CoinLogic::save(table, april, true, meal), QString());
    // A late entry for the 3rd pushes the meal's balance from 2,945,000 down to 2,845,000.
    ASSERT_EQ(save("03", "0", "100,000"), QString());
    EXPECT_EQ(dayOrder(), (QStringList{"01:3000000", "03:2900000", "05:2845000"}));
    table.setOrder(0);
    table.go(2);
    EXPECT_EQ(table.field("DQB14").trimmed(), "5000");
    EXPECT_EQ(table.field("DQB05"), "VAT");
}

TEST_F(CoinBook, MovingARowRecomputesFromTheEarlierDay)
{
    ASSERT_EQ(save("03", "10", "0"), QString());
    ASSERT_EQ(save("10", "1", "0"), QString());
    ASSERT_EQ(save("20", "100", "0"), QString());
    // Both cases move record 3, and the second starts from the result of the first. Moving to an
    // earlier day makes the rows from the new day stale (10 becomes 111), moving to a later one
    // those from the old day (10 falls back to 11).
    struct Case {
        QString to;
        QStringList expected;
    } cases[] = {{"03", {"03:10", "03:110", "10:111"}},   // 20 -> 03
                 {"25", {"03:10", "10:11", "25:111"}}};   // 03 -> 25 (the row holding 100)
    for (const Case &c : cases) {
        table.setOrder(0);
        table.go(3);
        ASSERT_EQ(save(c.to, "100", "0", false), QString());
        EXPECT_EQ(dayOrder(), c.expected) << c.to.toStdString();
    }
    table.setOrder(1);
    table.first();
    // Removes the row of the 3rd with its 10, so the later balances fall from 11 to 1 and from 111
    // to 101.
    ASSERT_EQ(CoinLogic::remove(table), QString());
    EXPECT_EQ(dayOrder(), (QStringList{"10:1", "25:101"}));
}

TEST_F(CoinBook, VatDaysAndMonths)
{
    // An eleventh of the amount, rounded down: 1,000 gives 90, and -1,000 gives -91, where cutting
    // off the fraction would give -90. In the second case both amounts are filled and the expense
    // is the one used.
    struct Vat {
        QString in, out;
        qint64 part;
    } vats[] = {{"11,000", "0", 1000}, {"500", "1,000", 90}, {"10", "0", 0}, {"-1,000", "0", -91}};
    for (const Vat &v : vats)
        EXPECT_EQ(CoinLogic::vatPart(true, v.in, v.out), v.part) << v.in.toStdString();
    EXPECT_EQ(CoinLogic::vatPart(false, "11,000", "0"), 0);

    // April has 30 days, so 31 is refused although it is a day in other months.
    for (const QString &bad : {QString(), QString("00"), QString("31"), QString("x")})
        EXPECT_FALSE(CoinLogic::dayError(bad, april).isEmpty()) << bad.toStdString();
    EXPECT_TRUE(CoinLogic::dayError("30", april).isEmpty());
    EXPECT_TRUE(CoinLogic::dayError("29", CoinMonth{2024, 2}).isEmpty());
    // 2100 is divisible by 100 but not by 400, so its February has 28 days.
    EXPECT_FALSE(CoinLogic::dayError("29", CoinMonth{2100, 2}).isEmpty());
    // The save applies the same check and returns the same text before it writes anything.
    EXPECT_EQ(save("31", "1", "0"), CoinLogic::dayError("31", april));
    EXPECT_EQ(table.recordCount(), 0u);

    EXPECT_EQ((CoinMonth{2024, 1}.prior()), (CoinMonth{2023, 12}));
    EXPECT_EQ((CoinMonth{2023, 12}.next()), (CoinMonth{2024, 1}));
    EXPECT_EQ((CoinMonth{2024, 3}.period()), "202403");
}

TEST_F(CoinBook, AmountsBeyondTheirColumnAreRefused)
{
    EXPECT_TRUE(save("01", "1,000,000,000", "0").contains(QStringLiteral("수입")));
    EXPECT_EQ(table.recordCount(), 0u);
    ASSERT_EQ(save("01", "999,999,999", "0"), QString());
    // Each amount fits its column, but the balance of 1999999998 does not, and the message quotes
    // it.
    const QString err = save("02", "999,999,999", "0");
    EXPECT_TRUE(err.contains("1999999998")) << err.toStdString();
}

TEST_F(CoinBook, ImportKeysOnSummaryRemarkAndDay)
{
    TDQCoinImport importer(&table);
    // The cells left unset here are empty strings, which the importer has to accept.
    auto cells = [](const QString &day, const QString &summary, const QString &remark, const QString &in) {
        std::array<QString, 101> c;
        c[0] = day;
        c[1] = summary;
        c[2] = remark;
        c[3] = "0";
        c[4] = in;
        c[5] = in;
        c[6] = "0";
        c[8] = "a\nb";
        return c;
    };
    QString answer;
    // A first row into an empty table shows the conversions: the day gets two digits, the comma
    // goes, and a bare line feed becomes CR LF.
    importer.RowCallback("skip", cells("5", "S", "R", "1,500"), answer);
    EXPECT_EQ(answer, "N");
    EXPECT_EQ(table.field("DQB01"), "05");
    EXPECT_EQ(table.field("DQB11").trimmed(), "1500");
    EXPECT_EQ(table.field("DQB09"), "a\r\nb");
    // The steps build on each other and on the row above. The duplicate and the empty key leave
    // one row, "over" changes it from 1500 to 7, another remark makes a second row, and "init"
    // adds a third although its key is already there.
    struct Step {
        QString mode, day, remark, in, answer;
        int rows;
    } steps[] = {{"skip", "05", "R", "9", "D", 1}, {"skip", "", "", "9", "E", 1},  {"over", "05", "R", "7", "N", 1},
                 {"skip", "05", "Q", "3", "N", 2}, {"init", "05", "R", "2", "N", 3}};
    for (const Step &s : steps) {
        importer.RowCallback(s.mode, cells(s.day, s.day.isEmpty() ? "" : "S", s.remark, s.in), answer);
        EXPECT_EQ(answer, s.answer) << s.mode.toStdString();
        EXPECT_EQ(int(table.recordCount()), s.rows) << s.mode.toStdString();
    }
    EXPECT_EQ(dqtest::columnOf(table, "DQB11"), (QStringList{"7", "3", "2"}));
}

} // namespace
