/*
 * Converts dates between the solar and the Korean lunar calendar and tells a lunar year's new
 * year, leap month, month lengths, sixty-year cycle name and animal. Compact year rows are
 * unfolded once, at first use, into months that carry their first Julian day, so both conversions
 * reduce to comparing or adding day numbers. A lunar year is found by its position in the table, a
 * solar day by a search over the new years. Years outside the table give an empty result, a null
 * date or 0, while the names are plain arithmetic and need no table.
 */
#include "LunarCalendar.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// The Korean lunar calendar, one row per lunar year from kFirstLunarYear on:
//   - the solar date of month 1 day 1, as yyyymmdd;
//   - the twelve regular months in order, '1' for 30 days, '0' for 29;
//   - the leap month (0: none), which follows the regular month of that number, and its days.
// Each year ends the day before the next row's new year; the last row's months run on past
// the end of the supported solar range, which the look-ups stop at.
// The rows come from the Korea Astronomy and Space Science Institute's calendar as the npm
// package korean-lunar-calendar 0.4.0 carries it ("--table" of
// tests/foundation/fixtures/make_lunar_reference.js); the tests check every day of the range
// against the day-by-day reference built by the same script.
struct YearRow {
    int newYear;
    // Must hold twelve characters, since buildTable() reads places 0 to 11 without checking the
    // length; anything other than '1' counts as 29 days.
    const char *months;
    int leapMonth;
    int leapDays;
};

