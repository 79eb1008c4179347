/*
 * Checks the Excel import from the cell up to the window. Workbooks are written to a temporary
 * folder, read and checked as a whole by the import logic, then handed row by row to a callback
 * that answers with a letter, and those letters become the counts and the summary. Most cases
 * store into an in-memory table shared by the logic, which empties it, and the row importer, which
 * fills it. The order is layout, table and callback first, then load, then save, and a failed load
 * leaves nothing to save. Further tests cover export followed by import, the two dialogs, the
 * sheet model and a real table file with an index.
 */
#include "BiffFixture.h"
#include "Dataset.h"
#include "DatasetExcelTable.h"
#include "Dbf2ExcelLogic.h"
#include "ExcelFileOpener.h"
#include "ExcelImportLogic.h"
#include "ExcelRowConverter.h"
#include "ExcelSheetModel.h"
#include "ExcelTestSupport.h"
#include "MemoryExcelTable.h"
#include "MessageRecorder.h"
#include "TFormExcel2DBF.h"
#include "TFormExcel2Stat.h"
#include "TestSupport.h"
#include "XlsxWorkbookWriter.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace dq;
using dqtest::cells;

namespace {

// Writes a workbook of texts: row 1 the titles, then the rows. Cells that read as numbers
// are written as numbers when asNumbers is set.
QString writeSheet(const dqtest::TempProgramFolder &tmp, const QString &name, const QStringList &titles,
                   const QList<QStringList> &rows, bool asNumbers = false)
{
    // The path is returned even when writing fails. The check below is an EXPECT because ASSERT
    // can't be used in a function that returns a value, so a failed write also shows up later as a
    // failed load.
    ExcelGrid grid;
    grid.titles = titles;
    for (const QStringList &r : rows) {
        QList<ExcelValue> row;
        for (const QString &t : r) {
            bool ok = false;
            const double n = t.toDouble(&ok);
            row << (asNumbers && ok ? ExcelValue::fromNumber(n, 0, t) : ExcelValue::fromText(t));
        }
        grid.rows << row;
    }
    QString error;
    EXPECT_TRUE(XlsxWorkbookWriter::write(tmp.file(name), grid, &error)) << error.toStdString();
    return tmp.file(name);
}

// A row routine that records what it was handed and answers from a script.
struct ScriptedImporter {
    // Answers are taken by call order, the first for the first row. Left empty, the script answers
    // "A" throughout.
    QStringList answers;
    QList<TExcelCells> seen;
    QStringList modes;
    // Static with an untyped first argument so that it fits the plain function pointer the logic
    // calls. The pointer given to setRowCallback must therefore be a ScriptedImporter that
    // outlives the save.
    static void routine(void *importer, const QString &mode, const TExcelCells &c, QString &answer)
    {
        auto *self = static_cast<ScriptedImporter *>(importer);
        self->modes << mode;
        self->seen << c;
        // The row has already been added to seen, so its index is the size less one: on the third
        // call the size is 3 and answers[2] is used. Past the end of the script value() falls back
        // to "A", while a scripted "" is handed on as it is.
        answer = self->answers.value(int(self->seen.size()) - 1, "A");
    }
};

// The members are name, type, width and decimals. AMOUNT has one decimal, which is why a cell "1"
// is expected back as "1.0" in the tables below. NAME holds 6 bytes, that is three Hangul
// syllables.
QList<ExcelField> threeFields() { return {{"NAME", 'C', 6, 0}, {"AMOUNT", 'N', 8, 1}, {"MEMO", 'C', 20, 0}}; }

} // namespace

