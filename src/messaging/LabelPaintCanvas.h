#pragma once
// The label canvas on a QPainter over a QPrinter (a printer or the PDF writer). Its page is
// the printable area: position 0,0 is the area's top left corner.

#include "LabelLayout.h"

#include <QPainter>

class QPrinter;

class LabelPaintCanvas : public LabelCanvas {
public:
    // begins painting on printer; the page sizes are its page layout's printable area
    explicit LabelPaintCanvas(QPrinter &printer);
    ~LabelPaintCanvas() override;
    bool isActive() const { return painter_.isActive(); }
    int pageWidthPx() const override;
    int pageHeightPx() const override;
    double pageWidthMm() const override;
    double pageHeightMm() const override;
    int dpiY() const override;
    // The printable area in millimetres as the print dialog measured it (whole millimetres).
    void setPageMm(int heightMm, int widthMm);
    void setFont(const QString &name, int points) override;
    void drawText(int x, int y, const QString &text) override;
    void newPage() override;

private:
    QPrinter &printer_;
    QPainter painter_;
    int heightMm_ = 0, widthMm_ = 0;
};
