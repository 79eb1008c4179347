/*
 * Creates, fills and reads back small address tables, and composes source lines for the import
 * tests. A test describes rows with the row builders, addRows writes them, and columnValues later
 * reads one column to show what an import left behind. The line builders place values at fixed
 * field positions, and cp949Lines turns the lines into file bytes. Both table helpers open a
 * dataset of their own and close it on success, so no table stays open between steps.
 */
#pragma once
// Small address tables written by the tests: POSTCODE.DBF, ZIPCODE.DBF and the province
// matching tables, created from their layouts in uTableSchema, and the import source files.

#include "Cp949.h"
#include "Dataset.h"
#include "MessageRecorder.h"
#include "TestSupport.h"
#include "uTableSchema.h"

#include <QDir>
#include <QMap>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace addresstest {

using Row = QMap<QString, QString>;

// Takes the columns from the program's schema, so the tests follow a layout change by themselves.
// A name the schema does not know gives a notFound status and creates nothing.
inline dq::xbase::Status createTable(const QString &folder, const QString &fileName)
{
    const dq::TableSchema *schema = dq::findTableSchema(fileName);
    if (!schema)
        return dq::xbase::Status::notFound(fileName, QStringLiteral("no such table in the schema"));
    std::vector<dq::xbase::ColumnSpec> columns;
    for (const dq::ColumnSchema &c : schema->columns)
        columns.push_back({c.name, char(c.type), c.width, c.decimals});
    QDir().mkpath(folder);
    return dq::xbase::Dataset::create(folder, fileName, columns);
}

// Appends rows to a table (created first when missing).
inline void addRows(const QString &folder, const QString &fileName, const QList<Row> &rows)
{
    // The ASSERT macros need a function returning void, and a failed one leaves only this helper,
    // not the calling test.
    if (!QFileInfo::exists(folder + u'/' + fileName))
        ASSERT_TRUE(createTable(folder, fileName).ok());
    dq::xbase::Dataset t;
    t.setFolder(folder);
    t.setTableName(fileName);
    ASSERT_TRUE(t.open()) << t.errorText().toStdString();
    for (const Row &row : rows) {
        ASSERT_TRUE(t.appendBlank()) << t.errorText().toStdString();
        // Columns the row does not name stay as appendBlank left them, so a test may give just
        // those it needs.
        for (auto it = row.begin(); it != row.end(); ++it)
            ASSERT_TRUE(t.setField(it.key(), it.value())) << it.key().toStdString();
        ASSERT_TRUE(t.unlockRecord());
    }
    ASSERT_TRUE(t.commit());
    t.close();
}

// Every live row's column values, in record order, trimmed.
inline QStringList columnValues(const QString &folder, const QString &fileName, const QString &column)
{
    QStringList values;
    dq::xbase::Dataset t;
    t.setFolder(folder);
    t.setTableName(fileName);
    // The marker makes a failed open show up in the comparison instead of passing for an empty
    // table.
    if (!t.open())
        return {QStringLiteral("<cannot open>")};
    for (t.first(); !t.eof() && t.recNo() != 0; t.next())
        values << t.field(column).trimmed();
    t.close();
    return values;
}

inline Row postRow(const QString &zip, const QString &sido, const QString &gugun, const QString &dong,
                   const QString &bunji, const QString &ddd, const QString &etc)
{
    return {{"ZIPCODE", zip}, {"SIDO", sido}, {"GUGUN", gugun}, {"DONG", dong},
            {"BUNJI", bunji}, {"DDD", ddd},   {"ETC", etc}};
}

inline Row zipRow(const QString &zip, const QString &sido, const QString &gugun, const QString &dong,
                  const QString &dname, const QString &dr, const QString &bname, const QString &ddd,
                  const QString &etc)
{
    return {{"ZIPCODE", zip}, {"SIDO", sido}, {"GUGUN", gugun}, {"DONG", dong}, {"DCODE", "111"},
            {"DNAME", dname}, {"DR", dr},     {"BNAME", bname}, {"DDD", ddd},   {"ETC", etc}};
}

// A matching-table row; ETC as the import writes it.
inline Row matchRow(const QString &sido, const QString &gugun, const QString &dong, const QString &ri,
                    const QString &gbon, const QString &gbu, const QString &dname, const QString &kbon,
                    const QString &kbu, const QString &kname, const QString &zip)
{
    // Empty parts are skipped so no double blanks arise: "강남구", "역삼동", "", "123", "45" gives "강남구
    // 역삼동 123 45".
    QString etc = gugun;
    for (const QString &p : {dong, ri, gbon, gbu})
        if (!p.isEmpty())
            etc += u' ' + p;
    return {{"SIDO", sido},   {"GUGUN", gugun}, {"DONG", dong},   {"RI", ri},         {"SAN", "0"},
            {"GBON", gbon},   {"GBU", gbu},     {"DNAME", dname}, {"SUB", "0"},       {"KBON", kbon},
            {"KBU", kbu},     {"KNAME", kname}, {"ZIPCODE", zip}, {"ETC", etc}};
}

// A road-name source line: the fields the import reads at their places.
inline QString roadLine(const QString &zip, const QString &sido, const QString &gugun, const QString &dong,
                        const QString &dname, const QString &dr, const QString &bname)
{
    // Thirteen fields: the postal code at 0, the province at 2, the road name at 6 and the last
    // argument at 12. The literals only hold their places.
    return QStringList{zip, "1", sido, gugun, dong, "116103101001", dname, "0", "1", "0", dr, "", bname}.join('|');
}

// A matching source line (24 fields).
inline QString matchLine(const QString &sido, const QString &gugun, const QString &dong, const QString &ri,
                         const QString &gbon, const QString &gbu, const QString &dname, const QString &kbon,
                         const QString &kbu, const QString &kname, const QString &zip)
{
    // Fields not set below stay empty but keep their separators, so the postal code remains at
    // index 19 and the line always has 24 fields.
    QStringList f(24);
    f[0] = "1168010100";
    f[1] = sido;
    f[2] = gugun;
    f[3] = dong;
    f[4] = ri;
    f[5] = "0";
    f[6] = gbon;
    f[7] = gbu;
    f[8] = "116803122001";
    f[9] = dname;
    f[10] = "0";
    f[11] = kbon;
    f[12] = kbu;
    f[13] = kname;
    f[19] = zip;
    return f.join('|');
}

inline QByteArray cp949Lines(const QStringList &lines)
{
    // The last line is ended with CR LF too, as join puts it only between lines.
    return dq::cp949::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

} // namespace addresstest
