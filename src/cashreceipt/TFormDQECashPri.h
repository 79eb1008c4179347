#pragma once
// " 개별 발행이력": every cash receipt of one customer (oldest first), with its count and an
// Excel export. Created at the caller program's start and kept; the register sets the
// customer's name and code (DQEC15, DQEC14 as stored), shows it without blocking and calls
// ShowCustomer, also again for another customer while it is open. The window opens its own
// data set on DQECASH.DBF when shown and closes it when closed.

#include "IssueHistoryDialog.h"

class TFormDQECashPri : public dq::IssueHistoryDialog {
    Q_OBJECT
public:
    explicit TFormDQECashPri(QWidget *parent = nullptr);

    QString CustomerName;
    QString CustomerCode; // as stored (right-aligned in 10)

    // Applies the customer's filter and shows the count.
    void ShowCustomer();
    // The 14 columns of the Excel export with their titles (DQEC13 headed "처리결과").
    static TCellArray exportColumns();
};
