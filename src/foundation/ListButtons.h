#pragma once
// The button bar of a list window, declared as a table: each button's object name, caption,
// the key that presses it and what it does. The keys go to the list's grid (ListGrid's key
// map), which clicks a key's button only while the button is enabled (rights, a missing hook).

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QGridLayout;
class QPushButton;

namespace dq {

class ListGrid;

struct ListButton {
    const char *name;    // the object name, by which the window finds it
    const char *caption; // UTF-8
    int key = 0;         // 0: no key
    std::function<void()> action; // null: the button stays disabled
};

class ListButtons : public QObject {
public:
    // Lays the buttons into bar, perRow to a row. The buttons take no focus.
    ListButtons(QGridLayout *bar, const std::vector<ListButton> &buttons, int perRow, QObject *parent);

    QPushButton *button(const QString &name) const { return buttons_.value(name); }
    const QHash<QString, QPushButton *> &buttons() const { return buttons_; }
    // Hands each button's key to grid, pressed in the grid or anywhere in its window.
    void bindKeys(ListGrid *grid) const;

private:
    QHash<QString, QPushButton *> buttons_;
    QHash<int, QPushButton *> keys_;
};

} // namespace dq
