// The code-value list editor's Excel buttons: a workbook imported into a list (rows after the
// sheet kept), the list exported again, and an unreadable workbook refused without writing.
#include "Dataset.h"
#include "ExcelFileOpener.h"
#include "MessageRecorder.h"
#include "TFormDBF2Excel.h"
#include "TestSupport.h"
#include "TxTable.h"
#include "TxTableExcel.h"
#include "WorkbookReader.h"
#include "XlsxWorkbookWriter.h"
#include "uTableSchema.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using dq::xbase::Dataset;

namespace {

// Builds a real DQWITH.DBF with five records for every test, and puts the process-wide hooks back
// afterwards so that one test's workbook paths and callbacks don't reach the next.
class TxTableExcelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The replacement opener claims success without starting a program; the previous one is
        // kept for TearDown.
        previousOpener_ = dq::setExcelFileOpener([](const QString &) { return true; });
        dq::installTxTableExcel();
        // The table is created from the program's own schema, so its field names and widths match
        // what the list editor works with.
        const dq::TableSchema *schema = dq::findTableSchema(u"DQWITH.DBF");
        ASSERT_NE(schema, nullptr);
        std::vector<dq::xbase::ColumnSpec> columns;
        for (const dq::ColumnSchema &c : schema->columns)
            columns.push_back({c.name, char(c.type), c.width, c.decimals});
        ASSERT_TRUE(Dataset::create(program_.path(), QStringLiteral("DQWITH.DBF"), columns).isOk());
        Dataset t;
        t.setFolder(program_.path());
        t.setTableName(QStringLiteral("DQWITH.DBF"));
        ASSERT_TRUE(t.open());
        // The numbered values show which record a value came from. DQB0211 and DQB0212 belong to
        // the list under test, while DQM04 is another list in the same records and reveals writes
        // that go too far.
        for (int i = 1; i <= 5; ++i) {
            ASSERT_TRUE(t.appendBlank());
            ASSERT_TRUE(t.setField(QStringLiteral("DQB0211"), QStringLiteral("옛적요%1").arg(i)));
            ASSERT_TRUE(t.setField(QStringLiteral("DQB0212"), QStringLiteral("지출")));
            ASSERT_TRUE(t.setField(QStringLiteral("DQM04"), QStringLiteral("분류%1").arg(i)));
            // Releases the record before the next append; the commit after the loop then makes all
            // five visible to the datasets opened later.
            ASSERT_TRUE(t.unlockRecord());
        }
        ASSERT_TRUE(t.commit());
    }
    void TearDown() override
    {
        // The export hooks set by the tests capture locals of the test body by reference, so they
        // must not stay installed once that body has ended.
        xSetTxTableExcelExport({});
        xSetTxTableWorkbookLoader({});
        dq::setExcelFileOpener(previousOpener_);
    }

    // Reads the given fields of every record through a Dataset of its own, so the result is what
    // reached the table and not what an editor still holds. Values are trimmed because the fields
    // have a fixed width. It uses EXPECT because ASSERT can't be used in a function that returns a
    // value.
    QList<QStringList> table(const QStringList &fields)
    {
        Dataset t;
        t.setFolder(program_.path());
        t.setTableName(QStringLiteral("DQWITH.DBF"));
        EXPECT_TRUE(t.open());
        QList<QStringList> out;
        for (bool more = t.first(); more && !t.eof(); more = t.next()) {
            QStringList row;
            for (const QString &f : fields)
                row << t.field(f).trimmed();
            out << row;
        }
        return out;
    }

    dqtest::TempProgramFolder program_;
    dqtest::MessageRecorder messages_;
    dq::ExcelFileOpener previousOpener_;
};

// Runs `step` on the first visible top-level window of type W once control returns.
template <class W>
void whenShown(const std::function<void(W *)> &step)
{
    // A zero timer runs in the next event loop, including the one of a modal form. It has to be
    // armed before the call that opens the form, as that call doesn't return until the form is
    // closed.
    QTimer::singleShot(0, [step] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *form = qobject_cast<W *>(w); form && form->isVisible()) {
                step(form);
                return;
            }
        ADD_FAILURE() << "window not shown";
    });
}

