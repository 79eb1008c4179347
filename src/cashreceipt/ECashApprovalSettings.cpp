/*
 * Reads the store's settings from the INI file into a value object and writes back the business
 * number alone. load and saveBusinessNumber both ask path for the file, so they meet at the same
 * one. The number stays as typed; businessDigits strips it on use.
 */
#include "ECashApprovalSettings.h"

#include "IniFile.h"
#include "WinPath.h"

#include <QDir>

namespace {
const QString kSection = QStringLiteral("ECASH");
}

QString ECashApprovalSettings::businessDigits() const
{
    return businessNumber.trimmed().remove(QLatin1Char('-'));
}

QString ECashApprovalSettings::path(const QString &dataFolder)
{
    return dq::winJoin(dataFolder, QStringLiteral("LOG/DQECASH.INI"));
}

ECashApprovalSettings ECashApprovalSettings::load(const QString &dataFolder)
{
    const dq::IniFile ini(path(dataFolder));
    ECashApprovalSettings s;
    s.businessNumber = ini.readString(kSection, QStringLiteral("NO"), s.businessNumber);
    s.encrypt = ini.readString(kSection, QStringLiteral("ENCRYPT"), s.encrypt).trimmed().toUpper();
    // A value of blanks trims to nothing and gets the default flag here.
    if (s.encrypt.isEmpty())
        s.encrypt = QStringLiteral("Y");
    s.logFile = ini.readString(kSection, QStringLiteral("LOGFILE"), QString()).trimmed();
    s.server = ini.readString(kSection, QStringLiteral("SERVER"), QString()).trimmed();
    s.port = ini.readInteger(kSection, QStringLiteral("PORT"), 5500);
    return s;
}

QString ECashApprovalSettings::saveBusinessNumber(const QString &dataFolder, const QString &editText)
{
    // Only the length test trims: " 123 " counts as 3 and is refused, while an accepted text is
    // written with its blanks.
    if (editText.trimmed().size() < 4)
        return QStringLiteral("오류: 사업자등록번호");
    QDir().mkpath(dq::winJoin(dataFolder, QStringLiteral("LOG")));
    dq::IniFile ini(path(dataFolder));
    if (!ini.writeString(kSection, QStringLiteral("NO"), editText))
        return ini.lastError();
    return QString();
}
