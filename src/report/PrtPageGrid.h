#pragma once
// The character grid of a printed page: lines and columns fixed by the lines and characters
// per inch, placed in printer pixels. Line 1 is the first line below the top margin and
// line 0 the one above it; column 1 is the first column after the left margin. Columns count
// CP949 bytes, so a Korean syllable takes two.

#include <QtGlobal>

struct PrtPageGrid {
    int pageWidth = 0;  // printable width in printer pixels
    int pageHeight = 0; // printable height in printer pixels
    int maxLine = 0;    // lines per page
    int maxChar = 0;    // characters per line
    int topMargin = 0;  // lines left blank above line 1
    int leftMargin = 0; // columns left blank before column 1
    int topFine = 0;    // printer dots added to every y
    int leftFine = 0;   // printer dots added to every x

    // A grid without lines or columns places nothing; every position is then 0 plus the
    // fine adjustment.
    bool valid() const { return maxLine > 0 && maxChar > 0; }

    // round((line + topMargin - 1) / maxLine * pageHeight) + topFine
    int y(int line) const;
    // round((col + leftMargin - 1) / maxChar * pageWidth) + leftFine
    int x(int col) const;
    // Pixels of a fraction of a line or a column (round(pageHeight * lines / maxLine)).
    int lineShift(double lines) const;
    int colShift(double cols) const;
    // Pixels taken by a text of that many CP949 bytes.
    int advance(qsizetype bytes) const { return colShift(double(bytes)); }
};
