// The deposit book's rules without a screen: the running balance over the table whatever
// the list shows, what a save or delete recomputes, the settings file, the account filter
// with awkward names and the Excel import's duplicate key.
#include "OrganizerTables.h"
#include "TestSupport.h"

#include "BankImport.h"
#include "BankSettings.h"
#include "Condition.h"
#include "MoneyBookLogic.h"

#include <QDir>

namespace {

using dq::xbase::Dataset;

// One book row to store. Amounts default to 0, so a row that sets only one side still writes a
// number into both amount columns.
struct Row {
    QString date, summary, bank;
    qint64 in = 0, out = 0;
};

// Two handles stand on one DQBANK file. Rows are added, edited and read back through table, while
// the balance recompute runs on walk, so an expected balance is met only if the walk really wrote
// it to the file and not just to its own buffer.
class BankBook : public ::testing::Test {
protected:
    // The file has to exist before either handle opens it.
    void SetUp() override
    {
        dqtest::createOrganizerTables(folder.path(), {"DQBANK.DBF"});
        dqtest::openWith("OpenTableDQBANK", folder.path(), table);
        dqtest::openWith("OpenTableDQBANK", folder.path(), walk);
    }
    // Writes straight to the table, past MoneyBookLogic, and leaves the balance column DQB13
    // unset. A row no walk has reached therefore reads back as an empty string, which the tests
    // below use to tell untouched from recomputed.
    void add(const QList<Row> &rows)
    {
        for (const Row &r : rows)
            dqtest::addRow(table, {{"DQB01", r.date}, {"DQB02", r.summary}, {"DQB03", r.bank},
                                   {"DQB11", QString::number(r.in)}, {"DQB12", QString::number(r.out)}});
    }
    // Read in record order, so expected lists follow the order of the add calls and not the dates.
    QStringList balances() { return dqtest::columnOf(table, "DQB13"); }

