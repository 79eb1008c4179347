// The three books on an offscreen screen: entering a deposit shows its balance, the bank
// filter narrows and widens the list, the card book's F12 by mode; screenshots of the windows.
#include "MessageRecorder.h"
#include "OrganizerTables.h"
#include "TestSupport.h"

#include "BookDialogs.h"
#include "DatasetTableModel.h"
#include "MoneyBookWindow.h"
#include "xEdit.h"

#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

using dq::xbase::Dataset;

class MoneyBookWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        dqtest::createOrganizerTables(folder.path(), {"DQBANK.DBF", "DQG.DBF", "DQLENT.DBF", "DQL.DBF", "DQCARD.DBF", "DQD.DBF"});
        Dataset banks;
        dqtest::openWith("OpenTableDQG", folder.path(), banks);
        dqtest::addRow(banks, {{"DQG01", QStringLiteral("국민은행")}, {"DQG02", QStringLiteral("생활비")}});
        dqtest::addRow(banks, {{"DQG01", QStringLiteral("우리은행")}});
    }
    static void key(QWidget *w, Qt::Key k) { QTest::keyClick(w, k); }
    static void snap(QWidget *w, const QString &name) { w->grab().save(dqtest::buildOutputFolder() + "/" + name + ".png"); }
    // Answers the next modal dialog with accept() once it shows.
    static void acceptNextModal()
    {
        QTimer::singleShot(0, [] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                d->accept();
        });
    }

    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
};

TEST_F(MoneyBookWindows, DepositBookEntryBalanceAndBankFilter)
{
    TFormBankMain window;
    window.show();
    ASSERT_TRUE(window.table().isOpen());
    struct Entry {
        QString date, bank, in, out, balance;
    } entries[] = {{"2024.05.01", QStringLiteral("국민은행"), "1,000", "0", "1000"},
                   {"2024.05.02", QStringLiteral("우리은행"), "500", "0", "500"},
                   {"2024.05.03", QStringLiteral("국민은행"), "0", "300", "700"}};
    for (const Entry &e : entries) {
        key(&window, Qt::Key_F2);
        ASSERT_EQ(window.mode(), QStringLiteral("신규입력"));
        window.panel()->edit("DQB01")->SetText(e.date);
        window.panel()->edit("DQB02")->SetText(QStringLiteral("입출금"));
        window.panel()->edit("DQB03")->SetText(e.bank);
        window.panel()->edit("DQB11")->SetText(e.in);
        window.panel()->edit("DQB12")->SetText(e.out);
        key(&window, Qt::Key_F12);
        EXPECT_EQ(window.mode(), QStringLiteral("자료조회"));
        EXPECT_EQ(window.table().field("DQB13").trimmed(), e.balance) << e.date.toStdString();
    }
    EXPECT_EQ(window.model()->rowCount(), 3);
    snap(&window, "TFormBankMain");

    acceptNextModal(); // the bank picker, on its first bank
    key(&window, Qt::Key_F10);
    EXPECT_EQ(window.AccountFilter.trimmed(), QStringLiteral("국민은행"));
    EXPECT_EQ(window.model()->rowCount(), 2);
    key(&window, Qt::Key_F11);
    EXPECT_EQ(window.model()->rowCount(), 3);
    EXPECT_TRUE(window.AccountFilter.isEmpty());

    QTimer::singleShot(0, [] {
        if (auto *d = QApplication::activeModalWidget())
            snap(d, "TFormBankData");
    });
    acceptNextModal();
    window.button("accounts")->click();
    window.close();
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('|').toStdString();
}

TEST_F(MoneyBookWindows, CardBookF12ShowsAllCardsInViewAndSavesInEntry)
{
    {
        Dataset cards;
        dqtest::openWith("OpenTableDQCARD", folder.path(), cards);
        dqtest::addRow(cards, {{"DQB01", "2024.05.01"}, {"DQB03", "A"}});
        dqtest::addRow(cards, {{"DQB01", "2024.05.02"}, {"DQB03", "B"}});
    }
    TFormCardMain window;
    window.show();
    window.applyAccountFilter("A");
    EXPECT_EQ(window.model()->rowCount(), 1);
    key(&window, Qt::Key_F12);
    EXPECT_EQ(window.model()->rowCount(), 2) << "F12 in view mode shows every card";
    EXPECT_EQ(window.table().recordCount(), 2u);

    key(&window, Qt::Key_F2);
    window.panel()->edit("DQB03")->SetText("C");
    window.panel()->edit("DQB14")->SetText("12,000");
    key(&window, Qt::Key_F12);
    EXPECT_EQ(window.mode(), QStringLiteral("자료조회"));
    EXPECT_EQ(window.table().recordCount(), 3u) << "F12 in entry mode saves";
    EXPECT_EQ(window.table().field("DQB14").trimmed(), "12000");
    snap(&window, "TFormCardMain");
    window.close();

    TFormLentMain lent;
    lent.show();
    EXPECT_EQ(lent.table().order(), 1);
    snap(&lent, "TFormLentMain");
    lent.close();
}

TEST(BookSortKeys, DigitsAndLettersPickItems)
{
    struct Case {
        QChar key;
        int items, item;
    } cases[] = {{'1', 3, 0}, {'3', 3, 2}, {'4', 3, -1}, {'a', 14, 9}, {'E', 14, 13}, {'F', 14, -1}, {':', 14, -1}};
    for (const Case &c : cases)
        EXPECT_EQ(BookSortDialog::itemForKey(c.key, c.items), c.item) << QString(c.key).toStdString();
}

} // namespace
