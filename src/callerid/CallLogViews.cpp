/*
 * Shows the older log DQCID.DBF and the current log DQCIDT.DBF as one table, deletes or
 * re-identifies single rows, deletes date ranges and counts a year's calls. In the model the older
 * log's rows come first, so a row number at or past their count belongs to the current log after
 * subtracting it. The model owns both tables and the two inner models that read them, and open()
 * must run before there are rows. The row functions work on a table the caller has opened; the
 * range and count functions open their own, in CIDDATE order.
 */
#include "CallLogViews.h"

#include "DatasetTableModel.h"
#include "foundation/RightCheck.h"
#include "WinPath.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <QDate>
#include <QFileInfo>

using dq::xbase::Dataset;
using dq::xbase::DatasetTableModel;

namespace {

// Also serves as a marker: deleteRange compares the error with this text to tell a locked row from
// a real failure, so deleteRow must report a failed lock with exactly this string.
const QString kLocked = QStringLiteral("다른 PC에서 이 수신내역을 사용 중이어서 잠그지 못했습니다.\n잠시 후 다시 하십시오.");

// Table columns behind the grid's columns 1-11 (column 1 joins date and time).
const char *const kFields[] = {"CIDDATE", "CIDTIME", "CIDTELE", "CIDLINE", "CIDSERI", "CIDNAME",
                               "CIDADDR", "CIDDATA", "CIDSNUM", "CIDMODE", "CIDBUFF", "CIDSTAT"};

// Opens one of the two logs in CIDDATE order, which the range walk and the yearly merge depend on.
// A missing older log gives false without an attempt to open it.
bool openLog(const QString &dataFolder, bool older, Dataset &t)
{
    if (older) {
        if (QFileInfo::exists(dq::winJoin(dataFolder, QStringLiteral("DQCID.DBF"))))
            return OpenTableDQCID(dataFolder, t, false, false) && t.setOrder(QStringLiteral("CIDDATE"));
        return false;
    }
    return OpenTableDQCIDT(dataFolder, t, false, false) && t.setOrder(QStringLiteral("CIDDATE"));
}

QString openError(Dataset &t)
{
    const QString m = xOpenTableMessage(t);
    return m.isEmpty() ? t.errorText() : m;
}

// Demands the full form with leading zeros, so "2024.2.3" and "2024.02.30" both fail. Dates that
// pass can be compared as plain text.
bool validDate(const QString &text) { return QDate::fromString(text, QStringLiteral("yyyy.MM.dd")).isValid(); }

} // namespace

// ---- The whole-log model ------------------------------------------------------------------

CallLogAllModel::CallLogAllModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

// The inner models are children and would be destroyed after the table members they point to.
// Closing here detaches and deletes them first.
CallLogAllModel::~CallLogAllModel() { close(); }

// Passes an inner model's row and reset signals on as this model's own, with row numbers moved to
// their place in the joined table.
void CallLogAllModel::wire(DatasetTableModel *m, bool older)
{
    QStringList fields;
    for (const char *f : kFields)
        fields << QString::fromLatin1(f);
    m->setColumns(fields);
    // Worked out when a signal arrives, not when it is connected, because the older log's count
    // can change. With 100 older rows, removing current rows 0 to 1 is announced as 100 to 101.
    auto offset = [this, older] { return older ? 0 : olderModel_->rowCount(); };
    connect(m, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this, offset](const QModelIndex &, int first, int last) { beginRemoveRows({}, offset() + first, offset() + last); });
    connect(m, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
    connect(m, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this, offset](const QModelIndex &, int first, int last) { beginInsertRows({}, offset() + first, offset() + last); });
    connect(m, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
    connect(m, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(m, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
}

bool CallLogAllModel::open(const QString &dataFolder)
{
    beginResetModel();
    close();
    olderModel_ = new DatasetTableModel(nullptr, this);
    currentModel_ = new DatasetTableModel(nullptr, this);
    bool ok = true;
    // An older log that is absent or cannot be opened is no failure; the view then shows the
    // current log alone.
    if (!openLog(dataFolder, true, older_))
        older_.close();
    if (!openLog(dataFolder, false, current_)) {
        // The error is read before the table is closed. Rows of the older log stay visible
        // although the result is false.
        error_ = openError(current_);
        current_.close();
        ok = false;
    }
    // Both inner models must exist by now, since the row offset of the current one is read from
    // the older one.
    wire(olderModel_, true);
    wire(currentModel_, false);
    if (older_.isOpen())
        olderModel_->setDataset(&older_);
    if (current_.isOpen())
        currentModel_->setDataset(&current_);
    endResetModel();
    return ok;
}

// Detaches the models before deleting them and closing the tables, so nothing reads a closed
// table. Null checks and reset pointers let it run before the first open() and repeatedly. The
// deletion marks go too, as their record numbers belong to the files being closed.
void CallLogAllModel::close()
{
    if (olderModel_)
        olderModel_->setDataset(nullptr);
    if (currentModel_)
        currentModel_->setDataset(nullptr);
    delete olderModel_;
    delete currentModel_;
    olderModel_ = currentModel_ = nullptr;
    older_.close();
    current_.close();
    deleted_.clear();
}

// The table is flat, so a valid parent has no children. Before open() the count is 0.
int CallLogAllModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !olderModel_)
        return 0;
    return olderModel_->rowCount() + currentModel_->rowCount();
}

int CallLogAllModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

bool CallLogAllModel::older(int row) const { return olderModel_ && row < olderModel_->rowCount(); }

// Gives 0 for a negative row or a closed model. With 100 older rows, row 105 is row 5 of the
// current log.
uint32_t CallLogAllModel::recNoAt(int row) const
{
    if (!olderModel_ || row < 0)
        return 0;
    return older(row) ? olderModel_->recNoAt(row) : currentModel_->recNoAt(row - olderModel_->rowCount());
}

QVariant CallLogAllModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !olderModel_ || index.row() >= rowCount())
        return QVariant();
    const int row = index.row();
    const bool old = older(row);
    const DatasetTableModel *m = old ? olderModel_ : currentModel_;
    const int r = old ? row : row - olderModel_->rowCount();
    // Takes an index into kFields, not a grid column; the two agree from column 2 on.
    auto cell = [&](int field) { return m->data(m->index(r, field)).toString().trimmed(); };
    const int column = index.column();
    if (role == Qt::BackgroundRole) {
        if (column != Number && column != Phone)
            return QVariant();
        // Field 10 is CIDBUFF; a "B" there turns both coloured cells yellow, ahead of the grey and
        // white rule.
        if (cell(10) == QLatin1String("B"))
            return QColor(Qt::yellow);
        // The number column is grey throughout, while the phone column alternates: row 0 is white,
        // row 1 grey.
        if (column == Number || row % 2 == 1)
            return kGrey;
        return QColor(Qt::white);
    }
    if (role == Qt::ForegroundRole) {
        if (column != Number && column != Phone)
            return QVariant();
        // Red marks a row deleted through this view that is still listed. The key holds the log as
        // well as the record number, because both files can have a record with the same number.
        return deleted_.count({old, m->recNoAt(r)}) ? QColor(Qt::red) : QColor(Qt::black);
    }
    if (role == Qt::TextAlignmentRole)
        return column == Number || column == RecNo ? QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    switch (column) {
    case Number: return xPadLeft(QString::number(row + 1), 6);
    // Fields 0 and 1 share this column. As the row number takes column 0, the later columns match
    // their field index: column 2 reads CIDTELE, column 11 CIDSTAT.
    case DateTime: return cell(0) + QLatin1Char(' ') + cell(1);
    case Source: return old ? QStringLiteral("D") : QStringLiteral("T");
    case RecNo: return QString::number(m->recNoAt(r));
    default: return cell(column);
    }
}

