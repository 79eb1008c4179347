#pragma once
// The multi-condition selection of the personal ledger, without widgets: sixteen conditions,
// each with a check box and one or two entries, remembered per PC in
// <program folder>\LOG\DQSCOPE.INI [PRISCOPE] (C<name> "Y"/"N", F<name> and T<name> the entries
// as prepared, "_" for an empty one).
//
// The scan reads DQM.DBF once in record order in a data set of its own and writes every live
// row: DQM98 "1" and the ledger's mark for the rows that meet every checked condition, DQM98
// "0" for the others (their mark stays); one commit at the end. Values are compared as stored,
// trailing blanks included; an address entry's "b" stands for a blank; a "contains" condition
// with an empty entry selects nothing.

#include "customers/ledgers/ScopeItems.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace dq::xbase {
class Condition;
class Dataset;
}
class FolderListing;

// What the selection hands back to the ledger.
struct TPriScopeData {
    int Total = 0;    // rows of DQM.DBF when the selection ran
    int Selected = 0; // rows that met every checked condition
    QString Filter;   // the filter of the selected rows (DQM98 = "1"); empty when cancelled
};

class PriScopeLogic {
public:
    // The conditions in the order they are tested.
    enum Kind { Range, Contains, Equals, DmAddress, Memo };
    struct Definition {
        QString name;    // "DQM05" .. "DQMDM", "MEMO" (the key after C/F/T)
        QString caption; // "관리번호" ..
        Kind kind;
        int entryWidth;  // maximum length of the entry
    };
    static const QList<Definition> &definitions();

    using Item = ScopeItem;
    QList<Item> items; // one per definition, in that order

    PriScopeLogic();
    Item &item(const QString &name);
    const Item &item(const QString &name) const;

    // Reads and writes [PRISCOPE] of DQSCOPE.INI (creating LOG).
    void load();
    bool save() const;

    // An entry as the test uses it (before "b" is replaced): right-aligned to 10 for the
    // management numbers, padded or cut for the code columns, trimmed for the "contains"
    // columns but the job title, as typed otherwise.
    static QString prepared(const QString &name, const QString &text, bool second = false);

    // Whether the current row of dqm meets every checked condition. names: the data folder's
    // names (where the memo files are), read once for a scan of every row.
    bool matches(dq::xbase::Dataset &dqm, FolderListing &names) const;

    // The scan. markField "DQM99", mark the ledger's mark. *lockedOut: rows another PC kept
    // locked (neither counted nor written). False (reason in *error) when the table could not
    // be opened or written.
    bool run(const QString &dataFolder, const QString &markField, const QString &mark, TPriScopeData &result,
             QString *error = nullptr, int *lockedOut = nullptr) const;

    // The rows a selection in force keeps (DQM98 = "1").
    static dq::xbase::Condition selectedCondition();
    // How many live rows hold DQM98 "1" now (its own data set); -1 when the table could not be read.
    static int countSelected(const QString &dataFolder);
};
