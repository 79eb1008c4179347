#pragma once
// TDQPrt21: the company card, one page per company of a DQC.DBF data set, filled from the
// template <data folder>\sys\DQPRT#21.TXT (38 lines) through the form runner TxDBReport2:
//
//   lines 1-33  the card, printed on rows 1 to 33, with the company's columns (".DQM01" ...);
//               ".DQM05" trimmed, ".DQM33" its first 40 bytes
//   line 34     not printed
//   line 35     printed before the memo lines, only when the company has a memo file with lines
//   line 36     printed once per memo line, ".MEMO" holding the line's first 76 bytes
//   lines 37-38 printed after the memo part, always

#include "FolderListing.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace dq::xbase {
class Dataset;
}
class TxDBReport2;

class TDQPrt21 {
public:
    dq::xbase::Dataset *Table = nullptr; // open DQC.DBF data set; not owned
    bool RangeFree = false;
    bool FromStart = false;

    // Runs the print dialog and the cards. False when nothing could be printed (no table, or
    // the template is missing: the loader told the user).
    bool Run(const QString &title);

private:
    void PrintRecord(TxDBReport2 &runner);

    QString dataFolder_;
    std::optional<FolderListing> names_; // the data folder's names, read once per print
    QStringList lines_;
};

inline const QString kCompanyCardTitle = QStringLiteral("업체카드 인쇄");
