#pragma once
// Tools of the engine window over the call log DQCIDT.DBF: copying a logged call to be linked
// to a customer again, and the data check that gives repeated call serials their own.

#include "CallerCore.h"

namespace dq::xbase {
class Dataset;
}

class CallerLogTools {
public:
    // Appends a copy of source (the cells of a grid row): date, time, number, customer, line
    // and received number, kind, buffered mark and status; serial as given; no memo. With
    // dateTime ("YYYY.MM.DD HH:MM") not empty the copy carries that in place of the row's.
    // The record number of the copy, 0 when it could not be written (Korean reason in
    // *error).
    static uint32_t copyRow(dq::xbase::Dataset &log, const CallRow &source, const QString &serial,
                            const QString &dateTime, QString *error = nullptr);

    // The data check: walks the log in date order keeping the last serial seen (at first
    // "1"); a row whose serial repeats it gets its serial followed by a running number
    // (1, 2, ... over the whole walk), written under the row's lock; every other row's
    // serial becomes the last seen. The number of rows changed; a row whose lock is not
    // granted stops the walk (Korean reason in *error).
    static int renumberRepeatedSerials(dq::xbase::Dataset &log, QString *error = nullptr);
};
