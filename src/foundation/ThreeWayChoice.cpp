/*
 * A dialog offering two options from the caller's form and a fixed third, "모름". The choose button
 * or F12 puts the checked option's value into Choice and accepts; cancelling leaves Choice as it
 * was. The form's key names the window position, which is read at each show and written when the
 * dialog is done.
 */
#include "ThreeWayChoice.h"

#include "xModule.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace dq {

ThreeWayChoice::ThreeWayChoice(ThreeWayChoiceForm form, QWidget *parent) : QDialog(parent), form_(std::move(form))
{
    setObjectName(form_.objectName);
    setWindowTitle(form_.title);
    if (form_.tool)
        setWindowFlag(Qt::Tool);
    auto radio = [](const ThreeWayChoiceForm::Option &o) {
        auto *r = new QRadioButton(o.caption);
        r->setObjectName(o.objectName);
        return r;
    };
    RadioFirst = radio(form_.first);
    RadioSecond = radio(form_.second);
    RadioButtonUnknown = radio({QStringLiteral("모름"), QStringLiteral("RadioButtonUnknown"), {}});
    // Radio buttons under one parent exclude each other, so starting with one checked means
    // choose() finds a selection.
    RadioFirst->setChecked(true);
    BitBtnOK = new QPushButton(QStringLiteral("선택[F12]"));
    BitBtnOK->setObjectName("BitBtnOK");
    BitBtnOK->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("취소[Esc]"));
    BitBtn2->setObjectName("BitBtn2");
    // Keeps Enter on the default button even when the focus is on cancel.
    BitBtn2->setAutoDefault(false);

    auto *choices = new QHBoxLayout;
    choices->addWidget(RadioFirst);
    choices->addWidget(RadioSecond);
    choices->addWidget(RadioButtonUnknown);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtnOK);
    buttons->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addLayout(buttons);
    setFixedSize(sizeHint());

    connect(BitBtnOK, &QPushButton::clicked, this, &ThreeWayChoice::choose);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(new QShortcut(QKeySequence(Qt::Key_F12), this), &QShortcut::activated, this, &ThreeWayChoice::choose);
}

void ThreeWayChoice::choose()
{
    // The third option's value is two blanks, not an empty string.
    Choice = RadioFirst->isChecked()    ? form_.first.value
             : RadioSecond->isChecked() ? form_.second.value
                                        : QStringLiteral("  ");
    accept();
}

void ThreeWayChoice::showEvent(QShowEvent *event)
{
    xApplyFormColor(this);
    xReadPosition(this, form_.key, 200, 200);
    QDialog::showEvent(event);
}

void ThreeWayChoice::done(int result)
{
    // accept() and reject() both end here, so the position is kept either way. It is passed top
    // first, then left.
    xWritePosition(this, form_.key, y(), x());
    QDialog::done(result);
}

} // namespace dq
