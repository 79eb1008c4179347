#pragma once
// A small HTTP client for the form posts the system sends to outside services (backup log,
// usage reports, app-server sync). One connection per request, no cookies, no redirects.
// Runs on the calling thread and blocks until the reply has arrived or the time-out hits.

#include <QByteArray>
#include <QString>

namespace dq {

struct HttpReply {
    bool ok = false;    // the request went out and a 2xx reply came back
    int status = 0;     // HTTP status code; 0 when no reply came
    QByteArray body;    // the reply body as received
    QString error;      // why ok is false (connection, time-out or status), for logs
};

struct HttpPostOptions {
    QByteArray contentType = "application/x-www-form-urlencoded";
    QByteArray userAgent;       // empty: none sent
    int timeoutMs = 30000;      // whole request, connection included
};

class HttpClient {
public:
    // POSTs body as given (no further encoding) to url ("http://host[:port]/path").
    static HttpReply post(const QString &url, const QByteArray &body, const HttpPostOptions &options = {});
};

// Sets up libcurl once per process; every network client calls it before its first use.
void curlGlobalInit();

// Form-URL encoding of bytes as the services expect them: ASCII letters, digits and
// * @ . _ - $ ! ' ( ) kept, a blank as "+", every other byte as "%" and two lower-case
// hexadecimal digits (upper-case ones when upperHex). Texts are encoded to code page 949 by
// the caller first.
QByteArray formUrlEncode(const QByteArray &bytes, bool upperHex = false);

} // namespace dq
