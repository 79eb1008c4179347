#pragma once
// "DQPRT#55": the cash receipts grouped by identity number (tag DQEC04) with a subtotal per
// group. Template <data folder>\sys\DQPRT#55.TXT, 22 lines:
//   1-6   page head as in DQPRT#54
//   7     separator, except after a page head or a subtotal
//   8     receipt line; ".SEQ" numbers the lines of the group from 1, ".EC04" only on the
//         group's first line
//   9-11  subtotal (".Sum06", ".Sum07", ".Sum09", ".SumSeq"), at every change of identity
//         number and for the last group on the last page
//   12    end total (".Tot06", ".Tot07", ".Tot09", ".TotSeq"), last page only
//   13-14 page foot, every page

#include "Condition.h"
#include "ECashLists.h"

#include <QString>
#include <QStringList>

class TDQPrt55 {
public:
    dq::xbase::Condition Filter;
    bool Run(const QString &title);

    // The register's step after the range dialog: nothing for a cancelled scope, else the
    // list with the scope's title and condition.
    static bool runScope(const ECashLists::Scope &scope);

private:
    QStringList lines_;
    int page_ = 1, seq_ = 0, groupSeq_ = 0;
    QString previous_;
    bool fresh_ = false; // right after a page head or a subtotal
    qint64 sum_[3] = {}, tot_[3] = {};
};
