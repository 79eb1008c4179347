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

class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTimer;

// What the main bar lends the engine (any may be empty: its buttons are then disabled).
struct CallerCallbacks {
    std::function<void(const QString &code, const QString &kind, const QString &phone, const QString &serial)> openCustomer;
    std::function<void(const QString &phone, const QString &serial)> newPerson;
    std::function<void(const QString &phone, const QString &serial)> newCompany;
    // The last live call, for the main bar's button.
    std::function<void(const CallAnnouncement &call)> lastCall;
    // The away notice; by default the SMS dispatcher.
    std::function<void(TxSMS &sms)> sendSms;
};

class TFormDQCallerMain : public QWidget {
    Q_OBJECT
public:
    TFormDQCallerMain(QString dataFolder, QString programFolder, QWidget *parent = nullptr);
    ~TFormDQCallerMain() override;

    void setCallbacks(CallerCallbacks callbacks);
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

protected:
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
    void paneLines(const QStringList &lines);

    QString dataFolder_, programFolder_;
    std::unique_ptr<CallerCore> core_;
    CallerPorts *ports_ = nullptr;
    CallerCallbacks callbacks_;
    QTableWidget *grid_ = nullptr;
    QPlainTextEdit *left_ = nullptr, *right_ = nullptr;
    QWidget *panes_ = nullptr;
    QPushButton *newA_ = nullptr, *newB_ = nullptr, *info_ = nullptr;
    QTimer *poll_ = nullptr;
    bool busy_ = false;
    CallerPopupSink *popups_ = nullptr;
    bool red_ = false;
};
