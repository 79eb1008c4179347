#pragma once
// TDQPrt3A: the shipment report ("모델출고현황") of a dealer's shipments on the template
// DQPRT#A0 (<data folder>\sys), landscape. Template line roles:
//
//   1-6 page head   7 separator (not above the first line of a page)   8 one shipment
//   9, 10 page foot, printed as they stand on every page   11, 12 not printed
//
// rangeCondition turns the range dialog's answer (one day, one month, a period of shipping
// dates) into the title and the condition; PrintRange runs the print flow of the dealer
// window's F9 within the dealer's rows.

#include "xPrtTemplate.h"

#include <QString>
#include <QStringList>

namespace dq::xbase {
class Condition;
class Dataset;
}
class TxDBReport;

class TDQPrt3A {
public:
    dq::xbase::Dataset *Table = nullptr; // not owned
    bool RangeFree = false;

    void Run(const QString &title);

    // kind 1 one day, 2 one month, 3 a period; false for another kind.
    static bool rangeCondition(const QString &dealerName, int kind, const QString &fromDate, const QString &toDate,
                               QString &title, dq::xbase::Condition &condition);
    // Prints the dealer's rows of the range from table, whose condition is the dealer's
    // (dealerCondition); afterwards that condition and the current row are back.
    static void PrintRange(dq::xbase::Dataset &table, const QString &dealerCode, const QString &dealerName, int kind,
                           const QString &fromDate, const QString &toDate);
    static TPrtFields recordFields(dq::xbase::Dataset &table, int seq);

private:
    TxDBReport *report_ = nullptr;
    QStringList lines_;
    QString title_;
    int page_ = 1;
    int seq_ = 0;
    bool pageStart_ = true;
};
