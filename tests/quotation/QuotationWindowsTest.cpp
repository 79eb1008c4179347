// The four windows offscreen: the quotation list with its entry window, the older invoice
// book's company list with its line window. Each test leaves a screenshot in the build folder.
#include "QuotationFixture.h"

#include "BookGrid.h"
#include "ListGrid.h"
#include "QuotationLogic.h"
#include "SGPrints.h"
#include "uDQGJItem.h"
#include "uDQGJMain.h"
#include "uSGItem.h"
#include "uSGMain.h"
#include "xDQScope41.h"

#include "DatasetTableModel.h"
#include "uLibDQ.h"
#include "xEdit.h"
#include "xModule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace dq::quotation;
using dq::xbase::Dataset;

namespace {

// Goes to the build folder and not the temporary one, so the picture is still there after the
// test; the ".png" ending selects the format.
void screenshot(QWidget &w, const QString &name)
{
    w.grab().save(dqtest::buildOutputFolder() + "/" + name + ".png");
}

// The fixture only creates the four tables empty and leaves opening them to the windows. Tests
// drive the windows with key presses. Where a key opens a second window, a hook set beforehand
// receives it and does the user's part, so the key press returns only after that window has been
// dealt with.
class QuotationWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dqtest::createQuotationTables(folder.path(), {"DQGJ.DBF", "DQGJS.DBF", "YQDOC.DBF", "YQDOCLST.DBF"});
    }
    // The hooks are static and would reach into the next test, with references to locals that no
    // longer exist.
    void TearDown() override
    {
        TFormDQGJMain::setEntryHook({});
        TFormSGMain::setItemHook({});
        TFormSGItem::setScopeHook({});
    }
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
};

TEST_F(QuotationWindowsTest, NewQuotationWithTwoLinesThenACopyProposesTheNextNumber)
{
    TFormDQGJMain list;
    list.show();
    ASSERT_TRUE(list.header().isOpen());
    ASSERT_TRUE(list.SpeedButtonAdd->isEnabled());

    // Must be set before F2 is sent, as it runs during that key press. The checks inside see the
    // entry window as it opens and again after typing.
    TFormDQGJMain::setEntryHook([](TFormDQGJItem &item) {
        item.show();
        EXPECT_EQ(item.xEditDQGJ01->GetText(), "         1");
        EXPECT_EQ(item.ComboBoxDQGJ12->currentText(), QStringLiteral("별도"));
        item.xEditDQGJ04->SetText(QStringLiteral("대한상사"));
        const struct {
            const char16_t *name;
            const char *price, *quantity;
        } rows[] = {{u"모니터", "150000", "2"}, {u"키보드", "20000", "3"}};
        // SetText fills the boxes from code, so takeRow is called for each row to bring its values
        // into the entry. The totals below are read only after both rows are in.
        for (int i = 0; i < 2; ++i) {
            item.xEditName[i]->SetText(QString::fromUtf16(rows[i].name));
            item.xEditDans[i]->SetText(rows[i].price);
            item.xEditSuea[i]->SetText(rows[i].quantity);
            item.takeRow(i);
        }
        // Read back as numbers, so the check does not depend on how the box formats them: 300000 +
        // 60000 = 360000, and "별도" adds 10% on top.
        EXPECT_EQ(xStrToInt64(item.xEditDQGJ07->GetText()), 360000);
        EXPECT_EQ(xStrToInt64(item.xEditDQGJ10->GetText()), 36000);
        EXPECT_EQ(xStrToInt64(item.xEditDQGJ11->GetText()), 396000);
        screenshot(item, "quotation_entry");
        QTest::keyClick(&item, Qt::Key_F12);
        EXPECT_EQ(item.result(), QDialog::Accepted);
    });
    // By the time this returns, the hook has run and the quotation is stored, so the list can be
    // checked at once, without waiting.
    QTest::keyClick(&list, Qt::Key_F2);
    EXPECT_EQ(list.header().field("DQGJ01"), "         1");
    EXPECT_EQ(list.Grid1->model()->rowCount(), 1);
    EXPECT_EQ(list.Grid2->model()->rowCount(), 2) << "the lower grid lists the two lines";
    EXPECT_EQ(list.Grid2->model()->index(0, 0).data().toString(), QStringLiteral("모니터"));
    // Typed amounts show in both grids with thousands separators.
    const QAbstractItemModel *upper = list.Grid1->DBGrid1->model();
    const QAbstractItemModel *lower = list.Grid2->DBGrid1->model();
    // shownText gives the text as the grid displays it. Column 4 of the lower grid is the line
    // amount, 150,000 x 2.
    EXPECT_EQ(list.Grid1->grid()->shownText(upper->index(0, 4)), "360,000");
    EXPECT_EQ(list.Grid1->grid()->shownText(upper->index(0, 6)), "396,000");
    EXPECT_EQ(list.Grid2->grid()->shownText(lower->index(0, 2)), "150,000");
    EXPECT_EQ(list.Grid2->grid()->shownText(lower->index(0, 4)), "300,000");
    EXPECT_EQ(list.StaticTextRec->text(), "1 / 1");
    screenshot(list, "quotation_list");

    // Replaces the first hook. The copy must offer the next number, today's date and an empty
    // buyer while keeping the lines; it is then cancelled to show that opening a copy stores
    // nothing by itself.
    TFormDQGJMain::setEntryHook([](TFormDQGJItem &item) {
        item.show();
        EXPECT_EQ(item.xEditDQGJ01->GetText(), "         2");
        EXPECT_EQ(item.xEditDQGJ02->GetText(), xDateToText(QDate::currentDate()));
        EXPECT_TRUE(item.xEditDQGJ04->GetText().trimmed().isEmpty());
        EXPECT_EQ(item.xEditName[1]->GetText(), QStringLiteral("키보드"));
        item.reject();
    });
    QTest::keyClick(&list, Qt::Key_F7);
    EXPECT_EQ(list.Grid1->model()->rowCount(), 1) << "a cancelled copy stores nothing";
    list.close();
}

