/*
 * Keeps one selected day and derives from it the month grid, the labels and the effect of each
 * move. Changes of the day go through select(), which also sets the year and month selectors, so
 * the three agree. Lunar texts come from ConvertLunarText(), which reads the same dotted text that
 * dateLabel() produces and reports failure as all zeros.
 */
#include "DQCalendarLogic.h"

#include "LunarCalendar.h"

namespace {

const QString kNoDate = QStringLiteral("0000.00.00");

QString dateText(int y, int m, int d)
{
    return QStringLiteral("%1.%2.%3")
        .arg(y, 4, 10, QChar(u'0'))
        .arg(m, 2, 10, QChar(u'0'))
        .arg(d, 2, 10, QChar(u'0'));
}

// A lenient number: the digits of the piece, 0 when there are none.
int number(const QString &piece)
{
    int v = 0;
    bool any = false;
    for (QChar c : piece.trimmed()) {
        if (c < u'0' || c > u'9')
            break;
        v = v * 10 + (c.unicode() - u'0');
        any = true;
    }
    return any ? v : 0;
}

// Sunday 1 .. Saturday 7.
int sundayFirstWeekday(const QDate &d)
{
    // Qt counts Monday 1 to Sunday 7, so Sunday gives 7 % 7 + 1 = 1 and Saturday gives 6 + 1 = 7.
    return d.dayOfWeek() % 7 + 1;
}

// Cuts the day to the month's length: 31 in February 2023 becomes 28. An impossible year or month
// gives an invalid date.
QDate clampedDate(int y, int m, int d)
{
    const QDate first(y, m, 1);
    if (!first.isValid())
        return QDate();
    return QDate(y, m, std::min(d, first.daysInMonth()));
}

} // namespace

QString ConvertLunarText(const QString &date, bool &leapMonth, const QString &mode)
{
    const QString yearText = date.left(4);
    if (yearText < QLatin1String("1901") || yearText > QLatin1String("2050"))
        return kNoDate;
    const int y = number(date.mid(0, 4));
    const int m = number(date.mid(5, 2));
    const int d = number(date.mid(8, 2));
    if (y == 0 || m < 1 || m > 12 || d < 1 || d > 31)
        return kNoDate;
    if (mode == QLatin1String("N")) {
        leapMonth = false;
        const auto lunar = LunarCalendar::toLunar(clampedDate(y, m, d));
        if (!lunar)
            return kNoDate;
        leapMonth = lunar->leap;
        return dateText(lunar->year, lunar->month, lunar->day);
    }
    const auto solar = LunarCalendar::toSolar(LunarDate{y, m, d, false});
    if (!solar)
        return kNoDate;
    return dateText(solar->year(), solar->month(), solar->day());
}

DQCalendarLogic::DQCalendarLogic(const QDate &today)
{
    select(today);
}

void DQCalendarLogic::select(const QDate &day)
{
    // Keeps the old day when the date is invalid, which covers moveDays() leaving the range of
    // QDate.
    if (!day.isValid())
        return;
    selected_ = day;
    year_ = day.year();
    month_ = day.month();
}

int DQCalendarLogic::gridOffset() const
{
    const int w = sundayFirstWeekday(QDate(selected_.year(), selected_.month(), 1));
    // A month that starts on Sunday is pushed down a week: with offset 8 the 1st is cell 7, while
    // a Wednesday start (offset 4) puts it in cell 3. Even 31 days from cell 7 end at cell 37,
    // inside the 42.
    return w == 1 ? 8 : w;
}

DQCalendarLogic::Cell DQCalendarLogic::cell(int index) const
{
    Cell c;
    const QDate first(selected_.year(), selected_.month(), 1);
    c.date = first.addDays(index + 1 - gridOffset());
    c.day = c.date.day();
    c.enabled = c.date.month() == month_;
    c.selected = c.date == selected_;
    return c;
}

std::array<DQCalendarLogic::Cell, DQCalendarLogic::kCells> DQCalendarLogic::cells() const
{
    std::array<Cell, kCells> all;
    for (int i = 0; i < kCells; ++i)
        all[i] = cell(i);
    return all;
}

QString DQCalendarLogic::dateLabel() const
{
    return dateText(selected_.year(), selected_.month(), selected_.day());
}

QString DQCalendarLogic::lunarLabel() const
{
    bool leap = false;
    const QString lunar = ConvertLunarText(dateLabel(), leap, QStringLiteral("N"));
    // After a failed conversion number() gives 0, so the year shown is the offset alone.
    const int year = number(lunar.left(4)) + LunarCalendar::kDangunOffset;
    return QStringLiteral("%1년 %2월 %3일 %4")
        .arg(year, 4, 10, QChar(u'0'))
        .arg(lunar.mid(5, 2), lunar.mid(8, 2),
             leap ? QStringLiteral("(윤달)") : QStringLiteral("(평달)"));
}

QString DQCalendarLogic::cycleLabel() const
{
    bool leap = false;
    const QString lunar = ConvertLunarText(dateLabel(), leap, QStringLiteral("N"));
    const int year = number(lunar.left(4));
    if (year == 0)
        return QString();
    return LunarCalendar::cycleName(year) + QStringLiteral("년 / ") + LunarCalendar::animalName(year);
}

bool DQCalendarLogic::clickCell(int index)
{
    if (index < 0 || index >= kCells)
        return false;
    const Cell c = cell(index);
    if (!c.enabled)
        return false;
    const QDate day = clampedDate(year_, month_, c.day);
    select(day);
    return true;
}

void DQCalendarLogic::moveDays(int days)
{
    select(selected_.addDays(days));
}

void DQCalendarLogic::yearChanged(int year)
{
    // The cut day is what gets stored: 2024.02.29 moved to 2023 becomes the 28th and stays the
    // 28th on the way back.
    const QDate day = clampedDate(year, selected_.month(), selected_.day());
    if (day.isValid())
        select(day);
}

void DQCalendarLogic::monthChanged(int month)
{
    int year = year_;
    if (month >= 13) {
        month = 1;
        ++year;
    } else if (month <= 0) {
        month = 12;
        --year;
    }
    const QDate day = clampedDate(year, month, selected_.day());
    if (day.isValid())
        select(day);
}
