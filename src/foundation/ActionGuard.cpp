/*
 * Claims the caller's flag and, only when it was free, counts the action and disables the sender;
 * the destructor undoes just those steps.
 */
#include "ActionGuard.h"

#include <QVariant>

namespace {
int gRunning = 0;
}

ActionGuard::ActionGuard(bool &running, QObject *sender)
    : running_(running)
    , entered_(!running)
{
    if (!entered_)
        return;
    running_ = true;
    ++gRunning;
    if (sender) {
        const QVariant enabled = sender->property("enabled");
        if (enabled.isValid()) {
            sender_ = sender;
            senderWasEnabled_ = enabled.toBool();
            sender->setProperty("enabled", false);
        }
    }
}

ActionGuard::~ActionGuard()
{
    if (!entered_)
        return;
    running_ = false;
    --gRunning;
    // The QPointer is null if the sender was destroyed during the action.
    if (sender_)
        sender_->setProperty("enabled", senderWasEnabled_);
}

bool ActionGuard::anyRunning()
{
    return gRunning > 0;
}
