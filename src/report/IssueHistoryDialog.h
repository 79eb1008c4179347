#pragma once
// " 개별 발행이력": every document issued to one customer, oldest first, with the count and an
// Excel export. The tax-invoice and cash-receipt programs each declare their table, order,
// columns and export columns (IssueHistoryForm) and hand the customer's condition to showFor.
// Long-lived: the window opens its own data set when shown or first used and closes it when
// closed; showFor may be called again for another customer while it is open.

#include "ExcelTypes.h"
#include "ListGrid.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QTableView;

namespace dq::xbase {
class Condition;
class Dataset;
} // namespace dq::xbase

namespace dq {

struct IssueHistoryForm {
    QString key; // the saved layout, the position and the Excel export's name
    // Opens the table in the data folder and sets its order; false leaves the table's error.
    std::function<bool(const QString &dataFolder, dq::xbase::Dataset &table)> open;
    std::vector<ListColumn> columns;
    TCellArray exportColumns;
};

class IssueHistoryDialog : public QDialog {
    Q_OBJECT
public:
    IssueHistoryDialog(IssueHistoryForm form, QWidget *parent = nullptr);
    ~IssueHistoryDialog() override;

    int count() const { return count_; }
    QLabel *StaticTextRec = nullptr;
    QTableView *Grid = nullptr;
    ListGrid *list() const { return grid_; }
    // Writes the rows shown to path without the export dialog; false when it fails.
    bool exportTo(const QString &path);

protected:
    // The title " 개별발행이력 : <name>", the rows of condition and their count.
    void showFor(const QString &name, const dq::xbase::Condition &condition);
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    bool openTable();
    void exportExcel();
    IssueHistoryForm form_;
    std::unique_ptr<dq::xbase::Dataset> table_;
    ListGrid *grid_ = nullptr;
    int count_ = 0;
};

} // namespace dq
