#pragma once
// TDQPRT22: the sender-block postal label, one label per person of a DQM.DBF data set, printed
// through the form runner TxDBReport2 (report settings "DQPRT#22.DOC", font 10, 6 lines per
// inch). The sender block above the recipient is installation data, read from
// <program folder>\LOG\DQFORM.INI [SENDER]:
//
//   Name, Address, Place, Phones, Title, Person, Closing, Postage, Zip   (all empty by default)
//
// The recipient is the work address when DQM39 is "1" (name with the job title, company
// line), else the home address. Unless the range is "현재위치", persons excluded from mailing
// (DQM39 "0") are passed over.

#include <QString>
#include <QStringList>

namespace dq::xbase {
class Dataset;
}
class TxDBReport2;

struct SenderBlock {
    QString Name, Address, Place, Phones, Title, Person, Closing, Postage, Zip;
    static SenderBlock load();
};

class TDQPRT22 {
public:
    dq::xbase::Dataset *Table = nullptr; // not owned

    // The ledger uses the title "우편라벨".
    void Run(const QString &title);

    // A postal code as the label prints it: its first seven characters, a blank after each
    // of the first six ("123-456" -> "1 2 3 - 4 5 6").
    static QString spacedZip(const QString &zip);

    // The recipient lines of the current row, top to bottom: address 1, address 2, company
    // line (work only, else empty), name, postal code (spaced).
    struct Recipient {
        QString address1, address2, company, name, zip;
        bool work = false;
    };
    static Recipient recipientOf(dq::xbase::Dataset &row);

private:
    void PrintRecord(TxDBReport2 &runner);
    void PrintLabel(TxDBReport2 &runner);

    SenderBlock sender_;
};
