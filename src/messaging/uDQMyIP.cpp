/*
 * Edits the settings of the public address report and runs its timer. The constructor loads the
 * settings, so the timer starts with the object when the service is on, even if the window is
 * never shown. Each timeout lets the notifier check once, while showEvent fills the fields and
 * SaveSettings writes them back and starts or stops the timer to match.
 */
#include "uDQMyIP.h"

#include "SmsSettings.h"
#include "xModule.h"
#include "xSMS.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TFormDQMyIP::TFormDQMyIP(QWidget *parent, int intervalMs)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral(" 내 컴퓨터 IP 알림이 서비스"));
    auto *top = new QVBoxLayout(this);
    auto *g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("이 컴퓨터의 IP주소는")), 0, 0);
    g->addWidget(LabelIP = new QLabel, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("이 컴퓨터의 IP주소가 변경되면   ")), 1, 0);
    g->addWidget(LabelStat = new QLabel, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("휴대폰번호")), 2, 0);
    g->addWidget(xEditPhone = new QLineEdit, 2, 1);
    xEditPhone->setMaxLength(14);
    g->addWidget(new QLabel(QStringLiteral("로 문자로 알려줍니다.")), 2, 2);
    g->addWidget(new QLabel(QStringLiteral("메시지 추가내용")), 3, 0);
    g->addWidget(xEditMessage = new QLineEdit, 3, 1, 1, 2);
    // The page that tells this computer's public address (the same setting as the SMS
    // account window's "아이피 알림 주소").
    g->addWidget(new QLabel(QStringLiteral("IP 확인 페이지")), 4, 0);
    g->addWidget(xEditPage = new QLineEdit, 4, 1, 1, 2);
    xEditPage->setObjectName("xEditPage");
    top->addLayout(g);
    top->addWidget(CheckBoxOK = new QCheckBox(QStringLiteral("이 기능을 사용하려면 선택하세요 / 선택하지 않은 경우 동작하지 않습니다.")));
    auto *buttons = new QHBoxLayout;
    auto *test = new QPushButton(QStringLiteral("보내기 테스트"));
    auto *ok = new QPushButton(QStringLiteral("저장[F12]"));
    auto *cancel = new QPushButton(QStringLiteral("취소[Esc]"));
    buttons->addWidget(test);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    top->addLayout(buttons);
    TimerOK = new QTimer(this);
    TimerOK->setInterval(intervalMs);
    connect(TimerOK, &QTimer::timeout, this, &TFormDQMyIP::tick);
    // clicked comes from the user only. toggled would also fire for setChecked in showEvent and
    // save while the window is still being filled.
    connect(CheckBoxOK, &QCheckBox::clicked, this, [this] { SaveSettings(); });
    connect(test, &QPushButton::clicked, this, &TFormDQMyIP::sendTest);
    connect(ok, &QPushButton::clicked, this, [this] {
        SaveSettings();
        close();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    LoadSettings();
}

// Loads the stored settings and the page and sets the timer to match. The other fields are filled
// by showEvent, since this also runs before the window is shown.
void TFormDQMyIP::LoadSettings()
{
    settings_ = MyIpNotifier::load();
    xEditPage->setText(SmsSettings::host(QStringLiteral("MyIP")));
    if (settings_.on)
        TimerOK->start();
    else
        TimerOK->stop();
}

// Takes everything from the fields, so they must have been filled by showEvent first. The address
// on display is stored with today's date, and a change takes effect at once, without a restart.
void TFormDQMyIP::SaveSettings()
{
    settings_.on = CheckBoxOK->isChecked();
    settings_.phone = xEditPhone->text();
    settings_.date = xDateToText(notifier.today());
    settings_.ip = LabelIP->text();
    settings_.message = xEditMessage->text();
    MyIpNotifier::save(settings_);
    SmsSettings::setHost(QStringLiteral("MyIP"), xEditPage->text().trimmed());
    LabelStat->setText(settings_.on ? QStringLiteral("동작중") : QStringLiteral("멈춤"));
    if (settings_.on)
        TimerOK->start();
    else
        TimerOK->stop();
}

// Uses the phone number and message as typed, so they can be tried before saving.
void TFormDQMyIP::sendTest()
{
    TxSMS sms = MyIpNotifier::request(xEditPhone->text(), LabelIP->text(), xEditMessage->text(), false);
    notifier.send(sms);
}

void TFormDQMyIP::tick()
{
    // Stopped during the check, so that a check longer than the interval is not entered again; the
    // next interval counts from its end.
    TimerOK->stop();
    notifier.check();
    // Read from the store again rather than from settings_, so a service switched off there during
    // the check is not restarted.
    if (MyIpNotifier::load().on)
        TimerOK->start();
}

void TFormDQMyIP::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    xApplyFormColor(this);
    LoadSettings();
    LabelIP->setText(notifier.fetchPublicIP());
    xEditPhone->setText(settings_.phone);
    xEditMessage->setText(settings_.message);
    CheckBoxOK->setChecked(settings_.on);
    LabelStat->setText(settings_.on ? QStringLiteral("동작중") : QStringLiteral("멈춤"));
    xReadPosition(this, QStringLiteral("DQMyIP"), 120, 40);
}

void TFormDQMyIP::closeEvent(QCloseEvent *event)
{
    xWritePosition(this, QStringLiteral("DQMyIP"), y(), x());
    QDialog::closeEvent(event);
}

// F12 does the same as the save button. Other keys go to QDialog, whose Esc leaves without saving.
void TFormDQMyIP::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F12) {
        SaveSettings();
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}
