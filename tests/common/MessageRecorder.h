#pragma once
// Records the message windows a test causes and answers questions from a queue.
#include "xModule.h"

#include <QList>
#include <QStringList>
#include <QUrl>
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

// Records the pages a test has the program open (xOpenUrl, help pages) instead of opening them;
// opens tells whether the desktop "could" open them.
class UrlRecorder {
public:
    UrlRecorder()
    {
        previous_ = xSetUrlOpener([this](const QUrl &url) {
            opened << url;
            return opens;
        });
    }
    ~UrlRecorder() { xSetUrlOpener(previous_); }
    UrlRecorder(const UrlRecorder &) = delete;
    UrlRecorder &operator=(const UrlRecorder &) = delete;

    QList<QUrl> opened;
    bool opens = true;

private:
    UrlOpener previous_;
};

} // namespace dqtest