    dqtest::TempProgramFolder folder;
    Dataset table, walk;
};

// A row with this summary sets the balance to its own amount instead of adding to it.
const QString kCheck = QStringLiteral("잔액실사");

TEST_F(BankBook, BalanceRunsInDateOrderAndRestartsAtABalanceCheck)
{
    // Stored out of date order on purpose: the walk follows the dates, ties in record order.
    add({{"2024.01.04", "D", "X", 0, 200}, {"2024.01.01", "A", "X", 1000, 0}, {"2024.01.02", "B", "X", 0, 300},
         {"2024.01.03", kCheck, "X", 5000, 0}});
    // By date: A gives 1000, B takes 300 and leaves 700, the check sets 5000 (not 5700), D takes
    // 200 and leaves 4800. D was stored first, so 4800 heads the list.
    const BalanceWalkResult r = BankBalance::recompute(walk, true, "X");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(balances(), (QStringList{"4800", "1000", "700", "5000"}));
}

TEST_F(BankBook, EachBankStartsAfreshAndAnotherBankIsLeftAlone)
{
    add({{"2024.01.01", "A", "X", 1000, 0}, {"2024.01.02", "B", "Y", 0, 50}, {"2024.01.03", "C", "X", 0, 100},
         {"2024.01.04", "D", "Y", 70, 0}});
    ASSERT_TRUE(BankBalance::recompute(walk, true, "X").ok);
    EXPECT_EQ(balances(), (QStringList{"1000", "", "900", ""})) << "bank Y untouched";
    // The trailing blank is deliberate: a bank name still padded must select the same rows as the
    // bare name.
    ASSERT_TRUE(BankBalance::recompute(walk, true, "Y ").ok);
    EXPECT_EQ(balances(), (QStringList{"1000", "-50", "900", "20"})) << "first row of Y: in - out";
    // Without the per-bank switch the four rows form one chain: 1000, minus 50 is 950, minus 100
    // is 850, plus 70 is 920. The earlier per-bank values are overwritten.
    ASSERT_TRUE(BankBalance::recompute(walk, false, "").ok);
    EXPECT_EQ(balances(), (QStringList{"1000", "950", "850", "920"})) << "one balance over every bank";
}

TEST_F(BankBook, TheListsOrderAndBankFilterDoNotChangeTheBalances)
{
    add({{"2024.03.01", "Z", "X", 100, 0}, {"2024.01.01", "A", "Y", 10, 0}, {"2024.02.01", "M", "X", 0, 30},
         {"2024.02.01", "B", "Y", 5, 0}});
    // Per bank, X runs -30 then 70 and Y runs 10 then 15. Overall the chain is 10, -20, -15, 85,
    // where M comes before B on the shared date because its record number is lower. The filtered
    // case expects the same overall figures, so the hidden X rows still count.
    struct Case {
        const char *name;
        int order;
        bool filterY;
        bool perBank;
        QStringList expected;
    } cases[] = {
        {"summary order, per bank", 2, false, true, {"70", "10", "-30", "15"}},
        {"bank order, per bank", 3, false, true, {"70", "10", "-30", "15"}},
        {"filter on Y, overall", 1, true, false, {"85", "10", "-20", "-15"}},
        {"summary order, overall", 2, false, false, {"85", "10", "-20", "-15"}},
    };
    for (const Case &c : cases) {
        walk.setOrder(c.order);
        if (c.filterY)
            ASSERT_TRUE(walk.setCondition(MoneyBookLogic::accountFilter("Y")));
        // Puts the handle on a definite row of the current order and filter, so the check on the
        // restored row has something to compare with.
        walk.first();
        const uint32_t shown = walk.recNo();
        // One call covers one bank, so the per-bank cases need a second call for Y. In the overall
        // cases the bank passed here has no effect on the expected figures.
        ASSERT_TRUE(BankBalance::recompute(walk, c.perBank, "X").ok);
        if (c.perBank)
            ASSERT_TRUE(BankBalance::recompute(walk, c.perBank, "Y").ok);
        EXPECT_EQ(balances(), c.expected) << c.name;
        EXPECT_EQ(walk.order(), c.order) << c.name << ": the list keeps its order";
        EXPECT_EQ(walk.hasQuery(), c.filterY) << c.name << ": and its filter";
        EXPECT_EQ(walk.recNo(), shown) << c.name << ": and its row";
        // The handle is shared by the cases, so a filter left on would carry over into the next
        // one.
        walk.clearQuery();
    }
}

TEST_F(BankBook, ASaveOrDeleteRecomputesEveryRowItMadeStale)
{
    const MoneyBookLogic logic(moneyBookSpec(MoneyBook::Bank));
    add({{"2024.01.01", "A", "X", 100, 0}, {"2024.01.02", "B", "X", 10, 0}, {"2024.01.03", "C", "X", 1, 0},
         {"2024.01.04", "D", "Y", 1000, 0}});
    // Gives every row a correct starting balance. Later differences then come from the change
    // under test and not from blank columns.
    ASSERT_TRUE(BankBalance::recompute(walk, false, "").ok);
    ASSERT_EQ(balances(), (QStringList{"100", "110", "111", "1111"}));

    // Overall: row A moves after C; the rows it passed no longer count it.
    table.setOrder(0);
    // The save edits the row the table stands on, so the position must be set before each call.
    table.go(1);
    BookChange change;
    // Takes the summary from the current row so that only date, bank and income vary. An empty
    // result means success, and change is filled with what afterChange needs to find the stale
    // rows.
    auto save = [&](const QString &date, const QString &bank, const QString &in) {
        return logic.save(table, false,
                          {{"DQB01", date}, {"DQB02", table.field("DQB02")}, {"DQB03", bank}, {"DQB11", in},
                           {"DQB12", "0"}},
                          &change);
    };
    ASSERT_EQ(save("2024.01.03", "X", "100"), QString());
    // The new order is B, A, C, D with balances 10, 110, 111 and 1111. B lies before A's new date
    // but after its old one, so a walk starting at the new date would leave B at 110.
    ASSERT_TRUE(BankBalance::afterChange(walk, false, change).ok);
    EXPECT_EQ(balances(), (QStringList{"110", "10", "111", "1111"})) << "A now shares C's date and comes first (record order)";

    // Per bank: B moves from X to Y, both banks are recomputed.
    table.go(2);
    ASSERT_EQ(save("2024.01.02", "Y", "10"), QString());
    // X keeps A and C, giving 100 and 101, and Y gets B and D, giving 10 and 1010. The old bank
    // matters as much as the new one: C would otherwise still hold the overall 111.
    ASSERT_TRUE(BankBalance::afterChange(walk, true, change).ok);
    EXPECT_EQ(balances(), (QStringList{"100", "10", "101", "1010"}));

    // A delete: the rows after it lose it.
    table.go(2);
    ASSERT_EQ(logic.remove(table, &change), QString());
    ASSERT_TRUE(BankBalance::afterChange(walk, true, change).ok);
    // The deleted row drops out of the column, leaving three values. D loses B's 10 and falls from
    // 1010 to 1000, while bank X stays as it was.
    EXPECT_EQ(balances(), (QStringList{"100", "101", "1000"}));
}

TEST_F(BankBook, AmountsAndBalancesBeyondTheirColumnAreRefusedNotCut)
{
    const MoneyBookLogic logic(moneyBookSpec(MoneyBook::Bank));
    // Twelve digits are refused at the save, and the message carries the caption of the amount
    // column.
    const QString err = logic.save(table, true, {{"DQB01", "2024.01.01"}, {"DQB11", "999,999,999,999"}});
    EXPECT_TRUE(err.contains(QStringLiteral("입 금 액"))) << err.toStdString();
    EXPECT_EQ(table.recordCount(), 0u) << "nothing written";

    // Both amounts have eleven digits and fit, but their sum, 110000000000, has twelve. The limit
    // is thus met by the balance and not by an input, which is why the walk needs its own check.
    add({{"2024.01.01", "A", "X", 60000000000LL, 0}, {"2024.01.02", "B", "X", 50000000000LL, 0},
         {"2024.01.03", "C", "X", 1, 0}});
    const BalanceWalkResult r = BankBalance::recompute(walk, false, "");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("2번째 자료(2024.01.02 B)"))) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains("110000000000"));
    // The first balance stays written although the walk failed: a refused walk keeps what it wrote
    // before the bad row and leaves the rest as found.
    EXPECT_EQ(balances(), (QStringList{"60000000000", "", ""})) << "the walk stopped before the row";
}

