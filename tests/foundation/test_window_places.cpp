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

// A call's window over a dialog of ours (a record window's question) with the record window
// that opened it below: clear of both where there is room, else it hides least of the dialog,
// and of the record window where that hides no more of the dialog.
TEST(WindowPlaces, AWindowHidesLeastOfTheDialogAndOfTheWindowThatOpenedIt)
{
    const QRect screen(0, 0, 1366, 768);
    const QSize least(718, 170);
    struct Case {
        const char *what;
        QRect window, dialog, opener, placed;
    };
    const Case cases[] = {
        {"room beside the record window: there, clear of both", {10, 10, 802, 625}, {200, 250, 300, 150}, {0, 54, 500, 600},
         {500, 10, 802, 625}},
        {"a question amid a wide record window: above it, over the record window's top only",
         {8, 0, 802, 625}, {430, 306, 507, 177}, {12, 54, 1024, 705}, {8, 0, 802, 306}},
        {"the room beside the opener hides more of the dialog than a place at the smaller size",
         {9, 0, 802, 625}, {20, 100, 792, 625}, {442, 0, 924, 545}, {564, 0, 802, 223}},
        {"no opener: the dialog alone, below it", {10, 10, 800, 600}, {0, 60, 700, 400}, {}, {10, 460, 800, 308}},
    };
    for (const Case &c : cases) {
        const QRect placed = dq::placeCoveringLeast(c.window, least, c.dialog, c.opener, screen);
        EXPECT_EQ(text(placed), text(c.placed)) << c.what;
        EXPECT_TRUE(screen.contains(placed)) << c.what;
    }
}

} // namespace
