// Lunar conversion, the Dangun year and the sixty-year cycle.
#include "DQCalendarLogic.h"
#include "LunarCalendar.h"
#include "uDQCalendar.h"
#include "TextLiterals.h"

#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {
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
        {"2050.12.31", "2050.11.18", false},
        // Lunar 2017 month 1 has 29 days, so month 2 begins on 26 February.
        {"2017.02.25", "2017.01.29", false},
        {"2017.02.26", "2017.02.01", false},
        {"2017.03.27", "2017.02.30", false},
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
        {"2017.02.01", "2017.02.26"},
        {"2050.11.18", "2050.12.31"},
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
        {"1900.12.31", "N"}, {"2051.01.01", "N"}, {"2051.01.01", "R"}, {"1900.01.01", "R"},
        {"2050.11.19", "R"}, // the supported range ends on solar 2050-12-31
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

// Every day of the range against the reference built from the Institute's calendar
// (fixtures/make_lunar_reference.js), both ways and through the text service.
TEST(Lunar, EveryDayAgreesWithTheReference)
{
    QFile file(QStringLiteral(DQ_TEST_SOURCE_DIR "/foundation/fixtures/korean_lunar_reference.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&file);
    QDate expectedNext(LunarCalendar::kFirstSolarYear, 1, 1);
    int failures = 0;
    int days = 0;
    while (!in.atEnd() && failures < 5) {
        const QString line = in.readLine();
        if (line.startsWith(u'#') || line.trimmed().isEmpty())
            continue;
        const QStringList f = line.split(u' ', Qt::SkipEmptyParts);
        ASSERT_EQ(f.size(), 6) << line.toStdString();
        const QDate start = QDate::fromString(f[0], Qt::ISODate);
        const LunarDate first{f[1].toInt(), f[2].toInt(), f[4].toInt(), f[3] == u"L"};
        const int count = f[5].toInt();
        ASSERT_EQ(start, expectedNext) << "the reference has a gap before " << line.toStdString();
        // A whole month of the reference is a whole month of the table.
        if (first.day == 1 && start.addDays(count) <= QDate(LunarCalendar::kLastSolarYear, 12, 31))
            EXPECT_EQ(LunarCalendar::monthLength(first.year, first.month, first.leap), count) << line.toStdString();
        for (int i = 0; i < count; ++i, ++days) {
            const QDate solar = start.addDays(i);
            const LunarDate lunar{first.year, first.month, first.day + i, first.leap};
            const auto got = LunarCalendar::toLunar(solar);
            const auto back = LunarCalendar::toSolar(lunar);
            bool leap = !lunar.leap;
            const QString text = ConvertLunarText(solar.toString(u"yyyy.MM.dd"), leap, QStringLiteral("N"));
            const QString lunarText = QStringLiteral("%1.%2.%3")
                                          .arg(lunar.year, 4, 10, QChar(u'0'))
                                          .arg(lunar.month, 2, 10, QChar(u'0'))
                                          .arg(lunar.day, 2, 10, QChar(u'0'));
            if (!got || !(*got == lunar) || back != solar || text != lunarText || leap != lunar.leap) {
                ADD_FAILURE() << solar.toString(Qt::ISODate).toStdString() << " should be lunar "
                              << lunarText.toStdString() << (lunar.leap ? " (leap)" : "") << ", got "
                              << text.toStdString();
                ++failures;
            }
        }
        expectedNext = start.addDays(count);
    }
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(expectedNext, QDate(LunarCalendar::kLastSolarYear + 1, 1, 1)) << "the reference ends early";
    EXPECT_EQ(days, QDate(1901, 1, 1).daysTo(QDate(2051, 1, 1)));
    EXPECT_EQ(LunarCalendar::monthLength(2017, 1, false), 29);
    EXPECT_FALSE(LunarCalendar::toLunar(QDate(1900, 12, 31)).has_value());
    EXPECT_FALSE(LunarCalendar::toLunar(QDate(2051, 1, 1)).has_value());
}
