#pragma once
// The grid every list of the quotation book and the older invoice book shows: a table view over
// a DatasetTableModel (only the rows in view are read) with its navigator (first, prior, next,
// last, refresh), column colours (the current order's column yellow, one column light blue),
// and the pop-up items for the grid font and the layout reset. The dataset's current row
// follows the grid's and the other way round (syncToTable).

#include <QColor>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QMenu;
class QPushButton;
class QTableView;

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

    // Attaches the dataset (null detaches) with the designed columns.
    void attach(dq::xbase::Dataset *table, const QStringList &fields, const QStringList &captions);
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

    // Called after the dataset's row changed by the grid (selection or navigator).
    std::function<void()> onRowChanged;
    std::function<void()> onDoubleClick;

private:
    void moveTo(int row);
    void chooseFont();

    QString key_;
    QStringList fields_;
    dq::xbase::Dataset *table_ = nullptr;
    dq::xbase::DatasetTableModel *model_ = nullptr;
    class ColorDelegate *delegate_ = nullptr;
    bool syncing_ = false;
};

// Routes the function keys of a window's controls to the window first: handler answers true
// for a key it took. Installed on every child of window (call after the controls exist).
void routeKeys(QWidget *window, std::function<bool(int key)> handler);

// A tool button: no focus, no default.
QPushButton *bookButton(const QString &objectName, const QString &text, const QString &hint = QString());

// The grey of fields in view mode.
inline const QColor kViewFieldColor(235, 235, 235);

} // namespace dq::quotation
