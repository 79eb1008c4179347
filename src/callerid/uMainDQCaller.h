#pragma once
// TFormMainDQCaller: " 개인정보(CID)", the small stay-on-top bar of the caller-ID program.
// Its one button shows the engine window until a call is written into it; then it opens
// that caller, or starts a new person from the call. A tray icon (where the desktop has
// one) shows and hides it. It creates the program's windows (CallerWindows) and lends the
// engine the customer records: look a number up, open a customer, a new person, company
// or consultation from a call, a customer's memo, and whether a customer still exists.

#include "CallerCustomers.h"
#include "CallerWindows.h"
#include "LoginSession.h"
#include "uDQCallerMain.h"

#include <QPointer>
#include <functional>
#include <QWidget>

class QPushButton;
class QSystemTrayIcon;
class QTimer;
class TFormPriMain;
class TFormCorpMain;
class TFormDQFront;

class TFormMainDQCaller : public QWidget {
    Q_OBJECT
public:
    TFormMainDQCaller(QString dataFolder, QString programFolder, QWidget *parent = nullptr);
    ~TFormMainDQCaller() override;

    TFormDQCallerMain *engine() const { return engine_; }
    CallerWindows &windows() { return windows_; }
    // The bar's button: "발신자표시", or the last call (number, line break, name).
    QPushButton *lastCallButton() const { return caller_; }
    QSystemTrayIcon *trayIcon() const { return tray_; }
    // Starts the caller service after the generation check: the engine's devices, its
    // grid and the last call. A failed check is told; the engine window still opens.
    bool StartCallerId();
    // A second start asked this copy to show itself.
    void wake();

    // The eight roads from a call to the customer records.
    TCallerData lookupCaller(const QString &phone);
    void openCustomer(const QString &code, const QString &kind, const QString &phone, const QString &serial);
    void newPerson(const QString &phone, const QString &serial);
    void newCompany(const QString &phone, const QString &serial);
    bool newConsult(const QString &code, const QString &name, const QString &phone);
    bool loadCallerMemo(QPlainTextEdit *memo, const QString &code, const QString &kind);
    bool saveCallerMemo(QPlainTextEdit *memo, const QString &code, const QString &kind);
    bool customerExists(const QString &code, const QString &kind);

    TFormPriMain *personWindow();
    TFormCorpMain *companyWindow();
    // The consultations window when the program has one (registered as window 2).
    TFormDQFront *consultWindow();

    // The balloon shown when the bar goes to the tray (title, text).
    static inline const QString kBalloonTitle = QStringLiteral("도움말");
    static inline const QString kBalloonText = QStringLiteral(
        "창을 닫거나 최소화시켜도 이곳에서 실행되고있으므로\r완전히 종료하려면 이곳에서 종료해야합니다.\r");
    // Without a tray: closing the program's last window asks this.
    static inline const QString kEndQuestion = QStringLiteral("발신자표시 프로그램을 종료하시겠습니까 ?");

    // Told once when the login this program ran on ended (DQRUN, which logged the user in,
    // ended), with the ways to log in again.
    static inline const QString kLoginEndedMessage = QStringLiteral(
        "개인정보 프로그램의 로그인이 끝나서 지금은 사용 권한이 없습니다.\r"
        "(자료의 입력, 수정, 삭제는 \"권한이 없습니다\"로 거절됩니다.)\r\r"
        "다시 로그인하려면 개인정보 프로그램을 시작하여 로그인하거나,\r"
        "발신자표시 프로그램을 \"종료\"한 뒤 다시 시작하여 로그인하십시오.");
    // Looks whether that login ended (every few seconds by itself; the interval in ms).
    void checkLogin();
    void setLoginCheckInterval(int ms);

    // Ends the program ("종료"). Empty: the application quits; a test puts its recorder here.
    std::function<void()> QuitProgram;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buttonClicked();
    void endProgram();
    // Whether a window of the program other than closing is shown (and not minimised).
    bool othersVisible(const QWidget *closing) const;
    // Closing the last window: asks whether to end the program and ends it on yes. False
    // when another window is open or the answer is no.
    bool askToEnd(const QWidget *closing);

    QString dataFolder_, programFolder_;
    CallerCustomers::MemoEdit engineMemo_; // the engine window's memo editor
    CallerWindows windows_;
    TFormDQCallerMain *engine_ = nullptr;
    QPushButton *caller_ = nullptr;
    QSystemTrayIcon *tray_ = nullptr;
    CallAnnouncement last_;
    bool hasLastCall_ = false;
    QPointer<TFormPriMain> person_;
    QPointer<TFormCorpMain> company_;
    bool quitting_ = false;
    LoginEndWatch loginWatch_;
    QTimer *loginTimer_ = nullptr;
};
