#pragma once
// Reader of .xlsx workbooks: the zip container through QuaZip, the XML parts through
// QXmlStreamReader. Reads the first sheet of the workbook with its shared strings, inline
// strings, numbers, booleans, error values and date-formatted numbers (told by the cell's
// style). Formulas give their cached value. Phonetic guides are left out of texts.

#include "WorkbookReader.h"

namespace dq {

class XlsxReader : public WorkbookReader {
public:
    bool readFirstSheet(const QString &path, ExcelSheet *sheet, WorkbookError *error,
                        const WorkbookReadOptions &options = {}) override;
};

} // namespace dq
