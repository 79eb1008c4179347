/*
 * Lets the user choose one cell from a single column of the pick list table. The caller sets
 * FieldName and Title before the first show, which opens the table through col_, and reads Value
 * after the dialog was accepted. The button, a double click, F12 and Enter all lead to Choose.
 * Every way out passes done, which closes the table.
 */
#include "customers/siderecords/uDQComMenu.h"

#include "Dataset.h"
#include "DatasetTableModel.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TFormDQComMenu::TFormDQComMenu(QWidget *parent)
    : QDialog(parent)
    , col_(this, QStringLiteral("DQComMenu"))
{
    setObjectName("FormDQComMenu");
    setWindowTitle(QStringLiteral(" 테이블선택"));
    DBGrid1 = col_.view;
    BitBtnSelect = new QPushButton(QStringLiteral("선택[F12]"));
    BitBtnSelect->setObjectName("BitBtnSelect");
    BitBtnCancel = new QPushButton(QStringLiteral("취소[Esc]"));
    BitBtnCancel->setObjectName("BitBtnCancel");
    BitBtnTable = new QPushButton(QStringLiteral("테이블관리"));
    BitBtnTable->setObjectName("BitBtnTable");
    BitBtnTable->setToolTip(QStringLiteral("테이블의 내용을 새로 추가하거나 변경, 삭제 작업을 합니다."));
    for (QPushButton *b : {BitBtnSelect, BitBtnCancel, BitBtnTable})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtnTable);
    buttons->addStretch();
    buttons->addWidget(BitBtnSelect);
    buttons->addWidget(BitBtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    resize(320, 420);
    connect(BitBtnSelect, &QPushButton::clicked, this, &TFormDQComMenu::Choose);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnTable, &QPushButton::clicked, this, &TFormDQComMenu::ManageTable);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TFormDQComMenu::Choose);
}

void TFormDQComMenu::showEvent(QShowEvent *event)
{
    if (!opened_) {
        opened_ = true;
        xApplyFormColor(this);
        col_.open(FieldName, Title);
        // A current row from the start lets Enter choose at once.
        if (col_.model->rowCount() > 0)
            DBGrid1->selectRow(0);
        DBGrid1->setFocus();
        xReadPosition(this, QStringLiteral("DQComMenu"), 180, 320);
    }
    QDialog::showEvent(event);
}

// Goes from the grid row to its record number and reads the cell from the table. With no current
// row, a closed table or a record that cannot be reached, the window stays open and Value is
// unchanged.
void TFormDQComMenu::Choose()
{
    const QModelIndex i = DBGrid1->currentIndex();
    if (!i.isValid() || !col_.table->isOpen())
        return;
    const uint32_t rec = col_.model->recNoAt(i.row());
    if (rec == 0 || !col_.table->go(rec))
        return;
    Value = col_.table->field(FieldName);
    accept();
}

// The editor opens the table a second time through its own grid, so the rows listed here must be
// read anew afterwards, however it was closed.
void TFormDQComMenu::ManageTable()
{
    TFormDQComTable editor(this);
    editor.FieldName = FieldName;
    editor.Title = Title;
    editor.exec();
    col_.model->reload();
}

void TFormDQComMenu::done(int result)
{
    // Closing also keeps the column layout, so it comes while the view is still there.
    col_.close();
    xWritePosition(this, QStringLiteral("DQComMenu"), y(), x());
    QDialog::done(result);
}

void TFormDQComMenu::keyPressEvent(QKeyEvent *event)
{
    const int k = event->key();
    if (k == Qt::Key_F12 || k == Qt::Key_Return || k == Qt::Key_Enter) {
        Choose();
        return;
    }
    QDialog::keyPressEvent(event);
}
