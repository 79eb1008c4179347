/*
 * Turns entry values, search input and imported cells into rows and conditions for the
 * consultation table. save and importRow both write the plain columns first and then build
 * DQFRONT65 from what the table now holds, so quick search can read one squeezed column instead of
 * four. The optional condition builders return nullopt when there is nothing to look for, and
 * Scope keeps its boxes in an ini file and joins the ticked ones with AND. Functions that switch
 * the table's order put the former one back.
 */
#include "customers/consultations/DQFrontRules.h"

#include "Cp949.h"
#include "Dataset.h"
#include "ExcelTypes.h"
#include "foundation/RowChange.h"
#include "IniFile.h"
#include "customers/persons/PersonTable.h"
#include "xModule.h"

#include <QDate>
#include <QTime>

using dq::xbase::Dataset;
using dq::xbase::Field;

namespace dqfront {

namespace {

const QHash<QString, int> &widths()
{
    // dateKey and searchText pad by these widths, so a change here also changes the index key and
    // the search text.
    static const QHash<QString, int> w = {
        {"DQFRONT01", 10}, {"DQFRONT02", 5},  {"DQFRONT03", 10}, {"DQFRONT04", 30}, {"DQFRONT05", 14},
        {"DQFRONT06", 40}, {"DQFRONT07", 10}, {"DQFRONT08", 5},  {"DQFRONT09", 10}, {"DQFRONT10", 10},
        {"DQFRONT11", 40}, {"DQFRONT12", 14}, {"DQFRONT13", 40}, {"DQFRONT14", 40}, {"DQFRONT15", 40},
        {"DQFRONT16", 40}, {"DQFRONT65", 99}, {"DQFRONT77", 4},  {"DQFRONT99", 4}};
    return w;
}

QString pad(const QString &column, const QString &value) { return xPadRight(value, columnWidth(column)); }

// For failures reported by the table itself; helpers such as dq::storeRow fill *error on their
// own.
void fail(QString *error, const Dataset &table)
{
    if (error)
        *error = table.errorText();
}

int digitCount(const QString &text)
{
    int n = 0;
    for (QChar c : text)
        n += c.isDigit() ? 1 : 0;
    return n;
}

// Key of tag 1 for a date, time and consultant, each at its width.
QString dateKey(const QString &date, const QString &time, const QString &staff)
{
    return pad("DQFRONT01", date) + pad("DQFRONT02", time) + pad("DQFRONT03", staff);
}

} // namespace

// newDefaults presets these columns and save writes them in a loop. DQFRONT65, DQFRONT77,
// DQFRONT88 and DQFRONT99 are not among them, because save derives or sets them one by one.
const QStringList &entryColumns()
{
    static const QStringList c = {"DQFRONT01", "DQFRONT02", "DQFRONT03", "DQFRONT04", "DQFRONT05", "DQFRONT06",
                                  "DQFRONT07", "DQFRONT08", "DQFRONT09", "DQFRONT10", "DQFRONT11", "DQFRONT12",
                                  "DQFRONT13", "DQFRONT14", "DQFRONT15", "DQFRONT16"};
    return c;
}

// A column missing from the table, such as the memo DQFRONT88, gives 0.
int columnWidth(const QString &column) { return widths().value(column, 0); }

// Used on the stored search text and on the typed input alike, so "010-1234" finds a number stored
// as "0101234". Both sides must keep using the same rule.
QString squeeze(const QString &text)
{
    QString s = text;
    s.remove(QLatin1Char(' '));
    s.remove(QLatin1Char('-'));
    return s;
}

QString searchText(const QString &info, const QString &subject, const QString &phone, const QString &mobile)
{
    // The comma keeps the end of the telephone and the start of the mobile number from reading as
    // one run of digits. The widths add up to 30 + 40 + 14 + 1 + 14 = 99, the width of DQFRONT65.
    const QString joined = pad("DQFRONT04", info) + pad("DQFRONT06", subject) + pad("DQFRONT05", phone) + QLatin1Char(',')
                           + pad("DQFRONT12", mobile);
    return dq::cp949::leftBytes(squeeze(joined), columnWidth("DQFRONT65"));
}

Entry newDefaults(const QDate &today, const QTime &now, const QString &lastStaff, const Caller &caller)
{
    Entry e;
    // Every entry column gets a value, if only an empty one, before the presets are laid over it.
    for (const QString &c : entryColumns())
        e.values.insert(c, QString());
    e.values["DQFRONT01"] = xDateToText(today);
    e.values["DQFRONT02"] = now.toString(QStringLiteral("HH:mm"));
    e.values["DQFRONT03"] = lastStaff.trimmed();
    e.values["DQFRONT04"] = caller.name.trimmed();
    e.values["DQFRONT05"] = QString();
    e.values["DQFRONT12"] = QStringLiteral("01");
    // The number goes to one field only: "0101234567" replaces the "01" in DQFRONT12, while
    // "021234567" goes to DQFRONT05 and leaves the "01" preset standing.
    if (caller.phone.startsWith(QLatin1String("01")))
        e.values["DQFRONT12"] = caller.phone;
    else
        e.values["DQFRONT05"] = caller.phone;
    e.values["DQFRONT10"] = caller.code;
    return e;
}

// 1000 becomes 1022 and 1200 becomes 1154; widths between the two bounds stay as they are.
int clampWidth(int width) { return std::clamp(width, 1022, 1154); }

Condition stateDone() { return Field("DQFRONT77").equals(kDone); }
// The exact complement of stateDone, so an empty DQFRONT77 or any other text counts as open.
Condition stateOpen() { return Field("DQFRONT77").notEquals(kDone); }

std::optional<Condition> sameCustomer(const QString &code)
{
    // Without this test a consultation with no customer would match the others that have none.
    if (code.trimmed().isEmpty())
        return std::nullopt;
    // The edit shows the stored code; compared whole so "1" never finds "10".
    return Field("DQFRONT10").allTrim().equals(code.trimmed());
}

// Counts digits only, so hyphens and mask blanks don't help: "123-4567" qualifies, the preset "01"
// doesn't.
bool numberQualifies(const QString &number) { return digitCount(number) >= 7; }

// Finds rows where either number agrees, each compared with its own column only. A number too
// short to qualify is left out, and if both are, the result is nullopt rather than a condition
// that matches everything.
std::optional<Condition> sameNumber(const QString &phone, const QString &mobile)
{
    std::optional<Condition> c;
    auto add = [&c](const char *column, const QString &number) {
        if (!numberQualifies(number))
            return;
        const Condition part = Field(QString::fromLatin1(column)).equals(number.trimmed());
        // The first part stands alone and a second one is joined with OR.
        c = c ? (*c || part) : part;
    };
    add("DQFRONT05", phone);
    add("DQFRONT12", mobile);
    return c;
}

// Cleans the input to suit the column searched: item 0 looks in the squeezed DQFRONT65 and so
// loses blanks and hyphens, item 1 is a date and is only trimmed, and the rest lose their blanks
// but keep hyphens.
QString quickSearchText(int item, const QString &input)
{
    switch (item) {
    case 0:
        return squeeze(input);
    case 1:
        return input.trimmed();
    default: {
        QString s = input;
        s.remove(QLatin1Char(' '));
        return s;
    }
    }
}

std::optional<Condition> quickSearch(int item, const QString &input, const std::optional<Condition> &within)
{
    const QString text = quickSearchText(item, input);
    // Tested after cleaning, so an input of "-" for item 0 also counts as nothing to search.
    if (text.isEmpty())
        return std::nullopt;
    // Indexed by item; a number above 3 falls back to the memo, DQFRONT88.
    static const char *const columns[] = {"DQFRONT65", "DQFRONT01", "DQFRONT03", "DQFRONT88"};
    const Condition c = Field(QString::fromLatin1(columns[std::clamp(item, 0, 3)])).contains(text);
    // With within given, the search narrows the earlier result instead of replacing it.
    return within ? (c && *within) : c;
}

// ---- Scope -------------------------------------------------------------------------------

const char *Scope::boxKey(int box)
{
    // The order must match the box numbers, since load and save go through the boxes by index. A
    // box must be below BoxCount.
    static const char *const keys[] = {"F01", "F03", "F04", "F05", "F06", "F11", "F88", "F07", "F09"};
    return keys[box];
}

Scope Scope::load(const QString &iniPath)
{
    const dq::IniFile ini(iniPath);
    const QString section = QStringLiteral("DQFront");
    Scope s;
    for (int b = 0; b < BoxCount; ++b) {
        // Each box has two entries made from its key: for "F01", "CF01" holds the tick as Y or N
        // and "FF01" the text. The upper bounds of the two date ranges are in "TF01" and "TF07".
        const QString key = QString::fromLatin1(boxKey(b));
        s.on[b] = ini.readString(section, QLatin1Char('C') + key, QStringLiteral("N")).trimmed() == QLatin1String("Y");
        // "_" stands for an empty text, both when the entry is missing and when save wrote it.
        QString v = ini.readString(section, QLatin1Char('F') + key, QStringLiteral("_"));
        s.from[b] = v == QLatin1String("_") ? QString() : v;
    }
    auto to = [&ini, &section](const char *key) {
        const QString v = ini.readString(section, QString::fromLatin1(key), QStringLiteral("_"));
        return v == QLatin1String("_") ? QString() : v;
    };
    s.to01 = to("TF01");
    s.to07 = to("TF07");
    return s;
}

bool Scope::save(const QString &iniPath) const
{
    dq::IniFile ini(iniPath);
    const QString section = QStringLiteral("DQFront");
    QList<dq::IniFile::Value> values;
    // The counterpart of load: blank text is written as "_", other text is trimmed.
    auto text = [](const QString &v) { return v.trimmed().isEmpty() ? QStringLiteral("_") : v.trimmed(); };
    for (int b = 0; b < BoxCount; ++b) {
        const QString key = QString::fromLatin1(boxKey(b));
        values.append({section, QLatin1Char('C') + key, on[b] ? QStringLiteral("Y") : QStringLiteral("N")});
        values.append({section, QLatin1Char('F') + key, text(from[b])});
    }
    values.append({section, QStringLiteral("TF01"), text(to01)});
    values.append({section, QStringLiteral("TF07"), text(to07)});
    // All entries are gathered first and handed over in one call, whose result is the result of
    // save.
    return ini.writeStrings(values);
}

Condition Scope::condition() const
{
    std::optional<Condition> c;
    // Joins with AND, so each ticked box narrows the result further.
    auto add = [&c](const Condition &part) { c = c ? (*c && part) : part; };
    for (int b = 0; b < BoxCount; ++b) {
        if (!on[b])
            continue;
        const QString v = from[b].trimmed();
        switch (b) {
        case F01:
            // Both ends are included. The two date boxes are the only ones that use a second
            // bound.
            add(Field("DQFRONT01").atLeast(from[b]) && Field("DQFRONT01").atMost(to01));
            break;
        case F07:
            add(Field("DQFRONT07").atLeast(from[b]) && Field("DQFRONT07").atMost(to07));
            break;
        case F03:
            add(Field("DQFRONT03").startsWith(v));
            break;
        case F09:
            add(Field("DQFRONT09").startsWith(v));
            break;
        default: {
            // Indexed by box number. The first two places are empty because F01 and F03 have cases
            // of their own above, and F07 and F09 lie past the end for the same reason; a new or
            // moved box must keep this in step.
            static const char *const columns[] = {"", "", "DQFRONT04", "DQFRONT05", "DQFRONT06", "DQFRONT11", "DQFRONT88"};
            add(Field(QString::fromLatin1(columns[b])).contains(v));
        }
        }
    }
    // With no box ticked, nothing is filtered out.
    return c ? *c : Condition::always();
}

// ---- Writing -----------------------------------------------------------------------------

bool save(Dataset &table, const Entry &entry, bool isNew, QString *error, const dq::RowAsRead &asRead)
{
    // A new entry gets a fresh blank row; an existing one goes through beginRowChange with the row
    // as it was read. That helper fills *error itself, so fail isn't called for it.
    if (isNew) {
        if (!table.appendBlank()) {
            fail(error, table);
            return false;
        }
    } else if (!dq::beginRowChange(table, QString(), QString(), error, asRead)) {
        return false;
    }
    // The presets are display only: the staff mark "_" of a fresh installation and a telephone
    // left at its "01" or its empty mask store nothing.
    auto stored = [&entry](const QString &c) {
        const QString v = entry.value(c);
        if (c == QLatin1String("DQFRONT03") && v.trimmed() == QLatin1String("_"))
            return QString();
        if (c == QLatin1String("DQFRONT05") || c == QLatin1String("DQFRONT12"))
            return PersonTable::phoneStored(v);
        return v;
    };
    // Once a field fails, ok stays false and the later writes are skipped, which leaves the first
    // failure as the one reported.
    bool ok = true;
    for (const QString &c : entryColumns())
        ok = ok && table.setField(c, stored(c));
    // Reopening a finished consultation clears the mark, since anything but kDone is written as
    // empty.
    ok = ok && table.setField("DQFRONT77", entry.done ? kDone : QString());
    ok = ok && table.setField("DQFRONT99", QStringLiteral("good"));
    // Must follow the loop above: it reads the columns back from the table, so the search text is
    // built from the values as stored and not as typed.
    ok = ok
         && table.setField("DQFRONT65", searchText(table.field("DQFRONT04"), table.field("DQFRONT06"), table.field("DQFRONT05"),
                                                   table.field("DQFRONT12")));
    ok = ok && table.setField("DQFRONT88", entry.memo);
    if (!ok) {
        // The reason is copied before takeBack works on the table again.
        fail(error, table);
        dq::takeBack(table);
        return false;
    }
    if (!dq::storeRow(table, error))
        return false;
    return true;
}

// Lists the row numbers before anything is done to the rows, so deleteRange doesn't walk an index
// while changing the table. Order and position are put back for the caller; if the scope can't be
// set, the list is empty.
std::vector<uint32_t> rowsInRange(Dataset &table, const QString &from, const QString &to)
{
    std::vector<uint32_t> rows;
    const int order = table.order();
    const uint32_t at = table.recNo();
    table.setOrder(OrderDate);
    // Scope bounds compare as prefixes: every time and consultant of the end date is inside.
    if (table.setScope(from, to))
        table.readRowNumbers(rows);
    table.clearScope();
    table.setOrder(order);
    // Record number 0 means there was no current row to return to.
    if (at)
        table.go(at);
    return rows;
}

// Returns the number of rows deleted, or -1 with the reason in *error. The first failure ends the
// run, and -1 doesn't tell how many rows went before it.
int deleteRange(Dataset &table, const QString &from, const QString &to, QString *error)
{
    const std::vector<uint32_t> rows = rowsInRange(table, from, to);
    int deleted = 0;
    for (uint32_t r : rows) {
        if (!table.go(r) || !table.lockRecord()) {
            fail(error, table);
            return -1;
        }
        // Read again under the lock: another PC may have changed the date meanwhile.
        const QString date = table.field("DQFRONT01");
        // The same prefix rule as the scope, repeated by hand: with to "2024.05", the date
        // "2024.05.31" is cut to 7 characters and still lies inside. Rows that are already deleted
        // or have moved out of the range are unlocked and not counted.
        if (table.isDeleted() || date < xPadRight(from, 10) || date.left(to.size()) > to) {
            table.unlockRecord();
            continue;
        }
        if (!table.deleteRecord() || !table.unlockRecord()) {
            // The reason is taken before the unlock, which is another call on the same table.
            fail(error, table);
            table.unlockRecord();
            return -1;
        }
        ++deleted;
    }
    table.commit();
    return deleted;
}

// ---- Exchange ----------------------------------------------------------------------------

const QStringList &exchangeColumns()
{
    // The position is the cell number: importRow reads the cells by these indexes and
    // exchangeTitles names them in the same order, so all three must change together.
    static const QStringList c = {"DQFRONT01", "DQFRONT02", "DQFRONT03", "DQFRONT10", "DQFRONT04", "DQFRONT05",
                                  "DQFRONT12", "DQFRONT06", "DQFRONT11", "DQFRONT13", "DQFRONT14", "DQFRONT15",
                                  "DQFRONT16", "DQFRONT07", "DQFRONT08", "DQFRONT09", "DQFRONT77", "DQFRONT88"};
    return c;
}

const QStringList &exchangeTitles()
{
    // One title for each entry of exchangeColumns, at the same place.
    static const QStringList t = {QStringLiteral("상담일자"),  QStringLiteral("상담시간"),  QStringLiteral("상 담 자"),
                                  QStringLiteral("고객번호"),  QStringLiteral("고객정보"),  QStringLiteral("전화번호"),
                                  QStringLiteral("휴 대 폰"),  QStringLiteral("상담제목"),  QStringLiteral("기타사항1"),
                                  QStringLiteral("기타사항2"), QStringLiteral("기타사항3"), QStringLiteral("기타사항4"),
                                  QStringLiteral("기타사항5"), QStringLiteral("처리일자"),  QStringLiteral("처리시간"),
                                  QStringLiteral("처 리 자"),  QStringLiteral("구분"),      QStringLiteral("상담내용")};
    return t;
}

// Adapter between the Excel import and importRow. importer must point to a Dataset, as the cast
// can't check it, and the outcome travels in answer alone.
void importRoutine(void *importer, const QString &mode, const TExcelCells &cells, QString &answer)
{
    QStringList row;
    for (int i = 0; i < 18; ++i)
        row << cells[size_t(i)];
    answer = importRow(*static_cast<Dataset *>(importer), mode, row);
}

QString importRow(Dataset &table, const QString &mode, const QStringList &cells, QString *error)
{
    // Brings the row to exactly 18 cells, so the fixed indexes below are valid even for a short
    // row.
    QStringList v = cells.mid(0, 18);
    while (v.size() < 18)
        v.append(QString());
    // The two time cells may arrive in quotes: "09:30" with its quotes becomes the five characters
    // between them.
    for (int i : {1, 14})
        if (v[i].startsWith(QLatin1Char('"')))
            v[i] = v[i].mid(1, 5);
    const QString dateCell = v[0].trimmed();
    // A date cell holding only the dots of its mask counts as empty too. "E" is given before the
    // dates are checked, so an empty row isn't reported as a bad one.
    if ((dateCell + v[1]).trimmed().isEmpty() || (dateCell == QLatin1String(".  .") && v[1].trimmed().isEmpty()))
        return QStringLiteral("E");

    QString date, done;
    // Either date failing to convert refuses the row with "B" before the table is touched.
    if (!xImportDate(dateCell, &date) || !xImportDate(v[13], &done))
        return QStringLiteral("B");
    const QString time = v[1].trimmed();
    const QString staff = v[2].trimmed();
    const int order = table.order();
    table.setOrder(OrderDate);
    // Date, time and consultant together identify a consultation, as a key of 10 + 5 + 10 = 25
    // characters. The row found stays the current one for the lock below.
    const bool found = table.seekExact(dateKey(date, time, staff));
    table.setOrder(order);
    // "D" reports a duplicate and leaves the stored row alone; only the mode "over" lets it be
    // overwritten.
    if (found && mode != QLatin1String("over"))
        return QStringLiteral("D");

    QString why;
    // Holds why by reference, so it must be filled before the call.
    const auto refused = [&] {
        if (error)
            *error = why;
        return dq::excelFailedAnswer(why);
    };
    // Overwriting locks the row that was found, while a new key gets a blank row.
    if (found ? !table.lockRecord() : !table.appendBlank()) {
        why = table.errorText();
        return refused();
    }
    QString memo = v[17];
    // Bare line feeds become CR LF. A memo that already has a CR LF is left as it is, because
    // replacing there would double the carriage return.
    if (!memo.contains(QLatin1String("\r\n")))
        memo.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    // Text cells are trimmed, telephone numbers formatted, and the customer number is set to the
    // right in 10 places: "123" gets seven blanks in front.
    const QHash<QString, QString> values = {
        {"DQFRONT01", date},
        {"DQFRONT02", v[1]},
        {"DQFRONT03", staff},
        {"DQFRONT10", xPadLeft(v[3].trimmed(), 10)},
        {"DQFRONT04", v[4].trimmed()},
        {"DQFRONT05", xPhoneFormat(v[5])},
        {"DQFRONT12", xPhoneFormat(v[6])},
        {"DQFRONT06", v[7].trimmed()},
        {"DQFRONT11", v[8].trimmed()},
        {"DQFRONT13", v[9].trimmed()},
        {"DQFRONT14", v[10].trimmed()},
        {"DQFRONT15", v[11].trimmed()},
        {"DQFRONT16", v[12].trimmed()},
        {"DQFRONT07", done},
        {"DQFRONT08", v[14]},
        {"DQFRONT09", v[15].trimmed()},
        {"DQFRONT77", v[16].trimmed()},
        {"DQFRONT88", memo},
    };
    bool ok = true;
    // A QHash has no fixed order, so no field may depend on another inside this loop; DQFRONT65,
    // which does, is set after it.
    for (auto it = values.cbegin(); it != values.cend() && ok; ++it)
        ok = table.setField(it.key(), it.value());
    ok = ok
         && table.setField("DQFRONT65", searchText(table.field("DQFRONT04"), table.field("DQFRONT06"), table.field("DQFRONT05"),
                                                   table.field("DQFRONT12")));
    if (!ok) {
        // Undoes the half-written row and supplies the reason for the answer.
        dq::takeBack(table, &why);
        return refused();
    }
    if (!dq::storeRow(table, &why))
        return refused();
    // "N" tells that the row was stored, whether it was added or overwritten.
    return QStringLiteral("N");
}

} // namespace dqfront
