/*
 * Sends issue, cancel and network-cancel requests through the approval library and records the
 * answers in the row's DQEC fields. Each request sets up the library, builds its arguments, calls
 * the library with a reply buffer and parses the result. The batch goes twice over one list of
 * record numbers, and step() decides from DQEC10 and DQEC13 what a row needs: the first pass
 * settles unanswered requests, the second issues or cancels. The single cancel and the batch share
 * cancelRow. Rows are written under a lock and then committed, and the write helpers act on the
 * table's current row.
 */
#include "ECashApproval.h"

#include "Condition.h"
#include "Cp949.h"
#include "Dataset.h"
#include "xModule.h"

using dq::xbase::Condition;
using dq::xbase::Dataset;
using dq::xbase::Field;

namespace {
// These texts are stored in the table and compared literally: the first four in DQEC10, the other
// three in DQEC13. Changing one would leave existing rows unrecognised by step().
const QString kApproved = QStringLiteral("승인완료");
const QString kFailed = QStringLiteral("승인실패");
const QString kCancelled = QStringLiteral("승인취소");
const QString kCancelPending = QStringLiteral("취소예정");
const QString kAutoCancel = QStringLiteral("자동취소");
const QString kTimeOut = QStringLiteral("시간초과");
const QString kNetCancelled = QStringLiteral("망취소성공");

// Text that cannot be encoded gives an empty argument; the request itself still goes out.
QByteArray cp(const QString &s) { return dq::cp949::tryEncode(s).value_or(QByteArray()); }

// A row waits for a network cancel while its last issue request has no answer to trust.
bool waitsForNetworkCancel(const QString &state, const QString &result)
{
    const QString r = result.trimmed();
    // Any other DQEC13 text, kNetCancelled included, ends the wait, and the send pass may issue
    // the row again.
    return state.trimmed() == kFailed && (r == kAutoCancel || r == kTimeOut);
}

// "20240305142530" becomes "2024.03.05", the form that approvalDateArg later turns back into
// "20240305".
QString dateOf(const QString &requestTime)
{
    return requestTime.left(4) + QLatin1Char('.') + requestTime.mid(4, 2) + QLatin1Char('.') + requestTime.mid(6, 2);
}
} // namespace

ECashApproval::ECashApproval(ECashApprovalLibrary &library, ECashApprovalSettings settings)
    : now([] { return QDateTime::currentDateTime(); }), lib_(library), settings_(std::move(settings))
{
}

QString ECashApproval::stamp() const { return now().toString(QStringLiteral("yyyyMMddHHmmss")); }

// Runs before each request because the library keeps its settings between calls, and
// checkRegistration may have left a different business code in it.
void ECashApproval::setUp()
{
    const QByteArray number = cp(settings_.businessDigits());
    lib_.setServer(cp(settings_.server), settings_.port);
    // The library's own log only where the store asked for one.
    lib_.setLogFile(settings_.logFile.isEmpty() ? 0 : 1, cp(settings_.logFile));
    lib_.setEncrypt(cp(settings_.encrypt));
    lib_.setBusinessCode(number);
    lib_.setCorpNum("837");
    lib_.setJumCode(number);
}

// Fills what the three kinds of request have in common; the callers add the request time and, for
// a cancel, a7 and the approval details.
ECashRequestArgs ECashApproval::requestArgs(const QString &identity, const QString &kind, qint64 supply, qint64 vat)
{
    ECashRequestArgs a;
    a.supply = supply;
    a.vat = vat;
    // Only "개인" gives 0; any other text, a blank one included, gives 1.
    a.kindFlag = kind.trimmed() == QStringLiteral("개인") ? 0 : 1;
    a.identity = xDigitsOnly(identity).toLatin1();
    return a;
}

QString ECashApproval::approvalDateArg(const QString &d)
{
    // Cuts by position without checking the separators, so month and day must be zero-padded to
    // two digits.
    return d.mid(0, 4) + d.mid(5, 2) + d.mid(8, 2);
}

