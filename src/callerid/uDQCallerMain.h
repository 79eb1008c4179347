#pragma once
// TFormDQCallerMain: " CID 수신내역", the caller-ID engine window. It owns the device ports
// and the engine (CallerCore), shows the call log in a grid with the last two calls in the
// panes above it, and polls the shared log for the calls of other PCs. The rules live in
// CallerCore, CallerLookup and CallerDevices; this window only wires them.

#include "CallerCore.h"
#include "CallerPorts.h"
#include "CallerPopups.h"

#include <QWidget>

#include <functional>

class QAction;
class QGridLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTimer;
namespace dq {
class ListGrid;
}

// What the main bar lends the engine (any may be empty: its buttons are then disabled).
struct CallerCallbacks {
    std::function<void(const QString &code, const QString &kind, const QString &phone, const QString &serial)> openCustomer;
    std::function<void(const QString &phone, const QString &serial)> newPerson;
    std::function<void(const QString &phone, const QString &serial)> newCompany;
    // A consultation entry filled from the call (code right-aligned to 10, name, number).
    std::function<void(const QString &code, const QString &name, const QString &phone)> newConsult;
    // The caller among the customers (for the windows the engine lends it to).
    std::function<TCallerData(const QString &phone)> lookup;
    // The customer's memo into the control (false: the customer has no memo file, the
    // control is emptied) and the control back into the file (false: not written).
    std::function<bool(QPlainTextEdit *memo, const QString &code, const QString &kind)> loadMemo;
    std::function<bool(QPlainTextEdit *memo, const QString &code, const QString &kind)> saveMemo;
    // The customer still exists (code right-aligned to 10, kind).
    std::function<bool(const QString &code, const QString &kind)> customerExists;
    // The last live call, for the main bar's button.
    std::function<void(const CallAnnouncement &call)> lastCall;
    // The away notice; by default the SMS dispatcher.
    std::function<void(TxSMS &sms)> sendSms;
};

// The windows of the telephony, popup and call-log work that the engine opens; each menu
// item or button stays disabled while its entry is empty.
struct CallerEngineTools {
    // The settings window; true when it was saved (the devices are then restarted).
    std::function<bool(QWidget *parent)> settings;
    // The big popup for a call (live calls with BIGON, and the menu's test).
    std::function<void(const CallAnnouncement &call)> bigPopup;
    // The auto-close confirmation for a registered caller while a window for one use is open
    // (and the menu's test, with test true).
    std::function<void(const CallAnnouncement &call, bool test)> autoClose;
    // The whole call-log view, the call statistics and the bulk delete (true when it deleted).
    std::function<void(QWidget *parent)> allCalls;
    std::function<void(QWidget *parent)> statistics;
    std::function<bool(QWidget *parent)> bulkDelete;
    // Dialling the current row's number, and the missed-call check (true when it logged).
    std::function<void(const QString &number)> dial;
    std::function<bool()> missedCalls;
};

class CallerTelephony;

class TFormDQCallerMain : public QWidget {
    Q_OBJECT
public:
    TFormDQCallerMain(QString dataFolder, QString programFolder, QWidget *parent = nullptr);
    ~TFormDQCallerMain() override;

    void setCallbacks(CallerCallbacks callbacks);
    // What the engine hands on to the popups and the call-log views it opens.
    const CallerCallbacks &callbacks() const { return callbacks_; }
    void setTools(CallerEngineTools tools);
    void LoadSettings();
    void StartDevices(bool startUp);
    void setPollInterval(int ms);
    // The popups a live call may bring up (not owned; none by default).
    void setPopups(CallerPopupSink *popups) { popups_ = popups; }

    CallerCore &core() { return *core_; }
    CallerPorts &ports() { return *ports_; }
    QTableWidget *grid() const { return grid_; }
    QString callPaneText() const;

    void OnCallArrived(int port, int line, const QString &lineName, const QString &dateTime, const QString &phone,
                       const QString &buffered, const QString &serial);
    void OnSmsArrived(const QString &lineName, const QString &dateTime, const QString &serial, const QString &message,
                      const QString &phone);
    void PollSharedLog();
    // Ctrl+F4: deletes the selected call after the question (needs the delete right).
    void deleteSelected();
    // Looks the grid's rows without a customer up again, from the selected row to the last.
    void relookupFromCurrent();
    // F6: copies the selected call for its customer (when the customer still exists) and
    // opens the customer with the copy's serial, so that a save links the copy.
    void copySelected();
    // F4: a consultation entry from the selected call.
    void consultSelected();
    // The grid as a workbook in <program folder>/DOC (needs the print right).
    void exportExcel();
    // The data check: repeated call serials made unique, after the question.
    void checkSerials();
    void showHelp();

    // The memo editor (MEMON): the customer whose memo it holds (code right-aligned to 10,
    // empty when none: the editor is then off) and whether a change waits to be saved.
    QPlainTextEdit *memoEditor() const { return memo_; }
    QString memoCustomer() const { return memoCode_; }
    bool memoChanged() const;
    bool saveMemo();
    void cancelMemo();
    // The grid menu's items, in order (for the keys and the tests).
    QList<QAction *> menuItems() const { return menu_; }
    QPushButton *button(int index) const { return buttons_.value(index); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void applyLayout();
    void loadGrid();
    void addGridRow(const CallRow &row);
    void setGridRow(int gridRow, const CallRow &row);
    CallRow selectedRow() const;
    void showCall(const QString &mode, const CallAnnouncement &call);
    void newCustomer(bool company);
    void openInfo();
    void openOrNew();
    void paneLines(const QStringList &lines);
    bool handleKey(QKeyEvent *event);
    void buildMenu();
    void refreshActions();
    void rowChanged();
    // The memo editor after row r was selected (CallerCustomers::followRow); focus: the memo
    // gets the keyboard when it loads (a row the user chose, not a call).
    void followMemo(const CallRow &r, bool focus);
    void memoEdited();
    void endMemoEdit();
    void sendTestNotice();
    void selectRecord(uint32_t recNo);

    struct PollPause;

    QString dataFolder_, programFolder_;
    std::unique_ptr<CallerCore> core_;
    std::unique_ptr<CallerTelephony> telephony_;
    CallerPorts *ports_ = nullptr;
    CallerCallbacks callbacks_;
    QTableWidget *grid_ = nullptr;
    QPlainTextEdit *left_ = nullptr, *right_ = nullptr;
    QWidget *panes_ = nullptr;
    QPushButton *newA_ = nullptr, *newB_ = nullptr, *info_ = nullptr, *consult_ = nullptr, *copy_ = nullptr,
                *settings_ = nullptr;
    QList<QPushButton *> buttons_;
    QGridLayout *bar_ = nullptr;
    QStackedWidget *leftPages_ = nullptr;
    QPlainTextEdit *memo_ = nullptr;
    QLabel *memoName_ = nullptr;
    QPushButton *memoSave_ = nullptr, *memoCancel_ = nullptr;
    QString memoCode_, memoKind_, memoOwnerName_;
    bool loadingMemo_ = false; // the editor's text is being set for a customer, not typed
    QList<QAction *> menu_;
    dq::ListGrid *list_ = nullptr; // menu (own items, then font and order reset), layout
    CallerEngineTools tools_;
    QTimer *poll_ = nullptr;
    bool busy_ = false;
    CallerPopupSink *popups_ = nullptr;
    bool red_ = false;
};
