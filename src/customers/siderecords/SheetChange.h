#pragma once
// A customer's side rows changed on one PC while other PCs save the same customer's rows.
//
// A window that edits one row at a time (F3 .. F12) keeps the columns the user edits as it
// showed them when the edit began (shownColumns) and, under the record lock its save takes,
// compares them with the row as stored now (storedAsShown). When another PC saved the row in
// between, nothing is written, the user is told (changedElsewhereText) and the window shows
// the stored rows again: the other PC's save is never written over.
//
// A sheet saved whole (several rows of one customer at once) is saved under the customer's
// sheet hold (SheetHold): every PC's save of that sheet of that customer waits for it, so the
// look at what is stored now and the writes after it are one step no other save comes between.
//
// Nothing here shows a window; the callers return the text and their windows show it.

#include <QHash>
#include <QString>
#include <QStringList>

namespace dq::xbase {
class Dataset;
}

namespace dq {

// Column -> value of a row as a window showed it (trailing blanks dropped).
using ShownColumns = QHash<QString, QString>;

// The columns of the table's current row as stored.
ShownColumns shownColumns(xbase::Dataset &table, const QStringList &columns);
// Whether the current row (read under its record lock) still holds shown; trailing blanks
// are none of a value.
bool storedAsShown(xbase::Dataset &table, const ShownColumns &shown);

// "다른 컴퓨터에서 <what> 먼저 수정하여 저장하였습니다." and what happens next: nothing of this save
// is written, the stored rows show again, and how to change them (again).
QString changedElsewhereText(const QString &what,
                             const QString &again = QStringLiteral("[자료수정]으로 다시 고쳐 주십시오."));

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
