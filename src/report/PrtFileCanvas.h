#pragma once
// The file back ends of the print engine: the preview file, the text file and the Excel
// scratch file. Text targets have no fonts: markup is stripped to blanks so every column
// stays where the template put it.

#include "PrtCanvas.h"
#include "ScratchFile.h"

#include <QFile>

#include <memory>

// Preview: one scratch record per line (cut to 250 bytes), ".TopPage" first, ".NewPage"
// before every further page, ".EndPage" last.
class PreviewCanvas : public PrtCanvas {
public:
    explicit PreviewCanvas(QString scratchPath);
    bool begin() override;
    void newPage() override;
    void text(const PrtTextOp &op) override;
    bool end() override;

private:
    void check(bool ok);
    ScratchFileWriter writer_;
};

// Text file: one CP949 line (CR LF) per printed line, in the order printed; line and column
// are not used and a new page adds nothing.
class TextFileCanvas : public PrtCanvas {
public:
    explicit TextFileCanvas(QString path);
    bool begin() override;
    void newPage() override {}
    void text(const PrtTextOp &op) override;
    bool end() override;

private:
    QString path_;
    std::unique_ptr<QFile> file_;
};

// Excel: the scratch file in its row layout; printed lines are not kept. The workbook is
// made from the file afterwards by the Excel step (PrtExcelStep.h).
class ExcelCanvas : public PrtCanvas {
public:
    explicit ExcelCanvas(QString scratchPath);
    bool begin() override;
    void newPage() override {}
    void text(const PrtTextOp &) override {}
    void excelRow(const QStringList &captions, const QStringList &values) override;
    bool end() override;
    // Row items left out because a row did not fit a record.
    int droppedItems() const { return writer_.droppedItems(); }
    // The column titles of the items left out (a row drops its last items), in column
    // order, and how many rows lost items; the header row counts as a row.
    const QStringList &droppedTitles() const { return droppedTitles_; }
    int rowsWithDroppedItems() const { return droppedRows_; }

private:
    bool writeItems(const QStringList &items);

    ScratchFileWriter writer_;
    QStringList captions_;
    QStringList droppedTitles_;
    QList<int> droppedColumns_;
    int droppedRows_ = 0;
};

// The text a text target receives for op: Text and Shift lines with their markup stripped,
// Dots lines as they stand.
QString xPrtPlainText(const PrtTextOp &op);
