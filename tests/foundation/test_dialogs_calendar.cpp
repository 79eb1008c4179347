// The calendar dialog: its month grid and moves without a screen, then the window offscreen.
#include "DQCalendarLogic.h"
#include "TestSupport.h"
#include "uDQCalendar.h"
#include "TextLiterals.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
} // namespace

TEST(CalendarLogic, GridStartsInThePreviousMonth)
{
    struct Row {
        QDate day;
        int offset;
        QDate firstCell;
    } rows[] = {
        // 1 September 2024 is a Sunday: the first row is the last week of August.
        {QDate(2024, 9, 15), 8, QDate(2024, 8, 25)},
        // 1 June 2024 is a Saturday.
        {QDate(2024, 6, 3), 7, QDate(2024, 5, 26)},
        // 1 May 2024 is a Wednesday.
        {QDate(2024, 5, 31), 4, QDate(2024, 4, 28)},
    };
    for (const Row &r : rows) {
        DQCalendarLogic l(r.day);
        EXPECT_EQ(l.gridOffset(), r.offset);
        const auto cells = l.cells();
        EXPECT_EQ(cells[0].date, r.firstCell);
        EXPECT_FALSE(cells[0].enabled);
        const int firstOfMonth = r.offset - 1;
        EXPECT_EQ(cells[firstOfMonth].day, 1);
        EXPECT_TRUE(cells[firstOfMonth].enabled);
        int selected = 0;
        for (const auto &c : cells)
            selected += c.selected;
        EXPECT_EQ(selected, 1);
        EXPECT_TRUE(cells[firstOfMonth + r.day.day() - 1].selected);
    }
}

TEST(CalendarLogic, ClicksKeysAndSelectors)
{
    DQCalendarLogic l(QDate(2024, 3, 15));
    // 1 March 2024 is a Friday: offset 6, so 31 March is cell 35, 1 April cell 36.
    EXPECT_FALSE(l.clickCell(36));
    EXPECT_EQ(l.selectedDate(), QDate(2024, 3, 15));
    EXPECT_TRUE(l.clickCell(35));
    EXPECT_EQ(l.selectedDate(), QDate(2024, 3, 31));
    EXPECT_FALSE(l.clickCell(0)); // 25 February

    l.select(QDate(2016, 12, 28));
    l.moveDays(7);
    EXPECT_EQ(l.selectedDate(), QDate(2017, 1, 4));
    EXPECT_EQ(l.yearSelector(), 2017);
    EXPECT_EQ(l.monthSelector(), 1);
    l.moveDays(-1);
    EXPECT_EQ(l.selectedDate(), QDate(2017, 1, 3));

    l.select(QDate(2012, 2, 29));
    l.yearChanged(2013);
    EXPECT_EQ(l.selectedDate(), QDate(2013, 2, 28));
    l.select(QDate(2013, 1, 31));
    l.monthChanged(2);
    EXPECT_EQ(l.selectedDate(), QDate(2013, 2, 28));
    l.monthChanged(13);
    EXPECT_EQ(l.selectedDate(), QDate(2014, 1, 28));
    EXPECT_EQ(l.yearSelector(), 2014);
    l.monthChanged(0);
    EXPECT_EQ(l.selectedDate(), QDate(2013, 12, 28));
}

TEST(CalendarLogic, LunarLines)
{
    struct Row {
        QDate day;
        const char *date, *lunar, *cycle;
    } rows[] = {
        {QDate(1903, 7, 1), "1903.07.01", "4236년 05월 07일 (윤달)", "계묘(癸卯)년 / 토끼"},
        {QDate(1984, 6, 1), "1984.06.01", "4317년 05월 02일 (평달)", "갑자(甲子)년 / 쥐  "},
        {QDate(2024, 2, 10), "2024.02.10", "4357년 01월 01일 (평달)", "갑진(甲辰)년 / 용"},
        // Before the lunar new year the cycle is still the previous year's.
        {QDate(2024, 2, 9), "2024.02.09", "4356년 12월 30일 (평달)", "계묘(癸卯)년 / 토끼"},
        // Outside the conversion range.
        {QDate(2101, 1, 1), "2101.01.01", "2333년 00월 00일 (평달)", ""},
    };
    for (const Row &r : rows) {
        DQCalendarLogic l(r.day);
        EXPECT_EQ(l.dateLabel(), q(r.date));
        EXPECT_EQ(l.lunarLabel(), q(r.lunar)) << r.date;
        EXPECT_EQ(l.cycleLabel(), q(r.cycle)) << r.date;
    }
}

