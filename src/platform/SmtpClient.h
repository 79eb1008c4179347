#pragma once
// Sends one HTML e-mail to one recipient over SMTP with libcurl: a connection of its own,
// STARTTLS when the server offers it, AUTH LOGIN when the server offers it and a user is given
// (another mechanism the server offers when it has no LOGIN). The message is our own MIME: text/html in the given character set (the
// text encoded in it), base64 body, subject and display name RFC 2047-encoded.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>

namespace dq {

struct SmtpAccount {
    QString host;
    int port = 25;
    QString user;
    QString password;
    int timeoutMs = 30000;
    // Called again and again while the client waits for the server (every 50 ms at most):
    // the caller lets its window work there; false gives the message up at once.
    std::function<bool()> keepWaiting;
};

struct MailMessage {
    QString fromAddress;
    QString toAddress;
    QString toName;
    QString subject;
    QString html;
    QByteArray charset = "euc-kr"; // "euc-kr" (code page 949) or "UTF-8"
};

class SmtpClient {
public:
    // True when the server accepted the message; otherwise *error says why (for logs and
    // the test message; it never holds the password).
    static bool send(const SmtpAccount &account, const MailMessage &message, QString *error = nullptr);
    // The message as it goes on the wire (CRLF line ends).
    static QByteArray compose(const MailMessage &message, const QDateTime &now = QDateTime::currentDateTime());
    // "=?charset?B?...?=" of text, or the text itself when it is plain ASCII.
    static QByteArray encodeWord(const QString &text, const QByteArray &charset);
};

} // namespace dq
