/*
 * Asks for the import mode with three radio buttons. ask() builds the window on the stack, runs it
 * modally and reads mode(), not the dialog's result code. That works because mode_ starts as Stop
 * and only choose() changes it, so Esc or closing the window yields Stop.
 */
#include "TFormExcel2Stat.h"

#include "xModule.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

TFormExcel2Stat::TFormExcel2Stat(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral(" 엑셀자료저장"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("엑셀자료를 저장할 때 다음과 같이 처리합니다"), this));
    // The order is tied to modeOfChoice(), which maps these positions to modes; reordering the
    // texts alone would change what each answer does.
    const QString texts[3] = {QStringLiteral("1. 중복된 자료가 있으면 건너 뜁니다"),
                              QStringLiteral("2. 중복된 자료가 있으면 덮어씁니다"),
                              QStringLiteral("3. 기존 자료를 모두 삭제하고 새로 저장합니다")};
    for (int i = 0; i < 3; ++i) {
        choices_[i] = new QRadioButton(texts[i], this);
        layout->addWidget(choices_[i]);
    }
    // The preselected answer skips duplicates, so confirming at once does not overwrite or empty
    // anything.
    choices_[0]->setChecked(true);

    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("선택[F12]"), this);
    auto *cancel = new QPushButton(QStringLiteral("취소[Esc]"), this);
    // Enter confirms the selected choice.
    ok->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TFormExcel2Stat::choose);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    new QShortcut(QKeySequence(Qt::Key_F12), this, this, &TFormExcel2Stat::choose);
}

void TFormExcel2Stat::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    xApplyFormColor(this);
    xReadPosition(this, QStringLiteral("Excel2Stat"), 200, 200);
}

void TFormExcel2Stat::done(int result)
{
    // Tested before QDialog::done() hides the window.
    if (isVisible())
        xWritePosition(this, QStringLiteral("Excel2Stat"), y(), x());
    QDialog::done(result);
}

// Index 1 gives Over; a number outside 0 to 2, such as 3, gives Stop.
dq::ExcelImportMode TFormExcel2Stat::modeOfChoice(int choice)
{
    switch (choice) {
    case 0: return dq::ExcelImportMode::Skip;
    case 1: return dq::ExcelImportMode::Over;
    case 2: return dq::ExcelImportMode::Init;
    default: return dq::ExcelImportMode::Stop;
    }
}

void TFormExcel2Stat::choose()
{
    // Stays Stop if no button turns out to be checked.
    mode_ = dq::ExcelImportMode::Stop;
    for (int i = 0; i < 3; ++i)
        if (choices_[i]->isChecked())
            mode_ = modeOfChoice(i);
    accept();
}

dq::ExcelImportMode TFormExcel2Stat::ask(QWidget *parent)
{
    TFormExcel2Stat form(parent);
    form.exec();
    return form.mode();
}
