// The tax-document windows offscreen: a new document typed and saved through the list, the
// list's row colour and status, the settings window's defaults, the search and the history.
#include "TaxFixture.h"
#include "TaxFilters.h"
#include "TaxTables.h"
#include "TTaxPrintDoc.h"
#include "uDQTaxItem.h"
#include "uDQTaxMain.h"
#include "uDQTaxPri.h"
#include "uDQTaxSeek.h"
#include "uDQTaxSet.h"
#include "FullDisk.h"
#include "IniFile.h"
#include "xEdit.h"
#include "xModule.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QDate>
#include <QLocale>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using taxtest::TaxTablesFixture;

namespace {
struct Answers {
    QStringList shown;
    MessageAnswerer previous;
    Answers()
    {
        previous = xSetMessageAnswerer([this](const MessageEvent &e) {
            shown << e.text;
            return true;
        });
    }
    ~Answers() { xSetMessageAnswerer(previous); }
};

// A click into the box, its text selected (Ctrl+A) and the keys typed over it, as a user does.
void typeOver(QWidget *box, const QString &keys)
{
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, keys);
}

// The entry window in mode over the tables, shown and active.
bool showItem(TFormDQTaxItem &item, const QString &mode, dq::xbase::Dataset &header, dq::xbase::Dataset &lines)
{
    item.Mode = mode;
    item.HeaderTable = &header;
    item.LineTable = &lines;
    item.Settings = taxtest::defaultSettings();
    item.show();
    item.activateWindow();
    return QTest::qWaitForWindowActive(&item);
}
} // namespace

