#pragma once
// Tables of the organizer windows created empty in a test folder from their layout, opened
// through their openers, and rows written the way another PC would.
#include "Dataset.h"
#include "uLibDQ.h"
#include "uTableSchema.h"

#include <QHash>
#include <QString>

#include <gtest/gtest.h>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '[';
    for (const QString &s : l)
        *os << '"' << s.toStdString() << "\" ";
    *os << ']';
}
QT_END_NAMESPACE

namespace dqtest {

inline void createOrganizerTables(const QString &folder, const QStringList &fileNames)
{
    for (const QString &f : fileNames) {
        const dq::TableSchema *schema = dq::findTableSchema(f);
        ASSERT_TRUE(schema) << f.toStdString();
        std::vector<dq::xbase::ColumnSpec> columns;
        for (const dq::ColumnSchema &c : schema->columns)
            columns.push_back({c.name, char(c.type), c.width, c.decimals});
        const auto st = dq::xbase::Dataset::create(folder, f, columns);
        ASSERT_TRUE(st.isOk()) << f.toStdString() << ": " << st.message().toStdString();
    }
}

inline void openWith(const QString &opener, const QString &folder, dq::xbase::Dataset &table)
{
    ASSERT_TRUE(dq::openerByName(opener)(folder, table, false, false)) << table.errorText().toStdString();
}

// Appends one row (shared use, locked, committed); numbers go in as numbers.
inline void addRow(dq::xbase::Dataset &table, const QHash<QString, QString> &values)
{
    ASSERT_TRUE(table.appendBlank()) << table.errorText().toStdString();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const bool ok = table.fieldType(it.key()) == 'N' ? table.setFieldNumber(it.key(), it.value().toDouble())
                                                         : table.setField(it.key(), it.value());
        ASSERT_TRUE(ok) << it.key().toStdString();
    }
    ASSERT_TRUE(table.unlockRecord());
    ASSERT_TRUE(table.commit());
}

// Column values of every row in record order (deleted rows left out).
inline QStringList columnOf(dq::xbase::Dataset &table, const QString &column)
{
    QStringList out;
    const int order = table.order();
    table.setOrder(0);
    for (table.first(); !table.eof(); table.next())
        out << table.field(column).trimmed();
    table.setOrder(order);
    return out;
}

} // namespace dqtest
