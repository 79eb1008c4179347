/*
 * Puts a borrowed data set into the order of whichever list row is current. List rows count from 0
 * and orders from 1, so the two are converted at each crossing. Keys pressed in the window or in
 * the list meet in pickByKey, which moves the row, lets the row change set the order, and then
 * accepts. Closing never restores the earlier order.
 */
#include "TFormDQECashSort.h"

#include "Dataset.h"
#include "ECashLists.h"
#include "xModule.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kECashSortPlaceKey = QStringLiteral("DQECashSort");
}

TFormDQECashSort::TFormDQECashSort(dq::xbase::Dataset *table, QWidget *parent) : QDialog(parent), table_(table)
{
    setWindowTitle(QStringLiteral(" 정렬순서"));
    auto *root = new QVBoxLayout(this);
    ListBoxSort = new QListWidget;
    ListBoxSort->addItems(ECashLists::sortItems());
    root->addWidget(ListBoxSort);
    auto *ok = new QPushButton(QStringLiteral("확인[Esc]"));
    root->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    ListBoxSort->installEventFilter(this);
    connect(ListBoxSort, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1 means no current item. The comparison keeps the preselection in showEvent from
        // setting an order the table already has: order 2 selects row 1, and 1 + 1 equals 2.
        if (row >= 0 && table_ && table_->isOpen() && table_->order() != row + 1)
            table_->setOrder(row + 1);
    });
    resize(220, 160);
}

void TFormDQECashSort::showEvent(QShowEvent *event)
{
    xApplyFormColor(this);
    // A table in record order 0 gives -1, which is clamped to row 0; that row change then sets
    // order 1.
    if (table_ && table_->isOpen())
        ListBoxSort->setCurrentRow(std::clamp(table_->order() - 1, 0, ListBoxSort->count() - 1));
    xReadPosition(this, kECashSortPlaceKey, 220, 330);
    QDialog::showEvent(event);
}

bool TFormDQECashSort::pickByKey(QKeyEvent *event)
{
    const QString text = event->text();
    // Item 0 stands for no match, so a key giving several characters or none falls through to the
    // Esc test.
    const int item = text.size() == 1 ? ECashLists::sortItemForKey(text.at(0), ListBoxSort->count()) : 0;
    if (item > 0)
        ListBoxSort->setCurrentRow(item - 1);
    else if (event->key() != Qt::Key_Escape)
        return false;
    accept();
    return true;
}

void TFormDQECashSort::keyPressEvent(QKeyEvent *event)
{
    if (!pickByKey(event))
        QDialog::keyPressEvent(event);
}

// The list would take digits and letters for its own keyboard search.
bool TFormDQECashSort::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ListBoxSort && event->type() == QEvent::KeyPress && pickByKey(static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TFormDQECashSort::done(int result)
{
    xWritePosition(this, kECashSortPlaceKey, y(), x());
    QDialog::done(result);
}
