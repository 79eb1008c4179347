#include "DatasetTableModel.h"

#include <QTimer>

#include <algorithm>
#include <cstdlib>

namespace dq::xbase {

namespace {

constexpr int kBlock = 64;        // rows read per fetch
constexpr int kFirstBlock = 32;   // the first fetch from the top: one screen of a list window
constexpr int kWalkLimit = 256;   // farther than this from every anchor: jump by position
constexpr int kMaxCached = 2048;  // rows kept; the farthest from the rows in view go first

QString trimmedRight(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return s.left(n);
}

} // namespace

DatasetTableModel::DatasetTableModel(Dataset *dataset, QObject *parent)
    : QAbstractTableModel(parent), dataset_(dataset)
{
    reload();
}

DatasetTableModel::~DatasetTableModel() = default;

void DatasetTableModel::setDataset(Dataset *dataset)
{
    if (!dataset) {
        // Detached while other work walks, narrows or closes the table (a report, a label
        // print, a bulk change behind a modal window): the rows on screen stay as they were
        // read, and nothing is read until a dataset is given again.
        dataset_ = nullptr;
        shrinkPending_ = false;
        return;
    }
    dataset_ = dataset;
    reload();
}

void DatasetTableModel::setColumns(const QStringList &fields, const QStringList &captions)
{
    beginResetModel();
    columns_.clear();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        Column c;
        c.field = fields[i].trimmed();
        c.caption = i < captions.size() ? captions[i] : c.field;
        columns_.push_back(c);
    }
    resolveColumns();
    rows_.clear();
    endResetModel();
}

void DatasetTableModel::addColumn(const QString &field, const QString &caption, Qt::Alignment alignment)
{
    const int at = int(columns_.size());
    beginInsertColumns(QModelIndex(), at, at);
    Column c;
    c.field = field.trimmed();
    c.caption = caption.isEmpty() ? c.field : caption;
    c.alignment = alignment;
    columns_.push_back(c);
    resolveColumns();
    rows_.clear(); // cached rows hold the old columns' values
    endInsertColumns();
}

QString DatasetTableModel::columnField(int column) const
{
    return column >= 0 && size_t(column) < columns_.size() ? columns_[size_t(column)].field : QString();
}

void DatasetTableModel::resolveColumns()
{
    for (Column &c : columns_) {
        c.index = dataset_ && dataset_->isOpen() ? dataset_->fieldIndex(c.field) : -1;
        if (c.index >= 0)
            c.numeric = dataset_->fieldType(c.field) == 'N';
    }
}

int DatasetTableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : count_; }
int DatasetTableModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QVariant DatasetTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count_ || size_t(index.column()) >= columns_.size())
        return QVariant();
    const Column &c = columns_[size_t(index.column())];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(cellAlignment(c));
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::UserRole)
        return QVariant();
    const CachedRow *r = row(index.row());
    if (!r)
        return QVariant();
    if (role == Qt::UserRole)
        return QVariant::fromValue(r->recno);
    return cell(*r, index.column());
}

QString DatasetTableModel::cell(const CachedRow &r, int column) const
{
    if (column < 0 || column >= r.values.size())
        return QString();
    if (!r.decoded[column]) {
        const Column &col = columns_[size_t(column)];
        Dataset::ListRow lr;
        lr.recno = r.recno;
        lr.record = r.record;
        r.values[column] = col.index >= 0 && dataset_ ? trimmedRight(dataset_->rowField(lr, col.index)) : QString();
        r.decoded[column] = true;
    }
    return r.values[column];
}

QVariant DatasetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || size_t(section) >= columns_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const Column &c = columns_[size_t(section)];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return c.caption;
    case Qt::UserRole: return c.field;
    case Qt::TextAlignmentRole: return c.alignment ? QVariant::fromValue(c.alignment) : QVariant();
    case kCellAlignmentRole: return int(cellAlignment(c));
    default: return QVariant();
    }
}