TEST(ExcelRowConverter, FitsCellsToTheirFields)
{
    struct Case {
        ExcelField field;
        QString cell;
        QString value;
        // Empty means the cell fits. A cell with a problem still has an expected value: the cut
        // text for TooLong, the unchanged input for the other kinds.
        std::optional<ExcelCellProblem::Kind> problem;
    };
    using K = ExcelCellProblem::Kind;
    // The narrow widths are chosen to sit on the limits: 999 just fits CNT and 1000 does not, and
    // a NAME of three Hangul syllables fills its 6 bytes exactly.
    const ExcelField name{"NAME", 'C', 6, 0}, amount{"AMOUNT", 'N', 10, 2}, count{"CNT", 'N', 3, 0},
        birth{"BIRTH", 'D', 8, 0}, flag{"SMS", 'L', 1, 0}, memo{"MEMO", 'M', 10, 0};
    // Text width counts code page 949 bytes, two for a Hangul syllable: "ab가나다" is 8 bytes, and
    // cutting to 6 keeps ab (2), 가 (4) and 나 (6). Numbers are padded or rounded to the decimals of
    // the field, and -0.001 must lose its minus sign when it rounds to 0.00. The day serial 45322
    // is 30 days after 45292, which is 1 January 2024, hence 20240131.
    const QList<Case> cases{
        {name, QStringLiteral(" 홍길동 "), QStringLiteral("홍길동"), {}},
        {name, QStringLiteral("홍길동전"), QStringLiteral("홍길동"), K::TooLong},   // 8 bytes into 6
        {name, QStringLiteral("가나다ab"), QStringLiteral("가나다"), K::TooLong},    // never half a character
        {name, QStringLiteral("ab가나다"), QStringLiteral("ab가나"), K::TooLong},
        {name, "", "", {}},
        {name, QStringLiteral("😀"), QStringLiteral("😀"), K::BadCharacter},
        {amount, "1,234.5", "1234.50", {}},
        {amount, " -12 ", "-12.00", {}},
        {amount, "+7", "7.00", {}},
        {amount, "-0.001", "0.00", {}},
        {amount, "1.5E3", "1500.00", {}},
        {amount, QStringLiteral("일만"), QStringLiteral("일만"), K::NotANumber},
        {amount, "12abc", "12abc", K::NotANumber},
        {count, "999", "999", {}},
        {count, "1000", "1000", K::NumberTooWide},
        {birth, "20240131", "20240131", {}},
        {birth, "2024-01-31", "20240131", {}},
        {birth, "2024.1.5", "20240105", {}},
        {birth, "2024/01/31 10:30:00", "20240131", {}},
        {birth, "45322", "20240131", {}}, // a date that lost its format
        {birth, "2024-02-30", "2024-02-30", K::NotADate},
        {birth, QStringLiteral("내일"), QStringLiteral("내일"), K::NotADate},
        {flag, "TRUE", "T", {}},
        {flag, "n", "F", {}},
        {flag, QStringLiteral("예"), "T", {}},
        {flag, "maybe", "maybe", K::NotALogical},
        {memo, QStringLiteral("긴 메모는 너비를 넘어도 그대로 둡니다"), QStringLiteral("긴 메모는 너비를 넘어도 그대로 둡니다"), {}},
    };
    // No field list is needed here because convertCell is given its field directly.
    const ExcelRowConverter converter({});
    for (const Case &c : cases) {
        // Declared inside the loop so that the problem of one case can't be mistaken for the
        // verdict on the next.
        std::optional<ExcelCellProblem::Kind> problem;
        EXPECT_EQ(converter.convertCell(c.field, c.cell, &problem), c.value) << c.cell.toStdString();
        EXPECT_EQ(problem, c.problem) << c.cell.toStdString();
    }
    // Spaces and tabs count as blank, so a row that merely looks empty is treated like one with no
    // cells, and a single letter in any column is enough to make it a data row.
    EXPECT_TRUE(ExcelRowConverter::isBlankRow(cells({" ", "", "\t"})));
    EXPECT_FALSE(ExcelRowConverter::isBlankRow(cells({"", "", "x"})));
}

TEST(ExcelImportLogic, ChecksTheWholeSheetBeforeAnythingChanges)
{
    dqtest::TempProgramFolder tmp;
    struct Case {
        const char *what;
        QStringList titles;
        QList<QStringList> rows;
        QString error; // "" = accepted
    };
    const QStringList titles{QStringLiteral("성명"), QStringLiteral("금액"), QStringLiteral("메모")};
    // Messages use sheet coordinates. The titles are row 1, so the second data row, with "천원" in
    // AMOUNT, is reported as row 3, column B. The "x" one row further down is not spelled out but
    // counted as the one other bad cell. In the accepted case a blank row between two data rows is
    // no error.
    const QList<Case> cases{
        {"only titles", titles, {}, QStringLiteral("엑셀 파일의 첫 번째 시트에 저장할 자료가 없습니다.\r(첫 줄은 제목이고 둘째 줄부터 자료입니다.)")},
        {"blank rows only", titles, {{"", " "}}, QStringLiteral("엑셀 파일의 첫 번째 시트에 저장할 자료가 없습니다.\r(첫 줄은 제목이고 둘째 줄부터 자료입니다.)")},
        {"two columns", {"A", "B"}, {{"a", "1"}}, QStringLiteral("엑셀 파일의 열이 2개뿐입니다.\r3개의 열(A열부터 C열까지)이 있어야 합니다.")},
        {"text in a number column",
         titles,
         {{"a", "1", ""}, {"b", QStringLiteral("천원"), ""}, {"c", "x", ""}},
         QStringLiteral("3행 B열(금액)의 \"천원\"은(는) 숫자가 아닙니다.\r그 밖에도 1개의 셀이 잘못되었습니다.\r\r"
                        "엑셀 파일을 고친 뒤 다시 여십시오. 자료는 바뀌지 않았습니다.")},
        {"good", titles, {{"a", "1", ""}, {}, {"b", "2.5", "x"}}, ""},
    };
    for (const Case &c : cases) {
        dqtest::MessageRecorder messages;
        ExcelImportLogic logic;
        // The layout has to be known before load, since the column count and the cell types are
        // checked while loading. Three fields are what makes the message ask for columns A to C.
        logic.setLayout(threeFields());
        const QString path = writeSheet(tmp, "check.xlsx", c.titles, c.rows);
        EXPECT_EQ(logic.load(path), c.error.isEmpty()) << c.what;
        EXPECT_EQ(logic.loaded(), c.error.isEmpty()) << c.what;
        // told() must hold exactly the one error and nothing more. The logic is new for each case,
        // so no text of an earlier case can be left in it.
        EXPECT_EQ(logic.told(), c.error.isEmpty() ? QStringList() : QStringList{c.error}) << c.what;
        EXPECT_TRUE(messages.messages.isEmpty()) << c.what << ": the window shows it";
    }

    // Cells too long for their column: a warning, then the import may go on (cut on save).
    dqtest::MessageRecorder messages;
    ExcelImportLogic logic;
    logic.setLayout(threeFields());
    // "홍길동전" needs 8 bytes in a 6 byte NAME, and thirty letters exceed the 20 of MEMO. That makes
    // two long cells, the first of them in row 2, column A. Unlike a wrong number, length does not
    // make load fail.
    EXPECT_TRUE(logic.load(writeSheet(tmp, "long.xlsx", {"A", "B", "C"},
                                      {{QStringLiteral("홍길동전"), "1", ""}, {"ok", "2", QString(30, 'm')}})));
    EXPECT_EQ(logic.told(),
              QStringList{QStringLiteral("열 너비보다 긴 셀이 2개 있습니다. (처음: 2행 A열)\r저장할 때 글자가 나뉘지 않도록 너비에 맞춰 자릅니다.")});
}