ECashApprovalReply ECashApproval::issueRequest(const QString &identity, const QString &kind, qint64 supply, qint64 vat,
                                               const QString &requestTime)
{
    setUp();
    ECashRequestArgs a = requestArgs(identity, kind, supply, vat);
    a.requestTime = requestTime.toLatin1();
    QByteArray reply(ECashApprovalLibrary::kReplySize, '\0');
    const int code = lib_.userRequest(reply, a);
    return ECashApprovalReply::parse(code, reply);
}

ECashApprovalReply ECashApproval::cancelRequest(const QString &approvalNo, const QString &approvalDate,
                                                const QString &identity, const QString &kind, qint64 supply, qint64 vat,
                                                const QString &reason, QString &requestTime)
{
    setUp();
    ECashRequestArgs a = requestArgs(identity, kind, supply, vat);
    // This flag alone makes userRequest a cancel instead of an issue.
    a.a7 = 1;
    // The time is handed back so that writeCancelAnswer dates the cancel with exactly what was
    // sent.
    requestTime = stamp();
    a.requestTime = requestTime.toLatin1();
    a.approvalNo = cp(approvalNo.trimmed());
    a.approvalDate = approvalDateArg(approvalDate).toLatin1();
    a.reason = cp(reason.trimmed());
    QByteArray reply(ECashApprovalLibrary::kReplySize, '\0');
    const int code = lib_.userRequest(reply, a);
    return ECashApprovalReply::parse(code, reply);
}

ECashApprovalReply ECashApproval::networkCancel(const QString &identity, const QString &kind, qint64 supply, qint64 vat,
                                                const QString &originalTime)
{
    setUp();
    ECashRequestArgs a = requestArgs(identity, kind, supply, vat);
    // Sends the time of the unanswered request, not a new stamp, since no approval number ever
    // arrived to identify it by.
    a.requestTime = originalTime.trimmed().toLatin1();
    QByteArray reply(ECashApprovalLibrary::kReplySize, '\0');
    const int code = lib_.userCancelRequest(reply, a);
    return ECashApprovalReply::parse(code, reply);
}

// Checks the number typed in the edit, not the one in the settings. The library's call returns no
// code, so the result is read from the reply buffer alone.
QString ECashApproval::checkRegistration(const QString &editText)
{
    if (!available())
        return ECashApprovalUnavailable::message();
    lib_.setServer(cp(settings_.server), settings_.port);
    lib_.setLogFile(settings_.logFile.isEmpty() ? 0 : 1, cp(settings_.logFile));
    lib_.setBusinessCode(xDigitsOnly(editText).toLatin1());
    lib_.setEncrypt(cp(settings_.encrypt));
    lib_.setCorpNum("837");
    QByteArray reply(ECashApprovalLibrary::kAuthReplySize, '\0');
    lib_.authOpenRequest(reply);
    return ECashApprovalReply::authLine(reply);
}

// Example: a row with kFailed and kTimeOut gets NetworkCancel in pass 1. If that succeeds, DQEC13
// reads kNetCancelled and pass 2 returns Issue; if it fails, the row is unchanged and pass 2
// returns Skip, so the receipt is not issued twice.
ECashApproval::Step ECashApproval::step(const QString &state, const QString &result, int pass)
{
    const QString s = state.trimmed();
    if (s == kApproved || s == kCancelled)
        return Step::Skip;
    if (waitsForNetworkCancel(s, result))
        return pass == 1 ? Step::NetworkCancel : Step::Skip;
    if (pass == 1)
        return Step::Skip;
    // Blank, failed and unknown states all lead to Issue.
    return s == kCancelPending ? Step::Cancel : Step::Issue;
}

Condition ECashApproval::batchCondition(const QString &mark, int markedCount)
{
    // A coarser filter than step(): rows waiting for a network cancel stay in, because pass 1
    // needs them.
    Condition c = Field(QStringLiteral("DQEC10")).notEquals(kApproved) && Field(QStringLiteral("DQEC10")).notEquals(kCancelled);
    if (markedCount > 0)
        c = c && xMarkCondition(QStringLiteral("DQEC99"), mark);
    return c;
}

