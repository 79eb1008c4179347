#pragma once
// xModule: the shared free functions every window stands on (settings, folders, rights,
// text, number and date helpers, message windows). No state is kept between calls.

#include <QString>
#include <functional>

// ---- Message windows ---------------------------------------------------------------

// One button. Backslashes in Text show as slashes. Always true.
bool xMessage(const QString &text);
// Yes or no; true exactly when the user answered yes.
bool xMessageYN(const QString &text);

// The seam through which tests and unattended runs answer message windows without a
// screen. While an answerer is installed no window is shown: the answerer receives the
// text as the window would show it and, for a question, returns the answer.
struct MessageEvent {
    enum Kind { Message, Question } kind;
    QString text;
};
using MessageAnswerer = std::function<bool(const MessageEvent &)>;
// Installs answerer (empty: windows are shown again); returns the previous one.
MessageAnswerer xSetMessageAnswerer(MessageAnswerer answerer);
