#pragma once
// The rules of the anniversary table DQMS.DBF, without widgets. One row per anniversary,
// keyed by the customer kind letter and code (DQMS01 = "M" + code for a person), carrying a
// copy of the customer's mailing data so that the anniversary list and its labels work from
// this table alone.

#include "customers/persons/uLibDQPrt.h"
#include "foundation/RowChange.h"

#include <QString>

namespace dq::xbase {
class Dataset;
}

class DQDaysLogic {
public:
    static inline const QString kTable = QStringLiteral("DQMS.DBF");

    // Refreshes the mailing-data copies of every anniversary of one customer after the
    // customer was saved: the rows of tag DQMS01 with the key kind + code whose DQMS00 is the
    // code and whose DQDM13 is the kind letter get DQMS06 (name), DQDM13, DQDM08 (work
    // telephone), DQDM09 (home telephone), DQDM11 (mobile), DQDM12 (class), DQDM21 .. DQDM26,
    // DQDM31 .. DQDM33, DQDM39 and DQDM49 from copy, each under its record lock and committed.
    // Rows of the customer that carry no copy (family birthdays, DQDM13 blank) are stepped over,
    // so they never hide the customer's other rows. Sex is not copied by this refresh.
    // A customer without anniversaries changes nothing. DQMS.DBF is opened on its own.
    // *count: rows refreshed. False (reason in *error, Korean) on an engine failure; the rows
    // refreshed before it stay written.
    static bool refreshCustomerCopies(const QString &dataFolder, const QString &kind, const QString &code,
                                      const aDMRecord &copy, int *count = nullptr, QString *error = nullptr);
    // The same on DQMS.DBF open shared in dqms (kept open by the caller); its order, scope and
    // row change. On failure the row change is cancelled and the table stays open.
    static bool refreshCustomerCopies(dq::xbase::Dataset &dqms, const QString &kind, const QString &code,
                                      const aDMRecord &copy, int *count = nullptr, QString *error = nullptr);

    // ---- Dates -----------------------------------------------------------------------------
    // A date as the mask "9999.99.99" gives it. Blank: no digit typed ("    .  .  ", "").
    static bool isBlankDate(const QString &date);
    // A real day: solar, any day QDate knows; lunar ("음") or unknown calendar, month 1-12,
    // day 1-30 and a year the lunar table covers (the planner places it on its solar day).
    // False with the Korean reason in *error.
    static bool checkDate(const QString &date, const QString &calendar, QString *error = nullptr);
    // The same month and day in another year: year + characters 5-10 of date; a 02.29 falls
    // on 02.28 when that year has none.
    static QString dayInYear(const QString &date, int year);
    // A lunar date "YYYY.MM.DD" (regular month) as its solar day; a 30th the lunar month
    // lacks that year falls on the 29th. "0000.00.00" outside the lunar table.
    static QString lunarToSolar(const QString &lunarDate);

    // This year's solar and lunar dates of an anniversary (the DQDM05 and DQDM06 copies).
    struct CopyDates {
        QString solar;
        QString lunar;
    };
    static CopyDates copyDates(const QString &date, const QString &calendar, int thisYear);
    // DQDM04: thisYear - the date's year + 1, right-aligned in 3 characters.
    static QString yearsText(const QString &date, int thisYear);

    // ---- Year planner lines ------------------------------------------------------------------
    // "(" + title [+ "/" + note] + ")" + name, each trimmed.
    static QString plannerLineText(const QString &title, const QString &note, const QString &name);
    // Adds ("A") or removes ("D") one line on a day of the planner table TIME\DQ<yyyy>.DBF of
    // the year written in date. A lunar date ("음") is placed on its solar day. "A" creates
    // the day row (DATE, LUNAR) when missing and appends the line to MEMO1; "D" removes one
    // whole line equal to it (letter case ignored). Afterwards a day whose MEMO1 is blank is
    // deleted, otherwise STR1 is rebuilt from its lines. A day without the line, or a date
    // that names no day, changes nothing. False (Korean reason in *error) on a table failure.
    static bool updatePlannerLine(const QString &dataFolder, const QString &action, const QString &date,
                                  const QString &title, const QString &note, const QString &name,
                                  const QString &calendar, QString *error = nullptr);
    // MEMO1 with one line equal to line (case ignored) removed; *removed tells whether one was.
    static QString removeLine(const QString &memo, const QString &line, bool *removed = nullptr);

    // ---- Anniversaries -------------------------------------------------------------------------
    struct Entry {
        QString date;     // "YYYY.MM.DD"
        QString calendar; // "양", "음" or blanks
        QString title;
        QString note;
        bool recurring = true;
    };
    struct Context {
        QString dataFolder;
        QString customerKey;  // kind letter + code as shown (11 characters)
        QString customerName;
        int thisYear = 0;
    };
    // A customer's mailing copy read from its table (tag of the code selected): the row whose
    // code is code; an empty copy when none.
    static aDMRecord readPersonCopy(dq::xbase::Dataset &master, const QString &code);
    // The columns the anniversary window edits (what an edit is compared by).
    static const QStringList &editedColumns();
    // What the user reads when another PC saved the anniversary since the edit began.
    static const QString kChangedElsewhereText;
    // Saves an anniversary: a new row (isNew) or the current row of dqms, with its planner
    // lines and copies. The date is checked first; nothing is written when it is not a day.
    // shown (an edit): the edited columns as the window showed them when the edit began
    // (dq::RowAsRead over editedColumns()); when the row, read again under its lock, holds
    // other values now, nothing is written and *error is kChangedElsewhereText.
    static bool saveAnniversary(dq::xbase::Dataset &dqms, bool isNew, const Entry &entry, const Context &context,
                                const aDMRecord &copy, QString *error = nullptr,
                                const dq::RowAsRead *shown = nullptr);
    // Deletes the current row of dqms with its line on its own date and on this year's day.
    static bool deleteAnniversary(dq::xbase::Dataset &dqms, const Context &context, QString *error = nullptr);
};
