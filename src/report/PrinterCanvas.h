#pragma once
// The printer back end: lines drawn with QPainter on a QPrinter (a system printer or the
// PDF writer) at the positions of the page grid, in the page font, markup runs in their own
// size and style.

#include "PrtCanvas.h"

#include <memory>

class QPainter;
class QPrinter;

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
    void drawMarkup(int x, int y, const QString &text);

    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    PrtPageGrid grid_;
    PrtPageFont font_;
    QString title_;
};
