#pragma once
// "DQPRT#54": the cash receipts of a day, a month or a period in the register's order, one
// line each, with the totals at the end. Template <data folder>\sys\DQPRT#54.TXT, 15 lines:
//   1-6   page head (".TITLE" centred in the width of line 4, ".DATE", ".PG")
//   7     separator, before every receipt line but the first of a page
//   8     receipt line (".SEQ", ".EC01" .. ".EC18")
//   9-10  end totals (".Tot06", ".Tot07", ".Tot09"), last page only
//   11-12 page foot, every page
// The list reads its own data set on DQECASH.DBF and writes nothing.

#include "Condition.h"
#include "ECashLists.h"

#include <QString>
#include <QStringList>

class TDQPrt54 {
public:
    dq::xbase::Condition Filter; // the rows listed (ECashLists::condition)
    int Order = 1;               // the register's order
    // Runs the list report; false when it could not start (missing template or table: the
    // user has been told).
    bool Run(const QString &title);

    // The register's step after the range dialog: nothing for a cancelled scope, else the
    // list with the scope's title and condition in the register's order.
    static bool runScope(const ECashLists::Scope &scope, int order);

private:
    QStringList lines_;
    int page_ = 1, seq_ = 0;
    qint64 tot_[3] = {};
};
