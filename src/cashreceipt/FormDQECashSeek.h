#pragma once
// " 빠른검색": finds a receipt on a data set of its own (the register's list never changes) by
// the search column, the issue date or "/customer code" (ECashRegisterSeek). Serves the
// register and the entry window's "현금영수증 발행내역".

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QRadioButton;
class QTableView;
class ECashListModel;

namespace dq::xbase {
class Dataset;
class DatasetTableModel;
} // namespace dq::xbase

class TFormDQECashSeek : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQECashSeek(QWidget *parent = nullptr);
    ~TFormDQECashSeek() override;

    // Set by the caller: a condition text built with the bound-value builder, used while
    // FilterOn.
    QString Filter;
    bool FilterOn = false;

    // After OK.
    QString ChosenCode;     // DQEC14 as stored
    QString ChosenName;     // DQEC15 trimmed
    QString ChosenKind;     // DQEC03
    QString ChosenIdentity; // DQEC04 trimmed
    QString ChosenCustomerKind; // DQEC16
    uint32_t ChosenRecNo = 0;

    QRadioButton *RadioButtonR0 = nullptr;
    QRadioButton *RadioButtonR1 = nullptr;
    QLineEdit *xEditData = nullptr;
    QLabel *LabelResult = nullptr;
    QTableView *Grid = nullptr;

    bool prepare();
    void search();
    void choose();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    void paintSortColumn();
    std::unique_ptr<dq::xbase::Dataset> table_;
    dq::xbase::DatasetTableModel *model_ = nullptr;
    ECashListModel *view_ = nullptr;
    bool prepared_ = false;
};
