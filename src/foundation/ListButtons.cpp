#include "ListButtons.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>

namespace dq {

ListButtons::ListButtons(QGridLayout *bar, const std::vector<ListButton> &buttons, int perRow, QObject *parent)
    : QObject(parent)
{
    int i = 0;
    for (const ListButton &b : buttons) {
        auto *button = new QPushButton(QString::fromUtf8(b.caption));
        button->setObjectName(QString::fromLatin1(b.name));
        button->setFocusPolicy(Qt::NoFocus);
        if (b.action)
            connect(button, &QPushButton::clicked, this, b.action);
        else
            button->setEnabled(false);
        buttons_.insert(button->objectName(), button);
        if (b.key)
            keys_.insert(b.key, button);
        bar->addWidget(button, i / perRow, i % perRow);
        ++i;
    }
}

bool ListButtons::press(int key) const
{
    QPushButton *b = keys_.value(key);
    if (!b)
        return false;
    if (b->isEnabled())
        b->click();
    return true;
}

void ListButtons::setMarkKey(QAbstractItemView *grid, std::function<void()> mark)
{
    grid_ = grid;
    mark_ = std::move(mark);
    grid_->installEventFilter(this);
}

bool ListButtons::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grid_ && mark_ && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        mark_();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace dq
