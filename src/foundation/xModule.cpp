#include "xModule.h"

#include <QMessageBox>

namespace {
MessageAnswerer &answerer()
{
    static MessageAnswerer a;
    return a;
}
} // namespace

MessageAnswerer xSetMessageAnswerer(MessageAnswerer a)
{
    MessageAnswerer old = std::move(answerer());
    answerer() = std::move(a);
    return old;
}

bool xMessage(const QString &text)
{
    QString shown = text;
    shown.replace('\\', '/');
    if (answerer()) {
        answerer()({MessageEvent::Message, shown});
        return true;
    }
    QMessageBox::information(nullptr, QStringLiteral(" 확인"), shown.replace('\r', '\n'));
    return true;
}

bool xMessageYN(const QString &text)
{
    if (answerer())
        return answerer()({MessageEvent::Question, text});
    QString shown = text;
    return QMessageBox::question(nullptr, QStringLiteral(" 확인"), shown.replace('\r', '\n')) == QMessageBox::Yes;
}
