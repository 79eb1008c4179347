#pragma once
// What the caller-ID settings window reads and writes, without a screen:
// - the options, device model, ports and line names of <program folder>\LOG\DQCALLER.INI
//   [SET], with the value the window shows for a missing key;
// - the lines 6 to 20 names ([SET] CIDx06..CIDx20);
// - the telephony accounts of <program folder>\LOG\DQUSER.INI [KT] and [LGCEN]. IDs and
//   passwords are stored only obscured, and the file is made readable by its owner alone.
// Every save writes all of its keys in one rewrite of the file; a save that could not write
// returns false with the Korean reason.

#include <QList>
#include <QMap>
#include <QString>

// One check box of the key table: the tab it stands on, the key it writes and its default.
struct CallerSetFlag {
    int tab;
    const char *object; // the control's name
    const char *key;    // written in this letter case
    bool checked;       // shown when the key is missing
    const char *caption;
};
// In the order of the tabs (the order the keys are written).
const QList<CallerSetFlag> &callerSetFlags();

struct CallerSetValues {
    QMap<QString, bool> flags;        // by key, every key of callerSetFlags()
    QString model;                    // CIDIS: "7", "8", "5", "4" or "9"
    bool ports[5] = {};               // CIDP1..CIDP5
    QString lineNames[5][5];          // CIDN<p><n>
    QString awayNumber = QStringLiteral("010-"); // MYCALL
    QString labelA = QStringLiteral("신규A"), labelB = QStringLiteral("신규B"); // FLDNA, FLDNB
    bool narrow = false;              // SCRIS "2"
    bool tenRows = true;              // LINIS "11"

    CallerSetValues(); // the defaults of a fresh installation

    static inline const QStringList kModels = {QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("5"),
                                               QStringLiteral("4"), QStringLiteral("9")};
    static CallerSetValues load(const QString &programFolder);
    bool save(const QString &programFolder, QString *error = nullptr) const;
};

// CIDx06..CIDx20 at [6]..[20].
struct CallerExtraLines {
    QString names[21];
    CallerExtraLines();
    static CallerExtraLines load(const QString &programFolder);
    bool save(const QString &programFolder, QString *error = nullptr) const;
};

struct CallerAccounts {
    bool ktInUse = false;
    QString ktId, ktPassword; // as typed; empty when missing
    bool lgInUse = false;
    int ownLine = 0; // 0..8, -1 none
    struct Line {
        bool inUse = false;
        QString id, password;             // as typed; empty when missing
        QString target, start;            // FT, FD: empty when missing
        int kind = 0;                     // FW
    };
    Line lines[9];

    static CallerAccounts load(const QString &programFolder);
    bool save(const QString &programFolder, QString *error = nullptr) const;
};