// A row's lunar year comes from its place here, not from its date, so rows must stay in order
// without gaps. Each row's days must add up to the next new year: 2020 has seven 30-day and five
// 29-day months, 355 days, plus a leap month of 29, and 25 January 2020 plus 384 days is 12
// February 2021, the next row's date.
constexpr YearRow kYears[] = {
    {19000131, "010010111101", 8, 29},
    {19010219, "010010101110", 0, 0},
    {19020208, "101001010111", 0, 0},
    {19030129, "010101001101", 5, 29},
    {19040216, "110100100110", 0, 0},
    {19050204, "110110010101", 0, 0},
    {19060125, "011001010101", 4, 30},
    {19070213, "010101101010", 0, 0},
    {19080202, "100110101101", 0, 0},
    {19090122, "010101011101", 2, 29},
    {19100210, "010010101110", 0, 0},
    {19110130, "101001011011", 6, 29},
    {19120218, "101001001101", 0, 0},
    {19130206, "110100100101", 0, 0},
    {19140126, "110110101001", 5, 29},
    {19150214, "101101010101", 0, 0},
    {19160204, "010101101010", 0, 0},
    {19170123, "101011011010", 2, 29},
    {19180211, "100101011101", 0, 0},
    {19190201, "010010111011", 7, 29},
    {19200220, "010010011011", 0, 0},
    {19210208, "101001001011", 0, 0},
    {19220128, "101101001011", 5, 29},
    {19230216, "011010101001", 0, 0},
    {19240205, "101011010100", 0, 0},
    {19250124, "101110110101", 4, 29},
    {19260213, "001010110110", 0, 0},
    {19270202, "100101011011", 0, 0},
    {19280123, "010100110111", 2, 29},
    {19290210, "010010010111", 0, 0},
    {19300130, "011001010110", 6, 29},
    {19310217, "111001001010", 0, 0},
    {19320206, "111010100101", 0, 0},
    {19330126, "011010101001", 5, 30},
    {19340214, "010110110101", 0, 0},
    {19350204, "001010110110", 0, 0},
    {19360124, "100010101110", 3, 30},
    {19370211, "100100101110", 0, 0},
    {19380131, "110010001101", 7, 30},
    {19390219, "110010010101", 0, 0},
    {19400208, "110101001010", 0, 0},
    {19410127, "110110001010", 6, 30},
    {19420215, "101101101001", 0, 0},
    {19430205, "010101101101", 0, 0},
    {19440126, "001001011011", 4, 30},
    {19450213, "001001011101", 0, 0},
    {19460202, "100100101101", 0, 0},
    {19470122, "110100101011", 2, 29},
    {19480210, "101010010101", 0, 0},
    {19490129, "110101010101", 7, 29},
    {19500217, "101101001010", 0, 0},
    {19510206, "101101010101", 0, 0},
    {19520127, "010101010101", 5, 30},
    {19530214, "010011011011", 0, 0},
    {19540204, "001001011011", 0, 0},
    {19550124, "100001010111", 3, 30},
    {19560212, "010100101011", 0, 0},
    {19570131, "101010011011", 8, 29},
    {19580219, "011010010101", 0, 0},
    {19590208, "011010101010", 0, 0},
    {19600128, "101011101010", 6, 29},
    {19610215, "101010110101", 0, 0},
    {19620205, "010010110110", 0, 0},
    {19630125, "101010101110", 4, 29},
    {19640213, "101001010111", 0, 0},
    {19650202, "010100100111", 0, 0},
    {19660122, "011100100110", 3, 29},
    {19670209, "110110010101", 0, 0},
    {19680130, "011010110101", 7, 29},
    {19690217, "010101101010", 0, 0},
    {19700206, "100110101101", 0, 0},
    {19710127, "010011011101", 5, 29},
    {19720215, "010010101110", 0, 0},
    {19730203, "101001001110", 0, 0},
    {19740123, "110101001101", 4, 29},
    {19750211, "110100100101", 0, 0},
    {19760131, "110101011001", 8, 29},
    {19770218, "101101010100", 0, 0},
    {19780207, "110101101010", 0, 0},
    {19790128, "100101011010", 6, 30},
    {19800216, "100101011011", 0, 0},
    {19810205, "010010011011", 0, 0},
    {19820125, "101010011011", 4, 29},
    {19830213, "101001001011", 0, 0},
    {19840202, "101100100111", 10, 29},
    {19850220, "011010100101", 0, 0},
    {19860209, "011011010100", 0, 0},
    {19870129, "101101110101", 6, 29},
    {19880218, "001010110110", 0, 0},
    {19890206, "100101011011", 0, 0},
    {19900127, "010010110111", 5, 29},
    {19910215, "010010010111", 0, 0},
    {19920204, "011001001011", 0, 0},
    {19930123, "011101001010", 3, 29},
    {19940210, "111010100101", 0, 0},
    {19950131, "011011011001", 8, 29},
    {19960219, "010110101101", 0, 0},
    {19970208, "001010110110", 0, 0},
    {19980128, "100101101110", 5, 29},
    {19990216, "100100101110", 0, 0},
    {20000205, "110010010110", 0, 0},
    {20010124, "111010010101", 4, 29},
    {20020212, "110101001010", 0, 0},
    {20030201, "110110100101", 0, 0},
    {20040122, "011101010101", 2, 29},
    {20050209, "010101101100", 0, 0},
    {20060129, "101010111011", 7, 29},
    {20070218, "001001011101", 0, 0},
    {20080207, "100100101101", 0, 0},
    {20090126, "110010101011", 5, 29},
    {20100214, "101010010101", 0, 0},
    {20110203, "101101001010", 0, 0},
    {20120123, "101101001010", 3, 30},
    {20130210, "101101010101", 0, 0},
    {20140131, "010101011101", 9, 29},
    {20150219, "010010111010", 0, 0},
    {20160208, "101001011011", 0, 0},
    {20170128, "010101010111", 5, 29},
    {20180216, "010100101011", 0, 0},
    {20190205, "101010010101", 0, 0},
    {20200125, "101110010101", 4, 29},
    {20210212, "011010101010", 0, 0},
    {20220201, "101011010101", 0, 0},
    {20230122, "011010110101", 2, 29},
    {20240210, "010010110110", 0, 0},
    {20250129, "101001101110", 6, 29},
    {20260217, "101001010111", 0, 0},
    {20270207, "010100100111", 0, 0},
    {20280127, "011010100110", 5, 29},
    {20290213, "110110010011", 0, 0},
    {20300203, "010110101010", 0, 0},
    {20310123, "101101101010", 3, 29},
    {20320211, "100101101101", 0, 0},
    {20330131, "010010101111", 11, 29},
    {20340219, "010010101110", 0, 0},
    {20350208, "101001001101", 0, 0},
    {20360128, "110100001101", 6, 30},
    {20370215, "110100100101", 0, 0},
    {20380204, "110101010010", 0, 0},
    {20390124, "110111010100", 5, 29},
    {20400212, "101101101010", 0, 0},
    {20410201, "100101101101", 0, 0},
    {20420122, "010101011011", 2, 29},
    {20430210, "010010011011", 0, 0},
    {20440130, "101001010111", 7, 29},
    {20450217, "101001001011", 0, 0},
    {20460206, "101100100101", 0, 0},
    {20470126, "101100100101", 5, 30},
    {20480214, "011011010100", 0, 0},
    {20490202, "101011011010", 0, 0},
    {20500123, "100010110110", 3, 30},
};
// yearRow() turns a year into an index checked only against these two constants, so a missing or
// surplus row has to stop the build. Swapped rows or a wrong date pass this check.
static_assert(std::size(kYears) == LunarCalendar::kLastLunarYear - LunarCalendar::kFirstLunarYear + 1);

