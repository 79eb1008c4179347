#pragma once
// TLedgerWindow: the frame the personal and company ledgers share: a list window over the
// customer table from which customers are selected and acted on in bulk. Created at program
// start, shown from the main menu; its tables are open only while it is shown.
//
// The frame lays out the grid with its navigator and record counter and the ledger's buttons,
// binds F2 .. F12 and Esc to them, lets Space mark a row (DQM99 = SelectMark, a new mark at
// every showing), keeps the grid layout, place and order under the design's key, and runs
// actions over the selection between xFilterMarked and xFilterRestore: the marked rows within
// the selection in force, or every shown row when none is marked. It wires every button and the
// pop-up items both ledgers have. A ledger declares its table, columns, texts and the windows
// behind its buttons (LedgerDesign), does its own work behind F2 .. F11 (the virtual operations)
// and makes its own selection (ScopeFilter, ScopeCount) from its multi-condition dialog.
//
// F2, F4, F7 and Space act on the row the grid shows as current, never on a row the table
// stands on unseen. While rows of the table could not be read (a damaged index), the buttons
// and items that write it are off, and reached otherwise they refuse with the damage's
// message, until the rows are read again without a failure.

#include "Condition.h"
#include "ExcelTypes.h"
#include "customers/CustomerOpenEvent.h"

#include <QDialog>
#include <QStringList>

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
class Dataset;
class DatasetTableModel;
}

struct LedgerDesign {
    QString key;        // grid layout, window place and order ("PriRep")
    QString title;      // the window title
    QString cardButton; // the F8 button's text
    QStringList fields; // the grid's columns: DQM99 (mark), DQM39 (mailing), DQM49 (SMS) first
    std::function<QString(const QString &field)> caption;
    std::function<QString(const QString &value)> mailingText;
    std::function<QString(const QString &value)> smsText;
    int userOrders = 1; // the orders a user may choose (1 .. userOrders)
    // The customer table's opener (OpenTableDQM, OpenTableDQC).
    bool (*openTable)(const QString &folder, dq::xbase::Dataset &table, bool fullCommit, bool rebuild) = nullptr;
    // The sort dialog over the table ("정렬순서[F6]").
    std::function<void(QWidget *parent, dq::xbase::Dataset *table)> sortDialog;
    // The card print over the selection (F8); marked: rows were marked, the range starts at the top.
    std::function<void(dq::xbase::Dataset *table, bool marked)> printCards;
    // "엑셀을 붙여넣기": the importer over the table.
    std::function<void(QWidget *parent, dq::xbase::Dataset *table)> importExcel;
    // "엑셀로 저장하기": the field and title pairs; excelExtra, when set, gives for one export
    // over the table what fills the export's computed column for the current row.
    TCellArray excelColumns;
    std::function<TExcelValueEvent(const QString &folder, dq::xbase::Dataset &table)> excelExtra;
    // "환경설정": the ledger's choice of print forms.
    std::function<void(QWidget *parent)> formChoice;
    // F4's question, and whether a row without a number (DQM05) is "nothing to delete".
    QString deleteQuestion;
    bool deleteNeedsNumber = false;
    // The pop-up item "앱서버 연동작업" after the memo search (QueueAllForSync).
    bool syncItem = false;
};

// The design's windows made by type: a dialog over the table (Dialog(parent), .Table, exec),
// the card print (.Table, .RangeFree, .FromStart, Run(title)), the importer (.Table,
// Run(parent)) and a plain dialog.
template <class Dialog> std::function<void(QWidget *, dq::xbase::Dataset *)> ledgerTableDialog()
{
    return [](QWidget *parent, dq::xbase::Dataset *table) {
        Dialog dialog(parent);
        dialog.Table = table;
        dialog.exec();
    };
}
template <class Print> std::function<void(dq::xbase::Dataset *, bool)> ledgerCardPrint(const QString &title)
{
    return [title](dq::xbase::Dataset *table, bool marked) {
        Print card;
        card.Table = table;
        card.RangeFree = true;
        card.FromStart = marked;
        card.Run(title);
    };
}
template <class Import> std::function<void(QWidget *, dq::xbase::Dataset *)> ledgerImport()
{
    return [](QWidget *parent, dq::xbase::Dataset *table) {
        Import import;
        import.Table = table;
        import.Run(parent);
    };
}
template <class Dialog> std::function<void(QWidget *)> ledgerDialog()
{
    return [](QWidget *parent) { Dialog(parent).exec(); };
}

// What a ledger hands to an action installed by another library (labels, SMS, e-mail, the memo
// search); the ledger's own services add its data folder.
struct LedgerRequest {
    dq::xbase::Dataset *table = nullptr; // narrowed to the selection for SMS and e-mail
    QString selectedFilter;              // labels: DQM99 = "<mark>" (the table itself is not narrowed)
    bool fromStart = false;              // rows were marked
    dq::xbase::Condition selected;       // labels: the marked rows, or no condition (every row shown)
    TCustomerOpenEvent openCustomer;     // memo search: the ledger's jump to a record window
};
enum class LedgerService { Labels, Sms, Mail, MemoScan };
using LedgerAction = std::function<void(const LedgerRequest &request)>;

