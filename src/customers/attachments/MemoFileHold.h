#pragma once
// The hold of one customer's memo file (MEMO\DQM-n.TXT, MEMO\DQC-n.TXT) while it is read for a
// write and written: an editor's save (MemoFileSave), the person window's memo box, a memo
// received from the app server put on top of it. Every writer of the file takes it first, so
// no other PC's line comes between its look at the file and its write.
//
// The file is written whole into a new file put in its place, so nothing on the file itself
// stays to lock: the hold is a claim (SheetHold) on the customers' table the file belongs to
// (DQM.DBF for DQM-, DQC.DBF for DQC-), opened for it beside the MEMO folder, keyed by the
// file's name. Taking it waits, up to the lock time-out, while another writer holds it.

#include "Dataset.h"

#include <QString>

#include <memory>

namespace dq {

class SheetHold;

// What the user reads when another writer held the memo file for the whole lock time-out.
inline const QString kMemoBusyText =
    QStringLiteral("다른 컴퓨터에서 이 고객의 메모를 저장하고 있습니다.\r\r잠시 후 다시 저장하십시오.");

class MemoFileHold {
public:
    explicit MemoFileHold(const QString &memoPath);
    ~MemoFileHold();
    MemoFileHold(const MemoFileHold &) = delete;
    MemoFileHold &operator=(const MemoFileHold &) = delete;

    // False when another writer held it for the whole lock time-out (*why: kMemoBusyText) or
    // the table could not be opened or locked (*why: the engine's reason). A folder without
    // the table has no customers of the kind and nothing to hold: had at once.
    bool take(QString *why);
    void release();

private:
    QString path_;
    xbase::Dataset table_;
    std::unique_ptr<SheetHold> hold_;
};

} // namespace dq
