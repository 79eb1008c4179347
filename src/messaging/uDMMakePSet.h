#pragma once
// " 보고서 환경설정": the anniversary list's template and title options (DMMakePSet.INI).
// Confirmed, the results are written; cancelled, nothing is.

#include "DMMakeLogic.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;

class TFormDMMakePSet : public QDialog {
    Q_OBJECT
public:
    explicit TFormDMMakePSet(QWidget *parent = nullptr);

    QString DefaultTitle;
    QString ReportName, TitleOK, Title, NoScope, NoLine;

    QRadioButton *RadioButtonM1 = nullptr;
    QRadioButton *RadioButtonM2 = nullptr;
    QCheckBox *CheckBoxRepTitleOK = nullptr;
    QLineEdit *xEditRepTitle = nullptr;
    QCheckBox *CheckBoxRepNoScope = nullptr;
    QCheckBox *CheckBoxRepNoLine = nullptr;

    void Confirm(); // F12
    DMMakePrintSettings settings() const;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;
};
