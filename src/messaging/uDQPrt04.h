#pragma once
// TDQPrt04: the anniversary list over a DQMS.DBF data set (its order and filter) through the
// list runner, two lines an anniversary with the address (template DQPRT#04: page head 1-7,
// separator 8, row 9-10, page foot 11-12). TDQPrt05 is the one-line form. The first row of
// a page has no separator before it, nor does any row when NoLine is "Y".

#include "xPrtTemplate.h"

#include <QString>
#include <QStringList>

namespace dq::xbase {
class Dataset;
}
class TxDBReport;

class TDQPrt04 {
public:
    TDQPrt04();
    virtual ~TDQPrt04() = default;

    dq::xbase::Dataset *Table = nullptr; // open DQMS.DBF data set; not owned
    bool RangeFree = true;               // the print dialog's saved range choice stands
    QString ReportName;                  // "DQPRT#04" or "DQPRT#05"
    QString NoLine = QStringLiteral("N");

    // False when the template is missing (the loader told the user) or no table is open.
    bool Run(const QString &title);

    // The fields of the current row (sequence number seq).
    TPrtFields rowFields(int seq) const;

protected:
    struct Roles {
        int lines, headLast, separator, rowFirst, rowLast, foot;
    };
    Roles roles_;
    bool withAddress_ = true;

private:
    void PageHead();
    void PrintRecord();
    void PageFoot();

    TxDBReport *runner_ = nullptr;
    QStringList lines_;
    QString title_;
    int page_ = 0;
    int seq_ = 0;
    bool firstOnPage_ = false;
};
