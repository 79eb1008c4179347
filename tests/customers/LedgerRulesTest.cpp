// The transaction ledger without a screen: entry rules, saves, deletes and the running
// receivables balance in 64-bit whole won.
#include "CustomerTables.h"
#include "customers/transactions/DQLstLogic.h"
#include "TestSupport.h"

#include "Dataset.h"
#include "uLibDQ.h"

#include <gtest/gtest.h>

namespace {

using dq::xbase::Dataset;

// Checks the ledger rules at three levels over one temporary DQLST.DBF: the DQLstLogic
// calculations and saves, the entry window, and the overview lists with their Excel export. Lines
// go in through saveLine, which also keeps the running balance, and the tests read the stored
// fields back. The fixture's open table t serves the rule tests directly. The window tests close t
// before the window opens the same folder, so lines have to be added before that point.
const QString kLedgerRulesCode = "        15";

class LedgerRulesTest : public ::testing::Test {
protected:
    // The table file has to exist before open can select the customer's lines. The kind "C"
    // (company) counts as well as the number: the same number under "M" is a different ledger.
    void SetUp() override
    {
        dqtest::createTables(folder.path(), {"DQLST.DBF"});
        ASSERT_TRUE(DQLstLogic::open(folder.path(), t, kLedgerRulesCode, "C"));
    }
    // Appends a line through saveLine and returns the record number t stands on afterwards, which
    // tests keep to go back to that line. The check is EXPECT because ASSERT cannot be used in a
    // function that returns a value. An empty receivable leaves saveLine to work it out from
    // amount and deposit.
    uint32_t add(const char *date, qint64 amount, qint64 deposit, const QString &receivable = QString())
    {
        DQLstLogic::Line l;
        l.date = date;
        l.content = "품목";
        l.amount = amount;
        l.deposit = deposit;
        l.receivable = receivable;
        QString error;
        EXPECT_TRUE(DQLstLogic::saveLine(t, true, kLedgerRulesCode, "C", l, &error)) << error.toStdString();
        return t.recNo();
    }
    // "date:receivable:balance" of every line in order.
    QString lines()
    {
        QStringList out;
        // Walks t in the order it was opened with, not in record order, so the text also proves
        // the sorting. An empty ledger gives an empty string. The cut at 5 drops the year:
        // "2026.03.01" becomes "03.01".
        for (bool more = t.first(); more && !t.eof(); more = t.next())
            out << QString("%1:%2:%3").arg(t.field("DQLST02").mid(5)).arg(DQLstLogic::number(t, "DQLST05")).arg(
                DQLstLogic::number(t, "DQLST07"));
        return out.join(" ");
    }
    dqtest::TempProgramFolder folder;
    Dataset t;
};

TEST(LedgerEntryRules, VatAmountAndReceivable)
{
    // A tenth of the price with the fraction dropped toward zero: 1234.5 gives 1234, and -1234.5
    // gives -1234, not -1235.
    EXPECT_EQ(DQLstLogic::vatOf(12345), 1234);
    EXPECT_EQ(DQLstLogic::vatOf(-12345), -1234);
    // Quantity times price plus VAT: 3 * (12345 + 1234) = 40737.
    EXPECT_EQ(DQLstLogic::amountOf(3, 12345, 1234), 40737);
    EXPECT_EQ(DQLstLogic::amountOf(999999, 999999999, 99999999), 1099998898000002LL) << "past 32 bits";
    // A line paid in full shows "0", while a deposit without an amount shows an empty field, so
    // the two cases stay distinguishable.
    EXPECT_EQ(DQLstLogic::receivableText(40737, 40737), "0");
    EXPECT_EQ(DQLstLogic::receivableText(0, 50000), "");
    // An empty field means amount less deposit, 40737 - 10000 = 30737, but a line with a deposit
    // and no amount saves 0 rather than -50000. A typed receivable wins over the calculation: 70
    // is kept for an amount of 100, and so is -30.
    struct Case {
        qint64 amount, deposit;
        const char *field;
        qint64 saved;
    } cases[] = {{40737, 0, "", 40737}, {40737, 10000, "", 30737}, {0, 50000, "", 0},
                 {100, 0, "70", 70},    {-500, 0, "", -500},       {100, 0, "-30", -30}};
    for (const Case &c : cases) {
        DQLstLogic::Line l;
        l.amount = c.amount;
        l.deposit = c.deposit;
        l.receivable = c.field;
        EXPECT_EQ(DQLstLogic::receivableToSave(l), c.saved) << c.amount << " " << c.field;
    }
}

TEST_F(LedgerRulesTest, BalancesRunInDateAndEntryOrder)
{
    add("2026.03.01", 0, 50000);          // a first deposit-only line: lowers the balance too
    add("2026.03.02", 100000, 20000);      // receivable 80,000
    add("2026.03.02", 30000, 0);           // same date: after the line before
    add("2026.03.01", 10000, 0);           // an earlier date: recalculated from before it
    add("2026.03.05", 0, 25000);           // deposit only: lowers the balance
    add("2026.03.06", -5000, 0);           // a return
    // A line with an amount adds its receivable, already net of its deposit; a deposit-only line
    // subtracts the deposit. So -50000 + 10000 = -40000, + 80000 = 40000, + 30000 = 70000, - 25000
    // = 45000, - 5000 = 40000. The line entered fourth stands second, and the balances after it
    // include it.
    EXPECT_EQ(lines(), "03.01:0:-50000 03.01:10000:-40000 03.02:80000:40000 03.02:30000:70000 "
                       "03.05:0:45000 03.06:-5000:40000");
    EXPECT_EQ(t.field("DQLST08"), "99:99");
    EXPECT_EQ(t.field("DQLST13"), "C");
}

TEST_F(LedgerRulesTest, AChangeMovingADateLaterAndADeleteInTheMiddle)
{
    // Record numbers stay with their lines when a date change moves them in the ledger's order, so
    // they can be used for go() later.
    const uint32_t first = add("2026.01.10", 1000, 0);
    add("2026.01.20", 2000, 0);
    const uint32_t middle = add("2026.01.30", 3000, 0);
    add("2026.02.10", 4000, 0);
    EXPECT_EQ(lines(), "01.10:1000:1000 01.20:2000:3000 01.30:3000:6000 02.10:4000:10000");

    // The first line moves after the third: every balance between changes.
    ASSERT_TRUE(t.go(first));
    DQLstLogic::Line l;
    l.date = "2026.02.01";
    l.amount = 1000;
    QString error;
    // With false saveLine changes the line t stands on instead of appending, hence the go() before
    // it.
    ASSERT_TRUE(DQLstLogic::saveLine(t, false, kLedgerRulesCode, "C", l, &error)) << error.toStdString();
    EXPECT_EQ(lines(), "01.20:2000:2000 01.30:3000:5000 02.01:1000:6000 02.10:4000:10000");

    ASSERT_TRUE(t.go(middle));
    // deleteLine also works on the current line. Taking out the 3000 lowers the later balances by
    // as much: 6000 to 3000 and 10000 to 7000.
    ASSERT_TRUE(DQLstLogic::deleteLine(t, &error));
    EXPECT_EQ(lines(), "01.20:2000:2000 02.01:1000:3000 02.10:4000:7000");

    // Another customer's lines stay out of the ledger.
    Dataset other;
    // Same number, but a person's ledger. Its 999 is dated before all the company's lines, so if
    // it leaked in, every balance below would shift.
    ASSERT_TRUE(DQLstLogic::open(folder.path(), other, kLedgerRulesCode, "M"));
    l.date = "2026.01.01";
    l.amount = 999;
    ASSERT_TRUE(DQLstLogic::saveLine(other, true, kLedgerRulesCode, "M", l, &error));
    ASSERT_TRUE(DQLstLogic::recalcBalance(t, 0, &error));
    EXPECT_EQ(lines(), "01.20:2000:2000 02.01:1000:3000 02.10:4000:7000");
}

TEST_F(LedgerRulesTest, BalancesASaveCutShortLeftAreFinishedWhenTheLedgerOpens)
{
    add("2026.01.10", 1000, 0);
    const uint32_t second = add("2026.01.20", 2000, 0);
    add("2026.01.30", 3000, 0);
    // A line stored, the program ended before its balance (and the ones after) were written.
    ASSERT_TRUE(t.go(second) && t.lockRecord() && t.setField("DQLST07", "") && t.unlockRecord() && t.commit());
    EXPECT_EQ(DQLstLogic::firstCutBalance(t), second);
    t.close();
    // The other PC opens the ledger: every balance adds up again.
    Dataset other;
    QString error;
    // Opening is what repairs: no recalculation is called here, and firstCutBalance then returns
    // 0, meaning no line is left unfinished.
    ASSERT_TRUE(DQLstLogic::open(folder.path(), other, kLedgerRulesCode, "C", &error)) << error.toStdString();
    EXPECT_EQ(DQLstLogic::firstCutBalance(other), 0u);
    ASSERT_TRUE(DQLstLogic::open(folder.path(), t, kLedgerRulesCode, "C"));
    EXPECT_EQ(lines(), "01.10:1000:1000 01.20:2000:3000 01.30:3000:6000");
}

} // namespace

