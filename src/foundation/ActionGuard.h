#pragma once
// Keeps a long action from starting a second time while it runs.
//
// Long loops let the event queue run at every step (the progress windows do) so that
// their cancel button, timers and repaints work. The same queue can deliver another
// click on the button or menu item that started the loop, or the timer that did; without
// a guard the action would start again inside itself. Each action keeps a flag:
//
//     static bool running = false;
//     ActionGuard guard(running, sender());   // sender: disabled while the action runs
//     if (!guard)
//         return;                             // already running: this start is dropped
//
// The flag is cleared and the sender's enabled state restored when the guard goes.

#include <QObject>
#include <QPointer>

class ActionGuard {
public:
    explicit ActionGuard(bool &running, QObject *sender = nullptr);
    ~ActionGuard();
    ActionGuard(const ActionGuard &) = delete;
    ActionGuard &operator=(const ActionGuard &) = delete;

    bool entered() const { return entered_; }
    explicit operator bool() const { return entered_; }

    // True while any guarded action runs (timers that touch tables can wait for it).
    static bool anyRunning();

private:
    bool &running_;
    bool entered_;
    QPointer<QObject> sender_;
    bool senderWasEnabled_ = false;
};
