// The font dialog and the date-range dialog: rules without a screen, then the windows.
#include "DQScope92Logic.h"
#include "FontChangeLogic.h"
#include "TestSupport.h"
#include "uFontChange.h"
#include "xDQScope92.h"
#include "xEdit.h"
#include "TextLiterals.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Shows w and waits, up to Qt's default timeout, until it is the active window, because focus
// checks and key presses depend on that. The outcome is dropped, so a window that never becomes
// active shows up only in the caller's own focus and key checks.
void showActive(QWidget *w)
{
    w->show();
    QApplication::setActiveWindow(w);
    [[maybe_unused]] bool active = QTest::qWaitForWindowActive(w);
}
} // namespace

// A caption of spaces alone counts as no name, so the title gets no " : " part; an empty sample
// text gives way to the standard sentence.
TEST(FontChangeLogic, CaptionAndSample)
{
    EXPECT_EQ(FontChangeLogic::caption(""), q(" 폰트(Font)지정"));
    EXPECT_EQ(FontChangeLogic::caption("   "), q(" 폰트(Font)지정"));
    EXPECT_EQ(FontChangeLogic::caption(q("고객목록")), q(" 폰트(Font)지정 : 고객목록"));
    EXPECT_EQ(FontChangeLogic::sample(""), q("현재 지정된 글씨체와 크기입니다"));
    EXPECT_EQ(FontChangeLogic::sample(q("가나다")), q("가나다"));
    // Spaces around the number are ignored, while text that is not a number and a size of zero
    // both fall back to 9.
    EXPECT_EQ(FontChangeLogic::sizeValue("9"), 9);
    EXPECT_EQ(FontChangeLogic::sizeValue(" 12 "), 12);
    EXPECT_EQ(FontChangeLogic::sizeValue("x"), 9);
    EXPECT_EQ(FontChangeLogic::sizeValue("0"), 9);
}

TEST(FontWindow, OpensWithTheCallersFontAndHandsBackTheChoice)
{
    dqtest::TempProgramFolder folder;
    TFormFontChange f;
    // The caller's font goes in through public fields after construction, so it has to be set
    // before the window is shown.
    f.FontName = q("굴림체");
    f.FontSize = "9";
    showActive(&f);
    EXPECT_EQ(f.windowTitle(), q(" 폰트(Font)지정"));
    EXPECT_EQ(f.LabelSample->text(), q("현재 지정된 글씨체와 크기입니다"));
    EXPECT_EQ(f.LabelSample->font().pointSize(), 9);
    // This is the family asked for, not the one drawn, so the check does not depend on the font
    // being installed. value(0) gives an empty string if the list is empty.
    EXPECT_EQ(f.LabelSample->font().families().value(0), q("굴림체"));
    EXPECT_EQ(f.ChosenFontName(), q("굴림체"));
    EXPECT_EQ(f.ChosenFontSize(), "9");
    EXPECT_GT(f.ComboBoxFont->count(), 0);

    f.SpinEditSize->setValue(12);
    EXPECT_EQ(f.LabelSample->font().pointSize(), 12);
    // The name is typed rather than picked from the list, and the sample must follow it at once.
    f.ComboBoxFont->setEditText("NanumGothicCoding");
    EXPECT_EQ(f.LabelSample->font().families().value(0), q("NanumGothicCoding"));
    // Connected before the key press, as a spy counts only later signals; a count of exactly 1
    // also rules out F12 confirming twice.
    QSignalSpy accepted(&f, &QDialog::accepted);
    QTest::keyClick(&f, Qt::Key_F12);
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_EQ(f.ChosenFontName(), q("NanumGothicCoding"));
    EXPECT_EQ(f.ChosenFontSize(), "12");

    TFormFontChange g;
    g.FontName = q("돋움체");
    g.FontSize = "10";
    g.SampleText = q("고객목록");
    showActive(&g);
    EXPECT_EQ(g.windowTitle(), q(" 폰트(Font)지정 : 고객목록"));
    EXPECT_EQ(g.LabelSample->text(), q("고객목록"));
    QTest::keyClick(&g, Qt::Key_Escape);
    EXPECT_EQ(g.result(), QDialog::Rejected);
}

