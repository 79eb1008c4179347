#pragma once
// What the tables over the places of many windows share: their tables created empty from the
// schema, the values a place stored read back, and a test name from a place's name.
#include "TestSupport.h"
#include "uTableSchema.h"

#include "Dataset.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

#include <cctype>
#include <initializer_list>
#include <string>

namespace placetables {

// Creates every table of files in folder, empty, with the columns of its schema.
inline void createSchemaTables(const QString &folder, std::initializer_list<const char *> files)
{
    for (const char *file : files) {
        const dq::TableSchema *schema = dq::findTableSchema(QString::fromLatin1(file));
        ASSERT_TRUE(schema) << file;
        std::vector<dq::xbase::ColumnSpec> columns;
        for (const dq::ColumnSchema &c : schema->columns)
            columns.push_back({c.name, char(c.type), c.width, c.decimals});
        ASSERT_TRUE(dq::xbase::Dataset::create(folder, QString::fromLatin1(file), columns).isOk()) << file;
    }
}

// The trimmed values of column in the live rows of table (a file of folder, or a whole path).
inline QStringList liveValues(const QString &folder, const QString &table, const QString &column)
{
    const QFileInfo file(QDir(folder), table);
    dq::xbase::Dataset t;
    t.setFolder(file.absolutePath());
    t.setTableName(file.fileName());
    if (!t.open())
        return {"<cannot open " + table + ">"};
    QStringList out;
    for (bool more = t.first(); more && !t.eof(); more = t.next())
        if (!t.isDeleted())
            out << t.field(column).trimmed();
    return out;
}

// A place's name as a test name: letters and digits, runs of anything else one "_".
inline std::string testName(const char *placeName)
{
    std::string name;
    for (const char ch : std::string(placeName))
        if (std::isalnum(static_cast<unsigned char>(ch)))
            name += ch;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    return name;
}

} // namespace placetables
