#pragma once
// TFormDQLogin: the login window " 로그인" that DQRUN shows before its main window while the
// login is switched on (DQLoginLogic.h holds the rules). ID and password boxes, "확인[F12]"
// and "종료[Esc]". A wrong ID or password is told and asked again; the third failure, or
// leaving the window, ends the program. The password box never shows what is typed.

#include "DQLoginLogic.h"
#include "LoginSession.h"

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

// DQRUN's start: shows the login window when the login is switched on for the data folder
// (xDataFolder()). True when the program may go on: no login asked, or a user logged in.
bool xRunLogin(QWidget *parent = nullptr);
// DQCaller's start: the same window, shown only while the login is on and nobody is logged in
// on this PC now (LoginSession.h); otherwise the logged-in user's rights hold.
bool xRunCallerLogin(QWidget *parent = nullptr);
// A program's end: the rights its login wrote are taken back.
void xEndLogin(const QString &program);
