#pragma once
// The SMS request every sender in the system fills (TxSMS) and the dispatcher that hands it
// to the vendor window this PC uses (xSmsSend). The dispatcher never talks to a vendor; for a
// group request it turns the visible rows of a table into a recipient list.
//
//     TxSMS sms;
//     sms.Mode = "A"; sms.Table = &dqm; sms.Name = "DQM01"; sms.Phone = "DQM12";
//     sms.KeyField = "DQM05"; sms.NoSendField = "DQM49";
//     xSmsSend(sms);
//
// With AutoSend the window sends at once in quiet mode (no window, no message) and
// sms.Confirmed tells whether the vendor confirmed the send.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace dq::xbase {
class Dataset;
}

// The most recipients one list holds.
inline constexpr int kSmsMaxRecipients = 69999;

struct TSmsRecipient {
    QString Key;   // the key column's value, or blank
    QString Phone; // digits grouped with dashes
    QString Name;
    QString Date;  // stands for ".DATE" in group messages
    QString Mark;  // " " normal, "*" the number occurs earlier, "x" excluded in the window
};

// Count, repeat count, excluded count and the entries travel together.
struct TSmsBlock {
    int RecipientCount = 0;
    int RepeatCount = 0;
    int ExcludedCount = 0;
    QList<TSmsRecipient> Recipients; // RecipientCount entries, at most kSmsMaxRecipients
    void clear() { *this = TSmsBlock(); }
};

class TxSMS {
public:
    dq::xbase::Dataset *Table = nullptr;
    QString Mode;        // "N" none, "P" one person, "A" every visible row of Table
    QString Name;        // "P": the name; "A": the name column
    QString Phone;       // "P": the number; "A": the number column
    QString Phone2Field; // "A": second number column for a first one shorter than 10
    QString KeyField;    // "A": column copied into Key
    QString NoSendField; // "A": "0" there means no message
    QString Message;
    QString SenderNo;    // blank: this PC's default sender
    bool AutoSend = false;

    // Filled by the list builder in mode "A".
    TSmsBlock Block;
    // Set by xSmsSend for an automatic send: the vendor confirmed it.
    bool Confirmed = false;
};

// One line of the recipient list: mark, number right-aligned in 5, ")  ", phone padded to
// 16, name (which so starts at character 26).
QString xSmsListLine(const QString &mark, int number, const QString &phone, const QString &name);
// The name part of a list line (characters 26 onwards).
QString xSmsNameOfLine(const QString &line);

// The rows a group list is built from.
class SmsRowSource {
public:
    virtual ~SmsRowSource() = default;
    virtual int rowCount() = 0;      // for the progress maximum
    virtual bool first() = 0;        // false when there is no row
    virtual bool next() = 0;         // false past the last row
    virtual QString value(const QString &field) = 0;
};

// The rows of a table in its current order and query.
class DatasetSmsRows : public SmsRowSource {
public:
    explicit DatasetSmsRows(dq::xbase::Dataset &table) : table_(table) {}
    int rowCount() override;
    bool first() override;
    bool next() override;
    QString value(const QString &field) override;

private:
    dq::xbase::Dataset &table_;
};

struct SmsListResult {
    TSmsBlock block;
    QStringList lines;
    bool cancelled = false;
    bool overflow = false; // more rows qualified than the list holds; the rest were left out
};

// Builds the list of mode "A": the number rule, the second number column, the no-send
// column, later occurrences of a number marked "*". progress(i, max) is called for every
// row; false cancels (what was built stays).
SmsListResult xSmsBuildRecipientList(const TxSMS &request, SmsRowSource &rows,
                                     const std::function<bool(int, int)> &progress = {});
// The message for an overflowing list.
QString xSmsOverflowText();
// The number a row gives, or empty when the row is no recipient by the number rule.
QString xSmsMobileNumber(const QString &phone, const QString &phone2 = QString(), bool usePhone2 = false);

// ---- Settings and dispatch ---------------------------------------------------------------

// DQUSER.INI [SMS] SMS, default "5"; "0" when <program folder>\LOG does not exist.
QString xSmsVendor();
// The sender of a request: SenderNo unless blank, else UserTele when OKTele is "Y", else blank.
QString xSmsSenderFor(const TxSMS &request);

// What the dispatcher uses of a vendor window.
class SmsVendorTarget {
public:
    virtual ~SmsVendorTarget() = default;
    virtual void clearList() = 0;
    virtual void setMessage(const QString &text) = 0;
    virtual void setSender(const QString &text) = 0;
    virtual void setReceiver(const QString &text) = 0;
    virtual void setListLines(const QStringList &lines) = 0;
    virtual void setBlock(const TSmsBlock &block) = 0;
    virtual void setAccount(const QString &choice) { Q_UNUSED(choice) } // Surem: "1" or "2"
    virtual void setGroupRequest() {}                                   // Namoo
    virtual void showTarget() = 0;   // show or bring to the front
    virtual bool autoSend() = 0;     // quiet send; true when the vendor confirmed it
};

// The vendor windows of this program by choice ("1" to "5"); the program installs them at
// start (DQRUN and DQCaller each their own). Absent: nothing happens for that choice.
using SmsTargetProvider = std::function<SmsVendorTarget *(const QString &choice)>;
void xSmsSetTargets(SmsTargetProvider provider);
SmsVendorTarget *xSmsTarget(const QString &choice);

// The window letter of a choice: "S" Surem (1, 2), "N" Namoo (3), "M" MSoft (4), "J" Munjane (5).
QString xSmsLetter(const QString &choice);

// Fills and shows the chosen window; always true.
bool xSmsSend(TxSMS &request);
// Brings the chosen window to the front.
void xSmsShow(const TxSMS &request);
