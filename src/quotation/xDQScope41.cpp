/*
 * Asks for a document's number, date and type in a small dialog. showEvent copies the preset
 * DocName into its box, and BitBtnOKClick copies all entries back into the public fields before
 * closing. On cancel those fields keep their former values and Accepted stays false.
 */
#include "xDQScope41.h"

#include "BookGrid.h"

#include "xEdit.h"
#include "xModule.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace dq::quotation {

TFormDQScope41::TFormDQScope41(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormDQScope41"));
    setWindowTitle(QStringLiteral(" 문서번호"));
    xEditDocName = new TxEdit;
    xEditDocName->setObjectName(QStringLiteral("xEditDocName"));
    xEditDocName->setMaxLength(10);
    xEditDocDate = new TxEdit;
    xEditDocDate->setObjectName(QStringLiteral("xEditDocDate"));
    xEditDocDate->SetTextFormat(QStringLiteral("9999.99.99"));
    ComboBoxDocType = new QComboBox;
    ComboBoxDocType->setObjectName(QStringLiteral("ComboBoxDocType"));
    ComboBoxDocType->addItems({QStringLiteral("영수"), QStringLiteral("청구")});
    BitBtnOK = bookButton(QStringLiteral("BitBtnOK"), QStringLiteral("진행[F12]"));
    BitBtnCancel = bookButton(QStringLiteral("BitBtnCancel"), QStringLiteral("취소[Esc]"));
    connect(BitBtnOK, &QPushButton::clicked, this, &TFormDQScope41::BitBtnOKClick);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("문서번호"), xEditDocName);
    form->addRow(QStringLiteral("작성일자"), xEditDocDate);
    form->addRow(QStringLiteral("영수구분"), ComboBoxDocType);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtnOK);
    buttons->addWidget(BitBtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

// Runs at every show, so a reused dialog starts again with today's date and Accepted false.
// DocName must be set before showing; the type keeps its last choice.
void TFormDQScope41::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    xApplyFormColor(this);
    xEditDocName->SetText(DocName);
    xEditDocDate->SetText(xDateToText(QDate::currentDate()));
    Accepted = false;
    xReadPosition(this, QStringLiteral("DQScope41"), 330, 360);
    xEditDocName->setFocus();
}

void TFormDQScope41::BitBtnOKClick()
{
    Accepted = true;
    // The number is handed back in capitals: "ab12" becomes "AB12".
    DocName = xEditDocName->GetText().toUpper();
    DocDate = xEditDocDate->GetText();
    DocType = ComboBoxDocType->currentText();
    accept();
}

void TFormDQScope41::keyPressEvent(QKeyEvent *e)
{
    // Other keys go to QDialog, which turns Esc into a reject.
    if (e->key() == Qt::Key_F12)
        BitBtnOKClick();
    else
        QDialog::keyPressEvent(e);
}

// Both accept() and reject() end here, so the window position is kept either way.
void TFormDQScope41::done(int result)
{
    xWritePosition(this, QStringLiteral("DQScope41"), y(), x());
    QDialog::done(result);
}

} // namespace dq::quotation
