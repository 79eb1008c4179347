/*
 * Offers the sort orders as a column of radio buttons and applies the pick to the caller's dataset
 * straight away, before the window closes. Button ids are 0-based positions in the item list while
 * dataset orders start at 1, so each crossing between them adds or subtracts one. Without an open
 * Table the buttons still react but no order is set.
 */
#include "uDMSort.h"

#include "DMMakeLogic.h"
#include "Dataset.h"
#include "xModule.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString kDMSortKey = QStringLiteral("DMSort");
}

TFormDMSort::TFormDMSort(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormDMSort"));
    setWindowTitle(QStringLiteral(" 정렬순서"));
    auto *layout = new QVBoxLayout(this);
    RadioGroup = new QButtonGroup(this);
    const QStringList &items = DMMakeLogic::sortItems();
    for (int i = 0; i < items.size(); ++i) {
        auto *r = new QRadioButton(items[i]);
        RadioGroup->addButton(r, i);
        layout->addWidget(r);
    }
    connect(RadioGroup, &QButtonGroup::idClicked, this, [this](int id) { choose(id); });
    auto *ok = new QPushButton(QStringLiteral("확인[Esc]"));
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok);
}

void TFormDMSort::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    xApplyFormColor(this);
    xReadPosition(this, kDMSortKey, 290, 360);
    // An order with no button, such as 0 (id -1), leaves the radios unchanged.
    if (Table && Table->isOpen())
        if (QAbstractButton *b = RadioGroup->button(Table->order() - 1))
            b->setChecked(true);
}

void TFormDMSort::choose(int item)
{
    // Needed for the digit keys. idClicked follows user clicks only, so setChecked does not call
    // choose() again.
    if (QAbstractButton *b = RadioGroup->button(item))
        b->setChecked(true);
    if (Table && Table->isOpen())
        Table->setOrder(item + 1);
}

void TFormDMSort::keyPressEvent(QKeyEvent *event)
{
    const int k = event->key();
    if (k >= Qt::Key_1 && k <= Qt::Key_7) {
        choose(k - Qt::Key_1);
        accept();
        return;
    }
    // Esc accepts, where QDialog would reject; the order was already applied at the click.
    if (k == Qt::Key_Escape) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormDMSort::done(int result)
{
    xWritePosition(this, kDMSortKey, y(), x());
    QDialog::done(result);
}
