/*
 * Finds the PC's public address from a web page and reports it by SMS to the user's own phone. A
 * check fetches and parses the page, compares the result with the address and day stored in an INI
 * file, sends when either differs, and stores both after a confirmed send. The text "ERROR" stands
 * for a missing or unreadable address throughout. Page, send and date are replaceable functions,
 * so a check can run without network or vendor.
 */
#include "MyIpNotifier.h"

#include "Cp949.h"
#include "HttpClient.h"
#include "IniFile.h"
#include "SmsSettings.h"
#include "WinPath.h"
#include "xModule.h"
#include "xSMS.h"

#include <QDir>

#include <arpa/inet.h>

namespace {

dq::IniFile ipIni()
{
    QDir().mkpath(dq::winJoin(dq::programFolder(), QStringLiteral("LOG")));
    return dq::IniFile(xProgramLogPath(QStringLiteral("DQIP.INI")));
}

bool isAddress(const QString &text)
{
    const QByteArray a = text.toLatin1();
    // 45 characters is the longest text form of an IPv6 address. Comparing Latin-1 with UTF-8
    // rejects text outside ASCII, where the two encodings differ.
    if (a.isEmpty() || a.size() > 45 || text.toLatin1() != text.toUtf8())
        return false;
    unsigned char buf[16];
    return inet_pton(AF_INET, a.constData(), buf) == 1 || inet_pton(AF_INET6, a.constData(), buf) == 1;
}

} // namespace

MyIpNotifier::MyIpNotifier()
{
    fetchPage = [] {
        const QString host = SmsSettings::host(QStringLiteral("MyIP"));
        if (host.isEmpty())
            return QString();
        dq::HttpPostOptions o;
        o.timeoutMs = 15000;
        const dq::HttpReply r = dq::HttpClient::get(host + QLatin1Char('/'), o);
        return r.ok ? QString::fromLatin1(r.body) : QString();
    };
    send = [](TxSMS &sms) {
        xSmsSend(sms);
        return sms.Confirmed;
    };
}

MyIpSettings MyIpNotifier::load()
{
    const dq::IniFile ini = ipIni();
    MyIpSettings s;
    // Only an exact "Y" switches the reports on; a missing key reads as off.
    s.on = ini.readString("SET", "OKIP", "N") == QLatin1String("Y");
    s.phone = ini.readString("SET", "PHONE", s.phone);
    s.ip = ini.readString("SET", "IP", s.ip);
    s.date = ini.readString("SET", "DATE", s.date);
    s.message = ini.readString("SET", "MSG", s.message);
    return s;
}

// Writes IP and DATE too, so start from load(): a fresh MyIpSettings would overwrite them with
// placeholders and cause another report.
void MyIpNotifier::save(const MyIpSettings &s)
{
    dq::IniFile ini = ipIni();
    ini.writeStrings({{"SET", "OKIP", s.on ? "Y" : "N"},
                      {"SET", "PHONE", s.phone},
                      {"SET", "DATE", s.date},
                      {"SET", "IP", s.ip},
                      {"SET", "MSG", s.message}});
}

QString MyIpNotifier::parseReply(const QString &reply)
{
    QString t = reply;
    // A bare IPv6 address such as "::1" contains colons itself and must not be cut at the first
    // one.
    if (const int colon = t.indexOf(QLatin1Char(':')); colon >= 0 && !isAddress(t.trimmed()))
        t = t.mid(colon + 1);
    // Cut only after the colon step, since a page that opens with a tag would otherwise be left
    // empty.
    if (const int lt = t.indexOf(QLatin1Char('<')); lt >= 0)
        t = t.left(lt);
    t = t.trimmed();
    return isAddress(t) ? t : QStringLiteral("ERROR");
}

TxSMS MyIpNotifier::request(const QString &phone, const QString &address, const QString &message, bool autoSend)
{
    TxSMS sms;
    sms.Mode = QStringLiteral("P");
    sms.Name = QStringLiteral("원격");
    sms.Phone = phone;
    sms.SenderNo = phone;
    sms.Message = address + QStringLiteral("\r\n") + message;
    sms.AutoSend = autoSend;
    return sms;
}

QString MyIpNotifier::fetchPublicIP() const
{
    const QString reply = fetchPage ? fetchPage() : QString();
    return reply.isEmpty() ? QStringLiteral("ERROR") : parseReply(reply);
}

// Does not look at the on setting; whoever runs the timer has to.
bool MyIpNotifier::check()
{
    const QString address = fetchPublicIP();
    if (address == QLatin1String("ERROR"))
        return false;
    MyIpSettings s = load();
    const QString day = xDateToText(today());
    if (address == s.ip && s.date == day)
        return false;
    TxSMS sms = request(s.phone, address, s.message, true);
    if (!send(sms))
        return false; // tried again at the next check
    // Writes just these two keys, so a phone or text changed during the send is not put back to
    // the values loaded before it.
    dq::IniFile ini = ipIni();
    ini.writeStrings({{"SET", "IP", address}, {"SET", "DATE", day}});
    return true;
}
