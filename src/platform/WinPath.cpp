#include "WinPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <sys/vfs.h>

namespace dq {

namespace {
QString &overrideFolder()
{
    static QString folder;
    return folder;
}

QStringList components(const QString &relative)
{
    QString r = relative;
    r.replace('\\', '/');
    return r.split('/', Qt::SkipEmptyParts);
}

// The entry of dir whose name matches name without regard to case; exact match first.
QString matchEntry(const QString &dir, const QString &name)
{
    if (name == "." || name == "..")
        return name;
    if (QFileInfo::exists(dir + "/" + name))
        return name;
    const QStringList entries = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return e;
    return {};
}
} // namespace

QString programFolder()
{
    if (!overrideFolder().isEmpty())
        return overrideFolder();
    const QString env = qEnvironmentVariable("DQ_PROGRAM_FOLDER");
    if (!env.isEmpty())
        return normalizeFolder(env);
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

void setProgramFolder(const QString &folder) { overrideFolder() = folder.isEmpty() ? QString() : normalizeFolder(folder); }

QString programFolderOverride() { return overrideFolder(); }

QString normalizeFolder(const QString &path)
{
    QString p = path.trimmed();
    p.replace('\\', '/');
    while (p.size() > 1 && p.endsWith('/') && !(p.size() == 2 && p.startsWith('/')))
        p.chop(1);
    return p;
}

QString winJoin(const QString &folder, const QString &relative)
{
    QString current = normalizeFolder(folder);
    bool onDisk = QFileInfo(current).isDir();
    for (const QString &part : components(relative)) {
        QString name = part;
        if (onDisk) {
            const QString match = matchEntry(current, part);
            if (match.isEmpty())
                onDisk = false;
            else
                name = match;
        }
        current = current.isEmpty() ? name : (current.endsWith('/') ? current + name : current + "/" + name);
        if (onDisk)
            onDisk = QFileInfo(current).isDir();
    }
    return current;
}

QString findExisting(const QString &folder, const QString &relative)
{
    const QString p = winJoin(folder, relative);
    return QFileInfo::exists(p) ? p : QString();
}

QString resolveNoCase(const QString &path)
{
    const QString p = normalizeFolder(path);
    if (QFileInfo::exists(p) || !p.startsWith('/'))
        return QFileInfo::exists(p) ? p : winJoin(QString(), p);
    return winJoin(QStringLiteral("/"), p.mid(1));
}

bool existsNoCase(const QString &folder, const QString &relative) { return !findExisting(folder, relative).isEmpty(); }

bool isNetworkFolder(const QString &path)
{
    const QString t = path.trimmed();
    if (t.startsWith("\\\\") || t.startsWith("//"))
        return true;
    struct statfs fs {};
    const QByteArray local = QFile::encodeName(normalizeFolder(t));
    if (local.isEmpty() || statfs(local.constData(), &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case 0x517BUL:     // SMB
    case 0x6969UL:     // NFS
    case 0x564C:       // NCP
    case 0x73757245UL: // Coda
    case 0x5346414FUL: // AFS
    case 0x6B414653UL: // kAFS
        return true;
    default:
        return false;
    }
}

bool ensureFolder(const QString &folder, const QString &relative)
{
    const QString p = relative.isEmpty() ? normalizeFolder(folder) : winJoin(folder, relative);
    if (QFileInfo(p).isDir())
        return true;
    return QDir().mkpath(p);
}

} // namespace dq
