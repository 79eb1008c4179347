// Anniversaries and family birthdays without a screen: the year planner's day lines, the
// copy dates and date checks, the anniversary save and delete, the family keys and saves.
#include "CustomerTables.h"
#include "customers/siderecords/DQDaysLogic.h"
#include "customers/siderecords/DQFamLogic.h"
#include "TestSupport.h"

#include "Dataset.h"
#include "uLibDQ.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using dq::xbase::Dataset;

// The letter M, then the customer's number padded with spaces on the left. kKey.mid(1) is what
// DQM05 and DQMS00 hold, while DQMS01 holds the whole key, so the spaces count.
const QString kKey = "M         7";
const QString kName = "김철수";

// The day's MEMO1 in the planner of year, "<none>" without a day row or without the table.
QString plannerDay(const QString &folder, int year, const QString &date, QString *str1 = nullptr)
{
    if (!QFile::exists(folder + QStringLiteral("/TIME/DQ%1.DBF").arg(year)))
        return "<no table>";
    Dataset t;
    if (!OpenTableTimeYear(folder, t, false, false, year) || !t.setOrder("DATE"))
        return "<error>";
    if (!t.seekExact(date))
        return "<none>";
    if (str1)
        *str1 = t.field("STR1").trimmed();
    return t.field("MEMO1");
}

// Gives -1 when the table does not open, so a missing table cannot pass for one with 0 rows.
int liveRows(const QString &folder, const QString &table)
{
    Dataset t;
    t.setFolder(folder);
    t.setTableName(table);
    if (!t.open())
        return -1;
    return t.queryCount();
}

// Each test gets a new fixture and so a new folder. SetUp makes the customer, anniversary and
// family tables but no planner table; those come from the code under test. context() fixes the
// current year at 2026, which keeps the expected days independent of the clock.
class AnniversaryRulesTest : public ::testing::Test {
protected:
    void SetUp() override { dqtest::createTables(folder.path(), {"DQM.DBF", "DQMS.DBF", "DQFAM.DBF"}); }
    bool line(const char *action, const QString &date, const QString &title, const QString &note,
              const QString &calendar = "양", const QString &name = kName)
    {
        QString error;
        // Expects success even for a "D" that finds no matching line, so removing nothing must not
        // be reported as an error.
        const bool ok = DQDaysLogic::updatePlannerLine(folder.path(), action, date, title, note, name, calendar, &error);
        EXPECT_TRUE(ok) << error.toStdString();
        return ok;
    }
    DQDaysLogic::Context context() const { return {folder.path(), kKey, kName, 2026}; }
    dqtest::TempProgramFolder folder;
};

