// The personal ledger's Excel export read back by the personal import: every column comes back
// into the column it left, and a sheet laid out the older way (an unused column 37) still
// imports as it always did.
#include "CustomerTables.h"
#include "MessageRecorder.h"
#include "TestSupport.h"
#include "customers/ledgers/PriRepLogic.h"
#include "customers/persons/PersonTable.h"
#include "customers/persons/uDQMimport.h"

#include "Cp949.h"
#include "Dataset.h"
#include "DatasetExcelTable.h"
#include "ExcelRowSource.h"
#include "TFormDBF2Excel.h"
#include "TFormExcel2DBF.h"
#include "xModule.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using dq::xbase::Dataset;

// Every column the export writes, with a value as the record window stores it (telephones in
// the program's telephone form, the date in its date form).
const QList<QPair<QString, QString>> &personValues()
{
    // These columns get xPhoneFormat applied below, so the table above can hold plain literals
    // while the test compares the form that is stored.
    static const QStringList phones = {"DQM12", "DQM13", "DQM34", "DQM36", "DQM35", "DQM27", "DQM29", "DQM28"};
    static const QList<QPair<QString, QString>> values = [] {
        QList<QPair<QString, QString>> v = {
        {"DQM01", "홍길동"},       {"DQM02", "정보"},         {"DQM07", "2024.05.06"},   {"DQM04", "VIP"},
        {"DQM09", "회사원"},       {"DQM08", "800101-1234567"}, {"DQM06", "A1"},       {"DQM03", "남"},
        {"DQM19", "M-19"},         {"DQM20", "L-20"},         {"DQM12", "010-1234-5678"}, {"DQM13", "010-2345-6789"},
        {"DQM62", "소개"},         {"DQM63", "기본"},         {"DQM18", "a@b.kr"},       {"DQM40", "www.a.kr"},
        {"DQM31", "06236"},        {"DQM34", "02-555-1234"},  {"DQM36", "02-555-1235"},  {"DQM35", "02-555-1236"},
        {"DQM24", "상호"},         {"DQM25", "부서"},         {"DQM26", "과장"},         {"DQM21", "04524"},
        {"DQM27", "02-777-1234"},  {"DQM29", "02-777-1235"},  {"DQM28", "02-777-1236"},  {"DQM58", "직장참고"},
        {"DQM59", "직장기타"},     {"DQM39", "2"},            {"DQM49", "1"},            {"DQM10", "ETC1"},
        {"DQM15", "ETC2"},         {"DQM41", "ETC3"},         {"DQM43", "ETC4"},         {"DQM11", "ETC5"},
        {"DQM16", "ETC6"},         {"DQM42", "ETC7"},         {"DQM44", "ETC8"},         {"DQM71", "SCHOOL1"},
        {"DQM72", "SCHOOL2"},      {"DQM73", "SCHOOL3"},      {"DQM74", "SCHOOL4"},      {"DQM75", "SCHOOL5"},
        };
        // The reference binding rewrites the pairs in place. This runs once, inside the static
        // initialiser, so filling the row and checking it later use identical strings.
        for (auto &[column, value] : v)
            if (phones.contains(column))
                value = xPhoneFormat(value);
        return v;
    }();
    return values;
}

// Opens its own Dataset on each call, so the answer comes from the table and not from the caller's
// record buffer. The code must already be padded by padCode. A failed open, order or seek gives a
// marker text, which cannot be mistaken for an empty column.
QString rowValue(const QString &folder, const QString &code, const QString &column)
{
    Dataset t;
    if (!OpenTableDQM(folder, t, false, false) || !t.setOrder(PersonTable::OrderCode) || !t.seekExact(code))
        return QStringLiteral("<no row>");
    return t.field(column).trimmed();
}

// Imports a workbook into DQM.DBF in mode "over", as the ledger's pop-up item does.
void importOver(const QString &folder, const QString &workbook)
{
    // Declared first because the import and the sink both keep its address; locals are destroyed
    // in reverse order, so the table outlives them.
    Dataset dqm;
    ASSERT_TRUE(OpenTableDQM(folder, dqm, false, false));
    dqm.setOrder(PersonTable::OrderCode);
    TDQMimport import;
    import.Table = &dqm;
    dq::DatasetExcelTable sink(&dqm);
    TFormExcel2DBF window;
    import.prepare(window, sink);
    // Answers the mode question in code, so it has to be set before saveRows.
    window.AskMode = [] { return dq::ExcelImportMode::Over; };
    // A failed ASSERT returns from this helper only; the calling test goes on to its own checks.
    ASSERT_TRUE(window.loadFile(workbook));
    window.saveRows();
}

} // namespace

