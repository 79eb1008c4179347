/*
 * Builds a base64 MIME message and hands it to libcurl as an upload that a read callback feeds
 * piece by piece. send composes the message once, then makes up to two tries that differ only in
 * the login mechanism asked for; each has its own handle, read position and Watch. The debug
 * callback notes in Watch whether an AUTH command went out, and that decides whether a denied
 * login may be tried again.
 */
#include "SmtpClient.h"

#include "Cp949.h"
#include "CurlWait.h"
#include "HttpClient.h"

#include <QLocale>
#include <curl/curl.h>

#include <cstring>
#include <memory>

namespace dq {

namespace {

// Any charset other than UTF-8 gives code page 949 bytes, while the headers carry the name as
// given, so it has to be one of the two that MailMessage lists.
QByteArray encodeText(const QString &text, const QByteArray &charset)
{
    return charset.compare("UTF-8", Qt::CaseInsensitive) == 0 ? text.toUtf8() : cp949::encode(text);
}

// Control characters, tabs and DEL count as not plain, so such a text gets encoded; an empty text
// is plain.
bool plainAscii(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x7F || c.unicode() < 0x20)
            return false;
    return true;
}

QByteArray address(const QString &a)
{
    // Angle brackets, line breaks and quotes cannot reach the header from an address.
    QByteArray out = a.trimmed().toUtf8();
    out.replace('\r', "").replace('\n', "").replace('<', "").replace('>', "");
    return out;
}

struct Upload {
    QByteArray data;
    qsizetype at = 0;
};

// Copies what fits and moves the position on: with a 16384-byte buffer a 20000-byte message goes
// as 16384 and then 3616 bytes. At the end it returns 0, which libcurl takes as the end of the
// upload.
size_t smtpClientReadChunk(char *buffer, size_t size, size_t count, void *userdata)
{
    auto *u = static_cast<Upload *>(userdata);
    const size_t n = qMin<size_t>(size * count, size_t(u->data.size() - u->at));
    std::memcpy(buffer, u->data.constData() + u->at, n);
    u->at += qsizetype(n);
    return n;
}

} // namespace

// For example "é" in UTF-8 is the bytes C3 A9 and becomes "=?UTF-8?B?w6k=?=".
QByteArray SmtpClient::encodeWord(const QString &text, const QByteArray &charset)
{
    if (plainAscii(text))
        return text.toUtf8();
    return "=?" + charset + "?B?" + encodeText(text, charset).toBase64() + "?=";
}

QByteArray SmtpClient::compose(const MailMessage &m, const QDateTime &now)
{
    QByteArray out;
    // The zone as a numeric offset, the only form RFC 5322 asks for ("+0000" for UTC).
    const int offset = now.offsetFromUtc() / 60;
    // The sign is taken apart from the digits so that division works on a positive number: -210
    // minutes gives "-", "03" and "30", and 540 gives "+0900".
    const QByteArray zone = (offset < 0 ? "-" : "+")
        + QByteArray::number(qAbs(offset) / 60).rightJustified(2, '0') + QByteArray::number(qAbs(offset) % 60).rightJustified(2, '0');
    // The C locale keeps day and month names English, as mail headers need, whatever the system's
    // language.
    out += "Date: " + QLocale::c().toString(now, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")).toLatin1() + zone + "\r\n";
    out += "From: <" + address(m.fromAddress) + ">\r\n";
    // A line break would end the header and a quote would end the quoted name, so both are
    // dropped; a name left empty leaves out the quoted part.
    const QString name = m.toName.trimmed().remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).remove(QLatin1Char('"'));
    out += "To: " + (name.isEmpty() ? QByteArray() : "\"" + encodeWord(name, m.charset) + "\" ") + "<" + address(m.toAddress)
        + ">\r\n";
    QString subject = m.subject;
    subject.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    out += "Subject: " + encodeWord(subject, m.charset) + "\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: text/html; charset=" + m.charset + "\r\n";
    out += "Content-Transfer-Encoding: base64\r\n\r\n";
    // Base64 keeps the body 7-bit, and 76 characters is the MIME limit for a line: 120 bytes
    // become 160 characters, in lines of 76, 76 and 8.
    const QByteArray body = encodeText(m.html, m.charset).toBase64();
    for (qsizetype i = 0; i < body.size(); i += 76)
        out += body.mid(i, 76) + "\r\n";
    return out;
}

