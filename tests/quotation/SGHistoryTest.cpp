// The issue history of the older invoice book: renumbering, the list values of VAT-inclusive
// lines, the two issue lists to text files, and the window offscreen.
#include "QuotationFixture.h"

#include "BookGrid.h"
#include "QuotationWindows.h"
#include "SGIssueReports.h"
#include "RenumberJournal.h"
#include "SGRenumber.h"
#include "uSGList.h"
#include "uSGMain.h"

#include "Cp949.h"
#include "DatasetTableModel.h"
#include "PrtPageSetupLogic.h"
#include "uLibDQ.h"
#include "xEdit.h"
#include "xPrtOn.h"

#include <QComboBox>
#include <QFile>
#include <QRegularExpression>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace dq::quotation;
using dq::xbase::Dataset;

namespace {

// One invoice line as the tests write it. The ten leading values are given in order, and a row
// that stops there is VAT-exclusive because included defaults to false.
struct Row {
    const char *company, *doc, *year, *month, *day, *item;
    qint64 price, quantity, supply, vat;
    bool included = false;
};

class SGHistoryTest : public ::testing::Test {
protected:
    // The templates go into sys/ and the two companies into their table before the line table is
    // opened. An ASSERT failing here ends SetUp, and the test framework then skips the test body.
    void SetUp() override
    {
        dqtest::createQuotationTables(folder.path(), {"YQDOC.DBF", "YQDOCLST.DBF"});
        for (const char *t : {"DQPRT#44.TXT", "DQPRT#48.TXT"}) {
            QFile shipped(QStringLiteral(DQ_TEST_SOURCE_DIR "/../templates/") + t);
            ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
            folder.write(QStringLiteral("sys/") + t, shipped.readAll());
        }
        ASSERT_TRUE(OpenTableYQDOC(folder.path(), companies, true, false));
        // Company numbers are right-aligned in ten characters. add() pads LST01 the same way, and
        // the two must agree for a line to find its company's name.
        dqtest::addRow(companies, {{"YQDOC01", "         1"}, {"YQDOC03", QStringLiteral("갑상사")}, {"YQDOC12", "111-11-11111"}});
        dqtest::addRow(companies, {{"YQDOC01", "         2"}, {"YQDOC03", QStringLiteral("을상사")}, {"YQDOC12", "222-22-22222"}});
        ASSERT_TRUE(OpenTableYQDOCLST(folder.path(), lines, true, false));
    }
    // The hooks outlive a test, and list() registers lambdas that hold references to its own
    // locals. Clearing them here keeps a later test from calling into a stack frame that is gone.
    void TearDown() override
    {
        setSGRangeHook({});
        xSetPrtSetupAnswerer({});
        TFormSGList::setChangeHook({});
    }
    // Appends rows in the order given, so record numbers follow the list. LST18 is "10" in each
    // row, and LST20 is "Y" for a VAT-inclusive row and empty otherwise.
    void add(const QList<Row> &rows)
    {
        for (const Row &r : rows)
            dqtest::addRow(lines, {{"LST01", xPadLeft(r.company, 10)}, {"LST02", r.doc}, {"LST10", r.year}, {"LST11", r.month},
                                   {"LST12", r.day}, {"LST13", r.item}, {"LST15", QString::number(r.price)},
                                   {"LST16", QString::number(r.quantity)}, {"LST17", QString::number(r.supply)},
                                   {"LST18", "10"}, {"LST19", QString::number(r.vat)}, {"LST20", r.included ? "Y" : ""}});
    }
    // Reads one field back through the fixture's own table, not through the window or second table
    // under test. The result therefore shows what reached the file, and deleted rows drop out.
    QStringList column(const char *name)
    {
        QStringList out;
        for (const auto &r : dqtest::liveRows(lines, {name}))
            out << r[name];
        return out;
    }
    // Runs a list with the range dialog answered and the output to a text file.
    QString list(bool perCompany, int kind, const QString &from, const QString &to, const QString &company,
                 bool subtotals = false)
    {
        const QString out = folder.file("out/list.txt");
        // Removes the text of an earlier call. Without this, a run that is refused and prints
        // nothing would return the previous list instead of an empty string.
        QFile::remove(out);
        // Stands in for the user at the range dialog. Kind 1 is a day, 2 a month and any other
        // value a period; from goes into the field belonging to that kind.
        setSGRangeHook([&](TFormDQScope02 &d) {
            (kind == 1 ? d.RadioDay : kind == 2 ? d.RadioMonth : d.RadioPeriod)->setChecked(true);
            (kind == 1 ? d.xEditDay : kind == 2 ? d.xEditMonth : d.xEditFrom)->SetText(from);
            d.xEditTo->SetText(to);
            d.EditName->setText(company);
            (subtotals ? d.RadioSubtotal : d.RadioNoSubtotal)->setChecked(true);
            // Calls the dialog's own OK handler, so its checks run. When they refuse the input the
            // result is not Accepted, and the hook reports the dialog as cancelled.
            d.BitBtnOKClick();
            return d.result() == QDialog::Accepted;
        });
        xSetPrtSetupAnswerer([&](PrtPageSetupLogic &l) { l.pressTextFile(out); });
        if (perCompany)
            runCompanyIssueList(companies, lines, nullptr);
        else
            runPeriodIssueList(companies, lines, nullptr);
        QFile f(out);
        // No file means that the list was not printed, which callers see as an empty string.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return dq::cp949::decode(f.readAll());
    }

