#pragma once
// The label canvas on a QPainter over a QPrinter (a printer or the PDF writer).

#include "LabelLayout.h"

#include <QPainter>

class QPrinter;

class LabelPaintCanvas : public LabelCanvas {
public:
    // begins painting on printer; the page sizes come from its page layout
    explicit LabelPaintCanvas(QPrinter &printer);
    ~LabelPaintCanvas() override;
    bool isActive() const { return painter_.isActive(); }
    int pageWidthPx() const override;
    int pageHeightPx() const override;
    double pageWidthMm() const override;
    double pageHeightMm() const override;
    int dpiY() const override;
    // The page in millimetres as the print dialog measured it (whole millimetres).
    void setPageMm(int heightMm, int widthMm);
    void setFont(const QString &name, int points) override;
    void drawText(int x, int y, const QString &text) override;
    void newPage() override;

private:
    QPrinter &printer_;
    QPainter painter_;
    int heightMm_ = 0, widthMm_ = 0;
};
