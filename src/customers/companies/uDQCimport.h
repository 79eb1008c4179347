#pragma once
// TDQCimport: companies from a workbook into DQC.DBF. The import window TFormExcel2DBF opens the
// sheet, asks how existing numbers are treated and hands every row to ImportRow, which turns the
// row's first 34 cells into one row of DQC.DBF:
//
//   1 DQM05 (trimmed, right-aligned in 10)  2 DQM07 (date normalised)  3 DQM04  4 DQM01
//   5 DQC08  6 DQM13*  7 DQC18  8 DQM12*  9 DQC19  10 DQC06  11 DQM18  12 DQM40  13 DQC09
//   14 DQC12 (whole number)  15 DQC13 (whole number)  16 DQC41  17 DQC43  18 DQC42  19 DQC44
//   20 DQM21  21+22 DQM22/DQM23 (joined, split)  23 DQM27*  24 DQM29*  25 DQM28*  26 DQM31
//   27+28 DQM32/DQM33 (joined, split)  29 DQM34*  30 DQM36*  31 DQM35*  32 not stored
//   33 DQM39  34 DQM49                            ("*" formatted as a telephone number)
//
// The search columns DQM64, DQM65, DQM66 and the mailing postal code DQM17 are built as the
// record window's save builds them, from the values as stored. Other columns are not written:
// an overwritten row keeps them. Answers: "E" no number, "D" the number exists (modes "skip"
// and "init"), "B" column 2 names no real day, "H" (modes "skip" and "over") no company holds
// the number but a deleted row, memo, picture or side rows of one that held it stay (the record
// window refuses it alike), "F" the row could not be written, "N" stored.
// Mode "init" (the table emptied first) is offered only with the delete right. A number the
// sheet holds again keeps everything kept under it: the company comes back under it. Every
// other old number (a deleted company's too) loses everything kept under it (ledger lines,
// other details, business data, employees, shipments, documents, anniversaries, memo file,
// picture and its setting), once the import holds the table alone and before it is emptied,
// so no company imported later finds another's data; the question counts what will go. A
// sheet with a row "init" would refuse (a date that names no real day, a number that only a
// deleted company's data still hold) is refused as a whole before anything is deleted, its
// rows named. One audit row ("DQC", "정리") is written.

#include "ExcelTypes.h"
#include "customers/CustomerNumbers.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;
class TFormExcel2DBF;

namespace dq {
class DatasetExcelTable;
}

namespace dq::xbase {
class Dataset;
}

class TDQCimport {
public:
    dq::xbase::Dataset *Table = nullptr; // the ledger's DQC.DBF; not owned
    // The numbers of the sheet's rows (customerimport::sheetNumbers); prepare() sets it.
    std::function<QStringList()> sheetNumbers;

    // Shows the import window modally; the table's order is put back afterwards.
    void Run(QWidget *parent = nullptr);

    // Hands window this importer, its row routine and sink (the table); the mode question
    // refuses "init" without the delete right. Run does this before showing the window.
    void prepare(TFormExcel2DBF &window, dq::DatasetExcelTable &sink);

    // What "init" removes besides the table (see above), run while the import holds it alone
    // (customerimport::dropNumbers). Empty on success, else the reason; nothing emptied then.
    QString clearOldNumbers();
    // The question "init" asks: what goes with the table, and what stays.
    QString initQuestion();

    // The row routine (mode "skip", "over" or "init").
    void ImportRow(const QString &mode, const TExcelCells &cells, QString &answer);
    static void rowRoutine(void *importer, const QString &mode, const TExcelCells &cells, QString &answer);

private:
    std::unique_ptr<CustomerNumbers::SideTables> sides_; // kept open from row to row
};
