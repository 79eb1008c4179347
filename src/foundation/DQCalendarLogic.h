#pragma once
// The rules of the calendar dialog: lunar conversion on "YYYY.MM.DD" texts, the month
// grid of six weeks, the lines under it and the moves of the selected day. No widgets.

#include <QDate>
#include <QString>
#include <array>

// Converts a "YYYY.MM.DD" text (year in characters 1-4, month 6-7, day 9-10).
// Mode "N": the text is a solar date; the result is its lunar date and leapMonth tells
// whether that lies in a leap month. Any other mode ("R"): the text is a lunar date of a
// regular month (leapMonth is neither read nor written); the result is the solar date.
// The result is "0000.00.00" when the year text lies outside "1901" to "2050" or the text
// is not a date (month not 1..12, day not 1..31, lunar day above 30). A solar day past
// the month's end counts as the month's last day.
QString ConvertLunarText(const QString &date, bool &leapMonth, const QString &mode);

class DQCalendarLogic {
public:
    static constexpr int kCells = 42;
    struct Cell {
        QDate date;
        int day = 0;
        bool enabled = false;  // a day of the shown month
        bool selected = false; // the selected day
    };

    explicit DQCalendarLogic(const QDate &today);

    QDate selectedDate() const { return selected_; }
    int yearSelector() const { return year_; }
    int monthSelector() const { return month_; }

    // The day becomes the selected day; the selectors take its year and month.
    void select(const QDate &day);

    // Grid: cell i (0-based) in row i / 7 and column i % 7, Sunday first. The first row
    // always begins with at least one day of the previous month.
    int gridOffset() const;
    Cell cell(int index) const;
    std::array<Cell, kCells> cells() const;

    QString dateLabel() const;  // "YYYY.MM.DD"
    QString lunarLabel() const; // "4357년 01월 01일 (평달)", the year in the Dangun era
    QString cycleLabel() const; // "갑자(甲子)년 / 쥐  "; empty outside the lunar table

    // A click on an enabled cell selects its day of the selectors' month; false (and
    // nothing changes) for a day of a neighbouring month.
    bool clickCell(int index);
    // Left/Right move one day, Up/Down seven.
    void moveDays(int days);
    // The year selector changed: same month and day in that year, cut to the month's end.
    void yearChanged(int year);
    // The month selector changed; 13 is January of the next year, 0 December of the
    // previous one. The day is cut to the month's end.
    void monthChanged(int month);

private:
    QDate selected_;
    int year_ = 0;
    int month_ = 0;
};
