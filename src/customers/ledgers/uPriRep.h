#pragma once
// TFormPriRep: " 개인자료 관리대장", the list window over DQM.DBF from which persons are
// selected and acted on in bulk. Created at program start, shown from the main menu; its
// tables are open only while it is shown.
//
// The selection: rows marked with Space carry the window's mark (DQM99 = SelectMark); a
// multi-condition selection (F11) flags its rows (DQM98 "1") and keeps the filter DQM98 = "1"
// in force until "전체자료[F12]". Actions on the selection run between xFilterMarked and
// xFilterRestore: the marked rows within the selection, or every shown row when none is
// marked. DQM98 is one column for every PC: before such an action the rows flagged are
// counted again, and when another PC's selection has replaced this one the action is refused.

#include "customers/CustomerOpenEvent.h"
#include "customers/ledgers/PriScopeLogic.h"

#include <QDialog>
#include <QMap>

#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QAction;
class QPushButton;
class QTableView;
class QSortFilterProxyModel;

namespace dq {
class ListGrid;
}
namespace dq::xbase {
class Dataset;
class DatasetTableModel;
}

class TFormPriRep : public QDialog {
    Q_OBJECT
public:
    explicit TFormPriRep(QWidget *parent = nullptr);
    ~TFormPriRep() override;

    // ---- State -------------------------------------------------------------------------------
    QString DataFolder;
    QString SelectMark;
    int SelectCount = 0;
    QString ScopeFilter;
    int ScopeCount = 0;
    TPriScopeData ScopeResult;
    QString SyncMode = QStringLiteral("N");
    // The program's jump to a record window (DQRUN: the main window's OpenCustomer): F7 and the
    // memo search open the person through it.
    TCustomerOpenEvent OnOpenCustomer;

    dq::xbase::Dataset &table() const { return *dqm_; }
    dq::xbase::Dataset &eventTable() const { return *events_; }
    dq::xbase::DatasetTableModel *model() const { return model_; }

    // Seams for tests: the multi-condition dialog (true with OK; fills result) and the bulk
    // delete (shown modally by default).
    std::function<bool(TFormPriRep *self, TPriScopeData &result)> RunScopeDialog;

    // ---- Controls ---------------------------------------------------------------------------
    QTableView *DBGrid1 = nullptr;
    QLabel *StaticTextRec = nullptr;
    QPushButton *BitBtnClose = nullptr, *BitBtnSeq = nullptr, *BitBtnAuto = nullptr, *BitBtnDel = nullptr,
                *BitBtnSeek = nullptr, *BitBtnSrt = nullptr, *BitBtnInfo = nullptr, *BitBtnCard = nullptr,
                *BitBtnReport = nullptr, *BitBtnMulti = nullptr, *BitBtnScopeClear = nullptr,
                *BitBtnPrtDM = nullptr, *BitBtnSMS = nullptr, *BitBtnMail = nullptr, *BitBtnSet = nullptr;
    QMenu *PopupMenu = nullptr;
    QAction *PopUpMemoScan = nullptr, *PopUpSync = nullptr, *PopUpExcel = nullptr, *PopUpImport = nullptr,
            *PopUpClear = nullptr, *PopUpFont = nullptr, *PopUpReset = nullptr, *PopUpSenderLabel = nullptr;

    // ---- Operations -------------------------------------------------------------------------
    void MarkSortColumn();
    void ShowRecordCount();
    void ApplyRights();
    void ToggleMark();                           // Space
    void RenumberCustomers(bool run);            // F2 (false), F3 (true)
    void CarryNumberChange(const QString &oldNo, const QString &newNo);
    void DeleteCurrent();                        // F4
    void QuickSeek();                            // F5
    void SortDialog();                           // F6
    void OpenRecordWindow();                     // F7
    void PrintCards();                           // F8
    void PrintLedger();                          // F9
    void MultiSelect();                          // F11
    void ClearScope();                           // F12
    void PrintLabels();
    void SendSms();
    void SendMail();
    void FormChoice();
    void MemoScan();
    void QueueAllForSync();
    void ExportExcel();
    void ImportExcel();
    void BulkDelete();
    void PrintSenderLabels();

    // Applies a confirmed selection (step 1 of the selection rules).
    void ApplyScope(const TPriScopeData &result);
    // Runs action over the selection (xFilterMarked .. xFilterRestore). False when it did not
    // run (the selection changed on another PC, nothing to act on).
    bool OnSelection(const std::function<void(bool marked)> &action);
    // Makes record recno current and the grid show it.
    void goToRecord(uint32_t recno);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openTables();
    void closeTables();
    void refreshGrid();

    std::unique_ptr<dq::xbase::Dataset> dqm_;
    std::unique_ptr<dq::xbase::Dataset> events_;
    dq::xbase::DatasetTableModel *model_ = nullptr;
    class PriRepGridModel *view_ = nullptr;
    dq::ListGrid *grid_ = nullptr;
    QMap<int, QPushButton *> keyButtons_;
    class PersonNumberCarry *carry_ = nullptr; // while a renumbering runs
};
