#pragma once
// " 현금영수증 관리": the cash-receipt register, home of every other cash-receipt window.
// Long-lived; opens its table when shown and closes it when closed. Its rules are in
// ECashRegister, ECashEntry and ECashApproval; this window wires the list, buttons and menu.
// The print, settings, sort, history and list windows are reached through Hooks; a button
// whose hook is unset is disabled.

#include "CashReceiptWindows.h"
#include "ECashRegister.h"

#include <QDateTime>
#include <QDialog>
#include <QHash>

#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class ECashListModel;
class ECashApprovalLibrary;
namespace dq {
class ListButtons;
class ListGrid;
} // namespace dq

namespace dq::xbase {
class Dataset;
class DatasetTableModel;
} // namespace dq::xbase

class TFormDQECash : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQECash(QWidget *parent = nullptr);
    ~TFormDQECash() override;

    ECashHooks Hooks;
    ECashRegister Register; // the selection of this showing
    QString DataFolder;
    // The approval library (null: ECashApprovalLibrary::current()) and the clock of request
    // times; tests set both.
    ECashApprovalLibrary *Library = nullptr;
    std::function<QDateTime()> now;
    // How the windows it opens run (tests replace it).
    std::function<int(QDialog *)> runModal;

    dq::xbase::Dataset *Table() const { return table_.get(); }
    QTableView *Grid = nullptr;
    QLabel *StaticTextRec = nullptr;
    QMenu *PopupMenu = nullptr;
    QPushButton *button(const QString &name) const;
    QAction *menuItem(const QString &name) const;

    void RefreshList();
    QString statusText();

    void newReceipt();  // F2
    void editReceipt(); // F3
    void search();      // F5
    void sortOrder();   // F6
    void printReceipts(); // F7
    void sendToService(); // "KT 현금영수증"
    void openSettings();
    void openHistory();
    void toggleMark();  // Space
    void cancelCurrent(); // Ctrl+A
    void deleteCurrent(); // Ctrl+D

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool openTable();
    void closeTable();
    void paintSortColumn();
    void applyRights();
    void goToRecord(uint32_t recno);
    std::unique_ptr<dq::xbase::Dataset> table_;
    dq::xbase::DatasetTableModel *model_ = nullptr;
    ECashListModel *view_ = nullptr;
    dq::ListGrid *grid_ = nullptr;
    dq::ListButtons *bar_ = nullptr;
};
