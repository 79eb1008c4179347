// The planner and the annual-events list on an offscreen screen: F2 adds a day, a typed time
// re-sorts the slots with the focus on its text, an annual event is saved and listed, the
// annual-events report prints an unknown mark as lunar; screenshots of both windows.
#include "MessageRecorder.h"
#include "OrganizerTables.h"
#include "ReportSupport.h"

#include "DatasetTableModel.h"
#include "YearDataLogic.h"
#include "YearWindows.h"
#include "BookDialogs.h"
#include "uDQStatYang.h"
#include "uLibDQ.h"
#include "xEdit.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QTableView>
#include <QInputMethodEvent>
#include <QDate>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {

using dq::xbase::Dataset;

class YearWindows : public ::testing::Test {
protected:
    void SetUp() override { dqtest::createOrganizerTables(folder.path(), {"DQMS.DBF"}); }
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
};

TEST_F(YearWindows, PlannerAddsADayAndSortsATypedTime)
{
    TFormYearMain window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(window.table().isOpen());
    const int before = int(window.table().recordCount());
    window.addDay("02.30");
    EXPECT_EQ(messages.messages.size(), 1) << "a date that does not exist is refused";
    window.addDay("03.01");
    window.addDay("03.01");
    EXPECT_EQ(int(window.table().recordCount()), before + 1) << "one row per date";
    EXPECT_EQ(window.table().field("DATE"), QString::number(window.shownYear()) + ".03.01");

    window.timeEdit(0)->setFocus();
    window.timeEdit(0)->SetText("10:00");
    window.textEdit(0)->setFocus();
    window.timeEdit(1)->setFocus();
    window.timeEdit(1)->SetText("08:00");
    window.textEdit(1)->setFocus(); // leaving the time re-sorts
    QApplication::processEvents();
    EXPECT_EQ(window.table().field("H01"), "08:00");
    EXPECT_EQ(window.table().field("H02"), "10:00");
    EXPECT_EQ(QApplication::focusWidget(), window.textEdit(0)) << "the focus follows the time to slot 1";

    // The list: the date yellow, its weekday in light blue; the right button shows the
    // planner's item, then the font and the column-order reset.
    window.addDay("03.02");
    auto *grid = window.findChild<QTableView *>("DBGrid1");
    ASSERT_TRUE(grid);
    const QModelIndex weekday = grid->model()->index(grid->currentIndex().row(), 2);
    EXPECT_EQ(weekday.data().toString(), xWeekdayName(QDate(window.shownYear(), 3, 2)));
    ASSERT_GT(weekday.row(), 0);
    const QImage image = grid->viewport()->grab().toImage();
    auto edge = [&](int column) { // on 03.01's row, off the selection
        const QRect r = grid->visualRect(grid->model()->index(weekday.row() - 1, column));
        return image.pixelColor(r.right() - 3, r.center().y());
    };
    EXPECT_EQ(edge(0), QColor(Qt::yellow));
    EXPECT_EQ(edge(2), QColor(218, 237, 250));
    QStringList items;
    QTimer::singleShot(0, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *a : menu->actions())
                if (!a->isSeparator() && a->isVisible())
                    items << a->text();
            menu->close();
        }
    });
    const QPoint at = grid->visualRect(weekday).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &click);
    QTest::qWait(50);
    EXPECT_EQ(items, (QStringList{QStringLiteral("&1. 음력일자 다시계산 - 전체 일정의 음력일자를 다시 계산합니다"),
                                  QStringLiteral("&2. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"),
                                  QStringLiteral("&3. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다")}));
    window.grab().save(dqtest::buildOutputFolder() + "/TFormYearMain.png");
    window.close();
}

