#pragma once
// The grid habits every list window shares, attached to the window's own QTableView over a
// Dataset (through a DatasetTableModel). A window declares its columns and its layout key;
// the grid then keeps:
//   - the dataset's current row and the grid's current row together, both ways (a click or a
//     key in the grid moves the dataset and emits rowChanged(); syncToTable() after the
//     window moved the dataset). A dataset row the grid does not show (deleted, outside the
//     query) never stays current: the dataset moves to the row the grid shows at its place
//     (GridRow.h), so the window shows, edits and deletes the highlighted row;
//   - coming back: when the grid's window becomes active again with the grid on (no entry
//     open), the rows are read again, so that what a window it opened, another program or
//     another PC changed, added or deleted shows, and rowChanged() lets the window show the
//     dataset's row as stored now;
//   - the pop-up menu on the grid (right button), ending with "폰트지정" (PopUpFont) and
//     "셀순서 초기화" (PopUpReset); a window's own items go before them (addMenuItem);
//   - the saved layout <program folder>/LOG/<key>.INI (loadLayout / saveLayout, xGridLoad /
//     xGridSave), the reset writing STA = "NO" for the next opening;
//   - the column of the current order painted yellow (the dataset's tag name, or the field
//     orderField() names), other declared colours behind the rest;
//   - row text colours, with their own colours on the selected row (setRowColors);
//   - amount columns right-aligned with thousands separators;
//   - the declared column titles, following their fields wherever a saved layout puts them;
//   - the shown text of computed columns (ListColumn::text over the stored value);
//   - Space marks: Space on a row toggles the window's mark in the mark field (xMarkToggle)
//     and the grid shows the row as written, then moves on with the table;
//   - the key-to-button map: a declared key pressed in the grid or anywhere in the window
//     clicks its button when the button is enabled (or runs its routine);
//   - the record counter: a label kept as "<row> / <rows>" (or the window's own text) after
//     every move;
//   - rows that cannot be read (a damaged index, a file the system refuses): the model shows
//     none of them blank, and the grid tells the engine's message naming the file and the way
//     out, once per file for the grid's life (the rows are read again on every return);
//     rowsRead() answers false from then until the rows are read again without a failure
//     (rowsReadChanged() both ways), so the window keeps its writing actions off meanwhile;
//   - the row acted on: shownRecNo() is the record of the row the grid shows as current, and
//     only while the dataset stands on it; a window acts on that row alone (a dataset left on
//     a row the grid could not show, over a damaged index, is no row of the list). Space
//     marks and the counter go by it too: the counter says "0 / <rows>" off any shown row.
//
// A window whose rows do not come from one Dataset (a model over two tables, a workbook's
// preview, a list of files, a QTableWidget) gives the grid the view's own model instead: the
// grid keeps the menu, font, saved layout, colours, amount columns, keys and counter over it,
// with no dataset, no cursor sync and no Space marks by field (setMarkAction serves).
//
// The view keeps its selection, edit and header settings as the window made them, except:
// whole-row single selection, no editing, movable columns and the custom context menu.
// The view's model is either the grid's model or a proxy over it that keeps its rows
// (QIdentityProxyModel). The dataset must outlive the grid or be detached first
// (setDataset(nullptr)). GUI thread only.

#include <QColor>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QAbstractButton;
class QAbstractItemModel;
class QAction;
class QLabel;
class QModelIndex;
class QMenu;
class QTableView;

#include "RowPlaces.h"

namespace dq::xbase {
class DatasetTableModel;
}

namespace dq {

struct ListColumn {
    QString field;       // the dataset's field
    QString caption;     // the title; empty: the field name
    bool amount = false; // right-aligned, thousands separators
    int width = 0;       // designed width in pixels; 0 keeps the view's default
    // The text shown for the stored value (a computed column); empty shows the value.
    std::function<QString(const QString &value)> text = {};
    // This column's own background, over the order's yellow and its field's colour (a second
    // column over one field, e.g. the weekday of a date); invalid: by its field.
    QColor color = {};
};

// A row's text colour and its colour while the row is selected; an invalid colour keeps
// the grid's own.
struct ListRowColors {
    QColor text;
    QColor selectedText;
};

class ListGrid : public QObject {
    Q_OBJECT
public:
    // model: the model the view shows (or the source of its proxy); null creates one and
    // sets it on the view. key: the window key of the saved layout.
    ListGrid(QTableView *view, const QString &key, dq::xbase::DatasetTableModel *model = nullptr);
    // A grid over the window's own rows: rows is the view's model (or the source of its
    // proxy), set on the view before, and stays the window's. Column i of setColumns is the model's column i; a
    // column's field only names it for setOrderField and setColumnColor, and a caption given
    // replaces the model's title. The view's columns and rows are the window's to fill.
    ListGrid(QTableView *view, const QString &key, QAbstractItemModel *rows);
    ~ListGrid() override;

