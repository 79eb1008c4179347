#pragma once
// " 개별 발행이력": every cash receipt of one customer (oldest first), with its count and an
// Excel export. Created at the caller program's start and kept; the register sets the
// customer's name and code (DQEC15, DQEC14 as stored), shows it without blocking and calls
// ShowCustomer, also again for another customer while it is open. The window opens its own
// data set on DQECASH.DBF when shown and closes it when closed.

#include "ExcelTypes.h"

#include <QDialog>

#include <memory>

class QLabel;
class QTableView;

namespace dq::xbase {
class Dataset;
class DatasetTableModel;
} // namespace dq::xbase

class TFormDQECashPri : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQECashPri(QWidget *parent = nullptr);
    ~TFormDQECashPri() override;

    QString CustomerName;
    QString CustomerCode; // as stored (right-aligned in 10)

    // Applies the customer's filter and shows the count.
    void ShowCustomer();
    int count() const { return count_; }
    QLabel *StaticTextRec = nullptr;
    QTableView *Grid = nullptr;
    // The 14 columns of the Excel export with their titles (DQEC13 headed "처리결과").
    static TCellArray exportColumns();
    // Writes the rows shown to path without the window's dialog; false when it fails.
    bool exportTo(const QString &path);

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    bool openTable();
    void exportExcel();
    std::unique_ptr<dq::xbase::Dataset> table_;
    dq::xbase::DatasetTableModel *model_ = nullptr;
    int count_ = 0;
};
