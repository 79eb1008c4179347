/*
 * Walks rows held in memory with an index kept between 0 and the row count, where the count itself
 * means eof.
 */
#include "ReportRowSource.h"

MemoryRowSource::MemoryRowSource(QStringList fields, QList<QStringList> rows)
    : fields_(std::move(fields))
    , rows_(std::move(rows))
{
}

void MemoryRowSource::next()
{
    if (row_ < rows_.size())
        ++row_;
}

QString MemoryRowSource::fieldText(const QString &name) const
{
    if (eof())
        return {};
    // The first of duplicate names wins, and value() gives empty text when the row is shorter than
    // the field list.
    for (qsizetype i = 0; i < fields_.size(); ++i)
        if (fields_[i].compare(name, Qt::CaseInsensitive) == 0)
            return rows_[row_].value(i);
    return {};
}

void MemoryRowSource::setPosition(qint64 position)
{
    row_ = position < 0 ? 0 : std::min<qsizetype>(position, rows_.size());
}

void MemoryRowSource::reset(QList<QStringList> rows)
{
    rows_ = std::move(rows);
    row_ = 0;
}