TEST_F(QuotationWindowsTest, CompanyListSavesPadsChecksAndDeletesOnlyItsOwnLines)
{
    TFormSGMain list;
    list.show();
    ASSERT_TRUE(list.table().isOpen());
    EXPECT_FALSE(list.SpeedButtonCorp->isEnabled()) << "no import unless shown from the menu with a picker";

    // The two business numbers differ only in the last digit; the second fails the check, which
    // changes the label but does not block the save.
    const struct {
        const char *number, *bizNo, *label;
    } companies[] = {{"7", "123-45-67891", "사업번호"}, {"8", "123-45-67890", "검증오류"}};
    for (const auto &c : companies) {
        QTest::keyClick(&list, Qt::Key_F2);
        ASSERT_TRUE(list.editing());
        list.xEditYQDOC01->SetText(c.number);
        // Setting the text from code does not move the focus, so the leave handlers are called
        // directly. This one pads the number to ten characters, the form in which the later seek
        // looks for it.
        list.numberExit();
        EXPECT_EQ(list.xEditYQDOC01->GetText(), xPadLeft(c.number, 10));
        list.xEditYQDOC03->SetText(QStringLiteral("업체") + c.number);
        list.xEditYQDOC12->SetText(c.bizNo);
        list.bizNoExit();
        EXPECT_EQ(list.StaticTextYQDOC12->text(), QString::fromUtf8(c.label));
        QTest::keyClick(&list, Qt::Key_F12);
        EXPECT_FALSE(list.editing()) << "a failed check still saves";
    }
    EXPECT_EQ(list.Grid->model()->rowCount(), 2);

    // A new company under a used number is refused.
    QTest::keyClick(&list, Qt::Key_F2);
    // The number is typed without calling numberExit, so the save itself has to recognise an
    // unpadded "7" as the stored "         7". The window stays in edit state after the refusal,
    // and Escape is needed to leave it.
    list.xEditYQDOC01->SetText("7");
    QTest::keyClick(&list, Qt::Key_F12);
    EXPECT_TRUE(list.editing());
    EXPECT_TRUE(messages.messages.last().startsWith(QStringLiteral("이미 존재하는 관리번호입니다.")));
    QTest::keyClick(&list, Qt::Key_Escape);

    // Lines of both companies, interleaved; "7" gets one through its line window.
    {
        // The block ends this dataset's life before the windows work on the same file.
        Dataset lines;
        ASSERT_TRUE(OpenTableYQDOCLST(folder.path(), lines, true, false));
        for (const char *company : {"         7", "         8", "         7", "         8"})
            dqtest::addRow(lines, {{"LST01", company}, {"LST02", "A1"}, {"LST10", "2024"}, {"LST11", "01"}, {"LST12", "02"}});
    }
    list.table().setOrder(1);
    // The seek moves the table, not the grid. syncToTable then brings the grid to that record, and
    // onRowChanged runs what a change of row sets off, so that F8 and F4 act on company 7.
    ASSERT_TRUE(list.table().seekExact("         7"));
    list.Grid->syncToTable();
    list.Grid->onRowChanged(); // as a click on the row does
    TFormSGMain::setItemHook([](TFormSGItem &item) {
        item.show();
        // Four lines are stored, two for each company in turn, so a view that ignored the company
        // would count 4.
        EXPECT_EQ(item.lines().keyCount(), 2) << "only the company's own lines";
        QTest::keyClick(&item, Qt::Key_F2);
        ASSERT_EQ(item.mode(), TFormSGItem::Mode::New);
        item.xEditLST02->SetText("B7");
        item.xEditLST15->SetText("1000");
        item.xEditLST16->SetText("3");
        // Called directly because the boxes were filled from code. 1000 x 3 gives 3000 and a tax
        // of 300; commas are removed before comparing, since the boxes may show them.
        item.applyAmountRules();
        EXPECT_EQ(item.xEditLST17->GetText().remove(',').trimmed(), "3000");
        EXPECT_EQ(item.xEditLST19->GetText().remove(',').trimmed(), "300");
        screenshot(item, "sg_line_window");
        // F12 has two meanings here: in edit state it saves and returns to view, in view it closes
        // the window. That is why it is sent twice, with the mode checked in between.
        QTest::keyClick(&item, Qt::Key_F12); // saves in edit state
        EXPECT_EQ(item.mode(), TFormSGItem::Mode::View);
        EXPECT_EQ(item.lines().keyCount(), 3);
        QTest::keyClick(&item, Qt::Key_F12); // closes in view mode
        EXPECT_EQ(item.result(), QDialog::Accepted);
    });
    QTest::keyClick(&list, Qt::Key_F8);
    screenshot(list, "sg_company_list");

    // The yes must be waiting before F4, because the question is put and answered within the key
    // press.
    messages.answers = {true};
    QTest::keyClick(&list, Qt::Key_F4);
    ASSERT_EQ(messages.questions.size(), 1);
    Dataset lines;
    ASSERT_TRUE(OpenTableYQDOCLST(folder.path(), lines, true, false));
    QStringList left;
    for (const auto &r : dqtest::liveRows(lines, {"LST01", "LST02"}))
        left << r["LST01"] + ":" + r["LST02"];
    // Company 7 had three lines by now, two stored directly and one from its window. All go with
    // it, and both lines of company 8 stay although they carry the same document number.
    EXPECT_EQ(left, QStringList({"8:A1", "8:A1"}));
    for (int r = 0; r < list.Grid->model()->rowCount(); ++r) // as the grid paints its rows
        list.Grid->model()->index(r, 0).data();
    QCoreApplication::processEvents(); // the grid drops the deleted row's place
    EXPECT_EQ(list.Grid->model()->rowCount(), 1);
    list.close();
}

