#pragma once
// TDQPrtC1: the company list, layout 1, over a DQC.DBF data set from the template
// DQPRT#C1 (CustomerListPrint).

#include "customers/prints/CustomerListPrint.h"

class TDQPrtC1 {
public:
    dq::xbase::Dataset *Table = nullptr;
    bool RangeFree = false;
    bool FromStart = false;

    // False when nothing could be printed (the template is missing: the user was told).
    bool Run(const QString &title);

    static CustomerListLayout layout();
    static TPrtFields rowFields(dq::xbase::Dataset &table, int seq);
    // A row of either form: form 2 (TDQPrtC2) calls the number "관리번호", takes the second
    // and third other details the other way round and adds the e-mail and the home page.
    static TPrtFields formFields(dq::xbase::Dataset &table, int seq, int form);
};
