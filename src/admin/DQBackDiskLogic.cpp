/*
 * Holds the backup window's logic apart from its widgets: the two options stored as "Y" or "N",
 * the guarded deletion of a log row, and a table model that shows the log. The model works on its
 * own list of rows, replaced as a whole by load(), so deleting a row in the log does not change
 * the grid until load() is called again. Column alignment is kept beside the rows and survives a
 * reload.
 */
#include "DQBackDiskLogic.h"

#include "xModule.h"

namespace DQBackDiskLogic {

Options readOptions()
{
    Options o;
    o.skipDialog = xReadString(kKey, QStringLiteral("SKIP"), QStringLiteral("N")) == QLatin1String("Y");
    o.web = xReadString(kKey, QStringLiteral("WEB"), QStringLiteral("N")) == QLatin1String("Y");
    return o;
}

bool writeOptions(const Options &o)
{
    // Both results are taken before they are combined, so a failed SKIP write does not stop WEB
    // from being written.
    const bool a = xWriteString(kKey, QStringLiteral("SKIP"), o.skipDialog ? QStringLiteral("Y") : QStringLiteral("N"));
    const bool b = xWriteString(kKey, QStringLiteral("WEB"), o.web ? QStringLiteral("Y") : QStringLiteral("N"));
    return a && b;
}

QString deleteRefusal(const BackupLog *log, int rowCount, int index)
{
    if (!log || rowCount <= 0 || index < 0 || index >= rowCount)
        return QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.");
    return {};
}

bool deleteRow(BackupLog *log, int rowCount, int index)
{
    // Repeats the check behind the refusal text, so a null log or an index outside the rows never
    // reaches remove().
    return deleteRefusal(log, rowCount, index).isEmpty() && log->remove(index);
}

} // namespace DQBackDiskLogic

namespace {

struct ColumnInfo {
    const char *field;
    const char *caption;
    Qt::Alignment align;
};

// Entries stand in the order of BackupLogModel::Column, because headerData picks them by section
// number. A new column needs an entry here, an enum value before Count and a case in data().
const ColumnInfo kColumns[] = {
    {"DQBACK01", "보관일자", Qt::AlignLeft},  {"DQBACK02", "시간", Qt::AlignLeft},
    {"DQBACK03", "컴퓨터이름", Qt::AlignLeft}, {"DQBACK04", "저장위치", Qt::AlignLeft},
    {"DQBACK05", "용량(MB)", Qt::AlignRight}, {"DQBACK11", " 고객자료", Qt::AlignRight},
};

} // namespace

BackupLogModel::BackupLogModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    for (const ColumnInfo &c : kColumns)
        alignment_ << int(c.align | Qt::AlignVCenter);
}

void BackupLogModel::load(QList<BackupLogRow> rows)
{
    // The reset calls must enclose the swap, so that views drop their indexes into the old rows.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int BackupLogModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int BackupLogModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(Column::Count);
}

QVariant BackupLogModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    const BackupLogRow &r = rows_[index.row()];
    const auto column = Column(index.column());
    // Cells take their alignment from the same list as the header, so setHeaderData moves both
    // together.
    if (role == Qt::TextAlignmentRole)
        return alignment_.value(index.column());
    if (role != Qt::DisplayRole)
        return {};
    switch (column) {
    case Column::Date: return r.date;
    case Column::Time: return r.time;
    case Column::Computer: return r.computer;
    case Column::Location: return r.location;
    case Column::Size: return r.sizeMb;
    case Column::Customers: return xFormatMask(r.customers, QStringLiteral("9,999,999,999")).trimmed();
    case Column::Count: break;
    }
    return {};
}

QVariant BackupLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(Column::Count))
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromUtf8(kColumns[section].caption);
    if (role == kGridFieldRole)
        return QString::fromLatin1(kColumns[section].field);
    if (role == Qt::TextAlignmentRole)
        return alignment_.value(section);
    return {};
}

bool BackupLogModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || role != Qt::TextAlignmentRole || section < 0 || section >= alignment_.size())
        return false;
    // The value replaces the whole flag set, so the vertical centring given by the constructor
    // stays only if the value carries it.
    alignment_[section] = value.toInt();
    emit headerDataChanged(orientation, section, section);
    // The cells use this alignment too and must be told to repaint. Without rows the last index
    // would be row -1, hence the test.
    if (!rows_.isEmpty())
        emit dataChanged(index(0, section), index(int(rows_.size()) - 1, section), {Qt::TextAlignmentRole});
    return true;
}
