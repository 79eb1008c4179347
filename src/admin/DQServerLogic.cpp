/*
 * Moves the server settings between a struct and two INI files in the LOG folder, and judges a
 * data folder before it is stored. Reading replaces missing or unusable values with defaults, so a
 * caller gets a complete struct even from absent files. Saving does not look at the data folder
 * itself: a caller runs checkFolder first and shows folderCheckText when the answer is not Usable.
 */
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

// The counterpart of the on() test in load, which takes exactly "1" as true.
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
    // absolutePath() drops the file name and resolves a relative path against the current
    // directory.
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
    // The default passes through the same comparison as a stored value. Just "1" counts as on, so
    // a stored "true" or "yes" reads as off.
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
    // Parsed in 64 bits so that a number too large for quint32 is noticed instead of wrapped:
    // "4294967296" parses, fails the range test and gives the default, as do "-1" and text that is
    // no number.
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
    // Reached when DQUSER.INI has been written. A failure from here on returns false with the
    // server settings already changed on disk.
    dq::IniFile color = logIni(QStringLiteral("DQCOLOR.INI"));
    // A mode outside 1 to 3 is written as 3, matching how load reads an unknown mode.
    const int mode = s.ColorMode >= 1 && s.ColorMode <= 3 ? s.ColorMode : 3;
    if (!color.writeStrings({{kColor, QStringLiteral("ColorMode"), QString::number(mode)},
                             {kColor, QStringLiteral("ColorUser"), QString::number(s.ColorUser)}})) {
        if (error)
            *error = color.lastError();
        return false;
    }
    return true;
}

namespace {

// The folder a "ServerName" value names on this PC (a Windows path taken to its place here).
QString folderOfSetting(const QString &serverName)
{
    const QString t = serverName.trimmed();
    if (t.isEmpty())
        return dq::programFolder();
    const QString n = dq::normalizeFolder(t);
    // A local absolute path is matched to the real spelling on disk without regard to case. A
    // network path such as //server/share, or one that does not begin with a slash, is used as
    // normalizeFolder gives it.
    return n.startsWith(QLatin1Char('/')) && !n.startsWith(QLatin1String("//")) ? dq::resolveNoCase(n) : n;
}

} // namespace

DQServerLogic::FolderCheck DQServerLogic::checkFolder(const QString &serverName)
{
    const QString folder = folderOfSetting(serverName);
    const QFileInfo info(folder);
    // Existence is tested first because isDir() is also false for a missing path, which would then
    // be reported as a file.
    if (!info.exists())
        return FolderCheck::Missing;
    if (!info.isDir())
        return FolderCheck::NotAFolder;
    // One of the three tables is enough, in whatever case its name is stored.
    for (const char *table : {"DQM.DBF", "DQC.DBF", "DQEVENT.DBF"})
        if (dq::existsNoCase(folder, QString::fromLatin1(table)))
            return FolderCheck::Usable;
    return FolderCheck::NoTables;
}

QString DQServerLogic::folderCheckText(FolderCheck check, const QString &serverName)
{
    const QString name = serverName.trimmed();
    switch (check) {
    // Usable has no message and falls through to the empty string at the end.
    case FolderCheck::Usable:
        break;
    case FolderCheck::Missing:
        return QStringLiteral("지정한 자료 폴더를 찾을 수 없습니다.\r\r") + name
            + QStringLiteral("\r\r경로명을 확인하십시오. 서버 컴퓨터가 켜져 있는지, 공유폴더에 연결되어 있는지도\r"
                             "확인하십시오. 지금 쓰는 자료 폴더는 바뀌지 않았습니다.");
    case FolderCheck::NotAFolder:
        return QStringLiteral("지정한 경로는 폴더가 아니라 파일입니다.\r\r") + name
            + QStringLiteral("\r\r자료 파일이 들어 있는 폴더를 지정하십시오. 지금 쓰는 자료 폴더는 바뀌지 않았습니다.");
    case FolderCheck::NoTables:
        return QStringLiteral("지정한 폴더에는 고객관리 자료 파일(DQM.DBF, DQC.DBF, DQEVENT.DBF)이 하나도 없습니다.\r\r")
            + name
            + QStringLiteral("\r\r이 폴더를 자료 폴더로 지정하면 고객관리 창들이 자료를 열 수 없습니다.\r"
                             "그래도 이 폴더를 자료 폴더로 지정하겠습니까 ?");
    }
    return QString();
}