    // Declared first and so destroyed last: both tables are closed before the temporary folder
    // goes away.
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    Dataset companies, lines;
};

// The supply and VAT passed in are the markers 999 and 99, so a result shows whether the stored
// values were used. For 1106 x 3 inclusive, 1106 / 1.1 gives a price of 1005, the supply is 3 x
// 1005 = 3015, and ten percent of that, 301.5, becomes 302. For 1106 x 1 the VAT of 100.5 becomes
// 100, so halves go to the even number. The exclusive case keeps price, supply and VAT as stored.
TEST(SGHistoryRules, ListValuesOfVatInclusiveLines)
{
    const struct {
        qint64 price, quantity;
        bool included;
        qint64 p, s, v;
    } cases[] = {{11000, 3, true, 10000, 30000, 3000}, {1106, 1, true, 1005, 1005, 100},
                 {1106, 3, true, 1005, 3015, 302},     {1106, 3, false, 1106, 999, 99}};
    for (const auto &c : cases) {
        const SGListValues v = sgListValues(c.price, c.quantity, 999, 99, 10, c.included);
        EXPECT_EQ(v.price, c.p) << c.price << " x " << c.quantity;
        EXPECT_EQ(v.supply, c.s) << c.price << " x " << c.quantity;
        EXPECT_EQ(v.vat, c.v) << c.price << " x " << c.quantity;
    }
}

// Checks both edges, 1 and 10, and their neighbours 0 and 11, besides text that is no number and
// empty text. A message must be set exactly when the width is refused.
TEST(SGHistoryRules, RenumberWidthIsOneToTen)
{
    const struct {
        const char *text;
        bool ok;
    } cases[] = {{"4", true}, {"10", true}, {"1", true}, {"0", false}, {"11", false}, {"abc", false}, {"", false}};
    for (const auto &c : cases) {
        int width = 0;
        QString message;
        EXPECT_EQ(SGRenumber::parseWidth(c.text, width, message), c.ok) << c.text;
        EXPECT_EQ(message.isEmpty(), c.ok) << c.text;
    }
}

TEST_F(SGHistoryTest, RenumberPadsShortNumbersAndKeepsBlankYears)
{
    // With width 4, "10", "500" and "9" need padding, "2000" already fits, and "98765" is longer
    // and must not be cut. That makes three rows to change.
    add({{"1", "10", "2024", "5", "7", "A", 0, 0, 0, 0}, {"1", "500", "", "5", "7", "B", 0, 0, 0, 0},
         {"2", "9", "2024", "12", "31", "C", 0, 0, 0, 0}, {"2", "2000", "", "5", "7", "D", 0, 0, 0, 0},
         {"2", "98765", "2024", "1", "1", "E", 0, 0, 0, 0}});
    const SGRenumber::Plan plan = SGRenumber::plan(lines, 4);
    EXPECT_TRUE(plan.collisions.isEmpty());
    EXPECT_EQ(plan.rowsToChange, 3);
    // Still three after plan() has run on the same table, so planning only counts and writes
    // nothing.
    EXPECT_EQ(SGRenumber::run(lines, 4, {}), 3);
    EXPECT_EQ(column("LST02"), QStringList({"0010", "0500", "0009", "2000", "98765"}));
    EXPECT_EQ(column("LST10"), QStringList({"2024", "", "2024", "", "2024"})) << "a blank year stays blank";
    // Renumbering also pads the month of the rows it writes, "5" to "05". The rows with "2000" and
    // "98765" are not written at all, so their months stay "5" and "1".
    EXPECT_EQ(column("LST11"), QStringList({"05", "05", "12", "5", "1"})) << "rows left alone keep their month";
}

// A row another PC holds locked stops the run with the engine's text for the window; the
// rows before it keep their new numbers.
TEST_F(SGHistoryTest, RenumberStoppedByALockedRowGivesTheEnginesText)
{
    add({{"1", "10", "2024", "5", "7", "A", 0, 0, 0, 0}, {"1", "20", "2024", "5", "7", "B", 0, 0, 0, 0}});
    // The short lock timeout lets the run give up after a tenth of a second. The environment is
    // declared before the table that points to it, so it is destroyed after that table.
    dq::xbase::Environment env;
    env.lockTimeoutMs = 100;
    dq::xbase::Dataset fast(&env), otherPc;
    ASSERT_TRUE(OpenTableYQDOCLST(folder.path(), fast, true, false));
    ASSERT_TRUE(OpenTableYQDOCLST(folder.path(), otherPc, true, false));
    // Record 2 is the row numbered "20", the second one added. Locking it lets the run finish
    // record 1 first.
    ASSERT_TRUE(otherPc.go(2));
    ASSERT_TRUE(otherPc.lockRecord());
    bool cancelled = false;
    QString told;
    // The return value counts the rows already written, here one, even though the run stopped. The
    // cancelled flag is set for a lock failure too, and the text in told is what marks the reason.
    EXPECT_EQ(SGRenumber::run(fast, 4, {}, &cancelled, &told), 1);
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(told.isEmpty());
    EXPECT_TRUE(messages.messages.isEmpty()) << "the window shows it";
    otherPc.unlockRecord();
    EXPECT_EQ(column("LST02"), QStringList({"0010", "20"}));
}

TEST_F(SGHistoryTest, NumbersOfOneCompanyThatWouldMeetStopTheRunBeforeAnyWrite)
{
    // Padded to four, "9" and "09" of company 1 both become "0009". Company 2 also reaches "0009",
    // but numbers only have to differ within one company, so just one collision is reported.
    add({{"1", "9", "2024", "01", "01", "A", 0, 0, 0, 0}, {"1", "09", "2024", "01", "01", "B", 0, 0, 0, 0},
         {"2", "9", "2024", "01", "01", "C", 0, 0, 0, 0}});
    const SGRenumber::Plan plan = SGRenumber::plan(lines, 4);
    ASSERT_EQ(plan.collisions, QStringList({QStringLiteral("관리번호 1: 09, 9 → 0009")}));

    // Through the window: the refusal names them and nothing is written.
    TFormSGList history;
    history.show();
    // Takes the place of the width dialog: it picks 4 and returns true, as if the user had
    // accepted.
    TFormSGList::setChangeHook([](TFormSGListChange &d) {
        d.ComboBoxDigit->setCurrentText("4");
        return true;
    });
    QTest::keyClick(&history, Qt::Key_F7);
    ASSERT_FALSE(messages.messages.isEmpty());
    EXPECT_TRUE(messages.messages.last().contains(QStringLiteral("관리번호 1: 09, 9 → 0009")));
    // The refusal comes before the confirming question, so the user is never asked about a run
    // that cannot be done.
    EXPECT_TRUE(messages.questions.isEmpty());
    EXPECT_EQ(column("LST02"), QStringList({"9", "09", "9"}));
    history.reject();
}

TEST_F(SGHistoryTest, PeriodListWithDocumentSubtotalsMatchesTheGoldenSequence)
{
    // Document 0001's two lines are added with a line of 0002 between them, and ITEM-B is the one
    // VAT-inclusive row. The June row lies outside the month asked for and must not be printed.
    add({{"1", "0001", "2024", "05", "01", "ITEM-A", 1000, 1, 1000, 100}, {"2", "0002", "2024", "05", "02", "ITEM-C", 3000, 1, 3000, 300},
         {"1", "0001", "2024", "05", "01", "ITEM-B", 11000, 3, 33000, 3300, true},
         {"2", "0002", "2024", "05", "03", "ITEM-D", 4000, 1, 4000, 400},
         {"1", "0003", "2024", "06", "01", "OUTSIDE", 5000, 1, 5000, 500}});
    const QString text = list(false, 2, "2024.05", QString(), QString(), true);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_FALSE(text.contains("OUTSIDE"));
    // Today's date in the head is the only varying part.
    QString stable = text;
    stable.replace(xDateToText(QDate::currentDate()), "YYYY.MM.DD");
    QFile golden(QStringLiteral(DQ_TEST_SOURCE_DIR "/quotation/golden/issue_list_44.txt"));
    // Without a golden file the test fails, but first leaves the text it produced in the build
    // output folder, where it can be checked and taken as the new golden file.
    if (!golden.exists()) {
        QFile out(dqtest::buildOutputFolder() + "/issue_list_44.txt");
        out.open(QIODevice::WriteOnly);
        out.write(stable.toUtf8());
        FAIL() << "golden file missing";
    }
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    // The list was decoded from CP949 and the golden file is UTF-8, so the comparison is between
    // Unicode strings and not between bytes.
    EXPECT_EQ(stable, QString::fromUtf8(golden.readAll()));
}

TEST_F(SGHistoryTest, CompanyListForAllCompaniesForOneAndForNone)
{
    // Both companies use document number 0001. The total must count two documents: one would mean
    // counting by number alone, three would mean counting lines.
    add({{"1", "0001", "2024", "05", "01", "ITEM-A", 1000, 1, 1000, 100}, {"1", "0001", "2024", "05", "01", "ITEM-B", 2000, 1, 2000, 200},
         {"2", "0001", "2024", "05", "02", "ITEM-C", 3000, 1, 3000, 300}});
    const QString all = list(true, 3, "2024.05.01", "2024.05.31", QString());
    EXPECT_EQ(all.count(QStringLiteral("[업체소계]")), 2) << "one subtotal per company";
    EXPECT_TRUE(all.contains(QStringLiteral("을상사")));
    EXPECT_TRUE(all.contains(QRegularExpression(QStringLiteral(" 2 +건 +\\[총")))) << "each company's same-numbered document counts";

    // Part of a name is enough to choose a company. With only one company in the list the company
    // subtotal is left out.
    const QString one = list(true, 3, "2024.05.01", "2024.05.31", QStringLiteral("을"));
    EXPECT_EQ(one.count(QStringLiteral("[업체소계]")), 0);
    EXPECT_TRUE(one.contains("ITEM-C"));
    EXPECT_FALSE(one.contains("ITEM-A"));

    // Emptied so that the count below covers this run alone.
    messages.messages.clear();
    const QString none = list(true, 3, "2024.05.01", "2024.05.31", QStringLiteral("없는회사"));
    EXPECT_TRUE(none.isEmpty()) << "nothing printed";
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].contains(QStringLiteral("없는회사")));

    // Impossible dates stay in the dialog with a message.
    messages.messages.clear();
    // The first range ends before it starts, and the second names a 30th of February. Each refusal
    // gives one message, hence two in all.
    EXPECT_TRUE(list(true, 3, "2024.05.31", "2024.05.01", QString()).isEmpty());
    EXPECT_TRUE(list(false, 1, "2024.02.30", QString(), QString()).isEmpty());
    EXPECT_EQ(messages.messages.size(), 2);
}

