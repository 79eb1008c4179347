/*
 * Lets the user pick one of nine sort orders and applies it to the caller's data set as soon as it
 * is picked. Mouse clicks and typed keys both end in select, which keeps the radio buttons and the
 * table's order in step. Showing the window starts from the order the table has. No old order is
 * remembered, so closing the window does not take a choice back.
 */
#include "customers/companies/uCorpSort.h"

#include "Dataset.h"
#include "customers/persons/PriSortLogic.h"
#include "xModule.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFormCorpSort::TFormCorpSort(QWidget *parent)
    : QDialog(parent)
{
    setObjectName("FormCorpSort");
    setWindowTitle(QStringLiteral(" 정렬순서"));
    auto *box = new QGroupBox;
    group_ = new QButtonGroup(this);
    auto *grid = new QGridLayout(box);
    static const char *const names[] = {"1.업체명순",   "2.고객분류순",   "3.관리번호순", "4.구분코드순", "5.구분일자순",
                                        "6.D.M 우편순", "7.사업부주소순", "8.본사주소순", "9.기타사항순"};
    for (int i = 0; i < kItems; ++i) {
        auto *b = new QRadioButton(QString::fromUtf8(names[i]));
        b->setObjectName(QStringLiteral("RadioSort%1").arg(i + 1));
        // Without focus the radio buttons take no key presses, so the digits reach keyPressEvent
        // of the dialog.
        b->setFocusPolicy(Qt::NoFocus);
        group_->addButton(b, i);
        // Five items to a column: item 6 goes to row 1 of column 1.
        grid->addWidget(b, i % 5, i / 5);
        Items << b;
    }
    BitBtnOK = new QPushButton(QStringLiteral("확인[Esc]"));
    BitBtnOK->setObjectName("BitBtnOK");
    BitBtnOK->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(BitBtnOK, 0, Qt::AlignRight);
    xReadPosition(this, QStringLiteral("DQCorpSort"), 320, 370);
    // idClicked comes from user clicks and not from setChecked, so select can check a button
    // without calling itself again.
    connect(group_, &QButtonGroup::idClicked, this, &TFormCorpSort::select);
    connect(BitBtnOK, &QPushButton::clicked, this, &QDialog::accept);
}

int TFormCorpSort::itemForKey(QChar key)
{
    int item = -1;
    if (PriSortLogic::keyAction(key, &item) != PriSortLogic::KeyAction::Select)
        return -1;
    return qMin(item, kItems - 1); // "A" to "E" stand for the last item
}

int TFormCorpSort::selectedItem() const { return group_->checkedId(); }

void TFormCorpSort::select(int item)
{
    if (QAbstractButton *b = group_->button(item))
        b->setChecked(true);
    // Items count from 0 and the table's orders from 1: item 0 sets order 1.
    if (Table && Table->isOpen())
        Table->setOrder(item + 1);
}

void TFormCorpSort::showEvent(QShowEvent *event)
{
    xApplyFormColor(this);
    if (Table && Table->isOpen())
        select(qBound(0, Table->order() - 1, kItems - 1));
    QDialog::showEvent(event);
}

void TFormCorpSort::keyPressEvent(QKeyEvent *event)
{
    // QDialog would reject on Esc; here it accepts, like the button.
    if (event->key() == Qt::Key_Escape) {
        accept();
        return;
    }
    const QString text = event->text();
    if (text.size() == 1) {
        if (const int item = itemForKey(text.at(0)); item >= 0) {
            select(item);
            accept();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void TFormCorpSort::done(int result)
{
    xWritePosition(this, QStringLiteral("DQCorpSort"), y(), x());
    QDialog::done(result);
}