TEST_F(QuotationWindowsTest, PrintTakesOnlyThisCompanysLinesOfTheNumber)
{
    {
        Dataset companies, lines;
        ASSERT_TRUE(OpenTableYQDOC(folder.path(), companies, true, false));
        dqtest::addRow(companies, {{"YQDOC01", "         1"}, {"YQDOC03", "갑"}});
        ASSERT_TRUE(OpenTableYQDOCLST(folder.path(), lines, true, false));
        // Both companies have a document "A1", so the number alone cannot tell their lines apart.
        // "Z9" belongs to company 2 only and has to count as not found for company 1.
        const struct {
            const char *company, *doc, *item;
        } rows[] = {{"         1", "A1", "ONE"}, {"         2", "A1", "OTHER"}, {"         1", "A1", "TWO"}, {"         2", "Z9", "Z"}};
        for (const auto &r : rows)
            dqtest::addRow(lines, {{"LST01", r.company}, {"LST02", r.doc}, {"LST13", r.item}});
    }
    QStringList printed;
    // The handler is registered under a name and refers to the local list, so it is taken out
    // again at the end of the test; TearDown clears only the window hooks.
    registerSGPrint("TDQPrt45", [&](const SGPrintRequest &r) {
        // Walks the lines handed over with the request from the first record on, stopping at
        // record number 0 as well, just as liveRows does.
        for (r.lines->first(); !r.lines->eof() && r.lines->recNo() != 0; r.lines->next())
            printed << r.lines->field("LST13").trimmed();
        EXPECT_EQ(r.docType, QStringLiteral("영수"));
        EXPECT_EQ(r.title, kTaxInvoiceTitle);
    });
    TFormSGItem item;
    item.CompanyCode = "         1";
    item.CompanyName = QStringLiteral("갑");
    // The scope hook captures this variable by reference, so assigning a new number is enough to
    // change what the next F7 enters.
    QString document = "A1";
    TFormSGItem::setScopeHook([&](TFormDQScope41 &scope) {
        scope.show();
        scope.xEditDocName->SetText(document);
        scope.BitBtnOKClick();
        return true;
    });
    item.show();
    QTest::keyClick(&item, Qt::Key_F7);
    EXPECT_EQ(printed, QStringList({"ONE", "TWO"}));
    document = "Z9"; // another company's number
    QTest::keyClick(&item, Qt::Key_F7);
    // The count still being 2 shows that the refused print delivered no lines.
    EXPECT_EQ(printed.size(), 2);
    // value() returns an empty text when there is no such entry, so a message that did not come
    // fails the comparison instead of reading past the list.
    EXPECT_EQ(messages.messages.value(0), SGLineStore::kNoDocument);
    document = " ";
    QTest::keyClick(&item, Qt::Key_F7);
    EXPECT_EQ(messages.messages.value(1), SGLineStore::kBlankDocument);
    // The print narrows the lines to one document. After the refusals the window must list both of
    // the company's lines again.
    EXPECT_EQ(item.lines().keyCount(), 2) << "the view is the company's again";
    registerSGPrint("TDQPrt45", {});
    item.reject();
}

