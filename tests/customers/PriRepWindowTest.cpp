// The personal ledger and its dialogs offscreen: a multi-condition selection and a print of
// only its rows, Space marks, the delete of an empty view, the bulk delete behind its code
// (wrong, right, stopped halfway), the duplicate list moving the record window, the tailoring
// sheet, and screenshots of the ledger, the selection dialog and the tailoring sheet.
#include "CustomerTables.h"
#include "customers/CustomerWindows.h"
#include "MessageRecorder.h"
#include "customers/persons/PersonSave.h"
#include "customers/persons/PersonTable.h"
#include "customers/persons/PriMainServices.h"
#include "customers/ledgers/PriRepLogic.h"
#include "TestSupport.h"
#include "customers/siderecords/uDQRasa.h"
#include "customers/ledgers/uDQScope08.h"
#include "customers/persons/uPriLists.h"
#include "customers/persons/uPriMain.h"
#include "customers/ledgers/uPriRep.h"
#include "customers/ledgers/uPriScope.h"

#include "Cp949.h"
#include "Dataset.h"
#include "DatasetTableModel.h"
#include "PrinterCatalog.h"
#include "PrtPageSetupLogic.h"
#include "uLibDQ.h"
#include "xEdit.h"
#include "xPrtOn.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using dq::xbase::Dataset;

// Offers a single PDF printer, so the prints don't depend on which printers the machine has. The
// metrics are read from the same kind of printer that makePrinter returns, so the layout is
// computed for the page it is drawn on.
class PriRepWindowPdfOnlyCatalog : public PrinterCatalog {
public:
    QStringList names() const override { return {kPdfPrinterName}; }
    int defaultIndex() const override { return 0; }
    bool isPdf(int index) const override { return index == 0; }
    PrinterMetrics metrics(int, bool landscape) const override
    {
        auto p = xMakePdfPrinter(landscape);
        const QRect r = p->pageLayout().paintRectPixels(p->resolution());
        // One resolution serves for both directions, followed by the printable area in pixels,
        // which changes with the landscape flag.
        return {p->resolution(), p->resolution(), r.width(), r.height()};
    }
    std::unique_ptr<QPrinter> makePrinter(int, bool landscape) const override { return xMakePdfPrinter(landscape); }
};

QString priRepWindowCode(int n) { return PersonTable::padCode(QString::number(n)); }

// Each test works in a program folder of its own, stores persons through the real save and reads
// results back through fresh Datasets. Message boxes go to the recorder, so an answer to a
// question must be queued before the step that asks it.
class PriRepWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dqtest::createTables(folder.path(), {"DQM.DBF", "DQCCM.DBF", "DQMS.DBF", "DQEVENT.DBF", "DQSYNC.DBF", "DQCOM.DBF",
                                             "DQRASA.DBF", "YQDOC.DBF", "DQREL.DBF", "DQDOC.DBF", "DQLST.DBF",
                                             "DQFAM.DBF"});
        // The shipped form is copied into the test's own program folder; the tests that print with
        // F9 add DQPRT#G0.TXT in the same way.
        QFile shipped(QStringLiteral(DQ_TEST_SOURCE_DIR "/../templates/DQPRT#11.TXT"));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        folder.write("sys/DQPRT#11.TXT", shipped.readAll());
        // The callback drops the factories it is given, since the tests construct their windows
        // themselves.
        registerCustomerWindows([](const QString &, CustomerWindowFactory) {});
        previousCatalog_ = xSetPrinterCatalog(std::make_shared<PriRepWindowPdfOnlyCatalog>());
    }
    void TearDown() override
    {
        // The answerers set by the tests capture local variables by reference. Those are gone once
        // the test body ends, even when an ASSERT ends it early, so the answerer is cleared here
        // for each test.
        xSetPrtSetupAnswerer({});
        xSetPrinterCatalog(previousCatalog_);
    }
    // Saves person n as a new entry. A failed ASSERT in here leaves just this helper, and the test
    // itself goes on.
    void store(int n, const PersonFields &fields)
    {
        Dataset dqm, events;
        ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, false, false));
        events.setTableName("DQEVENT.DBF");
        ASSERT_TRUE(dq::openerByName("xEventOpen")(folder.path(), events, false, false));
        PersonEntry entry;
        entry.person = fields;
        entry.person.insert("DQM05", priRepWindowCode(n));
        entry.dmHome = true;
        PersonSaveContext c;
        c.dataFolder = folder.path();
        c.mode = PersonMode::Insert;
        ASSERT_EQ(PersonSave::save(dqm, events, entry, c), PersonSave::Result::Saved);
    }
    // Opens the table anew, so it counts what is on file and not what a window holds. It gives -1
    // when the table can't be opened, which keeps that apart from an empty table's 0.
    int count(const QString &table, bool deletedToo = false)
    {
        Dataset t;
        t.setFolder(folder.path());
        t.setTableName(table);
        t.setShowDeleted(deletedToo);
        if (!t.open())
            return -1;
        return t.queryCount();
    }
    // Text prints are written in CP949. A print that made no file gives an empty string, so a
    // check that a name is absent means something only beside a check that another name is
    // present.
    QString printedText(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? dq::cp949::decode(f.readAll()) : QString();
    }

    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    std::shared_ptr<PrinterCatalog> previousCatalog_;
};

