/*
 * Passes each move straight to the table, with eof() as the shared guard that next(), fieldText()
 * and position() consult, so a closed table, a passed end or record number 0 all read as having no
 * row.
 */
#include "DatasetRowSource.h"

#include "Dataset.h"

DatasetRowSource::DatasetRowSource(dq::xbase::Dataset &table)
    : table_(table)
{
}

void DatasetRowSource::first() { table_.first(); }

void DatasetRowSource::next()
{
    if (!eof())
        table_.next();
}

bool DatasetRowSource::eof() const { return !table_.isOpen() || table_.eof() || table_.recNo() == 0; }

QString DatasetRowSource::fieldText(const QString &name) const
{
    if (eof() || table_.fieldIndex(name) < 0)
        return {};
    return table_.field(name);
}

qint64 DatasetRowSource::position() const { return eof() ? 0 : qint64(table_.recNo()); }

void DatasetRowSource::setPosition(qint64 position)
{
    if (position <= 0 || position > qint64(UINT32_MAX) || !table_.go(uint32_t(position)))
        table_.first();
}

void DatasetRowSource::disableControls()
{
    // Only the outermost call notes the record; 0 stands for no row, and then the closing
    // enableControls() moves nothing.
    if (disabled_++ == 0)
        remembered_ = table_.isOpen() && !table_.eof() ? table_.recNo() : 0;
}

void DatasetRowSource::enableControls()
{
    // Calls nest, so only the last matching enable restores; an extra one is ignored.
    if (disabled_ == 0 || --disabled_ > 0)
        return;
    if (remembered_ != 0)
        table_.go(remembered_);
}
