#include "WinPath.h"

#include "IoCounts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <sys/stat.h>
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

// Looks at data-folder files are counted with the engine's calls (IoCounts.h): on a network
// folder each is a round trip. Those inside the program folder (its settings) are not.
// The folders above it, met while a path inside it is looked up from "/", are not either.
void countLook(const QString &path, xbase::io::Op op)
{
    const QString program = programFolder() + QLatin1Char('/');
    const QString p = QDir::cleanPath(path) + QLatin1Char('/');
    if (program.size() > 1 && (p.startsWith(program) || program.startsWith(p)))
        return;
    xbase::io::count(op);
}

// What one look at a path found.
enum class WinPathKind { Missing, File, Folder };
WinPathKind lookAt(const QString &path)
{
    struct stat st {};
    countLook(path, xbase::io::Op::Stat);
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return WinPathKind::Missing;
    return S_ISDIR(st.st_mode) ? WinPathKind::Folder : WinPathKind::File;
}

// Whether the file system finds the names of folder dir whatever their case (an SMB share):
// there a name missing as asked is missing in every case, and the folder's names need no
// listing (a listing of a folder of many files is many round trips on a network folder).
// Learnt once per folder and program, by looking at the folder under its name in another
// case: the same folder found means the names of its file system ignore case.
bool winPathIgnoresCase(const QString &dir)
{
    static QMutex mutex;
    static QHash<QString, bool> known;
    const QMutexLocker hold(&mutex);
    if (auto it = known.constFind(dir); it != known.cend())
        return *it;
    const QString clean = QDir::cleanPath(dir);
    const qsizetype slash = clean.lastIndexOf('/');
    const QString name = clean.mid(slash + 1);
    QString other = name.toLower();
    if (other == name)
        other = name.toUpper();
    if (slash < 0 || other == name)
        return false; // no letter to try: the listing decides
    struct stat asked {}, swapped {};
    countLook(clean, xbase::io::Op::Stat);
    if (::stat(QFile::encodeName(clean).constData(), &asked) != 0)
        return false;
    countLook(clean, xbase::io::Op::Stat);
    const bool ignores = ::stat(QFile::encodeName(clean.left(slash + 1) + other).constData(), &swapped) == 0
                         && swapped.st_dev == asked.st_dev && swapped.st_ino == asked.st_ino;
    known.insert(dir, ignores);
    return ignores;
}

// The entry of dir whose name matches name without regard to case, exact match first, and
// what it is (Missing: no entry matches). The exact name costs one look; only when it is
// missing, on a file system that tells case apart, are the folder's names listed.
QString matchEntry(const QString &dir, const QString &name, WinPathKind *kind)
{
    if (name == "." || name == "..") {
        *kind = lookAt(dir + "/" + name);
        return name;
    }
    *kind = lookAt(dir + "/" + name);
    if (*kind != WinPathKind::Missing || winPathIgnoresCase(dir))
        return *kind != WinPathKind::Missing ? name : QString();
    // A listing: the folder opened, its names read until none is left, the folder closed.
    countLook(dir, xbase::io::Op::Open);
    countLook(dir, xbase::io::Op::List);
    countLook(dir, xbase::io::Op::List);
    countLook(dir, xbase::io::Op::Close);
    const QStringList entries = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0) {
            *kind = lookAt(dir + "/" + e);
            return e;
        }
    return {};
}

// winJoin, and what the last component is on disk (Missing when some component is).
QString joinNoCase(const QString &folder, const QString &relative, WinPathKind *kind)
{
    QString current = normalizeFolder(folder);
    const QStringList parts = components(relative);
    // The folder itself is asked about only through its entries: a missing folder has none.
    bool onDisk = !current.isEmpty() || parts.isEmpty();
    *kind = parts.isEmpty() ? lookAt(current) : WinPathKind::Folder;
    for (const QString &part : parts) {
        QString name = part;
        if (onDisk) {
            const QString match = matchEntry(current.isEmpty() ? QStringLiteral(".") : current, part, kind);
            if (match.isEmpty())
                onDisk = false;
            else
                name = match;
        }
        current = current.isEmpty() ? name : (current.endsWith('/') ? current + name : current + "/" + name);
        if (onDisk)
            onDisk = *kind == WinPathKind::Folder;
        else
            *kind = WinPathKind::Missing;
    }
    return current;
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
    WinPathKind kind;
    return joinNoCase(folder, relative, &kind);
}

QString findExisting(const QString &folder, const QString &relative)
{
    WinPathKind kind;
    const QString p = joinNoCase(folder, relative, &kind);
    return kind != WinPathKind::Missing ? p : QString();
}

QString resolveNoCase(const QString &path)
{
    const QString p = normalizeFolder(path);
    if (lookAt(p) != WinPathKind::Missing)
        return p;
    if (!p.startsWith('/'))
        return winJoin(QString(), p);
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
    WinPathKind kind;
    const QString p = joinNoCase(folder, relative, &kind);
    if (kind == WinPathKind::Folder)
        return true;
    countLook(p, xbase::io::Op::Write);
    return QDir().mkpath(p);
}

} // namespace dq
