#pragma once
// A small HTTP client for the form posts the system sends to outside services (backup log,
// usage reports, app-server sync). One connection per request, no cookies, no redirects.
// Runs on the calling thread until the reply has arrived, the time-out hits or the caller's
// whileWaiting gives the request up.

#include <QByteArray>
#include <QString>

#include <functional>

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
    // Called on the calling thread again and again (every few hundredths of a second) while
    // the request waits for the network; false gives the request up (it fails, error
    // "cancelled"). Not set: the call just blocks until the reply or the time-out.
    std::function<bool()> whileWaiting;
};

class HttpClient {
public:
    // POSTs body as given (no further encoding) to url ("http://host[:port]/path").
    static HttpReply post(const QString &url, const QByteArray &body, const HttpPostOptions &options = {});
    // POSTs one file as multipart form data: a part named fieldName holding the file's
    // bytes under its name, with partContentType. A file that cannot be read fails
    // without a request.
    static HttpReply postFile(const QString &url, const QString &fieldName, const QString &localFile,
                              const QByteArray &partContentType, const HttpPostOptions &options = {});
    // GETs url; the reply as for post.
    static HttpReply get(const QString &url, const HttpPostOptions &options = {});
};

// Sets up libcurl once per process; every network client calls it before its first use.
void curlGlobalInit();

// Form-URL encoding of bytes as the services expect them: ASCII letters, digits and
// * @ . _ - $ ! ' ( ) kept, a blank as "+", every other byte as "%" and two hexadecimal
// digits, lower-case (the backup log) or upper-case (the SMS vendors). Texts are encoded
// to code page 949 by the caller first.
enum class HexCase { Lower, Upper };
QByteArray formUrlEncode(const QByteArray &bytes, HexCase hexCase = HexCase::Lower);

} // namespace dq