    QTableView *view() const { return view_; }
    // Null over a window's own rows.
    dq::xbase::DatasetTableModel *model() const { return model_; }
    QString key() const { return key_; }

    // The columns (resets the model; widths applied, amount columns right-aligned).
    void setColumns(const std::vector<ListColumn> &columns);
    // The dataset shown (null detaches: the rows on screen stay); the grid goes to its row.
    void setDataset(dq::xbase::Dataset *dataset);
    dq::xbase::Dataset *dataset() const { return dataset_; }
    // The window told already why rows of file cannot be read (its own opening met the
    // damage): the grid does not tell it again.
    void toldReadFailure(const QString &file);

    // While guard answers false the grid's moves leave the dataset where it is (a record
    // window in entry mode).
    void setSyncGuard(std::function<bool()> guard);
    // The grid shows the dataset's current row (after the window moved the dataset); the
    // model first takes in what changed. A row the grid does not show gives way to the row
    // at its place, and the dataset moves there.
    void syncToTable();
    // Moves the dataset to recno, read afresh (0: stays), and the grid with it (see
    // syncToTable: a recno the grid does not show leaves the dataset on the row at its place).
    void goToRecord(uint32_t recno);
    // Reads every row again and shows the dataset's row.
    void reload();
    // The text the grid shows in a cell of the view's model (amounts with separators).
    QString shownText(const QModelIndex &index) const;
    // "<row> / <rows>", row 0 off any row (over a window's rows: the view's current row):
    // the place of the current row among the rows the list shows and their number (deleted
    // rows, hidden, not counted).
    QString positionText() const;
    // The number of rows the list shows, counted afresh after every change of the table.
    int shownRows() const;
    // The record of the row the grid shows as current while the dataset stands on it: the row
    // a window's action may take. 0 with no current row shown, or a dataset elsewhere.
    uint32_t shownRecNo() const;
    // False while rows of the dataset could not be read (since the rows were last read anew);
    // readFailure() is then the engine's message naming the file and the way out.
    bool rowsRead() const { return readFailure_.isEmpty(); }
    QString readFailure() const { return readFailure_; }

    // Space on a row: xMarkToggle(dataset, field, *mark, *count); the grid then shows the
    // value written and the table's next row, and emits marked(). mark and count are the
    // window's own and must outlive the grid. An empty field turns Space marks off.
    void setMarkField(const QString &field, const QString *mark, int *count);
    QString markField() const { return markField_; }
    // Space in the grid, as the key does it, on the table's row once the grid shows it
    // (syncToTable). False when nothing was marked (no row shown, the table refused the lock).
    bool toggleMark();
    // A window whose marks are its own (a register that keeps them elsewhere) gives Space in
    // the grid its routine instead of a mark field; null turns it off.
    void setMarkAction(std::function<void()> mark);

    // A key pressed in the grid or anywhere in the grid's window clicks button when it is
    // enabled (a disabled button swallows its key). The button must outlive the grid or be
    // removed (setKeyButton(key, nullptr)).
    void setKeyButton(int key, QAbstractButton *button);
    // A key that runs a routine instead of clicking a button.
    void setKeyAction(int key, std::function<void()> run);

    // The label kept as the record counter; text empty keeps positionText(). The label shows
    // the counter after every move of the grid or the window (syncToTable, reload).
    void setCounter(QLabel *label, std::function<QString()> text = {});
    void showCounter();

    // The pop-up menu. A window's items go before the font and reset items (after them when
    // trailing), every item numbered in turn ("&1. " ...) in front of its text.
    QMenu *menu() const { return menu_; }
    QAction *addMenuItem(const QString &text, std::function<void()> run, bool trailing = false);
    void addMenuSeparator();
    // Menus whose keys the window gives: its items keep their texts as given ("&3. ..."), the
    // font and reset items take these keys ("a" -> "&a. 폰트지정 ...").
    void setMenuKeys(const QString &fontKey, const QString &resetKey);
    QAction *fontAction() const { return font_; }
    QAction *resetAction() const { return reset_; }

