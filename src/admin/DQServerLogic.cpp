#include "DQServerLogic.h"

#include "IniFile.h"
#include "WinPath.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kServer = QStringLiteral("SERVER");
const QString kColor = QStringLiteral("COLOR");

dq::IniFile logIni(const QString &name)
{
    return dq::IniFile(dq::winJoin(dq::programFolder(), QStringLiteral("LOG\\") + name));
}

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

QString withSeparator(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace

QString DQServerLogic::programFolderText() { return withSeparator(dq::programFolder()); }

QString DQServerLogic::folderOfFile(const QString &file)
{
    return withSeparator(QFileInfo(file).absolutePath());
}

DQServerSettings DQServerLogic::load(const QString &appTitle)
{
    dq::ensureFolder(dq::programFolder(), QStringLiteral("LOG"));
    const dq::IniFile user = logIni(QStringLiteral("DQUSER.INI"));
    DQServerSettings s;
    s.ServerName = user.readString(kServer, QStringLiteral("ServerName"), QString()).trimmed();
    if (s.ServerName.isEmpty())
        s.ServerName = programFolderText();
    s.AppName = user.readString(kServer, QStringLiteral("AppName"), appTitle);
    auto on = [&](const char *key, const char *def) {
        return user.readString(kServer, QLatin1String(key), QLatin1String(def)) == QLatin1String("1");
    };
    s.AppMode = on("AppMode", "0");
    s.AutoSave = on("AutoSaveMode", "1");
    s.DispFull = on("DispFullMode", "1");
    s.DateShow = on("DateShowMode", "1");
    s.HelpSite = user.readString(kServer, QStringLiteral("HelpSite"), QString()).trimmed();

    const dq::IniFile color = logIni(QStringLiteral("DQCOLOR.INI"));
    const QString mode = color.readString(kColor, QStringLiteral("ColorMode"), QStringLiteral("1"));
    s.ColorMode = mode == QLatin1String("1") ? 1 : mode == QLatin1String("2") ? 2 : 3;
    bool ok = false;
    const qint64 user64 = color.readString(kColor, QStringLiteral("ColorUser"), QStringLiteral("15461355")).trimmed().toLongLong(&ok);
    s.ColorUser = ok && user64 >= 0 && user64 <= 0xFFFFFFFFLL ? quint32(user64) : 15461355u;
    return s;
}

bool DQServerLogic::save(const DQServerSettings &s, QString *error)
{
    dq::ensureFolder(dq::programFolder(), QStringLiteral("LOG"));
    dq::IniFile user = logIni(QStringLiteral("DQUSER.INI"));
    if (!user.writeStrings({{kServer, QStringLiteral("ServerName"), s.ServerName},
                            {kServer, QStringLiteral("AppName"), s.AppName},
                            {kServer, QStringLiteral("AppMode"), flag(s.AppMode)},
                            {kServer, QStringLiteral("AutoSaveMode"), flag(s.AutoSave)},
                            {kServer, QStringLiteral("DispFullMode"), flag(s.DispFull)},
                            {kServer, QStringLiteral("DateShowMode"), flag(s.DateShow)},
                            {kServer, QStringLiteral("HelpSite"), s.HelpSite.trimmed()}})) {
        if (error)
            *error = user.lastError();
        return false;
    }
    dq::IniFile color = logIni(QStringLiteral("DQCOLOR.INI"));
    const int mode = s.ColorMode >= 1 && s.ColorMode <= 3 ? s.ColorMode : 3;
    if (!color.writeStrings({{kColor, QStringLiteral("ColorMode"), QString::number(mode)},
                             {kColor, QStringLiteral("ColorUser"), QString::number(s.ColorUser)}})) {
        if (error)
            *error = color.lastError();
        return false;
    }
    return true;
}
