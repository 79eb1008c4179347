/*
 * Switches a list window between viewing and typing, and keeps its grid and table on the same
 * record. One call of applyEntryMode sets the controls from the mode, so it never leaves the grid
 * and the save button enabled together. goToGridRow carries the grid's row to the table and
 * selectGridRecord goes the other way, both by record number.
 */
#include "EntryModes.h"

#include "Dataset.h"
#include "DatasetTableModel.h"
#include "GridRow.h"
#include "xEdit.h"
#include "xModule.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTableView>

void applyEntryMode(const EntryModeParts &parts, EntryMode mode)
{
    const bool view = mode == EntryMode::View;
    parts.box->setTitle(view ? QStringLiteral("자료조회")
                             : mode == EntryMode::New ? QStringLiteral("신규입력") : QStringLiteral("자료수정"));
    parts.grid->setEnabled(view);
    // With writable false the three buttons stay off even in view, whatever the user's rights.
    const bool writes = view && parts.writable;
    parts.add->setEnabled(writes && xRightAdd());
    parts.edit->setEnabled(writes && xRightEdit());
    parts.remove->setEnabled(writes && xRightDelete());
    parts.save->setEnabled(!view);
    if (parts.cancel)
        parts.cancel->setEnabled(!view);
    if (parts.close)
        parts.close->setEnabled(view);
    // The search goes through nested children too, so a TxEdit inside a sub-widget of the box is
    // recoloured as well.
    for (TxEdit *e : parts.box->findChildren<TxEdit *>())
        e->setColor(view ? QColor(235, 235, 235) : QColor(Qt::white));
}

QPushButton *entryButton(const QString &text, const char *name)
{
    auto *b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

TxEdit *entryField(const char *name, int length)
{
    auto *e = new TxEdit;
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(length);
    return e;
}

void goToGridRow(QTableView *grid, dq::xbase::DatasetTableModel *model, dq::xbase::Dataset &table)
{
    const QModelIndex i = grid->currentIndex();
    if (i.isValid() && table.isOpen()) {
        // Record number 0 stands for no record; table then stays where it is.
        const uint32_t rec = model->recNoAt(i.row());
        if (rec != 0)
            table.go(rec);
    }
}

void selectGridRecord(QTableView *grid, dq::xbase::DatasetTableModel *model, uint32_t recno)
{
    // Found also where the model has not read the row yet (a line just added far down).
    const int row = recno != 0 && model->dataset() ? dq::gridRowOfRecord(*model, *model->dataset(), recno) : -1;
    if (row >= 0)
        grid->selectRow(row);
}
