/*
 * Keeps two values in one INI file below the data folder, each with a default, and builds a new
 * IniFile object for every access.
 */
#include "UserTableSettings.h"

#include "IniFile.h"
#include "WinPath.h"

namespace {
const QString kPass = QStringLiteral("PASS");
}

QString UserTableSettings::iniPath(const QString &dataFolder)
{
    return dq::winJoin(dataFolder, QStringLiteral("LOG\\DQUSER.INI"));
}

bool UserTableSettings::passNoUse(const QString &dataFolder)
{
    // The comparison is exact: a lower-case "y" does not count as yes.
    return dq::IniFile(iniPath(dataFolder)).readString(kPass, QStringLiteral("PassNoUse"), QStringLiteral("Y"))
        == QLatin1String("Y");
}

bool UserTableSettings::writePassNoUse(const QString &dataFolder, bool noUse)
{
    // The folder comes first, because the file is written inside it.
    if (!dq::ensureFolder(dataFolder, QStringLiteral("LOG")))
        return false;
    return dq::IniFile(iniPath(dataFolder))
        .writeString(kPass, QStringLiteral("PassNoUse"), noUse ? QStringLiteral("Y") : QStringLiteral("N"));
}

QString UserTableSettings::tablePassword(const QString &dataFolder)
{
    const QString v = dq::IniFile(iniPath(dataFolder))
                          .readString(kPass, QStringLiteral("TablePass"), kDefaultTablePassword)
                          .trimmed();
    // The default given to readString() does not cover a value of blanks, which is empty only
    // after trimming.
    return v.isEmpty() ? kDefaultTablePassword : v;
}