namespace {

// What one try of a send saw: whether an AUTH command went out.
struct Watch {
    bool authSent = false;
};

// libcurl passes the SMTP commands it sends as CURLINFO_HEADER_OUT. The data is not
// null-terminated, hence the size check before the compare.
int smtpClientDebug(CURL *, curl_infotype type, char *data, size_t size, void *userdata)
{
    if (type == CURLINFO_HEADER_OUT && size >= 5 && std::memcmp(data, "AUTH ", 5) == 0)
        static_cast<Watch *>(userdata)->authSent = true;
    return 0;
}

} // namespace

bool SmtpClient::send(const SmtpAccount &a, const MailMessage &m, QString *error)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (a.host.trimmed().isEmpty())
        return fail(QStringLiteral("SMTP 서버명이 지정되지 않았습니다"));
    curlGlobalInit();
    const QByteArray url = "smtp://" + a.host.trimmed().toUtf8() + ":" + QByteArray::number(a.port);
    const QByteArray user = a.user.trimmed().toUtf8(), pass = a.password.trimmed().toUtf8();
    const QByteArray from = "<" + address(m.fromAddress) + ">", to = "<" + address(m.toAddress) + ">";
    const QByteArray message = compose(m);
    // AUTH LOGIN first; a server that does not offer it is asked again with what it offers
    // (nothing was sent then: the refusal comes before any AUTH command).
    for (const char *mechanism : {"AUTH=LOGIN", "AUTH=*"}) {
        std::unique_ptr<CURL, void (*)(CURL *)> curl(curl_easy_init(), curl_easy_cleanup);
        if (!curl)
            return fail(QStringLiteral("SMTP client could not be created"));
        CURL *c = curl.get();
        // A fresh position for each try, so a second one sends the message from its first byte.
        Upload upload{message, 0};
        curl_slist *rcpt = curl_slist_append(nullptr, to.constData());
        std::unique_ptr<curl_slist, void (*)(curl_slist *)> rcptGuard(rcpt, curl_slist_free_all);
        char errbuf[CURL_ERROR_SIZE] = {0};
        Watch watch;
        curl_easy_setopt(c, CURLOPT_URL, url.constData());
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp");
        if (!user.isEmpty()) {
            curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
            curl_easy_setopt(c, CURLOPT_PASSWORD, pass.constData());
            curl_easy_setopt(c, CURLOPT_LOGIN_OPTIONS, mechanism);
        }
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
        curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
        curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, smtpClientReadChunk);
        curl_easy_setopt(c, CURLOPT_READDATA, &upload);
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(upload.data.size()));
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(a.timeoutMs));
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
        curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, smtpClientDebug);
        curl_easy_setopt(c, CURLOPT_DEBUGDATA, &watch);
        // Without verbose mode libcurl does not call the debug function and authSent would stay
        // false; with that function set, nothing is printed to stderr.
        curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
        const CURLcode rc = curlPerformWaiting(c, a.keepWaiting);
        if (rc == CURLE_OK)
            return true;
        // Judged before the login case, so a cancelled send does not go on to the second
        // mechanism.
        if (rc == CURLE_ABORTED_BY_CALLBACK)
            return fail(QStringLiteral("메일 전송을 중단하였습니다"));
        // Denied with no AUTH sent means that no mechanism could be agreed on. Once AUTH went out
        // the server refused the login itself, and another try would only repeat the rejected
        // password.
        if (rc == CURLE_LOGIN_DENIED && !watch.authSent && !user.isEmpty())
            continue;
        return fail(QString::fromUtf8(errbuf[0] ? errbuf : curl_easy_strerror(rc)));
    }
    // Reached only when both tries were denied before an AUTH command.
    return fail(QStringLiteral("SMTP 서버가 로그인 방식을 제공하지 않습니다"));
}

} // namespace dq
