#pragma once
// The list side the organizer's book windows share (the coin book, the bank, lent and other
// books, the annual events): the grid "DBGrid1" on the list block, the side buttons with their
// keys, and the keys of an entry. In view mode a button's key presses it while it is enabled;
// in an entry [Esc] presses "cancel" (view: "close") and the entry keys their buttons.
// A window builds its panel and lays the buttons out itself; the list holds no rules.

#include "ListGrid.h"

#include <QHash>
#include <QObject>

#include <functional>
#include <utility>
#include <vector>

class QPushButton;
class QTableView;

namespace dq::xbase {
class Dataset;
class DatasetTableModel;
} // namespace dq::xbase

class BookList : public QObject {
public:
    BookList(QWidget *window, const QString &key, const std::vector<dq::ListColumn> &columns);

    QTableView *view() const { return view_; }
    dq::ListGrid *grid() const { return grid_; }
    dq::xbase::DatasetTableModel *model() const;

    // A side button "name" (its object name). key: pressed in view mode; entry: the button
    // belongs to an entry (on only while one runs), entryKey its key then.
    QPushButton *addButton(const QString &name, const QString &caption, int key = 0, const QString &hint = QString(),
                           bool entry = false, int entryKey = 0);
    QPushButton *button(const QString &name) const { return buttons_.value(name); }
    int buttonCount() const { return int(buttons_.size()); }
    // Presses the key's button (when enabled); true when the key has one.
    bool press(int key, bool entry) const;
    // Entry: the entry buttons on (unless entryButtonsOn is false), the others and the grid
    // off. View: the reverse. The window applies its rights after.
    void setEntry(bool entry, bool entryButtonsOn = true);
    // Before a delete: "삭제할 자료가 없습니다." off any row, else the question (asked only then);
    // true when the user answered yes.
    bool confirmDelete(const std::function<QString()> &question) const;
    // After a write: the rows read again and the grid on the dataset's row.
    void refresh();
    // A menu item "엑셀로 저장하기" writing the dataset's rows with columns (field, title).
    void addExcelExport(const QString &name, const std::vector<std::pair<const char *, const char *>> &columns);

private:
    QWidget *window_;
    QTableView *view_;
    dq::ListGrid *grid_;
    QHash<QString, QPushButton *> buttons_;
    QHash<int, QPushButton *> keys_;
    QHash<int, QPushButton *> entryKeys_;
    QList<QPushButton *> entryButtons_;
};
