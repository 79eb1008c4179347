#pragma once
// This year's occurrence of an anniversary (the anniversary list's yearly recalculation):
// the solar and lunar dates of the year and the age in the Korean count.

#include <QString>

struct DMYearlyDates {
    QString solar; // DQDM05
    QString lunar; // DQDM06
    QString age;   // "%3d"
};

// date: DQMS02 "YYYY.MM.DD"; calendar: DQMS03 ("양" solar, else lunar); once: DQMS05 is "N"
// (a one-time date). A day the year lacks (29 February in a common year, a lunar 30th in a
// month of 29 days) is taken as the month's last day.
DMYearlyDates dmYearlyDates(const QString &date, const QString &calendar, bool once, int year);
