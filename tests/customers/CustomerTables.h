#pragma once
// Tables of the customer windows created empty in a test folder from their layout in
// uTableSchema, and rows written into them the way another PC would.
#include "Condition.h"
#include "Dataset.h"
#include "uLibDQ.h"
#include "uTableSchema.h"

#include <QHash>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <set>

namespace dqtest {

inline dq::xbase::Status createSchemaTable(const QString &folder, const QString &fileName)
{
    const dq::TableSchema *schema = dq::findTableSchema(fileName);
    if (!schema)
        return dq::xbase::Status::notFound(fileName, QStringLiteral("no such table in the schema"));
    std::vector<dq::xbase::ColumnSpec> columns;
    for (const dq::ColumnSchema &c : schema->columns)
        columns.push_back({c.name, char(c.type), c.width, c.decimals});
    return dq::xbase::Dataset::create(folder, fileName, columns);
}

inline void createTables(const QString &folder, const QStringList &fileNames)
{
    for (const QString &f : fileNames) {
        const dq::xbase::Status st = createSchemaTable(folder, f);
        ASSERT_TRUE(st.isOk()) << f.toStdString() << ": " << st.message().toStdString();
    }
}

// The live rows of a table whose column holds value (as stored, full width) and, when
// column2 is given, whose column2 holds value2 (trimmed). -1 when the table cannot be opened.
inline int liveRowsWith(const QString &folder, const QString &table, const QString &column, const QString &value,
                        const QString &column2 = QString(), const QString &value2 = QString())
{
    dq::xbase::Dataset t;
    t.setFolder(folder);
    t.setTableName(table);
    if (!t.open())
        return -1;
    int n = 0;
    for (bool more = t.first(); more && !t.eof(); more = t.next())
        n += t.field(column) == value && (column2.isEmpty() || t.field(column2).trimmed() == value2);
    return n;
}

// Appends one row with the given column values (shared use, locked, committed).
inline void appendRow(dq::xbase::Dataset &table, const QHash<QString, QString> &values)
{
    ASSERT_TRUE(table.appendBlank()) << table.lastError().message().toStdString();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        ASSERT_TRUE(table.setField(it.key(), it.value())) << it.key().toStdString();
    ASSERT_TRUE(table.unlockRecord());
    ASSERT_TRUE(table.commit());
}

// The trimmed values of column in the rows of table, in record order: the live rows, or with
// deleted the deleted ones; {"<cannot open>"} when the table cannot be opened.
inline QStringList columnValues(const QString &folder, const QString &tableName, const QString &column, bool deleted)
{
    dq::xbase::Dataset t;
    t.setFolder(folder);
    t.setTableName(tableName);
    t.setShowDeleted(true);
    QStringList out;
    if (!t.open())
        return {QStringLiteral("<cannot open>")};
    for (bool more = t.first(); more && !t.eof(); more = t.next())
        if (t.isDeleted() == deleted)
            out << t.field(column).trimmed();
    return out;
}

inline void openPlain(dq::xbase::Dataset &table, const QString &folder, const QString &fileName)
{
    table.setFolder(folder);
    table.setTableName(fileName);
    ASSERT_TRUE(table.open()) << table.lastError().message().toStdString();
}

// The trimmed numbers (DQM05) the first of a search's steps that finds rows finds in table.
inline std::set<QString> firstStepCodes(dq::xbase::Dataset &table, const QList<dq::xbase::Condition> &steps)
{
    for (const dq::xbase::Condition &c : steps) {
        EXPECT_TRUE(table.setCondition(c)) << c.text().toStdString();
        std::set<QString> codes;
        for (bool more = table.first(); more && !table.eof(); more = table.next())
            codes.insert(table.field("DQM05").trimmed());
        if (!codes.empty())
            return codes;
    }
    return {};
}

// A customer table (opened by open) and the event table of folder, both open for a save.
inline void openWithEvents(const QString &folder, bool (*open)(const QString &, dq::xbase::Dataset &, bool, bool),
                           dq::xbase::Dataset &table, dq::xbase::Dataset &events)
{
    ASSERT_TRUE(open(folder, table, false, false));
    events.setTableName("DQEVENT.DBF");
    ASSERT_TRUE(dq::openerByName("xEventOpen")(folder, events, false, false));
}

// One search of a quick search's rules and the trimmed numbers it finds.
struct SeekCase {
    int item;
    const char *text;
    bool chained;
    std::set<QString> codes;
};

} // namespace dqtest
