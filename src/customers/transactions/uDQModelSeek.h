#pragma once
// TFormDQModelSeek: " 업체자료-일련번호검색", the search over every dealer's shipments by any part
// of the search column (blanks ignored), and TFormDQModelSort: " 정렬순서", the order of a
// shipment list chosen by item or by key.

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;

namespace dq {
class ListGrid;
}
namespace dq::xbase {
class Dataset;
class DatasetTableModel;
}

class TFormDQModelSeek : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQModelSeek(QWidget *parent = nullptr);
    ~TFormDQModelSeek() override;

    int PresetCount = 0;
    // The dealer whose window asked (its code as stored): the list and every search stay
    // within that dealer's shipments, so a search never lands on another dealer's row.
    // Empty: every dealer's shipments (the list of all dealers).
    QString PresetDealer;
    uint32_t ChosenRecNo = 0;

    QLineEdit *EditSeek = nullptr;
    QLabel *LabelMessage = nullptr;
    QTableView *DBGrid1 = nullptr;
    QPushButton *BitBtnSelect = nullptr;

public slots:
    void Search();
    void Choose();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void setPreset();
    std::unique_ptr<dq::xbase::Dataset> table_;
    dq::ListGrid *grid_ = nullptr;
    dq::xbase::DatasetTableModel *model_ = nullptr;
    bool opened_ = false;
};

class TFormDQModelSort : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQModelSort(QWidget *parent = nullptr);
    dq::xbase::Dataset *Table = nullptr;
    QListWidget *ListItems = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;
};
