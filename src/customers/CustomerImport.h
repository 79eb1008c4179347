#pragma once
// What the person and the company workbook imports share: the cells each column takes and how
// they are cleaned (a table per import), the row routine's steps around the row's values (the
// number, the answers, the write), and the import window's set-up and run.
//
// Answers of a row: "E" no number, "D" the number exists (modes "skip" and "init"), "B" a date
// cell names no real day, "H" no customer holds the number but data of one who held it stay
// under it (CustomerNumbers), "F" the row could not be written, "N" stored.

#include "ExcelTypes.h"
#include "customers/CustomerNumbers.h"
#include "customers/persons/PersonTable.h"

#include <QString>

#include <functional>
#include <initializer_list>
#include <memory>

class QWidget;
class TFormExcel2DBF;

namespace dq {
class DatasetExcelTable;
}

namespace dq::xbase {
class Dataset;
}

namespace customerimport {

enum class Clean {
    Plain,     // as the cell holds it
    Trim,      // trimmed, one leading "?" removed
    TrimPhone, // Trim, then formatted as a telephone number
    Phone,     // formatted as a telephone number
    Date,      // a date in the program's form (xImportDate); see importRow's dateCells
    Whole,     // whole number
};
struct Mapping {
    int cell; // 1-based sheet column
    const char *column;
    Clean clean;
};

// A cell as Clean::Trim cleans it.
QString cleaned(const QString &cell);
// Cell n (1-based) of the row; empty past its end.
QString cell(const TExcelCells &cells, int n);
// The mapped columns of the row, each cleaned.
PersonFields mapped(const TExcelCells &cells, std::initializer_list<Mapping> mappings);

// The row routine: a row without a number is not stored; a row whose date cells (dateCells,
// 1-based) name no real day is refused ("B"); the number (cell 1) is right-aligned and sought
// over its full width in codeOrder; values(code) gives the other columns; the row is
// overwritten (mode "over") or appended. Returns the answer.
//
// A number no live row holds is given to a new customer only when it is free as the record
// window's save finds it (CustomerNumbers::use for kind, "M" or "C"): a deleted row, a memo or
// picture file or side rows still keyed by it would show the former customer's data under the
// new one, so the row is refused ("H"). Not in mode "init": the numbers the sheet brings back
// keep their data there on purpose. sides keeps the side tables open from row to row (made on
// first use, over the table's folder).
QString importRow(dq::xbase::Dataset *table, int codeOrder, const QString &kind,
                  std::unique_ptr<CustomerNumbers::SideTables> &sides, const QString &mode, const TExcelCells &cells,
                  const std::function<PersonFields(const QString &code)> &values,
                  std::initializer_list<int> dateCells = {});

// Hands window the importer, its row routine and sink; the mode question refuses "init"
// without the delete right.
void prepare(TFormExcel2DBF &window, dq::DatasetExcelTable &sink, void *importer, TExcelRowProc routine);
// Shows the import window modally over table in codeOrder; the table's order is put back
// afterwards. prepare sets the window up.
void run(dq::xbase::Dataset *table, int codeOrder, QWidget *parent,
         const std::function<void(TFormExcel2DBF &, dq::DatasetExcelTable &)> &prepare);

} // namespace customerimport
