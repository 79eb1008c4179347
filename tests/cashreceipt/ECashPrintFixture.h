#pragma once
// A data folder with an empty DQECASH.DBF and the shipped receipt and list templates, and a
// way to store receipts in it.
#include "Dataset.h"
#include "MessageRecorder.h"
#include "TestSupport.h"
#include "uLibDQ.h"
#include "uTableSchema.h"
#include "xPrtOn.h"

#include <QFile>
#include <QMap>

#include <gtest/gtest.h>

namespace ecashtest {

class ECashPrintFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = program.path();
        const dq::TableSchema *schema = dq::findTableSchema(QStringLiteral("DQECASH.DBF"));
        ASSERT_NE(schema, nullptr);
        std::vector<dq::xbase::ColumnSpec> columns;
        for (const dq::ColumnSchema &c : schema->columns)
            columns.push_back({c.name, char(c.type), c.width, c.decimals});
        ASSERT_TRUE(dq::xbase::Dataset::create(folder, QStringLiteral("DQECASH.DBF"), columns).isOk());
        for (const char *t : {"DQPRT#54.TXT", "DQPRT#55.TXT", "DQPRT#56.TXT"}) {
            QFile shipped(QStringLiteral(DQ_TEST_SOURCE_DIR "/../templates/") + QLatin1String(t));
            ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << t;
            program.write(QStringLiteral("sys/") + QLatin1String(t), shipped.readAll());
        }
        ASSERT_TRUE(OpenTableDQECASH(folder, table, false, false));
    }
    void TearDown() override { xSetPrtSetupAnswerer({}); }

    // Stores a receipt: texts by column ("DQEC04" -> "010-1234-5678"), amounts by column.
    uint32_t add(const QMap<QString, QString> &text, const QMap<QString, qint64> &amounts = {})
    {
        EXPECT_TRUE(table.appendBlank());
        for (auto it = text.cbegin(); it != text.cend(); ++it)
            EXPECT_TRUE(table.setField(it.key(), it.value())) << it.key().toStdString();
        for (auto it = amounts.cbegin(); it != amounts.cend(); ++it)
            EXPECT_TRUE(table.setFieldNumber(it.key(), double(it.value())));
        EXPECT_TRUE(table.unlockRecord());
        return table.recNo();
    }
    // A sent personal receipt of 11,000 won.
    uint32_t addReceipt(const QString &number, const QString &identity, const QString &kind = QStringLiteral("개인"))
    {
        return add({{"DQEC18", number},
                    {"DQEC01", "2024.03.05"},
                    {"DQEC02", "2024.03"},
                    {"DQEC03", kind},
                    {"DQEC04", identity},
                    {"DQEC05", "123456789"},
                    {"DQEC10", "승인완료"},
                    {"DQEC13", "정상처리"},
                    {"DQEC14", "       101"},
                    {"DQEC15", "홍길동"},
                    {"DQEC16", "P"},
                    {"DQEC17", "커피"}},
                   {{"DQEC06", 10000}, {"DQEC07", 1000}, {"DQEC09", 11000}});
    }

    dqtest::TempProgramFolder program;
    QString folder;
    dq::xbase::Dataset table;
    dqtest::MessageRecorder messages;
};

// A golden file of the tests' folder; empty when missing. With DQ_WRITE_GOLDEN set, actual
// (when given) is written as the golden file first.
inline QByteArray golden(const QString &name, const QByteArray &actual = QByteArray())
{
    QFile f(QStringLiteral(DQ_TEST_SOURCE_DIR "/cashreceipt/golden/") + name);
    if (!actual.isNull() && qEnvironmentVariableIsSet("DQ_WRITE_GOLDEN") && f.open(QIODevice::WriteOnly)) {
        f.write(actual);
        f.close();
    }
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace ecashtest
