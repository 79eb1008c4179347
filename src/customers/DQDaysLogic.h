#pragma once
// The rules of the anniversary table DQMS.DBF, without widgets. One row per anniversary,
// keyed by the customer kind letter and code (DQMS01 = "M" + code for a person), carrying a
// copy of the customer's mailing data so that the anniversary list and its labels work from
// this table alone.

#include "uLibDQPrt.h"

#include <QString>

class DQDaysLogic {
public:
    static inline const QString kTable = QStringLiteral("DQMS.DBF");

    // Refreshes the mailing-data copies of every anniversary of one customer after the
    // customer was saved: the rows of tag DQMS01 with the key kind + code whose DQMS00 is the
    // code and whose DQDM13 is the kind letter get DQMS06 (name), DQDM13, DQDM08 (work
    // telephone), DQDM09 (home telephone), DQDM11 (mobile), DQDM12 (class), DQDM21 .. DQDM26,
    // DQDM31 .. DQDM33, DQDM39 and DQDM49 from copy, each under its record lock and committed.
    // Rows of the customer that carry no copy (family birthdays, DQDM13 blank) are stepped over,
    // so they never hide the customer's other rows. Sex is not copied by this refresh.
    // A customer without anniversaries changes nothing. DQMS.DBF is opened on its own.
    // *count: rows refreshed. False (reason in *error, Korean) on an engine failure; the rows
    // refreshed before it stay written.
    static bool refreshCustomerCopies(const QString &dataFolder, const QString &kind, const QString &code,
                                      const aDMRecord &copy, int *count = nullptr, QString *error = nullptr);
};
