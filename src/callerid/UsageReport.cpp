/*
 * Builds the form bodies and the address of the usage reports and posts them. startFields() or
 * numbersFields() gives the body and url() the address, and post() takes both. A host that is not
 * set gives an empty address, which post() answers with false before any connection is tried, so
 * callers need no test of their own. No state is kept between calls.
 */
#include "UsageReport.h"

#include "Cp949.h"
#include "HttpClient.h"
#include "IniFile.h"

namespace {

QByteArray field(const char *name, const QString &value)
{
    // A character code page 949 cannot hold goes as UTF-8 rather than stopping the report.
    const auto bytes = dq::cp949::tryEncode(value);
    // The name goes in as it is, only the value is encoded, so a "&" or "=" typed into a value
    // cannot split the body.
    return QByteArray(name) + '=' + dq::formUrlEncode(bytes ? *bytes : value.toUtf8());
}

} // namespace

TelephonySettings TelephonySettings::load(const QString &dataFolder)
{
    TelephonySettings s;
    const dq::IniFile ini(dataFolder + QStringLiteral("/LOG/DQCALLER.INI"));
    const QString section = QStringLiteral("TELEPHONY");
    const QString key = ini.readString(section, QStringLiteral("PartnerKey"), s.partnerKey).trimmed();
    // A lone "_" counts as unset, like a blank, and leaves the default key in place.
    if (!key.isEmpty() && key != QLatin1String("_"))
        s.partnerKey = key;
    s.reportHost = ini.readString(section, QStringLiteral("ReportHost"), QString()).trimmed();
    if (s.reportHost == QLatin1String("_"))
        s.reportHost.clear();
    return s;
}

QByteArray UsageReport::startFields(const CallerSettings &s, const QDate &today)
{
    return field("MODE", QStringLiteral("GUEST")) + '&'
        + field("PCIDIS", s.callerIdOff ? QStringLiteral("X") : s.model) + '&'
        + field("KTOAIS", s.ktInUse ? QStringLiteral("H") : QStringLiteral("X")) + '&'
        + field("KTOALM", today.toString(QStringLiteral("yyyy.MM.dd"))) + '&' + field("KTOAID", s.ktUser);
}

QByteArray UsageReport::numbersFields(const QStringList &numbers)
{
    return field("MODE", QStringLiteral("GUEST")) + '&' + field("KTOATL", numbers.join(QLatin1Char(',')));
}

QString UsageReport::url(const QString &host, const QString &path)
{
    const QString h = host.trimmed();
    if (h.isEmpty())
        return {};
    QString base = h.contains(QStringLiteral("://")) ? h : QStringLiteral("http://") + h;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + path;
}

bool UsageReport::post(const QString &url, const QByteArray &body)
{
    if (url.isEmpty())
        return false;
    dq::HttpPostOptions options;
    options.userAgent = kUserAgent;
    options.timeoutMs = 5000;
    return dq::HttpClient::post(url, body, options).ok;
}