// A month covers the days from firstDay up to, but not including, firstDay + length. A leap month
// has the same number as the regular month before it, so look-ups must compare both month and
// leap.
struct LunarMonth {
    int month;       // 1..12
    bool leap;
    qint64 firstDay; // Julian day of day 1
    int length;
};

struct LunarYear {
    int year;
    qint64 newYear; // Julian day of month 1 day 1
    int leapMonth;  // 0: none
    std::vector<LunarMonth> months; // in calendar order, the leap month after its regular month
};

struct Table {
    std::vector<LunarYear> years;
    qint64 firstDay = 0; // first Julian day of the supported solar range
    qint64 lastDay = 0;  // last one
};

Table buildTable()
{
    Table t;
    int index = 0;
    for (const YearRow &row : kYears) {
        // Splits the decimal digits: 20200125 gives 2020, then 202001 % 100 = 1, then 25.
        const QDate ny(row.newYear / 10000, row.newYear / 100 % 100, row.newYear % 100);
        LunarYear y{LunarCalendar::kFirstLunarYear + index++, ny.toJulianDay(), row.leapMonth, {}};
        // Months are laid end to end from the new year, so an error in one length shifts every
        // later month of that year, but not the next year, which starts from its own date. In 2020
        // months 1 to 4 take 30 + 29 + 30 + 30 = 119 days, which puts the leap month 4 on 23 May.
        qint64 day = y.newYear;
        for (int m = 1; m <= 12; ++m) {
            const int length = row.months[m - 1] == '1' ? 30 : 29;
            y.months.push_back({m, false, day, length});
            day += length;
            // The leap month goes in right after its regular month, keeping the list in day order
            // as toLunar() needs. A leapMonth of 0 never matches, because m starts at 1.
            if (m == row.leapMonth) {
                y.months.push_back({m, true, day, row.leapDays});
                day += row.leapDays;
            }
        }
        t.years.push_back(std::move(y));
    }
    // The supported range is set by whole solar years, apart from the rows. Its first day must not
    // precede the first row's new year, 31 January 1900, because toLunar() steps back one row from
    // its search result.
    t.firstDay = QDate(LunarCalendar::kFirstSolarYear, 1, 1).toJulianDay();
    t.lastDay = QDate(LunarCalendar::kLastSolarYear, 12, 31).toJulianDay();
    return t;
}

const Table &table()
{
    // Built by the first call and constant afterwards, so pointers into its years stay valid until
    // the program ends.
    static const Table t = buildTable();
    return t;
}

// Null for a year outside the table; each caller tests for it before reading the row.
const LunarYear *yearRow(int lunarYear)
{
    if (lunarYear < LunarCalendar::kFirstLunarYear || lunarYear > LunarCalendar::kLastLunarYear)
        return nullptr;
    return &table().years[lunarYear - LunarCalendar::kFirstLunarYear];
}

// Place 0 is the stem of the cycle's first year. The hanja list must keep the same order, since
// cycleName() reads both with one index; the same holds for the two branch lists.
const std::array<const char *, 10> kStems = {"갑", "을", "병", "정", "무", "기", "경", "신", "임", "계"};
const std::array<const char *, 10> kStemsHanja = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
const std::array<const char *, 12> kBranches = {"자", "축", "인", "묘", "진", "사",
                                                "오", "미", "신", "유", "술", "해"};
const std::array<const char *, 12> kBranchesHanja = {"子", "丑", "寅", "卯", "辰", "巳",
                                                     "午", "未", "申", "酉", "戌", "亥"};
// Some names carry two trailing blanks, as the calendar window lays them out.
const std::array<const char *, 12> kAnimals = {"쥐  ", "소",   "호랑이", "토끼", "용",  "뱀  ",
                                               "말  ", "양",   "원숭이", "닭  ", "개",  "돼지"};

// In C++ the remainder takes the sign of a, which would give a negative array index for years
// before 4: -1 % 60 is -1, turned into 59 here.
int positiveMod(int a, int m)
{
    const int r = a % m;
    return r < 0 ? r + m : r;
}

} // namespace