TEST_F(SGHistoryTest, CompanyListsF7OpensTheHistoryWhoseF4DeletesOneLine)
{
    add({{"1", "A1", "2024", "05", "01", "ITEM-A", 0, 0, 0, 0}, {"2", "B1", "2024", "05", "02", "ITEM-B", 0, 0, 0, 0}});
    // The callback drops every factory it is handed, as the test creates its windows itself.
    registerQuotationWindows([](const QString &, QuotationWindowFactory) {});
    TFormSGMain list;
    list.show();
    bool opened = false;
    // Runs inside the F7 key press below and holds references to this test's locals, so it is
    // taken out again before the test ends.
    TFormSGMain::setHistoryOpener([&](QWidget *parent) {
        opened = true;
        TFormSGList history(parent);
        history.show();
        EXPECT_EQ(history.Grid->model()->rowCount(), 2);
        history.lines().setOrder(1);
        // The key in order 1 is the ten-character company number followed directly by the document
        // number.
        ASSERT_TRUE(history.lines().seekExact(QString("         2") + "B1"));
        // The seek moves only the table. The grid has to follow before the company label and F4
        // refer to the same line.
        history.Grid->syncToTable();
        EXPECT_EQ(history.LabelCompany->text(), QStringLiteral("을상사"));
        history.grab().save(dqtest::buildOutputFolder() + "/sg_history.png");
        // The answer must be waiting before F4 is pressed, because the question is asked while the
        // key press is being handled.
        messages.answers = {true};
        QTest::keyClick(&history, Qt::Key_F4);
        ASSERT_EQ(messages.questions.size(), 1);
        EXPECT_TRUE(messages.questions[0].contains(QStringLiteral("업체상호: 을상사")));
        history.accept();
    });
    QTest::keyClick(&list, Qt::Key_F7);
    EXPECT_TRUE(opened);
    EXPECT_EQ(column("LST13"), QStringList({"ITEM-A"}));
    TFormSGMain::setHistoryOpener({});
    list.close();
}

