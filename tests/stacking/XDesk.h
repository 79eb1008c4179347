#pragma once
// The X desk as the window manager keeps it, and a user's hands on it. The test programs of
// this folder run on an X server of their own with openbox (run_under_x.sh): keys and clicks
// go through the X server (xdotool), so they reach the window the window manager gave the
// keyboard, as a user's keys do; what is on top and what is active is read back from the
// root window's properties (xprop).
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace xdesk {

// Whether the program runs on an X server (QT_QPA_PLATFORM=xcb).
bool onX();

// The managed windows, bottom to top (_NET_CLIENT_LIST_STACKING).
QList<quint64> stacking();
// The window that has the keyboard (_NET_ACTIVE_WINDOW); 0 when none.
quint64 activeWindow();
// Whether upper is stacked above lower.
bool above(const QWidget *upper, const QWidget *lower);
// Where the window manager put a window's frame (its top-left corner), read from the X server;
// none while the window is not framed yet.
std::optional<QPoint> frameTopLeft(const QWidget *window);
// The whole frame of a shown window (title bar and borders included) as the X server has it;
// none while the window is not framed yet.
std::optional<QRect> frame(const QWidget *window);
// The X window of a top-level widget.
quint64 xid(const QWidget *window);

// Windows of any program, by their X window: the uppermost whose title holds text (0 when
// none), and whether upper is stacked above lower.
quint64 windowTitled(const QString &text);
bool above(quint64 upper, quint64 lower);
std::optional<QRect> frame(quint64 window);
// Whether upper is stacked above lower and their frames meet (what of lower it hides).
bool covers(quint64 upper, quint64 lower);
// How many pixels of lower's frame upper hides (0 when it is below lower).
qint64 coveredArea(quint64 upper, quint64 lower);
// What of keep a frame of that size hides at the screen's least covering corner: the most a
// window placed where it hides least of keep may hide of it.
qint64 leastAtACorner(QSize size, QRect keep);
// Whether the window is mapped and seen on the screen (not withdrawn, not minimised).
bool viewable(quint64 window);
// A frame as "x,y wxh"; "-" for none.
QString placeText(const std::optional<QRect> &frame);
// The desk from the bottom up, a line a window: its title and frame, the one with the
// keyboard marked. For a failure's message.
QString deskText();

// The visible top-level window of a class (or whose type name holds className), the newest
// first; null when none.
QWidget *shown(const char *className);
// Whether the window is shown and has the keyboard, for Qt and for the window manager.
bool hasKeyboard(const QWidget *w);

// Keys as xdotool names them ("F9", "Escape", "Return", "ctrl+a"), one after the other.
void keys(const QStringList &names);
// Text typed key by key (ASCII).
void type(const QString &text);
// A click at a point of a widget (button 1 left, 3 right).
void click(const QWidget *w, QPoint at, int button = 1);

// Runs the event loop until condition is true or ms have passed; the final value.
bool waitUntil(const std::function<bool()> &condition, int ms = 5000);

// The share of a window's pixels on the screen that differ from what the window paints itself
// (0: the screen shows the window as it is; a window closed over it and left painted there
// makes it large).
double staleShare(QWidget *w);

// A screenshot of the whole screen into the build folder's test output.
void screenshot(const QString &name);

// Steps that go on while modal windows run their own event loops: each step waits until its
// condition is true, then acts (checks, keys). run() turns the event loop until every step
// has acted; a step that is not ready in time fails the test, and the modal windows still
// open are closed so the test can end.
class Steps {
public:
    Steps &then(const QString &what, std::function<bool()> ready, std::function<void()> act = {});
    bool run(int msPerStep = 8000);

private:
    struct Step {
        QString what;
        std::function<bool()> ready;
        std::function<void()> act;
    };
    QList<Step> steps_;
};

} // namespace xdesk
