// The company ledger offscreen: marked rows printed and handed to the SMS hook, a selection
// whose text holds quotes, the delete with its audit row, the code carry into every side table
// and file, the list layout choice; a screenshot of the ledger.
#include "customers/companies/CompanyNumberCarry.h"
#include "customers/companies/CompanyTable.h"
#include "customers/ledgers/CorpRepServices.h"
#include "customers/ledgers/CorpScopeLogic.h"
#include "CustomerTables.h"
#include "customers/CustomerWindows.h"
#include "DQEventLogic.h"
#include "MessageRecorder.h"
#include "TestSupport.h"
#include "customers/ledgers/uCorpRep.h"
#include "customers/ledgers/uCorpRepForm.h"
#include "customers/ledgers/uCorpScope.h"

#include "Condition.h"
#include "Cp949.h"
#include "Dataset.h"
#include "DatasetTableModel.h"
#include "IniFile.h"
#include "PrtPageSetupLogic.h"
#include "uLibDQ.h"
#include "xModule.h"
#include "xPrtOn.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using dq::xbase::Dataset;

// Drives the company ledger and its neighbours mostly through key presses, over tables made in a
// temporary program folder, and judges them by what ends up in the grid, the tables, the ini files
// and the printed text. A test first appends its rows, then opens a window, and reads the results
// back through datasets of its own. Print setup, SMS and the scope dialog are answered by
// callbacks, and questions by answers queued in the recorder, so nothing waits for a person. Those
// answers must be in place before the key is pressed, because the key click returns only after the
// window has handled it.
QString code(int n) { return PersonTable::padCode(QString::number(n)); }

class CorpRepWindowTest : public ::testing::Test {
protected:
    // A failed ASSERT in here makes gtest skip the test body, so no test runs with half of its
    // tables or templates.
    void SetUp() override
    {
        dqtest::createTables(folder.path(), {"DQC.DBF", "DQEVENT.DBF", "DQLST.DBF", "DQCOM.DBF", "DQCMEM.DBF",
                                             "DQMODEL.DBF", "DQREL.DBF", "DQDOC.DBF", "YQDOC.DBF", "DQCIDT.DBF",
                                             "DQCID.DBF"});
        // Just the templates of layouts 0 and 1 are copied. ListLayoutChoice relies on the one for
        // layout 2 being absent.
        for (const char *t : {"DQPRT#C0.TXT", "DQPRT#C1.TXT"}) {
            QFile shipped(QStringLiteral(DQ_TEST_SOURCE_DIR "/../templates/") + QString::fromLatin1(t));
            ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
            folder.write(QStringLiteral("sys/") + QString::fromLatin1(t), shipped.readAll());
        }
    }
    // Both hooks outlive the test object, and the lambdas set by the tests capture locals by
    // reference. Left in place, they would be called by a later test with references to variables
    // that are gone.
    void TearDown() override
    {
        xSetPrtSetupAnswerer({});
        CorpRepServices::setAction(CorpRepServices::kSms, {});
    }
    // The ASSERT leaves this helper, not the calling test, so a failed open shows up again as a
    // wrong row count there.
    void company(int n, const QString &name, const QHash<QString, QString> &more = {})
    {
        Dataset dqc;
        ASSERT_TRUE(OpenTableDQC(folder.path(), dqc, false, false));
        // The caller's extra columns go in first, so the number and name given as arguments win if
        // the same column is also in the extras.
        QHash<QString, QString> v = more;
        v.insert("DQM05", code(n));
        v.insert("DQM01", name);
        dqtest::appendRow(dqc, v);
    }
    void sideRow(const QString &table, const QHash<QString, QString> &values)
    {
        // Through the opener, so the rows enter the indexes.
        Dataset t;
        // The opener's name is built from the file name: "DQLST.DBF" becomes "OpenTableDQLST".
        const QString opener = QStringLiteral("OpenTable") + QString(table).remove(QStringLiteral(".DBF"));
        ASSERT_TRUE(dq::openerByName(opener)(folder.path(), t, false, false)) << table.toStdString();
        dqtest::appendRow(t, values);
    }
    // Values of column in every live row of table, in record order.
    QStringList column(const QString &table, const QString &name)
    {
        Dataset t;
        t.setFolder(folder.path());
        t.setTableName(table);
        QStringList out;
        // A table that does not open gives an empty list, which fails against the non-empty lists
        // expected here.
        if (!t.open())
            return out;
        // Order 0 leaves the indexes aside, so expected lists can be written in the order the rows
        // were appended, even after a key has changed.
        t.setOrder(0);
        for (bool more = t.first(); more && !t.eof(); more = t.next())
            out << t.field(name);
        return out;
    }
    // Print files are CP949, hence the decoding before any comparison with Korean text. A missing
    // file gives an empty text, so a check that a name is absent means something only beside one
    // that another name is present.
    QString printed(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? dq::cp949::decode(f.readAll()) : QString();
    }
    // Declared before the recorder, so it is constructed first and destroyed last. The windows are
    // locals of the test body and are gone before either.
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
};

