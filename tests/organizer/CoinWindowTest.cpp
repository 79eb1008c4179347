// The cash book on an offscreen screen: an entry shows its balance, the month buttons come
// back to the same rows, the previous-month picker fills the entry.
#include "MessageRecorder.h"
#include "OrganizerTables.h"
#include "TestSupport.h"

#include "BookDialogs.h"
#include "CoinWindow.h"
#include "ListGrid.h"
#include "DatasetTableModel.h"
#include "xEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

// The window is a local of each test body, so it is destroyed before these members, and the
// folder, declared first, goes last.
class CoinWindow : public ::testing::Test {
protected:
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
};

TEST_F(CoinWindow, EntryBalanceMonthsAndPreviousMonthCopy)
{
    TFormCoinMain window;
    window.show();
    ASSERT_TRUE(window.table().isOpen());
    // The days are typed out of order to show that balances run by date. Day 3 gives 100000; day
    // 01 has nothing before it, so 3000000; day 05 counts both: 3,000,000 + 100,000 - 55,000 =
    // 3045000.
    struct Entry {
        QString day, in, out, balance;
        bool vat;
    } entries[] = {{"3", "100,000", "0", "100000", false}, {"01", "3,000,000", "0", "3000000", false},
                   {"05", "0", "55,000", "3045000", true}};
    for (const Entry &e : entries) {
        QTest::keyClick(&window, Qt::Key_F2);
        ASSERT_EQ(window.mode(), QStringLiteral("신규입력"));
        window.field("DQB01")->SetText(e.day);
        window.field("DQB02")->SetText(QStringLiteral("식비"));
        window.field("DQB11")->SetText(e.in);
        window.field("DQB12")->SetText(e.out);
        window.vatBox()->setChecked(e.vat);
        // setChecked() emits toggled() but not clicked(), so the tax step is called directly,
        // after the amount it works on has been set.
        window.applyVat();
        QTest::keyClick(&window, Qt::Key_F12);
        ASSERT_EQ(window.mode(), QStringLiteral("자료조회")) << messages.messages.join('|').toStdString();
        EXPECT_EQ(window.table().field("DQB13").trimmed(), e.balance) << e.day.toStdString();
    }
    // The table still stands on the day 05 row saved last, the one with the box checked: 55,000 /
    // 11 = 5000.
    EXPECT_EQ(window.table().field("DQB14").trimmed(), "5000");
    window.grab().save(dqtest::buildOutputFolder() + "/TFormCoinMain.png");

    const CoinMonth shown = window.shownMonth();
    window.button("prior")->click();
    EXPECT_EQ(window.shownMonth(), shown.prior());
    EXPECT_EQ(window.model()->rowCount(), 0);
    // In the next month's view (now the previous one), copy a row from the month shown before.
    window.button("next")->click();
    EXPECT_EQ(window.shownMonth(), shown);
    EXPECT_EQ(window.model()->rowCount(), 3);

    // One month further on is empty, which makes the month with the three rows the previous one
    // for the picker.
    window.button("next")->click();
    QTest::keyClick(&window, Qt::Key_F2);
    // This must be queued before F11 is sent: the modal picker runs its own event loop, so
    // keyClick() would not return until something closes it.
    QTimer::singleShot(0, [] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            d->accept();
    });
    QTest::keyClick(&window, Qt::Key_F11);
    EXPECT_FALSE(window.field("DQB12")->GetText().isEmpty());
    EXPECT_EQ(window.mode(), QStringLiteral("신규입력")) << "nothing saved until F12";
    QTest::keyClick(&window, Qt::Key_Escape);
    // The count is that of the month now on show: Escape dropped the entry, while the three saved
    // rows belong to the month before.
    EXPECT_EQ(window.table().recordCount(), 0u);
    window.close();
}

// The list shows the amounts as the entry boxes do, with separators and right-aligned, and at
// the window's opening width (1000 pixels, on a 1366-pixel screen) 잔액 is in view.
TEST_F(CoinWindow, AmountsShowWithSeparatorsAndTheBalanceIsInViewAtTheOpeningWidth)
{
    TFormCoinMain window;
    window.show();
    window.resize(1000, 680);
    // Lets the resize and the layout that follows reach the grid before its column positions are
    // measured below.
    QApplication::processEvents();
    QTest::keyClick(&window, Qt::Key_F2);
    window.field("DQB01")->SetText("2");
    window.field("DQB02")->SetText(QStringLiteral("월급"));
    window.field("DQB11")->SetText("1234567");
    QTest::keyClick(window.field("DQB11"), Qt::Key_F12);
    ASSERT_EQ(window.mode(), QStringLiteral("자료조회")) << messages.messages.join('|').toStdString();

    auto *grid = window.findChild<QTableView *>("DBGrid1");
    ASSERT_NE(grid, nullptr);
    auto *list = grid->findChild<dq::ListGrid *>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(window.model()->rowCount(), 1);
    // As the only row of the month its balance equals its amount, so columns 4 and 5 agree; the
    // amount that was not typed shows as 0.
    const struct {
        int column;
        const char *shown;
    } cells[] = {{4, "1,234,567"}, {5, "1,234,567"}, {3, "0"}, {1, "월급"}};
    for (const auto &c : cells)
        EXPECT_EQ(list->shownText(window.model()->index(0, c.column)), QString::fromUtf8(c.shown)) << c.column;
    const int balanceEnd = grid->columnViewportPosition(5) + grid->columnWidth(5);
    EXPECT_LE(balanceEnd, grid->viewport()->width()) << "잔액 ends beyond the grid's right edge";
    window.grab().save(dqtest::buildOutputFolder() + "/TFormCoinMain-amounts.png");
    window.close();
}

} // namespace
