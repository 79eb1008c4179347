/*
 * Finds the model row that holds a record number, trying up to three look-ups in turn, and touches
 * the view only when one of them succeeds.
 */
#include "ListRecord.h"

#include "Dataset.h"
#include "DatasetTableModel.h"
#include "ListGrid.h"

#include <QSignalBlocker>
#include <QTableView>

namespace dq {

int selectRecord(ListGrid &grid, uint32_t recno)
{
    dq::xbase::DatasetTableModel *model = grid.model();
    dq::xbase::Dataset *table = grid.dataset();
    int row = model->rowOfRecNo(recno);
    if (row < 0 && !table->hasQuery()) {
        // orderEntryNo() is not asked about recno, so its entry is only a candidate: entry 5 is
        // accepted as row 4 only if that row holds recno.
        const int entry = table->orderEntryNo();
        if (entry > 0 && entry <= model->rowCount() && model->recNoAt(entry - 1) == recno)
            row = entry - 1;
    }
    if (row < 0 && table->hasQuery()) {
        const int n = model->rowCount(); // a query's rows are numbered by the model already
        for (int r = 0; r < n && row < 0; ++r)
            if (model->recNoAt(r) == recno)
                row = r;
    }
    if (row >= 0) {
        QTableView *view = grid.view();
        const QSignalBlocker block(view->selectionModel());
        view->selectRow(row);
        view->scrollTo(view->model()->index(row, 0));
        // With the selection's signals held, the view does not hear of the change, so the repaint
        // is asked for here.
        view->viewport()->update();
    }
    return row;
}

} // namespace dq