#include "MessageRecorder.h"
#include "ListGrid.h"
#include "TestSupport.h"
#include "customers/transactions/uDQLstMain.h"
#include "xEdit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

TEST_F(LedgerRulesTest, LedgerWindowEntersLinesWithTheirRules)
{
    dqtest::MessageRecorder messages;
    // The window opens the ledger table itself, so the fixture's handle is released first.
    t.close();
    TFormDQLstMain w;
    w.CustomerCode = kLedgerRulesCode;
    w.CustomerName = "(주)한빛상사";
    w.CustomerKind = "C";
    w.show();
    EXPECT_EQ(w.GroupBoxEntry->title(), "자료조회");
    // With no line to delete, F4 gives a message and asks no question.
    QTest::keyClick(&w, Qt::Key_F4);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0], "삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.");

    struct Entry {
        const char *date, *price, *qty, *deposit;
        bool depositBox;
    } entries[] = {
        {"2026.04.01", "12,345", "3", "", true},      // VAT 1,234, amount 40,737, paid in full
        {"2026.04.02", "100,000", "2", "50,000", false},
        {"2026.04.03", "0", "0", "30,000", false},     // deposit only
    };
    for (const Entry &e : entries) {
        QTest::keyClick(&w, Qt::Key_F2);
        ASSERT_EQ(w.GroupBoxEntry->title(), "신규입력");
        w.CheckBoxLST12->setChecked(true);
        w.CheckBoxLST06->setChecked(e.depositBox);
        w.xEditLST02->SetText(e.date);
        w.xEditLST03->SetText("부품");
        w.xEditLST10->SetText(e.price);
        // The texts are set by code, without the user passing through the boxes, so the window's
        // calculation steps are called directly, price before quantity.
        w.PriceLeft();
        w.xEditLST11->SetText(e.qty);
        w.ComputeAmount();
        // With the box ticked the deposit is left to the window, and the first line must end up
        // paid in full.
        if (!e.depositBox)
            w.xEditLST06->SetText(e.deposit);
        QTest::keyClick(&w, Qt::Key_F12);
        ASSERT_EQ(w.mode(), TFormDQLstMain::Mode::View);
    }
    w.table().go(1);
    EXPECT_EQ(DQLstLogic::number(w.table(), "DQLST12"), 1234);
    EXPECT_EQ(DQLstLogic::number(w.table(), "DQLST04"), 40737);
    EXPECT_EQ(DQLstLogic::number(w.table(), "DQLST05"), 0) << "paid in full: no receivable";
    w.table().go(2);
    // 2 * (100,000 + 10,000 VAT) = 220,000, and less the 50,000 deposit 170,000 remains
    // receivable.
    EXPECT_EQ(DQLstLogic::number(w.table(), "DQLST04"), 220000);
    EXPECT_EQ(DQLstLogic::number(w.table(), "DQLST05"), 170000) << "receivable filled at the save";
    w.table().go(3);
    // 0 from the paid line + 170,000 - 30,000 deposit = 140,000.
    EXPECT_EQ(DQLstLogic::number(w.table(), "DQLST07"), 140000);
    EXPECT_EQ(w.DBGrid1->model()->rowCount(), 3);
    // The grid shows the typed amounts with separators and has the list's pop-up menu.
    QStringList amounts;
    for (int row = 0; row < 3; ++row)
        amounts << w.grid()->shownText(w.DBGrid1->model()->index(row, 6));
    EXPECT_EQ(amounts, (QStringList{"40,737", "220,000", "0"}));
    EXPECT_TRUE(dqtest::gridMenuTexts(w.DBGrid1).join('|').contains("폰트지정"));
    w.grab().save(dqtest::buildOutputFolder() + "/DQLstMain.png");
    w.close();
}

} // namespace

