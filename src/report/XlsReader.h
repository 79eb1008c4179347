#pragma once
// Reader of .xls workbooks (BIFF5/BIFF8 in an OLE2 compound file) over freexl. Texts arrive
// as UTF-8 from freexl whatever the workbook's code page; date-formatted numbers arrive as
// date texts.

#include "WorkbookReader.h"

namespace dq {

class XlsReader : public WorkbookReader {
public:
    bool readFirstSheet(const QString &path, ExcelSheet *sheet, WorkbookError *error,
                        const WorkbookReadOptions &options = {}) override;
};

} // namespace dq