// Takes a list through the whole circle: workbook into the import form, rows into the table, table
// into a new workbook, and that workbook read back.
TEST_F(TxTableExcelTest, ImportedSheetComesBackOutOfTheExport)
{
    // Sheet rows 1 to 3 (the writer puts the first row in the title line).
    const QString source = program_.file(QStringLiteral("summaries.xlsx"));
    dq::ExcelGrid grid;
    grid.titles = {QStringLiteral("이자"), QStringLiteral("수입")};
    grid.rows = {{dq::ExcelValue::fromText(QStringLiteral("급여")), dq::ExcelValue::fromText(QStringLiteral("수입"))},
                 {dq::ExcelValue::fromText(QStringLiteral("식대")), dq::ExcelValue::fromText(QStringLiteral("지출"))}};
    QString error;
    ASSERT_TRUE(dq::XlsxWorkbookWriter::write(source, grid, &error)) << error.toStdString();

    const QString target = program_.file(QStringLiteral("DOC/list.xlsx"));
    // Replaces the export hook so the target path is fixed. The lambda arms the step for the
    // export form first and then calls the real export, which shows that form.
    xSetTxTableExcelExport([&](QWidget *parent, Dataset &t, const QStringList &fields) {
        whenShown<TFormDBF2Excel>([](TFormDBF2Excel *form) {
            // Save comes before reject, since reject closes the form and lets the export call
            // return.
            form->saveWorkbook();
            form->reject();
        });
        dq::runTxTableExcelExport(parent, t, fields, target);
    });

    TFormDQTableData editor(dq::TxTableList::forField(QStringLiteral("DQB021")));
    // Stands in for the file dialog, which would otherwise wait for a user.
    editor.AskImportFile = [&] { return source; };
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));

    whenShown<TFormDQTableImport>([](TFormDQTableImport *import) {
        // Three rows, not two: the title line of the grid is an ordinary sheet row to the import
        // and becomes the first entry.
        EXPECT_EQ(import->sheetRows().size(), 3);
        EXPECT_TRUE(import->SaveRows());
    });
    editor.ImportList();
    // After the import the editor is back in its viewing mode and stands on the first entry, now
    // the one from the sheet.
    EXPECT_EQ(editor.logic()->modeCaption(), QStringLiteral("자료조회"));
    EXPECT_EQ(editor.EditValue->text(), QStringLiteral("이자"));

    // Rows 1 to 3 replaced; row 4, right after the sheet, blank; row 5 keeps its entry; the
    // other lists are untouched.
    const QList<QStringList> expected = {
        {QStringLiteral("이자"), QStringLiteral("수입"), QStringLiteral("분류1")},
        {QStringLiteral("급여"), QStringLiteral("수입"), QStringLiteral("분류2")},
        {QStringLiteral("식대"), QStringLiteral("지출"), QStringLiteral("분류3")},
        {QString(), QString(), QStringLiteral("분류4")},
        {QStringLiteral("옛적요5"), QStringLiteral("지출"), QStringLiteral("분류5")},
    };
    // Read with DQM04 alongside, so the check covers the imported columns and the neighbouring
    // list in one comparison.
    EXPECT_EQ(table({QStringLiteral("DQB0211"), QStringLiteral("DQB0212"), QStringLiteral("DQM04")}), expected);

    messages_.answers = {false}; // do not open the workbook afterwards
    editor.ExportList();
    editor.reject();

    // The export: an untitled first line, then the list's two columns row by row.
    dq::ExcelSheet sheet;
    dq::WorkbookError readError;
    ASSERT_TRUE(dq::readWorkbookFirstSheet(target, &sheet, &readError)) << readError.text.toStdString();
    EXPECT_TRUE(sheet.text(0, 0).isEmpty());
    EXPECT_EQ(sheet.columnCount(), 2);
    // Sheet row 0 is the untitled line, so table row r is found at r + 1: the five records fill
    // sheet rows 1 to 5, the blanked fourth one included, and row 6 must be empty.
    for (int r = 0; r < expected.size(); ++r) {
        EXPECT_EQ(sheet.text(r + 1, 0), expected[r][0]) << r;
        EXPECT_EQ(sheet.text(r + 1, 1), expected[r][1]) << r;
    }
    EXPECT_TRUE(sheet.text(6, 0).isEmpty());
}

// The export begins with an untitled line. If the import took that line as an entry, 분류1 would
// move to the second record and all the others down with it.
TEST_F(TxTableExcelTest, AnExportedListImportsBackIdenticalEveryTime)
{
    const QString target = program_.file(QStringLiteral("DOC/titles.xlsx"));
    xSetTxTableExcelExport([&](QWidget *parent, Dataset &t, const QStringList &fields) {
        whenShown<TFormDBF2Excel>([](TFormDBF2Excel *form) {
            form->saveWorkbook();
            form->reject();
        });
        dq::runTxTableExcelExport(parent, t, fields, target);
    });
    const QList<QStringList> before = table({QStringLiteral("DQM04")});
    // The second round exports over the first round's file and imports again, so a shift or loss
    // that builds up with repetition would show.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        TFormDQTableData editor(dq::TxTableList::forField(QStringLiteral("DQM04")));
        editor.AskImportFile = [&] { return target; };
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        messages_.answers = {false}; // do not open the workbook afterwards
        // The export must come first, because the import reads the file it has just written.
        editor.ExportList();
        whenShown<TFormDQTableImport>([](TFormDQTableImport *import) { EXPECT_TRUE(import->SaveRows()); });
        editor.ImportList();
        editor.reject();
        EXPECT_EQ(table({QStringLiteral("DQM04")}), before);
    }
}

TEST_F(TxTableExcelTest, UnreadableWorkbookIsRefusedAndNothingIsWritten)
{
    const QString bogus = program_.file(QStringLiteral("notes.xls"));
    // The .xls name alone must not be enough; the content decides whether a file is a workbook.
    program_.write(QStringLiteral("notes.xls"), "plain text, not a workbook");
    // Taken before the import form exists, to compare with the table after the refusal.
    const auto before = table({QStringLiteral("DQB0211"), QStringLiteral("DQB0212")});

    TFormDQTableImport import(dq::TxTableList::forField(QStringLiteral("DQB021")));
    EXPECT_FALSE(import.loadWorkbook(bogus));
    // The message names the file and what to check, not a program that need not be there.
    EXPECT_EQ(messages_.messages, QStringList{xWorkbookUnreadableText(bogus)});
    EXPECT_TRUE(messages_.messages[0].contains(bogus));
    // The word means "install": the text must not ask the user to install anything.
    EXPECT_FALSE(messages_.messages[0].contains(QStringLiteral("설치")));
    EXPECT_TRUE(import.sheetRows().isEmpty());
    EXPECT_EQ(table({QStringLiteral("DQB0211"), QStringLiteral("DQB0212")}), before);

    // The plain loading function is checked as well, since it can be called without the form; it
    // fails and leaves the caller's list empty.
    QList<QStringList> rows;
    EXPECT_FALSE(dq::loadTxTableWorkbook(bogus, rows));
    EXPECT_TRUE(rows.isEmpty());
}

} // namespace
