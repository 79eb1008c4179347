#include "RestoreLogic.h"

#include "FolderListing.h"
#include "RestoreJournal.h"
#include "WinPath.h"

#include "DiskFile.h"
#include "Locker.h"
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

using dq::xbase::DiskFile;
using dq::xbase::Locker;
using dq::xbase::Status;

struct Item {
    int index = 0;     // entry of the archive
    QString relative;  // safe relative path, "/" separated
};

bool isTable(const QString &name) { return name.endsWith(QLatin1String(".DBF"), Qt::CaseInsensitive); }

// Exclusive holds on the tables a restore replaces: while they are held, no program on any PC
// opens them, and a table that cannot be held is open somewhere.
class TableHolds {
public:
    // Tries every existing table of paths; false when one is open elsewhere (named in *busy).
    bool take(const QStringList &paths, QStringList *busy)
    {
        for (const QString &path : paths) {
            auto opened = DiskFile::open(path, DiskFile::Access::ReadWrite);
            if (!opened)
                continue; // missing: nothing to hold
            if (Locker::lockShareMode(*opened, true).code() == Status::Code::InUse)
                *busy << path;
            else
                files_.push_back(std::move(*opened));
        }
        return busy->isEmpty();
    }

private:
    std::vector<DiskFile> files_;
};

// The data folder's tables among the archive's files, each where it stands on disk.
QStringList tablesReplaced(const QString &root, const QList<Item> &files)
{
    FolderListing listing(root);
    QStringList paths;
    for (const Item &item : files) {
        bool exists = false;
        const QString path = listing.resolve(item.relative, &exists);
        if (exists && isTable(path))
            paths << path;
    }
    return paths;
}

// Names relative to the data folder, for the user.
QString relativeNames(const QString &root, const QStringList &paths)
{
    QStringList names;
    for (const QString &p : paths)
        names << QDir(root).relativeFilePath(p);
    return names.join(QLatin1Char('\r'));
}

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
    QStringList stagedFolders;
    QHash<QString, qsizetype> byName;
    qint64 total = 0;
    for (int i = 0; i < reader.entries().size(); ++i) {
        const ZipEntry &e = reader.entries()[i];
        bool folder = false;
        const auto relative = safeZipEntryPath(e.name, &folder);
        if (!relative)
            return result(RestoreOutcome::UnsafeEntry, e.name);
        if (folder || e.isFolder()) {
            stagedFolders << *relative;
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

    // A table open anywhere is told before the archive is unpacked, so nobody waits for
    // an unpacking that must then be refused.
    {
        QStringList busy;
        if (!TableHolds().take(tablesReplaced(root, files), &busy))
            return result(RestoreOutcome::InUse, relativeNames(root, busy));
    }

    QTemporaryDir stageDir(root + QLatin1Char('/') + RestoreStage::kPrefix + QStringLiteral("XXXXXX"));
    if (!stageDir.isValid())
        return result(RestoreOutcome::WriteFailed, root);
    RestoreStage stage(root, stageDir.path());
    if (!stage.hold())
        return result(RestoreOutcome::WriteFailed, stageDir.path());
    const QString staged = stage.newFolder();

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

    // Where each file goes, its old file and the index beside an old table: one listing of
    // each folder, whatever the number of files in it.
    FolderListing listing(root);
    RestoreStage::Plan plan;
    QStringList tables;
    // The folders of path (relative) that are missing, noted once and in order, outermost first.
    auto noteFolders = [&](const QString &path) {
        const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        QString folder;
        for (const QString &part : parts) {
            folder += (folder.isEmpty() ? QString() : QStringLiteral("/")) + part;
            bool exists = false;
            const QString resolved = listing.resolve(folder, &exists);
            if (!exists) {
                plan.made << resolved.mid(root.size() + 1);
                listing.added(resolved, true);
            }
        }
    };
    for (const Item &item : files) {
        const qsizetype slash = item.relative.lastIndexOf(QLatin1Char('/'));
        if (slash > 0)
            noteFolders(item.relative.left(slash));
        bool exists = false;
        const QString target = listing.resolve(item.relative, &exists);
        const QString relative = target.mid(root.size() + 1);
        plan.moves << RestoreStage::Move{item.relative, relative, exists, false};
        if (exists && isTable(target)) {
            tables << target;
            const QString folder = QFileInfo(target).path();
            const QString index = listing.find(folder, QFileInfo(target).completeBaseName() + QStringLiteral(".NSX"));
            if (!index.isEmpty())
                plan.moves << RestoreStage::Move{QString(), (folder + QLatin1Char('/') + index).mid(root.size() + 1), true,
                                                 true};
        }
        if (!exists)
            listing.added(target, false);
    }
    for (const QString &folder : std::as_const(stagedFolders)) {
        noteFolders(folder);
        plan.folders << listing.resolve(folder).mid(root.size() + 1);
    }

    // Held from here to the end: no program opens a table being replaced.
    TableHolds holds;
    QStringList busy;
    if (!holds.take(tables, &busy))
        return result(RestoreOutcome::InUse, relativeNames(root, busy));
    if (!stage.writeJournal(plan).isOk())
        return result(RestoreOutcome::WriteFailed, stage.path());
    QString failed;
    if (!stage.placeAll(plan, &failed)) {
        // Undone here; a cut in the middle of it is undone by the next start.
        // A refused rename leaves an old file only in the stage: it stays, and the next start
        // tries again.
        if (stage.markUndo().isOk() && stage.undoAll(plan).isEmpty())
            stage.remove();
        else
            stageDir.setAutoRemove(false);
        return result(RestoreOutcome::WriteFailed, failed);
    }
    stage.remove();
    report(100);
    RestoreResult r = result(RestoreOutcome::Restored);
    r.fileCount = int(files.size());
    return r;
}

QString question(const QString &archive)
{
    return QStringLiteral("지금의 자료를 모두 백업파일의 자료로 바꿉니다.\r"
                          "백업한 뒤에 입력하거나 고친 자료는 모두 없어집니다.\r\r")
        + archive + QStringLiteral("\r\r확실히 복구하겠습니까 ?");
}

QString message(const RestoreResult &r, const QString &dataFolder, const QString &archive)
{
    const QString untouched = QStringLiteral("\r\r자료는 바뀌지 않았습니다.");
    switch (r.outcome) {
    case RestoreOutcome::Cancelled:
        return {};
    case RestoreOutcome::WindowsOpen:
        return QStringLiteral("열려 있는 창이 있어 복구하지 않았습니다.\r아래 창을 모두 닫은 뒤 다시 복구하십시오.\r\r")
            + r.detail + untouched;
    case RestoreOutcome::InUse:
        return QStringLiteral("다른 컴퓨터나 다른 프로그램에서 아래 자료를 사용하고 있어 복구하지 않았습니다.\r"
                              "네트워크(LAN)상의 다른 사용자와 다른 프로그램을 모두 종료한 뒤 다시 복구하십시오.\r\r")
            + r.detail + untouched;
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
