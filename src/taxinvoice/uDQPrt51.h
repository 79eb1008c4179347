#pragma once
// "DQPRT#51": the documents of a period, one line each, with the totals at the end.

#include "TaxListReport.h"

#include <QString>

class TxDBReport;

class TDQPrt51 {
public:
    QString Filter; // a condition's text built by the list
    int Order = 1;  // the list's order
    bool RangeFree = false;
    void Print(const QString &title);

private:
    QStringList lines_;
    int page_ = 1, seq_ = 0;
    qint64 tot_[3] = {};
};
