/*
 * Connects the list editor to Excel in both directions: one callback exports a table through the
 * export window, the other reads a workbook into rows of text. Both work only after
 * installTxTableExcel() has registered them.
 */
#include "TxTableExcel.h"

#include "DatasetExcelTable.h"
#include "TFormDBF2Excel.h"
#include "TxTable.h"
#include "WorkbookReader.h"

namespace dq {

TCellArray txTableExportColumns(const QStringList &fields)
{
    // The array holds pairs, the field at 2i and its title at 2i+1, so two fields fill slots 0 and
    // 2. Fields without room for a whole pair are dropped.
    TCellArray columns;
    for (int i = 0; i < fields.size() && 2 * i + 1 < int(columns.size()); ++i)
        columns[size_t(2 * i)] = fields.at(i);
    return columns;
}

void runTxTableExcelExport(QWidget *parent, xbase::Dataset &table, const QStringList &fields,
                           const QString &targetFile)
{
    // Declared before the window, so it outlives the window that points to it.
    DatasetExcelTable source(&table);
    TFormDBF2Excel window(parent);
    window.Source = QStringLiteral("DBF");
    window.Name = QStringLiteral("TableData");
    window.Table = &source;
    window.Columns = txTableExportColumns(fields);
    window.TargetFile = targetFile;
    window.exec();
}

bool loadTxTableWorkbook(const QString &path, QList<QStringList> &rows)
{
    rows.clear();
    ExcelSheet sheet;
    WorkbookError error;
    if (!readWorkbookFirstSheet(path, &sheet, &error))
        return false;
    // Gives every row the same number of texts.
    const int columns = sheet.columnCount();
    for (int r = 0; r < sheet.rows.size(); ++r) {
        QStringList row;
        for (int c = 0; c < columns; ++c)
            row << sheet.text(r, c);
        rows << row;
    }
    return true;
}

void installTxTableExcel()
{
    // A default argument is not part of a function's type, so a lambda supplies the
    // three-parameter form.
    xSetTxTableExcelExport([](QWidget *parent, xbase::Dataset &table, const QStringList &fields) {
        runTxTableExcelExport(parent, table, fields);
    });
    xSetTxTableWorkbookLoader(loadTxTableWorkbook);
}

} // namespace dq
