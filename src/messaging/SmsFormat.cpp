/*
 * Formats numbers with thousands separators, the decimal version building on the whole-number one.
 */
#include "SmsFormat.h"

#include <cmath>

QString smsGroupDigits(qint64 value)
{
    const bool negative = value < 0;
    QString digits = QString::number(negative ? -value : value);
    // Works from the right so that positions still to come stay valid: 1234567 gets commas at 4
    // and then at 1, giving "1,234,567".
    for (int i = digits.length() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return negative ? QLatin1Char('-') + digits : digits;
}

QString smsGroupDecimal(double value, int minDecimals, int maxDecimals)
{
    QString text = QString::number(std::abs(value), 'f', maxDecimals);
    QString whole = text, frac;
    if (const int dot = text.indexOf(QLatin1Char('.')); dot >= 0) {
        whole = text.left(dot);
        frac = text.mid(dot + 1);
    }
    while (frac.length() > minDecimals && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    QString out = smsGroupDigits(whole.toLongLong());
    if (!frac.isEmpty())
        out += QLatin1Char('.') + frac;
    // The sign comes from value, since the whole part of -0.5 is just "0".
    return value < 0 ? QLatin1Char('-') + out : out;
}
