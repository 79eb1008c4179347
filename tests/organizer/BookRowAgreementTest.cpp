// The deposit, loan and card books: the list, the panel and the table stay on one row. A row
// deleted with F4 gives way to the row the list shows at its place, and F3 then edits that
// row; a change of a row deleted meanwhile by another PC is refused and nothing is written.
#include "MessageRecorder.h"
#include "OrganizerTables.h"
#include "TestSupport.h"

#include "BookDialogs.h"
#include "DatasetTableModel.h"
#include "MoneyBookLogic.h"
#include "MoneyBookWindow.h"
#include "xEdit.h"
#include "xModule.h"

#include <QApplication>
#include <QLabel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using dq::xbase::Dataset;

// One parameter set per book. The opener opens the table under its program name, and the file name
// lets a test read the same table without the window.
struct Book {
    MoneyBook book;
    const char *table, *opener, *accountColumn;
};
const Book kBooks[] = {
    {MoneyBook::Bank, "DQBANK.DBF", "OpenTableDQBANK", "DQB03"},
    {MoneyBook::Lent, "DQLENT.DBF", "OpenTableDQLENT", "DQB03"},
    {MoneyBook::Card, "DQCARD.DBF", "OpenTableDQCARD", "DQB03"},
};

class BookRowAgreement : public ::testing::TestWithParam<Book> {
protected:
    // Dates are 1 + i % 28, so record 1 is on the 2nd, record 28 on the 1st, and record 29 shares
    // the 2nd with record 1. List order and record order therefore differ, and ties occur. The
    // account text carries the record number, which shows later whose row was written. The handle
    // closes before a window opens the table.
    void SetUp() override
    {
        dqtest::createOrganizerTables(folder.path(),
                                      {"DQBANK.DBF", "DQG.DBF", "DQLENT.DBF", "DQL.DBF", "DQCARD.DBF", "DQD.DBF"});
        Dataset t;
        dqtest::openWith(GetParam().opener, folder.path(), t);
        for (int i = 1; i <= 40; ++i)
            dqtest::addRow(t, {{"DQB01", QString("2024.05.%1").arg(1 + i % 28, 2, 10, QChar('0'))},
                               {"DQB02", "2024.05"}, {"DQB03", QString("국민%1").arg(i)}});
    }
    // The record the list highlights.
    static uint32_t highlighted(QTableView *grid)
    {
        const QModelIndex i = grid->currentIndex();
        return i.isValid() ? i.data(Qt::UserRole).toUInt() : 0;
    }
    // Keys go to the widget with the focus, as from a real keyboard, and to the window only when
    // nothing has it. Pending events are then processed so the checks see the finished state.
    static void key(QWidget *w, Qt::Key k)
    {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, k);
        QApplication::processEvents();
    }
    QString stored(uint32_t recno, const char *column, bool *deleted = nullptr)
    {
        Dataset t;
        t.setFolder(folder.path());
        t.setTableName(GetParam().table);
        if (!t.open() || !t.go(recno))
            return "<none>";
        if (deleted)
            *deleted = t.isDeleted();
        return t.field(column).trimmed();
    }

    dqtest::TempProgramFolder folder;
    // Stands in for the message boxes: it keeps their texts and takes its answers from a queue.
    dqtest::MessageRecorder messages;
};

