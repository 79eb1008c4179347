#pragma once
// Number texts of the SMS windows' balance labels and messages.
#include <QString>

// Whole part grouped by threes ("10,000"); a negative value keeps its sign.
QString smsGroupDigits(qint64 value);
// Grouped whole part and up to maxDecimals decimals, at least minDecimals ("18.5", "18.50").
QString smsGroupDecimal(double value, int minDecimals, int maxDecimals);