Qt::Alignment DatasetTableModel::cellAlignment(const Column &c) const
{
    if (c.cells)
        return c.cells;
    if (c.alignment)
        return c.alignment;
    return c.numeric ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter;
}

bool DatasetTableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || section < 0 || size_t(section) >= columns_.size())
        return false;
    Column &c = columns_[size_t(section)];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: c.caption = value.toString(); break;
    case Qt::UserRole:
        c.field = value.toString().trimmed();
        resolveColumns();
        rows_.clear();
        break;
    case Qt::TextAlignmentRole:
        c.alignment = Qt::Alignment(value.toInt());
        c.cells = {};
        break;
    case kCellAlignmentRole: c.cells = Qt::Alignment(value.toInt()); break;
    default: return false;
    }
    emit headerDataChanged(orientation, section, section);
    if ((role == Qt::UserRole || role == Qt::TextAlignmentRole || role == kCellAlignmentRole) && count_ > 0)
        emit dataChanged(index(0, section), index(count_ - 1, section));
    return true;
}

uint32_t DatasetTableModel::recNoAt(int r) const
{
    const CachedRow *c = r >= 0 && r < count_ ? row(r) : nullptr;
    return c ? c->recno : 0;
}

int DatasetTableModel::rowOfRecNo(uint32_t recno) const
{
    for (const auto &[r, c] : rows_)
        if (c.recno == recno)
            return r;
    if (byNumbers_) {
        const auto it = std::find(recnos_.begin(), recnos_.end(), recno);
        if (it != recnos_.end())
            return int(it - recnos_.begin());
    }
    return -1;
}

void DatasetTableModel::setRefreshInterval(int ms)
{
    if (ms <= 0) {
        delete timer_;
        timer_ = nullptr;
        return;
    }
    if (!timer_) {
        timer_ = new QTimer(this);
        connect(timer_, &QTimer::timeout, this, &DatasetTableModel::refresh);
    }
    timer_->start(ms);
}

int DatasetTableModel::refreshInterval() const { return timer_ ? timer_->interval() : 0; }

// ---- counting and refreshing ----------------------------------------------------------------

int DatasetTableModel::countRows()
{
    recnos_.clear();
    byNumbers_ = false;
    exact_ = true;
    boundOnly_ = false;
    readError_ = Status::ok();
    if (!dataset_ || !dataset_->isOpen())
        return 0;
    // An index found damaged in any tag is told whatever order is shown, and none of its
    // orders is walked (its entries may miss rows, repeat them or lead to rows of another
    // table). Rows read from the table itself still show: record order, a query's rows.
    if (const Status &damage = dataset_->indexDamage(); !damage.isOk()) {
        const bool fromTable = dataset_->order() == 0 || dataset_->hasQuery();
        noteReadFailure(&damage, fromTable);
        if (!fromTable)
            return 0;
    }
    if (dataset_->hasQuery()) {
        byNumbers_ = true;
        if (!dataset_->readRowNumbers(recnos_)) {
            recnos_.clear();
            noteReadFailure();
        }
        return int(recnos_.size());
    }
    // Counting the index reads every leaf page of the order: where the record count gives
    // the same, it stands in (an upper bound, the surplus removed when a walk meets the end).
    if (const int bound = dataset_->orderEntryBound(); bound >= 0 && dataset_->order() > 0) {
        exact_ = false;
        boundOnly_ = true;
        return bound;
    }
    exact_ = dataset_->showDeleted();
    const int n = dataset_->orderEntryCount();
    if (n < 0)
        noteReadFailure();
    return std::max(0, n);
}

void DatasetTableModel::countEntries()
{
    if (!boundOnly_ || !dataset_ || !dataset_->isOpen())
        return;
    boundOnly_ = false;
    const int n = dataset_->orderEntryCount();
    if (n < 0) {
        noteReadFailure();
        return;
    }
    exact_ = dataset_->showDeleted();
    applyCount(n);
}