TEST_P(BookRowAgreement, AfterADeleteF3EditsTheRowTheListShows)
{
    std::unique_ptr<MoneyBookWindow> window = std::make_unique<MoneyBookWindow>(GetParam().book);
    window->show();
    window->activateWindow();
    // Without an active window no widget has the focus, and the keys below would miss the edit
    // boxes.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ASSERT_TRUE(window->table().isOpen());
    // The user clicks the sixth entry and deletes it.
    QTableView *grid = window->grid();
    const uint32_t target = 6;
    // The entry is looked up by record number because its place in the list depends on the sort
    // order.
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        if (grid->model()->index(r, 0).data(Qt::UserRole).toUInt() == target)
            grid->setCurrentIndex(grid->model()->index(r, 0));
    ASSERT_EQ(window->table().recNo(), target);
    // The answer has to be queued before F4, which asks for confirmation while the key is handled.
    messages.answers.push_back(true);
    key(window.get(), Qt::Key_F4);
    bool deleted = false;
    // Only the flag is wanted here. It stays false if the row cannot be read, so the next check
    // fails in that case too.
    stored(target, "DQB03", &deleted);
    ASSERT_TRUE(deleted);
    // Which row takes over is left open. What counts is that table, list and panel agree on it and
    // that it is a stored one.
    const uint32_t shown = window->table().recNo();
    EXPECT_NE(shown, target);
    EXPECT_FALSE(window->table().isDeleted());
    EXPECT_EQ(highlighted(grid), shown) << "the list and the table on one row";
    EXPECT_EQ(window->panel()->edit("DQB03")->GetText().trimmed(), window->table().field("DQB03").trimmed());

    key(window.get(), Qt::Key_F3);
    ASSERT_EQ(window->mode(), QStringLiteral("자료수정"));
    TxEdit *account = window->panel()->edit("DQB03");
    account->setFocus();
    account->selectAll();
    QTest::keyClicks(account, "EDITED");
    // The focus has not left the box, so the save must pick up text that no focus change has
    // handed over yet.
    key(window.get(), Qt::Key_F12); // the caret still in the box
    EXPECT_EQ(window->mode(), QStringLiteral("자료조회")) << messages.messages.join('|').toStdString();
    EXPECT_EQ(stored(shown, "DQB03"), "EDITED");
    EXPECT_EQ(stored(target, "DQB03"), "국민6") << "nothing written into the deleted row";
    window->close();
}

TEST_P(BookRowAgreement, AnEditOfARowAnotherPcDeletedIsRefused)
{
    std::unique_ptr<MoneyBookWindow> window = std::make_unique<MoneyBookWindow>(GetParam().book);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The row the window opened on is the one that will be deleted behind its back.
    const uint32_t target = window->table().recNo();
    ASSERT_NE(target, 0u);
    key(window.get(), Qt::Key_F3);
    ASSERT_EQ(window->mode(), QStringLiteral("자료수정"));
    {
        // A second handle plays the other PC. It locks, deletes, unlocks and commits, and the
        // block closes it before the save is tried.
        Dataset other; // another PC deletes the row meanwhile
        dqtest::openWith(GetParam().opener, folder.path(), other);
        ASSERT_TRUE(other.go(target));
        ASSERT_TRUE(other.lockRecord());
        ASSERT_TRUE(other.deleteRecord());
        ASSERT_TRUE(other.unlockRecord());
        ASSERT_TRUE(other.commit());
    }
    TxEdit *account = window->panel()->edit("DQB03");
    account->setFocus();
    account->selectAll();
    QTest::keyClicks(account, "LOST");
    key(window.get(), Qt::Key_F12);
    // Exactly one message, so the refusal is not followed by a second complaint or a success note.
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0], MoneyBookLogic::deletedRowText());
    EXPECT_EQ(stored(target, "DQB03"), QString("국민%1").arg(target));
    // The refused save leaves the window in edit mode. Escape gives up the edit, and the window
    // must then move off the deleted row.
    key(window.get(), Qt::Key_Escape);
    EXPECT_EQ(window->mode(), QStringLiteral("자료조회"));
    EXPECT_FALSE(window->table().isDeleted()) << "the panel shows a row that is stored";
    EXPECT_EQ(highlighted(window->grid()), window->table().recNo());
    window->close();
}

INSTANTIATE_TEST_SUITE_P(DepositLoanAndCardBooks, BookRowAgreement, ::testing::ValuesIn(kBooks),
                         [](const ::testing::TestParamInfo<Book> &info) {
                             // Skips the nine letters of "OpenTable". Test name suffixes must be
                             // unique and consist of letters, digits or underscores, which the
                             // rest of the opener satisfies.
                             return std::string(info.param.opener).substr(9); // "DQBANK" ...
                         });

} // namespace