TEST_F(PriRepWindowTest, SelectionThenCardsPrintOnlyTheSelectedPersons)
{
    // Persons 1 and 3 have 광주 at the start of DQM32, person 2 has it further on. The condition
    // "광주b" below has to take the first two and leave out person 2.
    store(1, {{"DQM01", "김철수"}, {"DQM32", "광주 광산구"}});
    store(2, {{"DQM01", "이영희"}, {"DQM32", "경기도 광주시"}});
    store(3, {{"DQM01", "박민수"}, {"DQM32", "광주 북구"}});
    TFormPriRep ledger;
    // Stands in for the modal dialog: it runs the same selection logic directly, under the
    // ledger's own mark, so F11 finishes without anyone at a dialog.
    ledger.RunScopeDialog = [](TFormPriRep *self, TPriScopeData &result) {
        PriScopeLogic scope;
        scope.item("DQM32").checked = true;
        scope.item("DQM32").from = "광주b";
        return scope.run(self->DataFolder, "DQM99", self->SelectMark, result);
    };
    ledger.show();
    ASSERT_TRUE(ledger.table().isOpen());
    EXPECT_EQ(ledger.model()->rowCount(), 3);
    EXPECT_TRUE(ledger.DBGrid1->model()->index(0, 0).data().toString().isEmpty()) << "no row marked at opening";

    QTest::keyClick(ledger.DBGrid1, Qt::Key_F11);
    EXPECT_EQ(ledger.ScopeCount, 2);
    EXPECT_EQ(ledger.model()->rowCount(), 2);
    ASSERT_FALSE(messages.messages.isEmpty());
    EXPECT_EQ(messages.messages.last(), "전체 3개중에\r\r2개의 자료가 선택되었습니다.\r");
    // The first column shows the mark: empty for the row at opening, "선택" once the selection has
    // taken it.
    EXPECT_EQ(ledger.DBGrid1->model()->index(0, 0).data().toString(), "선택");
    ledger.DBGrid1->resizeColumnsToContents();
    ledger.grab().save(dqtest::buildOutputFolder() + "/pri_ledger.png");
    const QStringList menu = dqtest::gridMenuTexts(ledger.DBGrid1);
    ASSERT_EQ(menu.size(), 8) << menu.join('|').toStdString();
    EXPECT_TRUE(menu[0].startsWith("&1. 메모장검색"));
    EXPECT_TRUE(menu[5].startsWith("&6. 폰트지정"));
    EXPECT_TRUE(menu[6].startsWith("&7. 셀순서 초기화"));
    EXPECT_TRUE(menu[7].startsWith("&8. ") && menu[7].endsWith(" 우편라벨인쇄")) << menu[7].toStdString();

    const QString out = folder.file("out/cards.txt");
    // Answers the print setup in place of its dialog and sends the print to a text file. It stays
    // set for the later prints of this test, so the range is checked for the row marked with Space
    // as well.
    xSetPrtSetupAnswerer([&](PrtPageSetupLogic &l) {
        EXPECT_EQ(l.controls.range, kRangeFromStart) << "marked rows print from the start";
        l.pressTextFile(out);
    });
    QTest::keyClick(ledger.DBGrid1, Qt::Key_F8);
    const QString text = printedText(out);
    EXPECT_TRUE(text.contains("김철수"));
    EXPECT_TRUE(text.contains("박민수"));
    EXPECT_FALSE(text.contains("이영희"));
    EXPECT_EQ(ledger.model()->rowCount(), 2) << "the selection is in force again after the print";

    // Space marks one row of the selection: only it is printed now.
    ledger.goToRecord(3);
    QTest::keyClick(ledger.DBGrid1, Qt::Key_F12); // a fresh mark: nothing marked, every row shown
    EXPECT_EQ(ledger.model()->rowCount(), 3);
    // The persons were stored in number order into a new table, so record 2 is 이영희, the one the
    // selection had left out. Her name in the print shows that the old selection no longer counts.
    ledger.goToRecord(2);
    QTest::keyClick(ledger.DBGrid1, Qt::Key_Space);
    // SelectCount follows the marks set with Space, ScopeCount the rows taken by a selection.
    EXPECT_EQ(ledger.SelectCount, 1);
    // Without this, a print that never happened would go unnoticed, since the first print's file
    // would be read again.
    QFile::remove(out);
    QTest::keyClick(ledger.DBGrid1, Qt::Key_F8);
    const QString second = printedText(out);
    EXPECT_TRUE(second.contains("이영희"));
    EXPECT_FALSE(second.contains("김철수"));

    // Another PC ran a selection since: the ledger refuses to act on it.
    QTest::keyClick(ledger.DBGrid1, Qt::Key_F11);
    ASSERT_EQ(ledger.ScopeCount, 2);
    {
        PriScopeLogic other;
        TPriScopeData r;
        // Same folder and same selection name, but mark "9998" instead of the ledger's own. What
        // is stored is now newer than what the ledger shows, and printing from it could give the
        // wrong persons.
        ASSERT_TRUE(other.run(folder.path(), "DQM99", "9998", r));
    }
    QFile::remove(out);
    QTest::keyClick(ledger.DBGrid1, Qt::Key_F8);
    // The file was removed just before, so its absence shows that the refusal came before anything
    // was printed.
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_EQ(messages.messages.last(), PriRepLogic::kSelectionChanged);
    ledger.close();
}

