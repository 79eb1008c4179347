#pragma once
// "DQPRT#53": the documents of a period with their item lines, with the totals at the end.

#include "TaxListReport.h"

#include <QString>

class TDQPrt53 {
public:
    QString Filter; // a condition's text built by the list
    int Order = 1;
    bool RangeFree = false;
    void Print(const QString &title);

private:
    QStringList lines_;
    int page_ = 1, seq_ = 0;
    double tot_[3] = {};
};
