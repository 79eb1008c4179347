/*
 * Guards a save on a shared table: the row is locked and looked at again before its fields are
 * set, then stored, or taken back when a step fails. An edit starts with rereadForEdit(), which
 * can fill a RowAsRead; the save hands that copy to beginRowChange(), sets its fields under the
 * lock and ends in storeRow() or storeOrTakeBack(). The calls share the table's current row, so a
 * move in between would aim them at another row.
 */
#include "foundation/RowChange.h"

#include "platform/xbase/Dataset.h"

namespace dq {

namespace {

bool keyHeld(xbase::Dataset &table, const QString &keyColumn, const QString &key)
{
    // Without a key column the row is judged by its deleted mark alone.
    if (keyColumn.isEmpty())
        return true;
    auto trimmedEnd = [](QString s) {
        while (!s.isEmpty() && s.back().isSpace())
            s.chop(1);
        return s;
    };
    // Blanks are dropped at the end only, on both sides: "A12  " matches "A12", " A12" does not.
    return trimmedEnd(table.field(keyColumn)) == trimmedEnd(key);
}

} // namespace

bool rowChangeRefused(const QString &why)
{
    // Compares whole texts, so a caller that adds words to the text before asking gets false.
    return why == kRowGoneText || why == kRowChangedText || why == kSheetChangedText;
}

QString changedElsewhereText(const QString &what, const QString &again)
{
    return QStringLiteral("다른 컴퓨터에서 ") + what + QStringLiteral(" 먼저 수정하여 저장하였습니다.\r\r")
        + QStringLiteral("지금 고친 내용은 저장하지 않고, 저장되어 있는 자료를 다시 보여드립니다.\r필요하면 ") + again;
}

void RowAsRead::read(xbase::Dataset &table) { read(table, table.fields()); }

void RowAsRead::read(xbase::Dataset &table, const QStringList &columns)
{
    // Cleared first, so a read with no current row leaves the copy empty, and changedIn() then
    // reports no change.
    clear();
    if (table.recNo() == 0 || table.eof())
        return;
    columns_ = columns;
    for (const QString &c : std::as_const(columns_))
        values_ << table.field(c);
    recNo_ = table.recNo();
}

void RowAsRead::clear()
{
    recNo_ = 0;
    columns_.clear();
    values_.clear();
}

bool RowAsRead::changedIn(xbase::Dataset &table, const QStringList &notCompared) const
{
    if (isEmpty())
        return false;
    if (table.recNo() != recNo_ || table.eof())
        return true;
    // Values are compared exactly as field() returns them, without the trimming keyHeld() does.
    for (qsizetype i = 0; i < columns_.size(); ++i)
        if (!notCompared.contains(columns_.at(i)) && table.field(columns_.at(i)) != values_.at(i))
            return true;
    return false;
}

RowState lockLiveRow(xbase::Dataset &table, const QString &keyColumn, const QString &key)
{
    if (!table.lockRecord())
        return RowState::Failed;
    if (table.isDeleted() || !keyHeld(table, keyColumn, key)) {
        // Unlocking is how storeRow() stores a row, so pending changes are cancelled before the
        // lock goes.
        table.cancelChanges();
        table.unlockRecord();
        return RowState::Gone;
    }
    return RowState::Live;
}

bool beginRowChange(xbase::Dataset &table, const QString &keyColumn, const QString &key, QString *why)
{
    const RowState state = lockLiveRow(table, keyColumn, key);
    if (state == RowState::Live)
        return true;
    if (why)
        *why = state == RowState::Gone ? kRowGoneText : table.errorText();
    // After a failed lock the table stays on the row, so the same save can be tried again.
    if (state == RowState::Gone)
        leaveGoneRow(table);
    return false;
}

bool beginRowChange(xbase::Dataset &table, const QString &keyColumn, const QString &key, QString *why,
                    const RowAsRead &asRead, const QStringList &notCompared)
{
    // The lock comes first, so the comparison below sees the row as stored now and the lock is
    // still held when the caller writes.
    if (!beginRowChange(table, keyColumn, key, why))
        return false;
    if (!asRead.changedIn(table, notCompared))
        return true;
    // Another PC saved the row after this edit read it: its save stays, and the row as the
    // lock read it is what the window shows now.
    table.cancelChanges();
    table.unlockRecord();
    if (why)
        *why = kRowChangedText;
    return false;
}

RowState rereadRow(xbase::Dataset &table, const QString &keyColumn, const QString &key)
{
    const uint32_t rec = table.recNo();
    if (rec == 0 || table.eof())
        return RowState::Gone;
    if (!table.go(rec))
        return RowState::Failed;
    return table.isDeleted() || !keyHeld(table, keyColumn, key) ? RowState::Gone : RowState::Live;
}

RowState rereadForEdit(xbase::Dataset &table, const QString &keyColumn, const QString &key, QString *text)
{
    const RowState state = rereadRow(table, keyColumn, key);
    if (state == RowState::Gone)
        leaveGoneRow(table);
    // The table moves only for a gone row, whose text is fixed, so errorText() still tells why the
    // reread failed.
    if (text)
        *text = state == RowState::Live ? QString() : state == RowState::Gone ? kEditGoneText : table.errorText();
    return state;
}

RowState rereadForEdit(xbase::Dataset &table, const QString &keyColumn, const QString &key, QString *text,
                       RowAsRead *asRead)
{
    const RowState state = rereadForEdit(table, keyColumn, key, text);
    if (asRead) {
        // After Gone the table may already stand on a neighbouring row; reading it here would keep
        // the wrong row for the save to compare with.
        if (state == RowState::Live)
            asRead->read(table);
        else
            asRead->clear();
    }
    return state;
}

void leaveGoneRow(xbase::Dataset &table)
{
    if (!table.next() || table.eof())
        table.last();
}

bool storeRow(xbase::Dataset &table, QString *why)
{
    // Noted before the store is tried: the branch below needs to know how the row began as well as
    // whether changes are still pending.
    const bool appended = table.isNewRow();
    if (table.unlockRecord() && table.commit())
        return true;
    if (appended && !table.isModified()) {
        // The new row reached the file and only the wait for the disk failed. Told as not
        // stored, it would be entered again by the user's next try and stored twice: it is
        // taken back as an appended row is, stored blank and marked deleted.
        if (why)
            *why = table.errorText();
        // The result is not used: the store counts as failed either way, and the reason has been
        // taken already.
        withdrawStoredRow(table);
        return false;
    }
    takeBack(table, why);
    return false;
}

bool storeOrTakeBack(xbase::Dataset &table, bool valuesSet, QString *why)
{
    if (valuesSet)
        return storeRow(table, why);
    takeBack(table, why);
    return false;
}

bool withdrawStoredRow(xbase::Dataset &table)
{
    // storeRow() has unlocked the row by the time it calls this, so the lock is taken anew.
    if (!table.lockRecord())
        return false;
    const QStringList columns = table.fields();
    for (int i = 0; i < columns.size(); ++i)
        table.setField(i, QString());
    // Each step runs only when the one before it succeeded; a failure at any of them leads to the
    // cancel below.
    const bool ok = table.deleteRecord() && table.unlockRecord() && table.commit();
    if (!ok) {
        table.cancelChanges();
        table.unlockRecord();
    }
    return ok;
}

void takeBack(xbase::Dataset &table, QString *why)
{
    if (why)
        *why = table.errorText();
    table.cancelChanges();
    table.unlockRecord();
}

} // namespace dq
