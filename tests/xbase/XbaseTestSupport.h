#pragma once
// Shared fixtures of the table-engine tests: a temporary folder, an environment with a
// pinned date and a short lock time-out, byte helpers and a sample table.

#include "Dataset.h"
#include "Environment.h"

#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// Readable QString values in failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace xbasetest {

inline QByteArray hex(const char *text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Korean text as a QString from UTF-8 source text.
inline QString ko(const char *utf8) { return QString::fromUtf8(utf8); }

class XbaseTest : public ::testing::Test {
protected:
    XbaseTest()
    {
        env.today = [] { return QDate(2026, 12, 13); };
        env.lockTimeoutMs = 300;
    }

    QString folder() const { return dir.path(); }
    QString file(const QString &name) const { return dir.path() + "/" + name; }

    // NAME C(10), AMOUNT N(10,2), CODE C(4), NOTE M: the table most tests use.
    static std::vector<dq::xbase::ColumnSpec> sampleColumns()
    {
        return {{"NAME", 'C', 10, 0}, {"AMOUNT", 'N', 10, 2}, {"CODE", 'C', 4, 0}, {"NOTE", 'M', 10, 0}};
    }

    void createSample(const QString &table = "T.DBF")
    {
        const dq::xbase::Status st = dq::xbase::Dataset::create(folder(), table, sampleColumns(), {}, &env);
        ASSERT_TRUE(st.isOk()) << st.message().toStdString();
    }

    // Opens `table` of the temporary folder on ds (shared unless told).
    void openOn(dq::xbase::Dataset &ds, const QString &table = "T.DBF", bool exclusive = false)
    {
        ds.setFolder(folder());
        ds.setTableName(table);
        ds.setExclusive(exclusive);
        ASSERT_TRUE(ds.open()) << ds.lastError().message().toStdString();
    }

    // Appends a row with the given values, locking and committing as the system does.
    static void addRow(dq::xbase::Dataset &ds, const QString &name, double amount, const QString &code = "", const QString &note = "")
    {
        ASSERT_TRUE(ds.appendBlank()) << ds.lastError().message().toStdString();
        ASSERT_TRUE(ds.lockRecord());
        ASSERT_TRUE(ds.setField("NAME", name)) << ds.lastError().message().toStdString();
        ASSERT_TRUE(ds.setFieldNumber("AMOUNT", amount)) << ds.lastError().message().toStdString();
        if (!code.isEmpty())
            ASSERT_TRUE(ds.setField("CODE", code));
        if (!note.isEmpty())
            ASSERT_TRUE(ds.setField("NOTE", note));
        ASSERT_TRUE(ds.unlockRecord()) << ds.lastError().message().toStdString();
        ASSERT_TRUE(ds.commit());
    }

    QTemporaryDir dir;
    dq::xbase::Environment env;
};

} // namespace xbasetest
