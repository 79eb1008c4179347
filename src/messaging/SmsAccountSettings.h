#pragma once
// The SMS account settings of a PC (DQUSER.INI [SMS]) as the account window shows and saves
// them, and the usage report the save posts (to the "Usage" host; nothing while it is unset).

#include <QString>
#include <QStringList>

struct SmsAccountRow {
    QString choice;  // the stored SMS value
    QString idKey, passKey;
};

struct SmsAccountValues {
    int row = 4;               // 0..4 in display order; the vendor in use (Munjane when none is set)
    QString ids[5], passwords[5];
    QString userTele = QStringLiteral("0");
    bool okTele = false, answ = false, dupe = true;
    QStringList hosts; // DQUSER.INI [SMSHOST], in the order of SmsSettings::hostFields()
};

namespace SmsAccountSettings {
// Display order: 1. Surem ("1"), 2. MSoft ("4"), 3. Surem 2 ("2"), 4. Namoo ("3"), 5. Munjane ("5").
const SmsAccountRow &row(int index);
// Whether the row's vendor can be used by this program (Surem and Namoo need components of
// their own that it does not have).
bool available(int index);
// The vendor in use ([SMS] SMS as the dispatcher reads it, "5" when unset) and the rest.
SmsAccountValues load();
// Writes every key (UserCash "N" unless it is "Y") and posts the usage report when the
// chosen row's ID is not blank. True when the report was posted and answered.
bool save(const SmsAccountValues &values);
QByteArray usageBody(const SmsAccountValues &values);
// The vendor's sign-up page of a row: its site (DQUSER.INI [SMSHOST], the key put in
// *siteKey) and the page's path. Empty while the site is not set.
QString signUpPage(int row, QString *siteKey = nullptr);
} // namespace SmsAccountSettings
