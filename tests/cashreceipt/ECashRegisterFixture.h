/*
 * Builds a new cash-receipt table for each test from the program's own schema, so the columns here
 * follow the schema. SetUp creates the file before the opener runs on it, and the open table is
 * shared by add, at and the test body. Both helpers leave the table on the row they used, so a
 * test that needs another current row goes there itself.
 */
#pragma once
// An empty DQECASH.DBF in a temporary program folder (also the data folder), opened through its
// opener, and a way to put receipts into it.
#include "Dataset.h"
#include "ECashEntry.h"
#include "TestSupport.h"
#include "uLibDQ.h"
#include "uTableSchema.h"

#include <gtest/gtest.h>

namespace ecashregtest {

inline void createTable(const QString &folder)
{
    const dq::TableSchema *schema = dq::findTableSchema(QStringLiteral("DQECASH.DBF"));
    ASSERT_NE(schema, nullptr);
    std::vector<dq::xbase::ColumnSpec> columns;
    for (const dq::ColumnSchema &c : schema->columns)
        columns.push_back({c.name, char(c.type), c.width, c.decimals});
    ASSERT_TRUE(dq::xbase::Dataset::create(folder, QStringLiteral("DQECASH.DBF"), columns).isOk());
}

class ECashRegisterFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = program.path();
        createTable(folder);
        ASSERT_TRUE(OpenTableDQECASH(folder, table, false, false));
    }

    // A receipt saved as the entry window saves it, then the state columns written directly.
    uint32_t add(const QString &number, const QString &identity, qint64 supply, qint64 vat,
                 const QString &state = QString(), const QString &result = QString(), const QString &approval = QString(),
                 const QString &issued = QString(), const QString &sent = QString())
    {
        ECashEntryValues v;
        v.month = QStringLiteral("2026.12");
        v.name = QStringLiteral("홍길동");
        v.identity = identity;
        v.kind = ECashEntry::kindOf(identity);
        v.number = number;
        v.supply = supply;
        v.vat = vat;
        v.total = supply + vat;
        // EXPECT and not ASSERT, since a fatal assertion can't be used in a function that returns
        // a value.
        EXPECT_EQ(ECashEntry::save(table, v, true), ECashEntry::Result::Saved);
        // Read straight after the save, while the new receipt is still the current row.
        const uint32_t recno = table.recNo();
        EXPECT_TRUE(table.lockRecord());
        table.setField(QStringLiteral("DQEC10"), state);
        table.setField(QStringLiteral("DQEC13"), result);
        table.setField(QStringLiteral("DQEC05"), approval);
        table.setField(QStringLiteral("DQEC01"), issued);
        table.setField(QStringLiteral("DQEC24"), sent);
        EXPECT_TRUE(table.unlockRecord());
        table.commit();
        return recno;
    }

    QString at(uint32_t recno, const char *field)
    {
        table.go(recno);
        // DBF text is padded to the column width; trimmed, an empty column compares equal to
        // QString().
        return table.field(QString::fromLatin1(field)).trimmed();
    }

    dqtest::TempProgramFolder program;
    QString folder;
    dq::xbase::Dataset table;
};

} // namespace ecashregtest
