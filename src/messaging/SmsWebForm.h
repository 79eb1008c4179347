#pragma once
// Form posts to the SMS vendors' web services: fields in a fixed order joined by "&", a
// field with an empty value left out, free-text fields URL-encoded over code page 949 with
// upper-case hex, a fixed browser user agent, and a fixed reply in place of a failed request.

#include <QByteArray>
#include <QString>

class SmsWebForm {
public:
    static inline const QByteArray kUserAgent =
        "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0; .NET CLR 2.0.50727; .NET CLR 1.1.4322)";

    SmsWebForm &add(const char *name, const QString &value, bool encode = false);
    QByteArray body() const { return body_; }

    // POSTs the body to base + path; the reply (CP949) or failureReply when the request
    // failed (no host set, no connection, an error status).
    QString post(const QString &base, const QString &path, const QString &failureReply) const;
    // Uploads a file as the multipart part fieldName; the reply or failureReply.
    static QString upload(const QString &base, const QString &path, const QString &fieldName, const QString &file,
                          const QString &failureReply);
    static QByteArray encode(const QString &text);

private:
    QByteArray body_;
};
