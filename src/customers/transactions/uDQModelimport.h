#pragma once
// TDQModelimport: shipments from a workbook into DQMODEL.DBF through the import window. Sheet
// columns A to I: first serial, last serial, date, model, standard (규격), importer, map serial,
// dealer code, dealer name. A row without a first serial is empty ("E"); a first serial
// already stored is counted as existing in modes "skip" and "init" ("D") and rewritten in
// mode "over". The first serial is matched over its whole width ("AB1" is not "AB10").

#include "ExcelTypes.h"

class QWidget;
class TFormExcel2DBF;

namespace dq {
class DatasetExcelTable;
}
namespace dq::xbase {
class Dataset;
}

class TDQModelimport {
public:
    dq::xbase::Dataset *Table = nullptr; // the list window's DQMODEL.DBF; not owned

    // Shows the import window modally; the table's order comes back afterwards.
    void Run(QWidget *parent = nullptr);
    // Hands the window this importer, its row routine and the sink (Run does this).
    void prepare(TFormExcel2DBF &window, dq::DatasetExcelTable &sink);
    void ImportRow(const QString &mode, const TExcelCells &cells, QString &answer);
};
