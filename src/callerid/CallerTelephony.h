#pragma once
// The caller-ID engine's side of the two telephony services: KT's login with its caption,
// the account numbers report, the call and message events, the missed calls and messages
// fetched afterwards; LG U+'s nine lines logged in and out, their ring events and dialling
// on the own line; the usage report at every start of the devices. Calls and messages are
// handed to the engine through the hooks (by default straight to CallerCore); the engine
// window shows what they return.
//
// Threads: the GUI thread; the controls deliver their events there.

#include "CallerCore.h"
#include "TelephonyControls.h"
#include "UsageReport.h"

#include <functional>

class CallerTelephony {
public:
    // core must outlive this object; the controls' event handlers are set here.
    CallerTelephony(CallerCore &core, QString dataFolder, TelephonyControls controls = makeTelephonyControls());

    // The engine's hooks. call and sms default to CallerCore; caption and paneLine do nothing;
    // pumpEvents lets the message loop run once; post sends the report on a worker thread.
    std::function<void(int port, int line, const QString &lineName, const QString &dateTime, const QString &phone,
                       const QString &buffered, const QString &serial)>
        call;
    std::function<void(const QString &lineName, const QString &dateTime, const QString &serial,
                       const QString &message, const QString &phone)>
        sms;
    std::function<void(const QString &caption)> caption;
    std::function<void(const QString &line)> paneLine;
    std::function<void()> pumpEvents;
    std::function<void(const QString &url, const QByteArray &body)> post;

    // Part of the start of the devices, after the serial ports: KT login, LG U+ lines,
    // usage report. Uses the core's settings as they are now.
    void start();
    void loginKt();
    void reportKtNumbers();
    void loginLgLines();
    void logoutLgLines();
    void reportUsage();

    // The missed-item check: missed calls, then missed messages, last to first; a serial
    // not yet logged is appended with buffered "B"; every item is confirmed. Returns how
    // many rows were appended (the window reloads its grid when above 0), -1 when KT is not
    // logged in (nothing is asked).
    int checkMissed();

    // Dials number (formatted, blanks and dashes are taken out) on the own line. Empty when
    // the request went to the control; otherwise the Korean reason nothing was sent.
    QString dial(const QString &number);

    bool ktLoggedIn() const { return ktLoggedIn_; }
    bool lgLoggedIn() const { return lgLoggedIn_; }
    bool lgLineLoggedIn(int line) const { return lgLines_[line - 1]; }
    TelephonySettings &telephonySettings() { return tel_; }
    TelephonyControls &controls() { return controls_; }

    // The engine caption's text for a KT login code.
    static QString ktCodeText(int code);
    static inline const QString kCaptionPrefix = QStringLiteral(" CID 수신내역 : ☏ KT OPEN API: ");
    static inline const QString kNotEnough = QStringLiteral("로그인에 필요한 정보가 충분치 않습니다.");
    static inline const QString kNoOwnLine = QStringLiteral(
        "본인위치에서 사용하는 회선번호가 지정되어 있지 않습니다.\r환경설정의 [ 6.인터넷전화(070) ]에서 회선번호를 "
        "지정하십시오.");

private:
    void ktCall(const KtCallEvent &e);
    void ktSms(const KtSmsEvent &e);
    void lgRing(int line, const QString &text);
    int fetchMissed(bool messages);
    bool serialLogged(const QString &serial);
    bool appendMissed(const KtMissedItem &item, const QString &serial, bool message);
    QString now() const;

    CallerCore &core_;
    QString dataFolder_;
    TelephonyControls controls_;
    TelephonySettings tel_;
    bool ktLoggedIn_ = false;
    bool lgLoggedIn_ = false;
    bool lgLines_[9] = {};
};