bool DatasetTableModel::countIsExact() const
{
    const_cast<DatasetTableModel *>(this)->countEntries();
    return exact_;
}

void DatasetTableModel::reload()
{
    beginResetModel();
    rows_.clear();
    shrinkPending_ = false;
    failurePending_ = false;
    if (dataset_)
        stamp_ = dataset_->changeStamp();
    resolveColumns();
    count_ = countRows();
    endResetModel();
}

void DatasetTableModel::refresh()
{
    if (!dataset_)
        return;
    const Dataset::ChangeStamp now = dataset_->changeStamp();
    if (now == stamp_)
        return;
    if (now.view != stamp_.view) {
        reload();
        return;
    }
    stamp_ = now;
    rows_.clear();
    shrinkPending_ = false;
    applyCount(countRows());
    if (count_ > 0 && !columns_.empty())
        emit dataChanged(index(0, 0), index(count_ - 1, int(columns_.size()) - 1));
}

void DatasetTableModel::applyCount(int n)
{
    if (n < count_) {
        beginRemoveRows(QModelIndex(), n, count_ - 1);
        rows_.erase(rows_.lower_bound(n), rows_.end());
        count_ = n;
        endRemoveRows();
    } else if (n > count_) {
        beginInsertRows(QModelIndex(), count_, n - 1);
        count_ = n;
        endInsertRows();
    }
}

// A walk met the end of the order after `rows` rows: the surplus goes once the view is done.
void DatasetTableModel::endMetAt(int rows) const
{
    if (rows >= count_ || exact_)
        return;
    if (shrinkPending_) {
        shrinkTo_ = std::min(shrinkTo_, rows);
        return;
    }
    shrinkPending_ = true;
    shrinkTo_ = rows;
    auto *self = const_cast<DatasetTableModel *>(this);
    QMetaObject::invokeMethod(
        self,
        [self] {
            if (!self->shrinkPending_)
                return;
            self->shrinkPending_ = false;
            self->applyCount(std::min(self->count_, self->shrinkTo_));
        },
        Qt::QueuedConnection);
}

// Rows could not be counted or read: the rows from the first one not read are removed and
// readFailed() emitted, both once the view is done (a read runs inside data()).
// why: the failure (null: the dataset's last error); keepRows: the rows stay (only told).
void DatasetTableModel::noteReadFailure(const Status *why, bool keepRows) const
{
    readError_ = why ? *why
                 : dataset_ && !dataset_->lastError().isOk()
                     ? dataset_->lastError()
                     : Status::ioError(dataset_ ? dataset_->indexPath() : QString(), QStringLiteral("rows could not be read"));
    shrinkOnFailure_ = (failurePending_ && shrinkOnFailure_) || !keepRows;
    if (failurePending_)
        return;
    failurePending_ = true;
    auto *self = const_cast<DatasetTableModel *>(this);
    QMetaObject::invokeMethod(
        self,
        [self] {
            if (!self->failurePending_)
                return;
            self->failurePending_ = false;
            if (self->shrinkOnFailure_) {
                int read = 0;
                while (read < self->count_ && self->rows_.count(read))
                    ++read;
                self->shrinkPending_ = false;
                self->applyCount(read);
            }
            emit self->readFailed(self->readError_);
        },
        Qt::QueuedConnection);
}

// ---- reading rows ------------------------------------------------------------------------------------

const DatasetTableModel::CachedRow *DatasetTableModel::row(int r) const
{
    auto it = rows_.find(r);
    if (it == rows_.end()) {
        fetch(r);
        it = rows_.find(r);
    }
    return it == rows_.end() ? nullptr : &it->second;
}

