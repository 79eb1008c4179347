#pragma once
// The related persons of a customer in DQREL.DBF, without widgets: one row per related person,
// owned by the key "<code as stored><kind>" ("M" person, "C" company).

#include "customers/persons/PersonTable.h"
#include "foundation/RowChange.h"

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
    // What a box's text stores: a telephone as PersonTable::phoneStored gives it, another
    // masked box (date, resident number) nothing while no digit is typed; the mask's
    // literals and the mobile preset are display only.
    static QString storedValue(const QString &column, const QString &shown);
    // What the user reads when another PC saved the related person since the edit began.
    static const QString kChangedElsewhereText;
    // Writes the row (append: a new one; else the current row) under its record lock, each
    // value as storedValue gives it. shown (an edit): the row's columns as the window showed
    // them when the edit began (dq::RowAsRead over columns()); when the row, read again
    // under its lock, holds other values now, nothing is written and *error is
    // kChangedElsewhereText.
    static bool write(dq::xbase::Dataset &rel, const QString &owner, const PersonFields &values, bool append,
                      QString *error = nullptr, const dq::RowAsRead *shown = nullptr);
};
