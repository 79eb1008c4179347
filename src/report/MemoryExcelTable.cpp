/*
 * Keeps rows of texts in a list and offers them both to a reader that walks them and to a writer
 * that adds or replaces them. A walk is beginWalk, first, then value and next until next returns
 * false, then endWalk. The cursor current_ is shared with setCurrent, so beginWalk saves it and
 * endWalk puts it back; there is one saved place, so walks do not nest. The filter affects the
 * walk and the count, not findDuplicate or update.
 */
#include "MemoryExcelTable.h"

namespace dq {

MemoryExcelTable::MemoryExcelTable(QString fileName, QList<ExcelField> fields)
    : fileName_(std::move(fileName)), fields_(std::move(fields))
{
}

QStringList MemoryExcelTable::fitted(const QStringList &values) const
{
    // With 3 fields, 2 values gain an empty third and 5 values lose the last two. This fixed
    // length lets value() check a field against fields_ alone.
    QStringList row = values.mid(0, fields_.size());
    while (row.size() < fields_.size())
        row << QString();
    return row;
}

void MemoryExcelTable::addRow(const QStringList &values) { rows_ << fitted(values); }

bool MemoryExcelTable::passes(int row) const { return !filter_ || filter_(rows_.at(row)); }

int MemoryExcelTable::passingCount() const
{
    if (!filter_)
        return rows_.size();
    int n = 0;
    for (int i = 0; i < rows_.size(); ++i)
        n += passes(i) ? 1 : 0;
    return n;
}

void MemoryExcelTable::beginWalk()
{
    saved_ = current_;
    walking_ = true;
}

bool MemoryExcelTable::seekFrom(int row)
{
    // When no further row passes, the cursor stays past the last row, where value() returns an
    // empty text.
    for (current_ = row; current_ < rows_.size(); ++current_)
        if (passes(current_))
            return true;
    return false;
}

bool MemoryExcelTable::first() { return seekFrom(0); }

bool MemoryExcelTable::next() { return seekFrom(current_ + 1); }

void MemoryExcelTable::endWalk()
{
    current_ = saved_;
    walking_ = false;
}

QString MemoryExcelTable::value(int field) const
{
    if (current_ < 0 || current_ >= rows_.size() || field < 0 || field >= fields_.size())
        return {};
    return rows_.at(current_).at(field);
}

int MemoryExcelTable::findDuplicate(const QStringList &values) const
{
    // Without this exit, same would stay true and row 0 would match any values.
    if (keys_.isEmpty())
        return -1;
    const QStringList row = fitted(values);
    for (int r = 0; r < rows_.size(); ++r) {
        bool same = true;
        for (int k : keys_)
            same = same && rows_.at(r).at(k).trimmed() == row.at(k).trimmed();
        if (same)
            return r;
    }
    return -1;
}

bool MemoryExcelTable::append(const QStringList &values)
{
    // hasRefuse_ tells "nothing refused" from refusing an empty first value, which an empty list
    // also yields.
    if (hasRefuse_ && values.value(0) == refuse_)
        return false;
    rows_ << fitted(values);
    return true;
}

bool MemoryExcelTable::update(int row, const QStringList &values)
{
    if (row < 0 || row >= rows_.size() || (hasRefuse_ && values.value(0) == refuse_))
        return false;
    rows_[row] = fitted(values);
    return true;
}

bool MemoryExcelTable::emptyAll(const std::function<QString()> &whileHeld, QString *stopped)
{
    if (busy_)
        return false;
    if (whileHeld) {
        // Runs before anything is cleared, so a reason leaves the rows untouched. A busy table
        // fails earlier without setting stopped.
        const QString reason = whileHeld();
        if (!reason.isEmpty()) {
            if (stopped)
                *stopped = reason;
            return false;
        }
    }
    rows_.clear();
    current_ = 0;
    return true;
}

} // namespace dq
