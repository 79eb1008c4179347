#pragma once
// Records the message windows a test causes and answers questions from a queue.
#include "xModule.h"

#include <QStringList>
#include <deque>

namespace dqtest {

class MessageRecorder {
public:
    MessageRecorder()
    {
        previous_ = xSetMessageAnswerer([this](const MessageEvent &e) {
            (e.kind == MessageEvent::Question ? questions : messages) << e.text;
            if (e.kind != MessageEvent::Question)
                return true;
            if (answers.empty())
                return false;
            const bool a = answers.front();
            answers.pop_front();
            return a;
        });
    }
    ~MessageRecorder() { xSetMessageAnswerer(previous_); }
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    QStringList messages;       // texts of xMessage, as shown
    QStringList questions;      // texts of xMessageYN
    std::deque<bool> answers;   // answers to the next questions (false when empty)

private:
    MessageAnswerer previous_;
};

} // namespace dqtest
