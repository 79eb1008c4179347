#pragma once
// TLedgerFormChoice: the small window of a customer ledger's "환경설정" that picks which layout
// its list report prints. The choice is stored per PC in <program folder>\LOG\DQFORM.INI
// [<section>] REP_FORM ("0" .. the last layout) when the focus leaves a choice and on
// "확인[Esc]"; a stored value other than these ticks none (or leaves the first ticked when the
// design says so), and nothing is written while none is ticked. The personal and company
// ledgers each declare their captions and keys (TFormPriRepForm, TFormCorpRepForm).

#include <QDialog>
#include <QList>
#include <QStringList>

class QPushButton;
class QRadioButton;

struct LedgerFormDesign {
    QString objectName;    // "FormPriRepForm"
    QString title;         // the window title
    QString section;       // the DQFORM.INI section ("PRIREP")
    QString place;         // the window place key ("DQPriRepForm")
    QString buttonPrefix;  // the choices' object names: prefix + digit ("RadioButtonG")
    QStringList captions;  // one per layout, "0" first
    bool firstTicked = false; // the first layout ticked before the stored choice is shown
};

class TLedgerFormChoice : public QDialog {
    Q_OBJECT
public:
    TLedgerFormChoice(const LedgerFormDesign &design, QWidget *parent);

    QList<QRadioButton *> RadioButtons;
    QPushButton *BitBtnOK = nullptr;

    // The stored choice of a section, trimmed ("0" when missing).
    static QString loadChoice(const QString &section);
    void ShowChoice(const QString &value);
    // Writes the ticked choice; false (and nothing written) when none is ticked.
    bool SaveChoice();
    // The digit of the ticked choice; empty when none is.
    QString checkedValue() const;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    LedgerFormDesign design_;
};
