#pragma once
// xSystemDQ: creating tables from their column layouts (uTableSchema). The system creates
// only the cash-book month and the year-planner year tables by itself, the first time a
// period is opened; the set-up tool creates every table of a new data folder the same way.
//
// Creation never replaces a file: a table that exists is left as it is, whatever its columns.

#include "uTableSchema.h"

#include <QString>

namespace dq::xbase {
class Dataset;
class Status;
}

// Create the table file FileName (a full path) with the cash-book month's ten columns,
// respectively the year planner's sixty-five, and its SMT memo file; no index. True when the
// table was created. Table is the dataset the caller will open it with; it stays closed.
bool CreateTableCoinMonth(dq::xbase::Dataset &Table, const QString &FileName);
bool CreateTableTimeYear(dq::xbase::Dataset &Table, const QString &FileName);

namespace dq {

// Creates folder/fileName with the columns of schema (an encrypted schema gets the password,
// as CP949 bytes). Fails when the file exists.
dq::xbase::Status createTableFromSchema(const TableSchema &schema, const QString &folder, const QString &fileName,
                                        const QString &password = QString());

} // namespace dq
