#pragma once
// TDQPrt3G: the personal customer list in six layouts over a DQM.DBF data set, from the
// templates DQPRT#G0 .. DQPRT#G5 (CustomerListPrint). Layout 0 to 4 choose their template;
// any other number prints layout 5.

#include "customers/prints/CustomerListPrint.h"

class TDQPrt3G {
public:
    dq::xbase::Dataset *Table = nullptr;
    bool RangeFree = false;
    bool FromStart = false;
    int Layout = 0;

    // False when nothing could be printed (the template is missing: the user was told).
    bool Run(const QString &title);

    static CustomerListLayout layout(int number);
    static TPrtFields rowFields(dq::xbase::Dataset &table, int seq);
};

// The ledger report of the personal ledger ("관리대장[F9]"), title "개인관리대장", in the layout
// stored by the print-form choice (DQFORM.INI [PRIREP] REP_FORM). True when the report ran
// (false without a table).
bool PrintPriLedger(bool RangeFree, bool FromStart, dq::xbase::Dataset *Table);
