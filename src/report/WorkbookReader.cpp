/*
 * Chooses a reader by the file's leading bytes and reads the first sheet through it.
 * readWorkbookFirstSheet() is the entry that ties the steps together and reports each failure as a
 * kind plus a text for the user.
 */
#include "WorkbookReader.h"

#include "XlsReader.h"
#include "XlsxReader.h"

#include <QFile>
#include <QFileInfo>

namespace dq {

WorkbookFormat sniffWorkbookFormat(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return WorkbookFormat::Unknown;
    // A file shorter than eight bytes gives a shorter array and simply matches nothing. A match
    // proves only the container, since other documents share both signatures.
    const QByteArray head = f.read(8);
    if (head == QByteArray::fromHex("D0CF11E0A1B11AE1"))
        return WorkbookFormat::Xls;
    if (head.startsWith("PK\x03\x04"))
        return WorkbookFormat::Xlsx;
    return WorkbookFormat::Unknown;
}

std::unique_ptr<WorkbookReader> workbookReaderFor(const QString &path)
{
    switch (sniffWorkbookFormat(path)) {
    case WorkbookFormat::Xls: return std::make_unique<XlsReader>();
    case WorkbookFormat::Xlsx: return std::make_unique<XlsxReader>();
    case WorkbookFormat::Unknown: break;
    }
    return nullptr;
}

QString workbookTooLargeText(const QString &path, const QString &why)
{
    // The two-argument arg() replaces both places in one pass, so a "%2" inside a file name stays
    // as it is.
    return QStringLiteral("엑셀 파일이 너무 커서 읽지 않았습니다.\r%1\r\r%2").arg(QFileInfo(path).fileName(), why);
}

QString workbookCancelledText(const QString &path)
{
    return QStringLiteral("엑셀 파일 읽기를 취소하였습니다.\r%1").arg(QFileInfo(path).fileName());
}

bool readWorkbookFirstSheet(const QString &path, ExcelSheet *sheet, WorkbookError *error,
                            const WorkbookReadOptions &options)
{
    *sheet = ExcelSheet();
    *error = WorkbookError();
    // Also refuses a folder.
    if (!QFileInfo(path).isFile()) {
        *error = {WorkbookError::Kind::NotFound, QStringLiteral("파일이 없습니다.")};
        return false;
    }
    auto reader = workbookReaderFor(path);
    if (!reader) {
        *error = {WorkbookError::Kind::NotAWorkbook,
                  QStringLiteral("엑셀 통합문서(.xls, .xlsx)가 아닙니다.")};
        return false;
    }
    // The reader has filled the error; clearing the sheet drops any rows it read before failing.
    if (!reader->readFirstSheet(path, sheet, error, options)) {
        *sheet = ExcelSheet();
        return false;
    }
    return true;
}

} // namespace dq
