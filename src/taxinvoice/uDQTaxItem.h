#pragma once
// " 거래내역": the modal window in which one tax document is written or changed. The list
// creates it, sets Mode ("신규" or "수정"), both tables (positioned on the document for
// "수정") and a copy of its settings, shows it and frees it. The amount and save rules are
// TaxAmounts and TaxSave; this window wires its controls to them.

#include "TSGSet.h"
#include "TaxDocument.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TxEdit;

namespace dq::xbase {
class Dataset;
}

class TFormDQTaxItem : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQTaxItem(QWidget *parent = nullptr);
    ~TFormDQTaxItem() override;

    QString Mode = QStringLiteral("신규");
    dq::xbase::Dataset *HeaderTable = nullptr;
    dq::xbase::Dataset *LineTable = nullptr;
    TSGSet Settings;

    // A line's boxes; the price, quantity, amount and tax are grouped number boxes.
    struct Row {
        TxEdit *date;
        TxEdit *name, *standard;
        TxEdit *price, *quantity;
        TxEdit *unit;
        TxEdit *amount, *vat;
        QCheckBox *included;
    };
    Row rows[20];
    QLineEdit *edit(const QString &column) const; // header edit of "DQTAX01" ...
    // The six header amounts "DQTAX13" .. "DQTAX18", grouped number boxes.
    TxEdit *amountBox(const QString &column) const;
    // The masked header boxes: the issue date ("9999.99.99", checked as a date) and the two
    // business numbers ("999-99-99999", checked beside the box when left).
    TxEdit *xEditDQTax02 = nullptr;
    TxEdit *xEditDQTax04 = nullptr;
    TxEdit *xEditDQTax34 = nullptr;
    QLabel *StaticTextDQTax02 = nullptr; // "*발행일자": a click opens the calendar
    QLabel *LabelBizNoError = nullptr;
    QLabel *LabelJongNoError = nullptr;
    QComboBox *ComboBoxDQTax21 = nullptr;
    QComboBox *ComboBoxDQTax23 = nullptr;
    QComboBox *ComboBoxDQTax29 = nullptr;
    QLabel *StaticTextDQTax03 = nullptr;
    QPushButton *BitBtnSaveOk = nullptr;

    // The on-show steps (run once when shown).
    void prepare();
    // Recomputes row r's amount and tax, then the totals (leaving a price or quantity).
    void lineAmount(int r);
    void lineVat(int r);
    void sumLines();
    // "자료저장[F12]": checks and writes; true when saved (the window then closes with OK).
    bool saveDocument();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    TaxDocument collect() const;
    void fill(const TaxDocument &doc);
    // The document of the header's current row as stored, into the boxes and asRead_.
    void showStored();
    void proposeNextNumber();
    void pickEarlierBuyer();
    void pickIssueDate();
    // Header box texts: a masked box gives what it stores (nothing while it shows only its
    // mask) and takes its value through its mask.
    QString boxText(const QString &column) const;
    void setBoxText(const QString &column, const QString &value);
    QHash<QString, QLineEdit *> edits_;
    QString oldNumber_;
    std::optional<TaxDocument> asRead_; // the document as the edit read it
    bool prepared_ = false;
};
