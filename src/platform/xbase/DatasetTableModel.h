#pragma once
// A table model over a Dataset for list windows: one row per row the dataset's moves would
// visit (current order, scope, query, deleted-rows setting), one column per chosen field.
//
// Only the rows in view are read. Rows are fetched in small blocks by walking the order from
// the nearest row already read (an anchor); a jump far from every anchor (a scroll-bar drag)
// goes straight to the entry at that position of the index (or record number in record
// order). The dataset's current row never moves: the model reads through the dataset's own
// list calls (Dataset::readRowsAfter ...).
//
// Row count. With a query, every row is tested once (one pass over the table) and the count
// and row positions are exact. Without one, the count comes from the index alone (entries of
// the order within the scope, or the record count): exact while deleted rows are shown. When
// deleted rows are hidden it is an upper bound (deleted rows keep their keys); rows are then
// placed by walking, and when a walk meets the end of the order before the counted end, the
// surplus rows are removed (rowsRemoved) once control returns to the event loop. A jump by
// position can then land a few rows late (by the number of hidden rows before it) until a
// walk from an anchor reaches there.
// Where every row has one entry in the order (Dataset::orderEntryBound()) the rows show at
// once: the count is the record count, taken as an upper bound, and the index is counted
// only when countIsExact() is asked.
//
// Refresh. refresh() compares the dataset's change stamp (rows stored through it, record
// count, index changes by any process, order, query, scope) and re-reads: a changed order,
// query or scope resets the model; otherwise the count is corrected (rows inserted or removed
// at the end) and every row is read again when shown. setRefreshInterval() polls on a timer.
// Changes of non-key columns by other processes are only seen with the next change that
// touches the index or the record count, or after reload().
//
// Header: captions (Qt::DisplayRole / Qt::EditRole), the field name (Qt::UserRole) and the
// alignment (Qt::TextAlignmentRole: of the header and the cells, unset unless given) per
// column; the cells' alignment alone, as shown (set, or by the column's type), under
// kCellAlignmentRole, whose setting leaves the header as it is. setHeaderData() takes all four.
// Cells: Qt::DisplayRole / Qt::EditRole the column text (character columns without their
// trailing blanks), Qt::TextAlignmentRole the column's alignment (numbers right-aligned
// unless set), Qt::UserRole the record number.
//
// A failed read (a damaged index, a file that cannot be read) shows no blank rows: the rows
// from the first one not read on are removed once control returns to the event loop, and
// readFailed() tells why, with the engine's status naming the file. readError() keeps it until
// the next reload. A dataset whose index is known damaged (Dataset::indexDamage()) shows no
// rows in an index order and tells the damage in every order, also where its rows come from
// the table (record order, a query).
//
// The dataset must outlive the model (or the model be given nullptr first). GUI thread only.

#include "Dataset.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>

#include <map>
#include <vector>

class QTimer;

namespace dq::xbase {

class DatasetTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Header role of the cells' alignment (see the header comment).
    static constexpr int kCellAlignmentRole = Qt::UserRole + 1;

    explicit DatasetTableModel(Dataset *dataset, QObject *parent = nullptr);
    ~DatasetTableModel() override;

    // Another dataset: every row is read again. nullptr detaches the model: the rows read
    // so far (those on screen) stay shown as they are, with the count, and nothing is read
    // until a dataset is given again, so the dataset may meanwhile be walked, narrowed or
    // closed (a window behind a modal dialog keeps its list).
    void setDataset(Dataset *dataset);
    Dataset *dataset() const { return dataset_; }

    // The columns: field names of the dataset and their captions (a missing caption is the
    // field name). Resets the model.
    void setColumns(const QStringList &fields, const QStringList &captions = {});
    void addColumn(const QString &field, const QString &caption = QString(), Qt::Alignment alignment = {});
    QString columnField(int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role = Qt::EditRole) override;

    // The record number shown in a row, 0 when there is none (the row is read when needed).
    uint32_t recNoAt(int row) const;
    // The row showing record recno among the rows read so far; -1 when not known.
    int rowOfRecNo(uint32_t recno) const;
    // Whether rowCount() is exact (see the header comment). Counts the index when the
    // count is still the record count.
    bool countIsExact() const;
    // Rows held in memory now (for tests of the window).
    int cachedRows() const { return int(rows_.size()); }
    // Why rows could not be read since the last reload (OK while every read succeeded).
    const Status &readError() const { return readError_; }

    // Polls refresh() every ms milliseconds; 0 stops it.
    void setRefreshInterval(int ms);
    int refreshInterval() const;

signals:
    // Counting or reading rows failed; the rows not read are no longer shown.
    void readFailed(const dq::xbase::Status &error);

public slots:
    // Re-reads when the dataset's table, order, scope or query changed.
    void refresh();
    // Forgets every row read and counts again.
    void reload();

private:
    struct Column {
        QString field;
        int index = -1; // in the dataset's layout
        QString caption;
        Qt::Alignment alignment; // header and cells
        Qt::Alignment cells;     // cells only, over alignment
        bool numeric = false;    // an 'N' column, as last seen in a dataset
    };
    // A row as read: its record image, its cells decoded when first asked for (a fetch reads
    // more rows than are in view). Memo cells are read at once, while the record's memo
    // pointers are still those of the memo file.
    struct CachedRow {
        uint32_t recno = 0;
        QByteArray key;
        QByteArray record;
        mutable QVector<QString> values;
        mutable QVector<bool> decoded;
    };
    QString cell(const CachedRow &r, int column) const;

    Qt::Alignment cellAlignment(const Column &c) const;
    int countRows();
    void countEntries();
    void resolveColumns();
    const CachedRow *row(int r) const;
    void fetch(int r) const;
    void store(int r, const Dataset::ListRow &lr) const;
    void trim(int around) const;
    void endMetAt(int rows) const;
    void noteReadFailure(const Status *why = nullptr, bool keepRows = false) const;
    void applyCount(int n);
    Dataset::ListRow anchor(int r) const;

    Dataset *dataset_ = nullptr;
    std::vector<Column> columns_;
    int count_ = 0;
    bool exact_ = true;
    bool boundOnly_ = false;          // count_ is the record count; the index is not counted
    bool byNumbers_ = false;          // query: rows addressed through recnos_
    std::vector<uint32_t> recnos_;
    Dataset::ChangeStamp stamp_;
    mutable std::map<int, CachedRow> rows_;
    mutable bool shrinkPending_ = false;
    mutable int shrinkTo_ = 0;
    QTimer *timer_ = nullptr;
    mutable Status readError_;
    mutable bool failurePending_ = false;
    mutable bool shrinkOnFailure_ = true; // the failure pending removes the rows not read
};

} // namespace dq::xbase