TEST(PersonExcelRoundTrip, AnExportedPersonImportsBackIntoTheSameColumns)
{
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    const QString f = folder.path();
    dqtest::createTables(f, {"DQM.DBF", "DQEVENT.DBF"});
    const QString code = PersonTable::padCode("7");
    // The address halves stay out of personValues because they do not travel as separate values:
    // the import splits one joined address again, so they need their own check at the end.
    QHash<QString, QString> row{{"DQM05", code}, {"DQM32", "서울시 강남구 역삼동"}, {"DQM33", "1번지"},
                                {"DQM22", "서울시 중구 태평로"}, {"DQM23", "2가 3"}};
    for (const auto &[column, value] : personValues())
        row.insert(column, value);
    {
        Dataset dqm;
        ASSERT_TRUE(OpenTableDQM(f, dqm, false, false));
        dqtest::appendRow(dqm, row);
    }
    // The memo lives in a file named after the unpadded number, 7, not in a table column. The
    // export therefore gets it through OnExtraValue.
    folder.write("MEMO/DQM-7.TXT", dq::cp949::encode(QStringLiteral("메모 한 줄")));

    {
        Dataset dqm;
        ASSERT_TRUE(OpenTableDQM(f, dqm, false, false));
        dq::DatasetExcelTable source(&dqm);
        TFormDBF2Excel window;
        window.Source = "DBF";
        window.Name = "PriRep";
        window.Table = &source;
        window.Columns = PriRepLogic::excelColumns();
        window.OnExtraValue = PriRepLogic::memoColumn(f, dqm);
        window.TargetFile = folder.file("persons.xlsx");
        ASSERT_TRUE(window.prepare());
        messages.answers = {false}; // do not open the workbook
        ASSERT_EQ(window.saveWorkbook(), dq::Dbf2ExcelLogic::SaveResult::Saved);
    }

    // Every column emptied, then the sheet imported over the person.
    {
        Dataset dqm;
        ASSERT_TRUE(OpenTableDQM(f, dqm, false, false));
        // The table holds a single row, so first() is enough to find the person. Blanking the
        // values makes sure that a later match comes from the sheet and not from what was left in
        // the row.
        ASSERT_TRUE(dqm.first() && dqm.lockRecord());
        for (const auto &[column, value] : personValues())
            ASSERT_TRUE(dqm.setField(column, QString()));
        // importOver opens the table through another Dataset, so the row is released and committed
        // before that starts.
        ASSERT_TRUE(dqm.unlockRecord() && dqm.commit());
    }
    importOver(f, folder.file("persons.xlsx"));
    ASSERT_FALSE(messages.messages.isEmpty());
    EXPECT_TRUE(messages.messages.last().endsWith(QStringLiteral("정상적으로 1개의 자료가 처리되었습니다.")))
        << messages.messages.join(" / ").toStdString();

    for (const auto &[column, value] : personValues())
        EXPECT_EQ(rowValue(f, code, column), value) << column.toStdString();
    // The expected halves come from splitting the joined address with xSplitAddress, not from the
    // two literals stored at the start, since that function decides where the cut falls.
    EXPECT_EQ(rowValue(f, code, "DQM32"), xSplitAddress(QStringLiteral("서울시 강남구 역삼동 1번지"), 1));
    EXPECT_EQ(rowValue(f, code, "DQM33"), xSplitAddress(QStringLiteral("서울시 강남구 역삼동 1번지"), 2));
    // The memo column is not stored: the memo file is the memo.
    EXPECT_EQ(folder.read("MEMO/DQM-7.TXT"), dq::cp949::encode(QStringLiteral("메모 한 줄")));
}

TEST(PersonExcelRoundTrip, TheTitleRowTellsTheExportFromTheOlderLayout)
{
    // The map is captured by value, so the returned reader stays valid after this call. A column
    // missing from the map reads as an empty title.
    auto titles = [](QHash<int, QString> byColumn) {
        return [byColumn](int column) { return byColumn.value(column); };
    };
    EXPECT_TRUE(TDQMimport::exportLayout(titles({{37, QStringLiteral("기타사항(1)")}, {38, QStringLiteral("기타사항(2)")}})));
    // Blanks around the title are ignored.
    EXPECT_TRUE(TDQMimport::exportLayout(titles({{37, QStringLiteral(" 기타사항(1) ")}})));
    // The title counts only at column 37; finding it at 38 means the older layout.
    EXPECT_FALSE(TDQMimport::exportLayout(titles({{37, QStringLiteral("비고")}, {38, QStringLiteral("기타사항(1)")}})));
    EXPECT_FALSE(TDQMimport::exportLayout(titles({})));
    EXPECT_FALSE(TDQMimport::exportLayout({}));

    // The older layout: column 37 is passed over and the notes begin at 38.
    dqtest::TempProgramFolder folder;
    dqtest::createTables(folder.path(), {"DQM.DBF"});
    Dataset dqm;
    ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, false, false));
    dqm.setOrder(PersonTable::OrderCode);
    TDQMimport import;
    import.Table = &dqm;
    import.sheetTitle = titles({{37, QStringLiteral("비고")}});
    TExcelCells cells;
    // Cells count from 0 and titles from 1, so cells[36] is column 37. The thirteen note columns,
    // DQM10 to DQM75 in the order of personValues, then fill columns 38 to 50, which puts DQM75 in
    // cells[49].
    cells[0] = "8";
    cells[36] = "not stored";
    cells[37] = "ETC1";
    cells[49] = "SCHOOL5";
    QString answer;
    import.ImportRow("over", cells, answer);
    EXPECT_EQ(answer, "N");
    // The sheet carries the bare number 8, while the row is looked up under its padded form.
    const QString code = PersonTable::padCode("8");
    EXPECT_EQ(rowValue(folder.path(), code, "DQM10"), "ETC1");
    EXPECT_EQ(rowValue(folder.path(), code, "DQM75"), "SCHOOL5");
}
