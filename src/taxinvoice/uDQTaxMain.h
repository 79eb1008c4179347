#pragma once
// " 세금계산서/거래명세서 관리": the list of tax documents, home of every other window of the
// subsystem. Long-lived; shown (not modally) from the main menu. Its rules are in TaxTables,
// TaxFilters, TaxSave and TaxRenumber; this window wires the grid, the buttons and the menu.

#include "TSGSet.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QPushButton;
class QTableView;

namespace dq {
class ListButtons;
class ListGrid;
} // namespace dq
namespace dq::xbase {
class Dataset;
class DatasetTableModel;
} // namespace dq::xbase
class TaxListModel;
class TFormDQTaxPri;
class TFormDQTaxBaro;

class TFormDQTaxMain : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQTaxMain(QWidget *parent = nullptr);
    ~TFormDQTaxMain() override;

    QString DataFolder;
    QString SelectMark;
    int SelectCount = 0;
    QString ScopeFilter;
    int ScopeCount = 0;
    TSGSet Settings;

    dq::xbase::Dataset *HeaderTable() const { return tax_.get(); }
    dq::xbase::Dataset *LineTable() const { return taxb_.get(); }
    QTableView *Grid = nullptr;
    QLabel *StaticTextRec = nullptr;
    QPushButton *button(const QString &name) const; // "SpeedButtonAdd" ...
    QMenu *PopupMenu = nullptr;

    void LoadSettings();
    void RefreshList();
    QString statusText();

    // The actions of the buttons and the menu.
    void newDocument();  // F2
    void editDocument(); // F3
    void search();       // F5
    void sortOrder();    // F6
    void setScope();     // F11
    void showAll();      // F12
    void toggleMark();   // Space
    void deleteDocument();
    void renumber();
    void openSettings();
    void openHistory();
    void printTaxInvoices(); // F7
    void printStatements();  // F8
    void periodList();  // F9
    void companyList(); // F10
    void openElectronic();
    void cancelCurrentLink();
    void cancelLinkByNumber();
    // Narrows the table to the marked rows (within the scope) around print(marked, rows),
    // then puts the list's filter and row back.
    void printSelection(const std::function<void(bool marked, int count)> &print);

    // The other windows it opens (set by the registration; tests may replace them).
    std::function<int(QDialog *)> runModal; // default: exec()

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool openTables();
    void closeTables();
    void paintSortColumn();
    void applyRights();
    void goToRecord(uint32_t recno);
    std::unique_ptr<dq::xbase::Dataset> tax_;
    std::unique_ptr<dq::xbase::Dataset> taxb_;
    dq::ListGrid *grid_ = nullptr;
    dq::xbase::DatasetTableModel *model_ = nullptr;
    TaxListModel *view_ = nullptr;
    TFormDQTaxPri *history_ = nullptr;
    TFormDQTaxBaro *baro_ = nullptr;
    dq::ListButtons *bar_ = nullptr;
};
