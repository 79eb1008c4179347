#pragma once
// The rules of the audit log DQEVENT.DBF and its viewer, without widgets: writing a row,
// the date filter of the Excel export, the recall of a deleted customer and the state the
// viewer shows. The window (uDQEvent) wires these to its controls.
//
// Table: the audit table, open through xEventOpen (shared; every write takes the record lock
// of its row and is never made without it).

#include "DQScope92Logic.h"

#include <QColor>
#include <QDateTime>
#include <QString>

#include <functional>

namespace dq::xbase {
class Condition;
class Dataset;
}

// Recall a deleted customer and its side rows: (code from DQEVENT05, kind "DQM" or "DQC" from
// DQEVENT03) -> true when recalled. The main window supplies the one implementation.
using TRestoreDeletedEvent = std::function<bool(const QString &code, const QString &tableName)>;

namespace dq {

class DQEventLogic {
public:
    // The stored action texts.
    static inline const QString kDeleted = QStringLiteral("삭제");
    static inline const QString kEdited = QStringLiteral("수정");
    static inline const QString kRecalled = QStringLiteral("복구성공");
    static inline const QString kNotRecalled = QStringLiteral("복구실패");

    // The clock rows are stamped with; empty: the system clock. For tests.
    static void setClock(std::function<QDateTime()> clock);
    static QDateTime now();

    // Appends one row: date "YYYY.MM.DD", time "HH:MM", kind, action, old and new number and
    // the user ID (xUserID). The row is written under its record lock and committed at the
    // table's commit level. False, with the reason in *error (Korean), when the table is not
    // open, the row could not be appended and locked, or a value could not be stored; a row
    // not stored whole is taken back, so no later store of the table stores it after all.
    static bool append(xbase::Dataset &table, const QString &kind, const QString &action, const QString &oldNo,
                       const QString &newNo, QString *error = nullptr);
    // The same with the time and user ID taken by the caller (now(), xUserID()): for a row
    // written on another thread than the one that reads the program's settings.
    static bool append(xbase::Dataset &table, const QString &kind, const QString &action, const QString &oldNo,
                       const QString &newNo, const QDateTime &at, const QString &user, QString *error);
    // Takes back the row append() stored last (recNo) when the save it was written for stored
    // nothing: the save's next try writes its own row, so the action is recorded once. A
    // takeback that fails leaves the row (one record too many rather than an action lost).
    static void withdraw(xbase::Dataset &table, uint32_t recNo);

    // The export filter on DQEVENT01 for a range-dialog result: one day, a month (every day
    // of it) or a period (both ends included); no row for Kind 0.
    static xbase::Condition rangeCondition(const DQScope92Logic::Result &range);

    // Whether a row with this action may be recalled (only deleted customers).
    static bool canRecall(const QString &action);
    static bool canRecall(xbase::Dataset &table);

    enum class RecallResult {
        NotAllowed, // the row is no deletion (or there is no row)
        NotLocked,  // the row's lock was not obtained; nothing was tried
        Recalled,   // restore said yes; the row reads "복구성공"
        Failed,     // restore said no (or is missing); the row reads "복구실패"
        NotStored,  // the outcome could not be written into the row (error says why)
    };
    // Locks the current row, hands its number and kind to restore, notes the outcome in
    // DQEVENT06, unlocks, commits and moves to the next row (when the outcome was stored).
    static RecallResult recall(xbase::Dataset &table, const TRestoreDeletedEvent &restore, QString *error = nullptr);

    // Runs export with the table narrowed to the range, in the order of DQEVENT05 from its
    // first row, and puts order, filter and row back afterwards. False (nothing run) when
    // the filter could not be set.
    static bool exportRange(xbase::Dataset &table, const DQScope92Logic::Result &range,
                            const std::function<void()> &runExport, QString *error = nullptr);

    // The text colour of an action cell: "삭제" red and "수정" blue, both yellow in the
    // selected row; an invalid colour (the grid's own) for every other action.
    static QColor actionColor(const QString &action, bool selected);

    // The grid column painted yellow: the current tag's name (empty in record order).
    static QString highlightedColumn(const xbase::Dataset &table);

    // Column names of the grid and their captions, in order.
    static const QStringList &columnNames();
    static const QStringList &columnCaptions();
    // The captions the Excel export uses (the time column reads "시간" there).
    static const QStringList &exportCaptions();
};

} // namespace dq
