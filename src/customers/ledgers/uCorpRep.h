#pragma once
// TFormCorpRep: " 업체자료 관리대장", the list window over DQC.DBF from which companies are
// selected and acted on in bulk. Created at program start, shown from the main menu; its tables
// are open only while it is shown.
//
// The selection: rows marked with Space carry the window's mark (DQM99 = SelectMark, a new mark
// at every showing); the multi-condition selection (F11) draws a new mark, writes it into every
// row its filter keeps and keeps that filter in force until "전체자료[F12]". Prints, SMS, e-mail
// and the Excel export run between xFilterMarked and xFilterRestore: the marked rows when any
// are marked, else every row shown.

#include "customers/CustomerOpenEvent.h"

#include <QDialog>
#include <QMap>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;

namespace dq {
class ListGrid;
}
namespace dq::xbase {
class Condition;
class Dataset;
class DatasetTableModel;
}

class TFormCorpRep : public QDialog {
    Q_OBJECT
public:
    explicit TFormCorpRep(QWidget *parent = nullptr);
    ~TFormCorpRep() override;

    // ---- State -------------------------------------------------------------------------------
    QString DataFolder;
    QString SelectMark;
    int SelectCount = 0;
    QString ActiveFilter; // the multi-condition filter in force (builder text)
    int FilterOn = 0;     // its row count; 0: none
    // The program's jump to a record window (DQRUN: the main window's OpenCustomer): F7 and the
    // memo search open the company through it.
    TCustomerOpenEvent OnOpenCustomer;

    dq::xbase::Dataset &table() const { return *dqc_; }
    dq::xbase::Dataset &eventTable() const { return *events_; }
    dq::xbase::DatasetTableModel *model() const { return model_; }

    // Seam for tests: the multi-condition dialog; true with OK, filter the condition built.
    std::function<bool(TFormCorpRep *self, dq::xbase::Condition &filter)> RunScopeDialog;

    // ---- Controls ---------------------------------------------------------------------------
    QTableView *DBGrid1 = nullptr;
    QLabel *StaticTextRec = nullptr;
    QPushButton *BitBtnClose = nullptr, *BitBtnSeq = nullptr, *BitBtnAuto = nullptr, *BitBtnDel = nullptr,
                *BitBtnSeek = nullptr, *BitBtnSrt = nullptr, *BitBtnInfo = nullptr, *BitBtnCard = nullptr,
                *BitBtnReport = nullptr, *BitBtnMulti = nullptr, *BitBtnScopeClear = nullptr,
                *BitBtnPrtDM = nullptr, *BitBtnSMS = nullptr, *BitBtnMail = nullptr, *BitBtnSet = nullptr;
    QMenu *PopupMenu = nullptr;
    QAction *PopUpMemoScan = nullptr, *PopUpExcel = nullptr, *PopUpImport = nullptr, *PopUpFont = nullptr,
            *PopUpReset = nullptr;

    // ---- Operations -------------------------------------------------------------------------
    void MarkSortColumn();
    void ShowRecordCount();
    void ApplyRights();
    void ToggleMark();                // Space
    void RenumberCompanies(bool run); // F2 (false), F3 (true)
    void DeleteCurrent();             // F4
    void SeekDialog();                // F5
    void SortDialog();                // F6
    void OpenRecordWindow();          // F7
    void PrintCards();                // F8
    void PrintList();                 // F9
    void MultiSelect();               // F11
    void ClearScope();                // F12
    void PrintLabels();
    void SendSms();
    void SendMail();
    void FormChoice();
    void MemoScan();
    void ExportExcel();
    void ImportExcel();

    // Runs action over the selection (xFilterMarked .. xFilterRestore); false when it did not run.
    bool OnSelection(const std::function<void(bool marked)> &action);
    void goToRecord(uint32_t recno);

    // The 33 column and title pairs of the Excel export.
    static const QList<std::pair<QString, QString>> &excelPairs();
    // The mailing-choice column's text for a DQM39 value.
    static QString mailingText(const QString &value);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openTables();
    void closeTables();
    void refreshGrid();

    std::unique_ptr<dq::xbase::Dataset> dqc_;
    std::unique_ptr<dq::xbase::Dataset> events_;
    dq::xbase::DatasetTableModel *model_ = nullptr;
    class CorpRepGridModel *view_ = nullptr;
    dq::ListGrid *grid_ = nullptr;
    QMap<int, QPushButton *> keyButtons_;
    class CompanyNumberCarry *carry_ = nullptr; // while a renumbering runs
};
