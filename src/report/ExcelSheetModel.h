#pragma once
// The import window's grid over a loaded sheet: sheet row 1 is the horizontal header (the
// titles), sheet rows 2.. are the rows, the vertical header numbers them as the sheet does.

#include "ExcelSheet.h"

#include <QAbstractTableModel>

namespace dq {

class ExcelSheetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setSheet(const ExcelSheet &sheet);
    void clear() { setSheet({}); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    ExcelSheet sheet_;
    int columns_ = 0;
};

} // namespace dq