void DatasetTableModel::store(int r, const Dataset::ListRow &lr) const
{
    if (r < 0 || r >= count_)
        return;
    CachedRow c;
    c.recno = lr.recno;
    c.key = lr.key;
    c.record = lr.record;
    c.values.resize(qsizetype(columns_.size()));
    c.decoded.fill(false, qsizetype(columns_.size()));
    const auto &fields = dataset_->layout().fields;
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].index >= 0 && size_t(columns_[i].index) < fields.size() && fields[size_t(columns_[i].index)].isMemo())
            cell(c, int(i));
    rows_[r] = std::move(c);
}

Dataset::ListRow DatasetTableModel::anchor(int r) const
{
    const CachedRow &c = rows_.at(r);
    Dataset::ListRow lr;
    lr.recno = c.recno;
    lr.key = c.key;
    return lr;
}

void DatasetTableModel::fetch(int r) const
{
    if (!dataset_ || !dataset_->isOpen() || r < 0 || r >= count_)
        return;
    trim(r);
    if (byNumbers_) {
        const int end = std::min(count_, r + kBlock);
        Dataset::ListRow lr;
        for (int i = r; i < end && size_t(i) < recnos_.size(); ++i) {
            if (rows_.count(i))
                continue;
            if (!dataset_->readRow(recnos_[size_t(i)], lr)) {
                noteReadFailure();
                return;
            }
            store(i, lr);
        }
        return;
    }
    std::vector<Dataset::ListRow> got;
    const auto above = rows_.lower_bound(r); // first row read at or after r (not r itself)
    const bool hasBelow = above != rows_.begin();
    const int below = hasBelow ? std::prev(above)->first : -1;
    if (hasBelow && r - below <= kWalkLimit) {
        // Walk on from the nearest row above in the list.
        const int want = r - below + kBlock - 1;
        const Dataset::ListRow from = anchor(below);
        if (!dataset_->readRowsAfter(&from, want, got)) {
            noteReadFailure();
            return;
        }
        for (size_t i = 0; i < got.size(); ++i)
            store(below + 1 + int(i), got[i]);
        if (int(got.size()) < want)
            endMetAt(below + 1 + int(got.size()));
        return;
    }
    if (above != rows_.end() && above->first - r <= kWalkLimit) {
        // Walk back from the nearest row below in the list.
        const int first = above->first;
        const int want = std::min(first, first - r + kBlock / 2);
        if (!dataset_->readRowsBefore(anchor(first), want, got)) {
            noteReadFailure();
            return;
        }
        if (int(got.size()) < want) {
            // The top came sooner: the rows below were placed by position, too low.
            rows_.clear();
            got.clear();
            if (!dataset_->readRowsAfter(nullptr, r + kBlock, got)) {
                noteReadFailure();
                return;
            }
            for (size_t i = 0; i < got.size(); ++i)
                store(int(i), got[i]);
            if (int(got.size()) < r + kBlock)
                endMetAt(int(got.size()));
            return;
        }
        for (size_t i = 0; i < got.size(); ++i)
            store(first - 1 - int(i), got[i]);
        return;
    }
    // Far from everything read: go by position (exact while nothing before it is hidden);
    // the top by a walk from the start, which counts nothing.
    const int block = r == 0 ? kFirstBlock : kBlock;
    if (r == 0 ? !dataset_->readRowsAfter(nullptr, block, got) : !dataset_->readRowsAtEntry(r + 1, block, got)) {
        noteReadFailure();
        return;
    }
    for (size_t i = 0; i < got.size(); ++i)
        store(r + int(i), got[i]);
    if (int(got.size()) < block)
        endMetAt(r + int(got.size()));
}

void DatasetTableModel::trim(int around) const
{
    if (int(rows_.size()) < kMaxCached)
        return;
    // Drop the half farthest from `around`.
    std::vector<int> keys;
    keys.reserve(rows_.size());
    for (const auto &[r, c] : rows_)
        keys.push_back(r);
    std::sort(keys.begin(), keys.end(), [around](int a, int b) { return std::abs(a - around) > std::abs(b - around); });
    for (size_t i = 0; i < keys.size() / 2; ++i)
        rows_.erase(keys[i]);
}

} // namespace dq::xbase