TEST_F(BankBook, SettingsDefaultsAndAnyOtherStateMeansOneBalance)
{
    // One object serves the whole test. It has to read the file again at each question, since the
    // file is rewritten behind it below.
    const BankSettings settings(folder.path());
    // With no settings file yet, both switches are on.
    EXPECT_TRUE(settings.perBank());
    EXPECT_TRUE(settings.autoBalance());
    EXPECT_TRUE(QDir(folder.file("LOG")).exists()) << "the reader makes the LOG folder";
    // Only "1" means per bank and only "Y" means automatic. An unknown value such as "3" or "X"
    // turns the switch off, unlike a missing file, which leaves it on.
    struct Case {
        const char *stat, *autoKey;
        bool perBank, autoBalance;
    } cases[] = {{"1", "Y", true, true}, {"2", "N", false, false}, {"0", "Y", false, true}, {"3", "X", false, false}};
    for (const Case &c : cases) {
        folder.write("LOG/DQBANK.INI", QByteArray("[SET]\r\nBANKSTAT=") + c.stat + "\r\nBANKAUTO=" + c.autoKey + "\r\n");
        EXPECT_EQ(settings.perBank(), c.perBank) << c.stat;
        EXPECT_EQ(settings.autoBalance(), c.autoBalance) << c.autoKey;
    }
    // The last case left both switches off, so reading automatic as on again shows that the write
    // reached the file.
    ASSERT_TRUE(settings.write(false, true));
    EXPECT_FALSE(settings.perBank());
    EXPECT_TRUE(settings.autoBalance());
}

TEST_F(BankBook, ABankNameWithQuotesAndOperatorsFiltersExactlyItsOwnRows)
{
    // Each name holds a character that could end a quoted text in the filter expression. The
    // fourth is the sharpest: pasted in raw between double quotes it would become two comparisons
    // joined by .or., and would find the plain "A" row as well.
    const QStringList names{QStringLiteral("국민\"은행"), QStringLiteral("농협's"), QStringLiteral("우리]은행"),
                            QStringLiteral("A\" .or. \"B"), QStringLiteral("A")};
    for (const QString &n : names)
        add({{"2024.01.01", "S", n, 1, 0}});
    for (const QString &n : names) {
        ASSERT_TRUE(table.setCondition(MoneyBookLogic::accountFilter(n))) << table.errorText().toStdString();
        // Exactly one row per name also shows that "A" does not match the longer name beginning
        // with A.
        EXPECT_EQ(table.queryCount(), 1) << n.toStdString();
        table.first();
        EXPECT_EQ(table.field("DQB03").trimmed(), n);
    }
}

TEST_F(BankBook, ImportKeysOnDateSummaryAndBank)
{
    add({{"2024.01.01", "A", "X", 100, 0}, {"2024.01.02", "B", "Y", 0, 5}});
    // The importer works on the caller's open table, so what it stores can be read back through
    // the same handle.
    TDQBankimport importer(&table);
    table.setOrder(2);
    // Cell positions are the import's column order: date, summary, bank, then the amounts. Cells
    // not set here stay empty.
    auto cells = [](const QString &d, const QString &s, const QString &b, const QString &in) {
        TExcelCells c;
        c[0] = d;
        c[1] = s;
        c[2] = b;
        c[3] = "0";
        c[4] = in;
        c[5] = in;
        return c;
    };
    QString answer;
    // The book's own rows come back as duplicates in "skip".
    importer.RowCallback("skip", cells("2024.01.01", "A", "X", "100"), answer);
    EXPECT_EQ(answer, "D");
    importer.RowCallback("skip", cells("2024-1-2", "B", "Y", "0"), answer);
    EXPECT_EQ(answer, "D") << "the date is normalised first";
    importer.RowCallback("skip", cells("  ", "B", "Y", "0"), answer);
    EXPECT_EQ(answer, "E");
    EXPECT_EQ(table.recordCount(), 2u);

    // Same date and summary, another bank: stored, not a duplicate.
    importer.RowCallback("init", cells("2024.01.01", "A", "Z", "7"), answer);
    EXPECT_EQ(answer, "N");
    // The answer is N for a rewrite as well as for a new row, so the row count has to tell them
    // apart: three banks remain and X's income goes from 100 to 1500, the thousands comma dropped.
    importer.RowCallback("over", cells("2024.01.01", "A", "X", "1,500"), answer);
    EXPECT_EQ(answer, "N");
    EXPECT_EQ(dqtest::columnOf(table, "DQB03"), (QStringList{"X", "Y", "Z"}));
    EXPECT_EQ(dqtest::columnOf(table, "DQB11"), (QStringList{"1500", "0", "7"})) << "over rewrote X's row";
}

} // namespace