QVariant CallLogAllModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The titles stand in column order, so a moved column needs its title moved with it.
    static const QStringList titles = {QStringLiteral("순번"), QStringLiteral("수신일시"), QStringLiteral("전화번호"),
                                       QStringLiteral("회선구분"), QStringLiteral("고객번호"), QStringLiteral("고객명"),
                                       QStringLiteral("비고"), QStringLiteral("수신정보"), QStringLiteral("일련번호"),
                                       QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("S"),
                                       QStringLiteral("T"), QStringLiteral("자료위치")};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < titles.size())
        return titles[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

// Reads both logs anew under a single reset and drops the deletion marks.
void CallLogAllModel::reload()
{
    beginResetModel();
    deleted_.clear();
    for (DatasetTableModel *m : {olderModel_, currentModel_}) {
        if (!m || !m->dataset())
            continue;
        // Without this the inner model's signals would be forwarded by wire() in the middle of the
        // reset already under way.
        const QSignalBlocker block(m);
        m->reload();
    }
    endResetModel();
}

// The row keeps its place and turns red, so the rows below do not shift under the user.
void CallLogAllModel::markDeleted(int row)
{
    deleted_.insert({older(row), recNoAt(row)});
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

bool CallLogAllModel::isMarkedDeleted(int row) const { return deleted_.count({older(row), recNoAt(row)}) > 0; }

void CallLogAllModel::rowChanged(int row)
{
    // The cached row is read again the next time it is shown.
    DatasetTableModel *m = older(row) ? olderModel_ : currentModel_;
    // Views hear of this one row through dataChanged below, and not of whatever refresh() emits
    // for the whole inner model.
    const QSignalBlocker block(m);
    m->refresh();
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

uint64_t CallLogAllModel::recordsRead()
{
    return (older_.isOpen() ? older_.recordsRead() : 0) + (current_.isOpen() ? current_.recordsRead() : 0);
}

// ---- Rows ---------------------------------------------------------------------------------

QString CallLogViews::deleteQuestion(Dataset &t, uint32_t recNo)
{
    // An empty question tells the caller that the record could not be reached.
    if (!t.go(recNo))
        return {};
    const QString br = QStringLiteral("\r\n");
    return QStringLiteral("확실히 자료를 삭제하겠습니까 ?") + br + br + QStringLiteral("수신일자: ") + t.field(QStringLiteral("CIDDATE"))
        + br + QStringLiteral("수신시간: ") + t.field(QStringLiteral("CIDTIME")) + br + QStringLiteral("전화번호: ")
        + t.field(QStringLiteral("CIDTELE")) + br + QStringLiteral("고객번호: ") + t.field(QStringLiteral("CIDSERI")) + br
        + QStringLiteral("고객성명: ") + t.field(QStringLiteral("CIDNAME")) + br + br;
}

bool CallLogViews::deleteRow(Dataset &t, uint32_t recNo, QString *error)
{
    // The right to delete is tested before the table is touched, so a refusal leaves its position
    // alone.
    if (const QString refusal = dq::refusedWithout(dq::DataRight::Delete); !refusal.isEmpty()) {
        if (error)
            *error = refusal;
        return false;
    }
    if (!t.go(recNo)) {
        if (error)
            *error = QStringLiteral("삭제할 수신내역을 찾을 수 없습니다.");
        return false;
    }
    if (!t.lockRecord()) {
        if (error)
            *error = kLocked;
        return false;
    }
    // Stops at the first step that fails, so a row that could not be marked is not committed.
    if (!t.deleteRecord() || !t.unlockRecord() || !t.commit()) {
        if (error)
            *error = t.errorText();
        // The error text was taken above, before this cleanup. The lock may still be held,
        // depending on which step failed, so it is released as well.
        t.cancelChanges();
        t.unlockRecord();
        return false;
    }
    return true;
}

// Fills in the customer of a call that has none yet. A false result with *error untouched means
// there was nothing to do: no lookup, no such row, a customer already set, or no match found.
bool CallLogViews::relookupRow(Dataset &t, uint32_t recNo, const Lookup &lookup, QString *error)
{
    if (const QString refusal = dq::refusedWithout(dq::DataRight::Edit); !refusal.isEmpty()) {
        if (error)
            *error = refusal;
        return false;
    }
    if (!lookup || !t.go(recNo) || t.eof() || !t.field(QStringLiteral("CIDSERI")).trimmed().isEmpty())
        return false;
    const TCallerData d = lookup(t.field(QStringLiteral("CIDDATA")).trimmed());
    if (d.Code.trimmed().isEmpty())
        return false;
    // The lookup is the caller's code and may have moved the table, so the record is sought again
    // before it is locked.
    if (!t.go(recNo) || !t.lockRecord()) {
        if (error)
            *error = kLocked;
        return false;
    }
    bool ok = t.setField(QStringLiteral("CIDSERI"), d.Code) && t.setField(QStringLiteral("CIDNAME"), d.Name)
        && t.setField(QStringLiteral("CIDADDR"), d.addressText()) && t.setField(QStringLiteral("CIDMODE"), d.Kind);
    // A table without the CIDMEMO field still gets the other four values.
    if (ok && t.fieldIndex(QStringLiteral("CIDMEMO")) >= 0)
        ok = t.setField(QStringLiteral("CIDMEMO"), d.Info);
    ok = ok && t.unlockRecord() && t.commit();
    if (!ok) {
        if (error)
            *error = t.errorText();
        t.cancelChanges();
        t.unlockRecord();
    }
    return ok;
}

// ---- Bulk delete --------------------------------------------------------------------------

QString CallLogViews::checkRange(const Range &r)
{
    const QString from = r.from.trimmed();
    // A blank end date means a single day. walkRange and bulkQuestion apply the same rule, so the
    // check, the question and the deletion cover the same days.
    const QString to = xIsBlank(r.to) ? from : r.to.trimmed();
    if (xIsBlank(r.from))
        return QStringLiteral("시작일자를 입력하십시오.");
    if (!validDate(from))
        return QStringLiteral("시작일자가 올바른 날짜가 아닙니다. ( %1 )").arg(from);
    if (!validDate(to))
        return QStringLiteral("종료일자가 올바른 날짜가 아닙니다. ( %1 )").arg(to);
    // Comparing text is enough once both dates are valid, as year, month and day have fixed
    // widths: "2024.01.31" sorts before "2024.02.01".
    if (to < from)
        return QStringLiteral("종료일자가 시작일자보다 앞섭니다. ( %1 ~ %2 )").arg(from, to);
    return QString();
}

namespace {

// Walks the rows of the range in CIDDATE order; fn(table) false stops.
template <class Fn> bool walkRange(Dataset &t, const CallLogViews::Range &r, Fn &&fn)
{
    const QString from = r.from.trimmed();
    const QString to = xIsBlank(r.to) ? from : r.to.trimmed();
    // When no scope could be set but the table reports no error, there is nothing to walk and the
    // result is true.
    if (!t.setScope(from, to))
        return t.lastError().isOk();
    for (bool more = t.first(); more && !t.eof(); more = t.next()) {
        const QString date = t.field(QStringLiteral("CIDDATE")).trimmed();
        // The row's own date decides, so a row the scope lets through with a date outside the
        // range is passed over.
        if (date < from || date > to)
            continue;
        if (!fn(t))
            break;
    }
    // Reached after an early stop too, so the table is handed back without a scope.
    t.clearScope();
    return true;
}

} // namespace

// Gives -1 when the log could not be opened, which keeps that apart from 0 for an empty range. A
// logMode of "T" selects the current log, anything else the older one.
int CallLogViews::countRange(const QString &dataFolder, const QString &logMode, const Range &range)
{
    Dataset t;
    if (!openLog(dataFolder, logMode != QLatin1String("T"), t))
        return -1;
    int count = 0;
    walkRange(t, range, [&](Dataset &) {
        ++count;
        return true;
    });
    return count;
}

QString CallLogViews::bulkQuestion(const Range &range, int count)
{
    const QString to = xIsBlank(range.to) ? range.from.trimmed() : range.to.trimmed();
    return QStringLiteral("수신일자 %1 부터 %2 까지의 수신자료 %3건을 삭제합니다.\r\n\r\n확실히 삭제하겠습니까 ?")
        .arg(range.from.trimmed(), to, QString::number(count));
}

CallLogViews::BulkResult CallLogViews::deleteRange(const QString &dataFolder, const QString &logMode, const Range &range)
{
    BulkResult result;
    // The refusal text is stored and tested in one step; an empty one means the user may delete.
    if (result.error = dq::refusedWithout(dq::DataRight::Delete); !result.error.isEmpty())
        return result;
    Dataset t;
    if (!openLog(dataFolder, logMode != QLatin1String("T"), t)) {
        result.error = openError(t);
        return result;
    }
    // The record numbers first: deleting under the scope's walk would move the walk.
    std::vector<uint32_t> recs;
    walkRange(t, range, [&](Dataset &d) {
        recs.push_back(d.recNo());
        return true;
    });
    for (uint32_t rec : recs) {
        QString error;
        // A row that went away since the numbers were collected is skipped and appears in neither
        // count.
        if (!t.go(rec) || t.isDeleted())
            continue;
        // Each row is locked and committed on its own, so one in use elsewhere does not hold up
        // the rest: of 10 rows with 2 locked, 8 are deleted and 2 reported as locked.
        if (deleteRow(t, rec, &error))
            ++result.deleted;
        else if (error == kLocked)
            ++result.locked;
        else {
            // Any other failure ends the run. Rows deleted before it stay deleted and remain in
            // the count.
            result.error = error;
            break;
        }
    }
    return result;
}

// ---- Call counts --------------------------------------------------------------------------

int CallCounts::total() const
{
    // Slot 32 of each month already holds that month's sum, so the days need not be added again.
    int sum = 0;
    for (int m = 1; m <= 12; ++m)
        sum += cells[m][32];
    return sum;
}

std::pair<int, int> CallCounts::busiestDay() const
{
    // Stays {0, 0} when the year has no calls. The comparison is strict, so of two days with 40
    // calls the earlier one is kept.
    std::pair<int, int> best{0, 0};
    int most = 0;
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= 31; ++d)
            if (cells[m][d] > most) {
                most = cells[m][d];
                best = {m, d};
            }
    return best;
}

// Writes month and slot as one character each, 1 to 9 and then A onwards: month 12, slot 32 gives
// "CELLCW". Both must lie between 1 and 35.
QString CallCounts::token(int month, int slot)
{
    static const QString digits = QStringLiteral("123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    return QStringLiteral("CELL") + digits[month - 1] + digits[slot - 1];
}

// Merges the two logs by date and time into one sequence and counts calls per day. A run of rows
// with the same phone number counts once, which is why the order across both logs matters.
CallCounts CallCounts::count(const QString &dataFolder, int year, const std::function<bool(int, int)> &progress)
{
    CallCounts c;
    c.year = year;
    Dataset older, current;
    // The year is padded to four digits and closed with the dot, so 2024 gives the scope "2024.".
    const QString prefix = QString::number(year).rightJustified(4, QLatin1Char('0')) + QLatin1Char('.');
    struct Stream {
        Dataset *t;
        bool more = false;
        QString key;
    };
    std::vector<Stream> streams;
    for (auto [t, old] : {std::pair{&older, true}, std::pair{&current, false}}) {
        // A log that cannot be opened or scoped is left out and the other is counted alone; with
        // neither, all counts stay 0.
        if (!openLog(dataFolder, old, *t) || !t->setScope(prefix))
            continue;
        streams.push_back({t, false, QString()});
    }
    int maximum = 0;
    for (Stream &s : streams) {
        // A negative entry count is taken as 0, so it cannot lower the total given to progress.
        maximum += std::max(0, s.t->orderEntryCount());
        s.more = s.t->first() && !s.t->eof();
        if (s.more)
            s.key = s.t->field(QStringLiteral("CIDDATE")) + s.t->field(QStringLiteral("CIDTIME"));
    }
    // A start value that differs from any phone number, an empty one included, so the first row is
    // counted.
    QString previous = QStringLiteral("xxxxxx");
    int position = 0;
    for (;;) {
        // The earlier of the two current rows; the older log first on equal times.
        Stream *next = nullptr;
        for (Stream &s : streams)
            if (s.more && (!next || s.key < next->key))
                next = &s;
        if (!next)
            break;
        // Returning false from progress stops the count; the figures so far are kept and the
        // result is marked as cancelled.
        if (progress && !progress(++position, maximum)) {
            c.cancelled = true;
            break;
        }
        const QString date = next->t->field(QStringLiteral("CIDDATE"));
        const QString phone = next->t->field(QStringLiteral("CIDTELE"));
        // Numbers A, A, B, A in sequence count as three calls, since only the directly preceding
        // row is compared.
        if (phone != previous) {
            previous = phone;
            // From "2024.03.15" this takes "03" and the next line "15". Text that is not a number
            // becomes 0 and fails the range test below, so such a row is not counted.
            const int month = date.mid(5, 2).toInt();
            const int day = date.mid(8, 2).toInt();
            if (month >= 1 && month <= 12 && day >= 1 && day <= 31) {
                ++c.cells[month][day];
                ++c.cells[month][32];
            }
        }
        // Just the log whose row was used moves on; the other keeps its row and key for the next
        // comparison.
        next->more = next->t->next() && !next->t->eof();
        if (next->more)
            next->key = next->t->field(QStringLiteral("CIDDATE")) + next->t->field(QStringLiteral("CIDTIME"));
    }
    return c;
}
