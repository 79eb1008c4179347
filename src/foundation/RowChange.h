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
// Another PC may also have changed the row and saved it while this one's user was typing. The
// start of the edit keeps the row as it read it, and the save compares it with the row as
// stored under the lock: a row saved meanwhile with other values is refused (kRowChangedText),
// so the other PC's save is never written over without a word:
//
//     F3:  if (dq::rereadForEdit(table, keyColumn, key, &text, &asRead_) != dq::RowState::Live) ...
//     F12: if (!dq::beginRowChange(table, keyColumn, key, &why, asRead_)) ...
//          if (dq::rowChangeRefused(why)) ... the window shows the stored row again
//
// Nothing here shows a window; the callers return the text and their windows show it.

#include <QString>
#include <QStringList>

#include <cstdint>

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

// What the user reads when another PC saved the row with other values after this edit read it.
// "다른 컴퓨터에서 <what> 먼저 수정하여 저장하였습니다." and what happens next: nothing of this
// save is written, the stored data show again, and how to change them (again).
QString changedElsewhereText(const QString &what,
                             const QString &again = QStringLiteral("[자료수정]으로 다시 고쳐 주십시오."));

inline const QString kRowChangedText = changedElsewhereText(QStringLiteral("이 자료를"));
// The same for a sheet edited in place and saved with F12 (no [자료수정] to go through).
inline const QString kSheetChangedText = changedElsewhereText(QStringLiteral("이 자료를"), QStringLiteral("다시 고쳐서 저장하십시오."));

// Whether a save's text tells that it was refused because of another PC (the row deleted,
// moved or saved meanwhile): nothing was written and the window is to show what is stored.
bool rowChangeRefused(const QString &why);

// The row as an edit read it at its start: its record number and the stored value of every
// column (memo columns by their text). Empty until read(): a new row, or an edit that keeps
// no copy, compares with nothing.
class RowAsRead {
public:
    // Takes table's current row as it is held now (read it again first: rereadForEdit()).
    void read(xbase::Dataset &table);
    // The same for the given columns only: an edit that changes those alone while other saves
    // keep the row's other columns up to date.
    void read(xbase::Dataset &table, const QStringList &columns);
    void clear();
    bool isEmpty() const { return recNo_ == 0; }
    // Whether table's current row, as held now, is not the row read or holds other values.
    // Columns in notCompared (values other saves keep up to date without changing the row,
    // such as a running balance) are left out.
    bool changedIn(xbase::Dataset &table, const QStringList &notCompared = {}) const;

private:
    uint32_t recNo_ = 0;
    QStringList columns_;
    QStringList values_;
};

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

// beginRowChange() for an edit that read the row into asRead: a row another PC saved with other
// values since (asRead.changedIn(), columns of notCompared left out) is refused as well, with
// *why kRowChangedText; nothing is written, no lock is held and the table stands on the row as
// stored now. An empty asRead compares nothing.
bool beginRowChange(xbase::Dataset &table, const QString &keyColumn, const QString &key, QString *why,
                    const RowAsRead &asRead, const QStringList &notCompared = {});

// Reads the current row again from the file, as it is stored now, without a lock (for the
// start of an edit: the window then shows what other PCs saved meanwhile). Gone and Live as
// lockLiveRow(); with no current row Gone.
RowState rereadRow(xbase::Dataset &table, const QString &keyColumn = QString(), const QString &key = QString());

// The start of an edit (F3): rereadRow(); a row that is gone is left (leaveGoneRow()). *text:
// what to tell the user unless Live (kEditGoneText or the engine's reason).
RowState rereadForEdit(xbase::Dataset &table, const QString &keyColumn, const QString &key, QString *text);
// The same, keeping the row as read in *asRead when Live (cleared otherwise), for the save to
// compare with (beginRowChange() with asRead).
RowState rereadForEdit(xbase::Dataset &table, const QString &keyColumn, const QString &key, QString *text,
                       RowAsRead *asRead);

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
