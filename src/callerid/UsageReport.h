#pragma once
// The two usage reports the caller-ID engine posts to the maker's web service: the start of
// the devices (device model and KT service in use) and the KT account's telephone numbers.
// They go only to the host set in <data folder>\LOG\DQCALLER.INI [TELEPHONY] ReportHost
// (none by default: nothing is sent). Every field value is form-encoded from code page 949;
// the reply is not read and a failure to connect is silent.

#include "CallerSettings.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

// The shared telephony settings of the data folder.
struct TelephonySettings {
    // The KT service's partner key, sent with every KT login and sign-up.
    static inline const QString kDefaultPartnerKey = QStringLiteral("3b9e41d07c58f2a6e1d94b7a0c63f85e29d1b4c7");
    QString partnerKey = kDefaultPartnerKey; // [TELEPHONY] PartnerKey
    QString reportHost;                      // [TELEPHONY] ReportHost: "host[:port]" or an http:// address
    static TelephonySettings load(const QString &dataFolder);
};

class UsageReport {
public:
    static inline const QString kStartPath = QStringLiteral("/call/csprogram/csMemCall.asp");
    static inline const QString kNumbersPath = QStringLiteral("/call/csprogram/csMemCallQook.asp");
    static inline const QByteArray kUserAgent =
        "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0; .NET CLR 2.0.50727; .NET CLR 1.1.4322)";

    // MODE, PCIDIS ("X" when caller ID is off, else the model), KTOAIS ("H" when KT is in
    // use, else "X"), KTOALM (today "YYYY.MM.DD") and KTOAID (the KT account ID).
    static QByteArray startFields(const CallerSettings &settings, const QDate &today);
    // MODE and KTOATL (the numbers joined by ",").
    static QByteArray numbersFields(const QStringList &numbers);
    // The address for path on host; empty when no host is set.
    static QString url(const QString &host, const QString &path);
    // Posts body to url and waits (a few seconds at most). False when nothing was sent or no
    // reply came; callers ignore it.
    static bool post(const QString &url, const QByteArray &body);
};
