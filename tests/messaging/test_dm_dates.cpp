// This year's occurrence of an anniversary.
#include "DMYearlyDates.h"
#include "DQCalendarLogic.h"
#include "SmsFixture.h"

#include <gtest/gtest.h>

TEST(DMYearlyDates, Cases)
{
    bool leap = false;
    // Lunar 2026.12.05 lies in January 2027: last year's lunar date keeps it in 2026.
    const QString dec05_2025 = ConvertLunarText("2025.12.05", leap, "R");
    // An assertion that stops the test, because the table below uses this date as an expected
    // value.
    ASSERT_TRUE(dec05_2025.startsWith("2026.01")) << dec05_2025.toStdString();
    // The age counts the birth year as one and is three characters wide: 2026 - 1970 + 1 = 57, and
    // 2020 gives "  7". The lunar row counts from 2026 too, 2026 - 1980 + 1 = 47, although its
    // lunar date lies in 2025.
    const struct {
        const char *date, *calendar;
        bool once;
        QString solar, lunar;
        const char *age;
    } cases[] = {
        {"1970.05.05", "양", false, "2026.05.05", ConvertLunarText("2026.05.05", leap, "N"), " 57"},
        {"1980.12.05", "음", false, dec05_2025, "2025.12.05", " 47"},
        {"2020.03.01", "양", true, "2020.03.01", ConvertLunarText("2020.03.01", leap, "N"), "  7"},
        {"1996.02.29", "양", false, "2026.02.28", ConvertLunarText("2026.02.28", leap, "N"), " 31"},
    };
    for (const auto &c : cases) {
        const DMYearlyDates d = dmYearlyDates(QString::fromLatin1(c.date), QString::fromUtf8(c.calendar), c.once, 2026);
        EXPECT_EQ(d.solar, c.solar) << c.date;
        EXPECT_EQ(d.lunar, c.lunar) << c.date;
        EXPECT_EQ(d.age, QString::fromLatin1(c.age)) << c.date;
    }
    // A lunar 30th in a month of 29 days falls on that month's 29th.
    for (int m = 1; m <= 12; ++m) {
        const QString l30 = QStringLiteral("2026.%1.30").arg(m, 2, 10, QLatin1Char('0'));
        const QString l29 = QStringLiteral("2026.%1.29").arg(m, 2, 10, QLatin1Char('0'));
        const DMYearlyDates d = dmYearlyDates(QStringLiteral("1990.%1.30").arg(m, 2, 10, QLatin1Char('0')), "음", false, 2026);
        const QString s29 = ConvertLunarText(l29, leap, "R");
        bool l = false;
        const QString next = QDate::fromString(s29, "yyyy.MM.dd").addDays(1).toString("yyyy.MM.dd");
        // The month has a 30th when the day after its 29th converts back to that 30th and is not
        // in a leap month; otherwise that day already belongs to the next month.
        const bool has30 = ConvertLunarText(next, l, "N") == l30 && !l;
        // Where the lunar date was taken from 2025, l29 and l30 name the wrong year, so such a
        // month is not compared.
        if (d.lunar.startsWith("2026"))
            EXPECT_EQ(d.solar, has30 ? next : s29) << m;
    }
}
