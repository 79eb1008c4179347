// Lunar conversion, the Dangun year and the sixty-year cycle.
#include "DQCalendarLogic.h"
#include "LunarCalendar.h"
#include "uDQCalendar.h"

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <gtest/gtest.h>
#include <memory>

namespace {
QString q(const char *s) { return QString::fromUtf8(s); }
} // namespace

TEST(Lunar, SolarToLunarExamples)
{
    struct Row {
        const char *solar, *lunar;
        bool leap;
    } rows[] = {
        {"1902.01.01", "1901.11.22", false},
        {"1903.01.28", "1902.12.30", false},
        {"1903.01.29", "1903.01.01", false},
        {"1903.07.01", "1903.05.07", true},
        {"1984.12.01", "1984.10.09", true},
        {"1997.02.08", "1997.01.01", false},
        {"2014.01.31", "2014.01.01", false},
        {"2024.02.10", "2024.01.01", false},
        {"2025.01.29", "2025.01.01", false},
        {"2023.04.20", "2023.03.01", false},
        {"2023.03.22", "2023.02.01", true}, // the leap second month of 2023
        // The first weeks of 1901 lie in the lunar year 1900.
        {"1901.01.01", "1900.11.11", false},
        {"2100.12.31", "2100.12.01", false},
        // A day past the month's end counts as its last day.
        {"2023.02.30", "2023.02.09", false},
    };
    for (const Row &r : rows) {
        bool leap = !r.leap;
        EXPECT_EQ(xLunarConvert(q(r.solar), leap, "N"), q(r.lunar)) << r.solar;
        EXPECT_EQ(leap, r.leap) << r.solar;
    }
}

TEST(Lunar, LunarToSolarExamples)
{
    struct Row {
        const char *lunar, *solar;
    } rows[] = {
        {"1903.01.01", "1903.01.29"},
        {"1984.11.01", "1984.12.22"},
        {"2000.01.01", "2000.02.05"},
        // Never a leap month: the regular sixth month after the leap fifth of 1903.
        {"1903.06.01", "1903.07.24"},
        {"2017.01.01", "2017.01.28"},
        {"2024.08.15", "2024.09.17"},
        {"2100.01.01", "2100.02.09"},
    };
    for (const Row &r : rows) {
        bool leap = true;
        EXPECT_EQ(xLunarConvert(q(r.lunar), leap, "R"), q(r.solar)) << r.lunar;
        EXPECT_TRUE(leap) << "mode R leaves the flag alone";
    }
}

TEST(Lunar, OutsideTheTableOrNotADate)
{
    struct Row {
        const char *date, *mode;
    } rows[] = {
        {"1900.12.31", "N"}, {"2101.01.01", "N"}, {"2101.01.01", "R"}, {"1900.01.01", "R"},
        {"", "N"},           {"    .  .  ", "N"}, {"2020.13.01", "N"}, {"2020.00.10", "N"},
        {"2020.01.00", "N"}, {"2020.01.32", "N"}, {"2020.01.31", "R"}, {"2020.13.01", "R"},
        {"abcd.01.01", "N"},
    };
    for (const Row &r : rows) {
        bool leap = true;
        EXPECT_EQ(xLunarConvert(q(r.date), leap, q(r.mode)), q("0000.00.00")) << r.date << " " << r.mode;
    }
    // A range failure leaves the flag untouched.
    bool leap = true;
    xLunarConvert("1800.01.01", leap, "N");
    EXPECT_TRUE(leap);
}

// The year rows of the Korean calendar: month lengths, leap month, new year and the lunar
// date of 1 January of the same solar year.
TEST(Lunar, YearTable)
{
    struct Row {
        int year;
        int months[12];
        int leapMonth, leapLength;
        const char *newYear;
        const char *firstOfJanuary;
    } rows[] = {
        {1901, {29, 30, 29, 29, 30, 29, 30, 29, 30, 30, 30, 29}, 0, 0, "1901-02-19", "1900.11.11"},
        {1902, {30, 29, 30, 29, 29, 30, 29, 30, 29, 30, 30, 30}, 0, 0, "1902-02-08", "1901.11.22"},
        // 1903 as the Korean calendar has it: a leap fifth month of 29 days, the sixth
        // month of 30 (older tables give a 30-day leap month and 30, 29 for months 7, 8).
        {1903, {29, 30, 29, 30, 29, 30, 29, 29, 30, 30, 29, 30}, 5, 29, "1903-01-29", "1902.12.03"},
        {1984, {30, 29, 30, 30, 29, 29, 30, 29, 29, 30, 30, 30}, 10, 29, "1984-02-02", "1983.11.29"},
        {1997, {29, 29, 30, 29, 30, 29, 30, 30, 29, 30, 30, 29}, 0, 0, "1997-02-08", "1996.11.22"},
        {2014, {29, 30, 29, 30, 29, 30, 29, 30, 30, 30, 29, 30}, 9, 29, "2014-01-31", "2013.12.01"},
    };
    for (const Row &r : rows) {
        for (int m = 1; m <= 12; ++m)
            EXPECT_EQ(LunarCalendar::monthLength(r.year, m, false), r.months[m - 1]) << r.year << "/" << m;
        EXPECT_EQ(LunarCalendar::leapMonth(r.year), r.leapMonth) << r.year;
        if (r.leapMonth) {
            EXPECT_EQ(LunarCalendar::monthLength(r.year, r.leapMonth, true), r.leapLength) << r.year;
        }
        EXPECT_EQ(LunarCalendar::newYear(r.year), QDate::fromString(r.newYear, Qt::ISODate)) << r.year;
        bool leap = false;
        EXPECT_EQ(xLunarConvert(QStringLiteral("%1.01.01").arg(r.year), leap, "N"), q(r.firstOfJanuary));
    }
    EXPECT_EQ(LunarCalendar::monthLength(2014, 8, true), 0);
    EXPECT_FALSE(LunarCalendar::toSolar({2014, 8, 1, true}).has_value());
    EXPECT_EQ(LunarCalendar::toSolar({2014, 9, 1, true}), QDate(2014, 10, 24));
}

