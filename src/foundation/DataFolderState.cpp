#include "DataFolderState.h"

#include "ShareMount.h"
#include "WinPath.h"
#include "xModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <unistd.h>

namespace {

// What the permission bits grant, read the way they apply to an ordinary user: the owner's
// bits for the owner, the group's for the group, the others' bits else. Only the
// administrator is held to them (the system would let it write anyway), so a folder made
// read-only stays read-only for it too; everybody else is asked of the system alone, which
// also knows their further groups.
bool bitsAllowWriting(const QFileInfo &info)
{
    const QFile::Permissions p = info.permissions();
    if (info.ownerId() == uint(::geteuid()))
        return p.testFlag(QFile::WriteOwner);
    if (info.groupId() == uint(::getegid()))
        return p.testFlag(QFile::WriteGroup);
    return p.testFlag(QFile::WriteOther);
}

bool pathWritable(const QString &path)
{
    const QFileInfo info(path);
    // access() also reports a read-only share or file system, for everybody.
    if (::geteuid() == 0 && !bitsAllowWriting(info))
        return false;
    return ::access(QFile::encodeName(info.absoluteFilePath()).constData(), W_OK) == 0;
}

QHash<QString, DataFolderState::Kind> &told()
{
    static QHash<QString, DataFolderState::Kind> t;
    return t;
}

} // namespace

DataFolderState DataFolderState::check(const QString &folder)
{
    DataFolderState s;
    s.folder_ = folder;
    const QFileInfo info(folder);
    if (folder.trimmed().isEmpty() || !info.isDir() || !info.isReadable()) {
        s.kind_ = Kind::Missing;
        return s;
    }
    s.folderWritable_ = pathWritable(folder);
    bool canWrite = s.folderWritable_;
    // The tables with their indexes and memo files: any of them read-only keeps the table
    // from being written.
    for (const char *file : {"DQM.DBF", "DQM.NSX", "DQM.SMT", "DQEVENT.DBF", "DQEVENT.NSX", "DQEVENT.SMT"}) {
        const QString path = dq::findExisting(folder, QString::fromLatin1(file));
        if (!path.isEmpty() && !pathWritable(path)) {
            canWrite = false;
            s.unwritable_ << QFileInfo(path).fileName();
        }
    }
    s.kind_ = canWrite ? Kind::Usable : Kind::ReadOnly;
    return s;
}

bool DataFolderState::mayWrite(const QString &path) { return pathWritable(path); }

bool DataFolderState::tableWritable(const QString &tablePath)
{
    const QFileInfo table(tablePath);
    if (!table.exists())
        return true;
    // A folder that may not be written keeps the table's intent log from being made.
    if (!pathWritable(tablePath) || !pathWritable(table.absolutePath()))
        return false;
    const QString base = table.completeBaseName();
    for (const char *ext : {".NSX", ".SMT"}) {
        const QString path = dq::findExisting(table.absolutePath(), base + QLatin1String(ext));
        if (!path.isEmpty() && !pathWritable(path))
            return false;
    }
    return true;
}

QString DataFolderState::message() const
{
    switch (kind_) {
    case Kind::Usable:
        break;
    case Kind::Missing:
        return QStringLiteral("자료 폴더를 찾을 수 없습니다.\r\r") + folder_
            + QStringLiteral("\r\r자료 폴더는 ") + kWhereSet
            + QStringLiteral("의 \"경로명\"에서 지정합니다.\r"
                             "서버 컴퓨터가 켜져 있는지, 공유폴더에 연결되어 있는지 확인하십시오.");
    case Kind::ReadOnly:
        // The folder itself, or only some of its files: the heading says which.
        return (folderWritable_ ? QStringLiteral("자료 폴더의 파일에 쓸 수 없습니다 (읽기 전용).\r\r")
                                : QStringLiteral("자료 폴더에 쓸 수 없습니다 (읽기 전용).\r\r"))
            + folder_
            + (unwritable_.isEmpty() ? QString() : QStringLiteral("\r쓸 수 없는 파일 : ") + unwritable_.join(QStringLiteral(", ")))
            + QStringLiteral("\r\r자료를 볼 수는 있지만 입력, 수정, 삭제는 할 수 없습니다.\r")
            + (folderWritable_ ? QStringLiteral("파일의 쓰기 권한을 확인하거나 ") : QStringLiteral("폴더의 쓰기 권한을 확인하거나 "))
            + kWhereSet + QStringLiteral("에서\r다른 자료 폴더를 지정하십시오.");
    }
    return QString();
}

bool DataFolderState::firstTelling() const
{
    const QString key = QDir::cleanPath(folder_);
    if (kind_ == Kind::Usable) {
        told().remove(key);
        return false;
    }
    const auto it = told().constFind(key);
    if (it != told().constEnd() && *it == kind_)
        return false;
    told().insert(key, kind_);
    return true;
}

bool xTellDataFolderState(const DataFolderState &state)
{
    if (state.firstTelling())
        xMessage(state.message());
    return state.usable();
}

bool xTellShareLocks(const QString &dataFolder)
{
    const QString warning = dq::shareLockWarning(dataFolder);
    if (warning.isEmpty())
        return false;
    xMessage(warning);
    return true;
}
