#pragma once
// TFormDQLogin: the login window " 로그인" that DQRUN shows before its main window while the
// login is switched on (DQLoginLogic.h holds the rules). ID and password boxes, "확인[F12]"
// and "종료[Esc]". A wrong ID or password is told and asked again; the third failure, or
// leaving the window, ends the program. The password box never shows what is typed.

#include "DQLoginLogic.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TFormDQLogin : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQLogin(const QString &dataFolder, QWidget *parent = nullptr);

    QLineEdit *EditUserID = nullptr;
    QLineEdit *EditUserPass = nullptr;
    QLabel *LabelUser = nullptr;
    QPushButton *BitBtnOK = nullptr;
    QPushButton *BitBtnClose = nullptr;

    DQLoginLogic &logic() { return logic_; }
    // Reads the user table; false (after its message) when the program cannot start.
    bool prepare();

public slots:
    void tryLogin(); // "확인[F12]"

protected:
    void showEvent(QShowEvent *event) override;

private:
    DQLoginLogic logic_;
};

// Shows the login window when the login is switched on for the data folder (xDataFolder()).
// True when the program may go on: no login asked, or a user logged in.
bool xRunLogin(QWidget *parent = nullptr);
