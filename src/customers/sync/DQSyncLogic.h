#pragma once
// The rules of the sync window without a screen: the queue (DQSYNC.DBF) as the sent and the
// waiting list, the received memos (DQSYME.DBF), the search over a list, and the send, resend,
// delete, receive and apply runs with their closing messages.

#include "customers/sync/TSyncComm.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

// One list row: the ten columns as shown (0 running number .. 9), its check box and, for a
// memo row, its record number in DQSYME.DBF.
struct SyncListRow {
    QStringList cols;
    bool checked = false;
    quint32 recNo = 0;
};

// Writes a memo line at the top of a customer's memo file: code, first prefix, second prefix,
// text; the file's full path in memoFile. False when nothing was written.
using TInsertMemoLineFunc = std::function<bool(const QString &code, const QString &prefix1, const QString &prefix2,
                                               const QString &memo, QString &memoFile)>;

class DQSyncLogic {
public:
    enum Tab { Sent = 0, Waiting = 1, Memos = 2 };
    static constexpr int kMaxRows = 13000;

    // What the current user may do in the sync window, by the rights the customer windows
    // apply to the same acts: sending and resending customers, and taking memos into them,
    // change customer data (edit right); deleting at the app server deletes (delete right);
    // the Excel copy of a list leaves the program (print right); the account, the sync mode
    // and the memo settings are the PC's settings (supervisor right).
    struct Rights {
        bool send = false, remove = false, exportList = false, settings = false;
    };
    static Rights currentRights();

    QString DataFolder;
    TFindCustomerBySyncIdFunc CustomerBySyncId;
    TInsertMemoLineFunc InsertMemo;
    // The memo prefixes in force: A1 "Y" puts the memo's date first, A2 "Y" adds "앱".
    QString A1 = QStringLiteral("Y");
    QString A2 = QStringLiteral("Y");
    // Called after each row of a run with (done, total); false stops the run.
    std::function<bool(int, int)> Progress;
    // Asks the user a question (the delete run's, after its log-in); true for yes. Without
    // one every question counts as no, so an unattended delete deletes nothing.
    std::function<bool(const QString &)> Confirm;
    static inline const QString kRemoveQuestion =
        QStringLiteral("선택된 자료를 앱서버와 화면에서 동시에 삭제합니다\r확실히 삭제하겠습니까 ?");
    static inline const QString kRemoveMemoQuestion =
        QStringLiteral("선택된 메모수신내역을 삭제합니다\r확실히 삭제하겠습니까 ?");
    // The memo list's mark of a memo whose sync id no customer held when it was received.
    static inline const QString kNoCustomer = QStringLiteral("고객없음");

    // Live queue rows sent (SYNC12 "Y") or waiting ("N"); pending memos (SYME12 "N").
    int count(Tab tab) const;
    // Live rows of the received-memo table (the memo tab's caption once its list is filled).
    int memoRowCount() const;
    // The tab's caption with its count: " 2.전송대기(3) ".
    static QString caption(Tab tab, int count);
    // The rows of a list (at most kMaxRows): queue rows in record order, waiting ones checked;
    // memo rows all (live), pending ones checked.
    QList<SyncListRow> rows(Tab tab) const;

    // Rows in the order of one column's text (equal texts keep their order).
    static void sortRows(QList<SyncListRow> &rows, int column);

    // The first row at or after from whose name, telephone, mobile or code holds text ("/digits"
    // matches the right-aligned 10-character code); -1 when none.
    static int search(const QList<SyncListRow> &rows, Tab tab, const QString &text, int from);

    // The runs. Each logs in first (messages shown by the client) and returns false when that
    // failed; otherwise true with the closing message in *message. The delete run asks
    // kRemoveQuestion through Confirm after the log-in; a no ends it with an empty message.
    // send: tab is the list the rows come from; a row of the waiting list that is no longer
    // waiting when its turn comes (another PC sent it) is passed over, as is any row another
    // PC is posting at that moment.
    // A run cancelled (Progress, or the client's WhileWaiting giving a request up) says so,
    // with what was done before the cancel (cancelText); a request given up counts neither
    // as done nor as failed.
    // receiveMemos: one PC at a time (the receipt claim on DQSYME.DBF, waited for); each memo
    // is applied under its row's lock and marked before the lock goes, so it is applied once
    // whichever PCs receive or apply it. Memos the receipt could not store, or could not clear
    // on the server, are told after the count (TSyncComm::ReceiptTrouble).
    // applyMemos counts the memos really applied and tells why the others were not (applyText).
    bool send(const QList<SyncListRow> &rows, TSyncComm &comm, QString *message, Tab tab = Waiting);
    bool remove(const QList<SyncListRow> &rows, Tab tab, TSyncComm &comm, QString *message);
    bool receiveMemos(TSyncComm &comm, QString *message);
    bool applyMemos(const QList<SyncListRow> &rows, TSyncComm &comm, QString *message);
    // Deletes the checked memo rows here (the server has cleared them already) after asking
    // kRemoveMemoQuestion; nothing checked: "삭제대상이 없습니다", a no: an empty message.
    // False when the memo table could not be opened (its text in *message).
    bool removeMemos(const QList<SyncListRow> &rows, QString *message);

    // What became of a memo to apply: applied (line written, marked), no customer holds its
    // sync id, another PC applied it after it was listed pending, deleted, its row locked
    // elsewhere past the lock time-out, the memo file not written, or written and not marked.
    enum class Applied { Done, NoCustomer, Elsewhere, Gone, InUse, NotWritten, NotMarked };
    enum class Run { Send, Resend, Remove, Receive, Apply };
    // "전송을 취소하였습니다\r취소하기 전에 2건을 전송하였습니다" (+ "\r1건이 실패하였습니다").
    static QString cancelText(Run run, int done, int failures);
    // "2건을 반영하였습니다", then a line for each reason a ticked memo was not applied.
    static QString applyText(const QMap<Applied, int> &outcomes, bool cancelled);

private:
    struct MemoUpload {
        QString syncId, memoFile;
    };
    // Applies the memo row at recNo under its record lock: its owner looked up again by its
    // sync id, the line written, the row marked applied. listedPending: the list showed it
    // pending, so one found applied now was applied by another PC and is left alone.
    // *upload: what to send to the server once applied.
    Applied applyMemo(quint32 recNo, bool listedPending, MemoUpload *upload);
    // Uploads an applied memo's file (a failure shown, the memo stays applied).
    void uploadMemo(const MemoUpload &upload, TSyncComm &comm);
    bool progress(int done, int total) const { return !Progress || Progress(done, total); }
};
