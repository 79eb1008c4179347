/*
 * Renders cell values as text and translates between column letters and indexes. excelNumberText
 * serves both displayText and excelSerialText, which falls back to it for serials outside its date
 * range. Rows may differ in length, so cell answers an empty cell for positions beyond a row's
 * end.
 */
#include "ExcelSheet.h"

#include <QDate>
#include <cmath>

namespace dq {

QString excelNumberText(double value)
{
    if (!std::isfinite(value))
        return {};
    if (value == 0)
        return QStringLiteral("0");
    // Below this bound a whole double converts to qint64 exactly, so 12.0 prints as "12".
    if (std::fabs(value) < 1e15 && value == std::trunc(value))
        return QString::number(static_cast<qint64>(value));
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 prints as "0.3".
    QString t = QString::number(value, 'g', 15);
    if (!t.contains('e'))
        return t;
    // Very large or very small: spell it out so a text column never sees an exponent.
    t = QString::number(value, 'f', std::fabs(value) >= 1 ? 0 : 15);
    // 0.00001 arrives here as "0.000010000000000" and leaves as "0.00001".
    if (t.contains('.')) {
        while (t.endsWith('0'))
            t.chop(1);
        if (t.endsWith('.'))
            t.chop(1);
    }
    // A tiny negative value loses all its digits above and would otherwise show as "-0".
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

QString ExcelCell::displayText() const
{
    switch (kind) {
    case Kind::Empty: return {};
    case Kind::Number: return excelNumberText(number);
    case Kind::Boolean: return number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    default: return text;
    }
}

bool ExcelCell::isBlank() const
{
    return kind == Kind::Empty || ((kind == Kind::Text || kind == Kind::Date) && text.trimmed().isEmpty());
}

// Each row is scanned from its right end only down to the width found so far. A cell of white
// space still counts here, although isBlank calls it blank.
int ExcelSheet::columnCount() const
{
    int n = 0;
    for (const auto &row : rows)
        for (int c = row.size() - 1; c >= n; --c)
            if (row.at(c).kind != ExcelCell::Kind::Empty) {
                n = c + 1;
                break;
            }
    return n;
}

ExcelCell ExcelSheet::cell(int row, int col) const
{
    if (row < 0 || row >= rows.size() || col < 0 || col >= rows.at(row).size())
        return {};
    return rows.at(row).at(col);
}

// Letters have no zero digit, hence the n - 1: index 27 starts as n = 28, gives "B", then "A", so
// "AB".
QString excelColumnName(int col)
{
    QString name;
    for (int n = col + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar('A' + (n - 1) % 26));
    return name;
}

// Reads only the leading letters: "AB12" gives 1 * 26 + 2 - 1 = 27. No letters, or more than
// three, give -1.
int excelColumnOfReference(QStringView reference)
{
    int col = 0;
    int letters = 0;
    for (QChar ch : reference) {
        const char16_t u = ch.toUpper().unicode();
        if (u < 'A' || u > 'Z')
            break;
        col = col * 26 + (u - 'A' + 1);
        if (++letters > 3)
            return -1;
    }
    return letters ? col - 1 : -1;
}

QString excelSerialText(double serial, ExcelDateKind kind, bool date1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958465) // 9999-12-31
        return excelNumberText(serial);
    qint64 days = static_cast<qint64>(std::floor(serial));
    qint64 seconds = std::llround((serial - std::floor(serial)) * 86400.0);
    // Rounding can fill up the day: 45322.999999 becomes 86400 seconds, which is midnight of day
    // 45323.
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    QDate date;
    if (date1904) {
        date = QDate(1904, 1, 1).addDays(days);
    } else {
        // The 1900 system counts a 29 February 1900 that never was (serial 60).
        date = days >= 61 ? QDate(1899, 12, 30).addDays(days) : QDate(1899, 12, 31).addDays(days);
        // Serials 59 and 60 both give 1900-02-28, and 61 gives 1900-03-01.
        if (days == 60)
            date = QDate(1900, 2, 28);
    }
    const QString time = QStringLiteral("%1:%2:%3")
                             .arg(seconds / 3600, 2, 10, QChar('0'))
                             .arg(seconds / 60 % 60, 2, 10, QChar('0'))
                             .arg(seconds % 60, 2, 10, QChar('0'));
    switch (kind) {
    case ExcelDateKind::Date: return date.toString(QStringLiteral("yyyy-MM-dd"));
    case ExcelDateKind::DateTime: return date.toString(QStringLiteral("yyyy-MM-dd")) + ' ' + time;
    // The day part is dropped, so 1.5 shows as "12:00:00".
    case ExcelDateKind::Time: return time;
    }
    return {};
}

} // namespace dq
