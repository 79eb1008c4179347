#include "XlsReader.h"

#include <QFile>
#include <QFileInfo>
#include <freexl.h>

namespace dq {

namespace {

// Closes the freexl handle on every way out.
struct FreexlHandle {
    const void *h = nullptr;
    ~FreexlHandle()
    {
        if (h)
            freexl_close(h);
    }
};

WorkbookError damaged(int code)
{
    return {WorkbookError::Kind::Damaged,
            QStringLiteral("엑셀 파일이 손상되었거나 읽을 수 없는 형식입니다. (오류 %1)").arg(code)};
}

} // namespace

bool XlsReader::readFirstSheet(const QString &path, ExcelSheet *sheet, WorkbookError *error,
                               const WorkbookReadOptions &options)
{
    // freexl reads the whole compound file into memory before it answers anything.
    if (QFileInfo(path).size() > kWorkbookMaxXlsBytes) {
        *error = {WorkbookError::Kind::TooLarge,
                  workbookTooLargeText(path, QStringLiteral("파일 크기가 %1 MB를 넘습니다.").arg(kWorkbookMaxXlsBytes >> 20))};
        return false;
    }
    FreexlHandle file;
    const QByteArray native = QFile::encodeName(path);
    int rc = freexl_open(native.constData(), &file.h);
    if (rc != FREEXL_OK) {
        *error = damaged(rc);
        return false;
    }
    unsigned int info = 0;
    if (freexl_get_info(file.h, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
        *error = {WorkbookError::Kind::Protected, QStringLiteral("암호가 걸린 엑셀 파일은 읽을 수 없습니다.")};
        return false;
    }
    unsigned int sheets = 0;
    if (freexl_get_info(file.h, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0) {
        *error = {WorkbookError::Kind::Damaged, QStringLiteral("엑셀 파일에 시트가 없습니다.")};
        return false;
    }
    rc = freexl_select_active_worksheet(file.h, 0);
    if (rc != FREEXL_OK) {
        *error = damaged(rc);
        return false;
    }
    const char *name = nullptr;
    if (freexl_get_worksheet_name(file.h, 0, &name) == FREEXL_OK && name)
        sheet->name = QString::fromUtf8(name);

    unsigned int rows = 0;
    unsigned short columns = 0;
    rc = freexl_worksheet_dimensions(file.h, &rows, &columns);
    if (rc != FREEXL_OK) {
        *error = damaged(rc);
        return false;
    }
    const int keptColumns = qMin<int>(columns, kWorkbookMaxColumns);
    if (rows > static_cast<unsigned int>(kWorkbookMaxRows)) {
        *error = {WorkbookError::Kind::TooLarge, workbookTooLargeText(path, QStringLiteral("행이 %1개를 넘습니다.").arg(kWorkbookMaxRows))};
        return false;
    }
    if (qint64(rows) * keptColumns > kWorkbookMaxCells) {
        *error = {WorkbookError::Kind::TooLarge,
                  workbookTooLargeText(path, QStringLiteral("셀이 %1개를 넘습니다. (%2행 × %3열)").arg(kWorkbookMaxCells).arg(rows).arg(keptColumns))};
        return false;
    }

    sheet->rows.reserve(rows);
    for (unsigned int r = 0; r < rows; ++r) {
        if (options.progress && r % 512 == 0 && !options.progress(r, rows)) {
            *error = {WorkbookError::Kind::Cancelled, workbookCancelledText(path)};
            return false;
        }
        QList<ExcelCell> row;
        for (int c = 0; c < keptColumns; ++c) {
            FreeXL_CellValue v;
            rc = freexl_get_cell_value(file.h, r, static_cast<unsigned short>(c), &v);
            if (rc != FREEXL_OK) {
                *error = damaged(rc);
                return false;
            }
            ExcelCell cell;
            switch (v.type) {
            case FREEXL_CELL_INT: cell = ExcelCell::ofNumber(v.value.int_value); break;
            case FREEXL_CELL_DOUBLE: cell = ExcelCell::ofNumber(v.value.double_value); break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT: cell = ExcelCell::ofText(QString::fromUtf8(v.value.text_value)); break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME: cell = ExcelCell::ofDate(QString::fromUtf8(v.value.text_value)); break;
            default: break;
            }
            row << cell;
        }
        while (!row.isEmpty() && row.last().kind == ExcelCell::Kind::Empty)
            row.removeLast();
        sheet->rows << row;
    }
    while (!sheet->rows.isEmpty() && sheet->rows.last().isEmpty())
        sheet->rows.removeLast();
    return true;
}

} // namespace dq
