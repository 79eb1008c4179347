// The year planner's rules without a screen: slot sorting, the day summary, monthly events,
// lines that stand once, the annual-events import with lunar dates, adding a day.
#include "OrganizerTables.h"
#include "TestSupport.h"

#include "PlannerLogic.h"
#include "uLibDQ.h"
#include "xModule.h"

namespace {

using dq::xbase::Dataset;

// Shows the first n slots as time=text so that a whole order compares at once; n must not exceed
// the number of slots.
QStringList times(const QVector<PlannerSlot> &pairs, int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << pairs[i].time + "=" + pairs[i].text;
    return out;
}

TEST(PlannerRules, SlotsSortByTimeWithFreeSlotsLast)
{
    QVector<PlannerSlot> pairs(30, PlannerSlot{"  :  ", ""});
    pairs[0] = {"08:00", "a"};
    pairs[1] = {"10:00", "b"};
    pairs[4] = {"09:30", "c"};
    // The second argument is the time whose new place is wanted. 09:30 moves from index 4 to index
    // 1, between 08:00 and 10:00, and the unused slots that stood between them go to the end.
    EXPECT_EQ(PlannerLogic::sortSlots(pairs, "09:30"), 1) << "the focus goes to slot 2";
    EXPECT_EQ(times(pairs, 4), (QStringList{"08:00=a", "09:30=c", "10:00=b", "  :  ="}));
    pairs[0].time = "  :  "; // a cleared time goes behind every filled one
    // A blank time has no place to return, hence -1. The text "a" stays with its cleared slot,
    // which lands right behind the two filled ones.
    EXPECT_EQ(PlannerLogic::sortSlots(pairs, "  :  "), -1);
    EXPECT_EQ(times(pairs, 3), (QStringList{"09:30=c", "10:00=b", "  :  =a"}));
}

TEST(PlannerRules, SummaryLinesAndEventLines)
{
    // Lines are trimmed, empty ones dropped and the rest joined with commas, up to 46 bytes with a
    // Hangul character counting as two. After 45 x the next character would end at byte 47 and is
    // left out whole; after 44 x it ends exactly at 46 and stays.
    struct Case {
        QString memo, summary;
    } cases[] = {
        {"  a  \r\n\r\n b\r\n", "a,b"},
        {QString(50, 'x'), QString(46, 'x')},
        {QString(45, 'x') + QStringLiteral("가나"), QString(45, 'x')}, // no half Hangul character
        {QString(44, 'x') + QStringLiteral("가나"), QString(44, 'x') + QStringLiteral("가")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PlannerLogic::summary(c.memo), c.summary) << c.memo.toStdString();
    // Without a name in the second argument only the trimmed content is returned, and the third
    // argument is ignored. With a name the content goes into brackets, joined by the third
    // argument if there is one.
    EXPECT_EQ(PlannerLogic::eventLine(QStringLiteral(" 생일 "), "", "x"), QStringLiteral("생일"));
    EXPECT_EQ(PlannerLogic::eventLine(QStringLiteral("생일"), QStringLiteral("홍길동"), ""), QStringLiteral("(생일)홍길동"));
    EXPECT_EQ(PlannerLogic::eventLine(QStringLiteral("생일"), QStringLiteral("홍길동"), QStringLiteral("양력")),
              QStringLiteral("(생일/양력)홍길동"));

    // A line equal to the new one, whatever its case, is taken out before the new one is added at
    // the end, so "E" in the middle becomes "e" at the bottom. Only whole lines count as equal.
    struct Merge {
        QString memo, line, result;
    } merges[] = {
        {"", "E", "E"},
        {"a\r\nE\r\nb", "e", "a\r\nb\r\ne"},
        {"E party\r\nE", "E", "E party\r\nE"}, // a longer line holding the text keeps it
    };
    for (const Merge &m : merges)
        EXPECT_EQ(PlannerLogic::withLineLast(m.memo, m.line), m.result) << m.memo.toStdString();
}

TEST(PlannerRules, MonthlyDatesIncludingTheLastDay)
{
    QStringList skipped;
    QString error;
    // Day 32 stands for the last day of each month, so no month is skipped and all 12 dates come
    // back.
    const QStringList leap = PlannerLogic::monthlyDates(2024, "32", &skipped, &error);
    ASSERT_EQ(leap.size(), 12);
    EXPECT_EQ(leap[0], "2024.01.31");
    EXPECT_EQ(leap[1], "2024.02.29");
    EXPECT_EQ(leap[3], "2024.04.30");
    EXPECT_EQ(PlannerLogic::monthlyDates(2100, "32", nullptr, nullptr)[1], "2100.02.28") << "2100 is no leap year";
    // A real 31 exists in seven months only; the other five are left out and reported by name
    // instead of being moved to their last day.
    const QStringList thirtyFirst = PlannerLogic::monthlyDates(2024, "31", &skipped, &error);
    EXPECT_EQ(thirtyFirst.size(), 7);
    EXPECT_EQ(skipped, (QStringList{QStringLiteral("2월"), QStringLiteral("4월"), QStringLiteral("6월"), QStringLiteral("9월"),
                                    QStringLiteral("11월")}));
    for (const QString &bad : {QString("0"), QString("33"), QString(""), QString("5 x")}) {
        // Cleared on each pass so that the message of the previous bad day cannot satisfy the
        // check for this one.
        error.clear();
        EXPECT_TRUE(PlannerLogic::monthlyDates(2024, bad, nullptr, &error).isEmpty()) << bad.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(PlannerRules, LunarDates)
{
    struct Case {
        QString solar, lunar;
    } cases[] = {{"2017.01.28", "2017.01.01"}, {"2024.02.10", "2024.01.01"}, {"2030.02.03", "2030.01.01"},
                 {"2050.01.23", "2050.01.01"}, {"2023.04.01", "2023.02.11"}}; // the last lies in a leap month
    for (const Case &c : cases) {
        EXPECT_EQ(PlannerLogic::lunarOf(c.solar), c.lunar) << c.solar.toStdString();
        // The lunar text carries no leap-month mark. 2023.02.11 names a day in the regular second
        // month as well as one in the leap month, so the way back has no single answer and is not
        // tested for this case.
        if (c.solar != "2023.04.01")
            EXPECT_EQ(PlannerLogic::solarOf(c.lunar), c.solar) << c.lunar.toStdString();
    }
}

class PlannerYear : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenTableTimeYear(folder.path(), year, false, false, 2024)) << year.errorText().toStdString();
        year.setOrder(QStringLiteral("DATE"));
    }
    QString memoOf(const QString &date)
    {
        year.setOrder(QStringLiteral("DATE"));
        return year.seekExact(date) ? year.field("MEMO1") : QStringLiteral("<none>");
    }
    dqtest::TempProgramFolder folder;
    Dataset year;
};

TEST_F(PlannerYear, TheSameMonthlyEventTwiceLeavesOneLinePerDay)
{
    // The second run reports 12 written again but must find its own rows: the table stays at 12
    // records and the memo keeps a single line.
    for (int run = 0; run < 2; ++run) {
        const PlannerResult r = PlannerLogic::writeMonthly(year, 2024, "05", QStringLiteral("회비 납부"));
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(r.written, 12);
    }
    EXPECT_EQ(year.recordCount(), 12u);
    EXPECT_EQ(memoOf("2024.03.05"), QStringLiteral("회비 납부"));
    // Still the row that memoOf() found. Lunar 2024.01.01 is solar 02.10, and 03.05 comes 24 days
    // later, so it is the 25th.
    EXPECT_EQ(year.field("LUNAR"), "2024.01.25");
    EXPECT_EQ(year.field("STR1").trimmed(), QStringLiteral("회비 납부"));
    EXPECT_FALSE(PlannerLogic::writeMonthly(year, 2024, "05", "  ").ok) << "an empty content is refused";
    const PlannerResult last = PlannerLogic::writeMonthly(year, 2024, "31", QStringLiteral("정산"));
    EXPECT_EQ(last.written, 7);
    EXPECT_TRUE(last.message.contains(QStringLiteral("2월"))) << "the message names the months skipped";
}

TEST_F(PlannerYear, AnnualEventsImportWithLunarYears)
{
    dqtest::createOrganizerTables(folder.path(), {"DQMS.DBF"});
    Dataset dqms;
    dqtest::openWith("OpenTableDQMS", folder.path(), dqms);
    // Three of the five events reach the table: the one marked N is passed over without counting
    // as skipped, and 02.30 is the single skip. The mark 양 takes the date as solar, 음 as lunar.
    struct Event {
        QString md, mark, content, remark, annual;
    } events[] = {{"03.01", QStringLiteral("양"), QStringLiteral("삼일절"), "", "Y"},
                  {"12.20", QStringLiteral("음"), QStringLiteral("제사"), QStringLiteral("홍길동"), "Y"},
                  {"01.01", QStringLiteral("음"), QStringLiteral("설날"), "", "Y"},
                  {"05.05", QStringLiteral("양"), QStringLiteral("안보임"), "", "N"},
                  {"02.30", QStringLiteral("양"), QStringLiteral("없는날"), "", "Y"}};
    for (const Event &e : events)
        dqtest::addRow(dqms, {{"DQMS02M", e.md}, {"DQMS03", e.mark}, {"DQMS04", e.content}, {"DQMS06", e.remark}, {"DQMS05", e.annual}});
    // Importing again must add nothing, which the final count of 3 records confirms.
    for (int run = 0; run < 2; ++run) {
        const PlannerResult r = PlannerLogic::importEvents(dqms, year, 2024);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(r.skipped, 1) << "the day that does not exist";
        EXPECT_TRUE(r.message.contains("1"));
    }
    EXPECT_EQ(memoOf("2024.03.01"), QStringLiteral("삼일절"));
    EXPECT_EQ(memoOf("2024.02.10"), QStringLiteral("설날"));
    // Lunar 2024.12.20 falls in January 2025: the lunar 2023.12.20 of solar 2024 is written once.
    EXPECT_EQ(memoOf("2024.01.30"), QStringLiteral("(제사)홍길동"));
    EXPECT_EQ(year.field("LUNAR"), "2023.12.20");
    EXPECT_EQ(year.recordCount(), 3u);
}

TEST_F(PlannerYear, AddingADayRefusesNoDatesAndKeepsOneRowPerDate)
{
    bool added = false;
    // 02.30 exists in no year, and 02.29 is refused for 2023 although 2024 has it: the day is
    // checked against the year passed in.
    EXPECT_FALSE(PlannerLogic::addDay(year, 2024, "02.30", &added).ok);
    EXPECT_FALSE(PlannerLogic::addDay(year, 2023, "02.29", &added).ok);
    ASSERT_TRUE(PlannerLogic::addDay(year, 2024, "02.29", &added).ok);
    EXPECT_TRUE(added);
    EXPECT_EQ(year.field("LUNAR"), "2024.01.20");
    // Adding an existing date still succeeds, but added turns false and the table is left on the
    // row already there, so the caller can go on with it either way.
    ASSERT_TRUE(PlannerLogic::addDay(year, 2024, "02.29", &added).ok);
    EXPECT_FALSE(added);
    EXPECT_EQ(year.field("DATE"), "2024.02.29");
    EXPECT_EQ(year.recordCount(), 1u);

    QVector<PlannerSlot> pairs = PlannerLogic::readSlots(year);
    // The fourth slot is filled while those before it are blank. Sorting brings it to the front,
    // so writeSlots() puts it into the first pair, H01 and T01, of the current row.
    pairs[3] = {"07:00", "x"};
    PlannerLogic::sortSlots(pairs, "07:00");
    ASSERT_TRUE(PlannerLogic::writeSlots(year, pairs));
    EXPECT_EQ(year.field("H01"), "07:00");
    EXPECT_EQ(year.field("T01").trimmed(), "x");
}

} // namespace
