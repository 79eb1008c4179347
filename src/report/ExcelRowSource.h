#pragma once
// What the Excel export needs of a table: its columns, the rows passing its current filter in
// its current order, and each row's values as the table holds them. The table engine's data
// set is adapted to this interface by its owner; MemoryExcelTable serves tests.

#include "ExcelTypes.h"

#include <QList>
#include <QString>

namespace dq {

class ExcelRowSource {
public:
    virtual ~ExcelRowSource() = default;

    // The table's file name ("DQEVENT.DBF"); names the proposed workbook.
    virtual QString tableFileName() const = 0;
    virtual QList<ExcelField> fields() const = 0;
    // Rows passing the current filter, or the record count when no filter is set.
    virtual int passingCount() const = 0;

    // A walk: beginWalk remembers the current row and detaches the table's screen controls;
    // endWalk puts both back. Between them first/next move over the passing rows in the
    // current order and return false when there is no (further) row.
    virtual void beginWalk() = 0;
    virtual bool first() = 0;
    virtual bool next() = 0;
    virtual void endWalk() = 0;

    // The current row's value of fields()[field], as the table holds it (numbers and dates
    // in the table's text form, e.g. "1234.50", "20240131").
    virtual QString value(int field) const = 0;

    // Index into fields() of the field named name (case ignored), or -1.
    int fieldIndex(const QString &name) const;
};

} // namespace dq
