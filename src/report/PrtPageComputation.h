#pragma once
// The character grid of a page: how many lines and characters fit the printable area of
// the chosen printer at the chosen lines and characters per inch. Computed by the page-
// setup dialog when it is shown, after the printer setup and when it closes.

#include "PrinterCatalog.h"

#include <QString>

struct PrtPageLayout {
    bool hasPrinter = false;
    PrinterMetrics metrics; // resolution and printable pixels
    int lpi = 0;
    int cpi = 0;
    double lines = 0; // lines per page, with its fraction
    double chars = 0; // characters per line, already rounded

    double heightInches() const;
    double widthInches() const;
    int heightMm() const;
    int widthMm() const;
    QString linesText() const; // "%4.0f Line"
    QString charsText() const; // "%4.0f Char"
    int maxLine() const;       // lines rounded
    int maxChar() const;

    // Why no output can be made on this grid (lines or characters per inch of 0 or not a
    // number, a bottom margin that leaves no line); empty when it can.
    QString refusal(int bottomMargin) const;
};

// The page when no printer is installed: 4,676 x 6,744 pixels at 600 dots per inch.
PrinterMetrics xPrtNoPrinterMetrics();

// lines = height / dpiY * lpi; chars = round(cpi * width / dpiX). An lpi or cpi of 0 or
// less gives 0 lines or characters, never a division by zero.
PrtPageLayout xPrtComputePage(bool hasPrinter, const PrinterMetrics &metrics, int lpi, int cpi);
