// Every Excel import window on a full disk: the rows the table refuses are counted and the
// summary tells why the first one was refused (the disk is full, and where), in Korean. One
// case per importer, each driven through the import window with its own row routine.
#include "CustomerTables.h"
#include "MessageRecorder.h"
#include "TestSupport.h"

#include "customers/companies/uDQCimport.h"
#include "customers/consultations/DQFrontRules.h"
#include "customers/persons/uDQMimport.h"
#include "customers/transactions/uDQModelimport.h"
#include "organizer/BankImport.h"
#include "organizer/CoinLogic.h"

#include "Dataset.h"
#include "DatasetExcelTable.h"
#include "DiskFile.h"
#include "TFormExcel2DBF.h"
#include "XlsxWorkbookWriter.h"
#include "uLibDQ.h"

#include <QFileInfo>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>

namespace {

using dq::xbase::Dataset;

// One importer's scenario. The test opens the table, writes titles and rows to a sheet, calls
// prepare, loads the sheet and saves it on a disk that refuses writes, so a new importer needs
// just one more entry of this type.
struct RefusedImportCase {
    const char *name;
    // Creates and opens the importer's table in folder as its window does.
    std::function<bool(const QString &folder, Dataset &table)> open;
    // Sets the import window up as the importer does; what it returns lives as long as the window.
    std::function<std::shared_ptr<void>(Dataset &table, TFormExcel2DBF &window, dq::DatasetExcelTable &sink)> prepare;
    QStringList titles;
    // The test looks for a count of 2 in the summary, so a case with another number of rows fails
    // there.
    QList<QStringList> rows; // two rows the table would take
};

// Hooks the importer into the window and hands back its ownership with the type erased, so
// importers of different classes fit the one prepare signature.
template <typename Importer>
std::shared_ptr<void> preparedImport(std::shared_ptr<Importer> importer, TFormExcel2DBF &window, dq::DatasetExcelTable &sink)
{
    importer->prepare(window, sink);
    // The conversion to shared_ptr<void> keeps the original deleter, so the importer's own
    // destructor still runs when the last owner lets go.
    return importer;
}

// The list is built once, on the first call, and later calls get the same one. The lambdas hold no
// state: each works on the folder, table, window and sink it is given.
const std::vector<RefusedImportCase> &refusedImportCases()
{
    // Pads a row with empty cells up to n columns. With n = 18 and three texts, 15 empty cells
    // follow; a row already that long is returned as it is.
    const auto blankRow = [](int n, std::initializer_list<QString> first) {
        QStringList row(first);
        while (row.size() < n)
            row << QString();
        return row;
    };
    static const std::vector<RefusedImportCase> cases = {
        {"persons",
         [](const QString &folder, Dataset &t) {
             // The order matters: the file has to exist before the opener runs. If either step
             // fails, open returns false and the test stops with the table's error text.
             return dqtest::createSchemaTable(folder, "DQM.DBF").isOk() && OpenTableDQM(folder, t, false, false);
         },
         [](Dataset &t, TFormExcel2DBF &w, dq::DatasetExcelTable &sink) {
             // The importer keeps a bare pointer to the table. The test declares the table before
             // the importer, so the table is destroyed after it.
             auto import = std::make_shared<TDQMimport>();
             import->Table = &t;
             return preparedImport(import, w, sink);
         },
         {"번호", "성명"},
         {{"101", "가나"}, {"102", "다라"}}},
        {"companies",
         [](const QString &folder, Dataset &t) {
             return dqtest::createSchemaTable(folder, "DQC.DBF").isOk() && OpenTableDQC(folder, t, false, false);
         },
         [](Dataset &t, TFormExcel2DBF &w, dq::DatasetExcelTable &sink) {
             auto import = std::make_shared<TDQCimport>();
             import->Table = &t;
             return preparedImport(import, w, sink);
         },
         {"번호", "등록일", "구분", "상호"},
         {{"201", "", "", "가나상사"}, {"202", "", "", "다라상사"}}},
        {"shipments",
         [](const QString &folder, Dataset &t) {
             // This case also selects an order by name. An order that cannot be set counts as a
             // failed open, like a missing file.
             return dqtest::createSchemaTable(folder, "DQMODEL.DBF").isOk() && OpenTableDQMODEL(folder, t, false, false)
                    && t.setOrder("DQMODEL01");
         },
         [](Dataset &t, TFormExcel2DBF &w, dq::DatasetExcelTable &sink) {
             auto import = std::make_shared<TDQModelimport>();
             import->Table = &t;
             return preparedImport(import, w, sink);
         },
         {"시작", "끝", "일자", "모델", "규격", "수입원", "맵시리얼", "대리점", "대리점명"},
         {{"AB10", "AB19", "2026.03.05", "X", "", "", "", "7", "대리점"},
          {"CD10", "CD19", "2026.03.06", "Y", "", "", "", "7", "대리점"}}},
        {"consultations",
         [](const QString &folder, Dataset &t) {
             return dqtest::createSchemaTable(folder, "DQFRONT.DBF").isOk() && OpenTableDQFRONT(folder, t, false, false)
                    && t.setOrder(dqfront::OrderDate);
         },
         [](Dataset &t, TFormExcel2DBF &w, dq::DatasetExcelTable &sink) {
             // As the consultation window sets it up.
             w.Importer = &t;
             // The row routine is a plain function, not a method of an importer object, so the
             // window is wired by hand here instead of through preparedImport.
             w.RowCallback = &dqfront::importRoutine;
             w.Table = &sink;
             // There is no object to keep alive, hence the empty pointer.
             return std::shared_ptr<void>();
         },
         blankRow(18, {"일자", "시간", "상담자"}),
         {blankRow(18, {"2024.03.05", "10:30", "김철수"}), blankRow(18, {"2024.03.06", "11:00", "박영희"})}},
        {"deposit book",
         [](const QString &folder, Dataset &t) {
             // The opener is looked up by its name and called at once with the same arguments as
             // the openers above.
             return dqtest::createSchemaTable(folder, "DQBANK.DBF").isOk()
                    && dq::openerByName("OpenTableDQBANK")(folder, t, false, false) && t.setOrder("DQB02");
         },
         [](Dataset &t, TFormExcel2DBF &w, dq::DatasetExcelTable &sink) {
             // This importer takes the table in its constructor, so no Table member is set
             // afterwards.
             return preparedImport(std::make_shared<TDQBankimport>(&t), w, sink);
         },
         {"일자", "적요", "은행", "출금", "입금", "잔액"},
         {{"2024.01.01", "A", "X", "0", "100", "100"}, {"2024.01.02", "B", "X", "0", "50", "150"}}},
        {"cash book",
         [](const QString &folder, Dataset &t) { return CoinLogic::openMonth(folder, t, CoinMonth{2024, 4}, false); },
         [](Dataset &t, TFormExcel2DBF &w, dq::DatasetExcelTable &sink) {
             return preparedImport(std::make_shared<TDQCoinImport>(&t), w, sink);
         },
         {"일", "적요", "비고", "지출", "수입", "잔액", "부가세"},
         {{"01", "S", "R", "0", "100", "100", "0"}, {"02", "T", "R", "0", "50", "150", "0"}}},
    };
    return cases;
}

// Writes the case's titles and rows as a workbook in the test's folder and returns its path. Each
// cell is stored as text, amounts and dates included.
QString writeRefusedSheet(const dqtest::TempProgramFolder &folder, const RefusedImportCase &c)
{
    dq::ExcelGrid grid;
    grid.titles = c.titles;
    for (const QStringList &r : c.rows) {
        QList<dq::ExcelValue> row;
        for (const QString &t : r)
            row << dq::ExcelValue::fromText(t);
        grid.rows << row;
    }
    const QString path = folder.file("sheet.xlsx");
    QString error;
    // An ASSERT needs a function returning void, so a failed write is recorded here and the path
    // is returned all the same.
    EXPECT_TRUE(dq::XlsxWorkbookWriter::write(path, grid, &error)) << error.toStdString();
    return path;
}

// One test walks through the cases. A failed ASSERT ends the whole test, so the cases after it do
// not run; a failed EXPECT lets them go on.
TEST(ImportRefusedTest, EveryImportTellsWhyTheDiskRefusedItsRows)
{
    for (const RefusedImportCase &c : refusedImportCases()) {
        // Adds the case's name to each failure reported inside the loop body.
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, declared first so that it outlives the table whose files
        // lie in it.
        dqtest::TempProgramFolder folder;
        dqtest::MessageRecorder messages;
        Dataset table;
        ASSERT_TRUE(c.open(folder.path(), table)) << table.errorText().toStdString();
        const QString sheet = writeRefusedSheet(folder, c);
        dq::DatasetExcelTable sink(&table);
        TFormExcel2DBF window;
        const std::shared_ptr<void> importer = c.prepare(table, window, sink);
        window.AskMode = [] { return dq::ExcelImportMode::Skip; };
        // The sheet is read while the disk still works, so the refusals below come from saving.
        ASSERT_TRUE(window.loadFile(sheet)) << messages.messages.join('|').toStdString();
        // The table's files are on a full disk: every write of them is refused as the system
        // refuses it.
        const QString base = QFileInfo(table.tableName()).completeBaseName() + ".";
        // The probe is global and refers to locals of this block. The guard removes it even when
        // an ASSERT leaves early.
        const auto stop = qScopeGuard([] { dq::xbase::io::setFaultProbeForTests({}); });
        dq::xbase::io::setFaultProbeForTests([&](dq::xbase::io::Op op, const QString &path, int64_t) {
            // The dot at the end of base keeps similar names apart: for DQM.DBF the base is
            // "DQM.", which matches the table and its companion files but not DQMODEL.DBF.
            const bool ours = QFileInfo(path).fileName().startsWith(base, Qt::CaseInsensitive);
            // The value returned is the error the operation fails with, and 0 lets it through.
            // Other operations and other files go on as usual.
            return ours && (op == dq::xbase::io::Op::Write || op == dq::xbase::io::Op::Sync) ? ENOSPC : 0;
        });
        window.saveRows();
        dq::xbase::io::setFaultProbeForTests({});
        // last() on an empty list is not allowed, so this has to stop the test.
        ASSERT_FALSE(messages.messages.isEmpty());
        // Messages shown before the summary are tolerated; the last one is checked.
        const QString summary = messages.messages.last();
        EXPECT_TRUE(summary.contains(QStringLiteral("저장하지 못한 자료가 2개 있습니다."))) << summary.toStdString();
        EXPECT_TRUE(summary.contains(QStringLiteral("디스크(또는 공유 폴더)에 남은 공간이 없어"))) << summary.toStdString();
        EXPECT_TRUE(summary.contains(QStringLiteral("위치 : ") + folder.path())) << summary.toStdString();
        // The system's English error text must not leak into the Korean summary.
        EXPECT_FALSE(summary.contains("No space left")) << summary.toStdString();
    }
}

} // namespace