TEST(Lunar, CycleAndDangunYear)
{
    EXPECT_EQ(LunarCalendar::cycleName(1984), q("갑자(甲子)"));
    EXPECT_EQ(LunarCalendar::animalName(1984), q("쥐  "));
    EXPECT_EQ(LunarCalendar::cycleName(2043), q("계해(癸亥)"));
    EXPECT_EQ(LunarCalendar::animalName(2043), q("돼지"));
    EXPECT_EQ(LunarCalendar::cycleName(2024), q("갑진(甲辰)"));
    EXPECT_EQ(LunarCalendar::animalName(2024), q("용"));
    EXPECT_EQ(LunarCalendar::cycleName(1901), q("신축(辛丑)"));
    EXPECT_EQ(LunarCalendar::animalName(1910), q("개"));
    EXPECT_EQ(LunarCalendar::animalName(1902), q("호랑이"));
    EXPECT_EQ(LunarCalendar::dangunYear(2024), 4357);
}

// Every day of 1901 to 2100 goes to the lunar calendar and back to the same day; lunar
// days run on by one or start a new month; every tenth day agrees with ICU read directly.
TEST(Lunar, EveryDayRoundTrips)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> icu(icu::Calendar::createInstance(
        icu::TimeZone::getGMT()->clone(), icu::Locale("ko_KR@calendar=dangi"), status));
    ASSERT_TRUE(U_SUCCESS(status));

    const QDate first(1901, 1, 1);
    const QDate last(2100, 12, 31);
    LunarDate previous;
    int failures = 0;
    for (QDate d = first; d <= last && failures < 5; d = d.addDays(1)) {
        const auto lunar = LunarCalendar::toLunar(d);
        if (!lunar) {
            ADD_FAILURE() << "no lunar date for " << d.toString(Qt::ISODate).toStdString();
            ++failures;
            continue;
        }
        const auto back = LunarCalendar::toSolar(*lunar);
        if (back != d) {
            ADD_FAILURE() << d.toString(Qt::ISODate).toStdString() << " came back as "
                          << (back ? back->toString(Qt::ISODate).toStdString() : "nothing");
            ++failures;
        }
        if (previous.year != 0) {
            const bool nextDay = lunar->day == previous.day + 1 && lunar->month == previous.month
                                 && lunar->leap == previous.leap;
            const bool newMonth = lunar->day == 1 && (previous.day == 29 || previous.day == 30);
            if (!nextDay && !newMonth) {
                ADD_FAILURE() << "lunar days jump at " << d.toString(Qt::ISODate).toStdString();
                ++failures;
            }
        }
        previous = *lunar;
        if (d.toJulianDay() % 10 == 0) {
            const double ms = double(d.toJulianDay() - 2440588) * 86400000.0;
            icu->setTime(ms, status);
            const int ext = icu->get(UCAL_EXTENDED_YEAR, status);
            const int month = icu->get(UCAL_MONTH, status) + 1;
            const int day = icu->get(UCAL_DATE, status);
            const bool leap = icu->get(UCAL_IS_LEAP_MONTH, status) != 0;
            const LunarDate expected{ext - 2333, month, day, leap};
            if (!(expected == *lunar)) {
                ADD_FAILURE() << "ICU disagrees on " << d.toString(Qt::ISODate).toStdString();
                ++failures;
            }
        }
    }
    EXPECT_FALSE(LunarCalendar::toLunar(QDate(1900, 12, 31)).has_value());
    EXPECT_FALSE(LunarCalendar::toLunar(QDate(2101, 1, 1)).has_value());
}
