#pragma once
// The button bar of a list window, declared as a table: each button's object name, caption,
// the key that presses it and what it does. The bar clicks a key's button only while the
// button is enabled (rights, a missing hook), and can take Space on the grid for the window's
// row mark instead of the grid's own selection.

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QAbstractItemView;
class QGridLayout;
class QPushButton;

namespace dq {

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
    // Clicks the key's button when it is enabled; true when the key belongs to a button.
    bool press(int key) const;
    // Space on grid runs mark (the grid does not move its selection).
    void setMarkKey(QAbstractItemView *grid, std::function<void()> mark);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QHash<QString, QPushButton *> buttons_;
    QHash<int, QPushButton *> keys_;
    QAbstractItemView *grid_ = nullptr;
    std::function<void()> mark_;
};

} // namespace dq
