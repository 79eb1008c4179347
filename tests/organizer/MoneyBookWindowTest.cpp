// The three books on an offscreen screen: entering a deposit shows its balance, the bank
// filter narrows and widens the list, the card book's F12 by mode; screenshots of the windows.
#include "MessageRecorder.h"
#include "OrganizerTables.h"
#include "TestSupport.h"

#include "BookDialogs.h"
#include "DatasetTableModel.h"
#include "IniFile.h"
#include "MoneyBookLogic.h"
#include "ListGrid.h"
#include "MoneyBookWindow.h"
#include "xEdit.h"
#include "xModule.h"

#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

using dq::xbase::Dataset;

// Six empty tables are made for each test, and only the bank list gets rows. Its Dataset is local
// to SetUp, so it is gone before a window opens the same files.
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
        // Call this before the key or click that opens the dialog: the zero timer fires inside the
        // dialog's own event loop. If no dialog is open by then, the handler does nothing and a
        // dialog opened later stays open.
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
    // Balances run per bank, not over the whole book. The third row continues the first: 1000 -
    // 300 = 700, with the 500 of the other bank left out.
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
    // The list groups the first deposit's amount (입금액, column 4) like the entry panel does.
    auto *list = window.grid()->findChild<dq::ListGrid *>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->shownText(window.grid()->model()->index(0, 4)), QStringLiteral("1,000"));
    snap(&window, "TFormBankMain");

    acceptNextModal(); // the bank picker, on its first bank
    key(&window, Qt::Key_F10);
    // The picker was accepted without moving, so its first bank is the filter, and two of the
    // three entries belong to it. F11 then empties the filter and brings back all three.
    EXPECT_EQ(window.AccountFilter.trimmed(), QStringLiteral("국민은행"));
    EXPECT_EQ(window.model()->rowCount(), 2);
    key(&window, Qt::Key_F11);
    EXPECT_EQ(window.model()->rowCount(), 3);
    EXPECT_TRUE(window.AccountFilter.isEmpty());

    // Queued ahead of acceptNextModal() so that the picture is taken while the dialog is still
    // open; in the other order the dialog would be accepted before it could be grabbed.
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
        // The inner block ends the life of this Dataset before the window opens the table, so the
        // rows are in place when the window first reads it.
        Dataset cards;
        dqtest::openWith("OpenTableDQCARD", folder.path(), cards);
        dqtest::addRow(cards, {{"DQB01", "2024.05.01"}, {"DQB03", "A"}});
        dqtest::addRow(cards, {{"DQB01", "2024.05.02"}, {"DQB03", "B"}});
    }
    TFormCardMain window;
    window.show();
    window.applyAccountFilter("A");
    EXPECT_EQ(window.model()->rowCount(), 1);
    // F12 depends on the mode. Here, in view mode, it drops the filter on card A, and the record
    // count of 2 below proves that it added no row.
    key(&window, Qt::Key_F12);
    EXPECT_EQ(window.model()->rowCount(), 2) << "F12 in view mode shows every card";
    EXPECT_EQ(window.table().recordCount(), 2u);

    key(&window, Qt::Key_F2);
    window.panel()->edit("DQB03")->SetText("C");
    window.panel()->edit("DQB14")->SetText("12,000");
    key(&window, Qt::Key_F12);
    EXPECT_EQ(window.mode(), QStringLiteral("자료조회"));
    EXPECT_EQ(window.table().recordCount(), 3u) << "F12 in entry mode saves";
    // The separator belongs to the entry box only: "12,000" is stored as 12000.
    EXPECT_EQ(window.table().field("DQB14").trimmed(), "12000");
    snap(&window, "TFormCardMain");
    window.close();

    TFormLentMain lent;
    lent.show();
    // Order 0 would be plain record order; 1 means the window has put the table under its first
    // index.
    EXPECT_EQ(lent.table().order(), 1);
    snap(&lent, "TFormLentMain");
    lent.close();
}