QString ECashApproval::BatchResult::line() const
{
    return QStringLiteral("전송결과: 완료(%1), 실패(%2)").arg(done).arg(failed);
}

bool ECashApproval::writeIssueAnswer(Dataset &t, const ECashApprovalReply &r, const QString &requestTime)
{
    if (!t.lockRecord())
        return false;
    // The message replaces the kTimeOut written before sending, which ends the wait unless the
    // message itself is kAutoCancel or kTimeOut.
    bool ok = t.setField(QStringLiteral("DQEC01"), dateOf(requestTime))
        && t.setField(QStringLiteral("DQEC13"), r.message) && t.setField(QStringLiteral("DQEC24"), requestTime);
    if (r.ok())
        ok = ok && t.setField(QStringLiteral("DQEC05"), r.approvalNo) && t.setField(QStringLiteral("DQEC10"), kApproved);
    else
        ok = ok && t.setField(QStringLiteral("DQEC10"), kFailed);
    // unlockRecord stands first so that the lock is released even when a field could not be set;
    // commit runs only if everything before it succeeded.
    return t.unlockRecord() && ok && t.commit();
}

bool ECashApproval::writeCancelAnswer(Dataset &t, const ECashApprovalReply &r, const QString &requestTime,
                                      const QString &reason)
{
    if (!t.lockRecord())
        return false;
    bool ok = true;
    // A refused cancel leaves DQEC10 alone, so the row can be cancelled again later. DQEC23
    // therefore holds either the reason or the refusal message.
    if (r.ok())
        ok = t.setField(QStringLiteral("DQEC10"), kCancelled) && t.setField(QStringLiteral("DQEC13"), r.message)
            && t.setField(QStringLiteral("DQEC21"), dateOf(requestTime))
            && t.setField(QStringLiteral("DQEC22"), r.approvalNo) && t.setField(QStringLiteral("DQEC23"), reason.trimmed());
    else
        ok = t.setField(QStringLiteral("DQEC23"), r.message);
    return t.unlockRecord() && ok && t.commit();
}

