#include "RestoreLogic.h"

#include "WinPath.h"
#include "ZipEntryPath.h"
#include "xModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStorageInfo>
#include <QTemporaryDir>

namespace RestoreLogic {

namespace {

struct Item {
    int index = 0;     // entry of the archive
    QString relative;  // safe relative path, "/" separated
};

// Undo log of the replace step: what was moved where, and which folders were made.
class Placement {
public:
    Placement(QString root, QString asideRoot) : root_(std::move(root)), asideRoot_(std::move(asideRoot)) {}

    // Makes the folders of relative (a folder path) that are missing, noting each one.
    bool makeFolders(const QString &relative)
    {
        QString path = root_;
        for (const QString &part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            path = dq::winJoin(path, part);
            const QFileInfo fi(path);
            if (fi.isDir())
                continue;
            if (fi.exists() || fi.isSymLink() || !QDir().mkdir(path))
                return false;
            createdFolders_ << path;
        }
        return true;
    }

    // Moves staged into the place of relative, the file there (if any) moved aside first.
    bool place(const QString &staged, const QString &relative, QString *failed)
    {
        const qsizetype slash = relative.lastIndexOf(QLatin1Char('/'));
        if (slash > 0 && !makeFolders(relative.left(slash))) {
            *failed = relative.left(slash);
            return false;
        }
        const QString target = dq::winJoin(root_, relative);
        Move m{target, QString()};
        const QFileInfo existing(target);
        if (existing.exists() || existing.isSymLink()) {
            m.aside = asideRoot_ + QLatin1Char('/') + relative;
            QDir().mkpath(QFileInfo(m.aside).absolutePath());
            if (!QFile::rename(target, m.aside)) {
                *failed = target;
                return false;
            }
        }
        if (!QFile::rename(staged, target)) {
            if (!m.aside.isEmpty())
                QFile::rename(m.aside, target);
            *failed = target;
            return false;
        }
        moves_ << m;
        return true;
    }

