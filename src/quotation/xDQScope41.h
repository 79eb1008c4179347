#pragma once
// TFormDQScope41 (" 문서번호"): the document to print: number, date written and "영수" or
// "청구". The caller presets DocName and reads Accepted, DocName, DocDate and DocType.

#include <QDialog>

class QComboBox;
class QPushButton;
class TxEdit;

namespace dq::quotation {

class TFormDQScope41 : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQScope41(QWidget *parent = nullptr);

    bool Accepted = false;
    QString DocName, DocDate, DocType;

    TxEdit *xEditDocName = nullptr, *xEditDocDate = nullptr;
    QComboBox *ComboBoxDocType = nullptr;
    QPushButton *BitBtnOK = nullptr, *BitBtnCancel = nullptr;

    void BitBtnOKClick();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void done(int result) override;
};

} // namespace dq::quotation
