/*
 * Collects the reason for cancelling an approval and hands it back as text. A choice button just
 * fills EditReason, where the text can still be changed; confirm, reached by the OK button or F12,
 * checks it and copies it to Reason before accepting. Leaving by reject does not touch Reason, so
 * it counts after an accepted run.
 */
#include "FormDQECashCancel.h"

#include "ECashApproval.h"
#include "xModule.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kECashCancelKey = QStringLiteral("DQECashCencel");
}

TFormDQECashCancel::TFormDQECashCancel(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral(" 현금영수증 승인취소"));
    auto *root = new QVBoxLayout(this);
    root->addWidget(new QLabel(QStringLiteral("취소사유를 선택하세요")));
    auto *choices = new QHBoxLayout;
    for (const QString &c : {QStringLiteral("거래취소"), QStringLiteral("오류발급취소")}) {
        auto *b = new QPushButton(c);
        b->setObjectName(c);
        // c is copied into the handler because the loop's list is gone by the time a button is
        // clicked. EditReason is created further down; the handler finds it through this at click
        // time.
        connect(b, &QPushButton::clicked, this, [this, c] { EditReason->setText(c); });
        choices->addWidget(b);
    }
    root->addLayout(choices);
    EditReason = new QLineEdit;
    EditReason->setMaxLength(20);
    root->addWidget(EditReason);
    LabelHint = new QLabel(QStringLiteral("취소사유를 선택하거나 직접 입력하면 됩니다"));
    root->addWidget(LabelHint);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("확인[F12]"));
    auto *close = new QPushButton(QStringLiteral("닫기[Esc]"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(close);
    root->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TFormDQECashCancel::confirm);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormDQECashCancel::confirm()
{
    if (!ECashApproval::reasonAccepted(EditReason->text())) {
        LabelHint->setText(QStringLiteral("취소사유를 한글로 2글자 이상 입력하세요"));
        EditReason->setFocus();
        EditReason->selectAll();
        return;
    }
    Reason = EditReason->text().trimmed();
    accept();
}

void TFormDQECashCancel::showEvent(QShowEvent *event)
{
    xApplyFormColor(this);
    xReadPosition(this, kECashCancelKey, 300, 360);
    EditReason->setFocus();
    QDialog::showEvent(event);
}

void TFormDQECashCancel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F12) {
        confirm();
        return;
    }
    // Passed on to QDialog, Enter would click the default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return; // Enter does not close the dialog
    QDialog::keyPressEvent(event);
}

// accept, reject and Esc end here, so the position is written whichever way the user leaves.
void TFormDQECashCancel::done(int result)
{
    xWritePosition(this, kECashCancelKey, y(), x());
    QDialog::done(result);
}