class TLedgerWindow : public QDialog {
    Q_OBJECT
public:
    ~TLedgerWindow() override;

    // ---- State -------------------------------------------------------------------------------
    QString DataFolder;
    QString SelectMark;
    int SelectCount = 0;
    QString ScopeFilter; // the multi-condition selection in force
    int ScopeCount = 0;  // its rows; 0: none
    // The program's jump to a record window (DQRUN: the main window's OpenCustomer): F7 and the
    // memo search open the customer through it.
    TCustomerOpenEvent OnOpenCustomer;

    dq::xbase::Dataset &table() const { return *table_; }
    dq::xbase::Dataset &eventTable() const { return *events_; }
    dq::xbase::DatasetTableModel *model() const;

    // ---- Controls ---------------------------------------------------------------------------
    QTableView *DBGrid1 = nullptr;
    QLabel *StaticTextRec = nullptr;
    QPushButton *BitBtnClose = nullptr, *BitBtnSeq = nullptr, *BitBtnAuto = nullptr, *BitBtnDel = nullptr,
                *BitBtnSeek = nullptr, *BitBtnSrt = nullptr, *BitBtnInfo = nullptr, *BitBtnCard = nullptr,
                *BitBtnReport = nullptr, *BitBtnMulti = nullptr, *BitBtnScopeClear = nullptr,
                *BitBtnPrtDM = nullptr, *BitBtnSMS = nullptr, *BitBtnMail = nullptr, *BitBtnSet = nullptr;
    QMenu *PopupMenu = nullptr;
    QAction *PopUpMemoScan = nullptr, *PopUpExcel = nullptr, *PopUpImport = nullptr, *PopUpFont = nullptr,
            *PopUpReset = nullptr, *PopUpSync = nullptr;

    // ---- Operations -------------------------------------------------------------------------
    void MarkSortColumn();
    void ShowRecordCount();
    // The buttons and items every ledger enables by the user's rights.
    virtual void ApplyRights();
    void SortDialog(); // F6
    void ClearScope(); // F12
    void DeleteCurrent();   // F4
    void PrintCards();      // F8
    void PrintLabels();
    void SendSms();
    void SendMail();
    void MemoScan();
    void ExportExcel();
    void ImportExcel();
    void FormChoice();
    // The ledger's own work behind F2/F3 (run false: the current row, true: every row), F5, F7,
    // F9, F11 and the pop-up item "앱서버 연동작업" (LedgerDesign::syncItem).
    virtual void Renumber(bool run) = 0;
    virtual void Seek() = 0;
    virtual void OpenRecordWindow() = 0; // F7, a double click
    virtual void PrintReport() = 0;
    virtual void MultiSelect() = 0;
    virtual void QueueAllForSync() {}
    // Runs action over the selection (xFilterMarked .. xFilterRestore). False when it did not
    // run (the selection changed on another PC, nothing to act on).
    bool OnSelection(const std::function<void(bool marked)> &action);
    // The request of the SMS and e-mail windows: the table narrowed to the selection.
    LedgerRequest selectionRequest(bool marked) const;
    // Makes record recno current and the grid show it.
    void goToRecord(uint32_t recno);

protected:
    TLedgerWindow(const LedgerDesign &design, QWidget *parent);

    // Whether the customer and audit tables may be written: open for writing (not a read-only
    // folder or file), and every row the list met read (not over a damaged index).
    bool writable() const;
    // True (the damage told) while rows of the table could not be read: nothing is written.
    bool refusedUnread();
    // The row the grid shows as current, the table standing on it; 0 when there is none.
    uint32_t shownRecord() const;
    // False (the user told) when the selection in force is no longer this window's.
    virtual bool selectionHolds() { return true; }
    // The action another library installed for which, empty when none is.
    virtual LedgerAction service(LedgerService which) = 0;
    // Removes the current row (F4, confirmed); false with the error told in error, if any.
    virtual bool removeCurrent(QString *error) = 0;
    // Opens the record window (TFormPriMain, TFormCorpMain) on the current row: refused with busy
    // while the user has it open (not brought up by a jump); kind goes with the jump ("C": a company).
    template <class Record>
    void openRecordOf(const QString &busy, const QString &kind);
    // A pop-up item of the ledger's own, before the font and reset items (after them when
    // trailing).
    QAction *menuItem(const QString &name, const QString &text, std::function<void()> run, bool trailing = false);
    // Runs work with the grid off the table (a dialog that walks or changes it), then shows
    // the table again, opened anew when the work closed it.
    void detached(const std::function<void()> &work);
    void openTables();
    void closeTables();
    void refreshGrid();
    // "관리번호변경[F2]" (run false: the current row's number) and "관리번호자동[F3]" (run true:
    // every row from a start number); Carry (PersonNumberCarry, CompanyNumberCarry) carries
    // each change into the customer's side rows and files, its failures told at the end.
    template <class Carry> void renumber(bool run);

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    std::unique_ptr<dq::xbase::Dataset> table_;
    std::unique_ptr<dq::xbase::Dataset> events_;
    dq::ListGrid *grid_ = nullptr;

private:
    LedgerDesign design_;
};
