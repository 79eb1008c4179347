/*
 * Sends single HTTP requests through libcurl and turns each outcome into an HttpReply. post(),
 * postFile() and get() only fill a Request; perform() sets up the handle, runs it through
 * curlPerformWaiting() and sorts the result into cancelled, transport error, bad status or
 * success. Nothing is kept between requests except the once-only libcurl setup, which the FTP
 * client shares. formUrlEncode() stands apart: callers use it to prepare a body, as post() sends
 * its bytes unchanged.
 */
#include "HttpClient.h"

#include "CurlWait.h"

#include <QFile>
#include <QFileInfo>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace dq {

namespace {

// Called once for each piece that arrives, so it appends; returning less than the full count would
// make libcurl fail the transfer.
size_t appendBody(char *data, size_t size, size_t count, void *userdata)
{
    static_cast<QByteArray *>(userdata)->append(data, qsizetype(size * count));
    return size * count;
}

struct CurlDeleter {
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
};
struct MimeDeleter {
    void operator()(curl_mime *m) const { curl_mime_free(m); }
};
struct ListDeleter {
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};

} // namespace

void curlGlobalInit()
{
    // Threads arriving together wait here until the first has finished the setup.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

namespace {

enum class Method { Post, PostFile, Get };

// The three names matter only for PostFile; Get ignores the body too.
struct Request {
    Method method = Method::Post;
    QByteArray body;
    QByteArray fieldName, fileName, partContentType;
};

// Declared ahead because the public methods come before its definition; both unnamed namespace
// blocks are the same namespace within this source file.
HttpReply perform(const QString &url, const Request &req, const HttpPostOptions &options);

} // namespace

HttpReply HttpClient::post(const QString &url, const QByteArray &body, const HttpPostOptions &options)
{
    Request r;
    r.body = body;
    return perform(url, r, options);
}

HttpReply HttpClient::postFile(const QString &url, const QString &fieldName, const QString &localFile,
                               const QByteArray &partContentType, const HttpPostOptions &options)
{
    QFile f(localFile);
    if (!f.open(QIODevice::ReadOnly)) {
        HttpReply reply;
        reply.error = QStringLiteral("cannot read %1").arg(localFile);
        return reply;
    }
    Request r;
    r.method = Method::PostFile;
    // The whole file is held in memory for the length of the request.
    r.body = f.readAll();
    r.fieldName = fieldName.toUtf8();
    // Only the last path component is sent, so the server does not see the local folder.
    r.fileName = QFileInfo(localFile).fileName().toUtf8();
    r.partContentType = partContentType;
    return perform(url, r, options);
}

HttpReply HttpClient::get(const QString &url, const HttpPostOptions &options)
{
    Request r;
    r.method = Method::Get;
    return perform(url, r, options);
}

namespace {

HttpReply perform(const QString &url, const Request &req, const HttpPostOptions &options)
{
    HttpReply reply;
    curlGlobalInit();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        reply.error = QStringLiteral("HTTP client could not be created");
        return reply;
    }
    const QByteArray u = url.toUtf8();
    // libcurl does not copy the header list, so it must live until the transfer is over.
    std::unique_ptr<curl_slist, ListDeleter> headers;
    {
        curl_slist *h = nullptr;
        // For PostFile libcurl writes this header itself, since it must carry the boundary between
        // the parts; a GET has no body to describe.
        if (req.method == Method::Post)
            h = curl_slist_append(h, ("Content-Type: " + options.contentType).constData());
        h = curl_slist_append(h, "Expect:"); // no 100-continue round trip
        headers.reset(h);
    }
    char errbuf[CURL_ERROR_SIZE] = {0};
    CURL *c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, u.constData());
    std::unique_ptr<curl_mime, MimeDeleter> mime;
    if (req.method == Method::Post) {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        // libcurl keeps only this pointer, so req.body must stay unchanged until the transfer
        // ends. The size is given explicitly so that a zero byte does not cut the body short.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, req.body.constData());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(req.body.size()));
    } else if (req.method == Method::PostFile) {
        mime.reset(curl_mime_init(c));
        curl_mimepart *part = curl_mime_addpart(mime.get());
        curl_mime_name(part, req.fieldName.constData());
        // Copies the bytes into the part; the explicit length lets binary files with zero bytes
        // through.
        curl_mime_data(part, req.body.constData(), size_t(req.body.size()));
        curl_mime_filename(part, req.fileName.constData());
        curl_mime_type(part, req.partContentType.constData());
        curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());
    } else {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    if (!options.userAgent.isEmpty())
        curl_easy_setopt(c, CURLOPT_USERAGENT, options.userAgent.constData());
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(options.timeoutMs));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);

    const CURLcode rc = curlPerformWaiting(c, options.whileWaiting);
    long status = 0;
    // Read before the result is checked, so a reply that breaks off after its status line still
    // shows its code; without a reply it stays 0.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    reply.status = int(status);
    if (rc == CURLE_ABORTED_BY_CALLBACK) {
        reply.error = QStringLiteral("cancelled");
        return reply;
    }
    if (rc != CURLE_OK) {
        reply.error = QString::fromUtf8(errbuf[0] ? errbuf : curl_easy_strerror(rc));
        return reply;
    }
    // Redirects are not followed, so a 302 ends here as "HTTP status 302", with the body received
    // kept in the reply.
    if (status < 200 || status > 299) {
        reply.error = QStringLiteral("HTTP status %1").arg(status);
        return reply;
    }
    reply.ok = true;
    return reply;
}

} // namespace

// With lower-case digits "a b+" becomes "a+b%2b": a real plus is escaped, so it cannot be mistaken
// for a blank.
QByteArray formUrlEncode(const QByteArray &bytes, HexCase hexCase)
{
    const char *hex = hexCase == HexCase::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
    QByteArray out;
    // Room for the longest case, where each byte turns into three characters.
    out.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
        // char may be signed; unsigned keeps the table index within 0 to 15. Byte 0xB0 gives
        // hex[11] and hex[0], so "%b0".
        const auto b = static_cast<unsigned char>(ch);
        const bool kept = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9')
            || b == '*' || b == '@' || b == '.' || b == '_' || b == '-' || b == '$' || b == '!' || b == '\''
            || b == '(' || b == ')';
        if (kept) {
            out.append(char(b));
        } else if (b == ' ') {
            out.append('+');
        } else {
            out.append('%');
            out.append(hex[b >> 4]);
            out.append(hex[b & 0x0F]);
        }
    }
    return out;
}

} // namespace dq
