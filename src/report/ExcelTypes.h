#pragma once
// The routine and array types list windows and importers hand to the Excel export and import
// windows, and the plain values both sides pass around.

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace dq {
class ExcelRowSource;
}

// Columns of a table export: up to 90 pairs (field name, column title). Pair k (from 0) is
// items[2k] = field name and items[2k+1] = title; the first pair with a blank field name ends
// the list. A field name "UDF-nn" (two digits) is a pseudo column whose value comes from the
// window's OnExtraValue handler.
using TCellArray = std::array<QString, 180>;

// Value of pseudo column "UDF-<number>" for the table's current row.
using TExcelValueEvent = std::function<void(int number, dq::ExcelRowSource &table, QString &value)>;

// One row of an imported sheet as the row routine sees it: the texts of sheet columns A.. in
// order (element i = column i, 0-based); element 100 is always empty.
using TExcelCells = std::array<QString, 101>;

// Row routine of an importer. Mode is "skip", "over" or "init". Answer: "E" the row was empty
// and left out, "D" it duplicates an existing record and was left out, "F" it could not be
// stored ("F\t" + the reason, in Korean, when there is one to tell), "B" a date cell names no
// real day, "H" its number still holds a former record's data (a deleted row, files, rows of
// other tables keyed by it) and it was left out ("H\t" + the number, trimmed, when the routine
// names it); anything else means the row was stored.
// Importer is handed back unchanged.
using TExcelRowProc = std::function<void(void *importer, const QString &mode, const TExcelCells &cells,
                                         QString &answer)>;

namespace dq {

// A row routine's answer for a row the table refused: "F", with the reason (Korean, e.g. a full
// disk and its folder) behind a tab when there is one, so the summary tells it.
inline QString excelFailedAnswer(const QString &reason)
{
    return reason.isEmpty() ? QStringLiteral("F") : QStringLiteral("F\t") + reason;
}

// A row routine's answer for a row left out because its number still holds a former record's
// data: "H", with the number behind a tab, so the summary names it.
inline QString excelHeldAnswer(const QString &number)
{
    return number.trimmed().isEmpty() ? QStringLiteral("H") : QStringLiteral("H\t") + number.trimmed();
}

// A column as the table holds it: DBF type letter, width in CP949 bytes, decimals.
struct ExcelField {
    QString name;
    char type = 'C';  // 'C' text, 'N'/'F' number, 'D' date (YYYYMMDD), 'L' logical, 'M' memo
    int width = 0;
    int decimals = 0;

    bool isNumeric() const { return type == 'N' || type == 'F'; }
};

// One cell of the export grid: a text, or a number written as a number with the given
// decimals (the text then holds the table's own rendering).
struct ExcelValue {
    QString text;
    bool isNumber = false;
    double number = 0;
    int decimals = 0;

    static ExcelValue fromText(const QString &text) { return {text, false, 0, 0}; }
    static ExcelValue fromNumber(double number, int decimals, const QString &text)
    {
        return {text, true, number, decimals};
    }
};

// The export grid: row 1 of the workbook holds titles, then one row per record.
struct ExcelGrid {
    QStringList titles;
    QList<QList<ExcelValue>> rows;
};

} // namespace dq
