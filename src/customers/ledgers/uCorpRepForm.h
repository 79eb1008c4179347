#pragma once
// TFormCorpRepForm: " 업체자료 관리대장 양식지정", which of three layouts (DQPRT#C0 .. DQPRT#C2) the
// company list prints. The choice is stored per PC in <program folder>\LOG\DQFORM.INI [CORPREP]
// REP_FORM ("0" to "2", default "0") when the focus leaves a choice and on "확인[Esc]"; a stored
// value other than these ticks none, and nothing is written while none is ticked.

#include <QDialog>
#include <QList>

class QPushButton;
class QRadioButton;

namespace dq::xbase {
class Dataset;
}

class TFormCorpRepForm : public QDialog {
    Q_OBJECT
public:
    explicit TFormCorpRepForm(QWidget *parent = nullptr);

    QList<QRadioButton *> RadioButtons; // RadioButtonC0 .. RadioButtonC2
    QPushButton *BitBtnOK = nullptr;

    // The stored choice, trimmed ("0" when missing).
    static QString LoadChoice();
    void ShowChoice(const QString &value);
    // Writes the ticked choice; false (and nothing written) when none is ticked.
    bool SaveChoice();
    // The digit of the ticked choice; empty when none is.
    QString checkedValue() const;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The company list of the company ledger ("관리대장[F9]"), title "업체명부", in the layout stored
// by the choice above. False when nothing was printed: no table, a stored layout other than
// "0" to "2", or a missing template (the user was told).
bool PrintCorpList(bool RangeFree, bool FromStart, dq::xbase::Dataset *Table);
