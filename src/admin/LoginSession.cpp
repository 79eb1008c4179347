#include "LoginSession.h"

#include "DQLoginLogic.h"
#include "IniFile.h"
#include "xModule.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QMap>

#include <memory>

namespace {

const QString kPass = QStringLiteral("PASS");
const QString kHolder = QStringLiteral("HOLDER");

QString lockPath(const QString &program)
{
    return QDir::cleanPath(xProgramLogPath(QStringLiteral("DQLOGIN-") + program + QStringLiteral(".LCK")));
}

// The locks this process holds, by path (a program folder of its own each).
QMap<QString, std::shared_ptr<QLockFile>> &held()
{
    static QMap<QString, std::shared_ptr<QLockFile>> locks;
    return locks;
}

dq::IniFile stringIni() { return dq::IniFile(xProgramLogPath(QStringLiteral("DQSTRING.INI"))); }

} // namespace

bool LoginSession::begin(const QString &program, const tUserRec &user)
{
    // Writing the user makes the LOG folder the lock lies in.
    if (!DQLoginLogic::writeCurrentUser(user) || !xWriteString(kPass, kHolder, program))
        return false;
    const QString path = lockPath(program);
    if (!held().contains(path)) {
        auto lock = std::make_shared<QLockFile>(path);
        // Only a holder that no longer runs makes the lock stale, however long ago it was taken.
        lock->setStaleLockTime(0);
        if (lock->tryLock(0))
            held().insert(path, lock);
    }
    return true;
}

void LoginSession::end(const QString &program)
{
    if (stringIni().readString(kPass, kHolder, QString()).compare(program, Qt::CaseInsensitive) == 0)
        takeBackRights();
    held().remove(lockPath(program));
}

bool LoginSession::userLoggedInNow()
{
    const QString holder = stringIni().readString(kPass, kHolder, QString()).trimmed().toUpper();
    if (holder.isEmpty())
        return false;
    if (held().contains(lockPath(holder)))
        return true;
    if (!QFileInfo::exists(lockPath(holder)))
        return false;
    QLockFile probe(lockPath(holder));
    probe.setStaleLockTime(0);
    // A lock nobody living holds is taken over by the probe (and let go at once).
    if (probe.tryLock(0)) {
        probe.unlock();
        return false;
    }
    return probe.error() == QLockFile::LockFailedError;
}

bool LoginSession::takeBackRights()
{
    dq::IniFile ini = stringIni();
    bool ok = true;
    for (const char *key : {"NAME", "ID", "ADD", "REP", "DEL", "PRT", "SUP", "COS", "HOLDER"})
        if (ini.valueExists(kPass, QLatin1String(key)))
            ok = ini.deleteKey(kPass, QLatin1String(key)) && ok;
    return ok;
}

bool LoginEndWatch::ended()
{
    // With the login switched off every right holds: nothing can end.
    const bool loginOn = DQLoginLogic::loginNeeded(xDataFolder());
    const bool now = loginOn && LoginSession::userLoggedInNow();
    const bool ended = loginOn && loggedIn_ && !now;
    loggedIn_ = now;
    return ended;
}
