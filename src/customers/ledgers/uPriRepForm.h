#pragma once
// TFormPriRepForm: " 개인자료 관리대장 양식지정", which of six layouts (DQPRT#G0 .. DQPRT#G5) the
// personal ledger report prints, stored in DQFORM.INI [PRIREP] REP_FORM (default "0").

#include "customers/ledgers/LedgerFormChoice.h"

class TFormPriRepForm : public TLedgerFormChoice {
    Q_OBJECT
public:
    explicit TFormPriRepForm(QWidget *parent = nullptr);
    // The stored choice ("0" when missing).
    static QString LoadChoice();
};
