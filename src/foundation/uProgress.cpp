/*
 * Shows a small non-modal window with a bar and a count while a caller's loop runs. The loop sets
 * a maximum, shows the window and reports positions; each report lets pending events run, which is
 * what repaints it. The maximum kept in logic_ decides whether the label carries a number.
 */
#include "uProgress.h"

#include "xModule.h"
#include "WindowRule.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

void xPumpEvents()
{
    // Handles what is pending and returns without waiting for more. Handlers run inside this call,
    // so they can re-enter the caller's code.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

TFormProgress::TFormProgress(QWidget *parent)
    : QDialog(parent, dq::stayOnTop(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint))
{
    setWindowTitle(QStringLiteral(" 진행상태"));
    // Shown without being modal: the loop that shows it keeps the other windows busy itself.
    setWindowModality(Qt::NonModal);
    GroupBoxTitle = new QGroupBox(this);
    LabelCount = new QLabel(QStringLiteral("0"), GroupBoxTitle);
    LabelCount->setAlignment(Qt::AlignCenter);
    ProgressBar = new QProgressBar(GroupBoxTitle);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    auto *inner = new QVBoxLayout(GroupBoxTitle);
    inner->addWidget(LabelCount);
    inner->addWidget(ProgressBar);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(GroupBoxTitle);
    resize(360, 110);
}

void TFormProgress::SetTitle(const QString &title)
{
    GroupBoxTitle->setTitle(ProgressLogic::frameCaption(title));
}

void TFormProgress::SetMax(int max)
{
    logic_.setMaximum(max);
    // A maximum of 0 or less gives the range 0 to 0, which Qt draws as a busy indicator.
    ProgressBar->setRange(0, std::max(0, max));
    if (max <= 100)
        LabelCount->clear();
}

void TFormProgress::SetPosition(int position)
{
    xPumpEvents();
    // QProgressBar ignores values outside its range, so 60 of 50 is clamped to 50 instead of
    // leaving the bar where it was.
    ProgressBar->setValue(std::clamp(position, ProgressBar->minimum(), ProgressBar->maximum()));
    if (logic_.maximum() > 100)
        LabelCount->setText(logic_.positionLabel(position));
}

void TFormProgress::showEvent(QShowEvent *event)
{
    xApplyFormColor(this);
    move(100, 100);
    ProgressBar->setVisible(true);
    QDialog::showEvent(event);
}

void TFormProgress::keyPressEvent(QKeyEvent *event)
{
    // Escape would hide the window while its loop goes on; the window has no keys.
    event->accept();
}
