#pragma once
// " 문자메시지 회원가입 ": the SMS vendor choice, the five accounts (passwords masked), the
// three send options and the vendors' addresses of this PC. It opens on the vendor in use; the
// vendors this program cannot use are marked so.

#include "SmsAccountSettings.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

class TFormDQSmsHelp : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQSmsHelp(QWidget *parent = nullptr);
    SmsAccountValues values() const;
    void saveAndClose();

    QTabWidget *PageControl1 = nullptr;
    QRadioButton *Rows[5] = {};
    QLineEdit *Ids[5] = {};
    QLineEdit *Passwords[5] = {};
    QLineEdit *xEditUserTele = nullptr;
    QCheckBox *CheckBoxOKTele = nullptr;
    QCheckBox *CheckBoxAnsw = nullptr;
    QCheckBox *CheckBoxDupe = nullptr;
    QPushButton *Joins[5] = {}; // the rows' "회원가입" buttons, in display order
    QList<QLineEdit *> Hosts;   // the vendors' addresses, in the order of SmsSettings::hostFields()
    QPushButton *SpeedButtonHelp = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void openSignUp(int row);
};
