/*
 * Collects a form body field by field through chained add calls and posts it, or uploads a file
 * without using that body, giving the reply decoded from CP949 or the caller's failure text.
 */
#include "SmsWebForm.h"

#include "Cp949.h"
#include "HttpClient.h"

QByteArray SmsWebForm::encode(const QString &text)
{
    // The text becomes CP949 bytes before escaping, so the escapes stand for bytes, not
    // characters: "가" gives %B0%A1.
    return dq::formUrlEncode(dq::cp949::encode(text), dq::HexCase::Upper);
}

SmsWebForm &SmsWebForm::add(const char *name, const QString &value, bool encodeValue)
{
    if (value.isEmpty())
        return *this;
    if (!body_.isEmpty())
        body_ += '&';
    body_ += name;
    body_ += '=';
    // An unencoded value goes in raw, so one that may hold "&" or "=" needs encodeValue, or it
    // would break the field apart.
    body_ += encodeValue ? encode(value) : dq::cp949::encode(value);
    return *this;
}

namespace {
dq::HttpPostOptions options()
{
    dq::HttpPostOptions o;
    o.userAgent = SmsWebForm::kUserAgent;
    o.timeoutMs = 30000;
    return o;
}
} // namespace

QString SmsWebForm::post(const QString &base, const QString &path, const QString &failureReply) const
{
    if (base.isEmpty())
        return failureReply;
    const dq::HttpReply r = dq::HttpClient::post(base + path, body_, options());
    return r.ok ? dq::cp949::decode(r.body) : failureReply;
}

QString SmsWebForm::upload(const QString &base, const QString &path, const QString &fieldName, const QString &file,
                           const QString &failureReply)
{
    if (base.isEmpty())
        return failureReply;
    const dq::HttpReply r = dq::HttpClient::postFile(base + path, fieldName, file, "application/unknown", options());
    return r.ok ? dq::cp949::decode(r.body) : failureReply;
}
