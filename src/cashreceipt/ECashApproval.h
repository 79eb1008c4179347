#pragma once
// Issue and cancel requests of cash receipts through the approval library, and every change
// of a receipt's approval state (DQEC10). No widget and no message window.
//
// States and what moves them:
//   blank, or "승인실패" not waiting for a network cancel --batch--> "승인완료" / "승인실패"
//   "승인실패" with DQEC13 "자동취소" or "시간초과" --batch, network cancel ok--> "승인실패"
//       with "망취소성공" (issued again by the send pass); a failed network cancel changes nothing
//   "승인완료" or "취소예정" --cancel ok--> "승인취소"; a failed cancel writes DQEC23 only
//   "승인취소" is final.
// A request that was never answered must not be issued twice: before each issue request the
// row is written "승인실패" with DQEC13 "시간초과" and DQEC24 the request time, and the answer
// overwrites it. A row still reading "시간초과" (a time-out, or a request cut off by a crash)
// is network-cancelled with that DQEC24 before it may be issued again.
// The batch also cancels rows "취소예정" with the reason "거래취소", written as the register's
// cancel writes them.
//
// With the unavailable library nothing is sent and nothing is written.

#include "ECashApprovalLibrary.h"
#include "ECashApprovalReply.h"
#include "ECashApprovalSettings.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <set>

namespace dq::xbase {
class Condition;
class Dataset;
} // namespace dq::xbase

class ECashApproval {
public:
    ECashApproval(ECashApprovalLibrary &library, ECashApprovalSettings settings);

    // The clock of request times (tests set it); default the current time.
    std::function<QDateTime()> now;
    // Called between rows of a batch so the window repaints (may be unset).
    std::function<void()> pump;

    bool available() const { return lib_.available(); }
    const ECashApprovalSettings &settings() const { return settings_; }

    // ---- The requests ---------------------------------------------------------------------
    // requestTime "YYYYMMDDHHMMSS" is argument 10 as sent.
    ECashApprovalReply issueRequest(const QString &identity, const QString &kind, qint64 supply, qint64 vat,
                                    const QString &requestTime);
    // approvalDate: the row's DQEC01 "YYYY.MM.DD"; requestTime gets the time sent.
    ECashApprovalReply cancelRequest(const QString &approvalNo, const QString &approvalDate, const QString &identity,
                                     const QString &kind, qint64 supply, qint64 vat, const QString &reason,
                                     QString &requestTime);
    // originalTime: the DQEC24 of the request being cancelled.
    ECashApprovalReply networkCancel(const QString &identity, const QString &kind, qint64 supply, qint64 vat,
                                     const QString &originalTime);
    // "가맹점등록 확인" with the edit's number: "정상: ..." or "오류: ... (code)".
    QString checkRegistration(const QString &editText);

    static ECashRequestArgs requestArgs(const QString &identity, const QString &kind, qint64 supply, qint64 vat);
    // "YYYY.MM.DD" -> "YYYYMMDD" (characters 1-4, 6-7, 9-10).
    static QString approvalDateArg(const QString &dq01);

    // ---- The state table ------------------------------------------------------------------
    enum class Step { Skip, NetworkCancel, Issue, Cancel };
    // What the batch does with a row of state and result text (DQEC10, DQEC13) in its
    // network-cancel pass (pass 1) and its send pass (pass 2).
    static Step step(const QString &state, const QString &result, int pass);
    // The batch's rows: neither approved nor cancelled, and with marked rows the mark.
    static dq::xbase::Condition batchCondition(const QString &mark, int markedCount);

    // ---- The batch ------------------------------------------------------------------------
    struct BatchResult {
        int done = 0;
        int failed = 0;
        QString error; // unavailable library or an engine failure; then nothing more was sent
        QString line() const; // "전송결과: 완료(n), 실패(m)"
    };
    // Walks the rows the table shows (its condition set by the caller, usually batchCondition)
    // in its order; with `only` non-empty a row must also be one of those record numbers.
    BatchResult runBatch(dq::xbase::Dataset &table, const std::set<uint32_t> &only = {});

    // ---- The register's cancel --------------------------------------------------------------
    // Empty when the row may be cancelled, else the message why not.
    static QString cancelRefusal(const QString &state);
    // The reason dialog accepts a trimmed reason longer than 3 bytes (two Korean characters).
    static bool reasonAccepted(const QString &reason);
    // Cancels the current row and writes the answer. True when the service cancelled it;
    // message gets the service's message or why nothing was sent.
    bool cancelRow(dq::xbase::Dataset &table, const QString &reason, QString *message = nullptr);

private:
    void setUp();
    QString stamp() const;
    bool writeIssueAnswer(dq::xbase::Dataset &t, const ECashApprovalReply &r, const QString &requestTime);
    bool writeCancelAnswer(dq::xbase::Dataset &t, const ECashApprovalReply &r, const QString &requestTime,
                           const QString &reason);

    ECashApprovalLibrary &lib_;
    ECashApprovalSettings settings_;
};
