#pragma once
// TDQPrt11: the personal data card, one page per person of a DQM.DBF data set, filled from
// the template <data folder>\sys\DQPRT#11.TXT (37 lines) through the form runner TxDBReport2:
//
//   lines 1-29  the card, printed on rows 1 to 29, with the person's columns (".DQM01" ...)
//   line 30     printed before the memo lines, only when the person has a memo file with lines
//   line 31     printed once per memo line, ".MEMO" holding the line's first 76 bytes
//   lines 32-33 printed after the memo part, always
//
// The data set is walked in its own order, query and scope, row by row; the row current when
// the print began is current again afterwards. A missing template ends the print before the
// print dialog (after the template loader's message).

#include "FolderListing.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace dq::xbase {
class Dataset;
}
class TxDBReport2;

class TDQPrt11 {
public:
    dq::xbase::Dataset *Table = nullptr; // open DQM.DBF data set; not owned
    bool RangeFree = false;              // false: the current person only, unless widened
    bool FromStart = false;              // the range fixed to "처음부터"

    // Runs the print dialog and the card. Callers use the title "신상카드 인쇄".
    void Run(const QString &title);

    // The value of ".DQM39" for a stored mailing choice.
    static QString mailingWord(const QString &dqm39);

private:
    void PrintRecord(TxDBReport2 &runner);

    QString dataFolder_;
    std::optional<FolderListing> names_; // the data folder's names, read once per print
    QStringList lines_;
};

// The title the record window and the lists print the card with.
inline const QString kDataCardTitle = QStringLiteral("신상카드 인쇄");
