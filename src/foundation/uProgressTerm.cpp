/*
 * Shows progress for a long loop and lets the user stop it. The loop reports through StepIt, which
 * keeps the count in logic_, or through SetPosition, which is given one; both end by running
 * events, so a click on the button is seen before the loop next asks Cancelled(). Nothing here
 * ends the loop itself.
 */
#include "uProgressTerm.h"

#include "uProgress.h"
#include "xModule.h"
#include "WindowRule.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TFormProgressTerm::TFormProgressTerm(QWidget *parent)
    : QDialog(parent, dq::stayOnTop(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint))
{
    setWindowTitle(QStringLiteral(" 진행상태"));
    // Shown without being modal: the loop that shows it keeps the other windows busy itself.
    setWindowModality(Qt::NonModal);
    GroupBoxTitle = new QGroupBox(this);
    LabelCount = new QLabel(GroupBoxTitle);
    LabelCount->setAlignment(Qt::AlignCenter);
    ProgressBar = new QProgressBar(GroupBoxTitle);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    BitBtnStop = new QPushButton(QStringLiteral("작업중단[F12]"), GroupBoxTitle);
    BitBtnStop->setToolTip(
        QStringLiteral("작업시간이 오래걸리는 경우 중단하였다가 나중에 다시 시도하셔도 됩니다."));
    // Otherwise Enter on the focused button would press it and stop the work.
    BitBtnStop->setAutoDefault(false);
    auto *inner = new QVBoxLayout(GroupBoxTitle);
    inner->addWidget(LabelCount);
    inner->addWidget(ProgressBar);
    inner->addWidget(BitBtnStop, 0, Qt::AlignRight);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(GroupBoxTitle);
    resize(360, 140);
    connect(BitBtnStop, &QPushButton::clicked, this, &TFormProgressTerm::stop);
}

void TFormProgressTerm::SetTitle(const QString &title)
{
    GroupBoxTitle->setTitle(ProgressLogic::frameCaption(title));
}

void TFormProgressTerm::SetMax(int max)
{
    logic_.setMaximum(max);
    ProgressBar->setRange(0, std::max(0, max));
}

void TFormProgressTerm::SetPosition(int position)
{
    ProgressBar->setValue(std::clamp(position, ProgressBar->minimum(), ProgressBar->maximum()));
    LabelCount->setText(logic_.countLabel(position));
    // Events run last, so the new values are painted in this step and a stop is known on return.
    xPumpEvents();
}

void TFormProgressTerm::StepIt()
{
    const int count = logic_.step();
    LabelCount->setText(logic_.countLabel(count));
    ProgressBar->setValue(std::clamp(count, ProgressBar->minimum(), ProgressBar->maximum()));
    xPumpEvents();
}

void TFormProgressTerm::SetCount(int count)
{
    // Moves the counter alone; label and bar follow with the next StepIt, which goes on from this
    // count.
    logic_.setCount(count);
}

void TFormProgressTerm::stop()
{
    // Nothing resets this flag, so a window once stopped stays cancelled for its lifetime.
    cancelled_ = true;
    hide();
}

void TFormProgressTerm::showEvent(QShowEvent *event)
{
    xApplyFormColor(this);
    move(100, 100);
    ProgressBar->setVisible(true);
    QDialog::showEvent(event);
}

void TFormProgressTerm::keyPressEvent(QKeyEvent *event)
{
    // Goes through the button's click so that key and mouse take the same path into stop().
    if (event->key() == Qt::Key_F12)
        BitBtnStop->click();
    // Escape would hide the window without stopping the loop: only the button stops it.
    event->accept();
}
