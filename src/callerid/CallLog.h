#pragma once
// The shared call log DQCIDT.DBF: one row per call or message, appended by the caller-ID
// program of every PC on the data folder and linked to a customer by the record windows.

#include <QString>

class CallLog {
public:
    static inline const QString kTable = QStringLiteral("DQCIDT.DBF");

    // Links the call with this serial (CIDSNUM, compared over its whole width) to a customer:
    // CIDSERI := code, CIDNAME := name, CIDMODE := kind ("P" person, "C" company), CIDADDR :=
    // address; under the row's record lock, committed. A serial without a live row changes
    // nothing and is no failure. DQCIDT.DBF is opened on its own. False (reason in *error,
    // Korean) when the table could not be opened or the row not written.
    static bool linkCustomer(const QString &dataFolder, const QString &serial, const QString &kind,
                             const QString &code, const QString &name, const QString &address,
                             QString *error = nullptr);

    // A customer's name corrected after calls were linked to it: every live call of the
    // customer (CIDSERI = code, CIDMODE = kind) whose CIDNAME, trimmed, is the name it was
    // linked under gets the new name, each under its record lock, committed. Calls that show
    // something else (the lookup's "name/info" of a known caller) are left as they are. False
    // (reason in *error, Korean) when the table could not be opened or a row not written.
    static bool renameCustomer(const QString &dataFolder, const QString &kind, const QString &code,
                               const QString &previousName, const QString &name, QString *error = nullptr);

    // Lets the personal record window's save write its call-log link through linkCustomer,
    // and carry a corrected name into the calls through renameCustomer.
    // The caller-ID program calls it once at start.
    static void installPersonLink();
    // The same for the company record window's save (kind "C").
    static void installCompanyLink();
};