ECashApproval::BatchResult ECashApproval::runBatch(Dataset &t, const std::set<uint32_t> &only)
{
    BatchResult out;
    if (!available()) {
        out.error = ECashApprovalUnavailable::message();
        return out;
    }
    // The numbers are collected before anything is written, because the writes change DQEC10, on
    // which the table's condition may filter; a live walk could then lose its place.
    std::vector<uint32_t> rows;
    if (!t.readRowNumbers(rows)) {
        out.error = t.errorText();
        return out;
    }
    if (!only.empty())
        std::erase_if(rows, [&](uint32_t r) { return !only.count(r); });
    // Ends the batch with the table's error and keeps the counts reached so far.
    auto engineFailed = [&] {
        out.error = t.errorText();
        return out;
    };

    // Pass 1: network cancels of requests that were not answered.
    for (uint32_t recno : rows) {
        if (pump)
            pump();
        // Positions by number after pump, so that code run there cannot leave another row current.
        if (!t.go(recno))
            return engineFailed();
        if (step(t.field(QStringLiteral("DQEC10")), t.field(QStringLiteral("DQEC13")), 1) != Step::NetworkCancel)
            continue;
        const ECashApprovalReply r = networkCancel(t.field(QStringLiteral("DQEC04")), t.field(QStringLiteral("DQEC03")),
                                                   qint64(t.fieldNumber(QStringLiteral("DQEC06"))),
                                                   qint64(t.fieldNumber(QStringLiteral("DQEC07"))),
                                                   t.field(QStringLiteral("DQEC24")));
        // Nothing is written, so the row still waits and a later batch tries the network cancel
        // again.
        if (!r.ok()) {
            ++out.failed;
            continue;
        }
        if (!t.lockRecord())
            return engineFailed();
        const bool ok = t.setField(QStringLiteral("DQEC05"), r.approvalNo) && t.setField(QStringLiteral("DQEC10"), kFailed)
            && t.setField(QStringLiteral("DQEC13"), kNetCancelled);
        if (!t.unlockRecord() || !ok || !t.commit())
            return engineFailed();
        // The totals count steps, not rows: a timed-out row that is cancelled here and then issued
        // in pass 2 adds 2 to done.
        ++out.done;
    }

    // Pass 2: issue (and cancel the rows waiting for it).
    for (uint32_t recno : rows) {
        if (pump)
            pump();
        if (!t.go(recno))
            return engineFailed();
        const Step s = step(t.field(QStringLiteral("DQEC10")), t.field(QStringLiteral("DQEC13")), 2);
        if (s == Step::Cancel) {
            QString message;
            (cancelRow(t, QStringLiteral("거래취소"), &message) ? out.done : out.failed)++;
            continue;
        }
        if (s != Step::Issue)
            continue;
        // One stamp serves the mark, the request and the answer, so DQEC24 matches what the
        // service received if a network cancel is needed later.
        const QString requestTime = stamp();
        // Written before the request: a request without an answer is never taken for unsent.
        if (!t.lockRecord())
            return engineFailed();
        const bool marked = t.setField(QStringLiteral("DQEC10"), kFailed) && t.setField(QStringLiteral("DQEC13"), kTimeOut)
            && t.setField(QStringLiteral("DQEC24"), requestTime);
        // Without a committed mark the request is not sent.
        if (!t.unlockRecord() || !marked || !t.commit())
            return engineFailed();
        const ECashApprovalReply r = issueRequest(t.field(QStringLiteral("DQEC04")), t.field(QStringLiteral("DQEC03")),
                                                  qint64(t.fieldNumber(QStringLiteral("DQEC06"))),
                                                  qint64(t.fieldNumber(QStringLiteral("DQEC07"))), requestTime);
        // If the row cannot be locked for the answer, it keeps the kTimeOut mark and the next
        // batch starts with a network cancel.
        if (!writeIssueAnswer(t, r, requestTime))
            return engineFailed();
        (r.ok() ? out.done : out.failed)++;
    }
    return out;
}

QString ECashApproval::cancelRefusal(const QString &state)
{
    const QString s = state.trimmed();
    if (s == kApproved || s == kCancelPending)
        return QString();
    return QStringLiteral("승인완료 또는 취소예정인 자료에 한해서 승인취소가 가능합니다");
}

// Hangul takes two bytes in CP949 and ASCII one: "abc" is refused, "abcd" passes. cancelRow does
// not apply this test itself.
bool ECashApproval::reasonAccepted(const QString &reason) { return dq::cp949::byteLength(reason.trimmed()) > 3; }

bool ECashApproval::cancelRow(Dataset &t, const QString &reason, QString *message)
{
    auto say = [&](const QString &m) {
        if (message)
            *message = m;
    };
    // Without a current row the refusal for a blank state is reported, and no field is read.
    if (t.recNo() == 0 || t.eof()) {
        say(cancelRefusal(QString()));
        return false;
    }
    const QString refusal = cancelRefusal(t.field(QStringLiteral("DQEC10")));
    if (!refusal.isEmpty()) {
        say(refusal);
        return false;
    }
    if (!available()) {
        say(ECashApprovalUnavailable::message());
        return false;
    }
    QString requestTime;
    const ECashApprovalReply r = cancelRequest(t.field(QStringLiteral("DQEC05")), t.field(QStringLiteral("DQEC01")),
                                               t.field(QStringLiteral("DQEC04")), t.field(QStringLiteral("DQEC03")),
                                               qint64(t.fieldNumber(QStringLiteral("DQEC06"))),
                                               qint64(t.fieldNumber(QStringLiteral("DQEC07"))), reason, requestTime);
    // The request has already been sent here, so false reports the table's error, not the
    // service's answer.
    if (!writeCancelAnswer(t, r, requestTime, reason)) {
        say(t.errorText());
        return false;
    }
    say(r.message);
    return r.ok();
}
