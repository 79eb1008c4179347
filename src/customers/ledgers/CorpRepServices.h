#pragma once
// What the company ledger asks of windows that live in other libraries: the address labels,
// SMS, e-mail and the memo search. Each is installed once at program start by the library that
// owns it; a button or menu item whose action is not installed stays disabled.

#include "Condition.h"
#include "customers/CustomerOpenEvent.h"

#include <QString>

#include <functional>

class QWidget;

namespace dq::xbase {
class Dataset;
}

// The ledger's DQC.DBF and its selection as an action receives them.
struct CorpRepRequest {
    dq::xbase::Dataset *table = nullptr; // narrowed to the selection for SMS and e-mail
    QString mode;            // "A": every row the table shows
    QString selectedFilter;  // labels: DQM99 = "<mark>" (the table itself is not narrowed)
    bool fromStart = false;  // rows were marked
    QString dataFolder;
    dq::xbase::Condition selected; // labels: the marked rows, or no condition (every row shown)
    TCustomerOpenEvent openCustomer; // memo search: the ledger's jump to a record window
};

class CorpRepServices {
public:
    static inline const QString kLabels = QStringLiteral("TFormDQDM");       // "우편라벨(D.M)인쇄"
    static inline const QString kSms = QStringLiteral("TxSMS");              // "문자메시지(S M S)"
    static inline const QString kMail = QStringLiteral("TFormDQMailSend");   // " e-메일전송"
    static inline const QString kMemoScan = QStringLiteral("FormDQMemoScan"); // pop-up "메모장검색"

    // Returns false when nothing was done.
    using Action = std::function<bool(QWidget *parent, const CorpRepRequest &request)>;
    static void setAction(const QString &name, Action action);
    static Action action(const QString &name);
};
