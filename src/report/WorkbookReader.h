#pragma once
// Reading the first sheet of a workbook. Two formats: .xls (BIFF8 in an OLE2 compound file,
// read with freexl) and .xlsx (Office Open XML, read by XlsxReader). The format is told by the
// file's first bytes, not by its name, so a renamed file still opens and a text file named
// .xls is refused as what it is.

#include "ExcelSheet.h"

#include <QString>
#include <memory>

namespace dq {

// Why a workbook could not be read; the text is Korean, for the user.
struct WorkbookError {
    enum class Kind { None, NotFound, NotAWorkbook, Damaged, Protected, TooLarge };
    Kind kind = Kind::None;
    QString text;
};

class WorkbookReader {
public:
    virtual ~WorkbookReader() = default;
    // Reads the first sheet of path into *sheet. False with *error filled when the file
    // cannot be read; *sheet is then left empty.
    virtual bool readFirstSheet(const QString &path, ExcelSheet *sheet, WorkbookError *error) = 0;
};

enum class WorkbookFormat { Unknown, Xls, Xlsx };
// The format by the file's signature; Unknown for anything else (or an unreadable file).
WorkbookFormat sniffWorkbookFormat(const QString &path);
// The reader for the file's format, or nullptr when the file is not a workbook.
std::unique_ptr<WorkbookReader> workbookReaderFor(const QString &path);

// Convenience: sniff, pick the reader, read. The error says "not a workbook" for a file of
// any other kind.
bool readWorkbookFirstSheet(const QString &path, ExcelSheet *sheet, WorkbookError *error);

// Upper bounds that keep a hostile file from exhausting memory.
inline constexpr int kWorkbookMaxColumns = 256;          // columns kept per row (A..IV)
inline constexpr int kWorkbookMaxRows = 1048576;         // sheet rows
inline constexpr qint64 kWorkbookMaxPartBytes = 512LL << 20; // one unpacked .xlsx part

} // namespace dq
