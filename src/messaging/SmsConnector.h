#pragma once
// What the SMS send flow asks of a vendor's connector (login, balance, picture, sends), the
// prompter through which every connector talks to the user, and the shared pieces of a send.

#include "xSMS.h"

#include <QDateTime>
#include <QString>
#include <functional>

enum class SmsKind { Sms, Lms, Mms };

// Messages and questions of a send. In quiet mode (an automatic send) nothing is shown:
// messages are dropped, "확실히 전송하겠습니까 ?" counts as yes and every other question as
// no, which ends the send unsent.
class SmsPrompter {
public:
    static inline const QString kConfirm = QStringLiteral("확실히 전송하겠습니까 ?");
    bool quiet = false;
    void info(const QString &text) const;
    bool ask(const QString &text) const;
};

// Balance labels as the window shows them.
struct SmsLabels {
    QString cost = QStringLiteral("0");
    QString count = QStringLiteral("0");
    QString price;
};

// One send as the flow hands it to the connector.
struct SmsJob {
    SmsKind kind = SmsKind::Sms;
    QString sender;
    QString receiver;      // single send
    QString recipientName; // single send
    QString message;
    QString title;
    QString picture;       // local file, empty when none
    QString reservation;   // in the vendor's form; blank (or the zero form) when sending now
    int byteCount = 0;     // of the message
    // Group send.
    const TSmsBlock *block = nullptr;
    bool skipRepeats = true;
    int expected = 0;
    std::function<bool(int position, int max)> progress; // false: the user cancelled
};

class SmsConnector {
public:
    virtual ~SmsConnector() = default;
    virtual QString letter() const = 0; // "J", "M", "S", "N"
    // Logs in (the account is read afresh); reportSuccess shows the success message.
    virtual bool login(const SmsPrompter &p, bool reportSuccess) = 0;
    // Whether the send gate needs a login now (Surem, Namoo: until one succeeded).
    virtual bool needsLoginBeforeSend() const = 0;
    virtual void balance(const SmsPrompter &p) = 0;
    virtual void showBalance(const SmsPrompter &p) = 0; // "잔액조회"
    virtual SmsLabels labels() const = 0;
    virtual QString reservation(bool reserve, const QString &date, const QString &time) const = 0;
    // True when the vendor confirmed the send.
    virtual bool sendSingle(const SmsJob &job, const SmsPrompter &p) = 0;
    // True when every message of the group was accepted.
    virtual bool sendGroup(const SmsJob &job, const SmsPrompter &p) = 0;
    // The account pages ("잔액충전", "전송결과조회", "예약취소 및 관리메뉴"): the address to
    // open, or empty when there is none (or the login failed).
    virtual QString pageUrl(const QString &button, const SmsPrompter &p) { return {}; }
};

// Shared rules of a group send.
namespace SmsGroup {
// Entry taken: mark not "x", and not "*" while skipping repeats.
bool taken(const TSmsRecipient &r, bool skipRepeats);
// count - excluded - (repeats while skipping).
int expected(const TSmsBlock &b, bool skipRepeats);
// ".NAME" and ".DATE" (any case) replaced by the recipient's trimmed name and date.
QString personal(const QString &message, const TSmsRecipient &r);
// The summary: completion line, repeats part, third part, the results hint.
QString summary(const QString &completion, const TSmsBlock &b, bool skipRepeats, const QString &third);
QString failuresPart(int failures);
QString shortfallText(int expected, const QString &detail);
// A group whose cost cannot be compared with the balance (a price of 0) is refused.
QString noPriceText();
} // namespace SmsGroup

// The login-failure tail and the blank-account message of the web vendors.
QString smsLoginTail();
QString smsBlankAccountText();