#include "customers/transactions/DQLstOverview.h"

#include <QTableWidget>
#include <QTabWidget>

namespace {

TEST_F(LedgerRulesTest, OverviewsOfCompanyLedgers)
{
    dqtest::createTables(folder.path(), {"DQC.DBF"});
    {
        Dataset c;
        ASSERT_TRUE(OpenTableDQC(folder.path(), c, false, false));
        dqtest::appendRow(c, {{"DQM05", kLedgerRulesCode}, {"DQM01", "한빛상사"}, {"DQC08", "김대표"}});
        dqtest::appendRow(c, {{"DQM05", "        16"}, {"DQM01", "정산끝"}});
        dqtest::appendRow(c, {{"DQM05", "        17"}, {"DQM01", "선수금"}});
    }
    add("2026.05.01", 10000, 0);
    add("2026.05.10", 20000, 5000);
    add("2026.05.20", 0, 3000);
    // Opens a table of its own per call, since an open ledger belongs to one customer and kind. A
    // failed ASSERT leaves just this lambda, not the test.
    auto other = [&](const QString &code, const QString &kind, const char *date, qint64 amount, qint64 deposit) {
        Dataset o;
        ASSERT_TRUE(DQLstLogic::open(folder.path(), o, code, kind));
        DQLstLogic::Line l;
        l.date = date;
        l.amount = amount;
        l.deposit = deposit;
        ASSERT_TRUE(DQLstLogic::saveLine(o, true, code, kind, l));
    };
    other("        16", "C", "2026.05.02", 7000, 0);
    other("        16", "C", "2026.05.03", 0, 7000);   // settled: last balance 0
    other("        17", "C", "2026.05.04", 1000, 0);
    other("        17", "C", "2026.05.04", 0, 10000);  // paid too much: negative
    other(kLedgerRulesCode, "M", "2026.05.05", 4000, 0);          // a person with the same number
    other("        99", "C", "2026.05.06", 1000, 0);   // a company no longer there

    QList<QStringList> rows;
    QString error;
    ASSERT_TRUE(DQLstOverview::corpRows(folder.path(), rows, &error)) << error.toStdString();
    // Company 16 is settled at 0, 99 has no company row, and the person's 4000 belongs to another
    // ledger, which leaves 15 and 17.
    ASSERT_EQ(rows.size(), 2);
    // The last line's date and balance: 10,000 + (20,000 - 5,000) - 3,000 = 22,000.
    EXPECT_EQ(rows[0].mid(0, 5), QStringList({"   1", kLedgerRulesCode, "한빛상사", "2026.05.20", "22,000"}));
    EXPECT_EQ(rows[0][6], "김대표");
    EXPECT_EQ(rows[1].mid(2, 3), QStringList({"선수금", "2026.05.04", "-9,000"}));
    EXPECT_EQ(rows[0].size(), DQLstOverview::corpHeaders().size());

    ASSERT_TRUE(DQLstOverview::listRows(folder.path(), "2026.05.02", "2026.05.10", rows, &error));
    QStringList seen;
    for (const QStringList &r : rows)
        seen << r[1] + "/" + r[12];
    // Both end dates are included, companies are mixed in date order, and the person's line of
    // 05.05 is absent. Unlike the receivables list, this one keeps settled company 16 and the
    // missing company 99, with an empty name.
    EXPECT_EQ(seen, QStringList({"2026.05.02/정산끝", "2026.05.03/정산끝", "2026.05.04/선수금", "2026.05.04/선수금", "2026.05.06/",
                                 "2026.05.10/한빛상사"}));
    EXPECT_EQ(rows[0].size(), DQLstOverview::listHeaders().size());
    EXPECT_EQ(rows.last()[7], "20,000");
    // The last argument limits the rows. The list passed in is replaced, not extended: six rows
    // become one.
    ASSERT_TRUE(DQLstOverview::corpRows(folder.path(), rows, &error, 1));
    EXPECT_EQ(rows.size(), 1);

    // The window's receivables tab.
    t.close();
    TFormDQLstMain w;
    w.CustomerCode = kLedgerRulesCode;
    w.CustomerName = "한빛상사";
    w.CustomerKind = "C";
    w.show();
    EXPECT_EQ(w.DBGrid1->model()->rowCount(), 3);
    w.PageControl->setCurrentIndex(1);
    ASSERT_EQ(w.GridCorp->rowCount(), 2);
    EXPECT_EQ(w.GridCorp->item(0, 2)->text(), "한빛상사");
    EXPECT_EQ(w.GridCorp->item(0, 4)->text(), "22,000");
    w.grab().save(dqtest::buildOutputFolder() + "/DQLstMain-receivables.png");
    w.close();
}

} // namespace


