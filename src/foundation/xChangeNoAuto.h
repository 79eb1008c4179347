#pragma once
// TFormChangeNoAuto: the dialog that asks for the first number of a renumbering run. It
// refuses a blank number and stays open for a correction. The run is made by xRenumber.

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class TxEdit;

class TFormChangeNoAuto : public QDialog {
    Q_OBJECT
public:
    explicit TFormChangeNoAuto(QWidget *parent = nullptr);

    QString OldNo;   // set by the caller: the current row's number
    QString StartNo; // read after "OK": the first number, 10 bytes right-aligned

    TxEdit *xEditBNo = nullptr;
    TxEdit *xEditANo = nullptr;
    QLabel *LabelResult = nullptr;
    QPushButton *BitBtnOK = nullptr;
    QPushButton *BitBtnCancel = nullptr;

    bool TryAccept();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
};
