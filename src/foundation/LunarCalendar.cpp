#include "LunarCalendar.h"

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace {

// ICU counts days in milliseconds from 1970-01-01 (Julian day 2440588).
constexpr qint64 kUnixEpochJulianDay = 2440588;
constexpr double kMsPerDay = 86400000.0;

struct LunarMonth {
    int month;      // 1..12
    bool leap;
    qint64 firstDay; // Julian day of day 1
    int length;
};

struct LunarYear {
    int year;
    qint64 newYear; // Julian day of month 1 day 1
    int leapMonth;  // 0: none
    std::vector<LunarMonth> months; // in calendar order, leap month after its regular month
};

struct Table {
    std::vector<LunarYear> years; // kFirstLunarYear .. kLastLunarYear
    qint64 firstDay = 0;          // first Julian day covered
    qint64 endDay = 0;            // one past the last Julian day covered
    bool ok = false;
};

qint64 julianDayOf(UDate ms)
{
    return qint64(std::floor(ms / kMsPerDay)) + kUnixEpochJulianDay;
}

// The month starts of every lunar year from ICU's Korean calendar, walked month by month
// from the first lunar new year. The calendar works in UTC so that a date is a whole day.
Table buildTable()
{
    Table t;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::TimeZone> utc(icu::TimeZone::getGMT()->clone());
    std::unique_ptr<icu::Calendar> cal(
        icu::Calendar::createInstance(utc.release(), icu::Locale("ko_KR@calendar=dangi"), status));
    if (U_FAILURE(status) || !cal)
        return t;

    const int extendedOffset = LunarCalendar::kDangunOffset; // dangi extended year = year + 2333
    cal->clear();
    cal->set(UCAL_EXTENDED_YEAR, LunarCalendar::kFirstLunarYear + extendedOffset);
    cal->set(UCAL_MONTH, 0);
    cal->set(UCAL_IS_LEAP_MONTH, 0);
    cal->set(UCAL_DATE, 1);
    UDate at = cal->getTime(status);
    if (U_FAILURE(status))
        return t;
    cal->setTime(at, status);

    std::vector<LunarMonth> all;
    std::vector<int> yearOf;
    for (;;) {
        const int ext = cal->get(UCAL_EXTENDED_YEAR, status);
        const int month = cal->get(UCAL_MONTH, status) + 1;
        const bool leap = cal->get(UCAL_IS_LEAP_MONTH, status) != 0;
        const qint64 jd = julianDayOf(cal->getTime(status));
        if (U_FAILURE(status))
            return t;
        const int year = ext - extendedOffset;
        if (!all.empty())
            all.back().length = int(jd - all.back().firstDay);
        if (year > LunarCalendar::kLastLunarYear) {
            t.endDay = jd;
            break;
        }
        all.push_back({month, leap, jd, 0});
        yearOf.push_back(year);
        cal->add(UCAL_MONTH, 1, status);
        if (U_FAILURE(status))
            return t;
    }

    for (size_t i = 0; i < all.size(); ++i) {
        if (t.years.empty() || t.years.back().year != yearOf[i])
            t.years.push_back({yearOf[i], all[i].firstDay, 0, {}});
        LunarYear &y = t.years.back();
        if (all[i].leap)
            y.leapMonth = all[i].month;
        y.months.push_back(all[i]);
    }
    t.firstDay = t.years.front().newYear;
    t.ok = int(t.years.size()) == LunarCalendar::kLastLunarYear - LunarCalendar::kFirstLunarYear + 1;
    return t;
}

const Table &table()
{
    static const Table t = buildTable();
    return t;
}

const LunarYear *yearRow(int lunarYear)
{
    const Table &t = table();
    if (!t.ok || lunarYear < LunarCalendar::kFirstLunarYear || lunarYear > LunarCalendar::kLastLunarYear)
        return nullptr;
    return &t.years[lunarYear - LunarCalendar::kFirstLunarYear];
}

const std::array<const char *, 10> kStems = {"갑", "을", "병", "정", "무", "기", "경", "신", "임", "계"};
const std::array<const char *, 10> kStemsHanja = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
const std::array<const char *, 12> kBranches = {"자", "축", "인", "묘", "진", "사",
                                                "오", "미", "신", "유", "술", "해"};
const std::array<const char *, 12> kBranchesHanja = {"子", "丑", "寅", "卯", "辰", "巳",
                                                     "午", "未", "申", "酉", "戌", "亥"};
// Some names carry two trailing blanks, as the calendar window lays them out.
const std::array<const char *, 12> kAnimals = {"쥐  ", "소",   "호랑이", "토끼", "용",  "뱀  ",
                                               "말  ", "양",   "원숭이", "닭  ", "개",  "돼지"};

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
    if (!t.ok)
        return std::nullopt;
    const qint64 jd = solar.toJulianDay();
    if (jd < t.firstDay || jd >= t.endDay)
        return std::nullopt;
    auto it = std::upper_bound(t.years.begin(), t.years.end(), jd,
                               [](qint64 day, const LunarYear &y) { return day < y.newYear; });
    const LunarYear &y = *(it - 1);
    for (const LunarMonth &m : y.months) {
        if (jd < m.firstDay + m.length)
            return LunarDate{y.year, m.month, int(jd - m.firstDay) + 1, m.leap};
    }
    return std::nullopt;
}

std::optional<QDate> LunarCalendar::toSolar(const LunarDate &lunar)
{
    const LunarYear *y = yearRow(lunar.year);
    if (!y || lunar.month < 1 || lunar.month > 12 || lunar.day < 1 || lunar.day > 30)
        return std::nullopt;
    if (lunar.leap && y->leapMonth != lunar.month)
        return std::nullopt;
    for (const LunarMonth &m : y->months)
        if (m.month == lunar.month && m.leap == lunar.leap)
            return QDate::fromJulianDay(m.firstDay + lunar.day - 1);
    return std::nullopt;
}

QDate LunarCalendar::newYear(int lunarYear)
{
    const LunarYear *y = yearRow(lunarYear);
    return y ? QDate::fromJulianDay(y->newYear) : QDate();
}

int LunarCalendar::leapMonth(int lunarYear)
{
    const LunarYear *y = yearRow(lunarYear);
    return y ? y->leapMonth : 0;
}

int LunarCalendar::monthLength(int lunarYear, int month, bool leap)
{
    const LunarYear *y = yearRow(lunarYear);
    if (!y)
        return 0;
    for (const LunarMonth &m : y->months)
        if (m.month == month && m.leap == leap)
            return m.length;
    return 0;
}

QString LunarCalendar::cycleName(int lunarYear)
{
    const int k = positiveMod(lunarYear - 4, 60); // entry k + 1 of the cycle
    return QString::fromUtf8(kStems[k % 10]) + QString::fromUtf8(kBranches[k % 12]) + u'('
           + QString::fromUtf8(kStemsHanja[k % 10]) + QString::fromUtf8(kBranchesHanja[k % 12]) + u')';
}

QString LunarCalendar::animalName(int lunarYear)
{
    return QString::fromUtf8(kAnimals[positiveMod(lunarYear - 4, 12)]);
}
