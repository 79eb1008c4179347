#pragma once
// The three modes of a list window whose current row shows in an entry box beside the grid:
// "자료조회" (view: the grid on, the box shows the grid's row), "신규입력" and "자료수정" (the box
// open for typing, the grid off). The window keeps its own further buttons and its focus.

#include <cstdint>

class QGroupBox;
class QPushButton;
class QString;
class QTableView;
class TxEdit;

namespace dq::xbase {
class Dataset;
class DatasetTableModel;
} // namespace dq::xbase

enum class EntryMode { View, New, Edit };

struct EntryModeParts {
    QTableView *grid = nullptr;
    QGroupBox *box = nullptr; // its title tells the mode; its TxEdits are the entry's fields
    QPushButton *add = nullptr, *edit = nullptr, *remove = nullptr, *save = nullptr;
    QPushButton *cancel = nullptr, *close = nullptr; // a window may lack them
    // False when the window's table may only be read (a read-only data folder or file): add,
    // edit and remove stay off, as the record windows keep their writing buttons off.
    bool writable = true;
};

// The box title, the grid on only in view, add / edit / remove in view by the user's rights
// where the table may be written,
// save and cancel only in an entry, close only in view, and the box's TxEdits grey in view and
// white in an entry.
void applyEntryMode(const EntryModeParts &parts, EntryMode mode);

// A button of such a window: text, object name, not the dialog's default.
QPushButton *entryButton(const QString &text, const char *name);
// An entry field of the box: object name and longest text.
TxEdit *entryField(const char *name, int length);

// The grid's current row becomes table's current row (a grid off any row leaves it).
void goToGridRow(QTableView *grid, dq::xbase::DatasetTableModel *model, dq::xbase::Dataset &table);
// The grid selects the row of record recno (0, or a record the grid lacks: unchanged).
void selectGridRecord(QTableView *grid, dq::xbase::DatasetTableModel *model, uint32_t recno);