TEST(ExcelImportLogic, UnreadableFilesLeaveNothingToSave)
{
    dqtest::TempProgramFolder tmp;
    dqtest::MessageRecorder messages;
    ExcelImportLogic logic;
    ScriptedImporter importer;
    // No layout is set, so a sheet with a single column is accepted and the test can concentrate
    // on the failed second load.
    logic.setRowCallback(&ScriptedImporter::routine, &importer);
    // A good sheet has to be loaded first. Otherwise the later checks could not tell a sheet that
    // was dropped from one that was never there.
    ASSERT_TRUE(logic.load(writeSheet(tmp, "good.xlsx", {"A"}, {{"x"}})));
    tmp.write("notes.xls", "이것은 엑셀 파일이 아닙니다");
    EXPECT_FALSE(logic.load(tmp.file("notes.xls")));
    EXPECT_EQ(logic.told(),
              QStringList{xWorkbookUnreadableText(tmp.file("notes.xls"), QStringLiteral("엑셀 통합문서(.xls, .xlsx)가 아닙니다."))});
    // The text must blame the file and not tell the user to install something.
    EXPECT_FALSE(logic.told().join("").contains(QStringLiteral("설치")));
    EXPECT_FALSE(logic.loaded()) << "the sheet read before is forgotten";
    EXPECT_EQ(logic.dataRowCount(), 0);
    // After the failed load, save has to refuse by itself, before the first call of the row
    // routine. If the rows of good.xlsx were still held, the importer would have seen one.
    EXPECT_FALSE(logic.save(ExcelImportMode::Skip));
    EXPECT_TRUE(importer.seen.isEmpty());
}

TEST(ExcelImportLogic, CountsTheRoutinesAnswers)
{
    dqtest::TempProgramFolder tmp;
    dqtest::MessageRecorder messages;
    QList<QStringList> rows;
    for (int i = 0; i < 10; ++i)
        rows << QStringList{QString::number(i), QStringLiteral("이름%1").arg(i)};
    ExcelImportLogic logic;
    // Numbers are written as numbers here, so the first column arrives as numeric cells while
    // names such as "이름3" stay text.
    ASSERT_TRUE(logic.load(writeSheet(tmp, "rows.xlsx", {QStringLiteral("번호"), QStringLiteral("성명")}, rows, true)));
    ScriptedImporter importer;
    // Two "E" count as blank and one "D" as a duplicate. The remaining seven, six "A" and the
    // empty answer, count as processed: 10 - 2 - 1 = 7.
    importer.answers = {"A", "E", "A", "D", "A", "E", "A", "", "A", "A"};
    logic.setRowCallback(&ScriptedImporter::routine, &importer);
    int progressCalls = 0;
    // Progress is reported once per row with done counted from 1, so it must keep step with the
    // number of calls, and the total stays at 10 from the first call on.
    ASSERT_TRUE(logic.save(ExcelImportMode::Skip, [&](int done, int total) {
        ++progressCalls;
        EXPECT_EQ(total, 10);
        EXPECT_EQ(done, progressCalls);
    }));
    EXPECT_EQ(importer.seen.size(), 10);
    EXPECT_EQ(importer.modes, QStringList(10, "skip"));
    EXPECT_EQ(importer.seen[3][0], "3") << "numbers arrive as their plain text";
    EXPECT_EQ(importer.seen[3][1], QStringLiteral("이름3"));
    // A column far beyond the two in the sheet reads as empty text, so a row routine may ask for a
    // column the sheet does not have.
    EXPECT_EQ(importer.seen[3][100], "");
    EXPECT_EQ(logic.counts().total, 10);
    EXPECT_EQ(logic.counts().blank, 2);
    EXPECT_EQ(logic.counts().duplicates, 1);
    EXPECT_EQ(logic.counts().processed(), 7);
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_EQ(logic.told().last(),
              QStringLiteral("전체 자료갯수 10중에 \r자료가 공백이라서 제외된 자료가 2개 이고\r"
                             "기존에 존재하는 자료라서 제외된 자료가 1개 입니다.\r\r정상적으로 7개의 자료가 처리되었습니다."));
}

