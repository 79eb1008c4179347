// The settings, sort and history windows of the cash-receipt register, offscreen.
#include "ECashPrintFixture.h"

#include "Cp949.h"
#include "ECashPrintReceipt.h"
#include "ECashPrintSettings.h"
#include "ExcelSheet.h"
#include "IniFile.h"
#include "PrtTemplateEditor.h"
#include "TFormDQECashPri.h"
#include "TFormDQECashPrint.h"
#include "TFormDQECashSet.h"
#include "TFormDQECashSort.h"
#include "TFormDQScope46.h"
#include "WorkbookReader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

using ecashtest::ECashPrintFixture;

namespace {
QString ini(const dqtest::TempProgramFolder &program) { return program.file(QStringLiteral("LOG/DQTYPE.INI")); }
} // namespace

TEST_F(ECashPrintFixture, SettingsWindowWritesEveryKeyWithItsDefaultsAndEditsTheTemplate)
{
    TFormDQECashSet set(folder);
    set.IniPath = ini(program);
    set.show();
    EXPECT_TRUE(set.LabelFrNoError->isHidden());
    EXPECT_EQ(set.ComboBoxPort->currentText(), QStringLiteral("COM1"));
    EXPECT_EQ(set.edit(QStringLiteral("FRNO"))->text(), QStringLiteral("000-00-00000"));
    const QString shot = dqtest::buildOutputFolder() + QStringLiteral("/TFormDQECashSet.png");
    EXPECT_TRUE(set.grab().save(shot));

    // Saving untouched creates the file with the window's defaults.
    ASSERT_TRUE(set.saveValues());
    // This one object is read again after later saves, so those checks also show that each read
    // sees the file as it is now.
    const dq::IniFile file(ini(program));
    // The count catches a key too many; the loop catches a missing key or a wrong default. Reading
    // with "?" as fallback tells a missing key from one whose default is empty.
    EXPECT_EQ(file.keys(QStringLiteral("ECASH")).size(), ECashPrintSettings::keys().size());
    for (const ECashSettingKey &k : ECashPrintSettings::keys())
        EXPECT_EQ(file.readString(QStringLiteral("ECASH"), k.key, QStringLiteral("?")), k.windowDefault) << k.key.toStdString();

    // A wrong business number shows the check line and is saved all the same.
    QLineEdit *bizNo = set.edit(QStringLiteral("FRNO"));
    bizNo->setText(QStringLiteral("123-45-67899"));
    // setText does not send editingFinished, so the signal is sent by hand to run the number check
    // a user sets off by leaving the box.
    emit bizNo->editingFinished();
    EXPECT_FALSE(set.LabelFrNoError->isHidden());
    EXPECT_EQ(set.LabelFrNoError->text(), QStringLiteral("사업자등록번호에 오류가 있습니다"));
    set.CheckBoxDirect->setChecked(true);
    set.ComboBoxPort->setCurrentText(QStringLiteral("LPT1"));
    // Both kinds of quotation mark and Hangul in one value, which must come back from the INI file
    // exactly as typed.
    set.edit(QStringLiteral("FRCOMP"))->setText(QStringLiteral("O'Neil \"커피\""));
    ASSERT_TRUE(set.saveValues());
    EXPECT_EQ(file.readString(QStringLiteral("ECASH"), QStringLiteral("FRNO"), {}), QStringLiteral("123-45-67899"));
    EXPECT_EQ(file.readString(QStringLiteral("ECASH"), QStringLiteral("FRCOMP"), {}), QStringLiteral("O'Neil \"커피\""));
    const TECashSet loaded = TECashSet::load(ini(program));
    EXPECT_TRUE(loaded.direct);
    EXPECT_TRUE(loaded.toLpt());
    bizNo->setText(QStringLiteral("000-00-00000"));
    // The default number of all zeros passes the check, so the error line goes away again.
    emit bizNo->editingFinished();
    EXPECT_TRUE(set.LabelFrNoError->isHidden());

    // "양식변경": the editor gets the path as one argument, no shell; no template, no start.
    QStringList started;
    // The starter is replaced so no editor opens. It records the program followed by its
    // arguments, so a size of 2 means exactly one argument, even with the "#" in the path.
    const PrtProcessStarter previous = xSetPrtProcessStarter([&](const QString &program, const QStringList &args) {
        started << program << args;
        return true;
    });
    EXPECT_TRUE(set.editTemplate());
    ASSERT_EQ(started.size(), 2);
    EXPECT_TRUE(started[1].endsWith(QStringLiteral("DQPRT#56.TXT"))) << started[1].toStdString();
    QFile::remove(program.file(QStringLiteral("sys/DQPRT#56.TXT")));
    started.clear();
    // Without the template the call fails before it reaches the starter, so the list stays empty.
    EXPECT_FALSE(set.editTemplate());
    EXPECT_TRUE(started.isEmpty());
    xSetPrtProcessStarter(previous);

    // "시험인쇄" saves, then writes the test page to the receipt printer.
    set.LptTarget = program.file(QStringLiteral("lpt1.bin"));
    // Changed but not saved by hand, so finding it in the file afterwards shows that the test
    // print saved first.
    set.edit(QStringLiteral("CPUM"))->setText(QStringLiteral("음료"));
    ASSERT_TRUE(set.testPrint());
    EXPECT_EQ(file.readString(QStringLiteral("ECASH"), QStringLiteral("CPUM"), {}), QStringLiteral("음료"));
    QFile page(program.file(QStringLiteral("lpt1.bin")));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_EQ(page.readAll(), ECashPrint::testPageBytes());
    set.reject();
}