// The date is passed in, so the expected values do not depend on the day of the run. The period
// opens at the first of that month and ends on the day itself.
TEST(ScopeLogic, OpeningValuesAndResults)
{
    DQScope92Logic l(QDate(2024, 3, 15));
    EXPECT_EQ(l.day(), q("2024.03.15"));
    EXPECT_EQ(l.month(), q("2024.03"));
    EXPECT_EQ(l.periodFrom(), q("2024.03.01"));
    EXPECT_EQ(l.periodTo(), q("2024.03.15"));

    struct Row {
        DQScope92Logic::Choice choice;
        int kind;
        const char *from, *to;
    } rows[] = {
        {DQScope92Logic::Day, 1, "2024.03.15", ""},
        {DQScope92Logic::Month, 2, "2024.03", ""},
        {DQScope92Logic::Period, 3, "2024.03.20", "2024.03.01"}, // returned as typed
    };
    for (const Row &r : rows) {
        // Each row passes the same four texts, so the choice alone decides which come back: Month
        // yields "2024.03" and an empty ToDate. The period's start lies after its end here, and
        // the two are not swapped.
        const auto res = DQScope92Logic::confirm(r.choice, "2024.03.15", "2024.03", "2024.03.20", "2024.03.01");
        EXPECT_EQ(res.Kind, r.kind);
        EXPECT_EQ(res.FromDate, q(r.from));
        EXPECT_EQ(res.ToDate, q(r.to));
    }
    // Kind 0 stands for cancelling, apart from the 1, 2 and 3 of the choices.
    EXPECT_EQ(DQScope92Logic::cancelled().Kind, 0);
}

// Each block builds a new window, so no choice or typed text carries over from the one before.
TEST(ScopeWindow, DayMonthPeriodAndCancel)
{
    dqtest::TempProgramFolder folder;
    {
        TFormDQScope92 s(nullptr, QDate(2024, 3, 15));
        showActive(&s);
        EXPECT_EQ(s.windowTitle(), q(" 범위설정"));
        EXPECT_TRUE(s.RadioButtonDay->isChecked());
        EXPECT_EQ(s.xEditDay->GetText(), q("2024.03.15"));
        EXPECT_EQ(s.xEditMonth->GetText(), q("2024.03"));
        EXPECT_EQ(s.xEditFrom->GetText(), q("2024.03.01"));
        EXPECT_EQ(s.xEditTo->GetText(), q("2024.03.15"));
        // Only the chosen kind's field is on view; isVisible() can be true only once the window
        // itself is shown.
        EXPECT_TRUE(s.xEditDay->isVisible());
        EXPECT_FALSE(s.xEditMonth->isVisible());
        EXPECT_TRUE(s.xEditDay->hasFocus());
        // Enter in the day field goes to the OK button; F12 confirms.
        QTest::keyClick(s.xEditDay, Qt::Key_Return);
        EXPECT_TRUE(s.BitBtnOK->hasFocus());
        QTest::keyClick(s.BitBtnOK, Qt::Key_F12);
        EXPECT_EQ(s.result(), QDialog::Accepted);
        EXPECT_EQ(s.Kind, 1);
        EXPECT_EQ(s.FromDate, q("2024.03.15"));
    }
    {
        TFormDQScope92 s(nullptr, QDate(2024, 3, 15));
        showActive(&s);
        s.RadioButtonMonth->click();
        EXPECT_TRUE(s.xEditMonth->isVisible());
        EXPECT_FALSE(s.xEditDay->isVisible());
        EXPECT_TRUE(s.xEditMonth->hasFocus());
        // Home puts the caret before the first digit, so the six digits replace 2024.03 from the
        // start; the field keeps the dot itself, giving 2023.11.
        QTest::keyClick(s.xEditMonth, Qt::Key_Home);
        QTest::keyClicks(s.xEditMonth, "202311");
        s.BitBtnOK->click();
        EXPECT_EQ(s.Kind, 2);
        EXPECT_EQ(s.FromDate, q("2023.11"));
    }
    {
        TFormDQScope92 s(nullptr, QDate(2024, 3, 15));
        showActive(&s);
        s.RadioButtonPeriod->click();
        EXPECT_TRUE(s.xEditFrom->hasFocus());
        EXPECT_TRUE(s.xEditTo->isVisible());
        // Nothing was typed, so the opening period comes back unchanged.
        s.BitBtnOK->click();
        EXPECT_EQ(s.Kind, 3);
        EXPECT_EQ(s.FromDate, q("2024.03.01"));
        EXPECT_EQ(s.ToDate, q("2024.03.15"));
    }
    {
        TFormDQScope92 s(nullptr, QDate(2024, 3, 15));
        showActive(&s);
        // Escape goes to the field, not the window, so it must cancel from where the caret stands.
        QTest::keyClick(s.xEditDay, Qt::Key_Escape);
        EXPECT_EQ(s.result(), QDialog::Rejected);
        EXPECT_EQ(s.Kind, 0);
    }
    // Checked once all four windows are destroyed, while the temporary folder still exists.
    EXPECT_TRUE(QFile::exists(folder.file("LOG/DQPOSITION.INI")));
}
