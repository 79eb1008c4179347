/*
 * Checks the way from a row source to a workbook on disk. A source over a table, a grid model or a
 * scratch text file supplies titles and rows; Dbf2ExcelLogic fills an ExcelGrid from it in the
 * chosen column order, and XlsxWorkbookWriter turns the grid into a file that readBack() loads
 * again. The logic needs open() before fillGrid() or save(), and the window needs prepare() before
 * saveWorkbook(). Questions, messages and the opening of files go to hooks or recorders, so no
 * dialog waits for a user and no program starts.
 */
#include "Dbf2ExcelLogic.h"
#include "Dbf2XlsSettings.h"
#include "ExcelColumnChooser.h"
#include "ExcelExportSource.h"
#include "ExcelFileOpener.h"
#include "ExcelTestSupport.h"
#include "IniFile.h"
#include "MemoryExcelTable.h"
#include "MessageRecorder.h"
#include "ScratchFile.h"
#include "TFormDBF2Excel.h"
#include "TestSupport.h"
#include "WorkbookReader.h"
#include "XlsxWorkbookWriter.h"
#include "uProgress.h"
#include "uProgressTerm.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QProgressDialog>
#include <QDir>
#include <QFile>
#include <QStandardItemModel>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace dq;

namespace {

// Records what would be opened instead of launching a program.
struct OpenerRecorder {
    QStringList opened;
    // The opener in force before this object, kept so that the destructor can put it back.
    ExcelFileOpener previous;
    // The installed function captures this, so the recorder has to stay at its address for as long
    // as it is installed. Returning true makes the opening look successful to the caller.
    OpenerRecorder()
    {
        previous = setExcelFileOpener([this](const QString &p) {
            opened << p;
            return true;
        });
    }
    // Runs even when a failed ASSERT leaves the test early, so later tests do not call into a dead
    // recorder.
    ~OpenerRecorder() { setExcelFileOpener(previous); }
};

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failed
// read the caller still gets a sheet, so check its row count before relying on its cells.
ExcelSheet readBack(const QString &path)
{
    ExcelSheet sheet;
    WorkbookError error;
    EXPECT_TRUE(readWorkbookFirstSheet(path, &sheet, &error)) << error.text.toStdString();
    return sheet;
}

// The rows carry the awkward cases: numbers padded on the left, an empty amount, an empty date, an
// empty memo and a code with leading zeros.
MemoryExcelTable customers()
{
    MemoryExcelTable t("DQEVENT.DBF", dqtest::customerFields());
    t.addRow({"A001", QStringLiteral("홍길동"), "  1234.50", "20240131", "T", QStringLiteral("첫줄")});
    t.addRow({"A002", QStringLiteral("김철수"), "   -12.00", "", "F", ""});
    t.addRow({"00123", QStringLiteral("이영희"), "", "19991231", "F", QStringLiteral("메모")});
    return t;
}

} // namespace

TEST(ExcelColumnChooser, PacksChoicesFromColumnAInListOrder)
{
    ExcelColumnChooser chooser({QStringLiteral("코드"), QStringLiteral("성명"), QStringLiteral("금액")});
    EXPECT_EQ(chooser.columns(), (QList<int>{0, 1, 2})) << "nothing chosen: every column in source order";
    EXPECT_FALSE(chooser.anyChosen());

    // Index 1 is list B, while the result 2 is the position of the title in the source. The empty
    // list A leaves no gap in the output.
    chooser.setChoice(1, QStringLiteral("금액")); // list B only
    EXPECT_EQ(chooser.columns(), (QList<int>{2}));
    // Order follows the list number, not the order of the calls: list 1 gives column 2, list 5
    // gives 0 and list 39 gives 2. A title chosen twice is exported twice.
    chooser.setChoice(5, QStringLiteral("코드"));
    chooser.setChoice(39, QStringLiteral("금액")); // chosen twice
    EXPECT_EQ(chooser.columns(), (QList<int>{2, 0, 2}));
    // Both "_" and a title the source does not have count as no choice, so only list 1 still
    // contributes a column.
    chooser.setChoice(5, "_");
    chooser.setChoice(39, QStringLiteral("없는제목"));
    EXPECT_EQ(chooser.columns(), (QList<int>{2}));
    // The empty first entry is what a user picks to clear a list.
    EXPECT_EQ(chooser.offered(), (QStringList{"", QStringLiteral("코드"), QStringLiteral("성명"), QStringLiteral("금액")}));

    EXPECT_EQ(ExcelColumnChooser::listLabel(0), "A");
    EXPECT_EQ(ExcelColumnChooser::listLabel(25), "Z");
    // Labels run on like spreadsheet columns: 39 is 26 + 13, which gives A followed by the letter
    // at index 13, N.
    EXPECT_EQ(ExcelColumnChooser::listLabel(26), "AA");
    EXPECT_EQ(ExcelColumnChooser::listLabel(39), "AN");
    // Keys count from one with two digits, so index 0 is F01 and index 39 is F40.
    EXPECT_EQ(ExcelColumnChooser::settingsKey(0), "F01");
    EXPECT_EQ(ExcelColumnChooser::settingsKey(39), "F40");
    // The extension is dropped, so a caller passing a file name and one passing the bare name
    // share the same remembered choices.
    EXPECT_EQ(ExcelColumnChooser::choiceName("DQPRT#91.TXT"), "DQPRT#91");
    EXPECT_EQ(ExcelColumnChooser::choiceName("PriRep"), "PriRep");
}

