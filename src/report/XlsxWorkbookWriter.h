#pragma once
// Writes an export grid as an .xlsx workbook: one sheet, row 1 the titles (bold), then one row
// per record; numbers as numbers shown with their decimals, everything else as text (dates
// stay the text the table holds). Column widths follow the contents.
//
// The package is written with QuaZip and QXmlStreamWriter. libxlsxwriter cannot be used in
// this program: it calls minizip's zipOpen/zipClose, and QuaZip (linked into the same program
// for reading workbooks and for backups) exports functions of the same names with other
// parameters, which the dynamic linker binds libxlsxwriter's calls to.
//
// The workbook is written to a temporary file in the target's folder and moved over the
// target only when complete, so a failed write leaves an older file of the same name intact.

#include "ExcelTypes.h"

#include <QString>
#include <functional>

namespace dq {

class XlsxWorkbookWriter {
public:
    // Called after each data row is written, with the number of rows written so far.
    using Progress = std::function<void(int rowsWritten)>;

    // False with a reason in *error (not for the user: the window shows its own message).
    static bool write(const QString &path, const ExcelGrid &grid, QString *error, const Progress &progress = {});

    // Width of a column in Excel character units for the given texts (CP949 bytes, so a
    // Korean character counts two), between 4 and 60.
    static double fittedWidth(const QStringList &texts);

    static constexpr int kMaxCellChars = 32767; // Excel's limit; longer texts are cut
    static constexpr int kMaxRows = 1048576;    // sheet rows, the title row included
};

} // namespace dq