TEST_F(AnniversaryRulesTest, PlannerLinesAddAndRemoveWholeLines)
{
    QString str1;
    line("A", "2026.05.01", "결혼기념일", "");
    line("A", "2026.05.01", "생일기념", "부");
    // The note follows the title after a slash, and an empty note leaves the slash out. MEMO1
    // parts the lines with CR LF, STR1 carries the same lines parted by commas.
    EXPECT_EQ(plannerDay(folder.path(), 2026, "2026.05.01", &str1), "(결혼기념일)김철수\r\n(생일기념/부)김철수");
    EXPECT_EQ(str1, "(결혼기념일)김철수,(생일기념/부)김철수");

    // A line that is only a piece of another, and a line in other letter case.
    line("D", "2026.05.01", "결혼기념일", "", "양", "김철");
    // "(결혼기념일)김철" is the beginning of a stored line but not equal to it, so both lines stay.
    EXPECT_EQ(plannerDay(folder.path(), 2026, "2026.05.01"), "(결혼기념일)김철수\r\n(생일기념/부)김철수");
    line("A", "2026.05.02", "Party", "");
    line("D", "2026.05.02", "PARTY", "");
    EXPECT_EQ(plannerDay(folder.path(), 2026, "2026.05.02"), "<none>");

    // Two equal lines: one removal takes one of them.
    line("A", "2026.05.01", "결혼기념일", "");
    line("D", "2026.05.01", "결혼기념일", "");
    // The added line made the order 결혼기념일, 생일기념/부, 결혼기념일. What is left shows that the first of the
    // equal lines goes and the others keep their order.
    EXPECT_EQ(plannerDay(folder.path(), 2026, "2026.05.01", &str1), "(생일기념/부)김철수\r\n(결혼기념일)김철수");
    EXPECT_EQ(str1, "(생일기념/부)김철수,(결혼기념일)김철수");
    line("D", "2026.05.01", "결혼기념일", "");
    line("D", "2026.05.01", "생일기념", "부");
    EXPECT_EQ(plannerDay(folder.path(), 2026, "2026.05.01"), "<none>") << "the emptied day row is deleted";

    // A lunar date goes onto its solar day, in the table of the year as written; the unknown
    // calendar is solar for the planner.
    line("A", "2026.01.01", "설날", "", "음");
    // Lunar 2026.01.01 is solar 2026.02.17. The line must be on that day only, not on the date as
    // written.
    EXPECT_EQ(plannerDay(folder.path(), 2026, "2026.02.17"), "(설날)김철수");
    EXPECT_EQ(plannerDay(folder.path(), 2026, "2026.01.01"), "<none>");
    line("A", "2026.01.01", "신정", "", "  ");
    EXPECT_EQ(plannerDay(folder.path(), 2026, "2026.01.01"), "(신정)김철수");
    Dataset t;
    // Opened directly because plannerDay does not return LUNAR, which keeps the lunar date as it
    // was given.
    ASSERT_TRUE(OpenTableTimeYear(folder.path(), t, false, false, 2026));
    ASSERT_TRUE(t.setOrder("DATE"));
    ASSERT_TRUE(t.seekExact("2026.02.17"));
    EXPECT_EQ(t.field("LUNAR"), "2026.01.01");
}

TEST_F(AnniversaryRulesTest, DatesChecksAndCopies)
{
    // The lunar cases turn on the length of the month: a lunar month has at most 30 days, so 12.31
    // is refused although it is a good solar date. 2024.02.29 passes and 2023.02.29 fails by the
    // leap year, and "24.3.5" fails for lacking the full yyyy.mm.dd form.
    struct Check {
        const char *date, *calendar;
        bool ok;
    } checks[] = {
        {"2024.03.05", "양", true},  {"    .  .  ", "양", false}, {"2024.13.40", "양", false},
        {"2023.02.29", "양", false}, {"2024.02.29", "양", true},  {"2024.12.30", "음", true},
        {"2024.12.31", "음", false}, {"1850.01.01", "음", false}, {"2024.03.05", "  ", true},
        {"24.3.5", "양", false},
    };
    for (const Check &c : checks) {
        QString why;
        EXPECT_EQ(DQDaysLogic::checkDate(c.date, c.calendar, &why), c.ok) << c.date << " " << c.calendar;
        // The reason must be filled exactly when the date is refused, and stay empty when it
        // passes.
        EXPECT_EQ(why.isEmpty(), c.ok) << c.date;
    }

    // Both results are the day in 2026. A solar date keeps its month and day and gets the lunar
    // date worked out, with 02.29 falling back to 02.28; a lunar date goes the other way. A blank
    // calendar counts as lunar here, unlike in updatePlannerLine, where it counts as solar.
    struct Copy {
        const char *date, *calendar, *solar, *lunar;
    } copies[] = {
        {"2024.03.05", "양", "2026.03.05", "2026.01.17"},
        {"2000.02.29", "양", "2026.02.28", "2026.01.12"},
        {"1990.01.01", "음", "2026.02.17", "2026.01.01"},
        {"1990.01.01", "  ", "2026.02.17", "2026.01.01"},
        // Lunar 2026.12.20 falls in 2027: last lunar year's day is this year's.
        {"1980.12.20", "음", "2026.02.07", "2025.12.20"},
    };
    for (const Copy &c : copies) {
        const auto d = DQDaysLogic::copyDates(c.date, c.calendar, 2026);
        EXPECT_EQ(d.solar, c.solar) << c.date;
        EXPECT_EQ(d.lunar, c.lunar) << c.date;
    }
    // The first year counts as 1: 2026 - 2024 + 1 = 3, padded to three characters.
    EXPECT_EQ(DQDaysLogic::yearsText("2024.03.05", 2026), "  3");
    EXPECT_EQ(DQDaysLogic::yearsText("2026.03.05", 2026), "  1");
    // 2028 is a leap year, so 02.29 stays, where copyDates above had to take 02.28 for 2026.
    EXPECT_EQ(DQDaysLogic::dayInYear("2024.02.29", 2028), "2028.02.29");
}

