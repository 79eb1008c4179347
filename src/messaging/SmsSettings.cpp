/*
 * Reads and writes the SMS settings in INI files and supplies the texts about service addresses.
 * Settings are not cached: a read or write opens its file anew, so a changed setting takes effect
 * at the next call. The user's own settings go through userIni, while vendor keys come from a file
 * in the data folder.
 */
#include "SmsSettings.h"

#include "IniFile.h"
#include "WinPath.h"
#include "xModule.h"

#include <QDir>

namespace SmsSettings {

namespace {
dq::IniFile userIni()
{
    // Done before each use so that the first write on a new PC has a folder to go to.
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

// Compared exactly: a missing key or a small "y" means no question.
bool askBeforeSend() { return read(QStringLiteral("ANSW"), QStringLiteral("N")) == QLatin1String("Y"); }

bool skipRepeats() { return read(QStringLiteral("DUPE"), QStringLiteral("Y")) == QLatin1String("Y"); }

QString accountId(const QString &idKey) { return read(idKey, QStringLiteral("_")).trimmed(); }

QString host(const QString &service)
{
    QString h = userIni().readString(QStringLiteral("SMSHOST"), service, QString()).trimmed();
    // Paths appended to the address, as in SuremConnector::pageUrl, start with "/", so one saved
    // as "name//" is returned as "name".
    while (h.endsWith(QLatin1Char('/')))
        h.chop(1);
    return h;
}

void setHost(const QString &service, const QString &base)
{
    dq::IniFile ini = userIni();
    ini.writeString(QStringLiteral("SMSHOST"), service, base);
}

const QList<HostField> &hostFields()
{
    static const QList<HostField> fields = {
        {"Munjane", "문자네2012 접속주소"},      {"MunjaneGroup", "문자네2012 단체발송 주소"},
        {"MSoft", "엠소프트 접속주소"},           {"MSoftFtp", "엠소프트 사진전송(FTP) 서버"},
        {"Surem", "슈어엠 홈페이지"},             {"Namoo", "나무넷 홈페이지"},
        {"Usage", "이용현황 보고 주소"},          {"MyIP", "아이피 알림 주소"},
    };
    return fields;
}

QString hostMissingText(const QString &service)
{
    // Stays as the fallback when the service is not among hostFields.
    QString label = service;
    for (const HostField &f : hostFields())
        if (service == QLatin1String(f.key))
            label = QString::fromUtf8(f.label);
    return QStringLiteral("문자메시지 업체의 주소(%1)가 지정되지 않았습니다.\r\r"
                          "{ 부가서비스-문자메시지 회원가입 및 이용안내 }의 [ 3. 접속주소 ] 에서 주소를 입력하십시오.")
        .arg(label);
}

QString vendorKey(const QString &section, const QString &key, const QString &def)
{
    const QString path = dq::winJoin(dq::winJoin(xDataFolder(), QStringLiteral("LOG")), QStringLiteral("DQSMSKEY.INI"));
    return dq::IniFile(path).readString(section, key, def);
}

} // namespace SmsSettings
