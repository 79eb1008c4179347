// Date and time helpers of xModule. Dates are texts "YYYY.MM.DD", months "YYYY.MM",
// times "HH:MM" or "HH:MM:SS".
#include "xModule.h"
#include "xModuleInternal.h"

#include "Cp949.h"

#include <QDate>
#include <QRegularExpression>

using namespace xmodule_detail;

namespace {

// The number in bytes from..to (1-based, inclusive) of text, read leniently.
int field(const QString &text, int from, int to) { return xStrToInt(midBytes(text, from - 1, to - from + 1)); }

// Pads with zeros to at least two digits; a longer number keeps its digits, so 7 gives "07" and
// 123 gives "123".
QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Reads by position, not by colons: the digits must stand in bytes 1-2, 4-5 and 7-8. A part beyond
// the end of the text reads as 0, so "09:30" gives 9 * 3600 + 30 * 60 = 34200.
int secondsOf(const QString &time)
{
    return field(time, 1, 2) * 3600 + field(time, 4, 5) * 60 + field(time, 7, 8);
}

QString hms(int seconds) { return two(seconds / 3600) + ':' + two(seconds / 60 % 60) + ':' + two(seconds % 60); }

} // namespace

QString xDateToText(const QDate &date) { return date.toString(QStringLiteral("yyyy.MM.dd")); }

int xYearOf(const QDate &date) { return date.year(); }
int xMonthOf(const QDate &date) { return date.month(); }
int xDayOf(const QDate &date) { return date.day(); }

QString xWeekdayName(const QDate &date)
{
    static const QString names = QStringLiteral("일월화수목금토");
    // dayOfWeek() of an invalid date is 0, which would come out as Sunday below.
    if (!date.isValid())
        return QString();
    // The remainder turns Sunday's 7 into index 0, where 일 stands, and leaves Monday to Saturday
    // at 1 to 6.
    return names.at(date.dayOfWeek() % 7); // dayOfWeek: Monday 1 .. Sunday 7
}

bool xIsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

QString xMonthDays(const QString &date)
{
    static const QString common = QStringLiteral("312831303130313130313031");
    static const QString leap = QStringLiteral("312931303130313130313031");
    const int y = field(date, 1, 4);
    const int m = field(date, 6, 7);
    if (m < 1 || m > 12)
        return QString();
    // Each month takes two characters, so month m starts at 2 * m - 2: "2024.02" reads offset 2 of
    // the leap table, "29".
    return (xIsLeapYear(y) ? leap : common).mid(2 * m - 2, 2);
}

QDateTime xTextToDate(const QString &text)
{
    const int y = field(text, 1, 4);
    const int m = field(text, 6, 7);
    int d = field(text, 9, 10);
    // Outside these ranges there is no month length to clamp to; the text then fails the test
    // below.
    if (y >= 1 && y <= 9999 && m >= 1 && m <= 12) {
        const int last = xMonthDays(text).toInt();
        if (d > last) // compared as numbers: "2023.02.5" is the 5th, not the 28th
            d = last;
    }
    const QDate date(y, m, d);
    // Unreadable text gives the present moment with its time of day, while a date that was read
    // gives midnight. The caller gets no other sign of failure.
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31 || !date.isValid())
        return QDateTime::currentDateTime();
    return QDateTime(date, QTime(0, 0));
}

