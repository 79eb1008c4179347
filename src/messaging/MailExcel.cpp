/*
 * Turns a grid of texts into a workbook and back, leaving the file format to the dq reader and
 * writer. write() hands over the header apart from the data rows, while read() returns the sheet's
 * rows alike, with no header split off.
 */
#include "MailExcel.h"

#include "ExcelSheet.h"
#include "ExcelTypes.h"
#include "WorkbookReader.h"
#include "XlsxWorkbookWriter.h"

QString MailExcel::defaultFileName(const QDate &date)
{
    return QStringLiteral("MAIL-") + date.toString(QStringLiteral("-yy-MM-dd")) + QStringLiteral(".XLSX");
}

bool MailExcel::write(const QString &path, const QStringList &header, const QList<QStringList> &cells, QString *error)
{
    dq::ExcelGrid grid;
    grid.titles = header;
    for (const QStringList &row : cells) {
        QList<dq::ExcelValue> values;
        for (const QString &text : row)
            values.append(dq::ExcelValue::fromText(text));
        grid.rows.append(values);
    }
    return dq::XlsxWorkbookWriter::write(path, grid, error);
}

bool MailExcel::read(const QString &path, QList<QStringList> &rows, QString *error)
{
    // Cleared before reading, so a failed read leaves the list empty.
    rows.clear();
    dq::ExcelSheet sheet;
    dq::WorkbookError e;
    if (!dq::readWorkbookFirstSheet(path, &sheet, &e)) {
        if (error)
            *error = e.text;
        return false;
    }
    // Every row gets the sheet's full column count, so all returned rows are equally long.
    const int columns = sheet.columnCount();
    for (int r = 0; r < sheet.rows.size(); ++r) {
        QStringList row;
        for (int c = 0; c < columns; ++c)
            row << sheet.text(r, c);
        rows.append(row);
    }
    return true;
}
