#pragma once
// A program folder (which is also the data folder) with the tables of the quotation book and
// the older invoice book created empty, and helpers that write rows as another PC would.
#include "MessageRecorder.h"
#include "TestSupport.h"

#include "Dataset.h"
#include "uTableSchema.h"

#include <QHash>
#include <QString>

#include <gtest/gtest.h>

namespace dqtest {

inline void createQuotationTables(const QString &folder, const QStringList &fileNames)
{
    for (const QString &f : fileNames) {
        const dq::TableSchema *schema = dq::findTableSchema(f);
        ASSERT_NE(schema, nullptr) << f.toStdString();
        std::vector<dq::xbase::ColumnSpec> columns;
        for (const dq::ColumnSchema &c : schema->columns)
            columns.push_back({c.name, char(c.type), c.width, c.decimals});
        const dq::xbase::Status st = dq::xbase::Dataset::create(folder, f, columns);
        ASSERT_TRUE(st.isOk()) << f.toStdString() << ": " << st.message().toStdString();
    }
}

// Appends one row (shared use, locked, committed).
inline void addRow(dq::xbase::Dataset &table, const QHash<QString, QString> &values)
{
    ASSERT_TRUE(table.appendBlank()) << table.lastError().message().toStdString();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        ASSERT_TRUE(table.setField(it.key(), it.value())) << it.key().toStdString();
    ASSERT_TRUE(table.unlockRecord());
    ASSERT_TRUE(table.commit());
}

// Every live row of the table in record order, as column -> value (trimmed).
inline QList<QHash<QString, QString>> liveRows(dq::xbase::Dataset &table, const QStringList &columns)
{
    QList<QHash<QString, QString>> rows;
    const int order = table.order();
    table.setOrder(0);
    for (table.first(); !table.eof() && table.recNo() != 0; table.next()) {
        QHash<QString, QString> r;
        for (const QString &c : columns)
            r.insert(c, table.field(c).trimmed());
        rows << r;
    }
    table.setOrder(order);
    return rows;
}

} // namespace dqtest
