#pragma once
// The grid every list of the quotation book and the older invoice book shows: a table view over
// the shared list grid (dq::ListGrid: cursor sync, pop-up menu, layout, colours, amounts) with
// its navigator (first, prior, next, last, refresh) and one column light blue.

#include <QColor>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QKeyEvent;
class QMenu;
class QPushButton;
class QTableView;
class TxEdit;

namespace dq {
class ListGrid;
}
namespace dq::xbase {
class Dataset;
class DatasetTableModel;
}

namespace dq::quotation {

class BookGrid : public QWidget {
    Q_OBJECT
public:
    // key: the window key of the grid layout (xGridLoad / xGridSave / xGridReset).
    BookGrid(const QString &key, QWidget *parent = nullptr);
    ~BookGrid() override;

    QTableView *DBGrid1 = nullptr;
    QPushButton *NavFirst = nullptr, *NavPrior = nullptr, *NavNext = nullptr, *NavLast = nullptr,
                *NavRefresh = nullptr;
    QMenu *PopupMenu = nullptr;

    // Attaches the dataset (null detaches) with the designed columns; amounts: the fields
    // shown right-aligned with thousands separators.
    void attach(dq::xbase::Dataset *table, const QStringList &fields, const QStringList &captions,
                const QStringList &amounts = {});
    dq::ListGrid *grid() const { return grid_; }
    dq::xbase::DatasetTableModel *model() const { return model_; }

    // The grid shows the dataset's current row (after a move of the dataset).
    void syncToTable();
    // Re-reads what changed (rows stored here or elsewhere) and shows the current row.
    void refresh();
    // The current order's column yellow, the others white, then blueColumn light blue.
    void paintColumns(int blueColumn, const QString &yellowField = QString());
    void setNavigatorEnabled(bool on);
    // "<row> / <rows>" of the grid (read from the index and the rows shown, never by a walk
    // over the whole table).
    QString positionText() const;

    void loadLayout();
    void saveLayout();
    // Puts table on the order kept under the grid's key ("SORT"; 1 when none) and its last row.
    void startAtLast(dq::xbase::Dataset &table);
    // Keeps the table's order and the layout under the grid's key and detaches the table.
    void closeBook(const dq::xbase::Dataset &table);

    // Called after the dataset's row changed by the grid (selection or navigator).
    std::function<void()> onRowChanged;
    std::function<void()> onDoubleClick;

private:
    void moveTo(int row);

    QString key_;
    dq::ListGrid *grid_ = nullptr;
    dq::xbase::Dataset *table_ = nullptr;
    dq::xbase::DatasetTableModel *model_ = nullptr;
};

// Routes the function keys of a window's controls to the window first: handler answers true
// for a key it took. Installed on every child of window (call after the controls exist).
void routeKeys(QWidget *window, std::function<bool(int key)> handler);

// The window's function keys as buttons: buttonFor answers a key's button (null: not the
// window's). The key is taken (pressKeyButton) and clicks the button when it is enabled, from
// every control of window and from the window itself (its keyPressEvent calls pressKeyButton).
void routeKeyButtons(QWidget *window, std::function<QPushButton *(int key)> buttonFor);
void pressKeyButton(QKeyEvent *e, QPushButton *button);

// An entry box: a text format (positional or grouping; empty: none) or a length limit.
TxEdit *bookEdit(const QString &objectName, const QString &format, int maxLength = 0);

// A tool button: no focus, no default.
QPushButton *bookButton(const QString &objectName, const QString &text, const QString &hint = QString());

// The grey of fields in view mode.
inline const QColor kViewFieldColor(235, 235, 235);

} // namespace dq::quotation
