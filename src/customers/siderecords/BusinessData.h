#pragma once
// The business registration data of a customer in YQDOC.DBF, without widgets: one row per
// customer number and kind letter (tag YQDOC01 = YQDOC01 + YQDOC35). The older invoice book's
// own companies have no kind letter, so a company never reads or overwrites them.

#include "customers/persons/PersonTable.h"

namespace dq::xbase {
class Dataset;
}

class BusinessData {
public:
    static constexpr int kSearchWidth = 54;
    // The columns the window edits, in its order.
    static const QStringList &columns(); // YQDOC03 04 05 06 07 09 12 24 25 26 31 32 34

    // What a customer without a row starts with.
    struct Prefill {
        QString name, representative, address1, address2, contact, mobile, email;
    };
    static PersonFields newRow(const Prefill &prefill);

    // YQDOC65: YQDOC12 "," YQDOC04 "," YQDOC03 "," YQDOC32, blanks and "-" removed, 54 bytes.
    static QString searchColumn(const PersonFields &row);

    // Finds the live row of code (as stored) + kind; true with its columns in *row (numbers and
    // the issue kind as stored, the rest trimmed). yqdoc is open; its order becomes YQDOC01.
    static bool find(dq::xbase::Dataset &yqdoc, const QString &code, const QString &kind, PersonFields *row);
    // Writes the row of code + kind (appended when there is none) under its record lock.
    // False with the reason in *error. asRead: the row as the window found it (find(); empty
    // when there was none); when the stored row differs now (another PC saved meanwhile)
    // nothing is written and *error is dq::kRowChangedText.
    static bool save(dq::xbase::Dataset &yqdoc, const QString &code, const QString &kind, const PersonFields &row,
                     QString *error = nullptr, const PersonFields *asRead = nullptr);
};
