#pragma once
// The related persons of a customer in DQREL.DBF, without widgets: one row per related person,
// owned by the key "<code as stored><kind>" ("M" person, "C" company).

#include "customers/persons/PersonTable.h"

namespace dq::xbase {
class Dataset;
}

class RelatedPersons {
public:
    // The columns the window edits, in its order.
    static const QStringList &columns();
    // Shown as stored (dates, numbers); the others trimmed.
    static bool shownAsStored(const QString &column);
    static QString ownerKey(const QString &code, const QString &kind) { return PersonTable::padCode(code) + kind; }

    // Limits rel (open, tag DQREL01) to the owner's rows and goes to the last one.
    static bool select(dq::xbase::Dataset &rel, const QString &owner);
    // Writes the row (append: a new one; else the current row) under its record lock.
    static bool write(dq::xbase::Dataset &rel, const QString &owner, const PersonFields &values, bool append,
                      QString *error = nullptr);
};
