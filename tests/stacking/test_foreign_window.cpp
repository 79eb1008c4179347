// Another program's window goes away just as a stay-on-top window of ours comes up while that
// program has the keyboard: ours is put to rest below a window that is no longer there. Some
// window managers (openbox) crash on such a request, and with them every window on the user's
// desk loses its frame. The window manager must go on: it still runs, and frames and activates
// what is shown next.
#include "XDesk.h"

#include "WindowRule.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstring>

#include <gtest/gtest.h>

using xdesk::waitUntil;

namespace {

// The window manager's own check window (_NET_SUPPORTING_WM_CHECK) still exists: it is gone
// with the window manager's process.
bool windowManagerRuns()
{
    QProcess root;
    root.start("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
    if (!root.waitForFinished(5000))
        return false;
    const QRegularExpressionMatch m = QRegularExpression("window id # (0x[0-9a-f]+)").match(QString::fromLatin1(root.readAllStandardOutput()));
    return m.hasMatch() && QProcess::execute("xprop", {"-id", m.captured(1), "_NET_WM_NAME"}) == 0;
}

// A window of a program of its own: a second connection to the X server.
class OtherProgram {
public:
    OtherProgram()
    {
        c_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c_))
            return;
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        window_ = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 200, 200, 500, 300, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, 0, nullptr);
        const char title[] = "다른 프로그램";
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, std::strlen(title), title);
        xcb_map_window(c_, window_);
        xcb_flush(c_);
    }
    ~OtherProgram() { xcb_disconnect(c_); }
    quint64 window() const { return window_; }
    void close()
    {
        xcb_destroy_window(c_, window_);
        xcb_flush(c_);
    }

private:
    xcb_connection_t *c_ = nullptr;
    xcb_window_t window_ = 0;
};

TEST(ForeignWindowOnX, AWindowOfOursShownAsTheOtherProgramsWindowGoesLeavesTheWindowManagerRunning)
{
    ASSERT_TRUE(xdesk::onX()) << "runs on an X server with a window manager (run_under_x.sh)";
    QWidget mine;
    mine.resize(300, 200);
    mine.show();
    ASSERT_TRUE(waitUntil([&] { return xdesk::hasKeyboard(&mine); }));

    OtherProgram other;
    ASSERT_TRUE(waitUntil([&] { return xdesk::frame(other.window()).has_value(); })) << "the other program's window is framed";
    QProcess::execute("xdotool", {"windowactivate", "--sync", QString::number(other.window())});
    ASSERT_TRUE(waitUntil([&] {
        return xdesk::activeWindow() == other.window() && QGuiApplication::applicationState() != Qt::ApplicationActive;
    })) << "the other program has the keyboard";

    // A stay-on-top window of ours comes up (a call's window) and the other program closes its
    // window in the same moment.
    QWidget onTop;
    dq::setStaysOnTop(&onTop);
    onTop.resize(300, 150);
    onTop.show();
    other.close();

    ASSERT_TRUE(waitUntil([&] { return xdesk::frame(&onTop).has_value(); })) << "our window is framed";
    QTest::qWait(1500); // the time a crashing window manager takes to go
    ASSERT_TRUE(windowManagerRuns()) << "the window manager went down";

    // It still frames and activates what comes next.
    QWidget next;
    next.resize(250, 120);
    next.show();
    next.activateWindow();
    EXPECT_TRUE(waitUntil([&] { return xdesk::hasKeyboard(&next) && xdesk::frame(&next).has_value(); }));
}

} // namespace
