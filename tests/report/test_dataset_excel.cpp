// The Excel export and import over real DBF tables through the data-set adapter.
#include "Dataset.h"
#include "DatasetExcelTable.h"
#include "Dbf2ExcelLogic.h"
#include "ExcelFileOpener.h"
#include "ExcelImportLogic.h"
#include "ExcelTestSupport.h"
#include "MessageRecorder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace dq;
using dq::xbase::ColumnSpec;
using dq::xbase::Dataset;

namespace {

// A memo column gets width 10 whatever the field says, because a DBF record stores only a
// ten-character block reference for a memo, not its text.
std::vector<ColumnSpec> customerSpecs()
{
    std::vector<ColumnSpec> defs;
    for (const ExcelField &f : dqtest::customerFields())
        defs.push_back({f.name, f.type, f.type == 'M' ? 10 : f.width, f.decimals});
    return defs;
}

// The assertion leaves only this helper, so a failed open marks the test as failed but the caller
// still runs its next line.
void openOn(Dataset &ds, const QString &folder, const QString &table)
{
    ds.setFolder(folder);
    ds.setTableName(table);
    ASSERT_TRUE(ds.open()) << ds.errorText().toStdString();
}

// Walks the table with its own cursor, so the record position is lost afterwards. Values are
// trimmed, which lets expected rows be written without the blanks that pad DBF fields.
QList<QStringList> rowsOf(Dataset &ds)
{
    QList<QStringList> rows;
    for (bool ok = ds.first(); ok && !ds.eof(); ok = ds.next()) {
        QStringList r;
        for (const QString &f : ds.fields())
            r << ds.field(f).trimmed();
        rows << r;
    }
    return rows;
}

} // namespace

TEST(DatasetExcelTable, ExportAndImportRoundTripThroughDbfTables)
{
    dqtest::TempProgramFolder tmp;
    dqtest::MessageRecorder messages;
    // Stops a saved workbook from being launched during the run. The returned opener is put back
    // at the end of the test.
    const ExcelFileOpener previous = setExcelFileOpener([](const QString &) { return true; });
    const QString data = tmp.path();
    ASSERT_TRUE(Dataset::create(data, "DQEVENT", customerSpecs()).isOk());
    ASSERT_TRUE(Dataset::create(data, "COPY", customerSpecs()).isOk());

    Dataset source;
    openOn(source, data, "DQEVENT.DBF");
    DatasetExcelTable sourceTable(&source);
    // The values already have the form rowsOf() returns, with two decimals and no padding, so this
    // list is both input and expected result. It covers an empty date, an empty memo, a negative
    // amount and a line break inside a memo.
    const QList<QStringList> rows{
        {"A001", QStringLiteral("홍길동"), "1234.50", "20240131", "T", QStringLiteral("첫줄\r\n둘째줄")},
        {"A002", QStringLiteral("김철수"), "-12.00", "", "F", ""},
        {"A003", QStringLiteral("이영희"), "0.05", "19991231", "F", QStringLiteral("메모")},
    };
    for (const QStringList &r : rows)
        ASSERT_TRUE(sourceTable.append(r)) << sourceTable.lastError().toStdString();
    // Parks the table on the middle row, so the later recNo() check would notice an export that
    // leaves the cursor where its walk ended.
    ASSERT_TRUE(source.go(2));

    DatasetExportSource exportSource(&sourceTable, dqtest::customerColumns());
    Dbf2ExcelLogic exporter(&exportSource, "DQEVENT");
    exporter.open();
    EXPECT_EQ(exporter.message(), QStringLiteral("해당자료가 3개 존재합니다"));
    // With no askFileName hook the proposed path is used as it is, and with no ask hook nobody is
    // asked about opening the file.
    Dbf2ExcelLogic::Hooks hooks;
    hooks.today = QDate(2024, 1, 31);
    ASSERT_EQ(exporter.save(hooks), Dbf2ExcelLogic::SaveResult::Saved);
    EXPECT_EQ(exporter.savedPath(), tmp.path() + "/DOC/ZORVIN-DQEVENT-24-01-31.xlsx");
    EXPECT_EQ(source.recNo(), 2u) << "the row the table stood on is current again";

    Dataset target;
    openOn(target, data, "COPY.DBF");
    Dataset screen;
    // A second handle on COPY.DBF would block emptying the table, as the next test shows. The
    // adapter is therefore given this handle too, and it has to be open again once the import is
    // over.
    openOn(screen, data, "COPY.DBF");
    DatasetExcelTable targetTable(&target, &screen);
    targetTable.setKeyFields({"CODE"});
    // Must be gone after the Init import, which replaces the contents instead of adding to them.
    ASSERT_TRUE(targetTable.append({"OLD", "", "", "", "", ""}));
    ExcelSinkImporter importer(&targetTable);
    ExcelImportLogic logic;
    logic.setLayout(targetTable.fields());
    logic.setTable(&targetTable);
    logic.setRowCallback(&ExcelSinkImporter::rowRoutine, &importer);
    ASSERT_TRUE(logic.load(exporter.savedPath()));
    logic.setConfirm([](const QString &) { return true; });
    ASSERT_TRUE(logic.save(ExcelImportMode::Init)) << logic.told().join(" / ").toStdString();
    EXPECT_EQ(rowsOf(target), rows);
    EXPECT_TRUE(screen.isOpen()) << "the screen's data set is open again";

    // "skip" again: every row is a duplicate; "over" rewrites them in place.
    ASSERT_TRUE(logic.save(ExcelImportMode::Skip));
    EXPECT_EQ(logic.counts().duplicates, 3);
    ASSERT_TRUE(logic.save(ExcelImportMode::Over));
    EXPECT_EQ(rowsOf(target), rows);
    // Had Over appended instead of matching on CODE, there would be six records here.
    EXPECT_EQ(target.recordCount(), 3u);
    setExcelFileOpener(previous);
}

