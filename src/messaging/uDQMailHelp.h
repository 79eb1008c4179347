#pragma once
// " 이메일 회원가입 및 이용안내": the SMTP account of this PC (DQUSER.INI [Mail]) and a test
// message to the own address. The password is masked and stored as typed.

#include "MailSendLogic.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;

class TFormDQMailHelp : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQMailHelp(QWidget *parent = nullptr);
    MailAccount account() const;
    // The test message (UTF-8 HTML) through SMTP; the message shown ("성공적으로 메일을
    // 보냈습니다" or "실패 : " + the error).
    QString sendTest();
    void saveAndClose();

    QLineEdit *xEditMail_Site = nullptr;
    QLineEdit *xEditMail_Port = nullptr;
    QLineEdit *xEditMail_User = nullptr;
    QLineEdit *xEditMail_Pass = nullptr;
    QLineEdit *xEditMail_Addr = nullptr;
    QPlainTextEdit *MemoMail = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
