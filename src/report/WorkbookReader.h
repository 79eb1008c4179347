#pragma once
// Reading the first sheet of a workbook. Two formats: .xls (BIFF8 in an OLE2 compound file,
// read with freexl) and .xlsx (Office Open XML, read by XlsxReader). The format is told by the
// file's first bytes, not by its name, so a renamed file still opens and a text file named
// .xls is refused as what it is.

#include "ExcelSheet.h"

#include <QString>
#include <functional>
#include <memory>

namespace dq {

// Why a workbook could not be read; the text is Korean, for the user.
struct WorkbookError {
    enum class Kind { None, NotFound, NotAWorkbook, Damaged, Protected, TooLarge, Cancelled };
    Kind kind = Kind::None;
    QString text;
};

// How a read reports on a big sheet. progress gets the bytes (or rows) read so far and the
// total; returning false cancels the read (WorkbookError::Kind::Cancelled). It is called
// every few hundred rows, not per cell.
struct WorkbookReadOptions {
    std::function<bool(qint64 done, qint64 total)> progress;
};

class WorkbookReader {
public:
    virtual ~WorkbookReader() = default;
    // Reads the first sheet of path into *sheet. False with *error filled when the file
    // cannot be read; *sheet is then left empty. A workbook beyond the limits below is
    // refused from its directory and dimensions, before anything is unpacked, with a text
    // that names the file.
    virtual bool readFirstSheet(const QString &path, ExcelSheet *sheet, WorkbookError *error,
                                const WorkbookReadOptions &options = {}) = 0;
};

enum class WorkbookFormat { Unknown, Xls, Xlsx };
// The format by the file's signature; Unknown for anything else (or an unreadable file).
WorkbookFormat sniffWorkbookFormat(const QString &path);
// The reader for the file's format, or nullptr when the file is not a workbook.
std::unique_ptr<WorkbookReader> workbookReaderFor(const QString &path);

// Convenience: sniff, pick the reader, read. The error says "not a workbook" for a file of
// any other kind.
bool readWorkbookFirstSheet(const QString &path, ExcelSheet *sheet, WorkbookError *error,
                            const WorkbookReadOptions &options = {});

// Upper bounds that keep a hostile file from exhausting memory and time.
inline constexpr int kWorkbookMaxColumns = 256;          // columns kept per row (A..IV)
inline constexpr int kWorkbookMaxRows = 1048576;         // sheet rows
inline constexpr qint64 kWorkbookMaxCells = 5000000;     // cells of the sheet (declared or read)
inline constexpr qint64 kWorkbookMaxPartBytes = 256LL << 20;     // one unpacked .xlsx part
inline constexpr qint64 kWorkbookMaxUnpackedBytes = 320LL << 20; // the parts read, together
// A part above kWorkbookBombMinBytes that unpacks to more than kWorkbookMaxRatio times its
// packed size is a zip bomb: sheet XML packs some 5 to 30 times.
inline constexpr qint64 kWorkbookBombMinBytes = 16LL << 20;
inline constexpr int kWorkbookMaxRatio = 100;
// An .xls file is read whole into memory by its reader.
inline constexpr qint64 kWorkbookMaxXlsBytes = 256LL << 20;

// The texts of a refused workbook, naming the file.
QString workbookTooLargeText(const QString &path, const QString &why);
QString workbookCancelledText(const QString &path);

} // namespace dq