TEST_F(QuotationWindowsTest, ImportFromTheMenuEmptiesTheBoxesItDoesNotFill)
{
    {
        Dataset companies;
        ASSERT_TRUE(OpenTableYQDOC(folder.path(), companies, true, false));
        // The older company has values in boxes the import does not fill. If they were carried
        // over from the record on show, they would turn up in the new one.
        dqtest::addRow(companies, {{"YQDOC01", "         1"}, {"YQDOC03", QStringLiteral("이전업체")}, {"YQDOC07", QStringLiteral("제조")},
                                   {"YQDOC12", "111-11-11111"}, {"YQDOC88", QStringLiteral("메모")}});
    }
    // Supplies a number, a name and a representative and leaves the other fields untouched. The
    // picker is static and TearDown does not reset it, so the test does so itself before it ends.
    TFormSGMain::setCompanyPicker([](QWidget *, SGCompany &found) {
        found.number = "        42";
        found.name = QStringLiteral("가져온업체");
        found.representative = QStringLiteral("박대표");
        return true;
    });
    TFormSGMain list;
    list.show();
    EXPECT_FALSE(list.SpeedButtonCorp->isEnabled()) << "not shown from the menu";
    // The button's state is settled when the window is shown, so the window has to be hidden and
    // shown again for the property to count.
    list.hide();
    list.setProperty("FromMenu", true); // as the main menu does
    list.show();
    ASSERT_TRUE(list.SpeedButtonCorp->isEnabled());
    QTest::keyClick(&list, Qt::Key_F9);
    ASSERT_TRUE(list.editing());
    EXPECT_EQ(list.xEditYQDOC03->GetText(), QStringLiteral("가져온업체"));
    EXPECT_TRUE(list.xEditYQDOC07->GetText().trimmed().isEmpty());
    EXPECT_TRUE(list.xEditYQDOC12->GetText().trimmed().isEmpty());
    QTest::keyClick(&list, Qt::Key_F12);
    EXPECT_FALSE(list.editing());
    Dataset companies;
    ASSERT_TRUE(OpenTableYQDOC(folder.path(), companies, true, false));
    // YQDOC88 is checked in the stored record, which covers a value that the box checks above do
    // not look at.
    const auto rows = dqtest::liveRows(companies, {"YQDOC01", "YQDOC07", "YQDOC88"});
    ASSERT_EQ(rows.size(), 2);
    // Rows come in record order, so index 1 is the appended company; its number reads "42" because
    // liveRows trims the padding.
    EXPECT_EQ(rows[1]["YQDOC01"], "42");
    EXPECT_TRUE(rows[1]["YQDOC07"].isEmpty());
    EXPECT_TRUE(rows[1]["YQDOC88"].isEmpty());
    TFormSGMain::setCompanyPicker({});
    list.close();
}