TEST(ExcelImportLogic, InitEmptiesTheTableOnlyWhenConfirmedAndFree)
{
    dqtest::TempProgramFolder tmp;
    const QString path = writeSheet(tmp, "init.xlsx", {"NAME", "AMOUNT", "MEMO"}, {{"kim", "1", ""}});
    // Builds a new table with one old record for each block, so a block that empties its table
    // does not affect the next. The old record is what shows whether emptying took place.
    const auto freshTable = [] {
        MemoryExcelTable t("T.DBF", threeFields());
        t.addRow({"old", "9.0", ""});
        return t;
    };
    {   // Stop: nothing happens.
        dqtest::MessageRecorder messages;
        MemoryExcelTable table = freshTable();
        ExcelSinkImporter importer(&table);
        ExcelImportLogic logic;
        // Logic and importer must point at the same table: the logic checks and empties it, the
        // importer stores the rows. Given two different tables, init would empty one and fill the
        // other.
        logic.setTable(&table);
        logic.setRowCallback(&ExcelSinkImporter::rowRoutine, &importer);
        ASSERT_TRUE(logic.load(path));
        EXPECT_FALSE(logic.save(ExcelImportMode::Stop));
        EXPECT_EQ(table.rows().size(), 1);
        EXPECT_TRUE(messages.messages.isEmpty());
    }
    // The question goes through the confirm hook, answered from `answer`.
    QStringList asked;
    // The hook captures this by reference, so changing it later turns the same hook from no to yes
    // without setting it again.
    bool answer = false;
    const auto confirm = [&](const QString &question) {
        asked << question;
        return answer;
    };
    {   // Init answered no, or nobody to ask (unattended): nothing emptied or imported.
        MemoryExcelTable table = freshTable();
        ExcelSinkImporter importer(&table);
        ExcelImportLogic logic;
        logic.setTable(&table);
        logic.setRowCallback(&ExcelSinkImporter::rowRoutine, &importer);
        ASSERT_TRUE(logic.load(path));
        // No confirm hook is set yet. Without anyone to ask, init counts as refused, so an
        // unattended run can't empty a table.
        EXPECT_FALSE(logic.save(ExcelImportMode::Init));
        EXPECT_TRUE(asked.isEmpty());
        logic.setConfirm(confirm);
        EXPECT_FALSE(logic.save(ExcelImportMode::Init));
        EXPECT_EQ(asked, QStringList{QStringLiteral("기존 자료를 모두 삭제하고 초기화합니다.\r\r확실히 진행하겠습니까 ?")});
        // A no is the user's own choice and is not reported back as a message or an error.
        EXPECT_TRUE(logic.told().isEmpty());
        EXPECT_EQ(table.rows(), (QList<QStringList>{{"old", "9.0", ""}}));
    }
    answer = true;
    {   // Table in use elsewhere: the message, nothing emptied, nothing imported, and nothing
        // of what goes with the old rows cleared.
        MemoryExcelTable table = freshTable();
        table.setBusy(true);
        ExcelSinkImporter importer(&table);
        ExcelImportLogic logic;
        logic.setTable(&table);
        logic.setRowCallback(&ExcelSinkImporter::rowRoutine, &importer);
        logic.setConfirm(confirm);
        int cleared = 0;
        // This hook stands for clearing data that belongs to the old rows. It must run after the
        // table has proved free, or that data would be lost while the rows stay. Returning an
        // empty string lets the emptying go on, as the second save below shows.
        logic.setBeforeEmpty([&] {
            ++cleared;
            return QString();
        });
        ASSERT_TRUE(logic.load(path));
        EXPECT_FALSE(logic.save(ExcelImportMode::Init));
        EXPECT_EQ(logic.told(),
                  QStringList{QStringLiteral("데이타베이스를 다른곳에서 사용중이라 실패하였습니다.\r"
                                             "모든 프로그램을 종료하고 네트웍상에서 다른 사용자가 있는지 확인하시고\r"
                                             "컴퓨터를 껏다 키신후에 다시 실행하십시오.")});
        EXPECT_EQ(table.rows().size(), 1);
        EXPECT_EQ(cleared, 0);
        // Free again: the same logic's next save clears, empties and imports.
        table.setBusy(false);
        // No new load is needed: the failed save kept the checked sheet. The hook then runs for
        // the first time, the old record goes and the one row of the file is stored.
        EXPECT_TRUE(logic.save(ExcelImportMode::Init));
        EXPECT_EQ(cleared, 1);
        EXPECT_EQ(table.rows(), (QList<QStringList>{{"kim", "1.0", ""}}));
    }
    {   // A bad file never reaches the emptying: the table keeps its records.
        asked.clear();
        MemoryExcelTable table = freshTable();
        ExcelSinkImporter importer(&table);
        ExcelImportLogic logic;
        logic.setLayout(threeFields());
        logic.setTable(&table);
        logic.setRowCallback(&ExcelSinkImporter::rowRoutine, &importer);
        logic.setConfirm(confirm);
        // "abc" in the AMOUNT column makes the whole sheet fail, so save stops before the question
        // is asked, although the hook would now answer yes.
        EXPECT_FALSE(logic.load(writeSheet(tmp, "bad.xlsx", {"NAME", "AMOUNT", "MEMO"}, {{"kim", "abc", ""}})));
        EXPECT_FALSE(logic.save(ExcelImportMode::Init));
        EXPECT_TRUE(asked.isEmpty());
        EXPECT_EQ(table.rows().size(), 1);
    }
    {   // Confirmed: emptied, told, imported; the summary follows.
        dqtest::MessageRecorder messages;
        MemoryExcelTable table = freshTable();
        ExcelSinkImporter importer(&table);
        ExcelImportLogic logic;
        logic.setTable(&table);
        logic.setRowCallback(&ExcelSinkImporter::rowRoutine, &importer);
        logic.setConfirm(confirm);
        ASSERT_TRUE(logic.load(path));
        EXPECT_TRUE(logic.save(ExcelImportMode::Init));
        // Exactly two messages, in this order: the first once the old rows are gone, the summary
        // after the import. The summary is built from the final counts, so it has to come last.
        ASSERT_EQ(logic.told().size(), 2);
        EXPECT_EQ(logic.told().first(), QStringLiteral("관련 자료를 삭제하였습니다"));
        EXPECT_EQ(logic.told().last(), ExcelImportLogic::summary(logic.counts()));
        EXPECT_TRUE(messages.messages.isEmpty());
        EXPECT_EQ(table.rows(), (QList<QStringList>{{"kim", "1.0", ""}}));
    }
}

