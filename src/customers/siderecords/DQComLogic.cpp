/*
 * Stores a customer's item texts, the titles shown for them and the columns of the pick lists.
 * loadValues() and saveValues() open the item table on each call and find the row through the
 * order DQCOM01; what the first one gave can be handed to the second as asRead, so that a save
 * from another PC is noticed. The pick-list methods work on a table the caller has opened: under
 * the table lock they read a column into a list, change the list and write it back by record
 * number.
 */
#include "customers/siderecords/DQComLogic.h"

#include "Dataset.h"
#include "customers/siderecords/SheetChange.h"
#include "foundation/RowChange.h"
#include "IniFile.h"
#include "uLibDQ.h"

#include <QDir>
#include <QFileInfo>

namespace {

using dq::xbase::Dataset;

// Returns false so that a caller can end with it; the engine's own text is used when the opener
// has no message.
bool fail(const Dataset &t, QString *error)
{
    if (error) {
        const QString opener = xOpenTableMessage(t);
        *error = opener.isEmpty() ? t.errorText() : opener;
    }
    return false;
}

// Rewrites the column with cells from the first row on; the table lock is held.
bool rewrite(Dataset &t, const QString &field, const QStringList &cells, QString *error)
{
    uint32_t rec = 1;
    for (const QString &cell : cells) {
        if (!t.go(rec))
            return fail(t, error);
        // A cell that already holds its text is not written, so a shift touches just the rows
        // whose text differs.
        if (t.field(field) != cell && (!t.setField(field, cell) || !t.commit()))
            return fail(t, error);
        ++rec;
    }
    return true;
}

} // namespace

QString DQComLogic::column(int item) { return QStringLiteral("DQCOM%1").arg(item, 2, 10, QLatin1Char('0')); }
QString DQComLogic::listColumn(int item) { return QStringLiteral("DQCOMT%1").arg(item, 2, 10, QLatin1Char('0')); }
QString DQComLogic::titleKey(int item) { return QStringLiteral("FLD%1").arg(item, 2, 10, QLatin1Char('0')); }

QString DQComLogic::defaultTitle(int item)
{
    static const QStringList parts = {"Computer", "MainBoard", "HardDisk", "VideoCard", "Monitor",
                                      "I/O Card", "Modem/Lan", "SoundCard", "CD Drive", "Printer"};
    // Item 2 takes parts[0] and item 11 takes parts[9]; after them item 12 becomes "ETC( 1)" and
    // item 21 "ETC(10)".
    if (item >= 2 && item <= 11)
        return parts[item - 2];
    return QStringLiteral("ETC(%1)").arg(item - 11, 2);
}

QString DQComLogic::titlesFile(const QString &dataFolder) { return dataFolder + QStringLiteral("/LOG/DQCOM.INI"); }

DQComLogic::Items DQComLogic::loadTitles(const QString &dataFolder)
{
    Items titles;
    const dq::IniFile ini(titlesFile(dataFolder));
    for (int i = kFirst; i <= kLast; ++i)
        titles[i] = ini.readString(QStringLiteral("FORM"), titleKey(i), defaultTitle(i));
    return titles;
}

bool DQComLogic::saveTitles(const QString &dataFolder, const Items &titles, QString *error)
{
    // The folder has to exist before the file can be written; a failure here shows up as a failed
    // write below.
    QDir().mkpath(QFileInfo(titlesFile(dataFolder)).absolutePath());
    dq::IniFile ini(titlesFile(dataFolder));
    QList<dq::IniFile::Value> values;
    for (int i = kFirst; i <= kLast; ++i)
        values.append({QStringLiteral("FORM"), titleKey(i), titles[i].left(12)});
    if (!ini.writeStrings(values)) {
        if (error)
            *error = ini.lastError();
        return false;
    }
    return true;
}

bool DQComLogic::loadValues(const QString &dataFolder, const QString &customerKey, Items &values, QString *error)
{
    // Emptied first, so neither a failure nor a customer without a row leaves another customer's
    // items in values.
    values = {};
    Dataset t;
    if (!OpenTableDQCOM(dataFolder, t, false, false) || !t.setOrder(QStringLiteral("DQCOM01")))
        return fail(t, error);
    if (t.seekExact(customerKey))
        for (int i = kFirst; i <= kLast; ++i)
            values[i] = t.field(column(i)).trimmed().left(20);
    return true;
}

