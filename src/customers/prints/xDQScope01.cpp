/*
 * Adds a content field and a remark field to the shared date-range dialog. prepare empties them,
 * takeResults copies what was entered into Content and Remark, and range() then bundles these with
 * the dates for the statement print. Enter in the content field is caught by the event filter,
 * which opens the pick table or moves on to the remark.
 */
#include "customers/prints/xDQScope01.h"

#include "TxTable.h"
#include "xEdit.h"
#include "xModule.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormDQScope01::TFormDQScope01(QWidget *parent) : TDQDateScope(QStringLiteral("DQScope01"), QStringLiteral("적요일자 범위지정"), true, parent)
{
    setObjectName(QStringLiteral("FormDQScope01"));
    EditContent = new QLineEdit;
    EditContent->setObjectName(QStringLiteral("EditContent"));
    EditContent->setMaxLength(10);
    EditContent->installEventFilter(this);
    BitBtnTable = new QPushButton(QStringLiteral("테이블"));
    BitBtnTable->setObjectName(QStringLiteral("BitBtnTable"));
    BitBtnBlank = new QPushButton(QStringLiteral("공 백"));
    BitBtnBlank->setObjectName(QStringLiteral("BitBtnBlank"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then press
    // one of these.
    for (QPushButton *b : {BitBtnTable, BitBtnBlank})
        b->setAutoDefault(false);
    connect(BitBtnTable, &QPushButton::clicked, this, &TFormDQScope01::PickContent);
    connect(BitBtnBlank, &QPushButton::clicked, this, [this] { xSetStartBlanks(EditContent); });

    auto *content = new QGroupBox(QStringLiteral("거래내용*"));
    auto *cl = new QVBoxLayout(content);
    auto *row = new QHBoxLayout;
    row->addWidget(EditContent, 1);
    row->addWidget(BitBtnTable);
    row->addWidget(BitBtnBlank);
    cl->addLayout(row);
    for (const char *help : {"거래내용이 공백이면 전체 거래내용을 대상으로 ", "보고서가 작성됩니다.",
                             "거래내용에서 공백으로 엔터를 치거나 테이블", "버튼을 클릭하면 거래내용 테이블이 나타납니다."})
        cl->addWidget(new QLabel(QString::fromUtf8(help)));

    EditRemark = new QLineEdit;
    EditRemark->setObjectName(QStringLiteral("EditRemark"));
    EditRemark->setMaxLength(10);
    auto *remark = new QGroupBox(QStringLiteral("비고사항%"));
    auto *rl = new QVBoxLayout(remark);
    rl->addWidget(EditRemark);
    rl->addWidget(new QLabel(QStringLiteral("비고사항은 문자의 일부분만 같아도 됩니다.")));

    body()->addWidget(content);
    body()->addWidget(remark);
}

// Clears the results as well as the fields, so a dialog used again can't hand back the texts of an
// earlier answer.
void TFormDQScope01::prepare()
{
    EditContent->clear();
    EditRemark->clear();
    Content.clear();
    Remark.clear();
}

// The texts are taken untrimmed; rangeCondition later treats a blank one as no limit.
void TFormDQScope01::takeResults()
{
    Content = EditContent->text();
    Remark = EditRemark->text();
}

void TFormDQScope01::PickContent()
{
    TxTable pick;
    // If nothing is picked, the text already in the field stays.
    if (pick.Execute(QStringLiteral("DQLST03"), this))
        EditContent->setText(pick.Value);
}

bool TFormDQScope01::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EditContent && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return is the main key and Enter the keypad one; both must act alike.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter)) {
            if (xIsBlank(EditContent->text()))
                PickContent();
            else
                EditRemark->setFocus();
            // Swallowing the key keeps it from reaching the dialog, where Enter could press the
            // default button and close it too early.
            return true;
        }
    }
    // Other events go on to the base class, so its own filtering keeps working.
    return TDQDateScope::eventFilter(watched, event);
}
