#pragma once
// "DQPRT#52": the documents by business number, a subtotal per company and the grand
// totals. The list runs it after its range dialog; the last company's subtotal is printed
// at the end like every other company's.

#include "TaxListReport.h"

#include <QString>

class TxDBReport;
namespace dq::xbase {
class Dataset;
}

class TDQPrt52 {
public:
    QString Filter;   // a condition's text built by the list
    int CorpKind = 1; // 1 all companies, 2 by name, 3 by business number
    bool RangeFree = false;
    void Print(const QString &title);

private:
    void start();
    void record(TxDBReport &r, dq::xbase::Dataset &t);
    void foot(TxDBReport &r);
    void subtotal(TxDBReport &r);
    TPrtFields sums() const;
    QStringList lines_;
    QString title_;
    int page_ = 1, count_ = 0, corpCount_ = 0;
    qint64 sum_[3] = {}, tot_[3] = {};
    QString lastBizNo_;
    bool any_ = false;
};
