#include "uDQStatYang.h"

#include "xModule.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

TFormDQStatYang::TFormDQStatYang(QWidget *parent)
    : QDialog(parent)
{
    setObjectName("FormDQStatYang");
    setWindowTitle(QStringLiteral(" 양력/음력구분"));
    setWindowFlag(Qt::Tool);
    RadioButtonSolar = new QRadioButton(QStringLiteral("양력"));
    RadioButtonSolar->setObjectName("RadioButtonSolar");
    RadioButtonLunar = new QRadioButton(QStringLiteral("음력"));
    RadioButtonLunar->setObjectName("RadioButtonLunar");
    RadioButtonUnknown = new QRadioButton(QStringLiteral("모름"));
    RadioButtonUnknown->setObjectName("RadioButtonUnknown");
    RadioButtonSolar->setChecked(true);
    BitBtnOK = new QPushButton(QStringLiteral("선택[F12]"));
    BitBtnOK->setObjectName("BitBtnOK");
    BitBtnOK->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("취소[Esc]"));
    BitBtn2->setObjectName("BitBtn2");
    BitBtn2->setAutoDefault(false);

    auto *choices = new QHBoxLayout;
    choices->addWidget(RadioButtonSolar);
    choices->addWidget(RadioButtonLunar);
    choices->addWidget(RadioButtonUnknown);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtnOK);
    buttons->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addLayout(buttons);
    setFixedSize(sizeHint());

    connect(BitBtnOK, &QPushButton::clicked, this, &TFormDQStatYang::choose);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(new QShortcut(QKeySequence(Qt::Key_F12), this), &QShortcut::activated, this, &TFormDQStatYang::choose);
}

QString TFormDQStatYang::choiceText(bool solar, bool lunar)
{
    if (solar)
        return QStringLiteral("양");
    if (lunar)
        return QStringLiteral("음");
    return QStringLiteral("  ");
}

void TFormDQStatYang::choose()
{
    Choice = choiceText(RadioButtonSolar->isChecked(), RadioButtonLunar->isChecked());
    accept();
}

void TFormDQStatYang::showEvent(QShowEvent *event)
{
    xApplyFormColor(this);
    xReadPosition(this, QStringLiteral("xYang"), 200, 200);
    QDialog::showEvent(event);
}

void TFormDQStatYang::done(int result)
{
    xWritePosition(this, QStringLiteral("xYang"), y(), x());
    QDialog::done(result);
}