TEST(ExcelSinkImporter, SkipOverInitAndRefusedRows)
{
    MemoryExcelTable table("T.DBF", threeFields());
    // The first field is the key. It decides whether a row is a duplicate, so without it "kim" and
    // "lee" could not be recognised as already stored.
    table.setKeyFields({0});
    table.addRow({"kim", "1.0", "old"});
    ExcelSinkImporter importer(&table);
    struct Step {
        QString mode;
        QStringList cells;
        QString answer;
    };
    // The steps share one table and build on each other. "kim" is there from the start, so skip
    // gives D and over later replaces the record with 4.0. "lee" is added with 3, and the later
    // init row with 5 is turned away, so 3.0 stays.
    const QList<Step> steps{
        {"skip", {"kim", "2", "new"}, "D"},
        {"skip", {" ", "", ""}, "E"},
        {"skip", {"lee", "3", ""}, "A"},
        {"over", {"kim", "4", QStringLiteral("덮어씀")}, "U"},
        {"init", {"lee", "5", ""}, "D"},  // twice in one file
        {"skip", {"park", "x", ""}, "F"}, // not a number: not stored
    };
    for (const Step &s : steps) {
        QString answer;
        ExcelSinkImporter::rowRoutine(&importer, s.mode, cells(s.cells), answer);
        EXPECT_EQ(answer, s.answer) << s.cells.join(',').toStdString();
    }
    EXPECT_EQ(table.rows(), (QList<QStringList>{{"kim", "4.0", QStringLiteral("덮어씀")}, {"lee", "3.0", ""}}));

    // This makes the table itself reject a row whose values are otherwise fine. The answer is the
    // same "F" as for a cell that can't be converted.
    table.setRefuse("choi");
    QString answer;
    importer.importRow("skip", cells({"choi", "1", ""}), answer);
    EXPECT_EQ(answer, "F");
    // Five rows less one blank, one duplicate and one failed leave 2 processed. The sentence about
    // rows that could not be stored is added at the end of the summary when there are any.
    ExcelImportCounts counts{5, 1, 1, 1};
    EXPECT_EQ(counts.processed(), 2);
    EXPECT_TRUE(ExcelImportLogic::summary(counts).endsWith(QStringLiteral("정상적으로 2개의 자료가 처리되었습니다.\r저장하지 못한 자료가 1개 있습니다.")));
}

