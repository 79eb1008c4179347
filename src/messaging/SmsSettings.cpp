#include "SmsSettings.h"

#include "IniFile.h"
#include "WinPath.h"
#include "xModule.h"

#include <QDir>

namespace SmsSettings {

namespace {
dq::IniFile userIni()
{
    QDir().mkpath(dq::winJoin(dq::programFolder(), QStringLiteral("LOG")));
    return dq::IniFile(xProgramLogPath(QStringLiteral("DQUSER.INI")));
}
} // namespace

QString read(const QString &key, const QString &def) { return userIni().readString(QStringLiteral("SMS"), key, def); }

bool write(const QString &key, const QString &value)
{
    dq::IniFile ini = userIni();
    return ini.writeString(QStringLiteral("SMS"), key, value);
}

bool askBeforeSend() { return read(QStringLiteral("ANSW"), QStringLiteral("N")) == QLatin1String("Y"); }

bool skipRepeats() { return read(QStringLiteral("DUPE"), QStringLiteral("Y")) == QLatin1String("Y"); }

QString accountId(const QString &idKey) { return read(idKey, QStringLiteral("_")).trimmed(); }

QString host(const QString &service)
{
    QString h = userIni().readString(QStringLiteral("SMSHOST"), service, QString()).trimmed();
    while (h.endsWith(QLatin1Char('/')))
        h.chop(1);
    return h;
}

void setHost(const QString &service, const QString &base)
{
    dq::IniFile ini = userIni();
    ini.writeString(QStringLiteral("SMSHOST"), service, base);
}

QString vendorKey(const QString &section, const QString &key, const QString &def)
{
    const QString path = dq::winJoin(dq::winJoin(xDataFolder(), QStringLiteral("LOG")), QStringLiteral("DQSMSKEY.INI"));
    return dq::IniFile(path).readString(section, key, def);
}

} // namespace SmsSettings
