/*
 * Exports the audit table by wrapping it as a row source and running the Excel export window over
 * it; the install function registers this as the viewer's export handler.
 */
#include "DQEventExcelExport.h"

#include "DQEventLogic.h"
#include "DatasetExcelTable.h"
#include "TFormDBF2Excel.h"
#include "uDQEvent.h"

namespace dq {

void runEventExcelExport(QWidget *parent, xbase::Dataset &table, const QString &targetFile)
{
    DatasetExcelTable source(&table);
    TFormDBF2Excel window(parent);
    window.Source = QStringLiteral("DBF");
    window.Name = QStringLiteral("DQEVENT");
    window.Table = &source;
    const QStringList &names = DQEventLogic::columnNames();
    const QStringList &captions = DQEventLogic::exportCaptions();
    for (int i = 0; i < names.size(); ++i) {
        // Columns is a flat list of pairs: for i = 3 the field name goes to 6 and its caption to
        // 7.
        window.Columns[size_t(2 * i)] = names[i];
        window.Columns[size_t(2 * i + 1)] = captions[i];
    }
    window.TargetFile = targetFile;
    window.exec();
}

void installEventExcelExport()
{
    xSetEventExcelExport([](QWidget *parent, xbase::Dataset &table) { runEventExcelExport(parent, table); });
}

} // namespace dq
