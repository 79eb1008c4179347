#pragma once
// The Korean lunar calendar for the solar days 1901-01-01 to 2050-12-31.
//
// A committed year table (month lengths, leap month, solar date of each lunar new year)
// holds the calendar as the Korea Astronomy and Space Science Institute publishes it, so
// results never depend on the installed ICU. A conversion costs a binary search and a
// short walk over months. Lunar 1900 holds the first weeks of solar 1901; lunar 2050 is
// covered up to 2050-12-31 (its month 11, day 18).

#include <QDate>
#include <QString>
#include <optional>

struct LunarDate {
    int year = 0;
    int month = 0; // 1..12
    int day = 0;   // 1..30
    bool leap = false;
    bool operator==(const LunarDate &) const = default;
};

class LunarCalendar {
public:
    static constexpr int kFirstLunarYear = 1900;
    static constexpr int kLastLunarYear = 2050;
    static constexpr int kFirstSolarYear = 1901;
    static constexpr int kLastSolarYear = 2050;
    static constexpr int kDangunOffset = 2333;

    // The lunar date of a solar day; nullopt outside 1901-01-01 .. 2050-12-31.
    static std::optional<LunarDate> toLunar(const QDate &solar);

    // The solar day of a lunar date; nullopt when the year is outside the table, the
    // month is not 1..12, the day not 1..30, a leap month is asked for that the year
    // does not have, or the day falls outside 1901-01-01 .. 2050-12-31. A day 30 in a
    // month of 29 days counts on into the next month.
    static std::optional<QDate> toSolar(const LunarDate &lunar);

    // Table look-ups; 0 or an invalid date outside the table.
    static QDate newYear(int lunarYear);
    static int leapMonth(int lunarYear);              // 0: none
    static int monthLength(int lunarYear, int month, bool leap);

    static int dangunYear(int lunarYear) { return lunarYear + kDangunOffset; }
    // The sixty-year cycle: "갑자(甲子)" for 1984, entry ((year - 4) mod 60) + 1.
    static QString cycleName(int lunarYear);
    // The zodiac animal, entry (year - 4) mod 12 ("쥐  " for 1984).
    static QString animalName(int lunarYear);
};
