#pragma once
// TDQPrt3G: the personal ledger report in six layouts, through the list runner TxDBReport,
// from the template <data folder>\sys\DQPRT#G<n>.TXT (19 lines). Each layout fixes which
// template lines are the page head, the separator between records, the record lines and the
// page feet:
//
//   layout  head   separator  record  foot (end and break)  last foot
//   0 1 3   1-10   11         12-16   17                    18
//   2       1-3    none       4-9     10                    11
//   4       1-6    7          8-9     10                    11
//   5       1-8    9          10-12   13                    14
//
// PrintPriLedger picks the layout stored by the print-form choice (DQFORM.INI [PRIREP]
// REP_FORM: 0 to 4, any other number 5) and prints the caller's table as it shows it.

#include <QString>
#include <QStringList>

namespace dq::xbase {
class Dataset;
}
class TxDBReport;

class TDQPrt3G {
public:
    dq::xbase::Dataset *Table = nullptr;
    bool RangeFree = false;
    bool FromStart = false;
    int Layout = 0;

    void Run(const QString &title);

    // The template name of a layout number ("DQPRT#G0" .. "DQPRT#G5").
    static QString templateName(int layout);

private:
    void PageHead(TxDBReport &runner);
    void Record(TxDBReport &runner);
    void PageFoot(TxDBReport &runner);

    QStringList lines_;
    QString title_;
    int page_ = 0, record_ = 0;
    bool firstOnPage_ = true;
    int headLast_ = 0, separator_ = 0, recordFirst_ = 0, recordLast_ = 0, foot_ = 0, lastFoot_ = 0;
};

// The ledger report of the personal ledger ("관리대장[F9]"), title "개인관리대장". True when
// the report ran (false without a table).
bool PrintPriLedger(bool RangeFree, bool FromStart, dq::xbase::Dataset *Table);
