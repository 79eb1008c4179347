#pragma once
// The Excel side of the code-value list editor (TxTable): the export of a list through the
// Excel export window and the reading of a workbook for the list import. The editor lives in
// the foundation library, which cannot reach this one; the program installs both at start:
//
//     dq::installTxTableExcel();

#include "ExcelTypes.h"

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace dq::xbase {
class Dataset;
}

namespace dq {

// The export's column list: the list's field(s), each with an empty title.
TCellArray txTableExportColumns(const QStringList &fields);

// Shows the Excel export window (source "DBF", name "TableData") over the open DQWITH.DBF with
// the list's field(s), modally. targetFile: write there without asking; empty: the save dialog.
void runTxTableExcelExport(QWidget *parent, xbase::Dataset &table, const QStringList &fields,
                           const QString &targetFile = QString());

// The first sheet of the workbook as texts, one list per sheet row (cells as Excel shows
// them). False when the file cannot be read.
bool loadTxTableWorkbook(const QString &path, QList<QStringList> &rows);

// xSetTxTableExcelExport(runTxTableExcelExport) and xSetTxTableWorkbookLoader(loadTxTableWorkbook).
void installTxTableExcel();

} // namespace dq