TEST_F(TaxTablesFixture, ListTakesANewDocumentFromTheEntryWindow)
{
    header.close();
    lines.close();
    Answers answers;
    TFormDQTaxMain list;
    list.show();
    ASSERT_TRUE(list.HeaderTable()->isOpen());
    EXPECT_EQ(list.StaticTextRec->text(), QStringLiteral("0 / 0"));
    list.runModal = [](QDialog *d) {
        auto *item = qobject_cast<TFormDQTaxItem *>(d);
        EXPECT_NE(item, nullptr);
        if (!item)
            return int(QDialog::Rejected);
        item->show();
        EXPECT_EQ(item->edit(QStringLiteral("DQTAX01"))->text(), QStringLiteral("1000-00001"));
        item->edit(QStringLiteral("DQTAX05"))->setText(QStringLiteral("O'Neil 상사"));
        item->xEditDQTax04->SetText(QStringLiteral("123-45-67890"));
        item->rows[0].name->setText(QStringLiteral("사과"));
        item->rows[0].price->setText(QStringLiteral("1,000"));
        item->rows[0].quantity->setText(QStringLiteral("3"));
        item->lineAmount(0);
        item->rows[1].name->setText(QStringLiteral("배"));
        item->rows[1].price->setText(QStringLiteral("11000"));
        item->rows[1].included->setChecked(true);
        item->lineAmount(1);
        EXPECT_EQ(item->edit(QStringLiteral("DQTAX13"))->text().trimmed(), QStringLiteral("13,000"));
        EXPECT_EQ(item->edit(QStringLiteral("DQTAX14"))->text().trimmed(), QStringLiteral("1,300"));
        item->grab().save(dqtest::buildOutputFolder() + "/uDQTaxItem.png");
        QTest::keyClick(item, Qt::Key_F12);
        return item->result();
    };
    QTest::keyClick(&list, Qt::Key_F2);
    EXPECT_TRUE(answers.shown.isEmpty()) << answers.shown.join("|").toStdString();
    EXPECT_EQ(list.StaticTextRec->text(), QStringLiteral("1 / 1"));
    QAbstractItemModel *m = list.Grid->model();
    ASSERT_EQ(m->rowCount(), 1);
    EXPECT_EQ(m->data(m->index(0, 1)).toString(), QStringLiteral("1000-00001"));
    EXPECT_EQ(m->data(m->index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    EXPECT_EQ(m->data(m->index(0, 11)).toString(), QStringLiteral("14,300"));

    // Space marks the row.
    list.Grid->setFocus();
    list.Grid->selectRow(0);
    QTest::keyClick(list.Grid, Qt::Key_Space);
    EXPECT_EQ(list.SelectCount, 1);
    EXPECT_EQ(m->data(m->index(0, 0)).toString(), QStringLiteral("선택"));
    list.grab().save(dqtest::buildOutputFolder() + "/uDQTaxMain.png");

    // F5: the quick search titles its columns with the table's captions, never field names.
    QStringList titles;
    list.runModal = [&](QDialog *d) {
        auto *seek = qobject_cast<TFormDQTaxSeek *>(d);
        EXPECT_NE(seek, nullptr);
        if (!seek)
            return int(QDialog::Rejected);
        seek->show();
        for (int c = 0; c < seek->DBGrid->model()->columnCount(); ++c)
            titles << seek->DBGrid->model()->headerData(c, Qt::Horizontal).toString();
        // The list habits: the number order's column yellow, the grid menu's font item.
        EXPECT_EQ(seek->list()->columnBackground(0), dq::ListGrid::orderColor());
        EXPECT_TRUE(seek->list()->fontAction()->text().contains(QStringLiteral("폰트지정")));
        seek->reject();
        return seek->result();
    };
    QTest::keyClick(list.Grid, Qt::Key_F5);
    EXPECT_EQ(titles.mid(0, 3), QStringList({"영수증번호", "발행일자", "업체번호"}));
    for (const QString &t : titles)
        EXPECT_FALSE(t.startsWith("DQTAX")) << t.toStdString();

    // The stored lines and the company history of the row.
    dq::xbase::Dataset b;
    ASSERT_TRUE(OpenTableDQTAXB(folder, b, false, false));
    const auto stored = TaxSave::loadLines(b, QStringLiteral("1000-00001"));
    EXPECT_EQ(stored[0].item, QStringLiteral("사과"));
    EXPECT_EQ(stored[1].vat, 1000);
    EXPECT_TRUE(stored[2].isBlank());
    TFormDQTaxPri history;
    history.CorpName = QStringLiteral("O'Neil 상사");
    history.CorpNo = QStringLiteral("123-45-67890");
    history.show();
    history.ShowCompany();
    EXPECT_EQ(history.StaticTextRec->text(), QStringLiteral("1"));
    EXPECT_EQ(history.list()->shownText(history.Grid->model()->index(0, 5)), QStringLiteral("14,300")); // 합계금액
    EXPECT_TRUE(history.windowTitle().endsWith(QStringLiteral("O'Neil 상사")));
    EXPECT_EQ(TFormDQTaxPri::exportColumns()[24], QStringLiteral("DQTAX26"));
    EXPECT_EQ(TFormDQTaxPri::exportColumns()[26], QString());
    list.close();
}

TEST(TaxSettingsWindow, ShowsWindowDefaultsAndWritesEveryKey)
{
    dqtest::TempProgramFolder program;
    const QString ini = program.file(QStringLiteral("LOG/DQTYPE.INI"));
    program.write(QStringLiteral("LOG/DQTYPE.INI"), QByteArray("[SGS]\r\nSGS_SFORM=0\r\nSGS_DANOK=y\r\nSGS_GMISMODE=7\r\n"));
    TFormDQTaxSet set;
    set.IniPath = ini;
    set.show();
    EXPECT_FALSE(set.check(QStringLiteral("SGS_SLINEOK"))->isChecked());
    EXPECT_EQ(set.edit(QStringLiteral("SGS_SLINE"))->text(), QStringLiteral("하단여백"));
    EXPECT_FALSE(set.check(QStringLiteral("SGS_DANOK"))->isChecked());
    EXPECT_EQ(set.ComboBoxSForm->currentIndex(), -1);
    EXPECT_FALSE(set.RadioButtonM[0]->isChecked() || set.RadioButtonM[1]->isChecked() || set.RadioButtonM[2]->isChecked());
    EXPECT_TRUE(set.RadioButtonD1->isChecked());
    // A wrong business number only shows its label.
    set.edit(QStringLiteral("SGS_FRNO"))->setText(QStringLiteral("123-45-67899"));
    emit set.edit(QStringLiteral("SGS_FRNO"))->editingFinished();
    EXPECT_FALSE(set.LabelFrNoError->isHidden());
    set.edit(QStringLiteral("SGS_FRNOJONG"))->clear(); // rubbed out: the box shows its mask's "--"
    ASSERT_TRUE(set.saveValues());
    const TSGSet loaded = TaxSettings::load(ini);
    EXPECT_EQ(loaded.value(QStringLiteral("SGS_SFORM")), QStringLiteral("0"));
    EXPECT_EQ(loaded.value(QStringLiteral("SGS_DANOK")), QStringLiteral("N"));
    EXPECT_EQ(loaded.value(QStringLiteral("SGS_GMISMODE")), QString());
    EXPECT_EQ(loaded.value(QStringLiteral("SGS_FRNO")), QStringLiteral("123-45-67899"));
    // The sub-business number showed only its mask's separators: it stores nothing.
    EXPECT_EQ(dq::IniFile(ini).readString(QStringLiteral("SGS"), QStringLiteral("SGS_FRNOJONG"), QStringLiteral("<none>")), QString());
    EXPECT_EQ(dq::IniFile(ini).keys(QStringLiteral("SGS")).size(), 37);
    set.reject();
}

// Typed as a user types: the issue date as "20240305" and the business number as digits go
// into their masks, so the document is stored formatted, found by the month and the period
// lists, and its form prints month 03 and day 05. The business number check speaks beside
// the box and does not stop the save.
TEST_F(TaxTablesFixture, TypedDatesAndBusinessNumbersAreStoredFormatted)
{
    Answers answers;
    TFormDQTaxItem item;
    ASSERT_TRUE(showItem(item, QStringLiteral("신규"), header, lines));
    auto typeInto = [](QWidget *box, const char *keys) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        QTest::keyClicks(box, QString::fromUtf8(keys));
    };
    // A click on "*발행일자" opens the calendar; the day chosen there fills the box.
    item.xEditDQTax02->SetText(QString());
    QString calendarTitle;
    QTimer::singleShot(0, [&] {
        if (auto *calendar = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            calendarTitle = calendar->windowTitle();
            calendar->accept();
        }
    });
    QTest::mouseClick(item.StaticTextDQTax02, Qt::LeftButton);
    EXPECT_FALSE(calendarTitle.isEmpty()) << "the calendar opened";
    EXPECT_EQ(item.xEditDQTax02->GetText(), xDateToText(QDate::currentDate()));
    typeInto(item.xEditDQTax02, "20240305");
    typeInto(item.xEditDQTax04, "1234567891");
    typeInto(item.xEditDQTax34, "1234567890");
    typeInto(item.rows[0].name, "APPLE");
    typeInto(item.rows[0].price, "1000");
    EXPECT_EQ(item.rows[0].date->GetText(), QStringLiteral("2024.03.05")) << "a line without a date takes the issue date";
    EXPECT_TRUE(item.LabelBizNoError->isHidden()) << "a valid number passes its check";
    EXPECT_FALSE(item.LabelJongNoError->isHidden()) << "a wrong number is told beside its box";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    ASSERT_EQ(item.result(), int(QDialog::Accepted)) << answers.shown.join("|").toStdString();

    header.setOrder(TaxTables::OrderNumber);
    ASSERT_TRUE(header.seekExact(TaxTables::padNumber("1000-00001")));
    EXPECT_EQ(header.field("DQTAX02"), QStringLiteral("2024.03.05"));
    EXPECT_EQ(header.field("DQTAX04").trimmed(), QStringLiteral("123-45-67891"));
    EXPECT_EQ(header.field("DQTAX34").trimmed(), QStringLiteral("123-45-67890"));
    ASSERT_EQ(storedLines("1000-00001"), QStringList{"1:APPLE"});

    TaxFilters::DateRange month{TaxFilters::Month, QStringLiteral("2024.03"), QString()};
    TaxFilters::DateRange year{TaxFilters::Period, QStringLiteral("2024.01.01"), QStringLiteral("2024.12.31")};
    ASSERT_TRUE(header.setCondition(TaxFilters::scopeCondition(month, 1)));
    EXPECT_EQ(header.queryCount(), 1) << "the month list";
    ASSERT_TRUE(header.setCondition(TaxFilters::periodListCondition(year, 1, QString(), 1)));
    EXPECT_EQ(header.queryCount(), 1) << "the period list";
    ASSERT_TRUE(header.setCondition(TaxFilters::historyCondition(QStringLiteral("123-45-67891"))));
    EXPECT_EQ(header.queryCount(), 1) << "the company's history";
    header.clearQuery();

    ASSERT_TRUE(header.seekExact(TaxTables::padNumber("1000-00001")));
    TTaxPrintDoc form;
    form.load(header, lines, taxtest::defaultSettings());
    EXPECT_EQ(form.IssueDate.mid(5, 2), QStringLiteral("03"));
    EXPECT_EQ(form.IssueDate.mid(8, 2), QStringLiteral("05"));
    EXPECT_EQ(form.Rows[0].Month, QStringLiteral("03"));
    EXPECT_EQ(form.Rows[0].Day, QStringLiteral("05"));
}

// The six amount boxes the user types into (three header amounts, a line's unit price,
// quantity and tax), typed by keys and left by Tab or Enter: the value is grouped with
// thousands commas as the box is left, not only when it is loaded or computed.
TEST_F(TaxTablesFixture, TypedAmountsAreGroupedWhenTheBoxIsLeft)
{
    Answers answers;
    TFormDQTaxItem item;
    ASSERT_TRUE(showItem(item, QStringLiteral("신규"), header, lines));
    struct Box {
        const char *name;
        TxEdit *box;
    };
    const Box boxes[] = {{"이전미수", item.amountBox("DQTAX16")}, {"입금금액", item.amountBox("DQTAX17")},
                         {"결제잔액", item.amountBox("DQTAX18")}, {"단가", item.rows[0].price},
                         {"수량", item.rows[0].quantity},        {"부가세액", item.rows[0].vat}};
    const struct {
        const char *typed;
        Qt::Key away;
        const char *shown;
    } typings[] = {{"12345", Qt::Key_Tab, "12,345"}, {"1000000", Qt::Key_Return, "1,000,000"}};
    for (const Box &b : boxes) {
        ASSERT_NE(b.box, nullptr) << b.name;
        for (const auto &t : typings) {
            SCOPED_TRACE(std::string(b.name) + " " + t.typed);
            typeOver(b.box, QString::fromLatin1(t.typed));
            ASSERT_EQ(QApplication::focusWidget(), b.box);
            QTest::keyClick(b.box, t.away);
            EXPECT_NE(QApplication::focusWidget(), b.box) << "the key moved on";
            EXPECT_EQ(b.box->shownText().trimmed(), QString::fromLatin1(t.shown));
        }
    }
    // 1,000,000 x 12,345 and 1,000,000 x 1,000,000 are over the amount's limit: told, and
    // nothing else.
    answers.shown.removeAll(TaxAmounts::kAmountTooBig);
    EXPECT_TRUE(answers.shown.isEmpty()) << answers.shown.join("|").toStdString();
}

// Every box of the window is an entry control: Enter and the down arrow move to the next box,
// the up arrow back, in the header as in the lines.
TEST_F(TaxTablesFixture, EnterAndTheArrowsMoveBetweenTheBoxes)
{
    Answers answers;
    TFormDQTaxItem item;
    ASSERT_TRUE(showItem(item, QStringLiteral("신규"), header, lines));
    for (QWidget *box : {static_cast<QWidget *>(item.edit("DQTAX05")), static_cast<QWidget *>(item.rows[0].name),
                         static_cast<QWidget *>(item.rows[0].price)}) {
        SCOPED_TRACE(box->objectName().toStdString());
        QTest::mouseClick(box, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), box);
        QTest::keyClick(box, Qt::Key_Down);
        QWidget *next = QApplication::focusWidget();
        EXPECT_NE(next, box);
        QTest::keyClick(next, Qt::Key_Up);
        EXPECT_EQ(QApplication::focusWidget(), box);
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), next);
    }
}