std::optional<LunarDate> LunarCalendar::toLunar(const QDate &solar)
{
    if (!solar.isValid() || solar.year() < kFirstSolarYear || solar.year() > kLastSolarYear)
        return std::nullopt;
    const Table &t = table();
    const qint64 jd = solar.toJulianDay();
    if (jd < t.firstDay || jd > t.lastDay)
        return std::nullopt;
    // Finds the first year that begins after the day, so the year wanted is the one before it. The
    // strict comparison gives a new year's day to its own year: 10 February 2024 falls in lunar
    // 2024, while 9 February steps back to 2023, as day 30 of month 12.
    auto it = std::upper_bound(t.years.begin(), t.years.end(), jd,
                               [](qint64 day, const LunarYear &y) { return day < y.newYear; });
    const LunarYear &y = *(it - 1);
    for (const LunarMonth &m : y.months) {
        // Months are in day order, so the first one ending after jd contains it, and no lower
        // bound has to be tested.
        if (jd < m.firstDay + m.length)
            return LunarDate{y.year, m.month, int(jd - m.firstDay) + 1, m.leap};
    }
    // Reached only if a row's months stop short of the day, which a row that adds up to the next
    // new year does not allow.
    return std::nullopt;
}

std::optional<QDate> LunarCalendar::toSolar(const LunarDate &lunar)
{
    const LunarYear *y = yearRow(lunar.year);
    if (!y || lunar.month < 1 || lunar.month > 12 || lunar.day < 1 || lunar.day > 30)
        return std::nullopt;
    // A leap date is accepted only for the year's own leap month: leap month 2 exists in 2023,
    // leap month 3 does not. Years without one hold 0, which no month from 1 to 12 equals.
    if (lunar.leap && y->leapMonth != lunar.month)
        return std::nullopt;
    for (const LunarMonth &m : y->months) {
        if (m.month == lunar.month && m.leap == lunar.leap) {
            const qint64 jd = m.firstDay + lunar.day - 1;
            // The table reaches beyond the supported solar range, so a lunar date can have a row
            // and still be refused. This keeps the answers within the days toLunar() accepts.
            if (jd < table().firstDay || jd > table().lastDay)
                return std::nullopt;
            return QDate::fromJulianDay(jd);
        }
    }
    return std::nullopt;
}

QDate LunarCalendar::newYear(int lunarYear)
{
    const LunarYear *y = yearRow(lunarYear);
    // Unlike toSolar(), this does not apply the solar range: the first row's year answers 31
    // January 1900 whatever the first supported day is.
    return y ? QDate::fromJulianDay(y->newYear) : QDate();
}

int LunarCalendar::leapMonth(int lunarYear)
{
    const LunarYear *y = yearRow(lunarYear);
    // 0 means either a year without a leap month or a year outside the table; newYear() tells them
    // apart, being null only for the latter.
    return y ? y->leapMonth : 0;
}

int LunarCalendar::monthLength(int lunarYear, int month, bool leap)
{
    const LunarYear *y = yearRow(lunarYear);
    if (!y)
        return 0;
    // For 2020, month 4 gives 30 days as the regular month and 29 as the leap month.
    for (const LunarMonth &m : y->months)
        if (m.month == month && m.leap == leap)
            return m.length;
    // No such month: a number outside 1 to 12, or a leap month this year does not have.
    return 0;
}

QString LunarCalendar::cycleName(int lunarYear)
{
    // Year 4 opens a cycle, hence the offset. For 2024, 2020 % 60 = 40, so the stem is 40 % 10 = 0
    // and the branch 40 % 12 = 4, giving 갑진(甲辰).
    const int k = positiveMod(lunarYear - 4, 60); // entry k + 1 of the cycle
    return QString::fromUtf8(kStems[k % 10]) + QString::fromUtf8(kBranches[k % 12]) + u'('
           + QString::fromUtf8(kStemsHanja[k % 10]) + QString::fromUtf8(kBranchesHanja[k % 12]) + u')';
}

QString LunarCalendar::animalName(int lunarYear)
{
    // Uses the same offset as cycleName(); as 12 divides 60, the animal's index equals the
    // branch's. 2024 gives 2020 % 12 = 4, "용". The trailing blanks some names carry are returned
    // too, so a caller comparing names must allow for them.
    return QString::fromUtf8(kAnimals[positiveMod(lunarYear - 4, 12)]);
}
