#pragma once
// The two telephony services the caller-ID program speaks to without a caller-ID device:
// KT's control (one account: calls, text messages, missed items) and LG U+'s control (one
// instance per internet-telephone line: ring, answer and hang-up events, dialling, pick-up,
// hold, recording and call forwarding). Both are vendors' Windows components; the program
// reaches them only through these interfaces. This build carries no vendor component, so
// makeTelephonyControls() gives the "unavailable" implementations unless a factory was
// installed (tests install the scripted fakes).
//
// Events are delivered through the std::function members on the GUI thread; an event is
// handled completely before the next. A control never calls its own handlers from inside
// an operation.

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

// The KT service's call and message events, with the parameter names of the control.
struct KtCallEvent {
    QString sCaller, sCallee, sResult, sClSeqno, sMiSeqno;
};
struct KtSmsEvent {
    QString sCaller, sCallee, sMessage, sSlSeqno;
};
// A missed call or message as the control lists it. dateTime: characters 1-4 the year, 6-7
// the month, 9-10 the day, 12-16 hours and minutes ("2026-03-15 09:30:12").
struct KtMissedItem {
    QString dateTime, sequence, message, caller, callee; // message: missed messages only
};

class KtTelephonyControl {
public:
    virtual ~KtTelephonyControl() = default;

    // Login (1, partner key, ID, password): 200 accepted, the other codes as the service
    // defines them; kUnavailable when no control is installed on this PC.
    static constexpr int kUnavailable = -1000;
    virtual int login(int kind, const QString &partnerKey, const QString &id, const QString &password) = 0;
    virtual void logout() = 0;
    // The account's telephone numbers, in the service's order; empty when there is none.
    virtual QStringList accountNumbers() = 0;
    virtual int missedCallCount(int kind) = 0;
    virtual QList<KtMissedItem> missedCalls(int kind, int start, int count) = 0;
    virtual void confirmMissedCall(const QString &sequence) = 0;
    virtual int missedMessageCount(int kind) = 0;
    virtual QList<KtMissedItem> missedMessages(int kind, int start, int count) = 0;
    virtual void confirmMissedMessage(const QString &sequence) = 0;
    // The control's own member screens.
    virtual void memberSettings() = 0;
    virtual void memberSignUp(const QString &partnerKey) = 0;

    // Empty when the control is installed; otherwise why nothing can be done (Korean).
    virtual QString unavailableText() const { return {}; }

    std::function<void(const KtCallEvent &)> onCall;
    std::function<void(const KtSmsEvent &)> onSms;
    std::function<void(int nResult)> onConnect;
    std::function<void(int nResult)> onLogin;
};

// One LG U+ line's control. Event texts are "KEY:value" items separated by "|".
class LgTelephonyControl {
public:
    virtual ~LgTelephonyControl() = default;

    virtual bool login(const QString &id, const QString &password, const QString &extra) = 0;
    virtual void logout() = 0;
    virtual void dial(const QString &number, const QString &a, const QString &b) = 0;
    virtual void reject() = 0;
    virtual void startRecording() = 0;
    virtual void stopRecording() = 0;
    virtual void hold() = 0;
    virtual void releaseHold() = 0;
    virtual void pickUp(const QString &extension) = 0;
    // mode "0" off / "1" on, kind code, target, start "YYYYMMDDHH", two empty texts.
    virtual void forwarding(const QString &mode, const QString &kind, const QString &target, const QString &start,
                            const QString &a, const QString &b) = 0;

    virtual QString unavailableText() const { return {}; }

    std::function<void(const QString &)> onLoginResult;
    std::function<void(const QString &)> onRing;
    std::function<void(const QString &)> onChannelList;
    std::function<void(const QString &)> onChannelOut;
};

// One KT control and the nine LG U+ line controls (index 0 serves line 1).
struct TelephonyControls {
    std::unique_ptr<KtTelephonyControl> kt;
    std::array<std::unique_ptr<LgTelephonyControl>, 9> lg;
};

// The controls of this installation: the factory's when one is installed, else the
// unavailable ones. The engine and the settings window each hold their own set.
TelephonyControls makeTelephonyControls();
using TelephonyFactory = std::function<TelephonyControls()>;
// Installs factory (empty: back to the unavailable controls); returns the previous one.
TelephonyFactory setTelephonyFactory(TelephonyFactory factory);

// What a build without the vendors' components has: every login refused with a message
// that says so, no event ever comes, every other operation does nothing.
class UnavailableKtControl : public KtTelephonyControl {
public:
    int login(int, const QString &, const QString &, const QString &) override { return kUnavailable; }
    void logout() override {}
    QStringList accountNumbers() override { return {}; }
    int missedCallCount(int) override { return 0; }
    QList<KtMissedItem> missedCalls(int, int, int) override { return {}; }
    void confirmMissedCall(const QString &) override {}
    int missedMessageCount(int) override { return 0; }
    QList<KtMissedItem> missedMessages(int, int, int) override { return {}; }
    void confirmMissedMessage(const QString &) override {}
    void memberSettings() override {}
    void memberSignUp(const QString &) override {}
    QString unavailableText() const override;
};

class UnavailableLgControl : public LgTelephonyControl {
public:
    bool login(const QString &, const QString &, const QString &) override { return false; }
    void logout() override {}
    void dial(const QString &, const QString &, const QString &) override {}
    void reject() override {}
    void startRecording() override {}
    void stopRecording() override {}
    void hold() override {}
    void releaseHold() override {}
    void pickUp(const QString &) override {}
    void forwarding(const QString &, const QString &, const QString &, const QString &, const QString &,
                    const QString &) override {}
    QString unavailableText() const override;
};

// Splits an event text at "|" into at most 19 items, dropping empty items.
QStringList telephonyEventItems(const QString &text);