// In a year without rows the day panel stands for a day all the same: what is typed into its
// slots and its memo is stored on that day's new row.
TEST_F(YearWindows, PlannerKeepsWhatIsTypedIntoAYearWithoutRows)
{
    TFormYearMain window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const int year = QDate::currentDate().year() + 3; // never opened before
    window.OpenYear(year);
    ASSERT_TRUE(window.table().isOpen());
    ASSERT_EQ(window.table().recordCount(), 0u);

    QTest::mouseClick(window.timeEdit(0), Qt::LeftButton);
    QTest::keyClicks(window.timeEdit(0), "0930");
    QTest::keyClick(window.timeEdit(0), Qt::Key_Tab); // leaving the time writes the slots
    QApplication::processEvents();
    ASSERT_EQ(window.table().recordCount(), 1u) << "the day got its row";
    EXPECT_EQ(window.table().field("DATE"), QStringLiteral("%1.01.01").arg(year));
    EXPECT_EQ(window.table().field("H01"), "09:30");
    // The time boxes left alone showed only their mask ("  :  "): they store nothing.
    for (int slot = 2; slot <= 30; ++slot)
        EXPECT_EQ(window.table().field(QStringLiteral("H%1").arg(slot, 2, 10, QLatin1Char('0'))).trimmed(), QString()) << slot;
    QTest::mouseClick(window.textEdit(0), Qt::LeftButton);
    dqtest::typeText(window.textEdit(0), QStringLiteral("거래처 방문"));
    window.timeEdit(1)->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(window.table().field("T01").trimmed(), QStringLiteral("거래처 방문"));

    // The memo of another empty year, typed and saved.
    window.OpenYear(year + 1, QStringLiteral("%1.05.05").arg(year + 1));
    ASSERT_EQ(window.table().recordCount(), 0u);
    QTest::mouseClick(window.memo()->viewport(), Qt::LeftButton);
    dqtest::typeText(window.memo(), QStringLiteral("어린이날"));
    QTest::mouseClick(window.button("memoSave"), Qt::LeftButton);
    ASSERT_EQ(window.table().recordCount(), 1u);
    EXPECT_EQ(window.table().field("DATE"), QStringLiteral("%1.05.05").arg(year + 1));
    EXPECT_EQ(window.table().field("MEMO1"), QStringLiteral("어린이날"));
    EXPECT_EQ(window.table().field("STR1").trimmed(), QStringLiteral("어린이날"));
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('|').toStdString();
    window.close();
}

// A dialog of the planner ("일자추가[F2]", "월간행사") closing gives the focus back to the
// memo: that is no entry into the memo, so the window's buttons stay on and the next click
// is taken. Typing into the memo is.
TEST_F(YearWindows, PlannerStaysOutOfMemoEditingWhenItsDialogsClose)
{
    TFormYearMain window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto editing = [&] { return window.button("memoSave")->isEnabled(); };
    int dialogs = 0;
    auto answer = [&dialogs](const std::function<void(QDialog *)> &keys) {
        QTimer::singleShot(0, [&dialogs, keys] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                ++dialogs;
                keys(d);
            }
        });
    };
    const QString today = QDate::currentDate().toString("yyyy.MM.dd");

    answer([](QDialog *d) { QTest::keyClick(d, Qt::Key_F12); }); // today's month and day
    // A window manager activates the window again when a dialog closes; the offscreen
    // platform leaves that to the test.
    auto backFromDialog = [&] {
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    };
    QTest::keyClick(&window, Qt::Key_F2);
    ASSERT_EQ(window.table().field("DATE"), today);
    ASSERT_TRUE(backFromDialog());

    QTest::mouseClick(window.memo()->viewport(), Qt::LeftButton);
    ASSERT_TRUE(editing()) << "a click into the memo starts editing it";
    dqtest::typeText(window.memo(), QStringLiteral("회의"));
    QTest::mouseClick(window.button("memoSave"), Qt::LeftButton);
    EXPECT_FALSE(editing());
    EXPECT_EQ(window.table().field("MEMO1"), QStringLiteral("회의"));
    ASSERT_EQ(window.focusWidget(), window.memo()) << "the buttons take no focus";

    answer([](QDialog *d) {
        auto *month = static_cast<TFormYearMonth *>(d);
        QTest::keyClicks(month->EditDay, "05");
        dqtest::typeText(month->EditCont, QStringLiteral("월례회의"));
        QTest::keyClick(month->EditCont, Qt::Key_F12);
    });
    QTest::mouseClick(window.button("monthly"), Qt::LeftButton);
    ASSERT_TRUE(backFromDialog());
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), window.memo()) << "the memo has the focus back";
    EXPECT_FALSE(editing()) << "the dialog closing is no entry into the memo";
    EXPECT_TRUE(window.button("monthly")->isEnabled());
    EXPECT_TRUE(window.button("add")->isEnabled());

    // The next click is taken: F2's dialog opens again and adds the 5th of this month, which
    // the monthly event has already written.
    answer([](QDialog *d) {
        auto *add = static_cast<TFormDateAdd *>(d);
        add->EditDD->setFocus();
        QTest::keyClick(add->EditDD, Qt::Key_Home);
        QTest::keyClicks(add->EditDD, "05");
        QTest::keyClick(add->EditDD, Qt::Key_F12);
    });
    QTest::mouseClick(window.button("add"), Qt::LeftButton);
    ASSERT_TRUE(backFromDialog());
    QApplication::processEvents();
    EXPECT_EQ(dialogs, 3) << "every click opened its dialog";
    EXPECT_FALSE(editing());
    const QString fifth = QDate::currentDate().toString("yyyy.MM") + ".05";
    Dataset year;
    ASSERT_TRUE(OpenTableTimeYear(folder.path(), year, false, false, QDate::currentDate().year()));
    ASSERT_TRUE(year.setOrder("DATE"));
    ASSERT_TRUE(year.seekExact(fifth));
    EXPECT_TRUE(year.field("MEMO1").contains(QStringLiteral("월례회의")));
    year.close();

    // Keys typed into the memo do start editing, with save and cancel at hand.
    window.memo()->setFocus();
    QTest::keyClicks(window.memo(), QStringLiteral("x"));
    EXPECT_TRUE(editing());
    EXPECT_FALSE(window.button("monthly")->isEnabled());
    QTest::mouseClick(window.button("memoCancel"), Qt::LeftButton);
    EXPECT_FALSE(editing());
    window.close();
}

