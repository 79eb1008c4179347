#pragma once
// TSGSet: the supplier's data and the print options of tax invoices and statements, as one
// record of 48 text slots and a number, copied by value into every window and print that
// uses it. The slots are filled from <program folder>\LOG\DQTYPE.INI [SGS] (the tax-document
// list) or from the older invoice book's own settings file; a slot is known by the key that
// fills it. Slots 15, 31, 34 to 41, 46 and 47 have no key and stay empty.

#include <QList>
#include <QString>

#include <array>
#include <cstdint>

struct TSGSet {
    std::array<QString, 48> Slots;
    int32_t Number = 0;

    // The slot filled by key (case-insensitive, "SGS_FRNO"); -1 for a key without a slot.
    static int slotOf(const QString &key);
    QString value(const QString &key) const;
    void setValue(const QString &key, const QString &value);
    // Whether the flag of key holds "Y".
    bool flag(const QString &key) const { return value(key) == QLatin1String("Y"); }
};

// One key of DQTYPE.INI [SGS].
struct TSGSetKey {
    QString key;
    int slot;            // -1: stored by the settings window only (SGS_FRTEL2)
    QString loadDefault; // what the list loads when the key is missing
    QString windowDefault; // what the settings window shows when the key is missing
};

namespace TaxSettings {
inline const QString kSection = QStringLiteral("SGS");
inline const QString kFileName = QStringLiteral("DQTYPE.INI");
// The 37 keys in the order the settings window writes them.
const QList<TSGSetKey> &keys();
// <program folder>\LOG\DQTYPE.INI (the LOG folder is created when missing).
QString settingsPath();
// The list's record: the 36 keys with a slot, each with its load default.
TSGSet load(const QString &iniPath = settingsPath());
// What the settings window shows for key (its window default when missing).
QString windowValue(const QString &key, const QString &iniPath = settingsPath());
// Writes every key/value pair given in one rewrite; false when the file cannot be written.
bool save(const QList<QPair<QString, QString>> &values, const QString &iniPath = settingsPath());
} // namespace TaxSettings
