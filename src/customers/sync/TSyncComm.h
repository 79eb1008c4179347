#pragma once
// The app-server link: one customer change (TSyncData) and the short-lived client that queues
// it in DQSYNC.DBF (TSyncComm).
//
// The queue holds one row per sync id (SYNC01). Several PCs may queue into one shared data
// folder: the look-up of the sync id and the append of a missing row happen under the
// table lock, so two PCs queueing the same id at once still leave one row.
//
// Posts go to the app server whose address is DQMORVIL.INI [SET] SERVER ("http://host[:port]",
// empty by default: every request then fails at once with kNoServer, nobody asked), each with
// a time-out (TIMEOUT seconds, 30 by default). A queued row stays waiting ("N") until a post of
// it succeeds, and is marked sent only while it still holds what was posted: a change queued by
// any PC during the post keeps it waiting for the next send.
//
// A queued row is posted from the row as stored (SendQueued), whichever mode sends it, and
// under a claim on its sync id in the queue table for the length of the post: two PCs sending
// at once post each row once. In real-time mode Save only queues and leaves the post to the
// event loop, so no save waits for the server; while a request waits, WhileWaiting lets the
// windows answer. A real-time save made while a post of the same row is in flight (on this
// PC or another) waits for that post to end and is posted after it; when it ends too late,
// the user is told the change waits in the queue (대기문서함).
//
// Received memos are taken from the server under the receipt claim on DQSYME.DBF (the
// caller's, see ReceiptClaim): one PC at a time fetches, stores and clears them, so a memo is
// stored once however many PCs receive at the same moment.

#include "Dataset.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <QStringList>

#include <array>
#include <functional>
#include <utility>

class TSyncData {
public:
    static constexpr int kSyncFields = 14;
    static constexpr int kItems = 20;

    // SYNC01 .. SYNC14 by number (1-based); see the column list of DQSYNC.DBF.
    QString &sync(int n) { return sync_[n - 1]; }
    const QString &sync(int n) const { return sync_[n - 1]; }
    // HEAD01 .. HEAD20 / DATA01 .. DATA20 by number (1-based).
    QString &head(int n) { return head_[n - 1]; }
    const QString &head(int n) const { return head_[n - 1]; }
    QString &data(int n) { return data_[n - 1]; }
    const QString &data(int n) const { return data_[n - 1]; }

    // "R": post at once after queueing; "B": keep queued. Never stored.
    QString Mode;

    // The stored column name of field n of each group ("SYNC01", "HEAD07", "DATA20").
    static QString syncColumn(int n);
    static QString headColumn(int n);
    static QString dataColumn(int n);

private:
    std::array<QString, kSyncFields> sync_;
    std::array<QString, kItems> head_;
    std::array<QString, kItems> data_;
};

// A customer found by its sync id: code, name, information line, telephone, mobile.
struct aSyncCustomer {
    QString Code, Name, Info, Tel, Mobile;
};
using TFindCustomerBySyncIdFunc = std::function<bool(const QString &syncId, aSyncCustomer &customer)>;

class TSyncComm {
public:
    // DataFolder: the data folder; empty means xDataFolder().
    explicit TSyncComm(const QString &dataFolder = QString());

    QString DataFolder;
    TSyncData Entry;

    // Stores Entry in the queue: the row of Entry's sync id is replaced, or appended when the
    // queue has none. False (reason in *error, Korean) when the queue table could not be opened
    // or written; nothing is half written then except what the engine committed before.
    // In mode "R" the row is then posted (PostSoon); the result does not depend on the post.
    bool Save(QString *error = nullptr);

    // Logs in and posts the queue row of syncId (messages shown) from the event loop, once the
    // caller's work is done; at once when there is no application object. The windows answer
    // while the request waits.
    static void PostSoon(const QString &dataFolder, const QString &syncId);