TEST_F(YearWindows, AnnualEventsListAndReport)
{
    {
        Dataset dqms;
        dqtest::openWith("OpenTableDQMS", folder.path(), dqms);
        dqtest::addRow(dqms, {{"DQMS02M", "12.25"}, {"DQMS03", QStringLiteral("양")}, {"DQMS04", QStringLiteral("성탄절")}, {"DQMS05", "Y"}});
        dqtest::addRow(dqms, {{"DQMS02M", "01.01"}, {"DQMS03", "  "}, {"DQMS04", QStringLiteral("모름")}, {"DQMS05", "Y"}});
        dqtest::addRow(dqms, {{"DQMS02M", "05.05"}, {"DQMS04", QStringLiteral("일회성")}, {"DQMS05", "N"}});
    }
    TFormYearData window;
    window.show();
    EXPECT_EQ(window.model()->rowCount(), 2);
    auto *counter = window.findChild<QLabel *>(QStringLiteral("StaticTextRec"));
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->text(), QStringLiteral("2"));
    QTest::keyClick(&window, Qt::Key_F2);
    window.panel()->edit("DQMS02M")->SetText("02.30");
    window.panel()->edit("DQMS04")->SetText(QStringLiteral("없는날"));
    QTest::keyClick(&window, Qt::Key_F12);
    EXPECT_EQ(window.mode(), QStringLiteral("신규입력")) << "02.30 is refused";
    window.panel()->edit("DQMS02M")->SetText("03.01");
    window.panel()->edit("DQMS03")->SetText(QStringLiteral("양"));
    window.panel()->edit("DQMS04")->SetText(QStringLiteral("삼일절"));
    QTest::keyClick(&window, Qt::Key_F12);
    EXPECT_EQ(window.mode(), QStringLiteral("자료조회"));
    EXPECT_EQ(window.model()->rowCount(), 3);
    EXPECT_EQ(counter->text(), QStringLiteral("3")) << "the counter follows an add";
    EXPECT_EQ(window.model()->data(window.model()->index(1, 2)).toString(), QStringLiteral("삼일절")) << "month-and-day order";
    window.grab().save(dqtest::buildOutputFolder() + "/TFormYearData.png");

    // "보 고 서[F9]": an unknown mark prints as lunar, "*음".
    QString text;
    {
        dqtest::ReportHarness harness(folder);
        harness.shipTemplate("dqprt#31.txt");
        const QString out = harness.toTextFile(60);
        QTest::keyClick(&window, Qt::Key_F9);
        text = dqtest::ReportHarness::read(out);
    }
    // "자료삭제[F4]" asks about the current row, then deletes it.
    messages.answers = {true};
    QTest::keyClick(&window, Qt::Key_F4);
    ASSERT_EQ(messages.questions.size(), 1);
    EXPECT_TRUE(messages.questions[0].startsWith(QStringLiteral("03.01 삼일절"))) << messages.questions[0].toStdString();
    EXPECT_EQ(window.model()->rowCount(), 2);
    EXPECT_EQ(counter->text(), QStringLiteral("2")) << "and a delete";
    window.close();
    EXPECT_TRUE(text.contains(QStringLiteral("01.01    *음  모름"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("12.25     양  성탄절")));
    EXPECT_TRUE(text.contains(QStringLiteral("03.01     양  삼일절")));
    EXPECT_FALSE(text.contains(QStringLiteral("일회성")));
    EXPECT_EQ(text.count(QStringLiteral("*음")), 1);
}

