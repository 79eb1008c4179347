#pragma once
// " 빠른검색": finds one anniversary in its own instance of DQMS.DBF. Confirmed, FoundRecNo is
// the chosen row. Items: 1 management number (sought exactly, right-aligned in 10), 2 name,
// 3 note (DQMS08), 4 solar date; every filter is built with bound values.

#include <QDialog>

#include <memory>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QTableView;

namespace dq {
class ListGrid;
}
namespace dq::xbase {
class Dataset;
class DatasetTableModel;
}

class TFormDMSeek : public QDialog {
    Q_OBJECT
public:
    explicit TFormDMSeek(QWidget *parent = nullptr);
    ~TFormDMSeek() override;

    uint32_t FoundRecNo = 0;
    QString DataFolder; // empty: xDataFolder()

    QButtonGroup *RadioGroup = nullptr;
    QLineEdit *EditSeek = nullptr;
    QLabel *ResultLine = nullptr;
    QTableView *Grid = nullptr;

    int item() const; // 1..4
    void setItem(int item);
    void Search();
    void Choose();
    int shownRows() const;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    std::unique_ptr<dq::xbase::Dataset> table_;
    dq::xbase::DatasetTableModel *model_ = nullptr;
    dq::ListGrid *grid_ = nullptr;
};
