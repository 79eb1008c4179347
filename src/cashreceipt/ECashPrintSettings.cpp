/*
 * Keeps the receipt-printing settings in one INI section, with a single key table supplying the
 * names and both sets of defaults. The window side reads key by key through windowValue and writes
 * a list of pairs through save; the print side takes the whole section at once through
 * TECashSet::load. No values are held here between calls, so each read goes back to the INI file.
 */
#include "ECashPrintSettings.h"

#include "IniFile.h"
#include "xModule.h"

#include <QDir>
#include <QFileInfo>

// The order is relied on beyond the window: TECashSet::load takes entries 0 to 4 by position and
// the rest by name, so a new key belongs after P1Baud.
const QList<ECashSettingKey> &ECashPrintSettings::keys()
{
    static const QList<ECashSettingKey> k = {
        {QStringLiteral("CFORM"), QStringLiteral("1"), QStringLiteral("0")},
        {QStringLiteral("PR1ON"), QStringLiteral("N"), QStringLiteral("N")},
        {QStringLiteral("P1Name"), QStringLiteral("SRP350"), QStringLiteral("SRP350")},
        {QStringLiteral("P1Port"), QStringLiteral("COM1"), QStringLiteral("COM4")},
        {QStringLiteral("P1Baud"), QStringLiteral("9600"), QStringLiteral("9600")},
        {QStringLiteral("CPUM"), QStringLiteral("품목"), QString()},
        {QStringLiteral("FRNO"), QStringLiteral("000-00-00000"), QString()},
        {QStringLiteral("FRCOMP"), QStringLiteral("업체명"), QString()},
        {QStringLiteral("FRNAME"), QStringLiteral("대표자명"), QString()},
        {QStringLiteral("FRADDR1"), QStringLiteral("주소(행정구역)"), QString()},
        {QStringLiteral("FRADDR2"), QStringLiteral("주소(상세주소)"), QString()},
        {QStringLiteral("FRUP"), QStringLiteral("업태"), QString()},
        {QStringLiteral("FRJONG"), QStringLiteral("종목"), QString()},
        {QStringLiteral("FRTEL1"), QStringLiteral("전화번호1"), QString()},
        {QStringLiteral("FRTEL2"), QStringLiteral("전화번호2"), QString()},
        {QStringLiteral("LPTPORT"), QStringLiteral("LPT1"), QStringLiteral("LPT1")},
    };
    return k;
}

QString ECashPrintSettings::settingsPath()
{
    const QString path = xProgramLogPath(kFileName);
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

QString ECashPrintSettings::windowValue(const QString &key, const QString &iniPath)
{
    // Stays empty for a key that is not in the table, so such a key reads as empty when it is
    // missing.
    QString def;
    for (const ECashSettingKey &k : keys())
        if (k.key.compare(key, Qt::CaseInsensitive) == 0)
            def = k.windowDefault;
    return dq::IniFile(iniPath).readString(kSection, key, def);
}

bool ECashPrintSettings::save(const QList<QPair<QString, QString>> &values, const QString &iniPath)
{
    QDir().mkpath(QFileInfo(iniPath).absolutePath());
    dq::IniFile ini(iniPath);
    QList<dq::IniFile::Value> entries;
    for (const auto &v : values)
        entries.append({kSection, v.first, v.second});
    return ini.writeStrings(entries);
}

TECashSet TECashSet::load(const QString &iniPath)
{
    const dq::IniFile ini(iniPath);
    auto read = [&](int i) {
        const ECashSettingKey &k = ECashPrintSettings::keys().at(i);
        return ini.readString(ECashPrintSettings::kSection, k.key, k.printDefault);
    };
    TECashSet s;
    s.form = read(0);
    // Exactly "Y" turns direct printing on; "y" counts as off.
    s.direct = read(1) == QLatin1String("Y");
    s.model = read(2);
    s.port = read(3);
    s.baud = read(4);
    for (int i = 5; i < ECashPrintSettings::keys().size(); ++i) {
        const QString &key = ECashPrintSettings::keys().at(i).key;
        if (key == QLatin1String("LPTPORT")) {
            // The default covers a missing key; a key that is present but blank trims to empty and
            // needs this second fallback.
            const QString target = read(i).trimmed();
            s.lptTarget = target.isEmpty() ? QStringLiteral("LPT1") : target;
        } else {
            // A key added to the table after the first five arrives here under its own name, with
            // no change to this loop.
            s.texts.insert(key, read(i));
        }
    }
    return s;
}

bool TECashSet::toLpt() const { return port.trimmed().compare(QLatin1String("LPT1"), Qt::CaseInsensitive) == 0; }
