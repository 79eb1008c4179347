#pragma once
// The window a user sees while the program waits for a lock another PC holds (a row being
// saved, a table's index in a save): from kShownAfter on, which file it waits for and for how
// long so far, and "취소" (or Esc), which ends the wait. A cancelled wait fails as a wait that
// ran out does: the lock is not taken and nothing is written. The window goes when the wait
// ends.
//
// While it shows, the program answers the user (the window is painted, its button works)
// but does nothing else of its own: other windows take no input (the notice is modal) and
// timers wait until the lock wait is over, so no other work of the program runs in the
// middle of the one that waits.

#include <QWidget>

#include <chrono>
#include <functional>

namespace dq {

class LockWaitNotice {
public:
    static constexpr std::chrono::milliseconds kShownAfter{2000};

    // Shows the waits of the calling thread from now on. Does nothing without a QApplication
    // or off its thread. Called once by each program at start; a second call changes nothing.
    static void install();
    // Stops showing them (tests).
    static void uninstall();

    // Tests only: called with the notice each time it is shown.
    static void setShownHookForTests(std::function<void(QWidget *notice)> hook);
    // The notice while it shows, else nullptr.
    static QWidget *current();
};

} // namespace dq
