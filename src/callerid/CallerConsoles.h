#pragma once
// The rules of the two telephony consoles of the settings window, without a screen: the KT
// console (one account: login with its status texts, connect and login events, member
// screens) and the LG U+ console (nine lines: login results, ring, answer and hang-up
// events, the row buttons, dialling, pick-up and call forwarding). The window copies its
// fields into the form records, calls these operations and shows what the views say.
//
// Threads: the GUI thread; the controls' events and the buttons never run at once.

#include "TelephonyControls.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <functional>

class KtConsole {
public:
    KtConsole(KtTelephonyControl &control, QString partnerKey);

    // "로그인": the fields as shown. A blank or empty ID or password sends nothing.
    void login(const QString &idField, const QString &passwordField);
    void logout();          // "로그아웃"
    void memberSettings();  // "환경설정"
    void signUp();          // "신규회원가입"
    void kickOut();         // "강제아웃": sends nothing
    void connectEvent(int nResult);
    void loginEvent(int nResult);

    static QString loginCodeText(int code);
    static inline const QString kNotEnough = QStringLiteral("로그인에 필요한 정보가 충분치 않습니다.");

    QString status;         // LabelConnectQook
    bool session = false;   // from the login event 200 until the next login event or the close
    bool loginEnabled = true, logoutEnabled = false, settingsEnabled = false, kickOutEnabled = false;
    std::function<void()> changed; // the window shows the state again

private:
    void notify() { if (changed) changed(); }
    KtTelephonyControl &control_;
    QString partnerKey_;
};

// One LG U+ line as the console keeps it.
struct TLGCenLine {
    bool inUse = false, loggedIn = false;
    QString status, id, extension, password, peer;
    bool ringing = false, connected = false;
    QString dialFlag;
    bool onHold = false, recording = false;
};

// A row's fields in the window.
struct LgRowForm {
    bool inUse = false;
    QString id, password, extension, target, start;
    int kind = 0; // "해제", "무조건", "무응답", "통화중", "동시링"
};

// What a row shows after a refresh; the row buttons act on the captions shown.
struct LgRowView {
    QString caption, hint, extension, callInfo;
    QString rejectText = QStringLiteral("거부"), holdText = QStringLiteral("보류"), recordText = QStringLiteral("시작");
    bool rejectEnabled = false, holdEnabled = false, recordEnabled = false;
};

class LgConsole {
public:
    // controls[k - 1] serves line k; they must outlive the console.
    explicit LgConsole(std::array<LgTelephonyControl *, 9> controls);

    static inline const QStringList kKinds = {QStringLiteral("해제"), QStringLiteral("무조건"), QStringLiteral("무응답"),
                                              QStringLiteral("통화중"), QStringLiteral("동시링")};
    static inline const QString kForwarded = QStringLiteral("착신전환 처리되었습니다");
    static inline const QString kNoOwnLine = QStringLiteral("본인위치에서 사용하는 회선번호를 지정하세요.");

    void login();
    void logout();
    void loginResultEvent(int line, const QString &text);
    void ringEvent(int line, const QString &text);
    void channelListEvent(int line, const QString &text);
    void channelOutEvent(int line);

    void reject(int line);
    void hold(int line);
    void record(int line);
    // Dial, pick up: empty when sent, else the Korean reason (no own line chosen).
    QString dial();
    QString pickUp();
    // Forwarding of every logged-in line; an empty start is filled with now ("YYYYMMDDHH")
    // in its form. Returns the closing message.
    QString forward(const QDateTime &now);

    bool anyLoggedIn() const;

    std::array<TLGCenLine, 9> lines;
    std::array<LgRowForm, 9> form;
    std::array<LgRowView, 9> views;
    int ownLine = 0;       // position in the own-line list, -1 none
    int pickUpChoice = 0;  // 0 "임의로", k line k
    QString callTarget;    // "받을사람"
    bool session = false;
    bool loginEnabled = true, logoutEnabled = false;
    bool actionsEnabled = false; // "진행", "걸기", "당겨받기"
    std::function<void()> changed;

private:
    void refresh();
    std::array<LgTelephonyControl *, 9> controls_;
};
