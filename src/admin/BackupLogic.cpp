/*
 * Turns times, paths, byte counts and service replies into the texts that archive names, log rows
 * and the log post carry, and reads some of those texts back. The functions share no state but are
 * bound by format: uploadDate and uploadTime cut fixed positions out of what uploadResult builds.
 * candidatePath chains folderPart, localArchiveName and platformPath, and customerCount alone
 * reads the disk.
 */
#include "BackupLogic.h"

#include "Cp949.h"
#include "DbfHeader.h"
#include "HttpClient.h"
#include "WinPath.h"
#include "xModule.h"

#include <QFile>

namespace BackupLogic {

QString localArchiveName(const QDateTime &now)
{
    return QStringLiteral("zorvin-") + now.toString(QStringLiteral("yyyy-MM-dd-HHmm")) + QStringLiteral(".zip");
}

QString webArchiveName(const QString &installId, const QDateTime &time, qint64 customers)
{
    // Six is a minimum width: 42 gives "000042", while 1234567 keeps its seven digits.
    return installId + QLatin1Char('-') + time.toString(QStringLiteral("yy-MM-dd-HHmm")) + QLatin1Char('-')
        + QStringLiteral("%1").arg(customers, 6, 10, QLatin1Char('0')) + QStringLiteral(".zip");
}

QString folderPart(const QString &path)
{
    const qsizetype i = qMax(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return i < 0 ? QString() : path.left(i + 1);
}

QString platformPath(const QString &path)
{
    QString p = path.trimmed();
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool unc = p.startsWith(QLatin1String("//"));
    // One pair is shortened per pass, so longer runs of slashes collapse too. For a network path
    // the search starts at 2 to spare the leading pair: "\\srv\a\\b" becomes "//srv/a/b".
    while (p.indexOf(QLatin1String("//"), unc ? 2 : 0) >= 0)
        p.replace(p.indexOf(QLatin1String("//"), unc ? 2 : 0), 2, QLatin1String("/"));
    return p;
}

QString candidatePath(const QString &directory, const QDateTime &now)
{
    return platformPath(folderPart(directory) + QLatin1Char('/') + localArchiveName(now));
}

QString sizeText(qint64 bytes)
{
    constexpr qint64 kMb = 1024 * 1024;
    const qint64 whole = bytes / kMb, rest = bytes % kMb;
    if (rest == 0)
        return QString::number(whole);
    // Integer division cuts the digit: 1572864 bytes leave a rest of 524288, and 5242880 / 1048576
    // gives 5, so "1.5". A rest under a tenth shows as ".0".
    return QString::number(whole) + QLatin1Char('.') + QString::number(rest * 10 / kMb);
}

int replyCode(const QString &reply)
{
    const qsizetype bar = reply.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return -21;
    return xStrToInt(reply.left(bar));
}

QString remoteFolder(const QDateTime &time)
{
    return QStringLiteral("/WEB-BACK/") + time.toString(QStringLiteral("yyyy-MM-dd"));
}

QString remoteFile(const QDateTime &time, const QString &name)
{
    return remoteFolder(time) + QLatin1Char('/') + name.trimmed();
}

QString uploadResult(bool ok, const QDateTime &time)
{
    return ok ? QStringLiteral("1|") + time.toString(QStringLiteral("yyyy.MM.dd HH:mm")) : QStringLiteral("0");
}

// In "1|2024.03.05 14:07" the date fills positions 2 to 11 and the time 13 to 17. The failure text
// "0" is too short for either, so both functions then return an empty string.
QString uploadDate(const QString &result) { return result.mid(2, 10); }
QString uploadTime(const QString &result) { return result.mid(13, 5); }

QString logLocation(bool web, const QString &webName, const QString &localPath)
{
    QString s = web ? QStringLiteral("웹") + webName : localPath;
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return s;
}

QByteArray logPostBody(const BackupLogRow &row)
{
    auto bytes = [](const QString &text) {
        const auto b = dq::cp949::tryEncode(text);
        return b ? *b : text.toUtf8();
    };
    return "DATE=" + row.date.toLatin1() + "&TIME=" + row.time.toLatin1() + "&USER=" + dq::formUrlEncode(bytes(row.computer))
        + "&FILE=" + dq::formUrlEncode(bytes(row.location)) + "&SIZE=" + row.sizeMb.toLatin1() + "&HCNT=0";
}

// The first of the two files found decides: if it cannot be opened or parsed the result is 0 and
// the other is not tried. Reading just the header keeps the cost the same for a large table.
qint64 customerCount(const QString &dataFolder)
{
    for (const char *name : {"DQM.DBF", "DQC.DBF"}) {
        const QString path = dq::findExisting(dataFolder, QString::fromLatin1(name));
        if (path.isEmpty())
            continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        const auto header = dq::xbase::DbfHeader::parse(f.read(dq::xbase::kDbfHeaderSize), path);
        return header ? qint64(header->recordCount) : 0;
    }
    return 0;
}

} // namespace BackupLogic
