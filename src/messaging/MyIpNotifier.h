#pragma once
// Tells the user by SMS what this PC's public internet address is: once a minute (while on)
// the address page is read; a changed address, or the first check of a new day, sends an
// automatic SMS. Settings in <program folder>\LOG\DQIP.INI [SET]. IP and DATE are stored only
// after the vendor confirmed the send, so a failed report is tried again at the next check.

#include <QDate>
#include <QString>
#include <functional>

class TxSMS;

struct MyIpSettings {
    bool on = false;
    QString phone = QStringLiteral("010-");
    QString ip = QStringLiteral("xxx.xxx.xxx");
    QString date = QStringLiteral("0000.00.00");
    QString message = QStringLiteral("좋은 하루되세요");
};

class MyIpNotifier {
public:
    MyIpNotifier();

    static MyIpSettings load();
    static void save(const MyIpSettings &s);
    // The address in a page's reply (after the first ":", before the first "<", trimmed);
    // "ERROR" when that is not an IPv4 or IPv6 address.
    static QString parseReply(const QString &reply);
    // The request of a report: to and from the phone, the address and the text.
    static TxSMS request(const QString &phone, const QString &address, const QString &message, bool autoSend);

    // GET of the page; "ERROR" on any failure.
    QString fetchPublicIP() const;
    // One timer tick; true when a report went out and was confirmed.
    bool check();

    // Seams: the page (default: GET of DQUSER.INI [SMSHOST] MyIP), the send (default:
    // xSmsSend, confirmed by the vendor) and today.
    std::function<QString()> fetchPage;
    std::function<bool(TxSMS &)> send;
    std::function<QDate()> today = [] { return QDate::currentDate(); };
};
