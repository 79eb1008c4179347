#pragma once
// TFormCorpRepForm: " 업체자료 관리대장 양식지정", which of three layouts (DQPRT#C0 .. DQPRT#C2) the
// company list prints, stored in DQFORM.INI [CORPREP] REP_FORM (default "0"); a stored value
// other than these ticks none.

#include "customers/ledgers/LedgerFormChoice.h"

namespace dq::xbase {
class Dataset;
}

class TFormCorpRepForm : public TLedgerFormChoice {
    Q_OBJECT
public:
    explicit TFormCorpRepForm(QWidget *parent = nullptr);
    // The stored choice, trimmed ("0" when missing).
    static QString LoadChoice();
};

// The company list of the company ledger ("관리대장[F9]"), title "업체명부", in the layout stored
// by the choice above. False when nothing was printed: no table, a stored layout other than
// "0" to "2", or a missing template (the user was told).
bool PrintCorpList(bool RangeFree, bool FromStart, dq::xbase::Dataset *Table);
