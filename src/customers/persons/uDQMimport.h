#pragma once
// TDQMimport: persons from a workbook into DQM.DBF. The import window TFormExcel2DBF opens the
// sheet, asks how existing numbers are treated and hands every row to ImportRow, which turns
// the row's first 50 cells into one row of DQM.DBF:
//
//   1 DQM05 (trimmed, right-aligned in 10)  2 DQM01  3 DQM02  4 DQM07 (a date, xImportDate)
//   5 DQM04  6 DQM09  7 DQM08  8 DQM06  9 DQM03  10 DQM19  11 DQM20  12 DQM12*  13 DQM13*
//   14 DQM62  15 DQM63  16 DQM18  17 DQM40  18 DQM31?  19+20 DQM32/DQM33 (joined, split)
//   21 DQM34*  22 DQM36 (phone)  23 DQM35*  24 DQM24  25 DQM25?  26 DQM26  27 DQM21?
//   28+29 DQM22/DQM23 (joined, split)  30 DQM27*  31 DQM29*  32 DQM28*  33 DQM58  34 DQM59
//   35 DQM39  36 DQM49  37 not stored  38 DQM10  39 DQM15  40 DQM41  41 DQM43  42 DQM11
//   43 DQM16  44 DQM42  45 DQM44  46..50 DQM71..DQM75
//   ("?" trimmed and a leading "?" removed; "*" also formatted as a telephone number)
// A sheet the personal ledger exported has no unused column 37: its title row names column 37
// "기타사항(1)", and DQM10 .. DQM75 are then read from columns 37 .. 49 (column 50, the memo, is
// not stored). Any other title row is read as above.
//
// The search columns DQM65, DQM66 and DQM67 and the mailing postal code DQM17 are built as the
// record window's save builds them, from the values as stored. Other columns are not written:
// an overwritten row keeps them. Answers: "E" no number, "D" the number exists (modes "skip"
// and "init"), "B" column 4 names no real day, "H" (modes "skip" and "over") no person holds
// the number but a deleted row, memo, picture or side rows of one who held it stay (the record
// window refuses it alike), "F" the row could not be written, "N" stored.
// Mode "init" (the table emptied first) is offered only with the delete right. A number the
// sheet holds again keeps everything that belongs to it (insurance, anniversaries, family,
// ledger lines, memo file, picture...): the person comes back under it. Every other old number
// (a deleted person's too) loses all a person delete removes, and its memo file, once the
// import holds the table alone and before it is emptied, so no number imported later finds
// what belonged to the person who held it before, and a table in use elsewhere costs nothing;
// the question counts what will go. A sheet with a row "init" would refuse (a date that names
// no real day, a number that only a deleted person's data still hold) is refused as a whole
// before anything is deleted, its rows named (customerimport::initRefusals), so no number
// loses its person while its data stay. One audit row ("DQM", "정리") is written.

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

class TDQMimport {
public:
    dq::xbase::Dataset *Table = nullptr; // the ledger's DQM.DBF; not owned
    // The title of a sheet column (1-based), from the sheet's first row; prepare() sets it.
    // Unset: the sheet is read in the older layout.
    std::function<QString(int column)> sheetTitle;

    // Shows the import window modally; the table's order is put back afterwards.
    void Run(QWidget *parent = nullptr);
    // Sets the window up for this importer (Run does it; tests drive the window themselves).
    void prepare(TFormExcel2DBF &window, dq::DatasetExcelTable &sink);
    // The numbers of the sheet's rows (customerimport::sheetNumbers); prepare() sets it.
    std::function<QStringList()> sheetNumbers;

    // What "init" removes besides the table (see above), run while the import holds the table
    // alone: every leaving number's side records as a person delete removes them, and its files
    // (customerimport::dropNumbers). Empty on success, else the reason (the table is then not
    // emptied; a row another PC keeps: nothing deleted).
    QString clearOldNumbers();
    // The question "init" asks: what goes with the table, and what stays.
    QString initQuestion();

    // The row routine (mode "skip", "over" or "init").
    void ImportRow(const QString &mode, const TExcelCells &cells, QString &answer);
    static void rowRoutine(void *importer, const QString &mode, const TExcelCells &cells, QString &answer);

    // Whether a sheet with these titles is laid out as the ledger's export lays it out.
    static bool exportLayout(const std::function<QString(int column)> &title);

    // A cell as the "?" columns clean it: trimmed, one leading "?" removed.
    static QString cleaned(const QString &cell);

private:
    std::unique_ptr<CustomerNumbers::SideTables> sides_; // kept open from row to row
    struct Leaving {
        int numbers = 0, memos = 0, pictures = 0, anniversaries = 0, family = 0, insurance = 0;
    };
    // The table's numbers that the sheet does not hold again (deleted persons' too).
    QStringList leavingNumbers() const;
    // Counts what belongs to the leaving numbers.
    void countLeaving(Leaving *count) const;
};