    // How a post of a queue row ended: Sent (and marked sent when the row still holds what was
    // posted), Failed (LastError), Missing (no such row), Passed: (onlyWaiting) it is no longer
    // waiting, or Busy: another post of the row (here or on another PC) is in flight.
    enum class Posted { Sent, Failed, Missing, Passed, Busy };
    // Posts the queue row of syncId as stored (Entry and QueuedRow taken from it): an update
    // for action "R", else a delete. The sync id is claimed on the queue table from before the
    // row is read until the post and its mark are done; a claim held elsewhere passes the row
    // (Busy). Call Login first.
    Posted SendQueued(const QString &syncId, bool onlyWaiting, bool ShowError);
    // What a real-time save is told when the post of its row could not follow the post in
    // flight before it: the change waits in the queue.
    static inline const QString kWaitsInQueue =
        QStringLiteral("같은 고객의 앞선 전송이 끝나지 않아 앱서버에 보내지 못했습니다.\r"
                       "변경된 고객자료는 대기문서함(전송대기)에 보관되어 있으니\r"
                       "앱서버 연동작업에서 전송[F5]하십시오.");

    // A claim on a value of an open table (a byte-range lock every PC sees, Dataset::claimValue)
    // taken as soon as nobody else holds it: WhileWaiting runs between the tries (false gives
    // up: Cancelled); without it the thread sleeps. Had, Elsewhere when waitMs passed first
    // (or the wait was given up), Failed (LastError) when the lock failed.
    dq::xbase::Dataset::Claim WaitForClaim(dq::xbase::Dataset &table, const QString &value, int waitMs);
    // The value the memo receipt claims on DQSYME.DBF: held from before the server's memos are
    // fetched until they are cleared there, stored and applied here.
    static inline const QString ReceiptClaim = QStringLiteral("memo receipt");
    // What a receipt says when another PC's receipt did not end in time.
    static inline const QString kReceiptBusy =
        QStringLiteral("다른 컴퓨터에서 메모를 수신하고 있습니다.\r잠시 후 다시 메모수신하십시오.");

    // The queue row Entry was read from: every column but SYNC12, as stored. A successful post
    // marks the row sent only while it still holds this; empty: the row is not marked.
    QStringList QueuedRow;

    // Called again and again while a request waits for the server; false gives the request up
    // (it fails as unreachable). Not set: the request blocks the thread until it ends.
    std::function<bool()> WhileWaiting;
    // A WhileWaiting that lets the application's events run (all of them: the windows answer
    // and timers fire) and gives up when cancelled (when set) says so.
    static std::function<bool()> LettingEventsRun(std::function<bool()> cancelled = {});
    // whileWaiting run for what it lets happen, its giving up ignored: for a request that must
    // end (the clearing of memos stored here, the upload of a memo file written).
    static std::function<bool()> NotGivingUp(std::function<bool()> whileWaiting);

    // ---- The account and the server -------------------------------------------------------
    QString BizRegNo;
    QString UserID;
    QString Password;
    QString Server;         // "http://host[:port]"; empty: not set
    int TimeoutMs = 30000;
    // Reads BZ, ID, PW, SERVER and TIMEOUT of <program folder>\LOG\DQMORVIL.INI [SET].
    void LoadAccount();

    // The reply's "msg" and "bizRegNo" values; true when its "result" is the quoted "200". A
    // quoted value runs to its closing quote (a comma or blank inside it stays); blanks around
    // keys, colons and values do not count.
    static bool ParseReply(const QString &reply, QString &message, QString &bizRegNo);

    // What every request tells while no app-server address is set (the app server has no
    // built-in one): nothing was sent or received, and where the address is typed.
    static inline const QString kNoServer =
        QStringLiteral("앱서버 주소가 지정되지 않아 앱서버와 주고받은 자료가 없습니다.\r\r"
                       "앱서버 연동작업의 { 5. 환경설정 }에서 \"2. 앱서버 주소\"를 입력하고\r"
                       "저장[F12]한 후 다시 하십시오.");

    // The last failure text (kNoServer, "사이트접속이 안됩니다", the server's msg, ...).
    QString LastError;
    // Set when WhileWaiting gave a request up: the failure is the user's choice, not shown.
    bool Cancelled = false;