    void rollBack()
    {
        for (auto it = moves_.crbegin(); it != moves_.crend(); ++it) {
            QFile::remove(it->target);
            if (!it->aside.isEmpty())
                QFile::rename(it->aside, it->target);
        }
        for (auto it = createdFolders_.crbegin(); it != createdFolders_.crend(); ++it)
            QDir().rmdir(*it);
        moves_.clear();
        createdFolders_.clear();
    }

private:
    struct Move {
        QString target;
        QString aside; // empty: nothing was there
    };
    QString root_, asideRoot_;
    QList<Move> moves_;
    QStringList createdFolders_;
};

RestoreResult result(RestoreOutcome outcome, const QString &detail = {})
{
    RestoreResult r;
    r.outcome = outcome;
    r.detail = detail;
    return r;
}

} // namespace

bool isClientFolder(const QString &dataFolder)
{
    const QString t = dataFolder.trimmed();
    return t.startsWith(QLatin1String("//")) || t.startsWith(QLatin1String("\\\\")) || dq::isNetworkFolder(t);
}

QString entryLine(const ZipEntry &entry)
{
    QString name = entry.name;
    while (name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\')))
        name.chop(1);
    const qsizetype cut = qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    const QString file = name.mid(cut + 1);
    const QString folder = cut < 0 ? QString() : name.left(cut + 1);
    return xPadRight(file, 18) + entry.modified.toString(QStringLiteral("yyyy.MM.dd  HH:mm"))
        + xFormatMask(entry.size, QStringLiteral("999,999,999")) + QStringLiteral("  ") + xPadRight(folder, 10);
}

RestoreResult restore(const QString &dataFolder, const QString &archive, const QByteArray &password,
                      const std::function<void(int)> &progress, const RestoreLimits &limits)
{
    auto report = [&](int percent) {
        if (progress)
            progress(percent);
    };
    if (isClientFolder(dataFolder))
        return result(RestoreOutcome::RefusedClient, dataFolder);
    const QString root = dq::normalizeFolder(dataFolder);
    if (!QFileInfo(root).isDir())
        return result(RestoreOutcome::WriteFailed, root);

    ZipReader reader(archive);
    if (!reader.open())
        return result(RestoreOutcome::CannotOpen, reader.error());

    // Judge every name before anything is written. A name given twice (in any case) is
    // one file on Windows: the later entry wins, as it would when unpacking in order.
    QList<Item> files;
    QStringList folders;
    QHash<QString, qsizetype> byName;
    qint64 total = 0;
    for (int i = 0; i < reader.entries().size(); ++i) {
        const ZipEntry &e = reader.entries()[i];
        bool folder = false;
        const auto relative = safeZipEntryPath(e.name, &folder);
        if (!relative)
            return result(RestoreOutcome::UnsafeEntry, e.name);
        if (folder || e.isFolder()) {
            folders << *relative;
            continue;
        }
        const QString key = relative->toUpper();
        if (byName.contains(key)) {
            files[byName.value(key)] = Item{i, *relative};
        } else {
            byName.insert(key, files.size());
            files << Item{i, *relative};
        }
    }
    if (files.isEmpty())
        return result(RestoreOutcome::Empty);
    // Sizes as the directory declares them, judged before a byte is unpacked; the unpacking
    // then holds every entry to its declared size.
    for (const Item &item : files) {
        const ZipEntry &e = reader.entries()[item.index];
        const bool bomb = e.size > limits.bombMinBytes && e.size > qint64(limits.bombRatio) * qMax<qint64>(e.compressedSize, 1);
        if (e.size < 0 || e.size > limits.maxEntryBytes || bomb) {
            RestoreResult r = result(RestoreOutcome::TooLarge, e.name);
            r.needed = e.size;
            return r;
        }
        total += qMax<qint64>(e.size, 1);
    }
    const qint64 free = limits.freeBytes >= 0 ? limits.freeBytes : QStorageInfo(root).bytesAvailable();
    if (free >= 0 && total + limits.spareBytes > free) {
        RestoreResult r = result(RestoreOutcome::NoSpace, root);
        r.needed = total + limits.spareBytes;
        r.free = free;
        return r;
    }

    // The password is checked up front so that a wrong one is told at once, against the check
    // byte of every entry: a wrong password passes one entry's check once in 256 times, and
    // would then be told as a damaged backup when that entry fails its checksum.
    for (const Item &item : files) {
        if (!reader.entries()[item.index].encrypted())
            continue;
        const ZipReader::Status s = reader.checkPassword(item.index, password);
        if (s == ZipReader::Status::WrongPassword)
            return result(RestoreOutcome::WrongPassword);
        if (s != ZipReader::Status::Ok)
            return result(RestoreOutcome::Damaged, reader.entries()[item.index].name);
    }

    QTemporaryDir stage(root + QStringLiteral("/.dqrestore-XXXXXX"));
    if (!stage.isValid())
        return result(RestoreOutcome::WriteFailed, root);
    const QString staged = stage.path() + QStringLiteral("/new");
    const QString aside = stage.path() + QStringLiteral("/old");

    report(0);
    qint64 done = 0;
    for (const Item &item : files) {
        const ZipEntry &e = reader.entries()[item.index];
        const QString destination = staged + QLatin1Char('/') + item.relative;
        if (!QDir().mkpath(QFileInfo(destination).absolutePath()))
            return result(RestoreOutcome::WriteFailed, item.relative);
        const ZipReader::Status s = reader.extract(item.index, destination, password, [&](qint64 written) {
            report(int((done + written) * 95 / total));
        });
        switch (s) {
        case ZipReader::Status::Ok:
            break;
        case ZipReader::Status::WrongPassword:
            return result(RestoreOutcome::WrongPassword, e.name);
        case ZipReader::Status::Damaged:
            return result(RestoreOutcome::Damaged, e.name);
        case ZipReader::Status::WriteFailed:
            return result(RestoreOutcome::WriteFailed, item.relative);
        }
        done += qMax<qint64>(e.size, 1);
        report(int(done * 95 / total));
    }

    Placement placement(root, aside);
    for (const Item &item : files) {
        QString failed;
        if (!placement.place(staged + QLatin1Char('/') + item.relative, item.relative, &failed)) {
            placement.rollBack();
            return result(RestoreOutcome::WriteFailed, failed);
        }
    }
    for (const QString &folder : folders) {
        if (!placement.makeFolders(folder)) {
            placement.rollBack();
            return result(RestoreOutcome::WriteFailed, folder);
        }
    }
    report(100);
    RestoreResult r = result(RestoreOutcome::Restored);
    r.fileCount = int(files.size());
    return r;
}

QString message(const RestoreResult &r, const QString &dataFolder, const QString &archive)
{
    const QString untouched = QStringLiteral("\r\r자료는 바뀌지 않았습니다.");
    switch (r.outcome) {
    case RestoreOutcome::Restored:
        return archive + QStringLiteral("으로부터 ") + QStringLiteral("\r") + QString::number(r.fileCount)
            + QStringLiteral("개의 파일을 복구하였습니다.") + QStringLiteral("\r");
    case RestoreOutcome::RefusedClient:
        return QStringLiteral("이 작업은 서버(Server)에서만 가능합니다.  클라이언트(Client)에서\r"
                              "관리프로그램을 완전히 종료하고 서버 컴퓨터위치에서 복구작업을\r"
                              "다시 시도하십시오\r\r")
            + dataFolder;
    case RestoreOutcome::CannotOpen:
        return QStringLiteral("백업파일을 열 수 없습니다.\r\r") + archive + QStringLiteral("\r") + r.detail + untouched;
    case RestoreOutcome::Empty:
        return QStringLiteral("백업파일에 복구할 파일이 없습니다.\r\r") + archive + untouched;
    case RestoreOutcome::UnsafeEntry:
        return QStringLiteral("백업파일에 자료폴더 밖을 가리키는 파일이 있어 복구하지 않았습니다.\r\r") + r.detail
            + untouched;
    case RestoreOutcome::WrongPassword:
        return QStringLiteral("백업파일의 암호가 맞지 않아 복구하지 않았습니다.") + untouched;
    case RestoreOutcome::Damaged:
        return QStringLiteral("백업파일이 손상되어 복구하지 않았습니다.\r\r") + r.detail + untouched;
    case RestoreOutcome::WriteFailed:
        return QStringLiteral("자료폴더에 파일을 쓰지 못하여 복구를 취소하였습니다.\r\r") + r.detail + untouched;
    case RestoreOutcome::TooLarge:
        return QStringLiteral("백업파일에 자료 파일로 볼 수 없을 만큼 크게 풀리는 파일이 있어 복구하지 않았습니다.\r\r")
            + archive + QStringLiteral("\r") + r.detail + QStringLiteral(" (") + xFormatMask(r.needed, QStringLiteral("999,999,999,999"))
                  .trimmed()
            + QStringLiteral(" 바이트)") + untouched;
    case RestoreOutcome::NoSpace:
        return QStringLiteral("자료폴더의 디스크 공간이 모자라 복구하지 않았습니다.\r\r") + archive
            + QStringLiteral("\r필요한 공간: ") + xFormatMask(r.needed, QStringLiteral("999,999,999,999")).trimmed()
            + QStringLiteral(" 바이트\r남은 공간: ") + xFormatMask(r.free, QStringLiteral("999,999,999,999")).trimmed()
            + QStringLiteral(" 바이트") + untouched;
    }
    return {};
}

} // namespace RestoreLogic
