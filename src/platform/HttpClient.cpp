#include "HttpClient.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace dq {

namespace {

size_t appendBody(char *data, size_t size, size_t count, void *userdata)
{
    static_cast<QByteArray *>(userdata)->append(data, qsizetype(size * count));
    return size * count;
}

struct CurlDeleter {
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};

} // namespace

void curlGlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpReply HttpClient::post(const QString &url, const QByteArray &body, const HttpPostOptions &options)
{
    HttpReply reply;
    curlGlobalInit();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        reply.error = QStringLiteral("HTTP client could not be created");
        return reply;
    }
    const QByteArray u = url.toUtf8();
    std::unique_ptr<curl_slist, ListDeleter> headers;
    {
        curl_slist *h = curl_slist_append(nullptr, ("Content-Type: " + options.contentType).constData());
        h = curl_slist_append(h, "Expect:"); // no 100-continue round trip
        headers.reset(h);
    }
    char errbuf[CURL_ERROR_SIZE] = {0};
    CURL *c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, u.constData());
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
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

    const CURLcode rc = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    reply.status = int(status);
    if (rc != CURLE_OK) {
        reply.error = QString::fromUtf8(errbuf[0] ? errbuf : curl_easy_strerror(rc));
        return reply;
    }
    if (status < 200 || status > 299) {
        reply.error = QStringLiteral("HTTP status %1").arg(status);
        return reply;
    }
    reply.ok = true;
    return reply;
}

QByteArray formUrlEncode(const QByteArray &bytes, bool upperHex)
{
    const char *hex = upperHex ? "0123456789ABCDEF" : "0123456789abcdef";
    QByteArray out;
    out.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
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