TEST_F(CorpRepWindowTest, MarkedRowsArePrintedAndHandedToTheSmsHook)
{
    company(1, QStringLiteral("한빛상사"), {{"DQM39", "1"}});
    company(2, QStringLiteral("두리무역"), {{"DQM39", "2"}});
    // 7 is not one of the mailing choices, so this row has to show the fault word 오류 in the grid.
    company(3, QStringLiteral("세솔건설"), {{"DQM39", "7"}});
    QStringList smsRows;
    QString smsMode;
    // The hook learns which rows are meant by walking the table in the request, so the names are
    // collected in the same way here.
    CorpRepServices::setAction(CorpRepServices::kSms, [&](QWidget *, const CorpRepRequest &r) {
        smsMode = r.mode;
        for (bool more = r.table->first(); more && !r.table->eof(); more = r.table->next())
            smsRows << r.table->field("DQM01").trimmed();
        return true;
    });
    TFormCorpRep ledger;
    ledger.show();
    ASSERT_TRUE(ledger.table().isOpen());
    ASSERT_EQ(ledger.model()->rowCount(), 3);
    // The cells are read through the model the grid itself holds, which is what the user sees, not
    // through the ledger's own model.
    QAbstractItemModel *grid = ledger.DBGrid1->model();
    QStringList mailing;
    for (int r = 0; r < 3; ++r)
        mailing << grid->index(r, 1).data().toString();
    // Sorted, so the check does not depend on the order in which the ledger lists its rows.
    mailing.sort();
    EXPECT_EQ(mailing, (QStringList{"본사", "사업", "오류"}));
    EXPECT_TRUE(grid->index(0, 2).data().toString().isEmpty()) << "the SMS column stays blank";

    // Record numbers follow the order of appending, so 1 and 3 are 한빛상사 and 세솔건설. Space acts on
    // the current row, so the ledger has to be moved there first.
    for (int n : {1, 3}) {
        ledger.goToRecord(uint32_t(n));
        QTest::keyClick(ledger.DBGrid1, Qt::Key_Space);
    }
    EXPECT_EQ(ledger.SelectCount, 2);
    ledger.DBGrid1->resizeColumnsToContents();
    ledger.grab().save(dqtest::buildOutputFolder() + "/corp_ledger.png");
    const QStringList menu = dqtest::gridMenuTexts(ledger.DBGrid1);
    // Asserted, not just expected, because the lines below index into the list up to 4.
    ASSERT_EQ(menu.size(), 5) << menu.join('|').toStdString();
    EXPECT_TRUE(menu[0].startsWith("&1. 메모장검색"));
    EXPECT_TRUE(menu[3].startsWith("&4. 폰트지정"));
    EXPECT_TRUE(menu[4].startsWith("&5. 셀순서 초기화"));

    const QString out = folder.file("out/list.txt");
    // Stands in for the print setup dialog. The range is looked at before the text file button is
    // pressed, so it is the value the ledger proposed itself.
    xSetPrtSetupAnswerer([&](PrtPageSetupLogic &l) {
        EXPECT_EQ(l.controls.range, kRangeFromStart) << "marked rows print from the start";
        l.pressTextFile(out);
    });
    QTest::keyClick(ledger.DBGrid1, Qt::Key_F9);
    const QString text = printed(out);
    EXPECT_TRUE(text.contains(QStringLiteral("한빛상사")));
    EXPECT_TRUE(text.contains(QStringLiteral("세솔건설")));
    // The two names found above prove that the file was written, so this absence really means that
    // the unmarked row was left out.
    EXPECT_FALSE(text.contains(QStringLiteral("두리무역")));
    EXPECT_EQ(ledger.model()->rowCount(), 3) << "every row is shown again after the print";

    // Sent after the print on purpose: the same two rows arriving shows that printing did not
    // clear the marks.
    ledger.SendSms();
    EXPECT_EQ(smsMode, "A");
    smsRows.sort();
    EXPECT_EQ(smsRows, (QStringList{QStringLiteral("세솔건설"), QStringLiteral("한빛상사")}));
    ledger.close();
}

