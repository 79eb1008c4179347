/*
 * Resolves a COM port to a device path, with the per-PC INI entry taking precedence over the
 * computed default. The text overload only parses the number and hands it to the numeric one,
 * which reads the table afresh on each call, so a changed entry applies at the next lookup.
 */
#include "ComPortMap.h"

#include "IniFile.h"

#include <QRegularExpression>

namespace dq {

namespace {

IniFile mapFile(const QString &programFolder) { return IniFile(programFolder + QStringLiteral("/LOG/DQPORTS.INI")); }

} // namespace

QString ComPortMap::devicePath(int comNumber, const QString &programFolder)
{
    const QString key = QStringLiteral("COM%1").arg(comNumber);
    const QString mapped = mapFile(programFolder).readString(QStringLiteral("COM"), key, QString()).trimmed();
    if (!mapped.isEmpty())
        return mapped;
    return QStringLiteral("/dev/ttyS%1").arg(comNumber - 1);
}

QString ComPortMap::devicePath(const QString &port, const QString &programFolder)
{
    // "com3" and " 3 " both give 3, while "COM0" and "/dev/ttyUSB0" do not match and come back
    // unchanged.
    static const QRegularExpression com(QStringLiteral("^\\s*(?:COM)?([1-9][0-9]*)\\s*$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const auto m = com.match(port);
    if (!m.hasMatch())
        return port;
    return devicePath(m.captured(1).toInt(), programFolder);
}

bool ComPortMap::setDevicePath(int comNumber, const QString &path, const QString &programFolder)
{
    IniFile ini = mapFile(programFolder);
    const QString key = QStringLiteral("COM%1").arg(comNumber);
    // A path of blanks counts as empty and removes the entry.
    return path.trimmed().isEmpty() ? ini.deleteKey(QStringLiteral("COM"), key)
                                    : ini.writeString(QStringLiteral("COM"), key, path.trimmed());
}

} // namespace dq
