/*
 * Walks the .OLE files of the IMAGE folder and, for each MCC<digits>.OLE, first settles which
 * picture file survives, then carries over or drops its [STAT] entry. A failed file step skips the
 * setting step, so the doubled file and its old entry stay together for the next run.
 */
#include "customers/attachments/PictureKeyRepair.h"

#include "IniFile.h"
#include "WinPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

int repairDoubledCompanyPictures(const QString &dataFolder, QString *error)
{
    const QString folder = dq::findExisting(dataFolder, QStringLiteral("IMAGE"));
    if (folder.isEmpty())
        return 0;
    // "MCC" + a code (digits, as the company numbers are) + ".OLE", in any case.
    static const QRegularExpression doubled(QStringLiteral("^MCC(\\d+)\\.OLE$"),
                                            QRegularExpression::CaseInsensitiveOption);
    // The filter is coarse; the pattern picks the names. "MCC12.OLE" gives code 12 and so the
    // target MC12.OLE, while "MC12.OLE" does not match.
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.OLE"), QStringLiteral("*.ole")}, QDir::Files);
    const QString ini = dq::winJoin(folder, QStringLiteral("DQIMAGE.INI"));
    dq::IniFile stat(ini);
    const QString section = QStringLiteral("STAT");
    int moved = 0;
    QStringList failed;
    for (const QString &name : names) {
        const QRegularExpressionMatch m = doubled.match(name);
        if (!m.hasMatch())
            continue;
        const QString code = m.captured(1);
        const QString from = folder + QLatin1Char('/') + name;
        const QString existing = dq::findExisting(folder, QStringLiteral("MC") + code + QStringLiteral(".OLE"));
        const QString to = existing.isEmpty() ? folder + QStringLiteral("/MC") + code + QStringLiteral(".OLE") : existing;
        // With equal times the picture already under the key stays, as only a strictly newer one
        // replaces it.
        const bool doubledWins =
            existing.isEmpty() || QFileInfo(from).lastModified() > QFileInfo(existing).lastModified();
        if (doubledWins) {
            // QFile::rename does not overwrite, so the older target has to go first.
            if (!existing.isEmpty() && !QFile::remove(existing)) {
                failed << name;
                continue;
            }
            if (!QFile::rename(from, to)) {
                failed << name;
                continue;
            }
        } else if (!QFile::remove(from)) {
            failed << name;
            continue;
        }
        const QString oldKey = QStringLiteral("CC") + code;
        const QString key = QStringLiteral("C") + code;
        // A doubled picture without an entry leaves the setting under the single key untouched.
        if (stat.valueExists(section, oldKey)) {
            if (doubledWins)
                stat.writeString(section, key, stat.readString(section, oldKey, QStringLiteral("S")));
            stat.deleteKey(section, oldKey);
        }
        ++moved;
    }
    if (!failed.isEmpty() && error)
        *error = QStringLiteral("그림 파일을 옮기지 못했습니다.\r") + failed.join(QStringLiteral(", "));
    return moved;
}
