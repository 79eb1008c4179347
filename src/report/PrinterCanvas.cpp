/*
 * Draws report lines on a QPrinter, turning grid lines and columns into device positions and
 * marked-up text into runs with their own fonts. begin starts the job and sets the page font, text
 * and newPage add output, and end finishes the job. The first failure is kept by the base class;
 * from then on text and newPage do nothing and end returns false. The run layout is a free
 * function that needs no painter or printer.
 */
#include "PrinterCanvas.h"

#include "Cp949.h"
#include "PrtFonts.h"
#include "xPrtTemplate.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

PrinterCanvas::PrinterCanvas(std::unique_ptr<QPrinter> printer, const PrtPageGrid &grid, const PrtPageFont &font,
                             const QString &title)
    : printer_(std::move(printer))
    , grid_(grid)
    , font_(font)
    , title_(title)
{
}

PrinterCanvas::~PrinterCanvas()
{
    // Covers a canvas dropped without end(): the painter has to finish while its printer still
    // exists.
    if (painter_ && painter_->isActive())
        painter_->end();
}

bool PrinterCanvas::begin()
{
    if (!printer_) {
        fail(QStringLiteral("프린터를 사용할 수 없습니다"));
        return false;
    }
    printer_->setDocName(title_);
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(printer_.get())) {
        // With no painter left, later text, newPage and end calls skip their painter work.
        painter_.reset();
        fail(QStringLiteral("프린터를 사용할 수 없습니다"));
        return false;
    }
    painter_->setFont(xPrtFont(font_.name, font_.pointSize, font_.bold));
    painter_->setPen(Qt::black);
    return true;
}

void PrinterCanvas::newPage()
{
    if (!failed() && painter_ && !printer_->newPage())
        fail(QStringLiteral("프린터에 새 페이지를 시작할 수 없습니다"));
}

void PrinterCanvas::drawPlain(int x, int y, const QString &text)
{
    if (text.isEmpty())
        return;
    // Positions are the top of the character cell, as on the printer canvas of the old
    // system; QPainter wants the baseline.
    const QFontMetricsF fm(painter_->font(), printer_.get());
    // The metrics are taken for the printer, so the ascent is in its units, not the screen's: a
    // top of 1000 with an ascent of 50 gives a baseline of 1050.
    xPrtDrawText(*painter_, fm, x, y + fm.ascent(), text);
}

QList<PrtDrawRun> xPrtLayoutRuns(const PrtPageGrid &grid, int x, const QString &text, const PrtPageFont &pageFont)
{
    QList<PrtDrawRun> out;
    for (const PrtMarkupPiece &piece : xPrtMarkupSplit(text)) {
        PrtDrawRun run;
        run.x = x;
        run.text = piece.text;
        if (piece.kind.isNull()) {
            run.fontName = pageFont.name;
            run.pointSize = pageFont.pointSize;
            run.bold = pageFont.bold;
        } else {
            const char16_t k = piece.kind.unicode();
            run.fontName = piece.ocr ? kPrtOcrFontName : pageFont.name;
            run.pointSize = piece.pointSize > 0 ? piece.pointSize : pageFont.pointSize;
            run.bold = k == u'B' || k == u'J' || k == u'W';
            run.italic = k == u'J';
            run.underline = k == u'W';
        }
        out << run;
        // The step is the CP949 byte count, not the drawn width: a Hangul syllable counts 2 and a
        // Latin letter 1, so "가A" advances by 3 cells. Text after a larger or smaller run
        // therefore keeps its column.
        x += grid.advance(dq::cp949::byteLength(piece.text));
    }
    return out;
}

void PrinterCanvas::text(const PrtTextOp &op)
{
    if (failed() || !painter_ || !grid_.valid())
        return;
    int x = grid_.x(op.col);
    int y = grid_.y(op.line);
    switch (op.kind) {
    case PrtTextOp::Kind::Dots:
        // Returns before the markup check, so marker characters are printed as they stand. Shift
        // instead moves x and y and goes on to the markup path.
        drawPlain(x + op.dotsRight, y + op.dotsDown, op.text);
        return;
    case PrtTextOp::Kind::Shift:
        x += grid_.colShift(op.colShift);
        y += grid_.lineShift(op.lineShift);
        break;
    case PrtTextOp::Kind::Text:
        break;
    }
    if (!xPrtHasMarkup(op.text)) {
        drawPlain(x, y, op.text);
        return;
    }
    const QFont pageFont = painter_->font();
    for (const PrtDrawRun &run : xPrtLayoutRuns(grid_, x, op.text, font_)) {
        QFont f = xPrtFont(run.fontName, run.pointSize, run.bold);
        f.setItalic(run.italic);
        f.setUnderline(run.underline);
        // The font must be set before drawPlain, which reads the ascent from the painter's current
        // font. Runs of different sizes thus share their top edge, not their baseline.
        painter_->setFont(f);
        drawPlain(run.x, y, run.text);
    }
    painter_->setFont(pageFont); // the next line starts in the page font again
}

bool PrinterCanvas::end()
{
    // After a failed begin there is no painter, and only the kept failure decides the result.
    if (painter_ && painter_->isActive() && !painter_->end())
        fail(QStringLiteral("인쇄작업을 마칠 수 없습니다"));
    painter_.reset();
    return !failed();
}
