#pragma once
// Tables of the system created empty in a test folder from their layout in uTableSchema.
#include "Dataset.h"
#include "uTableSchema.h"

#include <QString>

#include <gtest/gtest.h>

namespace dqtest {

// Creates fileName (a table uTableSchema knows) in folder; encrypted tables get password.
inline dq::xbase::Status createSchemaTable(const QString &folder, const QString &fileName,
                                           const QByteArray &password = QByteArray())
{
    const dq::TableSchema *schema = dq::findTableSchema(fileName);
    if (!schema)
        return dq::xbase::Status::notFound(fileName, QStringLiteral("no such table in the schema"));
    std::vector<dq::xbase::ColumnSpec> columns;
    for (const dq::ColumnSchema &c : schema->columns)
        columns.push_back({c.name, char(c.type), c.width, c.decimals});
    dq::xbase::CreateOptions options;
    options.password = password;
    return dq::xbase::Dataset::create(folder, fileName, columns, options);
}

// Opens a created table shared in folder; fails the test when it cannot.
inline void openTable(dq::xbase::Dataset &table, const QString &folder, const QString &fileName,
                      const QString &password = QString())
{
    table.setFolder(folder);
    table.setTableName(fileName);
    if (!password.isEmpty())
        table.setPassword(password);
    ASSERT_TRUE(table.open()) << table.lastError().message().toStdString();
}

} // namespace dqtest
