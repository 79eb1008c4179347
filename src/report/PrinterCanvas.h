#pragma once
// The printer back end: lines drawn with QPainter on a QPrinter (a system printer or the
// PDF writer) at the positions of the page grid, in the page font, markup runs in their own
// size and style.

#include "PrtCanvas.h"

#include <QList>

#include <memory>

class QPainter;
class QPrinter;

// One piece of a printed line as it is drawn: where it starts and in which font.
struct PrtDrawRun {
    int x = 0;
    QString text;
    QString fontName;  // before the stand-in rule (PrtFonts.h)
    int pointSize = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// The pieces of text drawn from x on: plain pieces in the page font, markup runs in their
// size and style ("B" bold, "J" bold italic, "W" bold underlined, "F" and "U" regular; size
// "OC" the OCR font at 12 points). Each piece advances x by its CP949 width on the grid;
// the markers take no room.
QList<PrtDrawRun> xPrtLayoutRuns(const PrtPageGrid &grid, int x, const QString &text, const PrtPageFont &pageFont);

class PrinterCanvas : public PrtCanvas {
public:
    // Takes the printer set up by the printer catalog (and, for the PDF writer, its file).
    PrinterCanvas(std::unique_ptr<QPrinter> printer, const PrtPageGrid &grid, const PrtPageFont &font,
                  const QString &title);
    ~PrinterCanvas() override;

    bool begin() override;
    void newPage() override;
    void text(const PrtTextOp &op) override;
    bool end() override;

    QPrinter *printer() const { return printer_.get(); }

private:
    void drawPlain(int x, int y, const QString &text);

    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    PrtPageGrid grid_;
    PrtPageFont font_;
    QString title_;
};
