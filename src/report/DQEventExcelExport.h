#pragma once
// The audit viewer's Excel export: the range of DQEVENT.DBF the viewer has narrowed the table
// to, written through the Excel export window with the seven audit columns. The viewer lives
// below this library, so the main program installs the export once at start:
//
//     dq::installEventExcelExport();

#include <QString>

class QWidget;

namespace dq::xbase {
class Dataset;
}

namespace dq {

// Shows the Excel export window (source "DBF", name "DQEVENT") over table, modally.
// targetFile: write there without asking (tests); empty: the save dialog.
void runEventExcelExport(QWidget *parent, xbase::Dataset &table, const QString &targetFile = QString());

// xSetEventExcelExport(runEventExcelExport).
void installEventExcelExport();

} // namespace dq
