#include "LabelPaintCanvas.h"

#include "PrtFonts.h"

#include <QFontMetricsF>
#include <QPrinter>

LabelPaintCanvas::LabelPaintCanvas(QPrinter &printer)
    : printer_(printer)
{
    // Positions count from the printable area's corner, as the printer can reach it: on a
    // sheet with margins the first label starts inside them, not at the paper's edge.
    printer_.setFullPage(false);
    painter_.begin(&printer_);
}

LabelPaintCanvas::~LabelPaintCanvas()
{
    if (painter_.isActive())
        painter_.end();
}

int LabelPaintCanvas::pageWidthPx() const { return printer_.pageLayout().paintRectPixels(printer_.resolution()).width(); }
int LabelPaintCanvas::pageHeightPx() const { return printer_.pageLayout().paintRectPixels(printer_.resolution()).height(); }
double LabelPaintCanvas::pageWidthMm() const
{
    return widthMm_ > 0 ? widthMm_ : printer_.pageLayout().paintRect(QPageLayout::Millimeter).width();
}
double LabelPaintCanvas::pageHeightMm() const
{
    return heightMm_ > 0 ? heightMm_ : printer_.pageLayout().paintRect(QPageLayout::Millimeter).height();
}
void LabelPaintCanvas::setPageMm(int heightMm, int widthMm)
{
    heightMm_ = heightMm;
    widthMm_ = widthMm;
}
int LabelPaintCanvas::dpiY() const { return printer_.resolution(); }

void LabelPaintCanvas::setFont(const QString &name, int points)
{
    // The height the layout counts with: points at the printer's vertical resolution.
    // A Windows font name the system lacks gets the printed pages' stand-in, as the reports do.
    QFont f(xPrtFontFamily(name));
    f.setStyleHint(QFont::TypeWriter);
    f.setPixelSize(qMax(1, labelFontHeight(points, dpiY())));
    painter_.setFont(f);
}

void LabelPaintCanvas::drawText(int x, int y, const QString &text)
{
    if (text.isEmpty())
        return;
    // The text hangs from the top of its position; Qt draws from the baseline.
    const QFontMetricsF fm(painter_.font(), &printer_);
    xPrtDrawText(painter_, fm, x, y + fm.ascent(), text);
}

void LabelPaintCanvas::newPage() { printer_.newPage(); }
