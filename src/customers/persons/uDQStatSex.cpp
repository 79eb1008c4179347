#include "customers/persons/uDQStatSex.h"

#include "xModule.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

TFormDQStatSex::TFormDQStatSex(QWidget *parent)
    : QDialog(parent)
{
    setObjectName("FormDQStatSex");
    setWindowTitle(QStringLiteral(" 남/여 구분"));
    RadioButtonMale = new QRadioButton(QStringLiteral("남"));
    RadioButtonMale->setObjectName("RadioButtonMale");
    RadioButtonFemale = new QRadioButton(QStringLiteral("여"));
    RadioButtonFemale->setObjectName("RadioButtonFemale");
    RadioButtonUnknown = new QRadioButton(QStringLiteral("모름"));
    RadioButtonUnknown->setObjectName("RadioButtonUnknown");
    RadioButtonMale->setChecked(true);
    BitBtnOK = new QPushButton(QStringLiteral("선택[F12]"));
    BitBtnOK->setObjectName("BitBtnOK");
    BitBtnOK->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("취소[Esc]"));
    BitBtn2->setObjectName("BitBtn2");
    BitBtn2->setAutoDefault(false);

    auto *choices = new QHBoxLayout;
    choices->addWidget(RadioButtonMale);
    choices->addWidget(RadioButtonFemale);
    choices->addWidget(RadioButtonUnknown);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtnOK);
    buttons->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addLayout(buttons);
    setFixedSize(sizeHint());

    connect(BitBtnOK, &QPushButton::clicked, this, &TFormDQStatSex::choose);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(new QShortcut(QKeySequence(Qt::Key_F12), this), &QShortcut::activated, this, &TFormDQStatSex::choose);
}

QString TFormDQStatSex::choiceText(bool male, bool female)
{
    if (male)
        return QStringLiteral("남");
    if (female)
        return QStringLiteral("여");
    return QStringLiteral("  ");
}

void TFormDQStatSex::choose()
{
    Choice = choiceText(RadioButtonMale->isChecked(), RadioButtonFemale->isChecked());
    accept();
}

void TFormDQStatSex::showEvent(QShowEvent *event)
{
    xApplyFormColor(this);
    xReadPosition(this, QStringLiteral("xSex"), 200, 200);
    QDialog::showEvent(event);
}

void TFormDQStatSex::done(int result)
{
    xWritePosition(this, QStringLiteral("xSex"), y(), x());
    QDialog::done(result);
}
