#pragma once
// " 빠른검색": finds a row of a list on a data set of the dialog's own (the list behind it never
// moves) by one of two kinds (the list's search column, or "&2.발행일자"), chooses it with
// [F12], [Enter] on the grid or a double click, and hands the row to the caller. A window
// declares its form (QuickSeekForm) and the three steps that differ: opening its table,
// running its search and taking the chosen row.
//
// Keys: [F8] back to the box, [Alt+1]/[Alt+2] the kinds, [Up]/[Down] from the box into the
// grid, [Esc] cancels. The grid is a ListGrid (menu, layout under the key, order colour).

#include "ListGrid.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QAbstractProxyModel;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableView;

namespace dq::xbase {
class Dataset;
}

namespace dq {

// What a search found: one row (chosen at once), many (the grid shows them) or none.
struct QuickSeekFound {
    enum class Outcome { Nothing, One, Many };
    Outcome outcome = Outcome::Nothing;
    uint32_t recno = 0; // One: the row
    QString message;    // the result line
};

struct QuickSeekForm {
    QString key;        // the saved layout and position
    QString kindsTitle; // the title of the kinds' box (may be empty)
    QString firstKind;  // the first kind's caption ("&1.…")
    // Opens with the kind used last time and a blank in the box selected to type over;
    // otherwise with the first kind and an empty box.
    bool rememberKind = false;
    std::vector<ListColumn> columns;
    // A proxy between the grid's model and the view (row colours, marks); null: none.
    std::function<QAbstractProxyModel *(QObject *parent)> proxy;
};

class QuickSeekDialog : public QDialog {
    Q_OBJECT
public:
    ~QuickSeekDialog() override;

    QRadioButton *RadioButtonR0 = nullptr;
    QRadioButton *RadioButtonR1 = nullptr;
    QLineEdit *xEditData = nullptr;
    QLabel *LabelResult = nullptr;
    QTableView *Grid = nullptr;
    ListGrid *list() const { return grid_; }

    // Opens the table (once; false when it cannot be opened, the message shown).
    bool prepare();
    void search();
    void choose();

protected:
    QuickSeekDialog(QuickSeekForm form, QWidget *parent);
    // Opens the table in the data folder on its order and the caller's rows; false leaves the
    // table's error.
    virtual bool openTable(const QString &dataFolder, dq::xbase::Dataset &table) = 0;
    // kind 1 or 2; the rows found stay the table's rows.
    virtual QuickSeekFound find(dq::xbase::Dataset &table, int kind, const QString &text) = 0;
    // Copies the chosen row (the table's current row) into the caller's results.
    virtual void take(dq::xbase::Dataset &table) = 0;

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    void pickKind(QRadioButton *kind);
    QuickSeekForm form_;
    std::unique_ptr<dq::xbase::Dataset> table_;
    ListGrid *grid_ = nullptr;
    bool prepared_ = false;
};

} // namespace dq
