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

#include <QList>
#include <QString>

#include <functional>
#include <initializer_list>
#include <memory>

class QWidget;
class TFormExcel2DBF;

namespace dq {
class DatasetExcelTable;
struct ExcelSheet;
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

// What mode "init" checks a sheet for before anything is deleted.
struct InitRule {
    dq::xbase::Dataset *customers = nullptr; // the importer's table (DQM.DBF or DQC.DBF)
    QString kind;                            // "M" persons, "C" companies (CustomerNumbers)
    QList<int> dateCells;                    // 1-based, as importRow's dateCells
    // Optional: what goes with the old rows (dropNumbers), run once the look below found
    // nothing while the table is held alone (TFormExcel2DBF::BeforeEmpty).
    std::function<QString()> dropLeaving;
};

// The sheet rows mode "init" would not store under their number, named before anything is
// deleted, so that no number loses its customer while its data stay: a date cell that names
// no real day (importRow answers "B"), and a number no live row of customers holds but that
// something is still kept under (a deleted row, a memo or picture file, side rows:
// CustomerNumbers::use), which the new row would inherit. A row without a number, and a
// number the sheet repeats, cost nothing and are not named. customers: in order, deleted
// rows and query as the caller left them (they are put back); its query must hide no row.
// Empty when every row can be stored; else the text for the user, one line per row (sheet
// row numbers), or why the look failed.
QString initRefusals(dq::xbase::Dataset &customers, const InitRule &rule, const dq::ExcelSheet &sheet);

// The numbers of the sheet's rows (column 1, padded as stored; blank ones left out).
QStringList sheetNumbers(const dq::ExcelSheet &sheet);
// The numbers of customers the sheet (its numbers as sheetNumbers() gives them) does not hold
// again, each once, in record order: every row counts, a deleted one too, since the emptying
// takes the row that kept its number. customers keeps its order and deleted-rows setting.
QStringList leavingNumbers(dq::xbase::Dataset &customers, const QStringList &staying);
// How many of codes have a memo file, and a picture, of kind.
void countFiles(const QString &folder, const QString &kind, const QStringList &codes, int *memos, int *pictures);
// What "init" removes besides the table, run while the import holds it alone: everything kept
// under each of codes as PersonSideRecords of kind removes it, every one of those rows locked
// before the first is deleted, then the numbers' files (picture and its setting, memo). One
// audit row (audit, "정리", "EXCEL") is written once the rows are held. Empty on success,
// else the reason (a row another PC keeps: nothing deleted).
QString dropNumbers(const QString &folder, const QString &kind, const QStringList &codes, const QString &audit);

// Hands window the importer, its row routine and sink; the mode question refuses "init"
// without the delete right; "init" is refused while initRefusals() names rows of the sheet
// (told before its question, nothing deleted). The same look runs again once the table is
// held alone, before rule.dropLeaving (nobody can delete a customer meanwhile).
void prepare(TFormExcel2DBF &window, dq::DatasetExcelTable &sink, void *importer, TExcelRowProc routine,
             const InitRule &rule);
// Shows the import window modally over table in codeOrder; the table's order is put back
// afterwards. prepare sets the window up.
void run(dq::xbase::Dataset *table, int codeOrder, QWidget *parent,
         const std::function<void(TFormExcel2DBF &, dq::DatasetExcelTable &)> &prepare);

} // namespace customerimport
