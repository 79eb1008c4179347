#pragma once
// The parts the personal and the company record windows share, so each window only declares
// what differs (its columns, captions, tool buttons and tables): the tool bar from a table, the
// code row with its navigator and counter, the save buttons, the edits and captions by column,
// the modes kept as the record panel's caption, the keys, moving through the table and the jump
// into the memo. Windows hold the widgets these build; nothing here outlives the window.

#include "customers/persons/PersonSave.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QString>

#include <functional>
#include <initializer_list>

class QAbstractButton;
class QCheckBox;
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

// ---- Opening and closing -------------------------------------------------------------------------
// Opens the audit table DQEVENT.DBF (events) and the customer table (open) in the data folder
// (*folder), read-only when the folder takes no writes (*writable); a missing or read-only
// folder is told once, a table that does not open is told and both stay closed. The table
// takes the order kept under [section] SORT and stands on its last row.
void openTables(dq::xbase::Dataset &events, dq::xbase::Dataset &table,
                bool (*open)(const QString &folder, dq::xbase::Dataset &table, bool fullCommit, bool rebuild),
                const QString &section, QString *folder, bool *writable);
// Keeps the table's order under [section] SORT and closes both tables.
void closeTables(dq::xbase::Dataset &events, dq::xbase::Dataset &table, const QString &section);
// Gives the caller window the focus back when it is still shown.
void returnFocus(QWidget *caller);

// "그림있음" / "그림참조" on the picture button as IMAGE\<picture><code>.OLE exists, and
// "문서있음" / "문서파일" on the documents button as DQDOC.DBF counts documents under kind + code.
void showFlags(QToolButton *pictureButton, QToolButton *documentsButton, const QString &folder, const QString &picture,
               const QString &kind, const QString &code, bool writable);

// ---- The save with its number questions -----------------------------------------------------
enum class SaveEnd { Saved, ChangedElsewhere, FailedAfterRow, Failed };
struct SaveSteps {
    // Pads the number in its edit; true when it must be checked before the save (a new
    // customer under a number the user typed).
    std::function<bool()> needsCheck;
    std::function<PersonSave::CodeCheck(QString *error)> check;
    std::function<PersonSave::Result(QString *message)> save; // under the wait cursor
    std::function<bool()> nextCode; // proposes the next free number; false when none
};
// Checks and saves; a taken number offers the next free one (PersonSave::kCodeTakenQuestion)
// until one is free or the user says no. What went wrong is shown here.
SaveEnd saveWithNumberQuestions(const SaveSteps &steps);

// ---- Entry aids both windows share --------------------------------------------------------
// One address block of the form: work (business site) DQM21..DQM23 with its road-name box and
// telephones DQM27..DQM29, or home (head office) DQM31..DQM33 and DQM34..DQM36.
struct AddressBlock {
    TxEdit *zip = nullptr, *line1 = nullptr, *line2 = nullptr;
    QCheckBox *road = nullptr;
    bool work = true;
};
AddressBlock addressBlock(const Fields &fields, QCheckBox *road, bool work);

// Every edit hands Enter to onEnter (a typed dash in a telephone box is dropped: the dashes
// are laid when the box is left), entering to onEntered and leaving to onExited. Line 1 of
// each address block handles Enter itself.
void wireEdits(QObject *window, const Fields &fields, const std::function<void(const QString &, int &)> &onEnter,
               const std::function<void(const QString &)> &onEntered,
               const std::function<void(const QString &)> &onExited);
// Captions the user clicks for a picker: the window filters their presses.
void clickable(QObject *filter, const Fields &fields, const QStringList &captions);

// Enter in a postal code or an address line 1 (true when column is one; then nothing else
// handles the key): the postal code runs the finder when line 1 asks for it, line 1 runs it
// when its text asks for it, else moves on (focusAfter). caretAtStart: after line 1's finder
// the caret stands at the start of line 2, otherwise its first character is selected.
bool addressEnter(QWidget *parent, const Fields &fields, QCheckBox *roadWork, QCheckBox *roadHome,
                  const QString &column, const QString &text, int &key, bool caretAtStart,
                  const std::function<void(QWidget *)> &focusAfter);
// The postal-code finder over the block; its area code goes before the block's telephones.
void runZipFinder(QWidget *parent, const Fields &fields, const AddressBlock &block, bool fromZipCode);
// The road-name box of the block clicked: the stored lines of the other form come back, or the
// typed address is converted (PriMainEntryAids::roadClick). table stands on the shown row.
// workBlock: the person's work block keeps a blank line 1 (the company window has no such rule).
void roadBoxClicked(const AddressBlock &block, dq::xbase::Dataset &table, bool editMode, bool workBlock);
// The duplicate check of a new entry over the customer table's search column: told when other
// rows hold text; with a duplicate list (list, may be empty) the user may pick one of them.
// Returns the picked row's record number, 0 when none was picked.
uint32_t containsCheck(QWidget *parent, dq::xbase::Dataset &table, const QString &text,
                       const std::function<bool(QWidget *, dq::xbase::Dataset &, const QString &, int &)> &list);
// Entering a mobile or telephone box selects its number part; an address line 2 beginning
// with "(" (after trimming, when trimmed) selects the bracket.
void selectOnEntry(TxEdit *edit, const QString &column, bool trimmed);
// Leaving a telephone or mobile box lays its dashes; false for other columns.
bool formatPhoneOnExit(TxEdit *edit, const QString &column);
// The calendar for the date edit.
void pickDate(TxEdit *date);

} // namespace recordwindow
