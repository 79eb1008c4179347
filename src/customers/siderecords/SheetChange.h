#pragma once
// A customer's side rows changed on one PC while other PCs save the same customer's rows.
//
// A window that edits one row at a time keeps the row as its edit read it (dq::RowAsRead,
// foundation/RowChange) and its save compares it under the record lock.
//
// A sheet saved whole (several rows of one customer at once) is saved under the customer's
// sheet hold (SheetHold): every PC's save of that sheet of that customer waits for it, so the
// look at what is stored now and the writes after it are one step no other save comes between.
//
// Nothing here shows a window; the callers return the text and their windows show it.

#include <QString>

namespace dq::xbase {
class Dataset;
}

namespace dq {

// What the user reads when another PC's save of the same customer's sheet did not end within
// the lock time-out.
inline const QString kSheetBusyText =
    QStringLiteral("다른 컴퓨터에서 이 고객의 자료를 저장하고 있습니다.\r\r잠시 후 다시 저장하십시오.");

// The hold of one customer's sheet: a claim (Dataset::claimValue) on the sheet's table that
// every PC saving that sheet of that customer takes first. Taking it waits, up to the lock
// time-out, while another PC's save holds it. Let go by release() or the destructor.
class SheetHold {
public:
    SheetHold(xbase::Dataset &table, const QString &key);
    ~SheetHold();
    SheetHold(const SheetHold &) = delete;
    SheetHold &operator=(const SheetHold &) = delete;

    // False when another PC's save held it for the whole lock time-out (*why: busyText) or the
    // lock failed (*why: the engine's reason).
    bool take(const QString &busyText, QString *why);
    void release();
    bool held() const { return held_; }

private:
    xbase::Dataset &table_;
    QString value_;
    bool held_ = false;
};

} // namespace dq
