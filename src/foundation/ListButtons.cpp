/*
 * Makes a button per table entry and keeps it by name and key, so bindKeys can hand the keys to a
 * grid later.
 */
#include "ListButtons.h"

#include "ListGrid.h"

#include <QGridLayout>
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
        // A repeated name replaces the earlier entry, though both buttons stay in the bar.
        buttons_.insert(button->objectName(), button);
        if (b.key)
            keys_.insert(b.key, button);
        // With perRow 4, i = 5 gives row 1, column 1; perRow must not be 0.
        bar->addWidget(button, i / perRow, i % perRow);
        ++i;
    }
}

void ListButtons::bindKeys(ListGrid *grid) const
{
    for (auto it = keys_.constBegin(); it != keys_.constEnd(); ++it)
        grid->setKeyButton(it.key(), it.value());
}

} // namespace dq
