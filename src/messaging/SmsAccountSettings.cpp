/*
 * Loads, saves and reports the SMS account settings by way of one fixed table of five rows, which
 * ties the display order to the stored choice and its key names. load() and save() walk the same
 * table, so an index in SmsAccountValues means the same vendor in both. The hosts are paired with
 * SmsSettings::hostFields() by position only. save() writes the settings first and posts the usage
 * report afterwards, so its result tells about the report and not about the writing.
 */
#include "SmsAccountSettings.h"

#include "IniFile.h"
#include "SmsSettings.h"
#include "SmsGateways.h"
#include "SmsWebForm.h"
#include "xSMS.h"
#include "WinPath.h"
#include "xModule.h"

#include <QDir>

namespace SmsAccountSettings {

// The index is clamped: -1 gives the first row and 9 the last. It is a display position and not
// the stored choice, for example index 1 holds choice "4".
const SmsAccountRow &row(int index)
{
    static const SmsAccountRow rows[5] = {{"1", "UserSID", "UserSPASS"},
                                          {"4", "User4ID", "User4PASS"},
                                          {"2", "UserMID", "UserMPASS"},
                                          {"3", "UserNID", "UserNPASS"},
                                          {"5", "User5ID", "User5PASS"}};
    return rows[qBound(0, index, 4)];
}

// Asks a freshly made gateway, so the answer comes from the same class that would refuse the
// calls. Letters other than "S" and "N" need no component.
bool available(int index)
{
    const QString letter = xSmsLetter(row(index).choice);
    if (letter == QLatin1String("S"))
        return makeUnavailableSuremGateway()->available();
    if (letter == QLatin1String("N"))
        return makeUnavailableNamooGateway()->available();
    return true;
}

SmsAccountValues load()
{
    SmsAccountValues v;
    // The same default as the dispatcher's, so that the window shows the vendor in use.
    const QString sms = SmsSettings::read(QStringLiteral("SMS"), QStringLiteral("5"));
    // A stored choice that matches no row leaves v.row at its default of 4.
    for (int i = 0; i < 5; ++i) {
        if (row(i).choice == sms)
            v.row = i;
        v.ids[i] = SmsSettings::read(row(i).idKey, QStringLiteral("_"));
        v.passwords[i] = SmsSettings::read(row(i).passKey, QStringLiteral("_"));
    }
    v.userTele = SmsSettings::read(QStringLiteral("UserTele"), QStringLiteral("0"));
    v.okTele = SmsSettings::read(QStringLiteral("OKTele"), QStringLiteral("N")) == QLatin1String("Y");
    v.answ = SmsSettings::read(QStringLiteral("Answ"), QStringLiteral("N")) == QLatin1String("Y");
    v.dupe = SmsSettings::read(QStringLiteral("Dupe"), QStringLiteral("Y")) == QLatin1String("Y");
    for (const SmsSettings::HostField &f : SmsSettings::hostFields())
        v.hosts << SmsSettings::host(QLatin1String(f.key));
    return v;
}

namespace {
// Shared by usageBody() and save(), so the body a caller can look at is built exactly like the one
// posted.
SmsWebForm usageForm(const SmsAccountValues &v)
{
    SmsWebForm f;
    f.add("MODE", QStringLiteral("GUEST")).add("MSMSIS", row(v.row).choice, true).add("MSMSID", v.ids[v.row], true);
    return f;
}
} // namespace

QByteArray usageBody(const SmsAccountValues &v) { return usageForm(v).body(); }

bool save(const SmsAccountValues &v)
{
    QDir().mkpath(dq::winJoin(dq::programFolder(), QStringLiteral("LOG")));
    dq::IniFile ini(xProgramLogPath(QStringLiteral("DQUSER.INI")));
    auto yn = [](bool b) { return b ? QStringLiteral("Y") : QStringLiteral("N"); };
    QList<dq::IniFile::Value> values{{"SMS", "SMS", row(v.row).choice}};
    for (int i = 0; i < 5; ++i) {
        values.append({"SMS", row(i).idKey, v.ids[i]});
        values.append({"SMS", row(i).passKey, v.passwords[i]});
    }
    values.append({"SMS", "UserTele", v.userTele});
    values.append({"SMS", "OKTele", yn(v.okTele)});
    values.append({"SMS", "Answ", yn(v.answ)});
    values.append({"SMS", "Dupe", yn(v.dupe)});
    if (ini.readString("SMS", "UserCash", "_") != QLatin1String("Y"))
        values.append({"SMS", "UserCash", "N"});
    const QList<SmsSettings::HostField> &fields = SmsSettings::hostFields();
    // Stops at the shorter of the two lists: host keys without a value in v.hosts are not written.
    for (int i = 0; i < fields.size() && i < v.hosts.size(); ++i)
        values.append({"SMSHOST", QLatin1String(fields[i].key), v.hosts[i].trimmed()});
    ini.writeStrings(values);
    // A blank ID returns false although the settings above have been written.
    if (v.ids[v.row].trimmed().isEmpty())
        return false;
    // An empty answer compares equal to QString(), so it counts as no answer.
    return usageForm(v).post(SmsSettings::host(QStringLiteral("Usage")), QStringLiteral("/call/csprogram/csMemCall.asp"), QString())
        != QString();
}

QString signUpPage(int row, QString *siteKey)
{
    // Rows 1 and 3 are the same vendor's two services.
    static const char *const sites[5] = {"Surem", "MSoft", "Surem", "Namoo", "Munjane"};
    static const char *const pages[5] = {"/client/quendrax/regist.asp", "/member/join.asp", "/client/quendrax1/regist.asp",
                                         "/gotoRedirect.asp?IDX=008&M=JOIN", "/member/n_Agree.asp"};
    // Unlike row(), an index out of range is not clamped here but gives an empty address, and
    // *siteKey is left alone.
    if (row < 0 || row > 4)
        return {};
    // Set before the host is looked up, so the caller learns which key is unset even when the
    // result is empty.
    if (siteKey)
        *siteKey = QLatin1String(sites[row]);
    QString site = SmsSettings::host(QLatin1String(sites[row]));
    if (site.isEmpty())
        return {};
    // A site stored as a bare host name gets a scheme, and one that has its own keeps it.
    if (!site.contains(QLatin1String("://")))
        site.prepend(QLatin1String("http://"));
    return site + QLatin1String(pages[row]);
}

} // namespace SmsAccountSettings
