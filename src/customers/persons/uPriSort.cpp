/*
 * Lets the user pick the sort order of an open data set by mouse or by a single key. Mouse clicks,
 * keys and the first display all go through select, which marks the radio button and sets the
 * order on Table at once. Closing therefore has nothing left to apply, and Escape accepts just as
 * the OK button does. Table has to be set before the dialog is shown; without an open table only
 * the buttons change.
 */
#include "customers/persons/uPriSort.h"

#include "Dataset.h"
#include "customers/persons/PersonTable.h"
#include "customers/persons/PriSortLogic.h"
#include "xModule.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFormPriSort::TFormPriSort(QWidget *parent)
    : QDialog(parent)
{
    setObjectName("FormPriSort");
    setWindowTitle(QStringLiteral(" 정렬순서"));
    RadioGroupSort = new QGroupBox;
    RadioGroupSort->setObjectName("RadioGroupSort");
    group_ = new QButtonGroup(this);
    auto *grid = new QGridLayout(RadioGroupSort);
    // Rounded up so that an odd count still fits in two columns, filled downwards: with 14 items
    // rows is 7, and i = 7 goes to row 0, column 1.
    constexpr int rows = (PriSortLogic::kItems + 1) / 2;
    for (int i = 0; i < PriSortLogic::kItems; ++i) {
        auto *b = new QRadioButton(PersonTable::sortItemName(PriSortLogic::orderForItem(i)));
        b->setObjectName(QStringLiteral("RadioSort%1").arg(i + 1));
        b->setFocusPolicy(Qt::NoFocus); // keys go to the dialog
        // The button id is the 0-based item, which selectedItem returns and select looks up.
        group_->addButton(b, i);
        grid->addWidget(b, i % rows, i / rows);
        Items << b;
    }
    BitBtnOK = new QPushButton(QStringLiteral("확인[Esc]"));
    BitBtnOK->setObjectName("BitBtnOK");
    BitBtnOK->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(RadioGroupSort);
    layout->addWidget(BitBtnOK, 0, Qt::AlignRight);
    setFixedSize(sizeHint());
    xReadPosition(this, QStringLiteral("DQPriSort"), 320, 370);

    // idClicked comes from user clicks only, so the setChecked in select does not call select
    // again.
    connect(group_, &QButtonGroup::idClicked, this, &TFormPriSort::select);
    connect(BitBtnOK, &QPushButton::clicked, this, &QDialog::accept);
}

int TFormPriSort::selectedItem() const { return group_->checkedId(); }

void TFormPriSort::select(int item)
{
    if (QAbstractButton *b = group_->button(item))
        b->setChecked(true);
    if (Table && Table->isOpen())
        Table->setOrder(PriSortLogic::orderForItem(item));
}

void TFormPriSort::showEvent(QShowEvent *event)
{
    xApplyFormColor(this);
    // Marks the order the table already has, so that opening the dialog shows the current state.
    if (Table && Table->isOpen())
        select(PriSortLogic::itemForOrder(Table->order()));
    QDialog::showEvent(event);
}

void TFormPriSort::keyPressEvent(QKeyEvent *event)
{
    // QDialog would turn Escape into a reject, so it is caught before the base class sees it.
    if (event->key() == Qt::Key_Escape) { // the OK button is also the cancel button
        accept();
        return;
    }
    const QString text = event->text();
    if (text.size() == 1) {
        int item = -1;
        switch (PriSortLogic::keyAction(text.at(0), &item)) {
        case PriSortLogic::KeyAction::Select:
            select(item);
            accept();
            return;
        case PriSortLogic::KeyAction::ClearAndClose:
            // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted
            // for the moment. Table keeps its order here; only selectedItem changes, to -1.
            group_->setExclusive(false);
            if (QAbstractButton *b = group_->checkedButton())
                b->setChecked(false);
            group_->setExclusive(true);
            accept();
            return;
        case PriSortLogic::KeyAction::Nothing:
            break;
        }
    }
    QDialog::keyPressEvent(event);
}

void TFormPriSort::done(int result)
{
    xWritePosition(this, QStringLiteral("DQPriSort"), y(), x());
    QDialog::done(result);
}
