#pragma once
// TDQPrt3F: the consultation ledger ("상담관리대장") over a DQFRONT.DBF data set, in its order
// and filter, through the list runner TxDBReport. Two layouts, by the window's setting:
//
//   "1"  DQPRT#F1: page head 1-10, separator 11, row block 12-17, page foot 18 and 19
//   else DQPRT#F2: page head 1-6,  separator 7,  row block 8-9,   page foot 10 and 11
//
// Template line 17 of either file also serves the memo lines the row block leaves out: it is
// printed once for each further memo line, its ".MEMO6" token holding that line. The block
// of the six-line layout prints memo lines 1 to 6 itself, so the extra lines start with the
// seventh; the two-line layout prints from the sixth on. The first row of a page has no
// separator before it. The customer's address (".ADD1", ".ADD2") comes from GuestAddress for
// rows with a customer code.

#include "customers/CustomerProviders.h"
#include "xPrtTemplate.h"

#include <QString>
#include <QStringList>

namespace dq::xbase {
class Dataset;
}
class TxDBReport;

class TDQPrt3F {
public:
    dq::xbase::Dataset *Table = nullptr; // open DQFRONT.DBF data set; not owned
    bool RangeFree = true;
    QString ReportForm;                  // "1": six lines a consultation; else two
    TReadGuestAddressProc GuestAddress;  // may be unset

    void Run(const QString &title);

    // A text cut to at most 40 bytes, never inside a double-byte character.
    static QString cut40(const QString &text);

private:
    void Start();
    void PageHead();
    void PrintRecord();
    void PageFoot();
    TPrtFields rowFields(const QStringList &memo, const aGuestData &addr) const;

    TxDBReport *runner_ = nullptr;
    QStringList lines_;
    QString title_;
    bool six_ = false;
    int page_ = 0;
    int seq_ = 0;
    bool firstAfterHead_ = false;
};

inline const QString kConsultLedgerTitle = QStringLiteral("상담관리대장");
