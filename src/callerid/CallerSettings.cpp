/*
 * Builds the settings the engine works with from the two INI files, and holds the account text
 * conversion and the call serial used elsewhere. load begins with the member defaults and
 * overwrites them key by key, with a missing key passing the default through. Account values go
 * through readAccountValue, which undoes what obscureAccountValue did when the window saved them.
 * lineName then answers from the loaded names without reading the files again.
 */
#include "CallerSettings.h"

#include "CallerSetStore.h"

#include "IniFile.h"

#include <QDir>
#include <QRandomGenerator>

namespace {

QString callerSettingsTwo(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

} // namespace

CallerSettings::CallerSettings()
{
    for (int p = 1; p <= 5; ++p)
        for (int n = 1; n <= 5; ++n)
            lineNames[p - 1][n - 1] = QStringLiteral("회선%1x%2").arg(p).arg(n);
    for (int n = 6; n <= 20; ++n)
        extraLines[n] = QStringLiteral("회선") + callerSettingsTwo(n);
}

// Returns a complete object by value, so a caller can replace its old settings in one assignment.
// The files are opened as const and only read; creating the LOG folder is the one change on disk.
CallerSettings CallerSettings::load(const QString &programFolder)
{
    CallerSettings s;
    QDir(programFolder).mkpath(QStringLiteral("LOG"));
    const dq::IniFile ini(programFolder + QStringLiteral("/LOG/DQCALLER.INI"));
    const QString set = QStringLiteral("SET");
    auto text = [&](const char *key, const QString &def) { return ini.readString(set, QLatin1String(key), def); };
    // A present value other than "Y" gives false even where the default is true; the default
    // counts only when the key is missing.
    auto flag = [&](const char *key, bool def) {
        return text(key, def ? QStringLiteral("Y") : QStringLiteral("N")) == QLatin1String("Y");
    };
    // Taken as stored, without the model list check that CallerSetValues::load makes.
    s.model = text("CIDIS", s.model);
    for (int p = 1; p <= 5; ++p) {
        s.ports[p - 1] = flag(QStringLiteral("CIDP%1").arg(p).toLatin1().constData(), s.ports[p - 1]);
        for (int n = 1; n <= 5; ++n)
            s.lineNames[p - 1][n - 1] = ini.readString(set, QStringLiteral("CIDN%1%2").arg(p).arg(n),
                                                       QStringLiteral("회선%1x%2").arg(p).arg(n));
    }
    for (int n = 6; n <= 20; ++n)
        s.extraLines[n] = ini.readString(set, QStringLiteral("CIDx") + callerSettingsTwo(n), QStringLiteral("회선") + callerSettingsTwo(n));
    s.areaCodeStrip = flag("DDDNO", s.areaCodeStrip);
    s.latestMatch = flag("CurGO", s.latestMatch);
    s.dropWithheld = flag("NOBAL", s.dropWithheld);
    s.dropShort = flag("NOLEN", s.dropShort);
    s.shortIsSpam = flag("SPMON", s.shortIsSpam);
    s.restoreOnCall = flag("SCRON", s.restoreOnCall);
    s.autoClose = flag("AUTGO", s.autoClose);
    s.announceShared = flag("CIDSH", s.announceShared);
    s.bigPopup = flag("BIGON", s.bigPopup);
    s.memoPane = flag("MEMON", s.memoPane);
    s.memoFirstLine = flag("MEMGO", s.memoFirstLine);
    s.alternateColour = flag("COLON", s.alternateColour);
    s.enterOpens = flag("ENTON", s.enterOpens);
    s.copyWithNow = flag("TIMON", s.copyWithNow);
    s.numberToClipboard = flag("CLPON", s.numberToClipboard);
    s.lastCallOnBar = flag("TOPON", s.lastCallOnBar);
    s.pcClock = flag("MOSON", s.pcClock);
    s.newIsCompany = flag("COPON", s.newIsCompany);
    s.callerIdOff = flag("CIDNO", s.callerIdOff);
    s.awayNotice = flag("OKCALL", s.awayNotice);
    s.awayNumber = text("MYCALL", s.awayNumber);
    s.layout = text("SCRIS", s.layout);
    s.rows = text("LINIS", s.rows);
    s.hidePanes = flag("MEMOFF", s.hidePanes);
    s.relabelA = flag("CHKNA", s.relabelA);
    s.labelA = text("FLDNA", s.labelA);
    s.relabelB = flag("CHKNB", s.relabelB);
    s.labelB = text("FLDNB", s.labelB);

    const dq::IniFile user(programFolder + QStringLiteral("/LOG/DQUSER.INI"));
    s.ktUser = readAccountValue(user, QStringLiteral("KT"), QStringLiteral("UserID"));
    s.ktPassword = readAccountValue(user, QStringLiteral("KT"), QStringLiteral("UserPW"));
    s.ktInUse = user.readString(QStringLiteral("KT"), QStringLiteral("UserOK"), QStringLiteral("0")) == QLatin1String("Y");
    const QString lg = QStringLiteral("LGCEN");
    s.lgInUse = user.readString(lg, QStringLiteral("UserOK"), QStringLiteral("N")) == QLatin1String("Y");
    // Not limited to a range here: -1, saved when there is no own line, passes through, and
    // CallerTelephony::dial tests the range before it uses the number as an index.
    s.lgOwnLine = user.readInteger(lg, QStringLiteral("LINE"), 0);
    for (int k = 1; k <= 9; ++k) {
        LgLine &l = s.lgLines[k - 1];
        l.inUse = user.readString(lg, QStringLiteral("US") + callerSettingsTwo(k), QStringLiteral("N")) == QLatin1String("Y");
        l.id = readAccountValue(user, lg, QStringLiteral("ID") + callerSettingsTwo(k));
        l.password = readAccountValue(user, lg, QStringLiteral("PW") + callerSettingsTwo(k));
    }
    return s;
}

QString CallerSettings::lineName(int port, int line) const
{
    if (line >= 21)
        return QStringLiteral("회선%1x").arg(port) + callerSettingsTwo(line);
    if (line >= 6)
        return extraLines[line];
    if (line >= 1 && port >= 1 && port <= 5)
        return lineNames[port - 1][line - 1];
    return QStringLiteral("회선%1x%2").arg(port).arg(line);
}

// Printable ASCII turns round within itself (0x20..0x7E), so a raised "z" or "~" stays a
// character the settings file can hold; every other character is raised plainly.
QString obscureAccountValue(const QString &plain)
{
    QString out;
    for (QChar c : plain) {
        const char16_t u = c.unicode();
        // The printable range has 95 characters, hence the remainder. "a" simply becomes "h"; "z"
        // is position 90, 90 + 7 = 97 leaves 2, and so it becomes the double quote at 0x22.
        out += u >= 0x20 && u <= 0x7E ? QChar(char16_t(0x20 + (u - 0x20 + kAccountObscureOffset) % 95))
                                      : QChar(char16_t(u + kAccountObscureOffset));
    }
    return out;
}

QString revealAccountValue(const QString &stored)
{
    QString out;
    for (QChar c : stored) {
        const char16_t u = c.unicode();
        // Adding 95 before taking the offset away keeps the left side from going negative, which
        // the remainder would not wrap. The double quote at position 2 gives 2 + 95 - 7 = 90,
        // which is "z" again. The offset and the range must match obscureAccountValue, or stored
        // accounts become unreadable.
        out += u >= 0x20 && u <= 0x7E ? QChar(char16_t(0x20 + (u - 0x20 + 95 - kAccountObscureOffset) % 95))
                                      : QChar(char16_t(u - kAccountObscureOffset));
    }
    return out;
}

QString readAccountValue(const dq::IniFile &ini, const QString &section, const QString &key)
{
    // The marker is compared in its stored form, before revealing, because it is written
    // unobscured.
    const QString stored = ini.readString(section, key, QStringLiteral("_"));
    if (stored == QLatin1String("_"))
        return {};
    const QString plain = revealAccountValue(stored);
    // Trimming serves only the test for blanks; a value with other characters is returned with its
    // spaces intact.
    return plain.trimmed().isEmpty() ? QString() : plain;
}

QString newCallSerial(const QDateTime &now, QRandomGenerator &random)
{
    // The upper bound of bounded is excluded, and padding keeps the length fixed: 42 becomes
    // "00042". The random part makes equal serials within one millisecond unlikely, not
    // impossible.
    return QStringLiteral("c") + now.toString(QStringLiteral("yyMMdd-HHmmsszzz-"))
        + QStringLiteral("%1").arg(random.bounded(99999), 5, 10, QLatin1Char('0'));
}
