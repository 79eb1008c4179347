/*
 * Shows the progress of a print run; the cancel button and F12 both lead to cancelPrint, which
 * only raises a flag, so the printing loop has to poll it to stop.
 */
#include "xPrtStat.h"

#include "xModule.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

TFormPrtStat::TFormPrtStat(const QString &jobTitle, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral(" 인쇄중"));
    xApplyFormColor(this);
    auto *root = new QVBoxLayout(this);
    root->setSizeConstraint(QLayout::SetFixedSize);
    box_ = new QGroupBox(jobTitle, this);
    auto *inner = new QVBoxLayout(box_);
    status_ = new QLineEdit(QStringLiteral("현재 인쇄중인 페이지 : 1"), box_);
    status_->setReadOnly(true);
    status_->setFocusPolicy(Qt::NoFocus);
    status_->setMinimumWidth(260);
    inner->addWidget(status_);
    root->addWidget(box_);
    cancel_ = new QPushButton(QStringLiteral("인쇄취소[F12]"), this);
    root->addWidget(cancel_);
    connect(cancel_, &QPushButton::clicked, this, &TFormPrtStat::cancelPrint);
    auto *f12 = new QShortcut(QKeySequence(Qt::Key_F12), this);
    connect(f12, &QShortcut::activated, this, &TFormPrtStat::cancelPrint);
}

void TFormPrtStat::SetStatus(const QString &text)
{
    // A click or F12 waiting in the queue is handled inside this call, so Cancelled may already be
    // true when SetStatus returns.
    QApplication::processEvents();
    status_->setText(text);
}

QString TFormPrtStat::status() const { return status_->text(); }

void TFormPrtStat::cancelPrint()
{
    // Once the flag is set, a further request shows no second message.
    if (Cancelled)
        return;
    xMessage(QStringLiteral("인쇄가 취소되었습니다."));
    Cancelled = true;
    hide();
}