TEST_F(AnniversaryRulesTest, SaveEditAndDeleteAnniversaries)
{
    Dataset dqm;
    ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, false, false));
    dqtest::appendRow(dqm, {{"DQM05", kKey.mid(1)}, {"DQM01", kName}, {"DQM03", "남"}, {"DQM12", "010-1111-2222"},
                            {"DQM39", "2"}});
    ASSERT_TRUE(dqm.setOrder("DQM05"));
    const aDMRecord copy = DQDaysLogic::readPersonCopy(dqm, kKey.mid(1));
    // The copy keeps the field's full width: 13 characters of number and one space.
    EXPECT_EQ(copy.Mobile, QString("010-1111-2222").leftJustified(14));

    Dataset dqms;
    ASSERT_TRUE(OpenTableDQMS(folder.path(), dqms, true, false));
    // dqms is shared by all the saves below and its position matters: the field checks, the edit
    // and the delete work on the row the previous save left current.
    ASSERT_TRUE(dqms.setOrder("DQMS01"));
    QString error;

    // Not a day: nothing at all is written, not even a planner table.
    EXPECT_FALSE(DQDaysLogic::saveAnniversary(dqms, true, {"    .  .  ", "양", "생일", "", true}, context(), copy, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(liveRows(folder.path(), "DQMS.DBF"), 0);
    EXPECT_FALSE(QDir(folder.file("TIME")).exists() && !QDir(folder.file("TIME")).isEmpty());

    // Once: the line lies in 2024 only. Recurring: also on this year's day.
    ASSERT_TRUE(DQDaysLogic::saveAnniversary(dqms, true, {"2024.03.05", "양", "개업", "", false}, context(), copy, &error))
        << error.toStdString();
    EXPECT_EQ(plannerDay(folder.path(), 2024, "2024.03.05"), "(개업)김철수");
    EXPECT_EQ(plannerDay(folder.path(), 2026, "2026.03.05"), "<no table>");
    ASSERT_TRUE(DQDaysLogic::saveAnniversary(dqms, true, {"2024.04.07", "양", "결혼", "10주년", true}, context(), copy, &error));
    EXPECT_EQ(plannerDay(folder.path(), 2024, "2024.04.07"), "(결혼/10주년)김철수");
    EXPECT_EQ(plannerDay(folder.path(), 2026, "2026.04.07"), "(결혼/10주년)김철수");
    EXPECT_EQ(dqms.field("DQMS01"), kKey);
    EXPECT_EQ(dqms.field("DQMS00"), kKey.mid(1));
    // The row also holds values worked out from others: month and day alone, the year count (2024
    // to 2026 gives 3), this year's solar day, the first letter of the key, and sex and mobile
    // number from the person copy.
    EXPECT_EQ(dqms.field("DQMS02M"), "04.07");
    EXPECT_EQ(dqms.field("DQMS05"), "Y");
    EXPECT_EQ(dqms.field("DQDM04"), "  3");
    EXPECT_EQ(dqms.field("DQDM05"), "2026.04.07");
    EXPECT_EQ(dqms.field("DQDM13"), "M");
    EXPECT_EQ(dqms.field("DQDM02"), "남");
    EXPECT_EQ(dqms.field("DQDM11").trimmed(), "010-1111-2222");

    // An edit moves the line on its own date.
    ASSERT_TRUE(DQDaysLogic::saveAnniversary(dqms, false, {"2024.04.08", "양", "결혼", "10주년", true}, context(), copy, &error));
    EXPECT_EQ(plannerDay(folder.path(), 2024, "2024.04.07"), "<none>");
    EXPECT_EQ(plannerDay(folder.path(), 2024, "2024.04.08"), "(결혼/10주년)김철수");
    EXPECT_EQ(liveRows(folder.path(), "DQMS.DBF"), 2);

    // The delete takes its lines on its own date and on this year's day.
    line("A", "2026.04.08", "결혼", "10주년");
    // This year's line was put there by hand just above, so its absence afterwards shows that the
    // delete took it.
    ASSERT_TRUE(DQDaysLogic::deleteAnniversary(dqms, context(), &error)) << error.toStdString();
    EXPECT_EQ(plannerDay(folder.path(), 2024, "2024.04.08"), "<none>");
    EXPECT_EQ(plannerDay(folder.path(), 2026, "2026.04.08"), "<none>");
    // The row left is the 2024.03.05 one; the delete took only the current row.
    EXPECT_EQ(liveRows(folder.path(), "DQMS.DBF"), 1);
}

TEST_F(AnniversaryRulesTest, FamilyKeysAndRowCharacters)
{
    // Rows 1 to 9 are digits and letters follow, so row 10 is A, row 11 is B and row 20 is K. One
    // character is enough to tell the rows apart in the key.
    const QString expected = "123456789ABCDEFGHIJK";
    for (int row = 1; row <= 20; ++row)
        EXPECT_EQ(DQFamLogic::rowChar(row), expected.mid(row - 1, 1));
    const QString key = DQFamLogic::anniversaryKey(kKey, 11);
    // The width is counted in bytes, two for a Korean syllable: 4 x 2 + 12 spaces = 20. Padding by
    // characters would shift the row character behind it.
    EXPECT_EQ(key, kKey + "생일기념" + QString(12, ' ') + "B") << "the title fills 20 bytes";

    // A data folder without the family tables has nothing to delete.
    QTemporaryDir empty;
    QString error;
    EXPECT_TRUE(DQFamLogic::deleteAllForCustomer(empty.path(), kKey, 2026, &error)) << error.toStdString();
}

TEST_F(AnniversaryRulesTest, FamilySaveChangeRemoveAndDeleteAll)
{
    // save works from the difference between the two lists; an empty loaded list means that
    // nothing is stored yet.
    DQFamLogic::Members loaded{}, current{};
    current[0] = {"부", "1950.06.10", "양", "", "김아버"};
    current[1] = {"모", "1955.03.03", "음", "", "이어머"};
    current[2] = {"형", "", "", "", "김형"};
    current[3] = {"", "0000.00.00", "", "", "없음"};
    QString error;
    ASSERT_TRUE(DQFamLogic::save(folder.path(), kKey, kName, loaded, current, 2026, &error)) << error.toStdString();
    EXPECT_EQ(liveRows(folder.path(), "DQFAM.DBF"), 3) << "\"0000.00.00\" of a member not stored stores nothing";
    // 형 has no birthday, so he gets a family row but no anniversary.
    EXPECT_EQ(liveRows(folder.path(), "DQMS.DBF"), 2);
    // The line names the customer, with the relation as its note; the family member's own name
    // does not appear in it.
    EXPECT_EQ(plannerDay(folder.path(), 2026, "2026.06.10"), "(생일기념/부)김철수");
    // Lunar 2026.03.03 is solar 2026.04.19.
    EXPECT_EQ(plannerDay(folder.path(), 2026, "2026.04.19"), "(생일기념/모)김철수");

    DQFamLogic::Members stored;
    ASSERT_TRUE(DQFamLogic::load(folder.path(), kKey, stored, &error));
    EXPECT_EQ(stored[0], current[0]);
    EXPECT_EQ(stored[2].name, "김형");
    // A position that was not stored loads as an empty member, not as a leftover of what was
    // typed.
    EXPECT_EQ(stored[3], FamilyMember{});

    // A changed relation moves the line; a blanked birthday takes the anniversary away; a bad
    // date writes nothing at all.
    DQFamLogic::Members next = stored;
    next[0].relation = "아버지";
    next[1].birthday = "    .  .  ";
    next[2].birthday = "2026.13.01";
    EXPECT_FALSE(DQFamLogic::save(folder.path(), kKey, kName, stored, next, 2026, &error));
    // Only the third member's date is bad, yet the first member's new relation is not written
    // either: all dates have to be checked before the first write.
    EXPECT_EQ(plannerDay(folder.path(), 2026, "2026.06.10"), "(생일기념/부)김철수");
    next[2].birthday = "2000.02.29";
    ASSERT_TRUE(DQFamLogic::save(folder.path(), kKey, kName, stored, next, 2026, &error)) << error.toStdString();
    EXPECT_EQ(plannerDay(folder.path(), 2026, "2026.06.10"), "(생일기념/아버지)김철수");
    EXPECT_EQ(plannerDay(folder.path(), 2026, "2026.04.19"), "<none>");
    // Born on 2000.02.29, and 2026 has no such day, so the line goes on 02.28.
    EXPECT_EQ(plannerDay(folder.path(), 2026, "2026.02.28"), "(생일기념/형)김철수");
    // Still two: 모 lost her anniversary and 형 gained one. The family rows stay at three because a
    // blanked birthday does not remove the member.
    EXPECT_EQ(liveRows(folder.path(), "DQMS.DBF"), 2);
    EXPECT_EQ(liveRows(folder.path(), "DQFAM.DBF"), 3);

    // Saving without changes writes nothing; "0000.00.00" on a stored member removes it.
    ASSERT_TRUE(DQFamLogic::load(folder.path(), kKey, stored, &error));
    ASSERT_TRUE(DQFamLogic::save(folder.path(), kKey, kName, stored, stored, 2026, &error));
    next = stored;
    next[0].birthday = "0000.00.00";
    ASSERT_TRUE(DQFamLogic::save(folder.path(), kKey, kName, stored, next, 2026, &error));
    // Removing a member takes the family row, the anniversary and the planner line together; the
    // one anniversary left is that of 형.
    EXPECT_EQ(plannerDay(folder.path(), 2026, "2026.06.10"), "<none>");
    EXPECT_EQ(liveRows(folder.path(), "DQFAM.DBF"), 2);
    EXPECT_EQ(liveRows(folder.path(), "DQMS.DBF"), 1);

    // Deleting everything: an anniversary of another year loses its lines on both days.
    Dataset dqms;
    ASSERT_TRUE(OpenTableDQMS(folder.path(), dqms, true, false));
    ASSERT_TRUE(dqms.setOrder("DQMS01"));
    // Recurring, so it puts lines on 2024.09.09 and 2026.09.09, and both must go below.
    ASSERT_TRUE(DQDaysLogic::saveAnniversary(dqms, true, {"2024.09.09", "양", "개업", "", true}, context(), {}, &error));
    // deleteAllForCustomer is given only the folder and opens the tables itself, so the test lets
    // go of its own first.
    dqms.close();
    ASSERT_TRUE(DQFamLogic::deleteAllForCustomer(folder.path(), kKey, 2026, &error)) << error.toStdString();
    EXPECT_EQ(liveRows(folder.path(), "DQMS.DBF"), 0);
    EXPECT_EQ(liveRows(folder.path(), "DQFAM.DBF"), 0);
    for (const auto &[year, date] : {std::pair{2024, "2024.09.09"}, {2026, "2026.09.09"}, {2026, "2026.02.28"}})
        EXPECT_EQ(plannerDay(folder.path(), year, date), "<none>") << date;
}

} // namespace