TEST(ExcelRoundTrip, ExportThenImportRestoresTheRows)
{
    dqtest::TempProgramFolder tmp;
    dqtest::MessageRecorder messages;
    const ExcelFileOpener previous = setExcelFileOpener([](const QString &) { return true; });
    MemoryExcelTable source("DQEVENT.DBF", dqtest::customerFields());
    // The values are ones a workbook easily changes: "00123" must not become the number 123, a
    // line break and empty cells must survive, and 20000229 is a leap day. In xlsx text _x0041_ is
    // the escape for the letter A, so it has to be escaped on writing to come back as typed.
    const QList<QStringList> rows{
        {"A001", QStringLiteral("홍길동"), "1234.50", "20240131", "T", QStringLiteral("첫줄\r\n둘째줄")},
        {"A002", QStringLiteral("김철수"), "-12.00", "", "F", ""},
        {"00123", QStringLiteral("이영희"), "", "19991231", "F", QStringLiteral("메모 _x0041_ 그대로")},
        {"A004", "Smith", "0.05", "20000229", "T", "a"},
    };
    for (const QStringList &r : rows)
        source.addRow(r);

    DatasetExportSource exportSource(&source, dqtest::customerColumns());
    Dbf2ExcelLogic exporter(&exportSource, "DQEVENT");
    exporter.open();
    exporter.setTargetFile(tmp.file("DOC/round.xlsx"));
    ASSERT_EQ(exporter.save({}), Dbf2ExcelLogic::SaveResult::Saved);

    MemoryExcelTable target("DQEVENT.DBF", dqtest::customerFields());
    // This record is not in the export. The comparison after init holds only if it has been
    // removed and not merely added to.
    target.addRow({"OLD", "", "", "", "", ""});
    target.setKeyFields({0});
    ExcelSinkImporter importer(&target);
    ExcelImportLogic logic;
    logic.setLayout(target.fields());
    logic.setTable(&target);
    logic.setRowCallback(&ExcelSinkImporter::rowRoutine, &importer);
    ASSERT_TRUE(logic.load(tmp.file("DOC/round.xlsx")));
    logic.setConfirm([](const QString &) { return true; });
    ASSERT_TRUE(logic.save(ExcelImportMode::Init));
    // Compares every field as stored text and also the order of the rows, so padding, decimals and
    // dates must come back exactly as they went out.
    EXPECT_EQ(target.rows(), rows);
    EXPECT_EQ(logic.counts().processed(), 4);

    // Importing the same file again over the restored rows changes nothing.
    ASSERT_TRUE(logic.save(ExcelImportMode::Over));
    // With over, each of the four keys finds its own record and is written again with the same
    // values. Had the keys not matched after the round trip, the table would hold more than four
    // rows.
    EXPECT_EQ(target.rows(), rows);
    setExcelFileOpener(previous);
}

TEST(ExcelRoundTrip, TheXlsFixtureImportsThroughTheSameRoutine)
{
    dqtest::TempProgramFolder tmp;
    dqtest::MessageRecorder messages;
    // MEMO is only 4 bytes wide so that the fixture has a cell that must be cut. "한글" fills those
    // 4 bytes exactly.
    MemoryExcelTable table("T.DBF", {{"NAME", 'C', 10, 0}, {"AMOUNT", 'N', 12, 1}, {"MEMO", 'C', 4, 0}});
    table.setKeyFields({0});
    ExcelSinkImporter importer(&table);
    ExcelImportLogic logic;
    logic.setLayout(table.fields());
    logic.setTable(&table);
    logic.setRowCallback(&ExcelSinkImporter::rowRoutine, &importer);
    ASSERT_TRUE(logic.load(dqtest::koreanFixturePath()));
    EXPECT_EQ(logic.told(), QStringList{QStringLiteral("열 너비보다 긴 셀이 1개 있습니다. (처음: 3행 C열)\r"
                                                           "저장할 때 글자가 나뉘지 않도록 너비에 맞춰 자릅니다.")});
    ASSERT_TRUE(logic.save(ExcelImportMode::Skip));
    EXPECT_EQ(table.rows(), (QList<QStringList>{{QStringLiteral("홍길동"), "1234.5", "ABC"},
                                                {QStringLiteral("김철수"), "42.0", QStringLiteral("한글")}}));
    // Skip leaves out one fixture row because its key is already stored, so the table ends with
    // two records.
    EXPECT_EQ(logic.counts().duplicates, 1);
}