// "*양/음": Enter in the empty mark box opens the solar/lunar picker above the window with 양력
// preselected. Esc leaves the box empty; an arrow key moves to 음력 and "선택[F12]" puts "음"
// into the box and, with F12 in the window, into the saved row. The picker opens again where
// the user left it.
TEST_F(YearWindows, TheCalendarMarkIsChosenInTheSolarLunarPicker)
{
    TFormYearData window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_F2);
    QWidget *date = window.panel()->edit("DQMS02M");
    QWidget *mark = window.panel()->edit("DQMS03");
    date->setFocus();
    QTest::keyClick(date, Qt::Key_Home);
    QTest::keyClicks(date, "0815");
    QTest::keyClick(date, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), mark) << "Enter moves on to the mark";

    struct Seen {
        bool opened = false, solarFirst = false, aboveWindow = false, active = false;
        QString title;
        QPoint place;
    };
    // Answers the picker from inside its own event loop, with the keys going where the focus
    // is; a picker that does not close on the keys is closed by the watchdog so that a
    // fault fails the test instead of hanging it.
    auto answer = [&](Seen &seen, const std::function<void(TFormDQStatYang *)> &keys) {
        QTimer::singleShot(0, [&seen, keys, &window] {
            auto *pick = qobject_cast<TFormDQStatYang *>(QApplication::activeModalWidget());
            if (!pick)
                return;
            seen.opened = true;
            seen.title = pick->windowTitle();
            seen.solarFirst = pick->RadioButtonSolar->isChecked();
            seen.aboveWindow = pick->parentWidget() == &window;
            seen.place = pick->pos();
            // The picker takes the keyboard once it is on the screen.
            seen.active = QTest::qWaitFor([pick] { return QApplication::activeWindow() == pick; }, 5000);
            keys(pick);
        });
        QTimer::singleShot(10000, [] {
            if (auto *pick = qobject_cast<TFormDQStatYang *>(QApplication::activeModalWidget()))
                pick->reject();
        });
    };

    Seen first;
    QPoint moved;
    answer(first, [&moved](TFormDQStatYang *pick) {
        pick->move(pick->pos() + QPoint(37, 23));
        moved = pick->pos();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    // A window manager activates the window again when the picker closes; the offscreen
    // platform leaves that to the test.
    auto backFromPicker = [&] {
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    };
    QTest::keyClick(mark, Qt::Key_Return);
    ASSERT_TRUE(backFromPicker());
    ASSERT_TRUE(first.opened) << "Enter in the empty box opens the picker";
    EXPECT_EQ(first.title, QStringLiteral(" 양력/음력구분"));
    EXPECT_TRUE(first.active);
    EXPECT_TRUE(first.solarFirst) << "양력 preselected";
    EXPECT_TRUE(first.aboveWindow);
    EXPECT_TRUE(window.panel()->edit("DQMS03")->GetText().trimmed().isEmpty()) << "Esc leaves the box as it was";
    ASSERT_EQ(QApplication::focusWidget(), mark);

    Seen second;
    bool lunarChosen = false;
    answer(second, [&lunarChosen](TFormDQStatYang *pick) {
        ASSERT_EQ(QApplication::focusWidget(), pick->RadioButtonSolar) << "the choice has the focus";
        QTest::keyClick(pick->RadioButtonSolar, Qt::Key_Right);
        lunarChosen = pick->RadioButtonLunar->isChecked();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    });
    QTest::keyClick(mark, Qt::Key_Return);
    ASSERT_TRUE(backFromPicker());
    ASSERT_TRUE(second.opened);
    EXPECT_TRUE(lunarChosen) << "the arrow key moves the choice";
    EXPECT_EQ(second.place, moved) << "the picker opens where it was left";
    EXPECT_EQ(window.panel()->edit("DQMS03")->GetText().trimmed(), QStringLiteral("음"));

    QWidget *content = window.panel()->edit("DQMS04");
    content->setFocus();
    dqtest::typeText(content, QStringLiteral("광복절"));
    QTest::keyClick(content, Qt::Key_F12);
    EXPECT_EQ(window.mode(), QStringLiteral("자료조회"));
    window.close();
    Dataset dqms;
    dqtest::openWith("OpenTableDQMS", folder.path(), dqms);
    int found = 0;
    for (bool ok = dqms.first(); ok && !dqms.eof(); ok = dqms.next())
        if (dqms.field("DQMS04").trimmed() == QStringLiteral("광복절")) {
            ++found;
            EXPECT_EQ(dqms.field("DQMS02M"), "08.15");
            EXPECT_EQ(dqms.field("DQMS03").trimmed(), QStringLiteral("음"));
        }
    EXPECT_EQ(found, 1);
}

} // namespace

