/*
 * Adapts a data set to the Excel export and import. An export walks the rows between beginWalk and
 * endWalk, which puts the old position back. An import looks for duplicates in a key index built
 * at the first search, then appends or updates rows. Both move the one shared table_, so its
 * current row matters to each method.
 */
#include "DatasetExcelTable.h"

#include "Dataset.h"
#include "foundation/RowChange.h"

namespace dq {

DatasetExcelTable::DatasetExcelTable(xbase::Dataset *table, xbase::Dataset *screen)
    : table_(table), screen_(screen)
{
    // Type 'F' is reported as 'N', so users of the field list meet one numeric type.
    for (const xbase::FieldInfo &f : table_->layout().fields)
        fields_ << ExcelField{f.name, f.type == 'F' ? 'N' : f.type, int(f.width), int(f.decimals)};
}

void DatasetExcelTable::setKeyFields(const QStringList &names)
{
    keys_.clear();
    for (const QString &n : names) {
        const int i = fieldIndex(n);
        // Names the table does not have are skipped. New keys make the index stale, so it is
        // dropped and rebuilt at the next search.
        if (i >= 0)
            keys_ << i;
    }
    keysLoaded_ = false;
    keyRows_.clear();
}

QString DatasetExcelTable::tableFileName() const { return table_->tableName(); }

QList<ExcelField> DatasetExcelTable::fields() const { return fields_; }

int DatasetExcelTable::passingCount() const
{
    // With a query only its rows count, and a negative count is given as 0.
    if (table_->hasQuery())
        return qMax(0, table_->queryCount());
    return int(table_->recordCount());
}

void DatasetExcelTable::beginWalk() { savedRow_ = table_->recNo(); }

bool DatasetExcelTable::first() { return table_->first() && !table_->eof(); }

bool DatasetExcelTable::next() { return table_->next() && !table_->eof(); }

void DatasetExcelTable::endWalk()
{
    // Record number 0 means there was no row to return to.
    if (savedRow_ > 0)
        table_->go(savedRow_);
    else
        table_->first();
}

QString DatasetExcelTable::value(int field) const
{
    if (field < 0 || field >= fields_.size())
        return {};
    return table_->field(field); // fields_ are the table's columns in their order
}

QString DatasetExcelTable::keyOf(const QStringList &values) const
{
    QStringList parts;
    for (int k : keys_)
        parts << values.value(k).trimmed();
    // The separator keeps the parts apart: "AB" with "C" and "A" with "BC" would otherwise give
    // the same key.
    return parts.join(QChar(0x1F));
}

void DatasetExcelTable::loadKeys() const
{
    keysLoaded_ = true;
    keyRows_.clear();
    const uint32_t here = table_->recNo();
    for (bool ok = table_->first(); ok && !table_->eof(); ok = table_->next()) {
        QStringList row;
        for (int i = 0; i < fields_.size(); ++i)
            row << (keys_.isEmpty() ? QString() : table_->field(i));
        // When several rows share a key, the last one visited wins, since insert() replaces the
        // earlier entry.
        keyRows_.insert(keyOf(row), int(table_->recNo()));
    }
    if (here > 0)
        table_->go(here);
}

int DatasetExcelTable::findDuplicate(const QStringList &values) const
{
    if (keys_.isEmpty())
        return -1;
    if (!keysLoaded_)
        loadKeys();
    return keyRows_.value(keyOf(values), -1);
}

bool DatasetExcelTable::writeValues(const QStringList &values)
{
    // Values go by field position. A list shorter than the table writes empty text into the
    // remaining fields.
    for (int i = 0; i < fields_.size(); ++i)
        if (!table_->setField(i, values.value(i)))
            return false;
    return true;
}

bool DatasetExcelTable::append(const QStringList &values)
{
    lastError_.clear();
    if (!table_->appendBlank()) {
        lastError_ = table_->errorText();
        return false;
    }
    // A half-written row, or one the disk refused, is taken back: it stays in the file blank
    // and deleted.
    if (!writeValues(values)) {
        dq::takeBack(*table_, &lastError_);
        return false;
    }
    if (!dq::storeRow(*table_, &lastError_))
        return false;
    // An index not loaded yet needs no entry; loadKeys will read this row from the table.
    if (!keys_.isEmpty() && keysLoaded_)
        keyRows_.insert(keyOf(values), int(table_->recNo()));
    return true;
}

bool DatasetExcelTable::update(int row, const QStringList &values)
{
    lastError_.clear();
    if (row <= 0 || !table_->go(uint32_t(row)) || !table_->lockRecord()) {
        lastError_ = table_->errorText();
        return false;
    }
    if (!writeValues(values)) {
        dq::takeBack(*table_, &lastError_);
        return false;
    }
    return dq::storeRow(*table_, &lastError_);
}

QString DatasetExcelTable::failureText() const
{
    if (!lastError_.isEmpty())
        return lastError_;
    return table_->lastError().isOk() ? QString() : table_->errorText();
}

// Empties the table under exclusive use. The screen data set is closed first, because its own open
// handle would stand in the way.
bool DatasetExcelTable::emptyAll(const std::function<QString()> &whileHeld, QString *stopped)
{
    lastError_.clear();
    const bool screenOpen = screen_ && screen_->isOpen();
    if (screenOpen)
        screen_->close();
    table_->close();
    table_->setExclusive(true);
    bool ok = table_->open();
    if (!ok)
        lastError_ = table_->errorText();
    if (ok && whileHeld) {
        // The callback runs while the table is held exclusively and before anything is deleted; a
        // non-empty reason cancels the emptying.
        const QString reason = whileHeld();
        if (!reason.isEmpty()) {
            ok = false;
            if (stopped)
                *stopped = reason;
        }
    }
    if (ok && !table_->zap()) {
        ok = false;
        lastError_ = table_->errorText();
        // Held alone, the table could not be emptied (the disk, not another user): told as it is.
        if (stopped)
            *stopped = lastError_;
    }
    // Either way the table goes back to shared use, on its first row.
    table_->close();
    table_->setExclusive(false);
    table_->open();
    table_->first();
    if (screenOpen)
        screen_->open();
    // The record numbers in the index may no longer exist after the emptying.
    keysLoaded_ = false;
    keyRows_.clear();
    return ok;
}

} // namespace dq
