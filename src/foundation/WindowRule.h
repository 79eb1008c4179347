#pragma once
// WindowRule: how every window of DQRUN and DQCaller opens and closes relative to the window
// that called it. One rule for all of them, applied by an application-wide event filter that
// every program gets when its QApplication is created:
//
// - A dialog (a modal window, or a dialog or tool window without a parent) belongs to its
//   caller: the window that was active when it was shown. It is made transient for that
//   window, so the window manager keeps it above the caller, stay-on-top callers included.
// - A window shown while another of ours is active is raised and activated once it is on the
//   screen (unless it asks to be shown without activating).
// - When a window closes while it still has the keyboard, the caller is activated again and
//   its focused widget gets the keyboard back. After a message window, a line edit that gets
//   the keyboard back has its text selected, so what the user types next replaces it.
// - A window opened from a stay-on-top caller is lifted into the caller's layer while it is
//   shown, so it does not open behind it; the lift ends when it closes. So is a window opened
//   from another one that gets the keyboard while a stay-on-top window of ours overlaps it:
//   the window the keys go to is the one seen.
// - No window is placed over the main window's bar (setReservedBar), so its buttons stay
//   within reach even under a stay-on-top window. Once a shown window is framed, its frame is
//   brought inside the screen (and below the bar when it fits there), however it was placed.
// - A function key that no widget of the window and not the window itself takes clicks the
//   button whose caption names it ("확인[F12]", "상태확인(F8)"), when one is shown and enabled.
// - The stay-on-top hint itself is given only through setStaysOnTop(), to the windows that
//   must keep above others. A stay-on-top window that comes up without taking the keyboard
//   (showWithoutKeyboard) comes up on top of every window, placed where it hides least of the
//   window of ours that has the keyboard (beside it where there is room) and of the window
//   that opened that one where this hides no more of it; the keyboard stays there. So it does
//   over a record window and over the question, search, ledger or picker that one opened, a
//   dialog or a message window: a window manager raises a modal window's owner with it, so
//   the one with the keyboard is not raised over it. As that window closes and the keyboard
//   goes back, it is raised again over the window that gets it, until the user clicks into a
//   window. Only over another such window that has the keyboard (the big popup the user types
//   a memo in, the call list) it stays below, placed where it hides least of it. While another
//   program has the keyboard (on X, as the window manager names it), a stay-on-top window of
//   ours that comes up is on top of every window and leaves the keyboard where it is; when the
//   window that has it is a dialog, ours is placed where it hides least of it.
//
// GUI thread only.

#include <QPointer>
#include <QString>
#include <QWidget>

class QAbstractButton;

namespace dq {

// The window a window about to open belongs to: the active modal window, else the active
// window, else the window that was active last and is still shown. Null when there is none.
QWidget *callerWindow();

// The parent for a dialog created by code that has no widget at hand (report runners,
// message windows): callerWindow().
QWidget *dialogParent();

// While it lives, the windows opened belong to caller (when it is shown): a window's own
// messages shown while it is not active yet (while it is being shown) come above it and give
// the keyboard back to it.
class CallerScope {
public:
    explicit CallerScope(QWidget *caller);
    ~CallerScope();
    CallerScope(const CallerScope &) = delete;
    CallerScope &operator=(const CallerScope &) = delete;

private:
    QPointer<QWidget> previous_;
    bool active_ = false;
};

// Shows window as opened from caller (a key such as F7, a pop-up item, a jump from another
// window): shown, restored when minimised, raised and activated, also when it was shown
// already. When it closes the keyboard goes back to caller. caller may be null (the active
// window is taken).
void showFromCaller(QWidget *window, QWidget *caller = nullptr);

// Shows a stay-on-top window that tells something (a call) without taking the keyboard: on top
// of every window, placed where it hides least of the window of this program that has the
// keyboard (a record window, a question, search, ledger or picker it opened, a dialog), and of
// the window that opened that one where this hides no more of it (placeCoveringLeast); raised
// again over the window the keyboard goes back to as that one closes. Only another such window
// that has the keyboard is kept above it; it is placed where it hides least of that one.
// A window placed out of the way starts from the size it was given (chosenSize), so it takes
// the room there is now, not the room an earlier call found.
// While another program has the keyboard it comes up on top of every window, that program's
// included; when that program's window is a dialog, it is placed where it hides least of it.
// Restores it when minimised.
void showWithoutKeyboard(QWidget *window);

// Where a frame (outer, at least minimum) goes on available so that it leaves keep uncovered:
// outer itself when it does not cover keep; else within the roomiest band beside keep (left,
// right, above or below it), as near its place and as large as the band allows. Null when no
// band holds minimum.
QRect placeBeside(const QRect &outer, const QSize &minimum, const QRect &keep, const QRect &available);
// Where a frame goes on available so that it hides least of keep: placeBeside where a band
// holds it; else at its size (brought within available) where it covers the least of keep,
// the nearest to its place of those that cover as much.
QRect placeCoveringLeast(const QRect &outer, const QSize &minimum, const QRect &keep, const QRect &available);
// The same, and where it hides least of alsoKeep (the window that opened keep) when that place
// hides no more of keep.
QRect placeCoveringLeast(const QRect &outer, const QSize &minimum, const QRect &keep, const QRect &alsoKeep,
                         const QRect &available);

// The window flags of a window that stays on top: flags plus the stay-on-top hint. For
// constructors; setStaysOnTop() is the same for a window already made.
Qt::WindowFlags stayOnTop(Qt::WindowFlags flags);
// Gives window the stay-on-top hint (or takes it away). Call before the window is first shown.
void setStaysOnTop(QWidget *window, bool on = true);
// Whether window stays on top, by its own hint or lifted by its caller.
bool staysOnTop(const QWidget *window);

// The caller remembered for window while it is shown; null when none.
QWidget *callerOf(const QWidget *window);

// Marks window as a message window (see the header comment).
void markMessageWindow(QWidget *window);

// Puts the window's frame (title bar included) at framePos. Before a window is first on the
// screen its frame is not known yet and a plain move() would place its inside there, one title
// bar lower than stored; this places it by the frame other windows got, and corrects the place
// once the window manager has framed it. xReadPosition places every window through it.
void placeFrameAt(QWidget *window, QPoint framePos);

// The size window was given (by its owner or the user) while it has the size it was shrunk to
// by showWithoutKeyboard to make room; else its size. A window that stores its size stores this,
// so the room a call's window found is not kept as the size chosen for it.
QSize chosenSize(const QWidget *window);

// Where the window's frame stands (its top-left corner): the frame's place also while Qt has
// not learned the frame a shown window got. xWritePosition stores it.
QPoint framePlace(const QWidget *window);

// The main window's bar (menu and tool bar), which no other window may cover: a window placed
// by xReadPosition keeps its top edge below reservedTop(). Null: nothing is reserved.
void setReservedBar(QWidget *bar);
// The first screen row below the reserved bar, frame included; 0 when none is shown.
int reservedTop();

// The shown, enabled button of window whose caption names the function key (Qt::Key_F1 ..
// Qt::Key_F12) as "[F12]" or "(F12)"; null when none.
QAbstractButton *captionButton(QWidget *window, int key);

// Installs the rule on the running application. Done automatically when a QApplication is
// created; calling it again does nothing.
void installWindowRule();

} // namespace dq
