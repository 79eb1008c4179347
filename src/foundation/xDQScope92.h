#pragma once
// The date-range dialog: one day, one month or a period.
//
//     TFormDQScope92 scope;
//     if (scope.exec() == QDialog::Accepted) { ... scope.Kind, scope.FromDate, scope.ToDate ... }
//
// Callers build their conditions from the result through the engine's condition builder.

#include "DQScope92Logic.h"

#include <QDialog>

class QGroupBox;
class QPushButton;
class QRadioButton;
class TxEdit;

class TFormDQScope92 : public QDialog {
    Q_OBJECT
public:
    // today: the day the opening values are taken from.
    explicit TFormDQScope92(QWidget *parent = nullptr, const QDate &today = QDate::currentDate());

    int Kind = 0;
    QString FromDate;
    QString ToDate;

    QGroupBox *GroupBoxScope = nullptr;
    QRadioButton *RadioButtonDay = nullptr;
    QRadioButton *RadioButtonMonth = nullptr;
    QRadioButton *RadioButtonPeriod = nullptr;
    TxEdit *xEditDay = nullptr;
    TxEdit *xEditMonth = nullptr;
    TxEdit *xEditFrom = nullptr;
    TxEdit *xEditTo = nullptr;
    QPushButton *BitBtnOK = nullptr;
    QPushButton *BitBtnCancel = nullptr;

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void choiceChanged();
    void confirm();
    DQScope92Logic::Choice choice() const;

    DQScope92Logic logic_;
};
