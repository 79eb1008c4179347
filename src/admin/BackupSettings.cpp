/*
 * Reads and writes the backup settings straight in the INI file: ini() builds a fresh IniFile for
 * each access, so the class keeps no values between calls. Text settings with a default go through
 * readOr, while the others come back empty when unset. The writers first make sure that the LOG
 * folder exists, since the file lives in it.
 */
#include "BackupSettings.h"

#include "BackupLogic.h"
#include "DQSystemLogic.h"

#include "IniFile.h"
#include "WinPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>

namespace {

const QString kBackup = QStringLiteral("BACKUP");
const QString kWeb = QStringLiteral("WEB");

dq::IniFile ini() { return dq::IniFile(BackupSettings::iniPath()); }

QString readOr(const QString &section, const QString &key, const QString &def)
{
    // The default passed to readString covers a missing key; the test after it covers a key that
    // is present but blank.
    const QString v = ini().readString(section, key, def).trimmed();
    return v.isEmpty() ? def : v;
}

} // namespace

QString BackupSettings::iniPath()
{
    return dq::winJoin(dq::programFolder(), QStringLiteral("LOG\\DQBACK.INI"));
}

QString BackupSettings::defaultDirectory(const QString &dataFolder)
{
    return dataFolder + QStringLiteral("\\BackUp");
}

QString BackupSettings::directory(const QString &dataFolder)
{
    return readOr(kBackup, QStringLiteral("DIRECTORY"), defaultDirectory(dataFolder));
}

QString BackupSettings::proposedFolder(const QString &dataFolder)
{
    auto clean = [](const QString &path) {
        QString p = QDir::cleanPath(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')));
        // The closing slash makes the prefix test in inside() respect folder borders: with data
        // "D:/DQ/", the folder "D:\dq\BackUp" counts as inside but "D:\DQ2" does not.
        return p.endsWith(QLatin1Char('/')) ? p : p + QLatin1Char('/');
    };
    const QString data = clean(dataFolder);
    auto inside = [&](const QString &folder) { return clean(folder).startsWith(data, Qt::CaseInsensitive); };
    // Read without the BackUp default, so a missing key ends in the documents branch below. The
    // text is cut after its last separator, "E:\bk\a.zip" giving "E:\bk\"; a text with no
    // separator counts as no folder.
    const QString stored = ini().readString(kBackup, QStringLiteral("DIRECTORY"), QString()).trimmed();
    const qsizetype cut = std::max(stored.lastIndexOf(QLatin1Char('\\')), stored.lastIndexOf(QLatin1Char('/')));
    const QString storedFolder = cut < 0 ? QString() : stored.left(cut + 1);
    if (!storedFolder.isEmpty() && !inside(storedFolder))
        return BackupLogic::platformPath(storedFolder);
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty() || inside(documents))
        documents = QDir::homePath();
    return clean(documents);
}

bool BackupSettings::writeDirectory(const QString &value)
{
    dq::ensureFolder(dq::programFolder(), QStringLiteral("LOG"));
    return ini().writeString(kBackup, QStringLiteral("DIRECTORY"), value);
}

QString BackupSettings::archivePassword() { return readOr(kBackup, QStringLiteral("PASSWORD"), kDefaultPassword); }

bool BackupSettings::writeArchivePassword(const QString &value)
{
    dq::ensureFolder(dq::programFolder(), QStringLiteral("LOG"));
    const QString v = value.trimmed();
    const bool stored = ini().writeString(kBackup, QStringLiteral("PASSWORD"), v);
    // The unlock code stands left of && so that it is still written when the INI write failed. The
    // result is true only when both writes succeeded.
    return DQSystemLogic::writeUnlockCode(v) && stored;
}
QString BackupSettings::partFile() { return ini().readString(kBackup, QStringLiteral("PartFile"), QString()).trimmed(); }

bool BackupSettings::writePartFile(const QString &path)
{
    dq::ensureFolder(dq::programFolder(), QStringLiteral("LOG"));
    return ini().writeString(kBackup, QStringLiteral("PartFile"), path);
}

bool BackupSettings::removeLeftoverPart()
{
    const QString part = partFile();
    if (part.isEmpty())
        return false;
    // The suffix and file tests keep a stray value in the key from deleting something other than a
    // temporary archive. The key is cleared whether or not the removal worked; the result tells
    // which it was.
    const bool removed = part.endsWith(QLatin1String(".part"), Qt::CaseInsensitive) && QFileInfo(part).isFile()
                         && QFile::remove(part);
    writePartFile(QString());
    return removed;
}

QString BackupSettings::ftpHost() { return ini().readString(kWeb, QStringLiteral("FtpHost"), QString()).trimmed(); }
int BackupSettings::ftpPort() { return ini().readInteger(kWeb, QStringLiteral("FtpPort"), kDefaultFtpPort); }
QString BackupSettings::ftpUser() { return readOr(kWeb, QStringLiteral("FtpUser"), kDefaultFtpUser); }
QString BackupSettings::ftpPassword() { return readOr(kWeb, QStringLiteral("FtpPassword"), kDefaultFtpPassword); }

int BackupSettings::ftpTimeoutMs()
{
    const int v = ini().readInteger(kWeb, QStringLiteral("FtpTimeout"), kDefaultFtpTimeoutMs);
    // Zero or a negative number is no usable stall limit, so the default replaces it.
    return v > 0 ? v : kDefaultFtpTimeoutMs;
}

QString BackupSettings::logSite() { return ini().readString(kWeb, QStringLiteral("LogSite"), QString()).trimmed(); }

QString BackupSettings::installId()
{
    QString id = ini().readString(kWeb, QStringLiteral("InstallID"), QString()).trimmed();
    if (!id.isEmpty())
        return id;
    // Id128 prints the UUID as 32 hexadecimal digits without braces or hyphens, so the first 12
    // characters are digits alone. Storing the text lets later calls return the same identifier.
    id = QUuid::createUuid().toString(QUuid::Id128).left(12).toUpper();
    dq::ensureFolder(dq::programFolder(), QStringLiteral("LOG"));
    ini().writeString(kWeb, QStringLiteral("InstallID"), id);
    return id;
}
