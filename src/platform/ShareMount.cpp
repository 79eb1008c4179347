/*
 * Finds the mount a folder lies on and warns, in Korean, when its options keep file locks on this
 * PC or let it ask an SMB server for leases. shareLockWarning() runs the whole path:
 * mountOfFolder() reads the mount table, mountOfPath() picks the entry, and the option checks
 * choose the text. The parsing and the checks work on text passed in; the two set...Path()
 * functions change which system files are read.
 */
#include "ShareMount.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace dq {

namespace {

// mountinfo escapes space, tab, newline and backslash as \ooo.
QString unescape(const QByteArray &field)
{
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // Needs three more characters after the backslash; anything else is copied as it stands.
        // In My\040Disk the digits 040 are octal for 32, a space, and i moves past them.
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '7') {
            bool ok = false;
            const int v = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += char(v);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return QString::fromUtf8(out);
}

std::optional<MountEntry> parseLine(const QByteArray &line)
{
    const QList<QByteArray> f = line.simplified().split(' ');
    // id parent maj:min root mountpoint options [optional...] - fstype source superoptions
    const qsizetype dash = f.indexOf("-");
    // Six fixed fields come before the dash, so it cannot stand earlier than index 6, and the type
    // and source must follow it. Blank or cut lines fail here and are skipped by the caller.
    if (f.size() < 7 || dash < 6 || dash + 2 >= f.size())
        return std::nullopt;
    MountEntry e;
    const QList<QByteArray> dev = f[2].split(':');
    if (dev.size() == 2) {
        e.major = dev[0].toUInt();
        e.minor = dev[1].toUInt();
    }
    e.mountPoint = unescape(f[4]);
    e.fsType = QString::fromUtf8(f[dash + 1]);
    e.source = unescape(f[dash + 2]);
    // The mount's own options and the super options are joined into one comma list, since the
    // options looked for later may stand in either.
    e.options = QString::fromUtf8(f[5]);
    if (dash + 3 < f.size())
        e.options += QLatin1Char(',') + QString::fromUtf8(f[dash + 3]);
    return e;
}

bool under(const QString &path, const QString &mountPoint)
{
    if (mountPoint == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    // The added slash keeps /mnt/data2 from counting as under /mnt/data.
    return path == mountPoint || path.startsWith(mountPoint + QLatin1Char('/'));
}

} // namespace

// A match by device number beats one by path; dev 0 means the number is unknown and leaves only
// the path. Among path matches the longest mount point wins: for /mnt/data/x, the mount /mnt/data
// (9 characters) beats /mnt (4) and / (1). A device match that does not contain the path serves
// only until one that does turns up.
std::optional<MountEntry> mountOfPath(const QString &path, const QByteArray &mountinfo, unsigned long long dev)
{
    std::optional<MountEntry> byDevice, byPrefix;
    for (const QByteArray &line : mountinfo.split('\n')) {
        const std::optional<MountEntry> e = parseLine(line);
        if (!e)
            continue;
        const bool prefix = under(path, e->mountPoint);
        // Later lines stack on earlier ones at the same place: the last match wins.
        if (dev != 0 && e->major == major(dev) && e->minor == minor(dev) && (prefix || !byDevice))
            byDevice = e;
        if (prefix && (!byPrefix || e->mountPoint.size() >= byPrefix->mountPoint.size()))
            byPrefix = e;
    }
    return byDevice ? byDevice : byPrefix;
}

namespace {
bool isSmb(const MountEntry &mount)
{
    const QString fs = mount.fsType.toLower();
    return fs == QLatin1String("cifs") || fs == QLatin1String("smb3") || fs == QLatin1String("smbfs");
}
} // namespace

bool asksForLeases(const MountEntry &mount, const QByteArray &oplocksParameter)
{
    if (!isSmb(mount))
        return false;
    // Only N or 0 counts as switched off. An empty text, as from a parameter file that cannot be
    // read, counts as on, so the warning is given rather than withheld.
    const QByteArray p = oplocksParameter.trimmed().toUpper();
    if (p == "N" || p == "0")
        return false;
    // Compared option by option, so a longer option that merely contains the word does not match.
    return !mount.options.split(QLatin1Char(','), Qt::SkipEmptyParts).contains(QLatin1String("nolease"));
}

// Returns the option as written in the mount table, so the warning can quote it; empty means none
// was found. On SMB nobrl keeps byte-range locks from the server; on NFS local_lock=all or posix
// does so, while local_lock=flock leaves POSIX locks going to the server.
QString localOnlyLockOption(const MountEntry &mount)
{
    const QStringList options = mount.options.split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QString fs = mount.fsType.toLower();
    if (isSmb(mount)) {
        if (options.contains(QLatin1String("nobrl")))
            return QStringLiteral("nobrl");
        return QString();
    }
    if (fs == QLatin1String("nfs") || fs == QLatin1String("nfs4")) {
        for (const QString &o : options) {
            if (o == QLatin1String("local_lock=all") || o == QLatin1String("local_lock=posix"))
                return o;
        }
    }
    return QString();
}

namespace {
QString &mountInfoPath()
{
    // Empty until set, which stands for the system's own file; setting an empty path goes back to
    // it.
    static QString path;
    return path;
}

QString &oplocksParameterPath()
{
    static QString path;
    return path;
}

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// Returns the former path, so a caller can put it back afterwards.
QString setMountInfoPath(const QString &path)
{
    QString old = mountInfoPath();
    mountInfoPath() = path;
    return old;
}

QString setOplocksParameterPath(const QString &path)
{
    QString old = oplocksParameterPath();
    oplocksParameterPath() = path;
    return old;
}

std::optional<MountEntry> mountOfFolder(const QString &folder)
{
    // Links are resolved first, because the mount table is matched against the real path. A folder
    // that does not exist gives an empty path and so no mount.
    const QString path = QFileInfo(folder).canonicalFilePath();
    if (path.isEmpty())
        return std::nullopt;
    const QByteArray text = contentOf(mountInfoPath().isEmpty() ? QStringLiteral("/proc/self/mountinfo") : mountInfoPath());
    if (text.isEmpty())
        return std::nullopt;
    struct stat st {};
    // If stat fails, 0 makes mountOfPath() go by the path alone.
    const unsigned long long dev = ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_dev : 0;
    return mountOfPath(path, text, dev);
}

QString localOnlyLockOptionOf(const QString &folder)
{
    const std::optional<MountEntry> m = mountOfFolder(folder);
    return m ? localOnlyLockOption(*m) : QString();
}

QString shareLockWarningText(const QString &folder, const QString &option)
{
    if (option.isEmpty())
        return QString();
    // Both values go in with one arg() call, so a folder name that itself contains %1 is not
    // filled in again.
    return QStringLiteral("자료 폴더가 \"%1\" 옵션으로 연결되어 있습니다.\r"
                          "이 옵션에서는 파일 잠금이 서버로 전달되지 않아, 여러 PC가 함께 쓰면 자료가 손상됩니다.\r"
                          "이렇게 연결된 자료 폴더는 한 대의 PC에서만 사용하십시오.\r"
                          "여러 PC에서 함께 쓰려면 \"%1\" 옵션 없이 다시 연결하십시오.\r\r"
                          "자료 폴더 : %2")
        .arg(option, folder);
}

// Tests nothing itself; the caller decides with asksForLeases() first.
QString shareLeaseWarningText(const QString &folder)
{
    return QStringLiteral("자료 폴더가 SMB 공유 폴더이고, 이 PC는 서버에 oplock/lease를 요청하도록 연결되어 있습니다.\r"
                          "서버가 이를 허용하면(Samba와 대부분의 NAS의 기본 설정) 파일 잠금과 읽기를 PC가 자기 캐시에서 처리하여,\r"
                          "여러 PC가 함께 쓸 때 같은 자료를 동시에 고치거나 지난 색인을 읽어 자료가 손상될 수 있습니다.\r"
                          "다음 중 하나로 설정하십시오.\r"
                          " - 이 PC : 공유 폴더를 \"nolease\" 옵션으로 다시 연결 (이 경고도 나오지 않습니다)\r"
                          " - 서버(Samba) : oplocks = no, level2 oplocks = no, smb2 leases = no\r\r"
                          "자료 폴더 : %1")
        .arg(folder);
}

QString shareLockWarning(const QString &folder)
{
    const std::optional<MountEntry> m = mountOfFolder(folder);
    if (!m)
        return QString();
    // Locks that never reach the server are checked first, and only one warning is returned: an
    // SMB mount with nobrl gets this text even if it also asks for leases.
    if (const QString option = localOnlyLockOption(*m); !option.isEmpty())
        return shareLockWarningText(folder, option);
    const QString param = oplocksParameterPath().isEmpty() ? QStringLiteral("/sys/module/cifs/parameters/enable_oplocks") : oplocksParameterPath();
    if (asksForLeases(*m, contentOf(param)))
        return shareLeaseWarningText(folder);
    return QString();
}

} // namespace dq
