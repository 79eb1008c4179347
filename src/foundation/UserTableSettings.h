#pragma once
// Settings of the in-program user table, shared by every PC in <data folder>\LOG\DQUSER.INI:
//
//   [PASS] PassNoUse  "Y": the login is not used and every right is granted (default "Y")
//   [PASS] TablePass  the table password DQPASS21.DBF is encrypted with (default "90612734")
//
// The table password lies beside PassNoUse on purpose: the table exists once, in the data
// folder, so every PC and the login step outside the programs must use the same password,
// and whoever can read the table can read this file. Changing TablePass does not re-encrypt
// the table: it must name the password the table was written with. A blank value means the
// default.
//
// The file is written only by the user window; readers never create folders.

#include <QString>

class UserTableSettings {
public:
    static inline const QString kDefaultTablePassword = QStringLiteral("90612734");

    // <dataFolder>\LOG\DQUSER.INI, found without regard to case.
    static QString iniPath(const QString &dataFolder);

    // PassNoUse is "Y" (also when the file or its folder is missing).
    static bool passNoUse(const QString &dataFolder);
    // Creates <dataFolder>\LOG when missing. False when the file could not be written.
    static bool writePassNoUse(const QString &dataFolder, bool noUse);

    static QString tablePassword(const QString &dataFolder);
};
