#pragma once
// TFormDQLstMain: " 거래내역", a customer's transaction ledger (person "M" or company "C"),
// created and shown modally by the record windows. The rules live in DQLstLogic; the window
// wires the grid, the entry group and its modes to them. Only the data tab " 자료관리 " is
// built here.

#include "EntryModes.h"
#include "customers/transactions/DQLstLogic.h"
#include "customers/prints/uDQPrtR0.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QTableWidget;
class TxEdit;

namespace dq {
class ListGrid;
}
namespace dq::xbase {
class Dataset;
class DatasetTableModel;
}

class TFormDQLstMain : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQLstMain(QWidget *parent = nullptr);
    ~TFormDQLstMain() override;

    QString CustomerCode; // as stored in DQM05 (10 bytes)
    QString CustomerName;
    QString CustomerKind = QStringLiteral("M");

    using Mode = EntryMode;
    Mode mode() const { return mode_; }
    dq::xbase::Dataset &table() { return *table_; }

    QTabWidget *PageControl = nullptr;
    QTableView *DBGrid1 = nullptr;
    dq::ListGrid *grid() const { return grid_; }
    QLabel *LabelCount = nullptr;
    QLabel *LabelName = nullptr;
    QGroupBox *GroupBoxEntry = nullptr;
    TxEdit *xEditLST02 = nullptr;
    TxEdit *xEditLST03 = nullptr;
    TxEdit *xEditLST09 = nullptr;
    TxEdit *xEditLST10 = nullptr;
    TxEdit *xEditLST12 = nullptr;
    TxEdit *xEditLST11 = nullptr;
    TxEdit *xEditLST04 = nullptr;
    TxEdit *xEditLST06 = nullptr;
    TxEdit *xEditLST05 = nullptr;
    QCheckBox *CheckBoxLST06 = nullptr;
    QCheckBox *CheckBoxLST12 = nullptr;
    QCheckBox *CheckBoxLST02 = nullptr;
    QPlainTextEdit *MemoLST88 = nullptr;
    QPushButton *BitBtnNew = nullptr;
    QPushButton *BitBtnEdit = nullptr;
    QPushButton *BitBtnDelete = nullptr;
    QPushButton *BitBtnBalance = nullptr;
    QPushButton *BitBtnReport = nullptr; // "보 고 서[F9]"
    QPushButton *BitBtnSet = nullptr;    // "환경설정"
    QPushButton *BitBtnClose = nullptr;
    QPushButton *BitBtnSave = nullptr;
    QPushButton *BitBtnCancel = nullptr;

    // The overview tabs over all company ledgers.
    QTableWidget *GridCorp = nullptr;
    QTableWidget *GridList = nullptr;
    TxEdit *xEditSDate = nullptr;
    TxEdit *xEditEDate = nullptr;
    void FillCorpGrid();
    void FillListGrid();
    // Saves the grid of the current overview tab as an Excel workbook (asks for the file).
    void ExportGrid();

    void ShowRow();
    // The print range; empty: the range dialog TFormDQScope01 (tests answer here).
    std::function<DQLstPrintRange(QWidget *parent)> AskRange;
    void ComputeAmount();
    // Enter in the deposit field.
    void DepositEntered();
    // Leaving the unit price (or a click on the VAT box).
    void PriceLeft();

public slots:
    void NewLine();
    void EditLine();
    void DeleteLine();
    void SaveLine();
    void CancelEdit();
    void Balance();
    void Report();   // "보 고 서[F9]": the statement of the chosen range
    void Settings(); // "환경설정"

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setMode(Mode mode);
    void syncCurrent();
    void selectCurrent();
    void ClearEntry();
    void tabChanged(int index);

    Mode mode_ = Mode::View;
    dq::RowAsRead asRead_; // the line as the edit read it
    std::unique_ptr<dq::xbase::Dataset> table_;
    dq::ListGrid *grid_ = nullptr;
    dq::xbase::DatasetTableModel *model_ = nullptr;
    bool opened_ = false;
};
