#pragma once
// The e-mail window's rules without widgets: the account of DQUSER.INI [Mail], the recipient
// rows of a caller, one message per recipient over its own SMTP connection, the failure list
// and summary, and the "mailto:" link.

#include "SmtpClient.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace dq::xbase {
class Dataset;
}

struct MailRow {
    QString address;
    QString name;
};

struct MailAccount {
    QString site, port = QStringLiteral("25"), user, pass = QStringLiteral("4726"), addr;
    static MailAccount load();
    void save() const; // written as typed (the password's case kept)
};

namespace MailSendLogic {

inline constexpr int kGridRows = 998;

// Mode "A": every row the table shows whose address column holds "@".
QList<MailRow> rowsFromTable(dq::xbase::Dataset &table, const QString &nameField, const QString &addressField);

struct RunResult {
    int sent = 0, failed = 0, blank = 0;
    bool started = true;    // false: the failure list could not be made, nothing was sent
    bool cancelled = false; // the user stopped the run; the rows after it count as neither
    QString error;          // why the run did not start
    QString summary;
    QStringList failures; // the failure list's lines, "[실패] " + row number in 5 + " " + name + " - " + address
};

// The most failure lines the end-of-run message names; the failure list holds them all.
inline constexpr int kShownFailures = 20;
// What the window shows at the end of a run: the summary, and after a failure the rows that
// failed (at most kShownFailures, then how many more) and where the whole list lies.
QString resultText(const RunResult &result, const QString &failureFile);

// What a run tells its window and asks it while it goes: progress(done, total) after every
// message to send (total: the rows holding "@"), and keepWaiting while a server is waited for
// and between messages; false from keepWaiting stops the run.
struct RunControl {
    std::function<void(int done, int total)> progress;
    std::function<bool()> keepWaiting;
};

// How many of rows a run sends to: the rows whose address holds "@" (one message each, a
// repeated address too).
int toSend(const QList<MailRow> &rows);

// Sends to every row (rows without "@" count as blank), writing the failure list to
// failureFile (CP949, rewritten); a list that cannot be made starts no run. send is the seam
// for one message (default SmtpClient).
RunResult sendAll(const QList<MailRow> &rows, const MailAccount &account, const QString &title, const QString &body,
                  const QString &failureFile,
                  const std::function<bool(const dq::SmtpAccount &, const dq::MailMessage &)> &send = {},
                  const RunControl &control = {});

// The subject as the title box keeps it: Latin letters in lower case.
QString subjectTyped(const QString &text);

// "mailto:" + own address + "?subject=" + title + "&Body=" + body + "&bcc=" + the first 90
// rows' addresses each followed by ";", every part percent-encoded (so a text cannot add
// recipients or fields).
QString mailtoLink(const QString &ownAddress, const QString &title, const QString &body, const QList<MailRow> &rows);

} // namespace MailSendLogic
