#pragma once
// TFormPriRepForm: " 개인자료 관리대장 양식지정", which of six layouts (DQPRT#G0 .. DQPRT#G5) the
// personal ledger report prints. The choice is stored per PC in <program folder>\LOG\DQFORM.INI
// [PRIREP] REP_FORM ("0" to "5", default "0") as soon as the focus leaves a button.

#include <QDialog>
#include <QList>

class QPushButton;
class QRadioButton;

class TFormPriRepForm : public QDialog {
    Q_OBJECT
public:
    explicit TFormPriRepForm(QWidget *parent = nullptr);

    QList<QRadioButton *> RadioButtons; // RadioButtonG0 .. RadioButtonG5
    QPushButton *BitBtnOK = nullptr;

    // The stored choice ("0" when missing).
    static QString LoadChoice();
    void ShowChoice(const QString &value);
    bool SaveChoice();
    // The digit of the checked button ("0" when none is).
    QString checkedValue() const;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
