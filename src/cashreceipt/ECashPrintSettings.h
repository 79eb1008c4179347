#pragma once
// The receipt settings of this PC: <program folder>\LOG\DQTYPE.INI [ECASH] (the LOG folder is
// created when missing). The settings window writes all fifteen keys; the receipt print reads
// the first five into a TECashSet. Each key has two defaults: what the settings window shows
// when the key is missing, and what the print assumes then (they differ for the port:
// "COM1" in the window, "COM4" when printing, and for the form number).

#include <QList>
#include <QPair>
#include <QMap>
#include <QString>

struct ECashSettingKey {
    QString key;
    QString windowDefault;
    QString printDefault; // empty for keys the print never reads
};

namespace ECashPrintSettings {
inline const QString kSection = QStringLiteral("ECASH");
inline const QString kFileName = QStringLiteral("DQTYPE.INI");
// The fifteen keys in the order the settings window writes them.
const QList<ECashSettingKey> &keys();
// <program folder>\LOG\DQTYPE.INI; creates LOG.
QString settingsPath();
// What the settings window shows for key (its window default when missing).
QString windowValue(const QString &key, const QString &iniPath = settingsPath());
// Writes the pairs in one rewrite; false when the file cannot be written.
bool save(const QList<QPair<QString, QString>> &values, const QString &iniPath = settingsPath());
} // namespace ECashPrintSettings

// The printing settings as read by the receipt print.
struct TECashSet {
    QString form;        // CFORM
    bool direct = false; // PR1ON "Y": straight to the receipt printer
    QString model;       // P1Name, shown only
    QString port;        // P1Port: "LPT1" or "COM<n>"
    QString baud;        // P1Baud as text
    // LPTPORT: what "LPT1" stands for on this PC: "LPT1" the first parallel port, a device or
    // file path, or the name of a print queue (see dq::RawPort). Blank reads as "LPT1".
    QString lptTarget = QStringLiteral("LPT1");
    // CPUM and the issuer's FR keys, for the receipt's tokens; empty when missing.
    QMap<QString, QString> texts;

    static TECashSet load(const QString &iniPath = ECashPrintSettings::settingsPath());
    bool toLpt() const;
};
