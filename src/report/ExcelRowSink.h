#pragma once
// What the Excel import needs of its target table. The table engine's data set is adapted to
// this interface by its owner; MemoryExcelTable serves tests.
//
// Values are texts in field order, already fitted to the fields (ExcelRowConverter): text cut
// to the width, numbers in plain decimal form with the field's decimals, dates as YYYYMMDD,
// logicals "T"/"F".

#include "ExcelTypes.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace dq {

class ExcelRowSink {
public:
    virtual ~ExcelRowSink() = default;

    virtual QList<ExcelField> fields() const = 0;

    // The row an incoming row duplicates (the sink decides which fields make the key), or -1.
    virtual int findDuplicate(const QStringList &values) const = 0;
    // Stores a new row / overwrites row. False when the table refused (lock, disk).
    virtual bool append(const QStringList &values) = 0;
    virtual bool update(int row, const QStringList &values) = 0;

    // Empties the table for a fresh import. The data-set adapter closes the screen's data set
    // on the same table, reopens the table exclusively, zaps it and reopens both shared.
    // False, with nothing removed, when the table is in use elsewhere. whileHeld (optional)
    // runs once the table is held alone and before any of it is removed, so what goes with the
    // old rows is removed only when they go too; a non-empty answer is its reason to stop: the
    // table is then given back untouched, false, and the answer in *stopped. A table held alone
    // that still cannot be emptied (a disk error) is false with the engine's reason in *stopped.
    virtual bool emptyAll(const std::function<QString()> &whileHeld = {}, QString *stopped = nullptr) = 0;

    // Why the table refused its last write, in Korean (a full disk with its folder, a file that
    // may not be written); empty when there is nothing to tell.
    virtual QString failureText() const { return {}; }
};

} // namespace dq
