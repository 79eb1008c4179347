#include "IniFile.h"

#include "Cp949.h"
#include "IoCounts.h"
#include "WinPath.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace dq {

namespace {

struct Entry {
    QString raw;     // the line as it stands (without line end)
    QString section; // for a header line, its name
    QString key;     // for a key line, its name
    QString value;
    enum Kind { Other, Header, Key } kind = Other;
};

QString stripQuotes(const QString &v)
{
    if (v.size() >= 2 && ((v.startsWith('"') && v.endsWith('"')) || (v.startsWith('\'') && v.endsWith('\''))))
        return v.mid(1, v.size() - 2);
    return v;
}

// A value as it stands after "=": one with blanks at either end, or one that is itself
// quoted, goes between double quotes, which the reader takes off again (as the system's
// profile functions do), so its blanks survive a save and a read.
QString storedText(const QString &value)
{
    if (value != value.trimmed() || stripQuotes(value) != value)
        return QLatin1Char('"') + value + QLatin1Char('"');
    return value;
}

std::vector<Entry> parse(const QByteArray &bytes)
{
    std::vector<Entry> out;
    const QString text = cp949::decode(bytes);
    const QStringList lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        if (i == lines.size() - 1 && line.isEmpty())
            break; // final line end
        Entry e;
        e.raw = line;
        const QString t = line.trimmed();
        if (t.startsWith('[')) {
            const qsizetype close = t.indexOf(']');
            e.kind = Entry::Header;
            e.section = (close > 0 ? t.mid(1, close - 1) : t.mid(1)).trimmed();
        } else if (!t.isEmpty() && !t.startsWith(';')) {
            const qsizetype eq = t.indexOf('=');
            if (eq > 0) {
                e.kind = Entry::Key;
                e.key = t.left(eq).trimmed();
                e.value = stripQuotes(t.mid(eq + 1).trimmed());
            }
        }
        out.push_back(std::move(e));
    }
    return out;
}

bool same(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Holds an exclusive lock for the folder while a file in it is rewritten: a one-byte lock,
// beyond the data, on the folder's lock file DQINI.LCK, which is never removed or replaced
// (the INI files themselves are replaced on every write). A byte-range lock, never
// flock(), so that it reaches the server of an SMB or NFS share and so other PCs. Waits up
// to the lock time-out (DQ_LOCK_TIMEOUT_MS, else 120 s); a folder where the lock file cannot
// be made (read-only) is written without it, as the write itself will tell.
class FolderLock {
public:
    explicit FolderLock(const QString &folder)
    {
        const QByteArray path = QFile::encodeName(folder + QStringLiteral("/DQINI.LCK"));
        fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ < 0) {
            held_ = true;
            return;
        }
        QElapsedTimer clock;
        clock.start();
        const int timeoutMs = lockTimeoutMs();
        for (;;) {
            const int err = setLock(F_WRLCK);
            if (err == 0) {
                held_ = true;
                return;
            }
            // Refused by this PC's own lock table after an SMB server granted it: the
            // server's grant is let go, or it would block the other PCs until we close.
            if (err == EAGAIN)
                setLock(F_UNLCK);
            if ((err != EAGAIN && err != EACCES) || clock.elapsed() >= timeoutMs)
                return;
            // A short random pause that does not grow: a growing one starves the longest
            // waiter while newcomers keep trying.
            QThread::msleep(2 + QRandomGenerator::global()->bounded(10));
        }
    }
    ~FolderLock()
    {
        if (fd_ >= 0) {
            setLock(F_UNLCK);
            ::close(fd_);
        }
    }
    bool held() const { return held_; }

private:
    int setLock(short type)
    {
        struct flock fl {};
        fl.l_type = type;
        fl.l_whence = SEEK_SET;
        fl.l_start = 0x7FFFFFFF;
        fl.l_len = 1;
        for (;;) {
            if (::fcntl(fd_, F_OFD_SETLK, &fl) == 0)
                return 0;
            if (errno != EINTR)
                return errno;
        }
    }
    static int lockTimeoutMs()
    {
        bool ok = false;
        const int ms = qEnvironmentVariableIntValue("DQ_LOCK_TIMEOUT_MS", &ok);
        return ok && ms >= 0 ? ms : dq::xbase::kDefaultLockTimeoutMs;
    }

    int fd_ = -1;
    bool held_ = false;
};

} // namespace

