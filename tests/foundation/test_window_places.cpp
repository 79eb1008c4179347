// Where a window that comes up without the keyboard goes so that it hides least of another
// program's dialog that has it: on a 1366 x 768 screen, a window of 800 x 600 (at least
// 400 x 300) and a dialog in various places.
#include "WindowRule.h"

#include <QRect>
#include <QString>

#include <string>

#include <gtest/gtest.h>

namespace {

std::string text(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

TEST(WindowPlaces, AWindowHidesLeastOfTheDialogThatHasTheKeyboard)
{
    const QRect screen(0, 0, 1366, 768);
    const QSize least(400, 300);
    struct Case {
        const char *what;
        QRect window, dialog, placed;
    };
    const Case cases[] = {
        {"apart from the dialog: where it is", {10, 10, 800, 600}, {900, 100, 300, 200}, {10, 10, 800, 600}},
        {"room on the dialog's right: there, shrunk to the room", {10, 10, 800, 600}, {0, 60, 700, 400}, {700, 10, 666, 600}},
        {"no room, the dialog over most of the screen: at its size, flush with an edge, where it hides least",
         {10, 10, 800, 600}, {70, 50, 1228, 653}, {0, 168, 800, 600}},
        {"a maximised window: hidden alike everywhere, so where it is", {10, 10, 800, 600}, {0, 0, 1366, 768}, {10, 10, 800, 600}},
    };
    for (const Case &c : cases) {
        const QRect placed = dq::placeCoveringLeast(c.window, least, c.dialog, screen);
        EXPECT_EQ(text(placed), text(c.placed)) << c.what;
        EXPECT_TRUE(screen.contains(placed)) << c.what;
    }
}

} // namespace