// What "LPT1" stands for is typed in the settings window, and the receipt carries the issuer
// the window holds: F12 with the caret still in the target box, then the register's print.
TEST_F(ECashPrintFixture, TheLptTargetAndTheIssuerTypedInTheSettingsReachTheReceiptPrinter)
{
    const uint32_t row = addReceipt(QStringLiteral("1000-00001"), QStringLiteral("010-1234-5678"));
    const QString target = program.file(QStringLiteral("ticket/lpt.bin"));
    // The target's folder must exist before printing; only the file itself is made by the port.
    QDir().mkpath(program.file(QStringLiteral("ticket")));
    {
        // The window lives in its own block and is gone before the print starts, so the target and
        // the issuer can reach the receipt only through the INI file.
        TFormDQECashSet set(folder);
        set.IniPath = ini(program);
        set.show();
        set.CheckBoxDirect->setChecked(true);
        set.ComboBoxPort->setCurrentText(QStringLiteral("LPT1"));
        QLineEdit *company = set.edit(QStringLiteral("FRCOMP"));
        company->setText(QStringLiteral("가나상회")); // Hangul comes through the input method, not keys
        QLineEdit *lpt = set.edit(QStringLiteral("LPTPORT"));
        lpt->setFocus();
        lpt->selectAll();
        // Typed key by key and followed at once by F12, so the focus never leaves the box. The
        // save must take the text as it stands there and not wait for editingFinished.
        QTest::keyClicks(lpt, target);
        QTest::keyClick(lpt, Qt::Key_F12);
        ASSERT_EQ(set.result(), QDialog::Accepted);
    }
    EXPECT_EQ(TECashSet::load(ini(program)).lptTarget, target);

    // No port target is set on this object, unlike in the print tests, so the output path has to
    // come from LPTPORT.
    TFormDQECashPrint print(folder, &table, {row});
    print.SettingsPath = ini(program);
    ASSERT_TRUE(print.PrintReceipts()) << messages.messages.join('|').toStdString();
    QFile out(target);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QByteArray bytes = out.readAll();
    EXPECT_TRUE(bytes.startsWith(QByteArray::fromHex("1b47011b4d30")));
    EXPECT_TRUE(bytes.contains(dq::cp949::encode(QStringLiteral("가 맹 점  : 가나상회"))));
    EXPECT_TRUE(bytes.contains("010-****-5678"));
    EXPECT_FALSE(bytes.contains(".FR")) << "every issuer token is filled";

    // A blank target is the parallel port again.
    ASSERT_TRUE(ECashPrintSettings::save({{QStringLiteral("LPTPORT"), QStringLiteral("  ")}}, ini(program)));
    EXPECT_EQ(TECashSet::load(ini(program)).lptTarget, QStringLiteral("LPT1"));
}

TEST_F(ECashPrintFixture, SortWindowKeysPickAnOrderAndClose)
{
    // Each case starts from the order the one before left. B follows order 1, so its 2 must have
    // been set by that key; 5 follows order 2 and has to end there.
    const struct {
        Qt::Key key;
        const char *text;
        int order;
    } cases[] = {{Qt::Key_2, "2", 2}, {Qt::Key_5, "5", 2}, {Qt::Key_1, "1", 1}, {Qt::Key_B, "b", 2}};
    for (const auto &c : cases) {
        // A new window for each case, because a key that picks an order also closes it.
        TFormDQECashSort sort(&table);
        sort.show();
        QTest::keyClick(sort.ListBoxSort, c.key, Qt::NoModifier);
        EXPECT_EQ(table.order(), c.order) << c.text;
        EXPECT_FALSE(sort.isVisible()) << c.text;
        EXPECT_EQ(sort.result(), QDialog::Accepted);
    }
    // Showing selects the current order; choosing an item sets it at once.
    TFormDQECashSort sort(&table);
    sort.show();
    // The row is the order less one: the B case left order 2, so row 1 is selected.
    EXPECT_EQ(sort.ListBoxSort->currentRow(), 1);
    // Selecting an item sets the table's order before the window is accepted.
    sort.ListBoxSort->setCurrentRow(0);
    EXPECT_EQ(table.order(), 1);
    EXPECT_EQ(table.orderName(), QStringLiteral("DQEC18"));
    sort.accept();
}

