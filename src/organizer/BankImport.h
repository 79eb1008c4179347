#pragma once
// TDQBankimport: the deposit book's Excel import. Sheet columns, in the order of the book's
// export: date, summary, bank, withdrawal, deposit, balance, remark, other details, notes.
// A row duplicates an existing one when date, summary and bank agree (the bank is part of the
// key, so two banks' rows of one date and summary are both kept). Answers "E" (blank date),
// "D" (duplicate in modes "skip" and "init"), "F" (the table refused), "N" (stored; in mode
// "over" a duplicate is overwritten). Balances come from the sheet; nothing is recomputed.

#include "ExcelTypes.h"

#include <QString>

namespace dq::xbase {
class Dataset;
}
namespace dq {
class DatasetExcelTable;
}
class TFormExcel2DBF;
class QWidget;

class TDQBankimport {
public:
    // table: the book's DQBANK.DBF handle, open; it must outlive the importer.
    explicit TDQBankimport(dq::xbase::Dataset *table) : Table(table) {}

    dq::xbase::Dataset *Table;

    // Shows the import window; the table's order is restored afterwards.
    void Execute(QWidget *parent = nullptr);
    // Sets up the import window over sink (this table's) with this importer's row routine.
    void prepare(TFormExcel2DBF &form, dq::DatasetExcelTable &sink);
    void RowCallback(const QString &mode, const TExcelCells &cells, QString &answer);
    static void rowRoutine(void *importer, const QString &mode, const TExcelCells &cells, QString &answer);

private:
    // Moves to the row of summary + date + bank; false when there is none.
    bool seekRow(const QString &summary, const QString &date, const QString &bank);
};
