#pragma once
// TFormDQComTable: " 테이블관리", the editor of one pick list of DQCOMT.DBF: new, change, delete
// (the cells below move up) and "빈칸추가" (an empty cell opens below the current one). The
// shifts rewrite the whole column under the table lock (DQComLogic).

#include "EntryModes.h"
#include <QDialog>

#include <memory>

class QGroupBox;
class QLabel;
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

class TFormDQComTable : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQComTable(QWidget *parent = nullptr);
    ~TFormDQComTable() override;

    QString FieldName;
    QString Title;

    QTableView *DBGrid1 = nullptr;
    QLabel *LabelPosition = nullptr;
    QGroupBox *GroupBoxEdit = nullptr;
    TxEdit *xEditValue = nullptr;
    QPushButton *BitBtnNew = nullptr;
    QPushButton *BitBtnEdit = nullptr;
    QPushButton *BitBtnDelete = nullptr;
    QPushButton *BitBtnBlank = nullptr;
    QPushButton *BitBtnClose = nullptr;
    QPushButton *BitBtnSave = nullptr;
    QPushButton *BitBtnCancel = nullptr;

    dq::xbase::Dataset &table() { return *table_; }
    // Makes row recNo current (grid and table).
    void GoRow(uint32_t recNo);

public slots:
    void NewValue();
    void EditValue();
    void DeleteValue();
    void InsertBlank();
    void SaveValue();
    void CancelEdit();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void ShowValue();
    void ViewMode();
    // View, or an entry (New, Edit): the buttons, the box and its title, the focus.
    void EditMode(EntryMode mode);
    void syncCurrent();
    bool editing() const;

    std::unique_ptr<dq::xbase::Dataset> table_;
    dq::ListGrid *grid_ = nullptr;
    dq::xbase::DatasetTableModel *model_ = nullptr;
    bool opened_ = false;
};