// Over the limits of a line, typed and left by keys: the window says which limit and puts
// the value it gives (a price or quantity of 0, an amount of 1); the box shows it grouped.
TEST_F(TaxTablesFixture, TypedLineValuesOverTheirLimitsAreTold)
{
    const struct {
        const char *what;
        const char *price, *quantity;
        QString message;
        const char *price_shown, *quantity_shown, *amount_shown;
    } cases[] = {
        {"unit price", "2140000001", "1", TaxAmounts::kPriceTooBig, "0", "1", "0"},
        {"quantity", "1000", "10000000", TaxAmounts::kQuantityTooBig, "1,000", "0", "0"},
        {"amount", "2140000000", "2", TaxAmounts::kAmountTooBig, "2,140,000,000", "2", "1"},
        // More digits than the limits need: told as well, never cut to the last ones.
        {"11-digit unit price", "30000000005", "1", TaxAmounts::kPriceTooBig, "0", "1", "0"},
        {"13-digit unit price", "9999999999999", "1", TaxAmounts::kPriceTooBig, "0", "1", "0"},
        {"9-digit quantity", "1000", "100000000", TaxAmounts::kQuantityTooBig, "1,000", "0", "0"},
        {"10-digit quantity", "1000", "1000000000", TaxAmounts::kQuantityTooBig, "1,000", "0", "0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Answers answers;
        TFormDQTaxItem item;
        ASSERT_TRUE(showItem(item, QStringLiteral("신규"), header, lines));
        TFormDQTaxItem::Row &row = item.rows[0];
        for (auto [box, typed] : {std::pair{row.price, c.price}, std::pair{row.quantity, c.quantity}}) {
            typeOver(box, QString::fromLatin1(typed));
            QTest::keyClick(box, Qt::Key_Tab);
        }
        EXPECT_TRUE(answers.shown.contains(c.message)) << answers.shown.join("|").toStdString();
        EXPECT_EQ(row.price->shownText().trimmed(), QString::fromLatin1(c.price_shown));
        EXPECT_EQ(row.quantity->shownText().trimmed(), QString::fromLatin1(c.quantity_shown));
        EXPECT_EQ(row.amount->shownText().trimmed(), QString::fromLatin1(c.amount_shown));
        item.reject();
    }
}

// A header amount typed with more digits than the stored amounts hold is shown whole when
// the box is left, and F12 (the caret still in the box) tells which amount is over the range
// and stores nothing. An amount in the range, shown grouped, is changed in place.
TEST_F(TaxTablesFixture, TypedHeaderAmountsOverTheRangeAreShownWholeAndTold)
{
    Answers answers;
    TFormDQTaxItem item;
    ASSERT_TRUE(showItem(item, QStringLiteral("신규"), header, lines));
    TxEdit *paid = item.amountBox("DQTAX17");
    typeOver(paid, QStringLiteral("1500000000"));
    QTest::keyClick(paid, Qt::Key_Tab);
    ASSERT_EQ(paid->shownText().trimmed(), QStringLiteral("1,500,000,000"));
    QTest::mouseClick(paid, Qt::LeftButton);
    QTest::keyClick(paid, Qt::Key_End);
    QTest::keyClick(paid, Qt::Key_Backspace);
    QTest::keyClick(paid, Qt::Key_Tab);
    EXPECT_EQ(paid->shownText().trimmed(), QStringLiteral("150,000,000"));
    typeOver(paid, QStringLiteral("30000000005"));
    QTest::keyClick(paid, Qt::Key_Tab);
    EXPECT_EQ(paid->shownText().trimmed(), QStringLiteral("30,000,000,005"));
    typeOver(paid, QStringLiteral("9999999999999"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    EXPECT_NE(item.result(), int(QDialog::Accepted));
    ASSERT_EQ(answers.shown.size(), 1) << answers.shown.join("|").toStdString();
    EXPECT_TRUE(answers.shown[0].startsWith(QStringLiteral("금액(입금금액)"))) << answers.shown[0].toStdString();
    EXPECT_EQ(paid->shownText().trimmed(), QStringLiteral("9,999,999,999,999"));
    EXPECT_FALSE(header.first() && !header.eof() && header.recNo() != 0) << "nothing is stored";
    item.reject();
}

// The header's 공급가, 부가세 and 합계 are the sums of the lines that have an item, as the
// document is sent: keys typed at them change nothing, a line priced without an item does not
// count, and amounts that would be stored other than shown (a balance typed over its rule) are
// told at F12, shown as they will be stored, and stored at the next F12.
TEST_F(TaxTablesFixture, TheTotalsFollowTheLinesAndAreToldWhenTheyWouldChange)
{
    const struct {
        const char *what;
        std::function<void(TFormDQTaxItem &)> type; // after one line APPLE 1,000 x 3
        bool told;
        qint64 supply, vat, total, balance;
    } cases[] = {
        {"keys at 공급가",
         [](TFormDQTaxItem &item) {
             TxEdit *supply = item.amountBox("DQTAX13");
             EXPECT_TRUE(supply->isReadOnly());
             const QString before = supply->shownText();
             QTest::mouseClick(supply, Qt::LeftButton);
             QTest::keyClicks(supply, QStringLiteral("9999999999999"));
             EXPECT_EQ(supply->shownText(), before);
         },
         false, 3000, 300, 3300, 0},
        {"a line priced without an item",
         [](TFormDQTaxItem &item) {
             typeOver(item.rows[1].price, QStringLiteral("5000"));
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
             EXPECT_EQ(item.amountBox("DQTAX13")->shownText().trimmed(), QStringLiteral("3,000"));
         },
         false, 3000, 300, 3300, 0},
        {"a balance typed over its rule",
         [](TFormDQTaxItem &item) {
             typeOver(item.amountBox("DQTAX16"), QStringLiteral("1000"));
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
             typeOver(item.amountBox("DQTAX18"), QStringLiteral("99"));
         },
         true, 3000, 300, 3300, 4300},
    };
    auto storedDocuments = [this] {
        int n = 0;
        for (bool ok = header.first(); ok && !header.eof(); ok = header.next())
            n += header.isDeleted() ? 0 : 1;
        return n;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Answers answers;
        TFormDQTaxItem item;
        ASSERT_TRUE(showItem(item, QStringLiteral("신규"), header, lines));
        const int before = storedDocuments();
        const QString number = item.edit(QStringLiteral("DQTAX01"))->text();
        typeOver(item.rows[0].name, QStringLiteral("APPLE"));
        typeOver(item.rows[0].price, QStringLiteral("1000"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3"));
        c.type(item);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
        if (c.told) {
            EXPECT_EQ(answers.shown, QStringList{TaxAmounts::kTotalsFollowLines});
            EXPECT_NE(item.result(), int(QDialog::Accepted));
            EXPECT_EQ(storedDocuments(), before) << "nothing is stored";
            const qint64 shown[] = {c.supply, c.vat, c.total, c.balance};
            const char *columns[] = {"DQTAX13", "DQTAX14", "DQTAX15", "DQTAX18"};
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(item.amountBox(columns[i])->shownText().trimmed(), QLocale(QLocale::English).toString(shown[i]))
                    << columns[i];
            answers.shown.clear();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
        }
        ASSERT_EQ(item.result(), int(QDialog::Accepted)) << answers.shown.join("|").toStdString();
        EXPECT_TRUE(answers.shown.isEmpty()) << answers.shown.join("|").toStdString();
        header.setOrder(TaxTables::OrderNumber);
        ASSERT_TRUE(header.seekExact(TaxTables::padNumber(number)));
        EXPECT_EQ(qint64(header.fieldNumber("DQTAX13")), c.supply);
        EXPECT_EQ(qint64(header.fieldNumber("DQTAX14")), c.vat);
        EXPECT_EQ(qint64(header.fieldNumber("DQTAX15")), c.total);
        EXPECT_EQ(qint64(header.fieldNumber("DQTAX18")), c.balance);
    }
}

// Typed by keys and saved with F12 while the caret is still in the amount last typed: the
// stored document has the numbers the boxes show, the lines' and the header's.
TEST_F(TaxTablesFixture, AmountsTypedUpToF12AreStoredAsNumbers)
{
    Answers answers;
    TFormDQTaxItem item;
    ASSERT_TRUE(showItem(item, QStringLiteral("신규"), header, lines));
    typeOver(item.rows[0].name, QStringLiteral("APPLE"));
    typeOver(item.rows[0].price, QStringLiteral("12345"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3")); // over the quantity's "1"
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    typeOver(item.amountBox("DQTAX16"), QStringLiteral("50000"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    typeOver(item.amountBox("DQTAX17"), QStringLiteral("1000000"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12); // the caret still in 입금금액
    ASSERT_EQ(item.result(), int(QDialog::Accepted)) << answers.shown.join("|").toStdString();

    header.setOrder(TaxTables::OrderNumber);
    ASSERT_TRUE(header.seekExact(TaxTables::padNumber("1000-00001")));
    // 12,345 x 3 = 37,035; the tax 3,703.5 goes to the even 3,704.
    const struct {
        const char *column;
        qint64 value;
    } stored[] = {{"DQTAX13", 37035}, {"DQTAX14", 3704}, {"DQTAX15", 40739},
                  {"DQTAX16", 50000}, {"DQTAX17", 1000000}, {"DQTAX18", 40739 + 50000 - 1000000}};
    for (const auto &s : stored)
        EXPECT_EQ(qint64(header.fieldNumber(QString::fromLatin1(s.column))), s.value) << s.column;
    bool found = false;
    for (bool ok = lines.first(); ok && !lines.eof(); ok = lines.next()) {
        if (lines.isDeleted())
            continue;
        found = true;
        EXPECT_EQ(lines.field("DQTAXB04").trimmed(), QStringLiteral("APPLE"));
        EXPECT_EQ(qint64(lines.fieldNumber("DQTAXB06")), 12345);
        EXPECT_EQ(qint64(lines.fieldNumber("DQTAXB07")), 3);
        EXPECT_EQ(qint64(lines.fieldNumber("DQTAXB08")), 37035);
        EXPECT_EQ(qint64(lines.fieldNumber("DQTAXB10")), 3704);
    }
    EXPECT_TRUE(found);
}

TEST_F(TaxTablesFixture, BlankingALinesItemTakesItOutOfTheStoredTotals)
{
    store(doc("1000-00001", {"APPLE", "PEAR"})); // 1,000 + 100 tax and 2,000 + 200 tax
    Answers answers;
    TFormDQTaxItem item;
    ASSERT_TRUE(showItem(item, QStringLiteral("수정"), header, lines));
    EXPECT_EQ(item.rows[1].name->text(), QStringLiteral("PEAR"));
    // The user rubs out the second item and saves with the caret still in its box.
    QTest::mouseClick(item.rows[1].name, Qt::LeftButton);
    QTest::keyClick(item.rows[1].name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(item.rows[1].name, Qt::Key_Delete);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    EXPECT_EQ(item.result(), int(QDialog::Accepted)) << answers.shown.join("|").toStdString();

    EXPECT_EQ(storedLines("1000-00001"), QStringList{"1:APPLE"});
    header.setOrder(TaxTables::OrderNumber);
    ASSERT_TRUE(header.seekExact(TaxTables::padNumber("1000-00001")));
    EXPECT_EQ(qint64(header.fieldNumber("DQTAX13")), 1000);
    EXPECT_EQ(qint64(header.fieldNumber("DQTAX14")), 100);
    EXPECT_EQ(qint64(header.fieldNumber("DQTAX15")), 1100);
}

// The disk refuses the lines of a new document after its header was stored: the user is told,
// the window stays, and the next F12 after space was freed stores the document once (an edit
// of the one stored, not a second document under the next number).
TEST_F(TaxTablesFixture, ANewDocumentWhoseLinesTheDiskRefusedIsStoredOnceOnTheNextF12)
{
    Answers answers;
    TFormDQTaxItem item;
    ASSERT_TRUE(showItem(item, QStringLiteral("신규"), header, lines));
    item.edit(QStringLiteral("DQTAX01"))->setText(QStringLiteral("1000-00001"));
    item.rows[0].name->setFocus();
    QTest::keyClicks(item.rows[0].name, QStringLiteral("APPLE"));
    item.rows[0].price->setFocus();
    QTest::keyClicks(item.rows[0].price, QStringLiteral("1000"));

    auto disk = std::make_unique<dqtest::FullDisk>(dqtest::FullDisk::tableFiles("DQTAXB.DBF"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    EXPECT_NE(item.result(), int(QDialog::Accepted));
    ASSERT_FALSE(answers.shown.isEmpty());
    EXPECT_TRUE(answers.shown.last().contains(QStringLiteral("디스크(또는 공유 폴더)에 남은 공간이 없어")))
        << answers.shown.last().toStdString();

    disk->free();
    answers.shown.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    ASSERT_EQ(item.result(), int(QDialog::Accepted)) << answers.shown.join("|").toStdString();
    disk.reset();
    int documents = 0;
    for (bool ok = header.first(); ok && !header.eof(); ok = header.next())
        documents += header.isDeleted() ? 0 : 1;
    EXPECT_EQ(documents, 1);
    EXPECT_EQ(storedLines("1000-00001"), QStringList{"1:APPLE"});
}
