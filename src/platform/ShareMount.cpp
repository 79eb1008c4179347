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
    e.options = QString::fromUtf8(f[5]);
    if (dash + 3 < f.size())
        e.options += QLatin1Char(',') + QString::fromUtf8(f[dash + 3]);
    return e;
}

bool under(const QString &path, const QString &mountPoint)
{
    if (mountPoint == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path == mountPoint || path.startsWith(mountPoint + QLatin1Char('/'));
}

} // namespace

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

QString localOnlyLockOption(const MountEntry &mount)
{
    const QStringList options = mount.options.split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QString fs = mount.fsType.toLower();
    if (fs == QLatin1String("cifs") || fs == QLatin1String("smb3") || fs == QLatin1String("smbfs")) {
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
    static QString path;
    return path;
}
} // namespace

QString setMountInfoPath(const QString &path)
{
    QString old = mountInfoPath();
    mountInfoPath() = path;
    return old;
}

QString localOnlyLockOptionOf(const QString &folder)
{
    const QString path = QFileInfo(folder).canonicalFilePath();
    if (path.isEmpty())
        return QString();
    QFile f(mountInfoPath().isEmpty() ? QStringLiteral("/proc/self/mountinfo") : mountInfoPath());
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray text = f.readAll();
    struct stat st {};
    const unsigned long long dev = ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_dev : 0;
    const std::optional<MountEntry> m = mountOfPath(path, text, dev);
    return m ? localOnlyLockOption(*m) : QString();
}

QString shareLockWarningText(const QString &folder, const QString &option)
{
    if (option.isEmpty())
        return QString();
    return QStringLiteral("자료 폴더가 \"%1\" 옵션으로 연결되어 있습니다.\r"
                          "이 옵션에서는 파일 잠금이 서버로 전달되지 않아, 여러 PC가 함께 쓰면 자료가 손상됩니다.\r"
                          "이렇게 연결된 자료 폴더는 한 대의 PC에서만 사용하십시오.\r"
                          "여러 PC에서 함께 쓰려면 \"%1\" 옵션 없이 다시 연결하십시오.\r\r"
                          "자료 폴더 : %2")
        .arg(option, folder);
}

QString shareLockWarning(const QString &folder) { return shareLockWarningText(folder, localOnlyLockOptionOf(folder)); }

} // namespace dq
