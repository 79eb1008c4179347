#pragma once
// TFormDQCorpMember: " 사원정보관리", the employees of one company (CorpMembers over
// DQCMEM.DBF and DQM.DBF). The caller sets the company's number, name and address block,
// shows it modally and frees it.

#include "customers/companies/CorpMembers.h"

#include <QDialog>
#include <QHash>

#include <memory>

class QComboBox;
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

class TFormDQCorpMember : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQCorpMember(QWidget *parent = nullptr);
    ~TFormDQCorpMember() override;

    QString CompanyCode, CompanyName, Zip, Addr1, Addr2, Tel, Fax;

    TxEdit *xEditDQCMEM01 = nullptr; // person number
    TxEdit *xEditDQCMEM02 = nullptr; // department
    TxEdit *xEditDQCMEM03 = nullptr; // title
    TxEdit *xEditDQCMEM04 = nullptr; // name
    QComboBox *ComboBoxDQCMEM05 = nullptr;
    QGroupBox *GroupBoxItem = nullptr; // its caption is the mode
    QTableView *DBGrid = nullptr;
    QLabel *StaticTextCount = nullptr;
    QLabel *StaticTextLast = nullptr;
    QPushButton *BitBtnNew = nullptr;
    QPushButton *BitBtnRep = nullptr;
    QPushButton *BitBtnDel = nullptr;
    QPushButton *BitBtnSave = nullptr;
    QPushButton *BitBtnCancel = nullptr;
    QPushButton *BitBtnExit = nullptr;

    dq::xbase::Dataset &employees() const { return *dqcmem_; }
    bool Save();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void setViewMode();
    void setEntryMode(const QString &caption);
    void showRow();
    void newEmployee();
    void editEmployee();
    void deleteEmployee();
    void cancelEntry();
    void nextPersonCode();
    void pickTitle();
    bool eventFilter(QObject *watched, QEvent *event) override;

    std::unique_ptr<dq::xbase::Dataset> dqm_;
    std::unique_ptr<dq::xbase::Dataset> dqcmem_;
    dq::ListGrid *grid_ = nullptr;
    std::unique_ptr<dq::ViewEntryButtons> entry_;
    dq::xbase::DatasetTableModel *model_ = nullptr;
    EmployeeEntry before_;
    QString proposed_; // the number the window proposed for the new employee
    bool filling_ = false;
};
