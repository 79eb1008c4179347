#pragma once
// " 내 컴퓨터 IP 알림이 서비스": the settings of the public-address report and its timer,
// which runs from program start while the service is on.

#include "MyIpNotifier.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTimer;

class TFormDQMyIP : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQMyIP(QWidget *parent = nullptr, int intervalMs = 60000);
    void LoadSettings();
    void SaveSettings();
    void sendTest();

    MyIpNotifier notifier;
    QLabel *LabelIP = nullptr;
    QLabel *LabelStat = nullptr;
    QLineEdit *xEditPhone = nullptr;
    QLineEdit *xEditMessage = nullptr;
    QLineEdit *xEditPage = nullptr; // the address page (DQUSER.INI [SMSHOST] MyIP)
    QCheckBox *CheckBoxOK = nullptr;
    QTimer *TimerOK = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void tick();
    MyIpSettings settings_;
};
