#pragma once
// The list side the organizer's book windows share (the coin book, the bank, lent and other
// books, the annual events): the grid "DBGrid1" on the list block, the side buttons with their
// keys, and the keys of an entry. In view mode a button's key presses it while it is enabled;
// in an entry [Esc] presses "cancel" (view: "close") and the entry keys their buttons.
// A window builds its panel and lays the buttons out itself; the list holds no rules.

#include "ListGrid.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class QPushButton;
class QTableView;

namespace dq::xbase {
class Dataset;
class DatasetTableModel;
} // namespace dq::xbase

// What the mode line of an entry panel shows.
namespace BookMode {
inline const QString kView = QStringLiteral("자료조회");
inline const QString kInsert = QStringLiteral("신규입력");
inline const QString kEdit = QStringLiteral("자료수정");
inline const QString kFind = QStringLiteral("자료찾기");
} // namespace BookMode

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
    // The entry's buttons, laid out by the window: "save" (F12 in an entry) runs save and, when
    // it succeeds, end; "cancel" ([Esc] in an entry) reads the rows again (refresh), runs show
    // (if given: the row again) and end; "close" ("작업완료[Esc]") closes the window.
    struct EntryButtons {
        QPushButton *save, *cancel, *close;
    };
    EntryButtons addEntryButtons(const std::function<bool()> &save, const std::function<void()> &end,
                                 const std::function<void()> &show = {},
                                 const QString &saveCaption = QStringLiteral("저장[F12]"),
                                 const QString &cancelCaption = QStringLiteral("취소[Esc]"));
    // An entry saved: the focused box committed, then write; false after showing what went
    // wrong, else the rows read again. A change refused because another PC saved the row
    // meanwhile (dq::rowChangeRefused()) ends the entry as "cancel" does: the row shows as
    // stored.
    bool save(const std::function<QString()> &write);
    // A row deleted after confirmDelete: remove's failure shown, the rows read again; false
    // when the user said no.
    bool remove(const std::function<QString()> &question, const std::function<QString()> &remove);
    // Back to view: setEntry(false), then "new", "edit" and "delete" by the user's rights and
    // printButtons by the print right.
    void endEntry(const QStringList &printButtons);
    // On showing: the grid layout and the window place kept under the key (top, left when none).
    void restore(int top, int left);
    // On closing: when table is open, the layout kept, the grid off the table and the table
    // closed; the window place kept.
    void close(dq::xbase::Dataset &table);
    // Before a delete: "삭제할 자료가 없습니다." off any row, else the question (asked only then);
    // true when the user answered yes.
    bool confirmDelete(const std::function<QString()> &question) const;
    // After a write: the rows read again and the grid on the dataset's row.
    void refresh();
    // A menu item "엑셀로 저장하기" writing the dataset's rows with columns (field, title).
    void addExcelExport(const QString &name, const std::vector<std::pair<const char *, const char *>> &columns);
    // A menu item "엑셀을 붙여넣기" running import (parent: the window) with the grid off table.
    void addExcelImport(dq::xbase::Dataset *table, const std::function<void(QWidget *parent)> &import);

private:
    QWidget *window_;
    QString key_;
    QTableView *view_;
    dq::ListGrid *grid_;
    QHash<QString, QPushButton *> buttons_;
    QHash<int, QPushButton *> keys_;
    QHash<int, QPushButton *> entryKeys_;
    QList<QPushButton *> entryButtons_;
    std::function<void()> cancel_; // what "cancel" does
};
