#pragma once
// TFormCorpScope: the company ledger's multi-condition selection (CorpScopeLogic). The entries
// of the last use come back when it opens; whenever it closes, with OK or not, they are stored
// again and Filter holds the condition of the ticked entries.

#include "Condition.h"
#include "customers/ledgers/CorpScopeLogic.h"

#include <QDialog>
#include <QMap>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TFormCorpScope : public QDialog {
    Q_OBJECT
public:
    explicit TFormCorpScope(QWidget *parent = nullptr);

    QMap<QString, QCheckBox *> CheckBoxes; // by column: "DQM05" ..
    QMap<QString, QLineEdit *> FromEdits;  // "F" entries
    QMap<QString, QLineEdit *> ToEdits;    // "T" entries of the ranges
    QPushButton *BitBtnOK = nullptr, *BitBtnCancel = nullptr;

    dq::xbase::Condition Filter; // after closing

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CorpScopeLogic logic_;
};
