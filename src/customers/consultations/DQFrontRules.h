#pragma once
// The rules of the consultations window (DQFRONT.DBF), kept apart from its controls so they
// run without a screen: the entry of a new consultation and its save, the selections the
// window applies (state, same customer, same number, quick search, multi-selection), the
// import of a workbook row and the delete of a date range.
//
// Every selection is a Condition with bound values: text typed or stored never becomes part
// of an expression.

#include "Condition.h"
#include "foundation/RowChange.h"
#include "ExcelTypes.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

class QDate;
class QTime;

namespace dq::xbase {
class Dataset;
}

namespace dqfront {

using dq::xbase::Condition;

// Index orders of DQFRONT.NSX (tag positions).
enum Order { OrderDate = 1, OrderStaff = 2, OrderCode = 3, OrderInfo = 4, OrderHandler = 5, OrderState = 6 };

inline const QString kDone = QStringLiteral("완료");

// One consultation as the entry panel holds it: "DQFRONT01" .. "DQFRONT16" by column name.
struct Entry {
    QHash<QString, QString> values;
    bool done = false;
    QString memo;

    QString value(const QString &column) const { return values.value(column); }
};

// The sixteen columns of the entry panel, in table order.
const QStringList &entryColumns();
// Width of a character column of DQFRONT.DBF in bytes (0 for none).
int columnWidth(const QString &column);

// The search column DQFRONT65: the stored (padded) information, subject, telephone, "," and
// mobile, with every blank and every "-" removed, cut to the column.
QString searchText(const QString &info, const QString &subject, const QString &phone, const QString &mobile);
// Blanks and dashes removed (a typed search of item 1).
QString squeeze(const QString &text);

// What the caller-ID program handed over for the next new entry.
struct Caller {
    QString code;
    QString name;
    QString phone;
    bool isEmpty() const { return code.isEmpty() && name.isEmpty() && phone.isEmpty(); }
};

// The values of a new entry: today, now, the last consultant and the caller's data (a number
// beginning "01" goes to the mobile edit, any other to the telephone edit).
Entry newDefaults(const QDate &today, const QTime &now, const QString &lastStaff, const Caller &caller);

// The stored width read back: 1022 below, 1154 above.
int clampWidth(int width);

// ---- Selections --------------------------------------------------------------------------

Condition stateDone();
Condition stateOpen();
// Rows with this customer code (as the edit shows it, compared whole); none for a blank code.
std::optional<Condition> sameCustomer(const QString &code);
// Whether a number edit takes part in the same-number selection: at least 7 digits.
bool numberQualifies(const QString &number);
// Rows whose telephone equals phone or whose mobile equals mobile, each only when it
// qualifies; none when neither does.
std::optional<Condition> sameNumber(const QString &phone, const QString &mobile);

// Quick search items (0-based as the radio group): 0 information+telephone+subject,
// 1 date, 2 consultant, 3 content. The input is prepared as the item asks; empty when the
// prepared text is empty (nothing to search).
QString quickSearchText(int item, const QString &input);
std::optional<Condition> quickSearch(int item, const QString &input,
                                                const std::optional<Condition> &within = std::nullopt);

// The multi-selection's boxes and values (DQFRONT.INI [DQFront]).
struct Scope {
    enum Box { F01, F03, F04, F05, F06, F11, F88, F07, F09, BoxCount };
    std::array<bool, BoxCount> on{};
    std::array<QString, BoxCount> from; // the value, or the start date
    QString to01;                       // end date of F01
    QString to07;                       // end date of F07

    static const char *boxKey(int box); // "F01" ...
    // Reads and writes the twenty keys of iniPath's [DQFront].
    static Scope load(const QString &iniPath);
    bool save(const QString &iniPath) const;
    // The selection: every ticked part joined with "and"; every row with none ticked.
    Condition condition() const;
};

// ---- Writing -----------------------------------------------------------------------------

// Saves entry into the current row (append first when isNew): record lock, fields, search
// column, "good" mark, memo, unlock, commit. The staff mark "_" and a telephone left at its
// preset store nothing. False with the engine's message in *error. asRead: the entry as the
// edit read it; an entry another PC saved since with other values is refused
// (dq::kRowChangedText).
bool save(dq::xbase::Dataset &table, const Entry &entry, bool isNew, QString *error = nullptr,
          const dq::RowAsRead &asRead = {});

// Rows whose date lies between from and to ("YYYY.MM.DD", both included), in date order.
std::vector<uint32_t> rowsInRange(dq::xbase::Dataset &table, const QString &from, const QString &to);
// Deletes those rows one by one under their record lock; the table's order is restored.
// Returns how many were deleted; -1 (message in *error) when a row could not be.
int deleteRange(dq::xbase::Dataset &table, const QString &from, const QString &to, QString *error = nullptr);

// The exchange layout of the Excel export and import: 18 columns and their titles.
const QStringList &exchangeColumns();
const QStringList &exchangeTitles();

// One workbook row (cells 0 .. 17 in the exchange layout) in mode "skip", "over" or "init":
// "E" empty, "D" duplicate left out, "N" stored, "F" the table refused (with the reason behind a
// tab, see dq::excelFailedAnswer, and in *error).
// Duplicates: a row with the same normalised date, time and consultant, whole.
QString importRow(dq::xbase::Dataset &table, const QString &mode, const QStringList &cells, QString *error = nullptr);
// importRow() as the import window's row routine: importer is the consultations' Dataset.
void importRoutine(void *importer, const QString &mode, const TExcelCells &cells, QString &answer);

} // namespace dqfront
