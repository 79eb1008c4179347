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

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

namespace dq::xbase {
class Dataset;
}
class TxDBReport2;
class QLineEdit;
class QPushButton;

struct SenderBlock {
    QString Name, Address, Place, Phones, Title, Person, Closing, Postage, Zip;
    static SenderBlock load();
    // Writes every key (the LOG folder is made when missing); false with *error when the file
    // could not be written.
    bool save(QString *error = nullptr) const;

    // The keys in the order the settings window shows them, with their labels.
    struct Field {
        const char *key;
        const char *label;
        QString SenderBlock::*value;
    };
    static const QList<Field> &fields();
};

// " 보내는사람 ( 우편라벨 )": the sender block's fields, filled from DQFORM.INI [SENDER];
// "확인[F12]" stores them and closes with Accepted (the labels are printed next), "취소[Esc]"
// closes and nothing is printed.
class TFormDQSender : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQSender(QWidget *parent = nullptr);
    QList<QLineEdit *> Edits; // in the order of SenderBlock::fields()
    QPushButton *BitBtnOk = nullptr;
    QPushButton *BitBtnCancel = nullptr;
    bool Save();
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
