#pragma once
// The parts the personal and the company record windows share, so each window only declares
// what differs (its columns, captions, tool buttons and tables): the tool bar from a table, the
// code row with its navigator and counter, the save buttons, the edits and captions by column,
// the modes kept as the record panel's caption, the keys, moving through the table and the jump
// into the memo. Windows hold the widgets these build; nothing here outlives the window.

#include "customers/persons/PersonSave.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <initializer_list>

class QAbstractButton;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QWidget;
class TxEdit;

namespace dq::xbase {
class Dataset;
}

namespace recordwindow {

// One tool button of the bar: where the window keeps it, its object name and its text.
struct Tool {
    QToolButton **button;
    const char *name;
    const char *text;
};
// A text-only tool button that takes no focus.
QToolButton *toolButton(const QString &name, const QString &text, int minWidth);
// The tool buttons in rows of perRow.
void addTools(QGridLayout *grid, std::initializer_list<Tool> tools, int perRow, int minWidth);

// The edits by column and the captions by object name, in the order they were made.
class Fields {
public:
    // An edit named objectName for column; a format makes it a masked edit.
    TxEdit *addEdit(const QString &objectName, const QString &column, int maxBytes, const QString &format = QString());
    QLabel *addCaption(const QString &name, const QString &text);
    TxEdit *edit(const QString &column) const { return edits_.value(column); }
    QLabel *caption(const QString &name) const { return captions_.value(name); }
    const QHash<QString, TxEdit *> &edits() const { return edits_; }
    const QList<TxEdit *> &order() const { return order_; }
    // Every edit but the number white (editing) or grey (viewing).
    void setColours(bool editing) const;
    // Every edit but the number emptied.
    void clear() const;
    // Cuts the edits off the window while its children go away.
    void disconnectFrom(QObject *window) const;

private:
    QHash<QString, TxEdit *> edits_;
    QHash<QString, QLabel *> captions_;
    QList<TxEdit *> order_;
};

// The row under the tool bar: "관리번호" and its edit (column DQM05), the navigator, the
// record counter and the current order.
struct CodeRow {
    QHBoxLayout *layout = nullptr;
    QWidget *navigator = nullptr;
    QToolButton *first = nullptr, *prior = nullptr, *next = nullptr, *last = nullptr;
    QLabel *counter = nullptr, *sortCaption = nullptr, *order = nullptr;
};
CodeRow buildCodeRow(Fields &fields, const QString &navigatorName, int codeWidth);

// "저장[F12]", "취소[Esc]", "완료[Esc]" right-aligned in a row.
struct SaveButtons {
    QHBoxLayout *layout = nullptr;
    QPushButton *save = nullptr, *cancel = nullptr, *exit = nullptr;
};
SaveButtons buildSaveButtons();

// The mode kept as the caption of the record panel.
PersonMode modeOf(const QGroupBox *panel);

// What a mode change does to the panels, the memo, the number and the buttons the window shares.
struct ModeWidgets {
    QGroupBox *recordPanel = nullptr;
    QList<QWidget *> panels; // enabled only while editing
    QWidget *navigator = nullptr;
    QPlainTextEdit *memo = nullptr;
    SaveButtons buttons;
    const Fields *fields = nullptr;
};
void setMode(QWidget *window, const ModeWidgets &w, PersonMode mode);

// "n / total": the position in the current order and the row count, deleted rows counted as
// the record count counts them, from the index alone.
void showRecordCounter(dq::xbase::Dataset &table, QLabel *label);
// 0 first, 1 prior (or first), 2 next (or last), otherwise last.
void move(dq::xbase::Dataset &table, int how);
// Puts the caret on a new empty line at the top (toTop) or the bottom of the memo.
void jumpToMemo(QPlainTextEdit *memo, bool toTop);

// The window's keys: F2..F9 press their buttons (when enabled), F12 saves, Esc cancels or
// closes, PageUp and PageDown move while viewing (newButton enabled), Alt+M jumps to the memo.
struct Keys {
    QList<QPair<int, QAbstractButton *>> buttons;
    SaveButtons save;
    QAbstractButton *newButton = nullptr;
    std::function<void(int)> move;
    std::function<void()> memo;
};
void wireKeys(QWidget *window, const Keys &keys);

} // namespace recordwindow