TEST(TFormExcel2DBF, OpensChecksAndSavesOnce)
{
    dqtest::TempProgramFolder tmp;
    dqtest::MessageRecorder messages;
    MemoryExcelTable table("T.DBF", threeFields());
    table.setKeyFields({0});
    ExcelSinkImporter importer(&table);
    TFormExcel2DBF form;
    form.HintText = QStringLiteral("표준 엑셀포맷을 지원합니다.");
    // The form takes its settings as public members and they have to be set before loadFile, which
    // checks the sheet against Layout. Importer is the object handed to RowCallback, so the two
    // must belong together.
    form.Importer = &importer;
    form.RowCallback = &ExcelSinkImporter::rowRoutine;
    form.Table = &table;
    form.Layout = table.fields();
    EXPECT_EQ(form.windowTitle(), QStringLiteral(" XLS 관리"));
    EXPECT_FALSE(form.saveEnabled());

    // The first four bytes are those of a zip archive, as a real xlsx begins, but no archive
    // follows. The file therefore passes a glance at its start and has to fail when it is
    // unpacked.
    tmp.write("bad.xlsx", "PK\x03\x04 broken");
    EXPECT_FALSE(form.loadFile(tmp.file("bad.xlsx")));
    EXPECT_FALSE(form.saveEnabled());
    // In the window the messages of the logic do reach the user, here through the recorder. Only
    // the beginning is compared, since a detail about the cause may follow.
    EXPECT_TRUE(messages.messages.last().startsWith(xWorkbookUnreadableText(tmp.file("bad.xlsx"))));

    const QString path = writeSheet(tmp, "ok.xlsx", {QStringLiteral("성명"), QStringLiteral("금액"), ""},
                                    {{"kim", "1", ""}, {"lee", "2", "x"}}, true);
    ASSERT_TRUE(form.loadFile(path));
    EXPECT_TRUE(form.saveEnabled());
    EXPECT_EQ(form.model()->rowCount(), 2);
    EXPECT_EQ(form.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("성명"));
    EXPECT_EQ(form.model()->headerData(2, Qt::Horizontal).toString(), "C") << "an untitled column shows its letter";
    // The title row is sheet row 1 and is not part of the model, so model row 0 carries the number
    // 2. The numbers then agree with those in the error messages.
    EXPECT_EQ(form.model()->headerData(0, Qt::Vertical).toInt(), 2) << "rows are numbered as in the sheet";

    // Replaces the question for the import mode, so no dialog opens. Stop must leave the loaded
    // sheet and the save button as they were, so that the user can choose again.
    form.AskMode = [] { return ExcelImportMode::Stop; };
    form.saveRows();
    EXPECT_TRUE(table.rows().isEmpty());
    EXPECT_TRUE(form.saveEnabled());

    form.AskMode = [] { return ExcelImportMode::Skip; };
    form.saveRows();
    EXPECT_EQ(table.rows().size(), 2);
    EXPECT_EQ(messages.messages.last(), ExcelImportLogic::summary(form.logic().counts())) << "the window shows the summary";
    EXPECT_FALSE(form.saveEnabled()) << "one save per window";
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // A further call after the successful save must do nothing, even though the form object still
    // exists and its sheet was read.
    form.saveRows();
    EXPECT_EQ(table.rows().size(), 2);
}

// "init" through the window: the window asks before anything is emptied; a no keeps the
// table, a yes empties it, tells so and shows the summary.
TEST(TFormExcel2DBF, InitAsksInTheWindowAndTellsWhatItDid)
{
    dqtest::TempProgramFolder tmp;
    dqtest::MessageRecorder messages;
    const QString path = writeSheet(tmp, "init.xlsx", {"NAME", "AMOUNT", "MEMO"}, {{"kim", "1", ""}});
    for (const bool yes : {false, true}) {
        // The recorder serves both passes, so the texts of the first have to go before the exact
        // lists of the second are compared.
        messages.messages.clear();
        messages.questions.clear();
        MemoryExcelTable table("T.DBF", threeFields());
        table.addRow({"old", "9.0", ""});
        ExcelSinkImporter importer(&table);
        TFormExcel2DBF form;
        form.Importer = &importer;
        form.RowCallback = &ExcelSinkImporter::rowRoutine;
        form.Table = &table;
        form.Layout = table.fields();
        form.AskMode = [] { return ExcelImportMode::Init; };
        ASSERT_TRUE(form.loadFile(path));
        // The scripted reply to the question the window is about to ask. It must be set before
        // saveRows, which asks and goes on within the same call.
        messages.answers = {yes};
        form.saveRows();
        EXPECT_EQ(messages.questions, QStringList{ExcelImportLogic::kInitQuestion}) << yes;
        if (!yes) {
            EXPECT_EQ(table.rows(), (QList<QStringList>{{"old", "9.0", ""}}));
            EXPECT_TRUE(messages.messages.isEmpty());
            // After a no the import is not used up: the button stays on and the user may pick
            // another mode without loading the file again.
            EXPECT_TRUE(form.saveEnabled());
            continue;
        }
        EXPECT_EQ(table.rows(), (QList<QStringList>{{"kim", "1.0", ""}}));
        // The whole list is compared, so an additional or missing message fails, and so does the
        // summary coming before the notice that the old rows were deleted.
        EXPECT_EQ(messages.messages, (QStringList{QStringLiteral("관련 자료를 삭제하였습니다"),
                                                  ExcelImportLogic::summary(form.logic().counts())}));
    }
}

