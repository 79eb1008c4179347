#pragma once
// The rules of the Excel import window: reading and checking a workbook before anything is
// changed, the choice of how existing records are treated, emptying the table for a fresh
// import, handing every sheet row to the importer's row routine and counting its answers.
//
// Sheet layout: row 1 holds the titles (the grid's fixed row); rows 2.. are the data rows
// handed to the routine; sheet column A is Cells[0]. Answers of a routine: "E" empty, "D"
// duplicate, "F" not written, "B" a date that names no real day, "H" a number that still holds
// a former record's data; anything else is stored.
//
// Order of a save: the workbook was read and checked completely when it was opened (a file
// that fails leaves nothing to save), then the mode is chosen, then - for "init" only when
// the importer's check finds nothing and the user confirms - the table is emptied, then the
// rows are stored. So a bad file never costs the table its records.
//
// Nothing here shows a window: each call leaves the texts for the user in told(), in order,
// and the one question (emptying for "init") goes through the confirm hook.

#include "ExcelRowConverter.h"
#include "ExcelRowSink.h"
#include "ExcelSheet.h"
#include "ExcelTypes.h"
#include "WorkbookReader.h"

#include <functional>

namespace dq {

enum class ExcelImportMode { Stop, Skip, Over, Init };
// "stop", "skip", "over", "init"
QString excelImportModeText(ExcelImportMode mode);

struct ExcelImportCounts {
    int total = 0;      // rows handed to the routine
    int blank = 0;      // answered "E"
    int duplicates = 0; // answered "D"
    int failed = 0;     // answered "F"
    int badDates = 0;   // answered "B": a date cell that names no real day
    int held = 0;       // answered "H": the number still holds a former record's data
    QStringList heldRows; // the first of them, each as its sheet row and number tell it
    QString firstFailure; // the reason the first failed row gave, if any
    int processed() const { return total - blank - duplicates - failed - badDates - held; }
};

// The outcome of checking a sheet before import: an error keeps the file from being saved;
// a warning (cells cut to their width) is shown and the import may go on.
struct ExcelSheetCheck {
    bool ok = true;
    QString error;
    QString warning;
    int cutCells = 0;
};

class ExcelImportLogic {
public:
    // Optional: the target's fields, cell i to field i. With a layout the check also refuses
    // too few columns and cells the fields cannot hold.
    void setLayout(QList<ExcelField> fields) { layout_ = std::move(fields); }
    void setTable(ExcelRowSink *table) { table_ = table; }
    void setRowCallback(TExcelRowProc callback, void *importer)
    {
        callback_ = std::move(callback);
        importer_ = importer;
    }
    // Optional: runs in "init" after the user agreed, once the table is held alone and before
    // it is emptied, while the old rows can still be read (what belongs to them elsewhere goes
    // with them). A table in use elsewhere never gets here, so nothing goes while the rows
    // stay. A non-empty answer is the reason to stop: it is told and nothing is emptied.
    void setBeforeEmpty(std::function<QString()> hook) { beforeEmpty_ = std::move(hook); }
    // Optional: runs in "init" before the question; a non-empty answer (rows the importer would
    // refuse, named) is told, and nothing is asked or emptied.
    void setInitCheck(std::function<QString()> check) { initCheck_ = std::move(check); }
    // Optional: the question "init" asks before anything is emptied, when the importer has
    // more to say (what goes with the old rows); empty or unset: kInitQuestion.
    void setInitQuestion(std::function<QString()> question) { initQuestion_ = std::move(question); }
    // Asks the user a question; true for yes. Without one "init" counts as declined, so an
    // unattended import never empties the table.
    void setConfirm(std::function<bool(const QString &question)> ask) { confirm_ = std::move(ask); }
    static inline const QString kInitQuestion =
        QStringLiteral("기존 자료를 모두 삭제하고 초기화합니다.\r\r확실히 진행하겠습니까 ?");

    // What the last load, prepare, storeRows or save has for the user, in order.
    const QStringList &told() const { return told_; }

    // Reads the first sheet of path and checks it. On failure tells why (nothing when the
    // read was cancelled through options.progress), forgets any sheet read before and
    // returns false; on success a save may run. A workbook beyond the reader's limits is
    // refused before it is unpacked, with a text naming the file. A warning (cells cut) is
    // told on success.
    bool load(const QString &path, const WorkbookReadOptions &options = {});
    // Why the last load failed to read the file (None when it read, or failed its check).
    WorkbookError::Kind lastReadError() const { return lastReadError_; }
    bool loaded() const { return loaded_; }
    const ExcelSheet &sheet() const { return sheet_; }
    int dataRowCount() const { return qMax(0, int(sheet_.rows.size()) - 1); }

    // Runs a save in mode. False when nothing was imported (mode "stop", "init" declined or
    // the table in use, nothing loaded). True once the rows were handed to the routine; the
    // summary is then the last text told and the window closes.
    bool save(ExcelImportMode mode, const std::function<void(int done, int total)> &progress = {});
    // The two halves of save: prepare asks and empties for "init" (false: stop here);
    // storeRows hands the rows to the routine and tells the summary.
    bool prepare(ExcelImportMode mode);
    void storeRows(ExcelImportMode mode, const std::function<void(int done, int total)> &progress = {});
    const ExcelImportCounts &counts() const { return counts_; }

    static ExcelSheetCheck checkSheet(const ExcelSheet &sheet, const QList<ExcelField> &layout);
    // A row's cells as the routines get them: a date cell in the program's form "YYYY.MM.DD"
    // (with its time behind it when it has one), every other cell as the sheet shows it.
    static TExcelCells cellsOfRow(const ExcelSheet &sheet, int row);
    static QString dateCellText(const QString &readerText);
    static QString summary(const ExcelImportCounts &counts);

private:
    QList<ExcelField> layout_;
    ExcelRowSink *table_ = nullptr;
    TExcelRowProc callback_;
    void *importer_ = nullptr;
    std::function<QString()> beforeEmpty_;
    std::function<QString()> initCheck_;
    std::function<QString()> initQuestion_;
    std::function<bool(const QString &)> confirm_;
    QStringList told_;
    ExcelSheet sheet_;
    bool loaded_ = false;
    WorkbookError::Kind lastReadError_ = WorkbookError::Kind::None;
    ExcelImportCounts counts_;
};

// The standard row routine over a row sink: converts the cells to the sink's fields, leaves
// out blank rows ("E"), leaves out ("D") or overwrites ("U", mode "over") duplicates, appends
// the rest ("A"), and answers "F" when the table refuses a row.
class ExcelSinkImporter {
public:
    explicit ExcelSinkImporter(ExcelRowSink *sink);

    void importRow(const QString &mode, const TExcelCells &cells, QString &answer);
    // A TExcelRowProc for the window; importer must be an ExcelSinkImporter.
    static void rowRoutine(void *importer, const QString &mode, const TExcelCells &cells, QString &answer);

private:
    ExcelRowSink *sink_;
    ExcelRowConverter converter_;
};

} // namespace dq