// The loan list keeps 12 bytes of a loan's name, the entries 18: a loan typed in full into
// the entries is found by its listed name; a name without entries says so.
TEST_F(MoneyBookWindows, LoanFilterFindsLoansTypedInFullAndSaysWhenNoneHasTheName)
{
    {
        // At two bytes a Hangul character, 농협주택담보 fills the 12 bytes exactly, and 농협주택담보대출 takes
        // 16, which the entry column still holds. The three loans stand in the order in which
        // filter() steps through them: 0, 1, 2.
        Dataset loans;
        dqtest::openWith("OpenTableDQL", folder.path(), loans);
        for (const QString &n : {QStringLiteral("국민"), QStringLiteral("농협주택담보"), QStringLiteral("우리")})
            dqtest::addRow(loans, {{"DQL01", n}});
        Dataset lent;
        dqtest::openWith("OpenTableDQLENT", folder.path(), lent);
        for (const QString &n : {QStringLiteral("농협주택담보대출"), QStringLiteral("농협주택담보대출"), QStringLiteral("국민"),
                                 QStringLiteral("국민은행신용")})
            dqtest::addRow(lent, {{"DQB01", "2024.01.01"}, {"DQB03", n}, {"DQB11", "100"}});
    }
    TFormLentMain window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_EQ(window.model()->rowCount(), 4);
    // "특정은행[F10]": the picker, moved down `down` rows and closed with F12.
    auto filter = [&](int down) {
        // The handler is queued first because the F10 below blocks until the picker closes. When
        // filter() returns, the choice has therefore been applied and the row count can be checked
        // at once.
        QTimer::singleShot(0, [down] {
            auto *picker = qobject_cast<AccountPicker *>(QApplication::activeModalWidget());
            if (!picker)
                return;
            for (int i = 0; i < down; ++i)
                QTest::keyClick(picker->grid(), Qt::Key_Down);
            QTest::keyClick(picker->grid(), Qt::Key_F12);
        });
        key(&window, Qt::Key_F10);
    };
    // A listed name that uses all 12 bytes may have been cut, so entries that begin with it count
    // as the same loan; both long entries match.
    filter(1);
    EXPECT_EQ(window.AccountFilter.trimmed(), QStringLiteral("농협주택담보"));
    EXPECT_EQ(window.model()->rowCount(), 2) << "both entries typed in full";
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('|').toStdString();
    key(&window, Qt::Key_F11);
    EXPECT_EQ(window.model()->rowCount(), 4);
    // 국민 takes only 4 of the 12 bytes and so cannot be a cut name. It has to match in full, which
    // keeps 국민은행신용 out and leaves one row.
    filter(0);
    EXPECT_EQ(window.model()->rowCount(), 1) << "a short name is the whole name: not 국민은행신용";
    filter(2);
    EXPECT_EQ(window.model()->rowCount(), 0);
    // Exactly one message over the whole test: the two filters that found rows stayed silent, and
    // only the loan without entries is reported, by its name.
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0], MoneyBookLogic::noAccountRowsText(QStringLiteral("우리")));
    window.close();
}

// Closing stores the grid's layout, the next showing applies it: amounts stay right-aligned
// and the headers keep their own alignment.
TEST_F(MoneyBookWindows, ASavedGridLayoutKeepsItsColumnAlignment)
{
    {
        // The cell alignments are read from row 0, so the list needs at least one row.
        Dataset bank;
        dqtest::openWith("OpenTableDQBANK", folder.path(), bank);
        dqtest::addRow(bank, {{"DQB01", "2024.05.01"}, {"DQB02", QStringLiteral("입금")}, {"DQB03", QStringLiteral("국민은행")},
                              {"DQB11", "1000"}, {"DQB13", "1000"}});
    }
    struct Shown {
        QList<int> cells, heads;
        bool operator==(const Shown &) const = default;
    };
    auto shown = [](TFormBankMain &w) {
        Shown s;
        const QAbstractItemModel *m = w.grid()->model();
        for (int c = 0; c < m->columnCount(); ++c) {
            // The mask removes the vertical part, so right-aligned and vertically centred compares
            // equal to plain AlignRight.
            s.cells << (m->index(0, c).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask);
            s.heads << (m->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask);
        }
        return s;
    };
    Shown first;
    // Stays -1 if no column shows DQB11; the assertion after the search then ends the test before
    // -1 is used as an index.
    int amountColumn = -1;
    {
        TFormBankMain window;
        window.show();
        first = shown(window);
        for (int c = 0; c < window.model()->columnCount(); ++c)
            if (window.model()->columnField(c) == "DQB11")
                amountColumn = c;
        ASSERT_GE(amountColumn, 0);
        EXPECT_EQ(first.cells[amountColumn], int(Qt::AlignRight));
        window.close();
    }
    // Two rounds are needed. The first loads what the original window stored on closing; the
    // second loads what a window stored that had itself started from a stored layout, so an
    // alignment that shifts with each load and save shows up too.
    for (int restart = 0; restart < 2; ++restart) {
        TFormBankMain window;
        window.show();
        const Shown again = shown(window);
        EXPECT_EQ(again.cells, first.cells) << "restart " << restart;
        EXPECT_EQ(again.heads, first.heads) << "restart " << restart;
        window.close();
    }
    // The alignment is stored under the column's number, with R for right, so the key follows the
    // position found above.
    EXPECT_EQ(dq::IniFile(xProgramLogPath("BankMain.INI")).readString("ALI", QString::number(amountColumn), ""), "R");
}

TEST(BookSortKeys, DigitsAndLettersPickItems)
{
    // Digits 1 to 9 pick items 0 to 8 and letters go on from 9 in either case, so 'a' is 9 and 'E'
    // is 13. 'F' would be 14, one past a list of 14, and gives -1. ':' comes right after '9' in
    // the character table and must not pass as a tenth digit.
    struct Case {
        QChar key;
        int items, item;
    } cases[] = {{'1', 3, 0}, {'3', 3, 2}, {'4', 3, -1}, {'a', 14, 9}, {'E', 14, 13}, {'F', 14, -1}, {':', 14, -1}};
    for (const Case &c : cases)
        EXPECT_EQ(BookSortDialog::itemForKey(c.key, c.items), c.item) << QString(c.key).toStdString();
}

} // namespace