TEST_F(ECashPrintFixture, HistoryListsOneCustomerAndExportsItsResultColumn)
{
    addReceipt(QStringLiteral("1000-00001"), QStringLiteral("010-1234-5678"));
    addReceipt(QStringLiteral("1000-00002"), QStringLiteral("010-1234-5678"));
    // A receipt of another customer, with its own result text and an apostrophe in the name; it
    // must stay out of the first listing.
    add({{"DQEC18", "1000-00003"}, {"DQEC14", "       102"}, {"DQEC15", "O'Neil"}, {"DQEC13", "다른고객"}});
    TFormDQECashPri history;
    history.CustomerName = QStringLiteral(" 홍길동 ");
    // Customer codes are right-aligned in ten characters, here seven blanks and 101. The name has
    // blanks too, but those are trimmed for the title.
    history.CustomerCode = QStringLiteral("       101");
    history.show();
    history.ShowCustomer();
    EXPECT_EQ(history.count(), 2);
    EXPECT_EQ(history.StaticTextRec->text(), QStringLiteral("2"));
    EXPECT_EQ(history.windowTitle(), QStringLiteral(" 개별발행이력 : 홍길동"));
    EXPECT_EQ(history.Grid->model()->rowCount(), 2);
    history.grab().save(dqtest::buildOutputFolder() + QStringLiteral("/TFormDQECashPri.png"));

    const QString xlsx = program.file(QStringLiteral("history.xlsx"));
    ASSERT_TRUE(history.exportTo(xlsx));
    dq::ExcelSheet sheet;
    dq::WorkbookError error;
    // The export is read back as a workbook: row 0 holds the headings and row 1 the first receipt.
    ASSERT_TRUE(dq::readWorkbookFirstSheet(xlsx, &sheet, &error)) << error.text.toStdString();
    QStringList header;
    for (int c = 0; c < sheet.columnCount(); ++c)
        header << sheet.text(0, c);
    EXPECT_TRUE(header.contains(QStringLiteral("처리결과"))) << header.join(',').toStdString();
    EXPECT_FALSE(header.contains(QStringLiteral("취소사유")));
    // The column is found by its heading, so the check does not depend on the column order.
    const int result = int(header.indexOf(QStringLiteral("처리결과")));
    EXPECT_EQ(sheet.text(1, result).trimmed(), QStringLiteral("정상처리"));

    // Shown again for another customer while open; a code with quotes finds only its rows;
    // a customer without receipts shows none.
    const struct {
        // The code is matched as stored, so 102 without its blanks finds nothing. The third code
        // would select every row if it were pasted into a filter expression; it has to be compared
        // as plain text and find none.
        const char *code;
        int count;
    } cases[] = {{"       102", 1}, {"102", 0}, {"' .or. .T. .or. '", 0}, {"       999", 0}};
    for (const auto &c : cases) {
        history.CustomerCode = QString::fromLatin1(c.code);
        history.ShowCustomer();
        EXPECT_EQ(history.count(), c.count) << c.code;
        EXPECT_EQ(history.StaticTextRec->text(), QString::number(c.count));
    }
    history.reject();
    EXPECT_FALSE(history.isVisible());
    // The long-lived window shows again after closing.
    history.show();
    history.ShowCustomer();
    // CustomerCode still holds 999 from the last case, so the window opens again with an empty
    // list.
    EXPECT_EQ(history.count(), 0);
    history.reject();
}

TEST_F(ECashPrintFixture, ScopeDialogHandsBackTheChosenRange)
{
    // The identity and the code come in padded, as the table holds them; the code box shows its
    // value without the blanks.
    TFormDQScope46 scope(QStringLiteral("010-1234-5678       "), QStringLiteral("커피"), QStringLiteral("       101"));
    scope.show();
    EXPECT_EQ(scope.EditCode->text(), QStringLiteral("101"));
    EXPECT_FALSE(scope.EditMonth->isVisible());
    // The month box belongs to this choice and appears with it, while the day box stays hidden.
    scope.RadioDate[1]->setChecked(true);
    EXPECT_TRUE(scope.EditMonth->isVisible());
    EXPECT_FALSE(scope.EditDay->isVisible());
    scope.EditMonth->setText(QStringLiteral("2024.03"));
    // The fourth choice narrows by customer code, so the result carries the code alone; identity
    // and item stay empty although both were passed in.
    scope.RadioNarrow[3]->setChecked(true);
    scope.RadioApproval[1]->setChecked(true);
    QTest::keyClick(&scope, Qt::Key_F12);
    EXPECT_EQ(scope.result(), QDialog::Accepted);
    EXPECT_EQ(scope.Result.kind, ECashLists::Month);
    EXPECT_EQ(scope.Result.from, QStringLiteral("2024.03"));
    EXPECT_EQ(scope.Result.approval, QStringLiteral("N"));
    EXPECT_EQ(scope.Result.code, QStringLiteral("101"));
    EXPECT_TRUE(scope.Result.identity.isEmpty() && scope.Result.item.isEmpty());

    // Braces are needed: with parentheses, three QString() arguments would make this line the
    // declaration of a function.
    TFormDQScope46 cancelled{QString(), QString(), QString()};
    cancelled.show();
    // Escape has to give the kind Cancelled, which is how a caller tells it from a chosen range.
    QTest::keyClick(&cancelled, Qt::Key_Escape);
    EXPECT_EQ(cancelled.Result.kind, ECashLists::Cancelled);
}
