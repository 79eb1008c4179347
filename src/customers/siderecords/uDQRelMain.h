#pragma once
// TFormDQRelMain: " 관계인 자료", the related persons of one customer (RelatedPersons over
// DQREL.DBF). The opener sets Owner ("<code><kind>"), shows it modally and frees it.

#include "customers/persons/PersonTable.h"
#include "foundation/RowChange.h"

#include <QDialog>
#include <QHash>

#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;
class QTableView;
class TxEdit;

namespace dq {
class ListGrid;
class ViewEntryButtons;
}
namespace dq::xbase {
class Dataset;
class DatasetTableModel;
}

class TFormDQRelMain : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQRelMain(QWidget *parent = nullptr);
    ~TFormDQRelMain() override;

    QString Owner;

    TxEdit *edit(const QString &column) const { return edits_.value(column); }
    QGroupBox *GroupBoxRec = nullptr; // its caption is the mode
    QTableView *DBGrid = nullptr;
    QLabel *StaticTextCount = nullptr;
    QPushButton *BitBtnNew = nullptr;
    QPushButton *BitBtnRep = nullptr;
    QPushButton *BitBtnDel = nullptr;
    QPushButton *BitBtnSave = nullptr;
    QPushButton *BitBtnCancel = nullptr;
    QPushButton *BitBtnExit = nullptr;
    dq::xbase::Dataset &table() const { return *rel_; }

    bool Save();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TxEdit *addEdit(const QString &column, int width, const QString &format = QString());
    void setViewMode();
    void setEntryMode(const QString &caption);
    void showRow();
    void newRow();
    void editRow();
    void deleteRow();
    void cancelEntry();
    void pickTitle();
    void pickDate();
    void findAddress(bool work);

    std::unique_ptr<dq::xbase::Dataset> rel_;
    dq::ListGrid *grid_ = nullptr;
    std::unique_ptr<dq::ViewEntryButtons> entry_;
    dq::xbase::DatasetTableModel *model_ = nullptr;
    QHash<QString, TxEdit *> edits_;
    QList<TxEdit *> order_;
    bool filling_ = false;
    // The row as shown when the edit began (F3).
    dq::RowAsRead shown_;
};
