#include "DMYearlyDates.h"

#include "DQCalendarLogic.h"

#include <QDate>

namespace {

QString toLunar(const QString &solar)
{
    bool leap = false;
    return ConvertLunarText(solar, leap, QStringLiteral("N"));
}

// The solar date of a lunar date; a lunar 30th in a month of 29 days gives the 29th.
QString toSolar(const QString &lunar)
{
    bool leap = false;
    if (lunar.mid(8, 2) != QLatin1String("30"))
        return ConvertLunarText(lunar, leap, QStringLiteral("R"));
    const QString d29 = lunar.left(8) + QStringLiteral("29");
    const QString s29 = ConvertLunarText(d29, leap, QStringLiteral("R"));
    const QDate next = QDate::fromString(s29, QStringLiteral("yyyy.MM.dd")).addDays(1);
    if (!next.isValid())
        return s29;
    const QString nextText = next.toString(QStringLiteral("yyyy.MM.dd"));
    bool nextLeap = false;
    const QString back = ConvertLunarText(nextText, nextLeap, QStringLiteral("N"));
    return back.mid(5) == lunar.mid(5) && !nextLeap ? nextText : s29;
}

// Y + "." + month.day, a day past the month's end taken as its last day.
QString inYear(int year, const QString &date)
{
    const int month = date.mid(5, 2).toInt();
    int day = date.mid(8, 2).toInt();
    const QDate first(year, qBound(1, month, 12), 1);
    if (day > first.daysInMonth())
        day = first.daysInMonth();
    return QStringLiteral("%1.%2.%3").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0'));
}

} // namespace

DMYearlyDates dmYearlyDates(const QString &date, const QString &calendar, bool once, int year)
{
    DMYearlyDates r;
    const bool solar = calendar.trimmed() == QStringLiteral("양");
    if (once) {
        r.solar = solar ? date : toSolar(date);
        r.lunar = solar ? toLunar(date) : date;
    } else if (solar) {
        r.solar = inYear(year, date);
        r.lunar = toLunar(r.solar);
    } else {
        QString lunar = QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0')) + date.mid(4);
        QString s = toSolar(lunar);
        if (s.left(4).toInt() > year) {
            // The occurrence of this lunar date falls into next year: last year's lunar date
            // keeps it in this year.
            lunar = QStringLiteral("%1").arg(year - 1, 4, 10, QLatin1Char('0')) + date.mid(4);
            s = toSolar(lunar);
        }
        r.solar = s;
        r.lunar = lunar;
    }
    r.age = QString::asprintf("%3d", year - date.left(4).toInt() + 1);
    return r;
}
