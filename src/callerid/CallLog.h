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

    // Lets the personal record window's save write its call-log link through linkCustomer.
    // The caller-ID program calls it once at start.
    static void installPersonLink();
    // The same for the company record window's save (kind "C").
    static void installCompanyLink();
};
