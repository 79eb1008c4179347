/*
 * Turns lines and columns into printer pixels, rounding each position from the page edge so that
 * errors do not add up.
 */
#include "PrtPageGrid.h"

#include <cmath>

int PrtPageGrid::lineShift(double lines) const
{
    return maxLine > 0 ? int(std::lround(lines / maxLine * pageHeight)) : 0;
}

int PrtPageGrid::colShift(double cols) const
{
    return maxChar > 0 ? int(std::lround(cols / maxChar * pageWidth)) : 0;
}

int PrtPageGrid::y(int line) const { return lineShift(double(line + topMargin - 1)) + topFine; }

int PrtPageGrid::x(int col) const { return colShift(double(col + leftMargin - 1)) + leftFine; }