    void loadLayout();
    void saveLayout();
    // The columns in their own order at the widths the window opened with (fitted to the rows
    // shown when there are any): what "셀순서 초기화" does at once.
    void restoreOpeningLayout();
    // For a list its window fills anew from rows at each search, sort or reload: the first fill
    // with rows lays it (the columns fitted to their contents plus margin pixels, the user's
    // own widths and order over them); later fills keep the widths and order it has now.
    void layAtFirstFill(bool hasRows, int margin = 4);
    bool laid() const { return laid_; }
    // saveLayout() of a laid list; a list never filled with rows leaves the saved layout as it is.
    void saveLaidLayout();
    // The font dialog over the grid (the "폰트지정" item).
    void chooseFont();
    // What asks for the font: name and size in, the choice out; false keeps the font. Empty:
    // fontDialog.
    void setFontChooser(std::function<bool(QString &name, QString &size)> ask);
    static bool fontDialog(QWidget *parent, QString &name, QString &size);

    // Yellow column: the field of this name; empty follows the dataset's order tag.
    void setOrderField(const QString &field);
    QString orderField() const;
    // A fixed background for a field's column (under the order colour).
    void setColumnColor(const QString &field, const QColor &color);
    void setRowColors(std::function<ListRowColors(int row)> colors);
    // A cell's own text colours (over the row's), e.g. one column coloured by its value.
    void setCellColors(std::function<ListRowColors(const QModelIndex &index)> colors);
    // The background of a column's rows off the selection: the column's own colour, the order
    // colour, the field's own colour or the grid's base colour.
    QColor columnBackground(int column) const;

    // The text an amount column shows for a stored number: "1234000" -> "1,234,000",
    // "-1234.50" -> "-1,234.50"; blank stays blank; anything not a number as it stands.
    static QString amountText(const QString &value);

    // Colour of the current order's column.
    static QColor orderColor() { return QColor(Qt::yellow); }

signals:
    // The grid moved the dataset to another row (mouse, keys).
    void rowChanged();
    void doubleClicked();
    // Space marked or cleared the row (the table has moved on).
    void marked();
    // rowsRead() changed: rows met a read failure, or were read anew without one.
    void rowsReadChanged(bool read);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class ListGridDelegate;
    void setUp();
    void renumberMenu();
    void useShownModel();
    void followView(const QModelIndex &current);
    void tellReadFailure(const QString &file, const QString &message);
    void setReadFailure(const QString &message);
    void checkRowsRead();
    void watchWindow();
    bool runKey(int key);
    friend class ListGridShownModel;
    QString fieldAt(int column) const;

    QTableView *view_ = nullptr;
    QString key_;
    bool laid_ = false; // layAtFirstFill() laid the list
    QList<int> openingWidths_; // the widths before the saved layout was first applied
    dq::xbase::DatasetTableModel *model_ = nullptr;
    QAbstractItemModel *rows_ = nullptr;
    dq::xbase::Dataset *dataset_ = nullptr;
    QMenu *menu_ = nullptr;
    QAction *font_ = nullptr;
    QAction *reset_ = nullptr;
    QAction *ownEnd_ = nullptr; // separator before the font item
    std::vector<ListColumn> columns_;
    QHash<QString, QColor> columnColors_; // upper-case field -> background
    QString orderField_;
    QString fontKey_, resetKey_; // empty: every item numbered in turn
    std::function<ListRowColors(int)> rowColors_;
    std::function<ListRowColors(const QModelIndex &)> cellColors_;
    std::function<bool(QString &, QString &)> fontChooser_;
    std::function<bool()> syncGuard_;
    QString markField_;
    std::function<void()> markAction_;
    const QString *mark_ = nullptr;
    int *markCount_ = nullptr;
    QStringList toldFailures_; // files whose failed reads the grid told
    QString readFailure_;      // why rows could not be read since they were last read anew
    QHash<uint32_t, QString> toggled_; // record number -> mark field as written since the rows were read
    QHash<int, std::function<void()>> keys_;
    QObject *watchedWindow_ = nullptr;
    QLabel *counter_ = nullptr;
    std::function<QString()> counterText_;
    mutable RowPlaces places_;
    class ListGridShownModel *shown_ = nullptr;
    bool ownsModel_ = false;
    bool syncing_ = false;
};

} // namespace dq
