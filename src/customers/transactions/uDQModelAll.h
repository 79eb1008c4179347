#pragma once
// TFormDQModelAll: " 전체 일련번호 출고현황 ", every dealer's shipments in one list with delete,
// search, sort order, Excel export and Excel import. Opened from the dealer window, whose
// data set (ParentTable) is closed while an import runs and opened again after it.

#include <QDialog>

#include <functional>
#include <memory>

class QColor;
class QLabel;
class QPushButton;
class QTableView;

namespace dq {
class ListGrid;
}
namespace dq::xbase {
class Dataset;
class DatasetTableModel;
}

class TFormDQModelAll : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQModelAll(QWidget *parent = nullptr);
    ~TFormDQModelAll() override;

    QString DataFolder;
    dq::xbase::Dataset *ParentTable = nullptr; // not owned; may be null
    // Reopens ParentTable after an import (the dealer window sets it; empty: nothing).
    std::function<void()> ReopenParent;

    dq::xbase::Dataset &table() { return *table_; }

    QTableView *DBGrid1 = nullptr;
    QLabel *LabelPosition = nullptr;
    QPushButton *BitBtnDelete = nullptr;
    QPushButton *BitBtnSeek = nullptr;
    QPushButton *BitBtnSort = nullptr;
    QPushButton *BitBtnExcel = nullptr;
    QPushButton *BitBtnImport = nullptr;
    QPushButton *BitBtnClose = nullptr;

    void ShowPosition();
    // The column of the current order yellow, the others white, the model column light blue.
    void CurrentSort();
    QColor columnColor(int column) const;
    void Reload(uint32_t rec);

public slots:
    void DeleteRow();  // "자료삭제[F4]"
    void SeekRow();    // "자료검색[F5]"
    void SortRows();   // "정렬순서[F6]"
    void ExportExcel(); // "엑셀로 저장하기[F7]"
    void ImportExcel(); // "엑셀을 붙여넣기[F8]"

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void syncCurrent();
    std::unique_ptr<dq::xbase::Dataset> table_;
    dq::xbase::DatasetTableModel *model_ = nullptr;
    dq::ListGrid *grid_ = nullptr;
    bool opened_ = false;
};
