#pragma once
// The per-PC SMS settings: DQUSER.INI [SMS] (vendor choice, accounts, send options), the
// hosts of the vendors' services (DQUSER.INI [SMSHOST], empty until set: an unset host acts
// as a failed connection) and the vendor keys kept in the data folder's LOG\DQSMSKEY.INI.

#include <QList>
#include <QString>

namespace SmsSettings {

QString read(const QString &key, const QString &def);
bool write(const QString &key, const QString &value);

bool askBeforeSend(); // [SMS] ANSW = "Y"
bool skipRepeats();   // [SMS] DUPE = "Y", default "Y"

// ID and password of an account, trimmed, "_" when absent.
QString accountId(const QString &idKey);

// A service's base address ("http://host[:port]"), empty when unset. Keys: "Munjane",
// "MunjaneGroup", "MSoft", "MSoftFtp" (a host name), "Surem", "Namoo", "Usage", "MyIP".
QString host(const QString &service);
void setHost(const QString &service, const QString &base);
// The services whose addresses the SMS account window offers, in its order, with their labels.
struct HostField {
    const char *key;
    const char *label;
};
const QList<HostField> &hostFields();
// The message of a vendor whose address is not set: where to type it.
QString hostMissingText(const QString &service);

// A vendor key from <data folder>\LOG\DQSMSKEY.INI, the built-in value as default.
QString vendorKey(const QString &section, const QString &key, const QString &def);

} // namespace SmsSettings
