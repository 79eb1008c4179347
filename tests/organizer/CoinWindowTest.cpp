// The cash book on an offscreen screen: an entry shows its balance, the month buttons come
// back to the same rows, the previous-month picker fills the entry.
#include "MessageRecorder.h"
#include "OrganizerTables.h"
#include "TestSupport.h"

#include "CoinWindow.h"
#include "DatasetTableModel.h"
#include "xEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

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
        window.applyVat();
        QTest::keyClick(&window, Qt::Key_F12);
        ASSERT_EQ(window.mode(), QStringLiteral("자료조회")) << messages.messages.join('|').toStdString();
        EXPECT_EQ(window.table().field("DQB13").trimmed(), e.balance) << e.day.toStdString();
    }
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

    window.button("next")->click();
    QTest::keyClick(&window, Qt::Key_F2);
    QTimer::singleShot(0, [] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            d->accept();
    });
    QTest::keyClick(&window, Qt::Key_F11);
    EXPECT_FALSE(window.field("DQB12")->GetText().isEmpty());
    EXPECT_EQ(window.mode(), QStringLiteral("신규입력")) << "nothing saved until F12";
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(window.table().recordCount(), 0u);
    window.close();
}

} // namespace
