#pragma once
// The year planner's rules without widgets, over the year table TIME\DQ<yyyy>.DBF (its
// columns and opener are the foundation's: uTableSchema, OpenTableTimeYear):
//   DATE "YYYY.MM.DD" (tag DATE), LUNAR "YYYY.MM.DD" without a leap-month mark, STR1 the
//   one-line summary of MEMO1, MEMO1 the day's lines (CR LF), H01..H30 "HH:MM", T01..T30.
// Every writer of MEMO1 rewrites STR1 by summary(). An event line stands once in its day,
// as the last line: whole lines equal to it (letter case ignored) are removed first, text
// inside other lines never is.

#include "foundation/RowChange.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace dq::xbase {
class Dataset;
}

struct PlannerSlot {
    QString time; // "HH:MM"; "  :  " or blank when free
    QString text;
    bool free() const;
};

struct PlannerResult {
    bool ok = true;
    QString message; // Korean: what went wrong, or what the user should know
    int written = 0;
    int skipped = 0;
};

class PlannerLogic {
public:
    static constexpr int kSlots = 30;
    static constexpr int kSummaryBytes = 46;

    // The memo's lines trimmed, blank ones dropped, joined by "," and cut to 46 bytes of code
    // page 949 without halving a character.
    static QString summary(const QString &memo);
    // C; "(C)R" when a remark R is given; "(C/N)R" when a note N is given too.
    static QString eventLine(const QString &content, const QString &remark, const QString &note);
    // The memo with every whole line equal to line removed and line appended last.
    static QString withLineLast(const QString &memo, const QString &line);

    // Filled times first in ascending order, free pairs last (exchange sort, stable enough
    // for the screen); returns the slot (0-based) whose time equals leftTime, or -1.
    static int sortSlots(QVector<PlannerSlot> &pairs, const QString &leftTime);
    static QVector<PlannerSlot> readSlots(dq::xbase::Dataset &table);
    // Writes the slots into the current day row. asRead: the day as the screen showed it; a day
    // another PC saved since with other values is refused (dq::kRowChangedText), nothing
    // written, the row then held as stored.
    static bool writeSlots(dq::xbase::Dataset &table, const QVector<PlannerSlot> &pairs, QString *why = nullptr,
                           const dq::RowAsRead &asRead = {});

    // The dates of a monthly event in year: the day "01".."31" in every month that has it,
    // "32" the month's last day (Gregorian). skippedMonths: the months lacking the day.
    // An empty list with *error set for a day that is no day.
    static QStringList monthlyDates(int year, const QString &dayText, QStringList *skippedMonths, QString *error);
    // Writes the monthly event into every date of monthlyDates (rows created as needed).
    static PlannerResult writeMonthly(dq::xbase::Dataset &yearTable, int year, const QString &dayText,
                                      const QString &content);
    // Puts line last into the memo of solarDate, creating the row with lunarText.
    static bool addLine(dq::xbase::Dataset &yearTable, const QString &solarDate, const QString &lunarText,
                        const QString &line, QString *error = nullptr);
    // Writes the annual events of DQMS.DBF (DQMS05 "Y") into the year: solar ones on their
    // day, lunar ones on the solar day of this lunar year (the previous lunar year's when this
    // one falls in the next solar year), and the previous lunar year's when it falls in this
    // year. Events that cannot be converted are skipped and counted.
    static PlannerResult importEvents(dq::xbase::Dataset &dqms, dq::xbase::Dataset &yearTable, int year);
    // A new day "MM.DD" of year: refused when no such date; an existing row is stood on
    // instead of adding a second. *added tells which.
    static PlannerResult addDay(dq::xbase::Dataset &yearTable, int year, const QString &monthDay, bool *added = nullptr);
    // Stands on the live row of date "YYYY.MM.DD", appending it with its lunar date when
    // missing (what is typed into a day without a row is then stored like any other day).
    static bool standOnDate(dq::xbase::Dataset &yearTable, const QString &date, QString *error = nullptr);
    // LUNAR of every row from its DATE.
    static PlannerResult recomputeLunar(dq::xbase::Dataset &yearTable);
    static QString lunarOf(const QString &solarDate);
    // The solar date of a lunar one; "0000.00.00" when it cannot be converted.
    static QString solarOf(const QString &lunarDate);
};
