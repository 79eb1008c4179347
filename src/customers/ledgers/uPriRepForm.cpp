#include "customers/ledgers/uPriRepForm.h"

#include "IniFile.h"
#include "xModule.h"

#include <QDir>
#include <QEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFormPriRepForm::TFormPriRepForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormPriRepForm"));
    setWindowTitle(QStringLiteral(" 개인자료 관리대장 양식지정"));
    const char *const captions[] = {
        "0.성명,관리번호,분류,구분일자,직장주소,직장정보,자택주소등 4줄 - DQPRT#G0",
        "1.성명,관리번호,분류,구분일자,직장주소,직장정보,자택주소등 4줄 - DQPRT#G1",
        "2.성명,관리번호,직장주소,직장정보,자택주소등 타이틀없이 3줄 - DQPRT#G2",
        "3.성명,코드,분류,일자,직장,자택주소,회원번호,주민번호,자격번호등 4줄 - DQPRT#G3",
        "4.관리번호,고객성명,직장정보(직장명,부서명,전화번호,팩스번호)등 1줄 - DQPRT#G4",
        "5.성명,정보,휴대폰,일자,분류,성별,회원번호,자격증,직업,주민번호등 3줄 - DQPRT#G5",
    };
    auto *group = new QGroupBox(QStringLiteral("양식선택"));
    auto *inner = new QVBoxLayout(group);
    for (int i = 0; i < 6; ++i) {
        auto *b = new QRadioButton(QString::fromUtf8(captions[i]));
        b->setObjectName(QStringLiteral("RadioButtonG%1").arg(i));
        b->installEventFilter(this);
        inner->addWidget(b);
        RadioButtons << b;
    }
    RadioButtons.first()->setChecked(true);
    BitBtnOK = new QPushButton(QStringLiteral("확인[Esc]"));
    BitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));
    connect(BitBtnOK, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(BitBtnOK, 0, Qt::AlignRight);
}

QString TFormPriRepForm::LoadChoice()
{
    QDir().mkpath(xProgramLogPath(QString()));
    return dq::IniFile(xProgramLogPath(QStringLiteral("DQFORM.INI")))
        .readString(QStringLiteral("PRIREP"), QStringLiteral("REP_FORM"), QStringLiteral("0"));
}

void TFormPriRepForm::ShowChoice(const QString &value)
{
    for (int i = 0; i < RadioButtons.size(); ++i)
        if (value == QString::number(i))
            RadioButtons[i]->setChecked(true);
}

QString TFormPriRepForm::checkedValue() const
{
    for (int i = 0; i < RadioButtons.size(); ++i)
        if (RadioButtons[i]->isChecked())
            return QString::number(i);
    return QStringLiteral("0");
}

bool TFormPriRepForm::SaveChoice()
{
    QDir().mkpath(xProgramLogPath(QString()));
    dq::IniFile ini(xProgramLogPath(QStringLiteral("DQFORM.INI")));
    return ini.writeString(QStringLiteral("PRIREP"), QStringLiteral("REP_FORM"), checkedValue());
}

void TFormPriRepForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    xApplyFormColor(this);
    ShowChoice(LoadChoice());
    xReadPosition(this, QStringLiteral("DQPriRepForm"), 220, 300);
}

void TFormPriRepForm::done(int result)
{
    SaveChoice();
    xWritePosition(this, QStringLiteral("DQPriRepForm"), y(), x());
    QDialog::done(result);
}

bool TFormPriRepForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && RadioButtons.contains(qobject_cast<QRadioButton *>(watched)))
        SaveChoice();
    return QDialog::eventFilter(watched, event);
}
