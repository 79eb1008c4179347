/*
 * Presents a copy of a loaded sheet as a read-only Qt table, with sheet row 0 split off as the
 * header. setSheet replaces the copy inside a model reset and caches its width, which the other
 * methods use as their column limit.
 */
#include "ExcelSheetModel.h"

namespace dq {

void ExcelSheetModel::setSheet(const ExcelSheet &sheet)
{
    beginResetModel();
    sheet_ = sheet;
    columns_ = sheet_.columnCount();
    endResetModel();
}

int ExcelSheetModel::rowCount(const QModelIndex &parent) const
{
    // The header row is not counted, so 5 sheet rows give 4; qMax keeps an empty sheet at 0
    // instead of -1.
    return parent.isValid() ? 0 : qMax(0, int(sheet_.rows.size()) - 1);
}

int ExcelSheetModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : columns_; }

QVariant ExcelSheetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columns_)
        return {};
    const ExcelCell cell = sheet_.cell(index.row() + 1, index.column());
    if (role == Qt::DisplayRole)
        return cell.displayText();
    if (role == Qt::TextAlignmentRole && cell.kind == ExcelCell::Kind::Number)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant ExcelSheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || section < 0)
        return {};
    // Model row 0 is sheet row 2 in the sheet's own numbering.
    if (orientation == Qt::Vertical)
        return section < rowCount() ? QVariant(section + 2) : QVariant();
    if (section >= columns_)
        return {};
    const QString title = sheet_.text(0, section).trimmed();
    return title.isEmpty() ? excelColumnName(section) : title;
}

} // namespace dq
