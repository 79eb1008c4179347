/*
 * Works out how many lines and characters fit a page, and refuses grids that cannot be printed.
 * The fractional line count is kept and rounded only in maxLine().
 */
#include "PrtPageComputation.h"

#include <cmath>

PrinterMetrics xPrtNoPrinterMetrics() { return PrinterMetrics{600, 600, 4676, 6744}; }

PrtPageLayout xPrtComputePage(bool hasPrinter, const PrinterMetrics &metrics, int lpi, int cpi)
{
    PrtPageLayout p;
    p.hasPrinter = hasPrinter;
    p.metrics = hasPrinter ? metrics : xPrtNoPrinterMetrics();
    p.lpi = lpi;
    p.cpi = cpi;
    // Converted to double first, as integer division would lose the fraction: 6744 / 600 * 6 gives
    // 67.44 lines, and maxLine() 67.
    if (lpi > 0 && p.metrics.dpiY > 0)
        p.lines = double(p.metrics.height) / p.metrics.dpiY * lpi;
    // 12 * 4676 / 600 is 93.52, rounded to 94 characters.
    if (cpi > 0 && p.metrics.dpiX > 0)
        p.chars = std::round(double(cpi) * p.metrics.width / p.metrics.dpiX);
    return p;
}

double PrtPageLayout::heightInches() const { return metrics.dpiY > 0 ? double(metrics.height) / metrics.dpiY : 0; }
double PrtPageLayout::widthInches() const { return metrics.dpiX > 0 ? double(metrics.width) / metrics.dpiX : 0; }
int PrtPageLayout::heightMm() const { return int(std::lround(heightInches() * 25.4)); }
int PrtPageLayout::widthMm() const { return int(std::lround(widthInches() * 25.4)); }
QString PrtPageLayout::linesText() const { return QString::asprintf("%4.0f", lines) + QStringLiteral(" Line"); }
QString PrtPageLayout::charsText() const { return QString::asprintf("%4.0f", chars) + QStringLiteral(" Char"); }
int PrtPageLayout::maxLine() const { return int(std::lround(lines)); }
int PrtPageLayout::maxChar() const { return int(std::lround(chars)); }

// The spacing is tested first: an lpi of 0 also gives 0 lines and would otherwise be reported as a
// bottom margin that is too large.
QString PrtPageLayout::refusal(int bottomMargin) const
{
    if (lpi <= 0)
        return QStringLiteral("줄간격(LPI)은 1 이상의 숫자로 지정해야 합니다.\r줄간격을 다시 선택하십시오.");
    if (cpi <= 0)
        return QStringLiteral("글자간격(CPI)은 1 이상의 숫자로 지정해야 합니다.\r글자간격을 다시 선택하십시오.");
    if (maxLine() - bottomMargin < 1)
        return QStringLiteral("하단여백이 너무 커서 인쇄할 줄이 없습니다.\r하단여백을 다시 지정하십시오.");
    if (maxChar() < 1)
        return QStringLiteral("용지의 크기를 알 수 없어서 인쇄할 수 없습니다.\r프린터설정을 확인하십시오.");
    return {};
}
