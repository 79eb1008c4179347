#pragma once
// How the cash-receipt lists look over a DatasetTableModel: the register's columns and
// titles, the mark column reading "선택" for the rows this showing marked, amounts grouped,
// text columns red for "승인취소" and blue for "승인실패" rows, the sort tag's column yellow.

#include "ListGrid.h"

#include <QIdentityProxyModel>
#include <QColor>
#include <QStringList>

#include <functional>

namespace dq::xbase {
class DatasetTableModel;
}

class ECashListModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // The register's columns in order (DQEC99 first) and the title of a column.
    static QStringList registerColumns();
    static QString caption(const QString &field);
    // Adds fields to model with their titles and alignments (numbers right-aligned).
    static void addColumns(dq::xbase::DatasetTableModel &model, const QStringList &fields);
    // The same fields declared for a ListGrid (titles, amounts); alignColumns then centres
    // the short text columns of the grid's model.
    static std::vector<dq::ListColumn> listColumns(const QStringList &fields);
    static void alignColumns(dq::xbase::DatasetTableModel &model);

    // Whether a row (record number, stored DQEC99) shows "선택"; unset: never.
    std::function<bool(uint32_t recno, const QString &storedMark)> isMarked;
    QString sortField;

    QVariant data(const QModelIndex &index, int role) const override;

private:
    int columnOf(const QString &field) const;
};

// The light yellow (10414076, $9EE7FC) the text of a coloured state ("승인취소", "승인실패")
// takes on the selected row, so the state stays visible under the selection.
class ECashRowDelegate {
public:
    static QColor selectedStateColour();
};