TEST(Dbf2XlsSettings, RemembersChoicesPerCallerName)
{
    dqtest::TempProgramFolder tmp;
    Dbf2XlsSettings settings;
    // The result has 40 entries even without a file, so callers can index it by list number.
    EXPECT_EQ(settings.load("DQEVENT"), QStringList(40, QString())) << "missing file: nothing chosen";
    QStringList choices(40);
    choices[0] = QStringLiteral("성명");
    choices[3] = QStringLiteral("금액");
    ASSERT_TRUE(settings.save("DQPRT#91.TXT", choices));
    // A fresh object reads the choices back, which shows they come from the file and not from
    // memory. Leaving out .TXT finds the same section.
    EXPECT_EQ(Dbf2XlsSettings().load("DQPRT#91"), choices);
    const IniFile ini(tmp.file("LOG/DBF2XLS.INI"));
    EXPECT_EQ(ini.readString("DQPRT#91", "F01", "?"), QStringLiteral("성명"));
    // The default "?" tells a key stored as empty from a missing one: unused lists are written out
    // as empty values up to F40.
    EXPECT_EQ(ini.readString("DQPRT#91", "F02", "?"), "");
    EXPECT_EQ(ini.readString("DQPRT#91", "F40", "?"), "");
    IniFile(tmp.file("LOG/DBF2XLS.INI")).writeString("OTHER", "F01", "_");
    EXPECT_EQ(settings.load("OTHER").at(0), "") << "\"_\" means none";
}

