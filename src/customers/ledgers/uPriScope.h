#pragma once
// TFormPriScope: " 다중선택 ( ...이면서 ...인 )", the multi-condition selection of the personal
// ledger. Rules (conditions, settings file, scan) live in PriScopeLogic; this dialog shows the
// sixteen conditions, stores them on "확인[F12]" and runs the scan.

#include "customers/ledgers/PriScopeLogic.h"

#include <QDialog>
#include <QMap>

class QCheckBox;
class QPushButton;
class TxEdit;

class TFormPriScope : public QDialog {
    Q_OBJECT
public:
    explicit TFormPriScope(QWidget *parent = nullptr);

    QString MarkField = QStringLiteral("DQM99");
    QString Mark;
    TPriScopeData Result;

    QMap<QString, QCheckBox *> CheckBoxes; // by condition name ("DQM05" .. "MEMO")
    QMap<QString, TxEdit *> FromEdits;
    QMap<QString, TxEdit *> ToEdits;
    QPushButton *BitBtnOK = nullptr;
    QPushButton *BitBtnCancel = nullptr;

    // "확인[F12]": stores the conditions, runs the scan and closes with OK.
    void Confirm();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
};