// Rewrites by length and dot positions alone; whether the day exists is left to the caller, as
// xImportDate does. "2024년5월6일" becomes "2024.5.6" here and then "2024.05.06".
QString xNormalizeDate(const QString &text)
{
    QString t = trim(text);
    t.replace(QStringLiteral("년"), QStringLiteral("."));
    t.replace(QStringLiteral("월"), QStringLiteral("."));
    t.remove(QStringLiteral("일"));
    t.replace(QLatin1Char('-'), QLatin1Char('.'));
    t.replace(QLatin1Char('/'), QLatin1Char('.'));

    // The forms below are all ASCII; a text with other characters can only stand as it is.
    const qsizetype n = dq::cp949::byteLength(t);
    if (n != t.size())
        return n == 10 ? t : text;

    const QString y = QString::number(QDate::currentDate().year());
    auto dotAt = [&t](int pos) { return t.size() >= pos && t.at(pos - 1) == QLatin1Char('.'); };
    auto b = [&t](int from, int to) { return t.mid(from - 1, to - from + 1); };
    QString r = t;
    // Forms of equal length are told apart by their dots: "5.12" is May 12, "12.5" is December 5,
    // both in the current year. "2024.05" gets day 01, and "24.05.06" gets the century 20.
    switch (n) {
    case 3:
        if (dotAt(2))
            r = y + ".0" + b(1, 1) + ".0" + b(3, 3);
        break;
    case 4:
        if (dotAt(2))
            r = y + ".0" + t;
        else if (dotAt(3))
            r = y + "." + b(1, 2) + ".0" + b(4, 4);
        break;
    case 5:
        if (dotAt(3))
            r = y + "." + t;
        break;
    case 7:
        if (dotAt(5))
            r = t + ".01";
        break;
    case 8:
        if (dotAt(5) && dotAt(8))
            r = t + "01";
        else if (dotAt(3) && dotAt(6))
            r = "20" + t;
        else if (dotAt(5) && dotAt(7))
            r = b(1, 4) + ".0" + b(6, 6) + ".0" + b(8, 8);
        break;
    case 9:
        if (dotAt(5) && dotAt(7))
            r = b(1, 4) + ".0" + b(6, 6) + "." + b(8, 9);
        else if (dotAt(5) && dotAt(8))
            r = b(1, 4) + "." + b(6, 7) + ".0" + b(9, 9);
        break;
    default:
        break;
    }
    // A text that fits no form comes back as it was given, without the trimming and replacing done
    // above.
    return r.size() == 10 ? r : text;
}

// A blank cell is a success with an empty date; false means the cell holds something that is no
// date, and the date is empty then too.
bool xImportDate(const QString &cell, QString *date)
{
    date->clear();
    if (xIsBlank(cell) || QString(cell).remove(QLatin1Char('.')).trimmed().isEmpty())
        return true;
    // A date cell with a time of day ("2024.05.06 18:00:00"): the day is what a date column takes.
    static const QRegularExpression time(QStringLiteral("\\s+\\d{1,2}:\\d{2}(:\\d{2})?$"));
    const QString t = xNormalizeDate(cell.trimmed().remove(time));
    static const QRegularExpression form(QStringLiteral("^(\\d{4})\\.(\\d{2})\\.(\\d{2})$"));
    const QRegularExpressionMatch m = form.match(t);
    // The form alone would let "2024.02.30" through, so the day must also exist in the calendar.
    if (!m.hasMatch() || !QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()).isValid())
        return false;
    *date = t;
    return true;
}

QString xElapsedTime(const QString &fromTime, const QString &toTime)
{
    QString from = trim(fromTime), to = trim(toTime);
    if (dq::cp949::byteLength(from) < 4 || dq::cp949::byteLength(to) < 4)
        return QStringLiteral("12:00:00");
    if (from.size() == 5)
        from += QLatin1String(":00");
    if (to.size() == 5)
        to += QLatin1String(":00");
    int diff = secondsOf(to) - secondsOf(from);
    // A negative difference means midnight was passed: "23:30" to "00:15" is 900 - 84600 = -83700,
    // plus 86400 is 2700, "00:45:00". Equal times give "00:00:00", not a full day.
    if (diff < 0)
        diff += 86400;
    return hms(diff);
}

// Gives a minus b, so the later time comes first, the reverse of xElapsedTime. The texts are
// neither trimmed nor checked for length; a blank one counts as midnight.
QString xTimeDiff(const QString &a, const QString &b)
{
    QString x = a, y = b;
    if (x.size() == 5)
        x += QLatin1String(":00");
    if (y.size() == 5)
        y += QLatin1String(":00");
    int diff = secondsOf(x) - secondsOf(y);
    if (diff < 0)
        diff += 86400;
    return hms(diff);
}

QString xWindowsKind() { return QStringLiteral("XP"); }