IniFile::IniFile(QString path)
    : path_(std::move(path))
{
    // Settings files from Windows may differ in case from the name the code asks for.
    if (!QFileInfo::exists(path_))
        path_ = resolveNoCase(QFileInfo(path_).absoluteFilePath());
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const auto entries = parse(readAll(path_));
    bool in = false;
    for (const Entry &e : entries) {
        if (e.kind == Entry::Header)
            in = same(e.section, section);
        else if (in && e.kind == Entry::Key && same(e.key, key))
            return e.value;
    }
    return def;
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    const QString v = readString(section, key, QString()).trimmed();
    if (v.isEmpty())
        return def;
    bool ok = false;
    int n = 0;
    if (v.startsWith("0x", Qt::CaseInsensitive))
        n = v.mid(2).toInt(&ok, 16);
    else if (v.startsWith('$'))
        n = v.mid(1).toInt(&ok, 16);
    else
        n = v.toInt(&ok, 10);
    return ok ? n : def;
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

template <class Fn> bool IniFile::modify(Fn &&fn)
{
    lastError_.clear();
    const QFileInfo fi(path_);
    const QString folder = fi.absolutePath();
    if (!QDir().mkpath(folder)) {
        lastError_ = QStringLiteral("설정 폴더를 만들 수 없습니다 : %1").arg(folder);
        return false;
    }
    FolderLock lock(folder);
    if (!lock.held()) {
        lastError_ = QStringLiteral("다른 사용자가 설정 파일을 저장하는 중이라 저장할 수 없습니다. 잠시 후 다시 하십시오 : %1").arg(path_);
        return false;
    }
    auto entries = parse(readAll(path_));
    if (!fn(entries))
        return true; // nothing to change

    QString text;
    for (const Entry &e : entries) {
        text += e.raw;
        text += QStringLiteral("\r\n");
    }
    qsizetype bad = -1;
    const auto bytes = cp949::tryEncode(text, &bad);
    if (!bytes) {
        lastError_ = cp949::EncodeError(text, bad).message();
        return false;
    }
    const QString tmp = folder + "/." + fi.fileName() + ".tmp" + QString::number(::getpid());
    QFile out(tmp);
    const bool opened = out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // The rewritten file keeps the old one's permissions (a file only its owner may read stays so).
    if (opened && fi.exists())
        out.setPermissions(QFile::permissions(path_));
    if (!opened || out.write(*bytes) != bytes->size() || !out.flush()) {
        out.remove();
        lastError_ = QStringLiteral("설정 파일을 저장할 수 없습니다 : %1").arg(path_);
        return false;
    }
    ::fsync(out.handle());
    out.close();
    if (::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(path_).constData()) != 0) {
        QFile::remove(tmp);
        lastError_ = QStringLiteral("설정 파일을 저장할 수 없습니다 : %1").arg(path_);
        return false;
    }
    return true;
}

namespace {
// Sets section/key to value in parsed entries: the key is replaced where it stands (keeping
// its stored spelling), added after the section's last key, or added with a new section.
void setValue(std::vector<Entry> &entries, const QString &section, const QString &key, const QString &value)
{
    Entry line;
    line.kind = Entry::Key;
    line.key = key;
    line.value = value;
    line.raw = key + "=" + storedText(value);
    bool in = false;
    qsizetype lastOfSection = -1;
    for (qsizetype i = 0; i < qsizetype(entries.size()); ++i) {
        Entry &e = entries[i];
        if (e.kind == Entry::Header) {
            if (in)
                break;
            in = same(e.section, section);
            if (in)
                lastOfSection = i;
        } else if (in) {
            if (e.kind == Entry::Key && same(e.key, key)) {
                line.raw = e.key + "=" + storedText(value);
                e = line;
                return;
            }
            if (e.kind == Entry::Key)
                lastOfSection = i;
        }
    }
    if (lastOfSection >= 0) {
        entries.insert(entries.begin() + lastOfSection + 1, line);
    } else {
        if (!entries.empty() && !entries.back().raw.trimmed().isEmpty()) {
            Entry blank;
            entries.push_back(blank);
        }
        Entry header;
        header.kind = Entry::Header;
        header.section = section;
        header.raw = "[" + section + "]";
        entries.push_back(header);
        entries.push_back(line);
    }
}
} // namespace

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    return modify([&](std::vector<Entry> &entries) {
        setValue(entries, section, key, value);
        return true;
    });
}

bool IniFile::writeStrings(const QList<Value> &values)
{
    if (values.isEmpty())
        return true;
    return modify([&](std::vector<Entry> &entries) {
        for (const Value &v : values)
            setValue(entries, v.section, v.key, v.value);
        return true;
    });
}

bool IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::deleteKey(const QString &section, const QString &key)
{
    return modify([&](std::vector<Entry> &entries) {
        bool in = false;
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (it->kind == Entry::Header)
                in = same(it->section, section);
            else if (in && it->kind == Entry::Key && same(it->key, key)) {
                entries.erase(it);
                return true;
            }
        }
        return false;
    });
}

bool IniFile::eraseSection(const QString &section)
{
    return modify([&](std::vector<Entry> &entries) {
        bool changed = false;
        bool in = false;
        std::vector<Entry> kept;
        for (Entry &e : entries) {
            if (e.kind == Entry::Header)
                in = same(e.section, section);
            if (in) {
                changed = true;
                continue;
            }
            kept.push_back(std::move(e));
        }
        entries = std::move(kept);
        return changed;
    });
}

bool IniFile::sectionExists(const QString &section) const
{
    for (const Entry &e : parse(readAll(path_)))
        if (e.kind == Entry::Header && same(e.section, section))
            return true;
    return false;
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    bool in = false;
    for (const Entry &e : parse(readAll(path_))) {
        if (e.kind == Entry::Header)
            in = same(e.section, section);
        else if (in && e.kind == Entry::Key && same(e.key, key))
            return true;
    }
    return false;
}

QStringList IniFile::sections() const
{
    QStringList out;
    for (const Entry &e : parse(readAll(path_)))
        if (e.kind == Entry::Header)
            out << e.section;
    return out;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList out;
    bool in = false;
    for (const Entry &e : parse(readAll(path_))) {
        if (e.kind == Entry::Header)
            in = same(e.section, section);
        else if (in && e.kind == Entry::Key)
            out << e.key;
    }
    return out;
}

} // namespace dq