#include "MessageRecorder.h"
#include "customers/transactions/uDQLstMain.h"

#include <QApplication>
#include <QFileDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

// The receivables and period lists leave the program as a workbook only with the print right,
// as the ledger's report does: without it the Excel buttons are off and F5 asks for no file.
TEST_F(LedgerRulesTest, TheOverviewsExcelExportNeedsThePrintRight)
{
    dqtest::MessageRecorder messages;
    add("2026.05.01", 22000, 0);
    t.close();
    for (const char *print : {"Y", "N"}) {
        SCOPED_TRACE(print);
        // Both settings files are rewritten before the window is built, so it opens under this
        // round's print right.
        folder.write("LOG/DQUSER.INI", "[SERVER]\r\nServerName=" + folder.path().toUtf8() + "\r\n[PASS]\r\nPassNoUse=N\r\n");
        folder.write("LOG/DQSTRING.INI", dqtest::loginRights(QByteArray("PRT=") + print + "\r\n"));
        const bool allowed = QByteArray(print) == "Y";
        TFormDQLstMain w;
        w.CustomerCode = kLedgerRulesCode;
        w.CustomerName = QStringLiteral("한빛상사");
        w.CustomerKind = "C";
        w.show();
        for (int tab : {1, 2}) {
            w.PageControl->setCurrentIndex(tab);
            for (QPushButton *b : w.PageControl->currentWidget()->findChildren<QPushButton *>("BitBtnExcel"))
                EXPECT_EQ(b->isEnabled(), allowed) << tab;
            if (allowed)
                continue; // F5 would ask for the file (the platform's file dialog)
            bool asked = false;
            QTimer watch;
            // A modal file dialog would hold up the key press below until it is closed. The timer
            // still runs inside the dialog's event loop, so it notes the dialog and dismisses it,
            // and the test fails instead of hanging.
            QObject::connect(&watch, &QTimer::timeout, [&] {
                if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                    asked = true;
                    dialog->reject();
                }
            });
            watch.start(50);
            QTest::keyClick(w.PageControl->currentWidget(), Qt::Key_F5);
            // Leaves the 50 ms timer several turns to notice a dialog that opens late.
            QTest::qWait(200);
            EXPECT_FALSE(asked) << tab;
        }
        // Queued beforehand, so a question asked while closing would find its answer.
        messages.answers.push_back(true);
        w.close();
    }
}

} // namespace