TEST(Dbf2ExcelLogic, TableExportCountsFilteredRowsAndRestoresThePosition)
{
    dqtest::TempProgramFolder tmp;
    dqtest::MessageRecorder messages;
    MemoryExcelTable table("DQEVENT.DBF", {{"NO", 'N', 5, 0}, {"NAME", 'C', 10, 0}});
    // Multiples of 41 below 5000 run from 0 to 4961, which is 41 * 121, so 122 rows pass the
    // filter.
    for (int i = 0; i < 5000; ++i)
        table.addRow({QString::number(i), i % 41 == 0 ? "KEEP" : "DROP"});
    table.setFilter([](const QStringList &r) { return r[1] == "KEEP"; });
    // A row the filter hides, so restoring the position must not depend on the row being part of
    // the export.
    table.setCurrent(77);
    // Entries come in pairs, the field name at an even index and its title at the following odd
    // one. The lower-case "no" still finds the field NO.
    TCellArray cols;
    cols[0] = "NAME";
    cols[1] = QStringLiteral("성명");
    cols[2] = "no";
    cols[3] = QStringLiteral("번호");
    DatasetExportSource source(&table, cols);
    Dbf2ExcelLogic logic(&source, "PriRep");
    logic.open();
    EXPECT_EQ(logic.message(), QStringLiteral("해당자료가 122개 존재합니다"));
    EXPECT_TRUE(logic.saveEnabled());
    const ExcelGrid grid = logic.fillGrid();
    EXPECT_EQ(grid.titles, (QStringList{QStringLiteral("성명"), QStringLiteral("번호")}));
    ASSERT_EQ(grid.rows.size(), 122);
    // The second exported row is record 41, the next multiple after 0. NO is a numeric field, so
    // its text "41" arrives as a number cell.
    EXPECT_EQ(grid.rows[1][0].text, "KEEP");
    EXPECT_TRUE(grid.rows[1][1].isNumber);
    EXPECT_EQ(grid.rows[1][1].number, 41);
    EXPECT_EQ(table.current(), 77) << "the record position is restored";
    EXPECT_FALSE(table.walking());
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST(Dbf2ExcelLogic, TableExportStopsAtTheRowLimitWithAWarning)
{
    dqtest::TempProgramFolder tmp;
    dqtest::MessageRecorder messages;
    MemoryExcelTable table("BIG.DBF", {{"NO", 'C', 6, 0}});
    // Three rows more than the limit, so the cut and the warning both have to show.
    for (int i = 0; i < Dbf2ExcelLogic::kMaxTableRows + 3; ++i)
        table.addRow({QString::number(i)});
    DatasetExportSource source(&table, {});
    Dbf2ExcelLogic logic(&source, "BIG");
    logic.open();
    int startedWith = 0;
    QString warningWhenStarted;
    // The callback receives the total after capping, not the real row count. The warning must
    // already be readable at that moment, so a window can show it while the filling runs.
    const ExcelGrid grid = logic.fillGrid({}, nullptr, [&](int total) {
        startedWith = total;
        warningWhenStarted = logic.rowLimitWarning();
    });
    EXPECT_EQ(grid.rows.size(), Dbf2ExcelLogic::kMaxTableRows);
    EXPECT_EQ(startedWith, Dbf2ExcelLogic::kMaxTableRows);
    EXPECT_EQ(warningWhenStarted,
              QStringLiteral("엑셀로 저장가능한 자료갯수는 65,530개 입니다.\r\n나머지 자료는 엑셀로 저장되지 않으니 주의 바랍니다."));
    EXPECT_TRUE(messages.messages.isEmpty()) << "the window tells it";
}

TEST(Dbf2ExcelLogic, PseudoColumnsAskTheHandler)
{
    MemoryExcelTable table = customers();
    TCellArray cols;
    cols[0] = "CODE";
    cols[1] = QStringLiteral("코드");
    // A name of the form UDF-nn refers to no field; the number after the dash is handed to the
    // handler, here 7.
    cols[2] = "UDF-07";
    cols[3] = QStringLiteral("메모파일");
    // An unknown field keeps its title and its place in the grid but gives empty cells.
    cols[4] = "NOSUCH";
    cols[5] = QStringLiteral("없음");
    // An empty field name ends the list, so the title that follows it never appears.
    cols[6] = "";
    cols[7] = QStringLiteral("끝난 뒤");
    QList<int> numbers;
    // The handler may read the current row through the source it is given, here the code in column
    // 0. The blanks put around the value are gone in the grid, so the result is trimmed.
    DatasetExportSource withHandler(&table, cols, [&](int n, ExcelRowSource &t, QString &v) {
        numbers << n;
        v = QStringLiteral(" 메모-") + t.value(0) + " ";
    });
    EXPECT_EQ(withHandler.titles(), (QStringList{QStringLiteral("코드"), QStringLiteral("메모파일"), QStringLiteral("없음")}));
    Dbf2ExcelLogic logic(&withHandler, "X");
    logic.open();
    ExcelGrid grid = logic.fillGrid();
    ASSERT_EQ(grid.rows.size(), 3);
    EXPECT_EQ(grid.rows[0][1].text, QStringLiteral("메모-A001"));
    EXPECT_EQ(grid.rows[0][2].text, "");
    // One call for each of the three rows, always with the number taken from the column name.
    EXPECT_EQ(numbers, (QList<int>{7, 7, 7}));

    DatasetExportSource without(&table, cols);
    Dbf2ExcelLogic plain(&without, "X");
    plain.open();
    grid = plain.fillGrid();
    // Without a handler the cell shows the bare prefix, so the column is still there.
    EXPECT_EQ(grid.rows[2][1].text, "UDF");
}

TEST(Dbf2ExcelLogic, ProposesAFileInTheDocFolderAndWritesXlsx)
{
    dqtest::TempProgramFolder tmp;
    MemoryExcelTable table = customers();
    DatasetExportSource source(&table, dqtest::customerColumns());
    Dbf2ExcelLogic logic(&source, "DQEVENT");
    // The year has two digits, and asking for the proposal already creates the DOC folder, which
    // the next check relies on.
    EXPECT_EQ(logic.proposedPath(QDate(2024, 1, 31)), tmp.path() + "/DOC/ZORVIN-DQEVENT-24-01-31.xlsx");
    EXPECT_TRUE(QDir(tmp.file("DOC")).exists());
    // The added X follows the case of the old extension, and a name that already ends in xlsx
    // stays unchanged. In "/x.y/report" the dot belongs to the folder, so the name counts as
    // having no extension.
    EXPECT_EQ(Dbf2ExcelLogic::workbookPath("C:/x/A.XLS"), "C:/x/A.XLSX");
    EXPECT_EQ(Dbf2ExcelLogic::workbookPath("/x/a.xls"), "/x/a.xlsx");
    EXPECT_EQ(Dbf2ExcelLogic::workbookPath("/x/a.xlsx"), "/x/a.xlsx");
    EXPECT_EQ(Dbf2ExcelLogic::workbookPath("/x.y/report"), "/x.y/report.xlsx");

    // Proposing a path needs no data, so a null model will do. Grid sources put ADV in the file
    // name and scratch sources SDF, in place of the caller's name.
    GridExportSource grid(nullptr);
    EXPECT_EQ(Dbf2ExcelLogic(&grid, "A").proposedPath(QDate(2024, 1, 31)), tmp.path() + "/DOC/ZORVIN-ADV-24-01-31.xlsx");
    ScratchExportSource sdf(tmp.file("none.txt"));
    EXPECT_EQ(Dbf2ExcelLogic(&sdf, "S").proposedPath(QDate(2024, 1, 31)), tmp.path() + "/DOC/ZORVIN-SDF-24-01-31.xlsx");
}

TEST(Dbf2ExcelLogic, SaveAsksWritesAndOffersToOpen)
{
    dqtest::TempProgramFolder tmp;
    dqtest::MessageRecorder messages;
    OpenerRecorder opener;
    MemoryExcelTable table = customers();
    DatasetExportSource source(&table, dqtest::customerColumns());
    Dbf2ExcelLogic logic(&source, "DQEVENT");
    logic.open();
    logic.chooser().setChoice(1, QStringLiteral("성명")); // B only: packed into A

    QString proposedSeen;
    int beeps = 0;
    Dbf2ExcelLogic::Hooks hooks;
    hooks.today = QDate(2024, 1, 31);
    // Returning the proposal unchanged stands for a user who accepts the suggested name.
    hooks.askFileName = [&](const QString &p) {
        proposedSeen = p;
        return p;
    };
    hooks.beep = [&] { ++beeps; };
    QStringList asked;
    // Captured by reference, so changing it later alters the reply without building the hook
    // again.
    bool answer = true;
    hooks.ask = [&](const QString &question) {
        asked << question;
        return answer;
    };
    ASSERT_EQ(logic.save(hooks), Dbf2ExcelLogic::SaveResult::Saved);
    const QString file = tmp.path() + "/DOC/ZORVIN-DQEVENT-24-01-31.xlsx";
    EXPECT_EQ(proposedSeen, file);
    EXPECT_EQ(logic.savedPath(), file);
    EXPECT_EQ(beeps, 1);
    ASSERT_EQ(asked.size(), 1);
    // With an ask hook set, the question must go there and not to the message box as well.
    EXPECT_TRUE(messages.questions.isEmpty());
    EXPECT_EQ(asked[0], QStringLiteral("작업을 정상적으로 완료하였습니다.\r\r") + QDir::toNativeSeparators(file)
                                         + QStringLiteral(" 엑셀파일을 지금 열어보겠습니끼 ?"));
    EXPECT_EQ(opener.opened, QStringList{file});
    const ExcelSheet sheet = readBack(file);
    // One title row and three customers. Only one list is set, so the six fields shrink to a
    // single column.
    ASSERT_EQ(sheet.rows.size(), 4);
    EXPECT_EQ(sheet.columnCount(), 1);
    EXPECT_EQ(sheet.text(0, 0), QStringLiteral("성명"));
    EXPECT_EQ(sheet.text(3, 0), QStringLiteral("이영희"));

    // No, or nobody to ask: nothing is opened. Cancelled dialog: nothing is written.
    answer = false;
    // Declining to open the file does not change the result of the save, and the opener's count
    // stays at the one call from before.
    ASSERT_EQ(logic.save(hooks), Dbf2ExcelLogic::SaveResult::Saved);
    EXPECT_EQ(opener.opened.size(), 1);
    // A missing hook counts as a no, not as a yes.
    hooks.ask = nullptr;
    ASSERT_EQ(logic.save(hooks), Dbf2ExcelLogic::SaveResult::Saved);
    EXPECT_EQ(opener.opened.size(), 1);
    // An empty file name means the dialog was cancelled. The workbook left by the earlier saves is
    // removed first, since otherwise its presence would say nothing about this attempt.
    hooks.askFileName = [](const QString &) { return QString(); };
    QFile::remove(file);
    EXPECT_EQ(logic.save(hooks), Dbf2ExcelLogic::SaveResult::Cancelled);
    EXPECT_FALSE(QFile::exists(file));
}

TEST(Dbf2ExcelLogic, TargetFileIsWrittenWithoutAskingAndWriterFailuresAreReported)
{
    dqtest::TempProgramFolder tmp;
    dqtest::MessageRecorder messages;
    OpenerRecorder opener;
    MemoryExcelTable table = customers();
    DatasetExportSource source(&table, dqtest::customerColumns());
    Dbf2ExcelLogic logic(&source, "DQEVENT");
    logic.open();
    // Neither folder exists yet, so the save has to create both. The .XLS name is turned into
    // .XLSX here as well, which is why savedPath() differs from the name that was set.
    logic.setTargetFile(tmp.file("new/folder/OUT.XLS"));
    Dbf2ExcelLogic::Hooks hooks;
    hooks.askFileName = [](const QString &) -> QString {
        ADD_FAILURE() << "a target file needs no dialog";
        return {};
    };
    ASSERT_EQ(logic.save(hooks), Dbf2ExcelLogic::SaveResult::Saved);
    EXPECT_EQ(logic.savedPath(), tmp.file("new/folder/OUT.XLSX"));
    EXPECT_EQ(sniffWorkbookFormat(tmp.file("new/folder/OUT.XLSX")), WorkbookFormat::Xlsx);


    // A target the writer cannot replace (a folder of that name): the message, nothing opened.
    QDir().mkpath(tmp.file("busy.xlsx/inner"));
    logic.setTargetFile(tmp.file("busy.xlsx"));
    QStringList told;
    // With a tell hook set, the failure text goes only there, so the message recorder has to stay
    // empty.
    hooks.tell = [&](const QString &text) { told << text; };
    hooks.ask = [](const QString &) {
        ADD_FAILURE() << "a failed save offers nothing to open";
        return true;
    };
    EXPECT_EQ(logic.save(hooks), Dbf2ExcelLogic::SaveResult::Failed);
    EXPECT_EQ(told, QStringList{QStringLiteral("문제가 발생하여 자료를 저장할 수 없습니다.")});
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_TRUE(messages.questions.isEmpty());
    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST(XlsxWorkbookWriter, AFailedWriteLeavesNoTemporaryFile)
{
    dqtest::TempProgramFolder tmp;
    // A folder where the workbook should go: the move fails whoever runs the test.
    QDir().mkpath(tmp.file("DOC/busy.xlsx/inner"));
    ExcelGrid grid;
    grid.titles = {"A"};
    grid.rows = {{ExcelValue::fromText("x")}};
    QString error;
    EXPECT_FALSE(XlsxWorkbookWriter::write(tmp.file("DOC/busy.xlsx"), grid, &error));
    EXPECT_FALSE(error.isEmpty());
    // The folder in the way must survive with its contents; a failed write may not clear the
    // target first.
    EXPECT_TRUE(QFileInfo(tmp.file("DOC/busy.xlsx/inner")).isDir());
    // Hidden files are included because a temporary file may have a dot name. QDir::Files leaves
    // out the busy.xlsx folder itself, so the expected count is 0.
    EXPECT_EQ(QDir(tmp.file("DOC")).entryList(QDir::Files | QDir::Hidden).size(), 0) << "no temporary file left";
}

TEST(Dbf2ExcelLogic, CancellingTheFillingSavesTheRowsSoFar)
{
    dqtest::TempProgramFolder tmp;
    dqtest::MessageRecorder messages;
    OpenerRecorder opener;
    MemoryExcelTable table("T.DBF", {{"NO", 'C', 4, 0}});
    for (int i = 0; i < 50; ++i)
        table.addRow({QString::number(i)});
    DatasetExportSource source(&table, {});
    Dbf2ExcelLogic logic(&source, "T");
    logic.open();
    Dbf2ExcelLogic::Hooks hooks;
    // Returning false stops the filling. The first refusal comes at done = 20, when 20 rows are
    // already in the grid, and the save goes on with those instead of reporting Cancelled.
    hooks.fillProgress = [](int done, int total) {
        EXPECT_EQ(total, 50);
        return done < 20;
    };
    ASSERT_EQ(logic.save(hooks), Dbf2ExcelLogic::SaveResult::Saved);
    // The title row plus the 20 rows filled before the stop.
    EXPECT_EQ(readBack(logic.savedPath()).rows.size(), 1 + 20);
}

TEST(GridExportSource, HeaderTitlesAndNumbersAsNumbers)
{
    QStandardItemModel model(2, 3);
    model.setHorizontalHeaderLabels({QStringLiteral(" 성명 "), QStringLiteral("수량"), QStringLiteral("단가")});
    model.setData(model.index(0, 0), QStringLiteral(" 홍길동 "));
    // The type stored in the model decides: an int and a double become number cells, while the
    // string "0012" below stays text and keeps its zeros.
    model.setData(model.index(0, 1), 12);
    model.setData(model.index(0, 2), 1500.25);
    model.setData(model.index(1, 0), "0012");
    GridExportSource source(&model);
    EXPECT_EQ(source.titles(), (QStringList{QStringLiteral("성명"), QStringLiteral("수량"), QStringLiteral("단가")}));
    Dbf2ExcelLogic logic(&source, "ADV");
    logic.open();
    EXPECT_EQ(logic.message(), QStringLiteral("해당자료가 2개 존재합니다"));
    const ExcelGrid grid = logic.fillGrid();
    ASSERT_EQ(grid.rows.size(), 2);
    EXPECT_EQ(grid.rows[0][0].text, QStringLiteral("홍길동"));
    EXPECT_TRUE(grid.rows[0][1].isNumber);
    EXPECT_TRUE(grid.rows[0][2].isNumber);
    // Taken from the value itself, as 1500.25 has two digits after the point and the model holds
    // no format.
    EXPECT_EQ(grid.rows[0][2].decimals, 2);
    EXPECT_FALSE(grid.rows[1][0].isNumber) << "a text that looks like a number stays text";

    // Grids that keep their titles in the first row.
    QStandardItemModel fixed(3, 1);
    fixed.setData(fixed.index(0, 0), QStringLiteral("제목"));
    fixed.setData(fixed.index(1, 0), "a");
    fixed.setData(fixed.index(2, 0), "b");
    // The flag makes row 0 the titles, so three model rows count as two data rows and the title is
    // not exported again as data.
    GridExportSource firstRow(&fixed, true);
    Dbf2ExcelLogic l2(&firstRow, "ADV");
    l2.open();
    EXPECT_EQ(l2.message(), QStringLiteral("해당자료가 2개 존재합니다"));
    EXPECT_EQ(firstRow.titles(), QStringList{QStringLiteral("제목")});
    EXPECT_EQ(l2.fillGrid().rows.size(), 2);
}

TEST(ScratchExportSource, ReadsTheReportScratchFile)
{
    dqtest::TempProgramFolder tmp;
    const QString path = xScratchFilePath();
    {
        ScratchFileWriter w(path);
        ASSERT_TRUE(w.create());
        QStringList wide;
        // Thirty extra titles bring the header to 33 columns, more than one piece holds. The
        // source has to join the pieces again and not take the later ones for data rows.
        for (int i = 0; i < 30; ++i)
            wide << QStringLiteral("제목%1").arg(i);
        w.writeItems(QStringList{QStringLiteral("성명"), QStringLiteral("시각"), QStringLiteral(" 금액 ")} + wide);
        w.writeItems({QStringLiteral("홍길동"), "09:30", " 1,200 "});
        w.writeItems({QStringLiteral("김철수"), "9:30", ""});
        // The file has to be closed before the source below reads it.
        ASSERT_TRUE(w.close());
    }
    ScratchExportSource source(path);
    EXPECT_EQ(source.titles().mid(0, 3), (QStringList{QStringLiteral("성명"), QStringLiteral("시각"), QStringLiteral("금액")}));
    EXPECT_EQ(source.titles().size(), 33) << "a header spread over several pieces";
    Dbf2ExcelLogic logic(&source, "DQPRT#91.TXT");
    logic.open();
    // For a scratch file open() enables saving but gives no count; the message with the number of
    // rows appears only after fillGrid().
    EXPECT_EQ(logic.message(), "");
    EXPECT_TRUE(logic.saveEnabled());
    const ExcelGrid grid = logic.fillGrid();
    EXPECT_EQ(logic.message(), QStringLiteral("해당자료가 2개 존재합니다"));
    ASSERT_EQ(grid.rows.size(), 2);
    // Only the form with a two-digit hour gets quotes: "09:30" is wrapped, while "9:30" in the
    // next row passes unchanged.
    EXPECT_EQ(grid.rows[0][1].text, "\"09:30\"") << "a time keeps its text in Excel";
    EXPECT_EQ(grid.rows[0][2].text, "1,200");
    EXPECT_EQ(grid.rows[1][1].text, "9:30");

    // Nothing to export.
    tmp.write("empty.txt", "");
    // Two different refusals are told apart: a file without any content has no data, while a file
    // whose header holds only blank titles has no cells.
    ScratchExportSource empty(tmp.file("empty.txt"));
    Dbf2ExcelLogic e(&empty, "X");
    e.open();
    EXPECT_FALSE(e.saveEnabled());
    EXPECT_EQ(e.message(), QStringLiteral("엑셀로 전환할 자료가 존재하지 않아서 더 이상의 진행이 불가능합니다."));
    {
        ScratchFileWriter w(tmp.file("blank.txt"));
        ASSERT_TRUE(w.create());
        w.writeItems({"  ", ""});
        w.close();
    }
    ScratchExportSource blank(tmp.file("blank.txt"));
    Dbf2ExcelLogic b(&blank, "X");
    b.open();
    EXPECT_FALSE(b.saveEnabled());
    EXPECT_EQ(b.message(), QStringLiteral("셀이 존재하지 않아서 엑셀로의 전환이 불가능합니다."));
    // A disabled logic returns before it needs any hook, so an empty set of hooks is enough.
    EXPECT_EQ(b.save({}), Dbf2ExcelLogic::SaveResult::Disabled);
}

TEST(XlsxWorkbookWriter, KoreanTextNumbersAndDatesAsTheTableHoldsThem)
{
    dqtest::TempProgramFolder tmp;
    ExcelGrid grid;
    grid.titles = {QStringLiteral("성명"), QStringLiteral("금액"), QStringLiteral("생일"), QStringLiteral("메모")};
    // The memo text holds a line break, a tab and "_x0041_". In xlsx strings the pattern _xHHHH_
    // is an escape, so written as it stands it would come back as the letter A; the writer has to
    // escape it for the text to survive.
    grid.rows = {{ExcelValue::fromText(QStringLiteral("홍길동")), ExcelValue::fromNumber(1234.5, 2, "1234.50"),
                  ExcelValue::fromText("20240131"), ExcelValue::fromText(QStringLiteral("첫줄\r\n둘째줄\t끝 _x0041_"))},
                 {ExcelValue::fromText(QString(40000, QChar(0xAC00))), ExcelValue(), ExcelValue(), ExcelValue()}};
    QString error;
    QList<int> progress;
    ASSERT_TRUE(XlsxWorkbookWriter::write(tmp.file("w.xlsx"), grid, &error, [&](int n) { progress << n; })) << error.toStdString();
    // Progress counts data rows from one, and the title row is not reported.
    EXPECT_EQ(progress, (QList<int>{1, 2}));
    // A copy for people to open in a spreadsheet program.
    QString ignored;
    // The result is ignored on purpose: being unable to write the sample must not fail the test.
    XlsxWorkbookWriter::write(dqtest::buildOutputFolder() + "/excel-export-sample.xlsx", grid, &ignored);
    const ExcelSheet sheet = readBack(tmp.file("w.xlsx"));
    ASSERT_EQ(sheet.rows.size(), 3);
    EXPECT_EQ(sheet.text(0, 0), QStringLiteral("성명"));
    EXPECT_EQ(sheet.cell(1, 1).kind, ExcelCell::Kind::Number);
    EXPECT_EQ(sheet.cell(1, 1).number, 1234.5);
    EXPECT_EQ(sheet.cell(1, 2).kind, ExcelCell::Kind::Text) << "dates stay the text the table holds";
    EXPECT_EQ(sheet.text(1, 2), "20240131");
    EXPECT_EQ(sheet.text(1, 3), QStringLiteral("첫줄\r\n둘째줄\t끝 _x0041_"));
    // The 40,000 characters put into the first cell of the second row are shortened, and the write
    // still succeeds.
    EXPECT_EQ(sheet.text(2, 0).size(), XlsxWorkbookWriter::kMaxCellChars) << "over-long texts are cut to Excel's limit";
    // Widths have a floor and a ceiling: a single letter still gets 4.0, and a hundred letters get
    // 60.0 instead of growing with the text.
    EXPECT_EQ(XlsxWorkbookWriter::fittedWidth({QStringLiteral("홍길동")}), 8.0);
    EXPECT_EQ(XlsxWorkbookWriter::fittedWidth({"a"}), 4.0);
    EXPECT_EQ(XlsxWorkbookWriter::fittedWidth({QString(100, 'x')}), 60.0);
}

TEST(TFormDBF2Excel, ListsShowRememberedChoicesAndClosingRemembersThem)
{
    dqtest::TempProgramFolder tmp;
    dqtest::MessageRecorder messages;
    OpenerRecorder opener;
    // Keys count from one, so F02 presets list(1) and F03 presets list(2).
    IniFile(tmp.file("LOG/DBF2XLS.INI")).writeString("DQEVENT", "F02", QStringLiteral("금액"));
    IniFile(tmp.file("LOG/DBF2XLS.INI")).writeString("DQEVENT", "F03", QStringLiteral("사라진제목"));
    MemoryExcelTable table = customers();
    TFormDBF2Excel form;
    form.Source = "DBF";
    // The extension is dropped for the settings, so the choices stored under DQEVENT are found.
    form.Name = "DQEVENT.SUB";
    // The window keeps a plain pointer, so the table is declared before the form and outlives it.
    form.Table = &table;
    form.Columns = dqtest::customerColumns();
    form.TargetFile = tmp.file("out.xlsx");
    ASSERT_TRUE(form.prepare());
    EXPECT_EQ(form.windowTitle(), QStringLiteral(" 엑셀(Excel)로 저장하기"));
    EXPECT_EQ(form.messageText(), QStringLiteral("해당자료가 3개 존재합니다"));
    // Six customer titles and the empty entry in front of them.
    EXPECT_EQ(form.list(0)->count(), 7);
    EXPECT_EQ(form.list(0)->itemText(0), "");
    EXPECT_EQ(form.list(0)->currentText(), "");
    EXPECT_EQ(form.list(1)->currentText(), QStringLiteral("금액"));
    EXPECT_EQ(form.list(2)->currentText(), "") << "a remembered title that is gone selects nothing";
    // Lists 1 and 4 are now set, so the workbook gets the amount in column A and the name in
    // column B. On closing, index 4 is stored as F05.
    form.list(4)->setCurrentText(QStringLiteral("성명"));

    messages.answers = {false};
    ASSERT_EQ(form.saveWorkbook(), Dbf2ExcelLogic::SaveResult::Saved);
    EXPECT_EQ(messages.questions, QStringList{Dbf2ExcelLogic::openQuestion(tmp.file("out.xlsx"))}) << "the window offers to open it";
    const ExcelSheet sheet = readBack(tmp.file("out.xlsx"));
    EXPECT_EQ(sheet.text(0, 0), QStringLiteral("금액"));
    EXPECT_EQ(sheet.text(0, 1), QStringLiteral("성명"));
    EXPECT_EQ(sheet.columnCount(), 2);

    // Closing the window, even by reject(), is what writes the choices to the file.
    form.reject();
    const IniFile ini(tmp.file("LOG/DBF2XLS.INI"));
    EXPECT_EQ(ini.readString("DQEVENT", "F02", "?"), QStringLiteral("금액"));
    // An empty value and not "?": closing overwrites the title that no longer exists instead of
    // keeping it.
    EXPECT_EQ(ini.readString("DQEVENT", "F03", "?"), "");
    EXPECT_EQ(ini.readString("DQEVENT", "F05", "?"), QStringLiteral("성명"));
}

// The progress windows of a save exist only while their work runs: none is there (or due to
// come up) while the file name is asked for. They are this system's own windows and not
// modal. The workbook gets the mode any new file gets, not the temporary file's 0600.
TEST(TFormDBF2Excel, ProgressWindowsOnlyWhileWorkingAndTheWorkbookKeepsTheUsualMode)
{
    dqtest::TempProgramFolder tmp;
    dqtest::MessageRecorder messages;
    OpenerRecorder opener;
    MemoryExcelTable table = customers();
    TFormDBF2Excel form;
    form.Source = "DBF";
    form.Name = "DQEVENT";
    form.Table = &table;
    form.Columns = dqtest::customerColumns();
    ASSERT_TRUE(form.prepare());

    // Lists hidden windows too, marked "-", so one that was created early and is only waiting to
    // appear is also caught.
    const auto progressWindows = [] {
        QStringList found;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TFormProgressTerm *>(w) || qobject_cast<TFormProgress *>(w)
                || qobject_cast<QProgressDialog *>(w))
                found << QString::fromLatin1(w->metaObject()->className()) + (w->isVisible() ? "+" : "-");
        return found;
    };
    QStringList whileFilling;
    // The filter serves as a probe, since it is called for rows while the grid is being filled.
    // walking() skips calls from outside a walk, and returning true keeps every row in the export.
    table.setFilter([&](const QStringList &) {
        if (table.walking()) {
            whileFilling = progressWindows();
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *p = qobject_cast<TFormProgressTerm *>(w)) {
                    EXPECT_EQ(p->GroupBoxTitle->title(), QStringLiteral(" 셀(Cell)전환작업 진행중 "));
                    EXPECT_EQ(p->windowModality(), Qt::NonModal);
                }
        }
        return true;
    });
    QStringList whileAsking;
    // Takes the snapshot at the moment the name is asked for, before handing one back.
    form.AskSaveFile = [&](const QString &) {
        whileAsking = progressWindows();
        return tmp.file("DOC/modes.xlsx");
    };

    // Fixes the mask so that the expected mode is known: 0666 without 022 is 0644. It is restored
    // right after the save and before the first assertion, so a failure cannot leave it changed
    // for later tests.
    const mode_t before = ::umask(022);
    messages.answers = {false};
    const auto result = form.saveWorkbook();
    ::umask(before);
    ASSERT_EQ(result, Dbf2ExcelLogic::SaveResult::Saved);
    // Exactly one window, and a visible one, while the rows are read.
    EXPECT_EQ(whileFilling, QStringList{"TFormProgressTerm+"});
    EXPECT_TRUE(whileAsking.isEmpty()) << whileAsking.join(' ').toStdString();
    EXPECT_TRUE(progressWindows().isEmpty());
    // The mask keeps Qt's user, group and other bits and leaves out the separate owner bits, which
    // would otherwise upset the comparison.
    EXPECT_EQ(QFile(tmp.file("DOC/modes.xlsx")).permissions() & 0x0777,
              QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
}
