#pragma once
// TFormDQComTable: " 테이블관리", the editor of one pick list of DQCOMT.DBF: new, change, delete
// (the cells below move up) and "빈칸추가" (an empty cell opens below the current one). The
// shifts rewrite the whole column under the table lock (DQComLogic).

#include "EntryModes.h"
#include "foundation/RowChange.h"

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

// The grid of one DQCOMT.DBF column with its table, shared with the picker (TFormDQComMenu):
// opened shared when the window first shows, closed (layout kept) when it closes.
struct DQComColumnGrid {
    DQComColumnGrid(QObject *owner, const QString &windowKey);
    ~DQComColumnGrid();
    void open(const QString &field, const QString &title); // tells when it cannot
    void close();

    std::unique_ptr<dq::xbase::Dataset> table;
    QTableView *view = nullptr;
    dq::xbase::DatasetTableModel *model = nullptr;
    dq::ListGrid *grid = nullptr;
};

class TFormDQComTable : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQComTable(QWidget *parent = nullptr);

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

    dq::xbase::Dataset &table() { return *col_.table; }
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

    DQComColumnGrid col_;
    dq::RowAsRead asRead_; // the row as the edit read it
    bool opened_ = false;
};