TEST(DatasetExcelTable, EmptyingFailsWhileAnotherHandleHoldsTheTable)
{
    dqtest::TempProgramFolder tmp;
    ASSERT_TRUE(Dataset::create(tmp.path(), "T", {{"CODE", 'C', 4, 0}}).isOk());
    Dataset table;
    openOn(table, tmp.path(), "T.DBF");
    DatasetExcelTable adapter(&table);
    ASSERT_TRUE(adapter.append({"A"}));
    Dataset elsewhere; // another window or PC
    openOn(elsewhere, tmp.path(), "T.DBF");
    // A refused emptying must leave the row in place and the handle usable, not closed halfway
    // through the attempt.
    EXPECT_FALSE(adapter.emptyAll());
    EXPECT_FALSE(adapter.lastError().isEmpty());
    EXPECT_TRUE(table.isOpen()) << "back in shared use";
    EXPECT_EQ(rowsOf(table), (QList<QStringList>{{"A"}}));
    elsewhere.close();
    EXPECT_TRUE(adapter.emptyAll());
    EXPECT_TRUE(rowsOf(table).isEmpty());
}

TEST(DatasetExcelTable, ARowTheTableRefusesIsTakenBack)
{
    dqtest::TempProgramFolder tmp;
    ASSERT_TRUE(Dataset::create(tmp.path(), "T", {{"CODE", 'C', 4, 0}, {"AMOUNT", 'N', 5, 0}}).isOk());
    Dataset table;
    openOn(table, tmp.path(), "T.DBF");
    DatasetExcelTable adapter(&table);
    ASSERT_TRUE(adapter.append({"A", "1"}));
    // Seven digits do not fit the five of AMOUNT, although CODE alone would be accepted. The whole
    // row has to disappear, not just the bad value.
    EXPECT_FALSE(adapter.append({"B", "1234567"})) << "too wide for N(5)";
    EXPECT_FALSE(adapter.lastError().isEmpty());
    EXPECT_EQ(rowsOf(table), (QList<QStringList>{{"A", "1"}})) << "no blank or half row is left";
}
