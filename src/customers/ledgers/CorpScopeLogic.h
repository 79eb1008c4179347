#pragma once
// The multi-condition selection of the company ledger, without widgets: seven conditions, each
// with a check box and one or two entries, remembered per PC in <program folder>\LOG\DQSCOPE.INI
// [CORPSCOPE] (C<name> "Y"/"N", F<name> and T<name> the entries, "_" for an empty one):
//
//   DQM05  codes from .. to (right-aligned to 10)    DQC06  equals (xBase "=", a prefix)
//   DQM01  contains the trimmed text                 DQM07  dates from .. to ("YYYY.MM.DD")
//   DQM04  equals (xBase "=", a prefix)              DQM22  contains the trimmed text
//                                                    DQM32  contains the trimmed text
//
// The filter holds every ticked condition; with none ticked it keeps every row. It is built
// with the bound-value builder, so a quote or an operator typed into an entry stays text.

#include "customers/ledgers/ScopeItems.h"

#include <QList>
#include <QString>

namespace dq::xbase {
class Condition;
}

class CorpScopeLogic {
public:
    enum Kind { Range, Contains, Equals };
    struct Definition {
        QString name; // "DQM05": the key after C/F/T and the column tested
        Kind kind;
    };
    static const QList<Definition> &definitions();

    using Item = ScopeItem;
    QList<Item> items; // one per definition, in that order

    CorpScopeLogic();
    Item &item(const QString &name);

    // An entry as stored and tested: codes right-aligned to 10, "contains" entries trimmed,
    // others as typed.
    static QString prepared(const QString &name, const QString &text);

    void load();
    bool save() const;

    dq::xbase::Condition filter() const;
};