// With nothing marked, "관리대장[F9]" over "현재이하" prints from the row the user moved to.
TEST_F(CorpRepWindowTest, ListPrintStartsOnTheRowTheUserIsOn)
{
    // The names rise together with the numbers 1 to 5, so the rows stand in the same order whether
    // sorted by name or by number.
    const QStringList names = {"가나상사", "다라무역", "마바건설", "사아식품", "자차물산"};
    for (int i = 0; i < names.size(); ++i)
        company(i + 1, names[i], {});
    TFormCorpRep ledger;
    ledger.show();
    ledger.DBGrid1->setFocus();
    // Ctrl+Home fixes the starting row at index 0, and three steps down lead to index 3, 사아식품.
    QTest::keyClick(ledger.DBGrid1, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(ledger.DBGrid1, Qt::Key_Down);
    // Read from the table, not from the grid: the table has to follow the grid's current row for a
    // print from the current row to start there.
    ASSERT_EQ(ledger.table().field("DQM01").trimmed(), "사아식품");
    const QString out = folder.file("out/from-row.txt");
    xSetPrtSetupAnswerer([&](PrtPageSetupLogic &l) {
        l.controls.range = kRangeFromCurrent;
        l.pressTextFile(out);
    });
    QTest::keyClick(ledger.DBGrid1, Qt::Key_F9);
    const QString text = printed(out);
    // Rows 3 and 4 have to be in the print and rows 0 to 2 must be missing, so both ends of the
    // range are checked.
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(text.contains(names[i]), i >= 3) << names[i].toStdString();
    ledger.close();
}

// The search text must reach the filter as a value. Pasted into an expression, a quote would end
// the literal, and the second case would turn into a condition true for all three rows instead of
// none.
TEST_F(CorpRepWindowTest, SelectionTextWithQuotesStaysText)
{
    company(1, QStringLiteral("한\"빛' 상사"));
    company(2, QStringLiteral("두리무역"));
    company(3, QStringLiteral("한빛"));
    struct Case {
        const char *what;
        QString text;
        int rows;
    };
    // The first text begins with a blank that the name lacks, so it finds company 1 only if that
    // blank is dropped. The plain "한" is in companies 1 and 3.
    const QList<Case> cases = {
        {"quotes of both kinds", QStringLiteral(" 한\"빛' "), 1},
        {"an expression word in the text", QStringLiteral("\" .or. .T. .or. \""), 0},
        {"plain text", QStringLiteral("한"), 2},
    };
    TFormCorpRep ledger;
    ledger.show();
    for (const Case &c : cases) {
        // Replaces the dialog but builds the filter with CorpScopeLogic. Returning true stands for
        // the user's OK.
        ledger.RunScopeDialog = [&](TFormCorpRep *, dq::xbase::Condition &filter) {
            CorpScopeLogic scope;
            scope.item("DQM01").checked = true;
            scope.item("DQM01").from = c.text;
            filter = scope.filter();
            return true;
        };
        // F11 applies the filter and marks what it finds, so the mark count equals the row count.
        // The counts 1, 0 and 2 in turn also show that marks of an earlier selection are not added
        // to the next.
        QTest::keyClick(ledger.DBGrid1, Qt::Key_F11);
        EXPECT_EQ(ledger.model()->rowCount(), c.rows) << c.what;
        EXPECT_EQ(ledger.SelectCount, c.rows) << c.what;
        // F12 brings all three rows back, so the next case starts from the full list.
        QTest::keyClick(ledger.DBGrid1, Qt::Key_F12);
        EXPECT_EQ(ledger.model()->rowCount(), 3) << c.what;
    }
    ledger.close();
}

TEST_F(CorpRepWindowTest, TheScopeDialogStoresItsEntriesAlsoOnCancel)
{
    {
        // The inner block destroys this dialog before the ini file is read and the second dialog
        // is opened.
        TFormCorpScope dialog;
        dialog.show();
        dialog.CheckBoxes["DQM05"]->setChecked(true);
        dialog.FromEdits["DQM05"]->setText("3");
        dialog.ToEdits["DQM05"]->setText("12");
        dialog.CheckBoxes["DQM22"]->setChecked(true);
        dialog.FromEdits["DQM22"]->setText(QStringLiteral("  종로 "));
        // Cancel has to store the entries as well, and the filter is still expected to be valid
        // afterwards.
        dialog.reject();
        EXPECT_TRUE(dialog.Filter.isValid());
    }
    const dq::IniFile ini(xProgramLogPath("DQSCOPE.INI"));
    // The letter before the column name tells the entry: C the tick, F the from text, T the to
    // text.
    EXPECT_EQ(ini.readString("CORPSCOPE", "CDQM05", ""), "Y");
    EXPECT_EQ(ini.readString("CORPSCOPE", "FDQM05", "").trimmed(), "3");
    EXPECT_EQ(ini.readString("CORPSCOPE", "TDQM05", "").trimmed(), "12");
    // Compared without trimming, unlike the numbers above: "  종로 " has to be stored without its
    // outer blanks.
    EXPECT_EQ(ini.readString("CORPSCOPE", "FDQM22", ""), QStringLiteral("종로"));
    EXPECT_EQ(ini.readString("CORPSCOPE", "CDQM01", ""), "N");
    // An entry left empty is stored as "_", not as an empty value.
    EXPECT_EQ(ini.readString("CORPSCOPE", "FDQM01", ""), "_");
    TFormCorpScope again;
    again.show();
    EXPECT_TRUE(again.CheckBoxes["DQM22"]->isChecked());
    // The 3 typed in the first dialog comes back in its padded form.
    EXPECT_EQ(again.FromEdits["DQM05"]->text(), code(3));
    again.reject();
}

TEST_F(CorpRepWindowTest, DeleteWritesTheAuditRowThatRecallsTheCompany)
{
    company(7, QStringLiteral("한빛상사"));
    TFormCorpRep ledger;
    ledger.show();
    // Queued before the key, because the question is asked while F4 is being handled.
    messages.answers.push_back(true);
    QTest::keyClick(ledger.DBGrid1, Qt::Key_F4);
    ASSERT_EQ(messages.questions.size(), 1);
    EXPECT_TRUE(messages.questions[0].startsWith(QStringLiteral("확실히 삭제하겠습니까 ?")));
    (void)ledger.model()->data(ledger.model()->index(0, 3)); // the walk finds no live row ...
    QApplication::processEvents();                             // ... and the grid drops its place
    EXPECT_EQ(ledger.model()->rowCount(), 0);
    ledger.close();
    // One-element lists also prove that a single audit row was written. It names the table, the
    // action and the padded number.
    EXPECT_EQ(column("DQEVENT.DBF", "DQEVENT03"), QStringList{"DQC"});
    EXPECT_EQ(column("DQEVENT.DBF", "DQEVENT04"), QStringList{QStringLiteral("삭제")});
    EXPECT_EQ(column("DQEVENT.DBF", "DQEVENT05"), QStringList{code(7)});
    EXPECT_TRUE(dq::DQEventLogic::canRecall(QStringLiteral("삭제")));

    // An empty table: the message, no question.
    TFormCorpRep empty;
    empty.show();
    QTest::keyClick(empty.DBGrid1, Qt::Key_F4);
    // The recorder serves both windows, so a count still at 1 means that the second F4 asked
    // nothing.
    EXPECT_EQ(messages.questions.size(), 1);
    EXPECT_EQ(messages.messages.last(), QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    empty.close();
}

TEST_F(CorpRepWindowTest, ACodeChangeCarriesEverySideRowAndFile)
{
    // 5 is also the beginning of 50 and 55, so matching file names or settings by their start
    // would hit the wrong company.
    const QString oldNo = code(5), newNo = code(50), other = code(55);
    // Three rows under one key show that the carry does not stop at the first hit.
    for (int i = 0; i < 3; ++i)
        sideRow("DQLST.DBF", {{"DQLST01", oldNo + "C"}});
    sideRow("DQLST.DBF", {{"DQLST01", oldNo + "M"}}); // a person with the same number
    sideRow("DQCOM.DBF", {{"DQCOM01", oldNo + "C"}});
    sideRow("DQCMEM.DBF", {{"DQCMEM06", oldNo}});
    sideRow("DQCMEM.DBF", {{"DQCMEM06", oldNo}});
    sideRow("DQMODEL.DBF", {{"DQMODEL07", oldNo}});
    sideRow("DQREL.DBF", {{"DQREL01", oldNo + "C"}});
    // Here the kind letter stands before the number, in DQLST, DQCOM and DQREL behind it.
    sideRow("DQDOC.DBF", {{"DQDOC01", "C" + oldNo}});
    sideRow("DQDOC.DBF", {{"DQDOC01", "C" + oldNo}});
    // In YQDOC, DQCIDT and DQCID the number stands alone and a second column tells the kind. The M
    // and P rows share the number and must stay as they are.
    sideRow("YQDOC.DBF", {{"YQDOC01", oldNo}, {"YQDOC35", "C"}});
    sideRow("YQDOC.DBF", {{"YQDOC01", oldNo}, {"YQDOC35", "M"}});
    sideRow("DQCIDT.DBF", {{"CIDSERI", oldNo}, {"CIDMODE", "C"}});
    sideRow("DQCIDT.DBF", {{"CIDSERI", oldNo}, {"CIDMODE", "P"}});
    sideRow("DQCID.DBF", {{"CIDSERI", oldNo}, {"CIDMODE", "C"}});
    folder.write("IMAGE/MC5.OLE", "picture");
    folder.write("IMAGE/DQIMAGE.INI", "[STAT]\r\nC5=S\r\nC7=S\r\n"); // the picture is fitted to the window
    folder.write("MEMO/DQC-5.TXT", "memo");
    folder.write("MEMO/DQC-55.TXT", "someone else's memo");

    CompanyNumberCarry carry(folder.path());
    ASSERT_TRUE(carry.open());
    carry.carry(oldNo, newNo);
    carry.carry(code(6), other); // nothing keyed by 6, but the memo of 55 exists already
    // Now there is a file to move, and its target name is taken. The call before had nothing to
    // move and must not count as a failure.
    folder.write("MEMO/DQC-6.TXT", "six");
    carry.carry(code(6), other);
    carry.finish();

    struct Case {
        const char *table, *column;
        QStringList expected;
    };
    // Lists are in record order, so an old number left in one belongs to the row of another kind.
    const QList<Case> cases = {
        {"DQLST.DBF", "DQLST01", {newNo + "C", newNo + "C", newNo + "C", oldNo + "M"}},
        {"DQCOM.DBF", "DQCOM01", {newNo + "C"}},
        {"DQCMEM.DBF", "DQCMEM06", {newNo, newNo}},
        {"DQMODEL.DBF", "DQMODEL07", {newNo}},
        {"DQREL.DBF", "DQREL01", {newNo + "C"}},
        {"DQDOC.DBF", "DQDOC01", {"C" + newNo, "C" + newNo}}, // a second row of the number goes too
        {"YQDOC.DBF", "YQDOC01", {newNo, oldNo}},
        {"DQCIDT.DBF", "CIDSERI", {newNo, oldNo}},
        {"DQCID.DBF", "CIDSERI", {newNo}},
    };
    for (const Case &c : cases) {
        QStringList got = column(c.table, c.column);
        EXPECT_EQ(got, c.expected) << c.table;
    }
    EXPECT_EQ(folder.read("IMAGE/MC50.OLE"), "picture");
    const dq::IniFile pictures(folder.file("IMAGE/DQIMAGE.INI"));
    EXPECT_EQ(pictures.readString("STAT", "C50", "N"), "S") << "the picture's setting goes with it";
    EXPECT_FALSE(pictures.valueExists("STAT", "C5"));
    EXPECT_EQ(pictures.readString("STAT", "C7", "N"), "S");
    EXPECT_EQ(folder.read("MEMO/DQC-50.TXT"), "memo");
    EXPECT_FALSE(QFile::exists(folder.file("MEMO/DQC-5.TXT")));
    EXPECT_EQ(folder.read("MEMO/DQC-55.TXT"), "someone else's memo") << "a rename never replaces a file";
    EXPECT_EQ(folder.read("MEMO/DQC-6.TXT"), "six");
    // Of the three carries just the last one fails, and its text has to name the file that stayed
    // behind.
    ASSERT_EQ(carry.failures().size(), 1);
    EXPECT_TRUE(carry.failuresText().contains("DQC-6.TXT"));
}

TEST_F(CorpRepWindowTest, ListLayoutChoice)
{
    company(1, QStringLiteral("한빛상사"));
    Dataset dqc;
    ASSERT_TRUE(OpenTableDQC(folder.path(), dqc, false, false));
    const QString out = folder.file("out/c.txt");
    xSetPrtSetupAnswerer([&](PrtPageSetupLogic &l) { l.pressTextFile(out); });
    struct Case {
        QString stored;
        int ticked; // -1: none
        bool printed;
    };
    // Blanks around the stored value do not matter: " 1 " prints and ticks button 1. 3 and 5
    // belong to no button and print nothing.
    const QList<Case> cases = {{"0", 0, true}, {" 1 ", 1, true}, {"3", -1, false}, {"5", -1, false}, {"2", 2, false}};
    for (const Case &c : cases) {
        // Written before both the print and the dialog, since each takes the choice from this
        // file.
        dq::IniFile(xProgramLogPath("DQFORM.INI")).writeString("CORPREP", "REP_FORM", c.stored);
        // Without this, the file left by " 1 " would make the case "3" look printed.
        QFile::remove(out);
        // "2" prints nothing here: its template is not in the folder (the user is told).
        EXPECT_EQ(PrintCorpList(true, false, &dqc), c.printed) << c.stored.toStdString();
        EXPECT_EQ(QFile::exists(out), c.printed) << c.stored.toStdString();
        TFormCorpRepForm dialog;
        dialog.show();
        int ticked = -1;
        for (int i = 0; i < dialog.RadioButtons.size(); ++i)
            if (dialog.RadioButtons[i]->isChecked())
                ticked = i;
        EXPECT_EQ(ticked, c.ticked) << c.stored.toStdString();
        // OK with no button ticked must leave a stored 3 or 5 alone and not replace it with a
        // default.
        dialog.BitBtnOK->click();
        EXPECT_EQ(TFormCorpRepForm::LoadChoice(), c.stored.trimmed()) << "the stored value stays as it was";
    }
}

TEST_F(CorpRepWindowTest, ACompanyWithoutAMailingChoiceShowsNoFault)
{
    company(1, QStringLiteral("가져온업체")); // as an import with an empty mailing column stores it
    company(2, QStringLiteral("세솔건설"), {{"DQM39", "7"}});
    TFormCorpRep ledger;
    ledger.show();
    ASSERT_TRUE(ledger.table().isOpen());
    ASSERT_EQ(ledger.model()->rowCount(), 2);
    QStringList mailing;
    for (int r = 0; r < 2; ++r)
        mailing << ledger.DBGrid1->model()->index(r, 1).data().toString();
    mailing.sort();
    // An empty choice shows as blank and an unknown one as 오류. The blank sorts first.
    EXPECT_EQ(mailing, (QStringList{"", "오류"}));
}

} // namespace
