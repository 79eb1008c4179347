// Progress windows and the guard that keeps a running action from starting again.
#include "ActionGuard.h"
#include "ProgressLogic.h"
#include "TestSupport.h"
#include "uProgress.h"
#include "uProgressTerm.h"
#include "TextLiterals.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
} // namespace

TEST(ProgressLogic, Texts)
{
    EXPECT_EQ(ProgressLogic::frameCaption(q("  자료 정리 ")), q(" 자료 정리 "));
    ProgressLogic l;
    l.setMaximum(250);
    l.step();
    l.step();
    EXPECT_EQ(l.countLabel(l.step()), q("3 / 250"));
    l.setCount(10);
    EXPECT_EQ(l.step(), 11);
    EXPECT_EQ(l.positionLabel(5), q("5"));
    l.setMaximum(100);
    EXPECT_EQ(l.positionLabel(5), QString());
}

TEST(ProgressWindows, CountsAndLabels)
{
    dqtest::TempProgramFolder folder;
    TFormProgressTerm term;
    EXPECT_EQ(term.windowTitle(), q(" 진행상태"));
    EXPECT_FALSE(term.Cancelled());
    term.SetTitle(q("고객 자료 "));
    term.SetMax(250);
    term.show();
    EXPECT_EQ(term.GroupBoxTitle->title(), q(" 고객 자료 "));
    EXPECT_EQ(term.pos(), QPoint(100, 100));
    term.StepIt();
    term.StepIt();
    term.StepIt();
    EXPECT_EQ(term.LabelCount->text(), q("3 / 250"));
    EXPECT_EQ(term.ProgressBar->value(), 3);
    term.SetPosition(120);
    EXPECT_EQ(term.LabelCount->text(), q("120 / 250"));
    EXPECT_EQ(term.BitBtnStop->text(), q("작업중단[F12]"));

    TFormProgress plain;
    EXPECT_EQ(plain.LabelCount->text(), q("0"));
    plain.SetMax(80);
    plain.show();
    // Neither window is modal.
    EXPECT_EQ(term.windowModality(), Qt::NonModal);
    EXPECT_EQ(plain.windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    plain.SetPosition(40);
    EXPECT_EQ(plain.LabelCount->text(), QString());
    EXPECT_EQ(plain.ProgressBar->value(), 40);
    plain.SetMax(800);
    plain.SetPosition(640);
    EXPECT_EQ(plain.LabelCount->text(), q("640"));
    // Escape does not hide a window whose loop goes on.
    QTest::keyClick(&plain, Qt::Key_Escape);
    EXPECT_TRUE(plain.isVisible());
}

TEST(ProgressWindows, F12StopsTheLoop)
{
    dqtest::TempProgramFolder folder;
    TFormProgressTerm term;
    term.SetMax(1000);
    term.show();
    int steps = 0;
    // The key arrives through the event queue that the loop's steps let run.
    QTimer::singleShot(0, [&] { QTest::keyClick(&term, Qt::Key_F12); });
    for (int i = 0; i < 1000; ++i) {
        ++steps;
        term.StepIt();
        if (term.Cancelled())
            break;
    }
    EXPECT_TRUE(term.Cancelled());
    EXPECT_LT(steps, 1000);
    EXPECT_FALSE(term.isVisible());
    // Escape is not a way out: only the button stops the loop.
    TFormProgressTerm other;
    other.show();
    QTest::keyClick(&other, Qt::Key_Escape);
    EXPECT_TRUE(other.isVisible());
    EXPECT_FALSE(other.Cancelled());
}

// A button that runs a long loop with a progress window: clicks that arrive while the loop
// lets events run must not start the loop again inside itself.
TEST(ProgressWindows, RunningActionIsNotEnteredAgain)
{
    dqtest::TempProgramFolder folder;
    QWidget window;
    auto *button = new QPushButton("run", &window);
    window.show();
    int started = 0;
    int depth = 0;
    int deepest = 0;
    bool running = false;
    QObject::connect(button, &QPushButton::clicked, [&] {
        ActionGuard guard(running, button);
        if (!guard)
            return;
        ++started;
        ++depth;
        deepest = std::max(deepest, depth);
        EXPECT_FALSE(button->isEnabled());
        EXPECT_TRUE(ActionGuard::anyRunning());
        TFormProgressTerm progress;
        progress.SetMax(20);
        progress.show();
        EXPECT_EQ(progress.windowModality(), Qt::NonModal);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        for (int i = 0; i < 20; ++i) {
            if (i == 2) {
                // A second start while running: by a queued click and by a direct call.
                QTimer::singleShot(0, button, [&] { button->click(); });
                QMetaObject::invokeMethod(button, "clicked", Qt::QueuedConnection, Q_ARG(bool, false));
            }
            progress.StepIt();
            if (progress.Cancelled())
                break;
        }
        --depth;
    });
    button->click();
    QApplication::processEvents();
    EXPECT_EQ(started, 1);
    EXPECT_EQ(deepest, 1);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(running);
    EXPECT_FALSE(ActionGuard::anyRunning());
    // Once finished it starts again normally.
    button->click();
    EXPECT_EQ(started, 2);
}

TEST(ProgressWindows, GuardRestoresAMenuAction)
{
    QAction action("작업");
    bool running = false;
    {
        ActionGuard outer(running, &action);
        EXPECT_TRUE(outer.entered());
        EXPECT_FALSE(action.isEnabled());
        ActionGuard inner(running, &action);
        EXPECT_FALSE(inner.entered());
    }
    EXPECT_TRUE(action.isEnabled());
    EXPECT_FALSE(running);
    // A sender that was disabled before stays disabled.
    action.setEnabled(false);
    {
        ActionGuard g(running, &action);
        EXPECT_TRUE(g.entered());
    }
    EXPECT_FALSE(action.isEnabled());
}