bool DQComLogic::saveValues(const QString &dataFolder, const QString &customerKey, const Items &values,
                            QString *error, const Items *asRead)
{
    Dataset t;
    if (!OpenTableDQCOM(dataFolder, t, false, false) || !t.setOrder(QStringLiteral("DQCOM01")))
        return fail(t, error);
    // The look for the customer's row and the append of a first one are one step: another PC
    // saving the customer's first row at the same time finds this one's row, not none.
    dq::SheetHold hold(t, customerKey);
    if (!hold.take(dq::kSheetBusyText, error))
        return false;
    // A row another PC deleted or gave to another customer meanwhile is refused (kRowGoneText).
    const bool found = t.seekExact(customerKey);
    if (found && !dq::beginRowChange(t, QStringLiteral("DQCOM01"), customerKey, error))
        return false;
    if (asRead) {
        // The items as stored now (the lock read the row again), as loadValues() gives them.
        Items stored{};
        // Without a row stored stays empty. A window that read no row therefore matches and goes
        // on to the append, while one that had read texts is refused because its row is gone.
        if (found)
            for (int i = kFirst; i <= kLast; ++i)
                stored[i] = t.field(column(i)).trimmed().left(20);
        // The whole arrays are compared, unused slots 0 and 1 included, so asRead must leave these
        // empty and carry the same trimming and cut to 20 characters as loadValues().
        if (stored != *asRead) {
            if (found)
                dq::takeBack(t);
            // Saved anew on another PC, or deleted there after this window read it.
            if (error)
                *error = found ? dq::kSheetChangedText : dq::kRowGoneText;
            return false;
        }
    }
    if (!found && !t.appendBlank())
        return fail(t, error);
    bool ok = t.setField(QStringLiteral("DQCOM01"), customerKey);
    for (int i = kFirst; ok && i <= kLast; ++i)
        ok = t.setField(column(i), values[i]);
    if (!ok) {
        dq::takeBack(t, error);
        return false;
    }
    if (!dq::storeRow(t, error))
        return false;
    return true;
}

QStringList DQComLogic::readList(Dataset &table, const QString &field)
{
    QStringList cells;
    const uint32_t count = table.recordCount();
    for (uint32_t rec = 1; rec <= count; ++rec)
        if (table.go(rec))
            cells << table.field(field);
    return cells;
}

bool DQComLogic::deleteShift(Dataset &table, const QString &field, uint32_t recNo, QString *error)
{
    // Locked before the column is read: a cell changed by another PC between reading and rewriting
    // would be overwritten with its old text.
    if (!table.lockTable())
        return fail(table, error);
    QStringList cells = readList(table, field);
    bool ok = recNo >= 1 && recNo <= uint32_t(cells.size());
    if (ok) {
        // With the cells A, B, C and recNo 2 the list becomes A, C and an empty cell; its length
        // still equals the number of rows.
        cells.removeAt(recNo - 1);
        cells.append(QString());
        ok = rewrite(table, field, cells, error);
    }
    // The lock is released after a failed rewrite too, and an unlock error is reported only when
    // no earlier one is.
    if (!table.unlockTable() && ok)
        return fail(table, error);
    table.go(recNo);
    return ok;
}

bool DQComLogic::insertBlank(Dataset &table, const QString &field, uint32_t recNo, uint32_t *emptyRecNo,
                             QString *error)
{
    if (!table.lockTable())
        return fail(table, error);
    QStringList cells = readList(table, field);
    // With A, B, C and recNo 1 the empty cell goes to list position 1, which is record 2; a recNo
    // past the end puts it last.
    const uint32_t at = std::min<uint32_t>(recNo, uint32_t(cells.size()));
    // The row is appended before the rewrite because the longer list needs a record for its last
    // cell. The list was read earlier and does not contain the new row.
    bool ok = table.appendBlank() && table.commit();
    if (!ok)
        fail(table, error);
    if (ok) {
        cells.insert(at, QString());
        ok = rewrite(table, field, cells, error);
    }
    if (!table.unlockTable() && ok)
        return fail(table, error);
    if (emptyRecNo)
        *emptyRecNo = at + 1;
    table.go(at + 1);
    return ok;
}
