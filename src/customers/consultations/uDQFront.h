#pragma once
// TFormDQFront: " 상담관리", the consultations log (DQFRONT.DBF) that several PCs write at once.
// Long-lived, kept on top, not modal. A grid of the consultations, an entry panel for one
// row, the state filters and selections, the prints and the Excel exchange. Every three
// seconds (RefreshInterval) a running clock looks at the table's record count and, when
// another PC appended rows, goes to the last row.
//
// The rules live in dqfront:: (DQFrontRules): the entry defaults, the save, the selections
// as bound-value conditions, the import row and the range delete. The window keeps its
// selection as a condition (Selection), never as expression text.
//
// Providers, each possibly unset: QuickSeek (the customer picker), GuestAddress (the address
// on the ledger), OnOpenCustomer (the jump to the customer's record window). The SMS items
// call SmsHook, set by the messaging library; while it is unset they stay disabled.

#include "customers/CustomerProviders.h"
#include "customers/consultations/DQFrontRules.h"

#include <QHash>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTimer;
class QToolButton;
class TxEdit;
class TFormDBF2Excel;
class TFormExcel2DBF;
namespace dq {
class DatasetExcelTable;
class ListGrid;
}
namespace dq::xbase {
class Dataset;
class DatasetTableModel;
}

// Jump to a customer: (sender, phone, code, kind, reserved, call serial).
using TDQFrontOpenCustomer = std::function<bool(QObject *sender, const QString &phone, const QString &code,
                                                const QString &kind, const QString &reserved, const QString &callSerial)>;

// An SMS request of the consultations window: mode "P" one person (name and phone are the
// row's values) or "A" every row of table (name and phone are column names).
struct TDQFrontSms {
    QString Mode;
    dq::xbase::Dataset *Table = nullptr;
    QString Name;
    QString Phone;
    QString Message;
};
using TDQFrontSmsHook = std::function<void(QWidget *parent, const TDQFrontSms &request)>;

class TFormDQFront : public QWidget {
    Q_OBJECT
public:
    explicit TFormDQFront(QWidget *parent = nullptr);
    ~TFormDQFront() override;

    // ---- Providers -----------------------------------------------------------------------
    TQuickSeekFunc QuickSeek;
    TReadGuestAddressProc GuestAddress;
    TDQFrontOpenCustomer OnOpenCustomer;
    static void setSmsHook(TDQFrontSmsHook hook);
    static TDQFrontSmsHook smsHook();

    // ---- State -----------------------------------------------------------------------------
    std::optional<dq::xbase::Condition> Selection; // the state filter or multi-selection
    int QueryCount = 0;
    uint32_t KnownRecCount = 0;
    QString LastStaff;
    QString ReportForm;
    dqfront::Caller Caller;
    int RefreshInterval = 3000; // ms; tests shorten it

    dq::xbase::Dataset &table() const { return *table_; }
    dq::xbase::DatasetTableModel *model() const { return model_; }
    TxEdit *edit(const QString &column) const { return edits_.value(column); }
    QLabel *picker(const QString &name) const { return pickers_.value(name); }
    bool editing() const;
    bool clockRunning() const;
    QTimer *timer() const { return TimerFront; }

    // ---- Controls --------------------------------------------------------------------------
    QTableView *DBGrid1 = nullptr;
    QGroupBox *PanelEntry = nullptr; // "자료조회" / "신규입력" / "자료수정"
    QPlainTextEdit *Memo88 = nullptr;
    QCheckBox *CheckBox_DQFront77 = nullptr;
    QLabel *StaticTextRec = nullptr;
    QToolButton *SpeedButtonAdd = nullptr;
    QToolButton *SpeedButtonRep = nullptr;
    QToolButton *SpeedButtonDel = nullptr;
    QToolButton *SpeedButtonFnd = nullptr;
    QToolButton *SpeedButtonSrt = nullptr;
    QToolButton *SpeedButtonPrt = nullptr;
    QToolButton *SpeedButtonSco = nullptr;
    QToolButton *SpeedButtonSet = nullptr;
    QToolButton *SpeedButton77ALL = nullptr;
    QToolButton *SpeedButton77NOT = nullptr;
    QToolButton *SpeedButton77YES = nullptr;
    QToolButton *SpeedButton10Sam = nullptr;
    QToolButton *SpeedButton05Sam = nullptr;
    QToolButton *SpeedButtonClock = nullptr;
    QPushButton *BitBtnSaveOK = nullptr;
    QPushButton *BitBtnSaveCancel = nullptr;
    QMenu *PopupMenu = nullptr;
    QAction *PopUpGuest = nullptr;
    QAction *PopUpSendOne = nullptr;
    QAction *PopUpSendAll = nullptr;
    QAction *PopUpComp = nullptr;
    QAction *PopUpSrp3 = nullptr;
    QAction *PopUpExpo = nullptr;
    QAction *PopUpImpo = nullptr;
    QAction *PopUpFont = nullptr;
    QAction *PopUpReset = nullptr;
    QTimer *TimerFront = nullptr;

    // ---- Operations -----------------------------------------------------------------------
    // The caller-ID program hands over the current call for the next new entry.
    void TakeCaller(const QString &code, const QString &name, const QString &phone);
    void NewDefaults();
    void SetEditMode();
    void SetViewMode();
    void ShowRecord();
    void ShowCounter();
    bool SaveConsultation();
    void DeleteConsultation();
    void ShowAll();
    void ShowOpen();
    void ShowDone();
    void SameCustomer();
    void SameNumber();
    void MarkSortColumn();
    void LoadLayout();
    void TimerTick();
    void ToggleClock();
    // Goes to the record (the grid follows); false when it is not shown.
    bool GotoRecord(uint32_t recno);
    void GotoLast();

    // Dialog actions.
    void QuickSearch();
    void SortDialog();
    void MultiSelect();
    void SettingsDialog();
    void PrintLedger();
    void PrintLabel();
    void ExportExcel();
    void ImportExcel();
    void RangeDelete();

    // The export and import windows set up over this window's table (the 18 exchange columns;
    // the import row routine), for the pop-up items and for tests.
    void prepareExport(TFormDBF2Excel &window, dq::DatasetExcelTable &source);
    void prepareImport(TFormExcel2DBF &window, dq::DatasetExcelTable &sink);

    // The settings file DQFRONT.INI in the program's LOG folder.
    static QString settingsPath();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TxEdit *addEdit(const QString &column, int maxBytes, const QString &format = QString());
    QLabel *addPicker(const QString &name, const QString &text, std::function<void()> pick);
    void buildWindow();
    void applySelection(const std::optional<dq::xbase::Condition> &c, bool count);
    void currentRowChanged();
    void pickCustomer();
    void pickValue(const QString &column);
    void sendSms(bool all);
    void openCustomer();
    void changeFont();
    void setEditColours(bool editing);
    dqfront::Entry screenEntry() const;
    void keepFocusOnGrid();

    std::unique_ptr<dq::xbase::Dataset> table_;
    dq::RowAsRead asRead_; // the entry as the edit read it
    dq::xbase::DatasetTableModel *model_ = nullptr;
    dq::ListGrid *grid_ = nullptr;
    QHash<QString, TxEdit *> edits_;
    QHash<QString, QLabel *> pickers_;
    QString clockPrefix_;
    bool clockStopped_ = false;
    bool shown_ = false;
};