// A number another quotation holds: F12 in the entry window puts the offer of the next
// number to the user, and a yes stores the quotation under it.
TEST_F(QuotationWindowsTest, AUsedNumberIsOfferedTheNextThroughTheEntryWindow)
{
    TFormDQGJMain list;
    list.show();
    ASSERT_TRUE(list.header().isOpen());
    // Runs one F2 from opening to closing. The hook can refer to the parameters because it is
    // called within keyClick, before addOne returns. The recorder is passed in because the lambda
    // captures the list alone.
    const auto addOne = [&list](const QString &number, bool answer, QStringList *questions, dqtest::MessageRecorder &messages) {
        TFormDQGJMain::setEntryHook([&, number, answer](TFormDQGJItem &item) {
            item.show();
            item.xEditDQGJ01->SetText(number);
            item.xEditName[0]->SetText(QStringLiteral("모니터"));
            item.xEditDans[0]->SetText("1000");
            item.xEditSuea[0]->SetText("1");
            item.takeRow(0);
            // Set before F12, as the question is answered inside that key press. Assigning the
            // list also discards an answer the first call did not use.
            messages.answers = {answer};
            QTest::keyClick(&item, Qt::Key_F12);
            *questions = messages.questions;
            // A save closes the window, a declined offer leaves it open; rejecting it in that case
            // lets F2 return.
            if (item.isVisible())
                item.reject();
        });
        QTest::keyClick(&list, Qt::Key_F2);
    };
    QStringList asked;
    addOne("         1", true, &asked, messages);
    EXPECT_TRUE(asked.isEmpty());
    addOne("         1", false, &asked, messages);
    EXPECT_EQ(asked, QStringList{QuotationStore::kDuplicateQuestion});
    EXPECT_EQ(list.Grid1->model()->rowCount(), 1) << "declined: nothing stored";
    // The recorder keeps adding to its list, so without this the third call would report two
    // questions.
    messages.questions.clear();
    addOne("         1", true, &asked, messages);
    EXPECT_EQ(asked, QStringList{QuotationStore::kDuplicateQuestion});
    EXPECT_EQ(list.Grid1->model()->rowCount(), 2);
    // The yes stored the quotation under the next number, and the list stands on the new record.
    EXPECT_EQ(list.header().field("DQGJ01"), "         2");
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join("|").toStdString();
    list.close();
}

} // namespace
