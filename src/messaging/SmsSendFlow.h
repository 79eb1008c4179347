#pragma once
// What happens when the SMS window's "전송" is pressed (or a request sends by itself): the
// questions in their order, the checks of sender, message and receiver, the reservation,
// and the choice between the one receiver and the group list. The vendor's connector does
// the sending and its own reports. Works on the window's state, so it runs without a screen.

#include "SmsConnector.h"

#include <QDateTime>
#include <QStringList>
#include <functional>

// The SMS window's contents as the flow sees them.
struct SmsWindowState {
    QString to;          // "단체발송(n)" for the group
    QString from;
    QString memo;
    QString title;
    bool smsSelected = true;
    QString picture;     // attached picture file, empty when none
    bool reserve = false;
    QString date;        // "YYYY.MM.DD"
    QString time;        // "HH:MM"
    QStringList lines;   // the recipient list box
    TSmsBlock block;
    bool closeAfter = false;
};

// Per-vendor traits of the window and the flow.
struct SmsVendorTraits {
    QString letter;
    int smsThreshold = 91; // byte count from which MMS is selected (Namoo: shown "n / 80")
    int titleBytes = 36;
    bool pictures = true;
    bool kindButtons = true;

    static SmsVendorTraits of(const QString &letter);
};

// The byte count the window shows: xByteLen(xMessageText(memo)); Namoo: its joined message.
int smsByteCount(const QString &letter, const QString &memo);
// Namoo's message as sent: the memo joined to 16-byte rows, cut to 80 bytes without
// splitting a character.
QString namooMessage(const QString &memo);

struct SmsFlowResult {
    bool attempted = false; // something went to the vendor
    bool confirmed = false; // the vendor confirmed the send (single) or every message (group)
    bool closeWindow = false;
};

class SmsSendFlow {
public:
    SmsSendFlow(SmsConnector &connector, const SmsPrompter &prompter) : c_(connector), p_(prompter) {}
    // The present time (tests fix it).
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    // The progress of a one-by-one group send; empty: none shown.
    std::function<bool(int, int)> progress;

    SmsFlowResult run(SmsWindowState &state);

private:
    SmsConnector &c_;
    const SmsPrompter &p_;
};
