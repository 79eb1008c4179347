#pragma once
// TDQPrt3G: the personal customer list in six layouts over a DQM.DBF data set, from the
// templates DQPRT#G0 .. DQPRT#G5 (CustomerListPrint). Layout 0 to 4 choose their template;
// any other number prints layout 5.

#include "CustomerListPrint.h"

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
