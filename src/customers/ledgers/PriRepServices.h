#pragma once
// What the personal ledger asks of windows that live in other libraries: the address labels,
// SMS, e-mail, the memo search and the ledger report. Each is installed once at program start
// by the library that owns it; a button or menu item whose action is not installed stays
// disabled.

#include "Condition.h"
#include "customers/CustomerOpenEvent.h"

#include <QString>

#include <functional>

class QWidget;

namespace dq::xbase {
class Dataset;
}

// The ledger's table and its selection as an action receives them.
struct PriRepRequest {
    dq::xbase::Dataset *table = nullptr; // narrowed to the selection for the selection actions
    QString selectedFilter;  // DQM99 = "<mark>" (labels: the table itself is not narrowed)
    bool fromStart = false;  // rows were marked: the print range is fixed to "처음부터"
    QString dataFolder;
    dq::xbase::Condition selected; // labels: the marked rows, or no condition (every row shown)
    TCustomerOpenEvent openCustomer; // memo search: the ledger's jump to a record window
};

class PriRepServices {
public:
    // The action names.
    static inline const QString kLabels = QStringLiteral("TFormDQDM");          // "우편라벨(D.M)인쇄"
    static inline const QString kSms = QStringLiteral("TxSMS");                 // "문자메시지(S M S)", mode "A"
    static inline const QString kMail = QStringLiteral("TFormDQMailSend");      // " e-메일전송", mode "A"
    static inline const QString kMemoScan = QStringLiteral("FormDQMemoScan");   // pop-up "메모장검색"
    static inline const QString kLedgerReport = QStringLiteral("PrintPriLedger"); // "관리대장[F9]"

    // Returns false when nothing was done.
    using Action = std::function<bool(QWidget *parent, const PriRepRequest &request)>;
    static void setAction(const QString &name, Action action);
    static Action action(const QString &name);
};