TEST(TFormExcel2Stat, ChoicesGiveTheirModes)
{
    EXPECT_EQ(TFormExcel2Stat::modeOfChoice(0), ExcelImportMode::Skip);
    EXPECT_EQ(TFormExcel2Stat::modeOfChoice(1), ExcelImportMode::Over);
    EXPECT_EQ(TFormExcel2Stat::modeOfChoice(2), ExcelImportMode::Init);
    EXPECT_EQ(excelImportModeText(ExcelImportMode::Stop), "stop");
    EXPECT_EQ(excelImportModeText(ExcelImportMode::Init), "init");

    dqtest::TempProgramFolder tmp;
    TFormExcel2Stat form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral(" 엑셀자료저장"));
    // Stop is the state until a choice is confirmed. A window closed in some other way therefore
    // can't start an import, as the rejected form at the end shows too.
    EXPECT_EQ(form.mode(), ExcelImportMode::Stop);
    form.choose();
    EXPECT_EQ(form.mode(), ExcelImportMode::Skip) << "the first choice is preselected";
    const auto radios = form.findChildren<QRadioButton *>();
    ASSERT_EQ(radios.size(), 3);
    // The third button belongs to choice 2, so confirming it must give Init, in line with
    // modeOfChoice above.
    radios[2]->setChecked(true);
    form.choose();
    EXPECT_EQ(form.mode(), ExcelImportMode::Init);
    TFormExcel2Stat cancelled;
    cancelled.reject();
    EXPECT_EQ(cancelled.mode(), ExcelImportMode::Stop);
}

TEST(ExcelSheetModel, PassesTheModelTester)
{
    ExcelSheet sheet;
    // The first row supplies the titles, leaving three data rows. The empty one keeps its place,
    // so "y" is found at model row 2 and not 1, and the short last row does not reduce the two
    // columns.
    sheet.rows = {{ExcelCell::ofText("A"), ExcelCell::ofText("B")},
                  {ExcelCell::ofNumber(1), ExcelCell::ofText("x")},
                  {},
                  {ExcelCell::ofText("y")}};
    ExcelSheetModel model;
    // Attached before the sheet is set so that it also watches the change signals of setSheet and
    // clear. With Fatal a broken model rule ends the test run at once instead of being logged.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setSheet(sheet);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.index(0, 0).data().toString(), "1");
    EXPECT_EQ(model.index(2, 0).data().toString(), "y");
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
}

// A row the table refuses while it is being written (a character code page 949 cannot
// hold) leaves no row behind, in record order or in the index, and the next row stores.
TEST(DatasetExcelTable, ARefusedRowLeavesNothingBehind)
{
    dqtest::TempProgramFolder tmp;
    const QString folder = tmp.file("DATA");
    QDir().mkpath(folder);
    ASSERT_TRUE(dq::xbase::Dataset::create(folder, "T.DBF", {{"NAME", 'C', 10, 0}, {"AMOUNT", 'N', 8, 1}, {"MEMO", 'C', 20, 0}}).isOk());
    dq::xbase::Dataset table;
    table.setFolder(folder);
    table.setTableName("T.DBF");
    // Exclusive use is chosen while the table is closed, and the tag is created under it. The
    // table is then closed and opened again shared, the state in which the rows are written.
    table.setExclusive(true);
    ASSERT_TRUE(table.open());
    ASSERT_TRUE(table.createTag("NAME", "NAME"));
    table.close();
    table.setExclusive(false);
    ASSERT_TRUE(table.open());
    // Order 1 is the NAME tag, so first and next now walk the index. Order 0 further down walks
    // the records themselves, and a leftover could show up in one and not in the other.
    ASSERT_TRUE(table.setOrder(1));
    DatasetExcelTable sink(&table);
    // Lists the names in whatever order is active at the time of the call, so the same helper
    // checks the index and the record order.
    const auto live = [&table] {
        QStringList names;
        for (bool ok = table.first(); ok; ok = table.next())
            names << table.field("NAME").trimmed();
        return names;
    };
    ASSERT_TRUE(sink.append({"kim", "1.0", ""}));
    // The name ends in a four-byte UTF-8 sequence, a character beyond U+FFFF, for which code page
    // 949 has no code. The refusal comes while the row is being written, so the record may already
    // have been added and has to be taken back.
    EXPECT_FALSE(sink.append({QString::fromUtf8("\xED\x99\x8D\xF0\x9F\x98\x80"), "2.0", "x"}));
    EXPECT_FALSE(sink.lastError().isEmpty());
    EXPECT_EQ(live(), QStringList{"kim"});
    ASSERT_TRUE(table.setOrder(0));
    EXPECT_EQ(live(), QStringList{"kim"}) << "no blank row in record order";
    EXPECT_EQ(table.recordCount(), 2u) << "the refused row stays in the file, deleted";
    // Shows that the refusal left the table usable: the next row is stored, and the index then
    // lists both names in order.
    ASSERT_TRUE(sink.append({"lee", "3.0", ""}));
    ASSERT_TRUE(table.setOrder(1));
    EXPECT_EQ(live(), (QStringList{"kim", "lee"}));
}
