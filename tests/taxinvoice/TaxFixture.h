/*
 * Gives a test a header table and a line table to work on, created from their schemas and left
 * open in two shared members. A document goes from doc(), which only fills memory, through
 * store(), which writes it with TaxSave. Two other helpers write fields straight into the tables,
 * for states in which header and lines need not agree. The helpers move the record position and
 * may change the active order, so a test must not count on either after calling one.
 */
#pragma once
// An empty pair of tax-document tables in a temporary program folder, opened through their
// openers, and a way to write documents into them.
#include "Dataset.h"
#include "TaxDocument.h"
#include "TaxTables.h"
#include "TestSupport.h"
#include "uLibDQ.h"
#include "uTableSchema.h"

#include <gtest/gtest.h>

namespace taxtest {

// A failed ASSERT returns from this function only; the test is marked failed, but SetUp still goes
// on to its next statement.
inline void createTable(const QString &folder, const QString &fileName)
{
    const dq::TableSchema *schema = dq::findTableSchema(fileName);
    ASSERT_NE(schema, nullptr);
    std::vector<dq::xbase::ColumnSpec> columns;
    // Columns are created in the schema's order, with its names, widths and decimals, so test
    // tables follow any schema change.
    for (const dq::ColumnSchema &c : schema->columns)
        columns.push_back({c.name, char(c.type), c.width, c.decimals});
    ASSERT_TRUE(dq::xbase::Dataset::create(folder, fileName, columns).isOk());
}

inline TSGSet defaultSettings()
{
    TSGSet s;
    s.setValue(QStringLiteral("SGS_BUGAOK"), QStringLiteral("Y"));
    s.setValue(QStringLiteral("SGS_BUGAPER"), QStringLiteral("10"));
    return s;
}

class TaxTablesFixture : public ::testing::Test {
protected:
    // The files must exist before the openers run. A derived fixture that overrides SetUp has to
    // call this one before it uses folder, header or lines.
    void SetUp() override
    {
        folder = program.path();
        createTable(folder, QStringLiteral("DQTAX.DBF"));
        createTable(folder, QStringLiteral("DQTAXB.DBF"));
        ASSERT_TRUE(OpenTableDQTAX(folder, header, false, false));
        ASSERT_TRUE(OpenTableDQTAXB(folder, lines, false, false));
    }

    // Line i gets price and amount 1000 * (i + 1) and tax 100 * (i + 1): items {"a", "b"} give
    // amounts 1000 and 2000, taxes 100 and 200. An empty list leaves the lines as TaxDocument
    // creates them.
    TaxDocument doc(const QString &number, const QStringList &items)
    {
        TaxDocument d;
        d.text.insert(QStringLiteral("DQTAX01"), number);
        d.text.insert(QStringLiteral("DQTAX02"), QStringLiteral("2024.03.05"));
        d.text.insert(QStringLiteral("DQTAX04"), QStringLiteral("123-45-67890"));
        d.text.insert(QStringLiteral("DQTAX05"), QStringLiteral("한빛상사"));
        d.text.insert(QStringLiteral("DQTAX21"), QStringLiteral("청구"));
        d.text.insert(QStringLiteral("DQTAX29"), QStringLiteral("연동예정"));
        d.text.insert(QStringLiteral("DQTAX22"), QStringLiteral("C"));
        // Items after the twentieth are dropped without an error, which keeps the index at 19 or
        // below.
        for (int i = 0; i < items.size() && i < 20; ++i) {
            d.lines[size_t(i)].item = items[i];
            d.lines[size_t(i)].price = 1000 * (i + 1);
            d.lines[size_t(i)].amount = 1000 * (i + 1);
            d.lines[size_t(i)].vat = 100 * (i + 1);
        }
        // Has to follow the loop, since it works from the lines just filled.
        TaxAmounts::sumLines(d);
        return d;
    }

    // Any result but Saved fails the test and shows the save's own error text.
    void store(const TaxDocument &d)
    {
        QString error;
        ASSERT_EQ(TaxSave::save(header, lines, d, TaxSave::Mode::New, QString(), &error), TaxSave::Result::Saved)
            << error.toStdString();
    }

    // The header amounts of number overwritten as given, as a document stored before the header
    // followed its lines (or written by another program) holds them.
    void overwriteHeaderAmounts(const QString &number, qint64 supply, qint64 vat, qint64 total)
    {
        header.setOrder(TaxTables::OrderNumber);
        // The key is stored padded, so an unpadded number would not match exactly. The order set
        // above decides which key is searched.
        ASSERT_TRUE(header.seekExact(TaxTables::padNumber(number)));
        ASSERT_TRUE(header.lockRecord());
        // The && chain stops at the first failed write. A double holds whole numbers exactly up to
        // 2^53, so converting the amounts loses nothing in that range.
        ASSERT_TRUE(header.setFieldNumber(QStringLiteral("DQTAX13"), double(supply))
                    && header.setFieldNumber(QStringLiteral("DQTAX14"), double(vat))
                    && header.setFieldNumber(QStringLiteral("DQTAX15"), double(total)));
        ASSERT_TRUE(header.unlockRecord() && header.commit());
    }
    // Lines of number appended without the save's rules, as such a writer leaves them.
    void appendLinesAsIs(const QString &number, const QList<TaxLine> &ls)
    {
        for (int i = 0; i < ls.size(); ++i) {
            const TaxLine &l = ls[i];
            // No lockRecord is needed for a record just appended; unlockRecord below releases it.
            // The header is not touched, so its amounts stay as they were.
            ASSERT_TRUE(lines.appendBlank());
            ASSERT_TRUE(lines.setField(QStringLiteral("DQTAXB01"), TaxTables::padNumber(number))
                        && lines.setField(QStringLiteral("DQTAXB02"), QString(TaxTables::lineChar(i + 1)))
                        && lines.setField(QStringLiteral("DQTAXB03"), l.date)
                        && lines.setField(QStringLiteral("DQTAXB04"), l.item)
                        && lines.setFieldNumber(QStringLiteral("DQTAXB06"), double(l.price))
                        && lines.setFieldNumber(QStringLiteral("DQTAXB07"), double(l.quantity))
                        && lines.setFieldNumber(QStringLiteral("DQTAXB08"), double(l.amount))
                        && lines.setField(QStringLiteral("DQTAXB09"), l.included ? QStringLiteral("Y") : QStringLiteral("N"))
                        && lines.setFieldNumber(QStringLiteral("DQTAXB10"), double(l.vat)));
            ASSERT_TRUE(lines.unlockRecord() && lines.commit());
        }
    }

    // "char:item" of every stored line of number, in key order.
    QStringList storedLines(const QString &number)
    {
        QStringList out;
        lines.setOrder(QStringLiteral("DQTAXB01"));
        // Walks the whole table and picks out the matches, so number must come unpadded to equal
        // the trimmed field. An empty table gives an empty list.
        for (bool ok = lines.first(); ok && !lines.eof(); ok = lines.next())
            if (lines.field(QStringLiteral("DQTAXB01")).trimmed() == number)
                out << lines.field(QStringLiteral("DQTAXB02")) + ":" + lines.field(QStringLiteral("DQTAXB04")).trimmed();
        return out;
    }

    // Declared before the tables so that it is destroyed after them: members go in reverse order,
    // lines and header first.
    dqtest::TempProgramFolder program;
    QString folder;
    dq::xbase::Dataset header;
    dq::xbase::Dataset lines;
};

} // namespace taxtest