    bool Login(bool ShowError);
    bool SendUpdate(bool ShowError);
    bool SendDelete(bool ShowError);
    // Fetches the waiting memos into DQSYME.DBF (pending "N", the owner's data when
    // LookupCustomer knows the sync id), then clears them on the server once. Returns the
    // number stored; 0 when none or on a transport failure. Where several PCs may receive,
    // the caller holds ReceiptClaim. A cancel (WhileWaiting) ends the fetch, never the
    // clearing of memos stored here.
    // A memo the table holds already (same sync id, date, time and text; a row the user
    // deleted counts) is not stored again: the server sends its memos again until a clearing
    // reaches it. A text longer than SYME16 is stored cut there and whole in a file of its own
    // (ReceivedMemoText).
    TFindCustomerBySyncIdFunc LookupCustomer;
    int ReceiveMemos(bool ShowError);
    // What the last ReceiveMemos has to tell the user beyond its count (empty: nothing): the
    // fetch that failed (kNotFetched and the reason), the memos it could not store (the server
    // keeps them), or the clearing on the server that failed (kNotCleared and the reason).
    QString ReceiptTrouble;
    static inline const QString kNotFetched = QStringLiteral("앱서버에서 메모를 받지 못했습니다");
    static inline const QString kNotCleared = QStringLiteral("받은 메모를 앱서버에서 지우지 못했습니다");
    static inline const QString kNotClearedAfter =
        QStringLiteral("다음 메모수신에서 같은 메모를 다시 받지만, 이미 받은 메모는 다시 저장하지 않습니다.");
    // The memo text of the current row of DQSYME.DBF, whole: a text longer than SYME16 lies
    // whole in ReceivedMemoFile of the row, used while SYME16 still holds its cut.
    static QString ReceivedMemoText(dq::xbase::Dataset &memos, const QString &dataFolder);
    // <data folder>\MEMO\SYME-<record number>.TXT: the whole text of the memo in that row, in
    // code page 949 as the server sent it; only for texts longer than SYME16. Beside the
    // customers' memo files (DQM-, DQC-), it goes into a backup with them.
    static QString ReceivedMemoFile(const QString &dataFolder, quint32 recNo);
    // Uploads the memo file whose full path is SYNC13. False when there is none.
    bool SendMemo(bool ShowError);

    // ---- Form bodies (fields in order, empty ones left out) ------------------------------------
    using FormFields = QList<std::pair<QByteArray, QByteArray>>;
    static QByteArray formBody(const FormFields &fields);
    // CP949 bytes URL-form-encoded with upper-case hexadecimal digits.
    static QByteArray encoded(const QString &value);
    // As given, but "&", "=", "+", "%", "#" and control characters percent-encoded, so a value
    // can neither add nor cut form fields.
    static QByteArray raw(const QString &value);
    // Every blank before the first non-blank character becomes "_".
    static QString LeadingBlanksToUnderscores(const QString &text);
    QByteArray loginBody() const;
    // memoText: the memo file's text, or empty when none is sent.
    QByteArray updateBody(const QString &memoText) const;
    QByteArray deleteBody() const;
    QByteArray bizBody() const;

    // One record of a memo reply: sync id, date "YYYY.MM.DD" (blank when unreadable), time
    // "HH:MM" and the trimmed text. Records without a sync id or text are left out.
    struct MemoRecord {
        QString syncId, date, time, text;
    };
    static QList<MemoRecord> ParseMemoReply(const QString &reply);

private:
    // POSTs body to path; false (LastError set, shown when showError) on a transport failure.
    bool post(const QString &path, const QByteArray &body, bool showError, QString &reply);
    bool fail(const QString &text, bool showError);
    QString bizNumber() const;
    bool markSent();
    // The records of a reply the table does not hold yet: of each memo as many as the reply
    // carries beyond the rows holding it already. False when the table could not be read.
    bool unstoredMemos(dq::xbase::Dataset &memos, const QList<MemoRecord> &records, QList<MemoRecord> *out);
};