TEST(CalendarWindow, KeysCellsAndLabels)
{
    dqtest::TempProgramFolder folder;
    TFormDQCalendar form(nullptr, QDate(2024, 3, 15));
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(form.windowTitle(), q(" 달력"));
    EXPECT_EQ(form.LabelDate->text(), q("2024.03.15"));
    EXPECT_EQ(form.AdvSpinEditYYYY->value(), 2024);
    EXPECT_EQ(form.AdvSpinEditMM->value(), 3);
    EXPECT_EQ(form.Cells[0]->text(), q("25"));
    EXPECT_FALSE(form.Cells[0]->isEnabled());
    EXPECT_EQ(form.Cells[19]->background(), QColor(255, 255, 0)); // 15 March

    // Keys reach the window even while a selector has the focus.
    form.AdvSpinEditMM->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(form.LabelDate->text(), q("2024.03.22"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    EXPECT_EQ(form.LabelDate->text(), q("2024.03.21"));
    EXPECT_EQ(form.AdvSpinEditMM->value(), 3);

    // A click on a day of the shown month selects it; one of the next month does nothing.
    QTest::mouseClick(form.Cells[36], Qt::LeftButton);
    EXPECT_EQ(form.LabelDate->text(), q("2024.03.21"));
    QTest::mouseClick(form.Cells[35], Qt::LeftButton);
    EXPECT_EQ(form.LabelDate->text(), q("2024.03.31"));
    EXPECT_EQ(form.LabelUmDay->text(), q("4357년 02월 22일 (평달)"));

    // The month selector's buttons wrap into the next year.
    form.AdvSpinEditMM->setValue(13);
    EXPECT_EQ(form.LabelDate->text(), q("2025.01.31"));
    EXPECT_EQ(form.AdvSpinEditYYYY->value(), 2025);
    EXPECT_EQ(form.AdvSpinEditMM->value(), 1);
    form.AdvSpinEditYYYY->setValue(2024);
    EXPECT_EQ(form.LabelDate->text(), q("2024.01.31"));

    // A double click selects and confirms.
    QTest::mouseDClick(form.Cells[10], Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.SelectedText(), q("2024.01.10")); // 1 January 2024 is a Monday
}

// The year is typed into its box and taken by Enter (the window stays open, the next Enter
// confirms); PageUp and PageDown step it a year back and on.
TEST(CalendarWindow, TheYearIsTypedOrSteppedByKeys)
{
    dqtest::TempProgramFolder folder;
    TFormDQCalendar form(nullptr, QDate(2026, 3, 15));
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.AdvSpinEditYYYY->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), "1984");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(form.LabelDate->text(), q("1984.03.15"));
    EXPECT_TRUE(form.isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
    EXPECT_EQ(form.LabelDate->text(), q("1983.03.15"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    EXPECT_EQ(form.LabelDate->text(), q("1985.03.15"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.SelectedText(), q("1985.03.15"));
}

// The year box has the keyboard when the calendar opens; a year typed there, or with the caret
// in the month box, is taken by the arrow keys and by F12 as well as by Enter.
TEST(CalendarWindow, AYearTypedWithoutEnterIsTakenByTheNextKey)
{
    dqtest::TempProgramFolder folder;
    struct Case {
        const char *name;
        bool monthBoxFirst;
        Qt::Key key;
        const char *expected;
        bool confirmed;
    };
    const Case cases[] = {
        {"down", false, Qt::Key_Down, "1984.03.22", false},
        {"left", false, Qt::Key_Left, "1984.03.14", false},
        {"page-up", false, Qt::Key_PageUp, "1983.03.15", false},
        {"f12", false, Qt::Key_F12, "1984.03.15", true},
        {"typed in the month box", true, Qt::Key_Up, "1984.03.08", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TFormDQCalendar form(nullptr, QDate(2026, 3, 15));
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        if (c.monthBoxFirst)
            form.AdvSpinEditMM->setFocus();
        else
            EXPECT_TRUE(form.AdvSpinEditYYYY->hasFocus());
        for (char digit : std::string("1984")) // each key where the keyboard is by then
            QTest::keyClick(QApplication::focusWidget(), digit);
        QTest::keyClick(QApplication::focusWidget(), c.key);
        EXPECT_EQ(form.LabelDate->text(), q(c.expected));
        EXPECT_EQ(form.AdvSpinEditYYYY->value(), q(c.expected).left(4).toInt());
        EXPECT_EQ(form.result() == QDialog::Accepted, c.confirmed);
        if (!c.confirmed) {
            // The next year typed replaces the one shown.
            QTest::keyClicks(QApplication::focusWidget(), "2001");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_EQ(form.AdvSpinEditYYYY->value(), 2001);
            EXPECT_TRUE(form.LabelDate->text().startsWith(q("2001.03.")));
        }
    }
}

TEST(CalendarWindow, PickDateConfirmsWithF12AndCancelsWithEscape)
{
    dqtest::TempProgramFolder folder;
    auto pressLater = [](Qt::Key key) {
        QTimer::singleShot(0, [key] {
            QWidget *dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            QTest::keyClick(dialog, Qt::Key_Right);
            QTest::keyClick(dialog, key);
        });
    };
    QString date;
    pressLater(Qt::Key_F12);
    EXPECT_TRUE(xPickDate(date));
    EXPECT_EQ(date, QDate::currentDate().addDays(1).toString("yyyy.MM.dd"));

    pressLater(Qt::Key_Escape);
    EXPECT_FALSE(xPickDate(date));
    EXPECT_EQ(date, QDate::currentDate().addDays(1).toString("yyyy.MM.dd")); // handed back all the same
    EXPECT_TRUE(QFile::exists(folder.file("LOG/DQPOSITION.INI")));
}

TEST(CalendarWindow, Screenshot)
{
    dqtest::TempProgramFolder folder;
    TFormDQCalendar form(nullptr, QDate(1903, 7, 1));
    form.show();
    QApplication::processEvents();
    const QString file = dqtest::buildOutputFolder() + "/calendar.png";
    EXPECT_TRUE(form.grab().save(file));
}

// A date box's calendar opens as a dialog of the window the box stands in.
TEST(CalendarWindow, PickedFromAWindowOpensAsItsDialog)
{
    QWidget caller;
    caller.show();
    caller.activateWindow();
    QApplication::setActiveWindow(&caller);
    QApplication::processEvents();
    QWidget *parentSeen = nullptr;
    QTimer::singleShot(0, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog) {
            ADD_FAILURE() << "no calendar shown";
            return;
        }
        parentSeen = dialog->parentWidget();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QString date = QStringLiteral("2026.12.14");
    xPickDate(date);
    EXPECT_EQ(parentSeen, &caller);
}