// "관리대장[F9]" prints the rows marked with Space, from the first of them; with none marked,
// every row shown.
TEST_F(PriRepWindowTest, LedgerReportPrintsTheMarkedRows)
{
    QFile shipped(QStringLiteral(DQ_TEST_SOURCE_DIR "/../templates/DQPRT#G0.TXT"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    folder.write("sys/DQPRT#G0.TXT", shipped.readAll());
    store(1, {{"DQM01", "가철수"}});
    store(2, {{"DQM01", "나영희"}});
    store(3, {{"DQM01", "다민수"}});
    store(4, {{"DQM01", "라수진"}});
    TFormPriRep ledger;
    ledger.show();
    ASSERT_TRUE(ledger.BitBtnReport->isEnabled());
    const QString out = folder.file("out/ledger.txt");
    QStringList ranges;
    // Notes the range the setup offered at each print; the first entry belongs to the print with
    // marked rows.
    xSetPrtSetupAnswerer([&](PrtPageSetupLogic &l) {
        ranges << l.controls.range;
        l.pressTextFile(out);
    });

    // Rows 2 and 3 marked; the caret left on the last row.
    ledger.DBGrid1->setFocus();
    QTest::keyClick(ledger.DBGrid1, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(ledger.DBGrid1, Qt::Key_Down);
    // Space marks the row and moves the caret one down. From row 2, the two presses mark rows 2
    // and 3 with no Down between them.
    QTest::keyClick(ledger.DBGrid1, Qt::Key_Space);
    QTest::keyClick(ledger.DBGrid1, Qt::Key_Space);
    ASSERT_EQ(ledger.SelectCount, 2);
    // Leaves the caret on row 4, away from the marks: a print that started at the caret would hold
    // 라수진 and miss both marked rows.
    QTest::keyClick(ledger.DBGrid1, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(ledger.DBGrid1, Qt::Key_F9);
    const QString marked = printedText(out);
    EXPECT_EQ(ranges.value(0), kRangeFromStart) << "marked rows print from the start";
    EXPECT_FALSE(marked.contains("가철수")) << marked.toStdString();
    EXPECT_TRUE(marked.contains("나영희"));
    EXPECT_TRUE(marked.contains("다민수"));
    EXPECT_FALSE(marked.contains("라수진"));
    EXPECT_EQ(ledger.model()->rowCount(), 4) << "every row shown again after the print";

    // "전체자료[F12]" drops the marks: the print covers every row.
    QTest::keyClick(ledger.DBGrid1, Qt::Key_F12);
    // The caret goes back to the first row because a print with nothing marked can start at the
    // caret's row, as the next test shows.
    QTest::keyClick(ledger.DBGrid1, Qt::Key_Home, Qt::ControlModifier);
    QFile::remove(out);
    QTest::keyClick(ledger.DBGrid1, Qt::Key_F9);
    const QString all = printedText(out);
    for (const char *name : {"가철수", "나영희", "다민수", "라수진"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(name))) << name;
    ledger.close();
}

// With nothing marked, the prints offering "현재위치" / "현재이하" start on the row the user
// moved to, not on the ledger's first row.
TEST_F(PriRepWindowTest, PrintsFromTheRowTheUserIsOn)
{
    QFile shipped(QStringLiteral(DQ_TEST_SOURCE_DIR "/../templates/DQPRT#G0.TXT"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    folder.write("sys/DQPRT#G0.TXT", shipped.readAll());
    // Stored as numbers 1 to 7 in this order. No name is part of another, so a plain text search
    // tells which rows were printed.
    const QStringList names = {"가철수", "나영희", "다민수", "라수진", "마동윤", "바은지", "사지훈"};
    for (int i = 0; i < names.size(); ++i)
        store(i + 1, {{"DQM01", names[i]}});
    TFormPriRep ledger;
    ledger.show();
    ledger.DBGrid1->setFocus();
    QTest::keyClick(ledger.DBGrid1, Qt::Key_Home, Qt::ControlModifier);
    // Four steps down from row 1 lead to row 5, 마동윤, which has rows both above and below it.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(ledger.DBGrid1, Qt::Key_Down);
    ASSERT_EQ(ledger.table().field("DQM01").trimmed(), "마동윤") << "row 5";
    const QString out = folder.file("out/from-row.txt");

    // From row 5, the F9 case must print rows 5, 6 and 7, and the F8 case row 5 alone.
    const struct {
        Qt::Key key;
        QString range;
        QStringList printed;
    } cases[] = {
        {Qt::Key_F9, kRangeFromCurrent, {"마동윤", "바은지", "사지훈"}},
        {Qt::Key_F8, kRangeCurrent, {"마동윤"}},
    };
    for (const auto &c : cases) {
        // Set anew for each case, because the lambda refers to the loop's current c. The range is
        // put in before the text file button is pressed, as that press starts the print with the
        // settings as they stand.
        xSetPrtSetupAnswerer([&](PrtPageSetupLogic &l) {
            l.controls.range = c.range;
            l.pressTextFile(out);
        });
        QFile::remove(out);
        QTest::keyClick(ledger.DBGrid1, c.key);
        const QString text = printedText(out);
        for (const QString &name : names)
            EXPECT_EQ(text.contains(name), c.printed.contains(name)) << c.range.toStdString() << " " << name.toStdString();
        EXPECT_EQ(ledger.table().field("DQM01").trimmed(), "마동윤") << "the ledger stays on the user's row";
    }
    ledger.close();
}

TEST_F(PriRepWindowTest, DeleteOnAnEmptyViewDeletesNothing)
{
    TFormPriRep ledger;
    ledger.show();
    QTest::keyClick(ledger.DBGrid1, Qt::Key_F4);
    ASSERT_FALSE(messages.messages.isEmpty());
    EXPECT_EQ(messages.messages.last(), PriRepLogic::kNothingToDelete);
    // The refusal comes before the confirming question, so the user is never asked to delete
    // nothing; the audit table stays empty too.
    EXPECT_TRUE(messages.questions.isEmpty());
    EXPECT_EQ(count("DQEVENT.DBF"), 0);
    ledger.close();
}

TEST_F(PriRepWindowTest, BulkDeleteNeedsTheCodeAndStopsHalfway)
{
    for (int n = 1; n <= 4; ++n)
        store(n, {{"DQM01", QString("사람%1").arg(n)}});
    {
        Dataset com;
        ASSERT_TRUE(OpenTableDQCOM(folder.path(), com, false, false));
        dqtest::appendRow(com, {{"DQCOM01", priRepWindowCode(1) + "M"}});
    }
    // Taken after the persons are stored, so whatever the saves wrote to the audit table is not
    // counted as the delete's.
    const int auditBefore = count("DQEVENT.DBF");
    Dataset dqm, events;
    ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, false, false));
    events.setTableName("DQEVENT.DBF");
    ASSERT_TRUE(dq::openerByName("xEventOpen")(folder.path(), events, false, false));
    // In number order person 1, the one with a side row, is among the two deleted before the stop.
    // That gives the last check its meaning: the row in DQCOM outlives its person's delete.
    dqm.setOrder(PersonTable::OrderCode);

    // The window works on the caller's open tables through plain pointers. Both Datasets are
    // declared before it, so they outlive it.
    TFormDQScope08 window;
    window.Table = &dqm;
    window.EventTable = &events;
    window.DataFolder = folder.path();
    window.RowCount = 4;
    window.show();
    // The code must match exactly: eight other digits don't do, nor does the right code with a
    // blank after it. The right one comes last, so the button is enabled when the test clicks it
    // below.
    const struct {
        QString code;
        bool enabled;
    } cases[] = {{"12345678", false}, {"90815240 ", false}, {"90815240", true}};
    for (const auto &c : cases) {
        window.EditCode->setText(c.code);
        EXPECT_EQ(window.BitBtnDelete->isEnabled(), c.enabled) << c.code.toStdString();
    }
    // Called during the delete loop with the number of rows deleted so far. Stop is clicked at 2,
    // from within the loop, so rows 3 and 4 must not be touched.
    window.OnRowDeleted = [&](int deleted) {
        if (deleted == 2)
            window.BitBtnStop->click();
    };
    // Queued first, because the click asks its question and runs the delete before it returns.
    messages.answers.push_back(true);
    window.BitBtnDelete->click();
    ASSERT_FALSE(messages.questions.isEmpty());
    EXPECT_TRUE(messages.questions.last().contains("4개의 자료")) << "the question names the rows";
    EXPECT_EQ(window.Deleted, 2);
    // Both tables are closed before the counts, which open the files again and read what was
    // written.
    dqm.close();
    events.close();
    EXPECT_EQ(count("DQM.DBF"), 2) << "the rows after the stop stay";
    EXPECT_EQ(count("DQM.DBF", true), 4) << "deleted rows stay in the file, recoverable";
    EXPECT_EQ(count("DQEVENT.DBF"), auditBefore + 2) << "one audit row per deleted person";
    EXPECT_EQ(count("DQCOM.DBF"), 1) << "the side rows stay under the number, for a recovery";
}

TEST_F(PriRepWindowTest, DuplicateListChosenWithF12MovesTheRecordWindow)
{
    // Person 1 has the name that is typed below and person 2 another, so the list must hold
    // exactly one row.
    store(1, {{"DQM01", "김철수"}, {"DQM12", "010-1234-5678"}});
    store(2, {{"DQM01", "이영희"}, {"DQM12", "010-9999-0000"}});
    TFormPriMain window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_F2);
    TxEdit *name = window.edit("DQM01");
    name->setFocus();
    // Hangul reaches a field as text committed by an input method, not as single key presses, so
    // the test sends that event itself.
    QInputMethodEvent typed;
    typed.setCommitString(QStringLiteral("김철수"));
    QApplication::sendEvent(name, &typed);
    // Stays -1 if the list never opens, which tells that case from a list that opened empty.
    int listed = -1;
    QStringList titles;
    // Queued before Return is pressed: the list is modal and holds up keyClick until it closes, so
    // it has to be read and answered from inside its own event loop.
    QTimer::singleShot(0, [&] {
        auto *list = qobject_cast<TFormPriDupe *>(QApplication::activeModalWidget());
        if (!list)
            return;
        listed = list->model()->rowCount();
        // Column titles are the table's captions, never field names.
        for (int c = 0; c < list->model()->columnCount(); ++c)
            titles << list->model()->headerData(c, Qt::Horizontal).toString();
        list->grab().save(dqtest::buildOutputFolder() + "/pri_duplicates.png");
        QTest::keyClick(list, Qt::Key_F12);
        if (list->isVisible())
            list->reject(); // never leave the test waiting on the list
    });
    messages.answers.push_back(true); // give up the new entry
    QTest::keyClick(name, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(listed, 1);
    // The first four titles are checked word for word; the loop after it checks that no title
    // starts with a field prefix.
    EXPECT_EQ(titles.mid(0, 4), QStringList({"관리번호", "구분일자", "고객성명", "직장전화"}));
    for (const QString &t : titles)
        EXPECT_FALSE(t.startsWith("DQM")) << t.toStdString();
    // The table's position and the number shown in the field are checked apart: the window must
    // both move to person 1 and show that record.
    EXPECT_EQ(window.table().field("DQM05"), priRepWindowCode(1));
    EXPECT_EQ(window.edit("DQM05")->GetText(), priRepWindowCode(1));
    messages.answers.push_back(true);
    window.close();
}

TEST_F(PriRepWindowTest, TailoringSheetSavesOneRowAndRelabels)
{
    // The sheet is saved twice while open, then read back by a new sheet with the same key. The
    // second save must change the row of the first, not add another.
    TFormDQRasa sheet;
    sheet.Key = priRepWindowCode(5) + "M";
    // The blank at the end must not show in the window title, which puts the name in brackets.
    sheet.CustomerName = "김철수 ";
    sheet.show();
    EXPECT_EQ(sheet.windowTitle(), "기타내역/라사 ( 김철수 )");
    EXPECT_EQ(sheet.Labels.value(40)->text(), "목");
    sheet.Edits.value(1)->setText("42");
    sheet.Edits.value(46)->setText("78");
    EXPECT_TRUE(sheet.Save());
    // A different value from the first save, so the sheet read back at the end tells which save
    // counted: 43, not 42.
    sheet.Edits.value(1)->setText("43");
    EXPECT_TRUE(sheet.Save());
    sheet.grab().save(dqtest::buildOutputFolder() + "/pri_tailoring.png");
    sheet.reject();
    EXPECT_EQ(count("DQRASA.DBF"), 1);

    // Changes a label's wording, not a customer's value. Label 40 read "목" above; a sheet made
    // after this save must show "목둘레" and still hold the customer's own 43.
    TFormDQRasaSet set;
    set.show();
    set.Edits.value(40)->setText("목둘레");
    set.Save();
    set.reject();
    TFormDQRasa again;
    again.Key = priRepWindowCode(5) + "M";
    again.show();
    EXPECT_EQ(again.Labels.value(40)->text(), "목둘레");
    EXPECT_EQ(again.Edits.value(1)->text(), "43");
    again.reject();
}

TEST_F(PriRepWindowTest, SelectionDialogStoresItsConditionsAndSelects)
{
    store(1, {{"DQM01", "김철수"}});
    store(2, {{"DQM01", "이영희"}});
    // The dialog is shown without its modal loop and confirmed by a direct call, so its result and
    // the counts can be read right after.
    TFormPriScope dialog;
    dialog.Mark = "0100";
    dialog.show();
    dialog.CheckBoxes.value("DQM01")->setChecked(true);
    // The text is found inside the name: "영희" takes 이영희 though the name begins with another
    // syllable. That leaves one selected of two, unlike "광주b" in the first test, which matched at
    // the start of the field.
    dialog.FromEdits.value("DQM01")->setText("영희");
    dialog.grab().save(dqtest::buildOutputFolder() + "/pri_selection.png");
    dialog.Confirm();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Result.Selected, 1);
    EXPECT_EQ(dialog.Result.Total, 2);
    // A second dialog, given nothing by the first, must show the same tick and text, so they can
    // have come just from what Confirm stored.
    TFormPriScope again;
    again.show();
    EXPECT_TRUE(again.CheckBoxes.value("DQM01")->isChecked());
    EXPECT_EQ(again.FromEdits.value("DQM01")->text(), "영희");
    again.reject();
}

} // namespace
