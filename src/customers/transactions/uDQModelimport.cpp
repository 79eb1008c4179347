/*
 * Reads shipment rows from a workbook into an open table through a modal import window. Run puts
 * the table in serial order, prepare connects the window to this object, and the window's row
 * callback leads to ImportRow. ImportRow itself only checks the table and its order, answering F
 * when either fails, and leaves the storing to DQModelLogic.
 */
#include "customers/transactions/uDQModelimport.h"

#include "customers/transactions/DQModelLogic.h"
#include "Dataset.h"
#include "DatasetExcelTable.h"
#include "TFormExcel2DBF.h"
#include "TFormExcel2Stat.h"
#include "xModule.h"

void TDQModelimport::ImportRow(const QString &mode, const TExcelCells &cells, QString &answer)
{
    if (!Table || !Table->isOpen()) {
        answer = QStringLiteral("F");
        return;
    }
    // Mode "init" reopens the emptied table in record order: the serial is sought in its tag.
    if (Table->order() == 0 && !Table->setOrder(QStringLiteral("DQMODEL01"))) {
        answer = QStringLiteral("F");
        return;
    }
    QStringList row;
    for (int i = 0; i < 9; ++i)
        row << cells[size_t(i)];
    answer = DQModelLogic::importRow(*Table, mode, row);
}

void TDQModelimport::prepare(TFormExcel2DBF &window, dq::DatasetExcelTable &sink)
{
    window.HintText = QStringLiteral("표준 엑셀포맷을 지원합니다.");
    window.Importer = this;
    window.RowCallback = [](void *importer, const QString &mode, const TExcelCells &cells, QString &answer) {
        static_cast<TDQModelimport *>(importer)->ImportRow(mode, cells, answer);
    };
    window.Table = &sink;
    window.AskMode = [&window] {
        const dq::ExcelImportMode mode = TFormExcel2Stat::ask(&window);
        // Emptying the table needs the delete right; without it the choice is turned into Stop
        // after a message.
        if (mode == dq::ExcelImportMode::Init && !xRightDelete()) {
            xMessage(QStringLiteral("자료를 모두 지우고 불러오려면 삭제권한이 있어야 합니다.\r\r확인 후 다시 작업바랍니다."));
            return dq::ExcelImportMode::Stop;
        }
        return mode;
    };
}

void TDQModelimport::Run(QWidget *parent)
{
    if (!Table || !Table->isOpen())
        return;
    const int oldOrder = Table->order();
    Table->setOrder(QStringLiteral("DQMODEL01"));
    // The sink is declared before the window, which holds a pointer to it, and so is destroyed
    // after the window.
    dq::DatasetExcelTable sink(Table);
    TFormExcel2DBF window(parent);
    prepare(window, sink);
    window.exec();
    if (Table->isOpen())
        Table->setOrder(oldOrder);
}
