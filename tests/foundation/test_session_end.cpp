// A logout ends the program as its own exit does: open windows are closed and may refuse.
#include "SessionEnd.h"

#include <QCloseEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A window with work not yet saved whose owner answers "no" to leaving it.
class UnsavedWindow : public QWidget {
public:
    bool refuse = true;
    int asked = 0;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        ++asked;
        if (refuse)
            event->ignore();
        else
            event->accept();
    }
};

// A window that lives as long as the program: closing only hides it.
class HidingWindow : public QWidget {
protected:
    void closeEvent(QCloseEvent *event) override
    {
        hide();
        event->ignore();
    }
};

} // namespace

TEST(SessionEndTest, AWindowThatRefusesKeepsTheSessionAndOnlyAskedWindowsClose)
{
    QWidget main;
    UnsavedWindow record;
    QWidget list;
    HidingWindow engine;
    main.show();
    record.show();
    list.show();
    engine.show();
    auto endProgram = [&main] { return xCloseTopLevelWindows(&main) && main.close(); };

    EXPECT_FALSE(xSessionMayEnd(true, endProgram)) << "the unsaved window said no";
    EXPECT_EQ(record.asked, 1);
    EXPECT_TRUE(record.isVisible());
    EXPECT_TRUE(main.isVisible()) << "the program goes on after a refusal";

    // Without leave to ask, nothing is closed: no question could be shown.
    EXPECT_TRUE(xSessionMayEnd(false, endProgram));
    EXPECT_EQ(record.asked, 1);
    EXPECT_TRUE(main.isVisible());

    record.refuse = false;
    engine.show();
    EXPECT_TRUE(xSessionMayEnd(true, endProgram)) << "a window that hides on close does not refuse";
    EXPECT_FALSE(engine.isVisible());
    EXPECT_FALSE(record.isVisible());
    EXPECT_FALSE(list.isVisible());
    EXPECT_FALSE(main.isVisible());
}
