#pragma once
// Changing a row a window read earlier, on a table other PCs share.
//
// A window reads a row, the user changes it, and the save writes it back; meanwhile another
// PC may have deleted the row or given it to another customer. The record lock reads the
// row again, so a save looks at it under the lock before it writes anything:
//
//     if (!dq::beginRowChange(table, QStringLiteral("DQMS01"), customerKey, &why))
//         return false;      // why: kRowGoneText (nothing written, no lock held) or the reason
//     ... set the fields ...
//     if (!dq::storeRow(table, &why))
//         return false;      // taken back: the next try stores the row once
//
// A store that fails (a full disk, a share gone) takes its change back: an appended row is
// not stored later by the next append or move, a changed row reads as stored again, and the
// user's next try stores the row once.
//
// Nothing here shows a window; the callers return the text and their windows show it.

#include <QString>

namespace dq::xbase {
class Dataset;
}

namespace dq {

// What the user reads when the row a change was begun on is gone.
inline const QString kRowGoneText =
    QStringLiteral("저장할 자료를 찾을 수 없습니다.\r\r다른 컴퓨터에서 삭제되었거나 다른 고객의 자료로 바뀌었습니다.\r저장된 자료를 다시 보여 드립니다.");

// What the user reads when the row an edit is to begin on is gone.
inline const QString kEditGoneText =
    QStringLiteral("수정할 자료를 찾을 수 없습니다.\r\r다른 컴퓨터에서 삭제되었거나 다른 고객의 자료로 바뀌었습니다.");

enum class RowState {
    Live,   // the row is there, as stored now
    Gone,   // deleted (or, with a key, no longer the key's row) since it was read
    Failed, // the engine failed (the reason in the table's lastError())
};

// Locks the current row, which reads it again, and looks at it: Gone when it is marked
// deleted or keyColumn (when given) no longer holds key (compared without trailing blanks).
// Live: the lock is held. Gone and Failed: no lock is left behind and nothing is changed.
// REQUIRES: the current row is a stored row (not one appendBlank() began).
RowState lockLiveRow(xbase::Dataset &table, const QString &keyColumn = QString(), const QString &key = QString());

// lockLiveRow() as a save begins with it: true when Live (the lock held); otherwise false
// with *why the text for the user (kRowGoneText, or the engine's reason), and a row that is
// gone left (leaveGoneRow()).
bool beginRowChange(xbase::Dataset &table, const QString &keyColumn, const QString &key, QString *why);

// Reads the current row again from the file, as it is stored now, without a lock (for the
// start of an edit: the window then shows what other PCs saved meanwhile). Gone and Live as
// lockLiveRow(); with no current row Gone.
RowState rereadRow(xbase::Dataset &table, const QString &keyColumn = QString(), const QString &key = QString());

// The start of an edit (F3): rereadRow(); a row that is gone is left (leaveGoneRow()). *text:
// what to tell the user unless Live (kEditGoneText or the engine's reason).
RowState rereadForEdit(xbase::Dataset &table, const QString &keyColumn, const QString &key, QString *text);

// After Gone: goes to the row after the current one in the table's order, or to the last
// row when there is none, so the window shows a row that is stored (or none at all).
void leaveGoneRow(xbase::Dataset &table);

// Stores the current row's changes: unlock, commit. On failure the change is taken back
// (takeBack()), false is returned and *why (when given) is the Korean text of the failure,
// taken before the take-back (which moves the table and may clear its lastError()). A new
// row that reached the file while the wait for the disk failed is taken back as well
// (withdrawStoredRow()), so the user's next try stores it once.
bool storeRow(xbase::Dataset &table, QString *why);

// storeRow() when every value of the row was set (valuesSet), takeBack() when not: a row
// begun (appended or locked) whose values could not all be set is not stored half.
bool storeOrTakeBack(xbase::Dataset &table, bool valuesSet, QString *why);

// Takes a stored row out of sight: under its lock its columns are blanked and it is marked
// deleted. False (the row left as it was) when that failed.
bool withdrawStoredRow(xbase::Dataset &table);

// Takes back the current row's change and lets its lock go: an appended row that never
// reached the file is dropped, one that did is stored blank and deleted (it shows nowhere),
// a changed row is read again as stored. *why (when given): the Korean text of the failure
// that led here, taken first.
void takeBack(xbase::Dataset &table, QString *why = nullptr);

} // namespace dq