// F7, the width typed into the drop-down ("1" is not completed to "10"), F12, the question
// naming width and count answered: the rows read back. A run while another PC renumbers the
// lines is refused before its dialog.
TEST_F(SGHistoryTest, RenumberByTheKeysTakesTheTypedWidthAndAsksFirst)
{
    add({{"1", "10", "2024", "5", "7", "A", 0, 0, 0, 0}, {"2", "9", "2024", "12", "31", "C", 0, 0, 0, 0}});
    TFormSGList history;
    history.show();
    // The hook reads this by reference, so one hook serves the runs below, each with its own
    // width.
    QString typed;
    TFormSGList::setChangeHook([&](TFormSGListChange &d) {
        d.show();
        QLineEdit *edit = d.ComboBoxDigit->lineEdit();
        edit->setFocus();
        // Selects the text already in the field, so that the typed digits replace it instead of
        // being added to it.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, typed);
        EXPECT_EQ(d.ComboBoxDigit->currentText(), typed);
        QTest::keyClick(edit, Qt::Key_F12);
        return d.result() == QDialog::Accepted;
    });
    // Both "10" and "9" are at least one character wide, so the question names 0 rows and a yes
    // leaves the numbers as they are.
    typed = "1";
    messages.answers = {true};
    QTest::keyClick(&history, Qt::Key_F7);
    ASSERT_EQ(messages.questions.size(), 1);
    EXPECT_TRUE(messages.questions[0].contains(QStringLiteral("1자리"))) << messages.questions[0].toStdString();
    EXPECT_TRUE(messages.questions[0].contains(QStringLiteral("0줄")));
    EXPECT_EQ(column("LST02"), QStringList({"10", "9"}));

    typed = "4";
    messages.answers = {true};
    QTest::keyClick(&history, Qt::Key_F7);
    ASSERT_EQ(messages.questions.size(), 2);
    EXPECT_TRUE(messages.questions[1].contains(QStringLiteral("4자리")));
    EXPECT_TRUE(messages.questions[1].contains(QStringLiteral("2줄")));
    EXPECT_EQ(column("LST02"), QStringList({"0010", "0009"}));

    // Takes the hold on the same folder and table that the window needs, as a second PC would.
    RenumberJournal elsewhere(folder.path(), QStringLiteral("YQDOCLST.DBF"));
    ASSERT_EQ(elsewhere.take(), RenumberJournal::Hold::Taken);
    typed = "6";
    messages.messages.clear();
    QTest::keyClick(&history, Qt::Key_F7);
    EXPECT_EQ(messages.messages, QStringList{RenumberJournal::busyText()});
    // Still two questions, those of the earlier runs. Width 6 would have changed both rows, so the
    // unchanged numbers show that nothing was written.
    EXPECT_EQ(messages.questions.size(), 2);
    EXPECT_EQ(column("LST02"), QStringList({"0010", "0009"}));
    history.reject();
}

} // namespace
