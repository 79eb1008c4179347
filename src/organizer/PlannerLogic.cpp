/*
 * Puts event lines, memos, time slots and lunar dates into the day rows of a year table. An event
 * line takes one path from both the monthly and the annual import: standOnDay finds or appends the
 * row of the date, withLineLast builds the new memo, and writeMemo stores it with its summary.
 * Slots go through the row-change helpers instead, so that a day changed elsewhere is refused.
 * Nothing is kept between calls, but the order and current record of the table passed in do move,
 * so a caller must show or read its row again afterwards.
 */
#include "PlannerLogic.h"

#include "foundation/RowChange.h"

#include "DQCalendarLogic.h"
#include "Dataset.h"
#include "xModule.h"

#include <QDate>

using dq::xbase::Dataset;

namespace {

const QString kNoDate = QStringLiteral("0000.00.00");
const QString kFreeTime = QStringLiteral("  :  ");

// Column of a 0-based slot: 'H' with 0 gives "H01", 'T' with 29 gives "T30".
QString slotName(char kind, int i) { return QStringLiteral("%1%2").arg(QChar(kind)).arg(i + 1, 2, 10, QChar('0')); }

QStringList memoLines(const QString &memo)
{
    // CR LF has to be reduced before a lone CR is, or one line break would turn into two and leave
    // an empty line between.
    return QString(memo).replace("\r\n", "\n").replace('\r', '\n').split('\n');
}

bool writeMemo(Dataset &t, const QString &memo, QString *error)
{
    // The chain stops at the first step that fails. STR1 is set under the same lock as MEMO1, so
    // the list's one-line text follows the memo it was made from.
    if (!t.lockRecord() || !t.setField("MEMO1", memo) || !t.setField("STR1", PlannerLogic::summary(memo))
        || !t.unlockRecord() || !t.commit()) {
        // Read before the unlock below, so that the text still belongs to the step that failed.
        if (error)
            *error = t.errorText();
        t.unlockRecord();
        return false;
    }
    return true;
}

// Stands on the live row of date, appending it (with its lunar text) when missing.
bool standOnDay(Dataset &t, const QString &date, const QString &lunar, QString *error)
{
    // The exact seek needs the date order. A row found but marked deleted counts as missing, and a
    // fresh one is appended for the same date.
    t.setOrder(QStringLiteral("DATE"));
    if (t.seekExact(date) && !t.isDeleted())
        return true;
    if (!t.appendBlank() || !t.setField("DATE", date) || !t.setField("LUNAR", lunar)) {
        if (error)
            *error = t.errorText();
        // The half-filled row is given up here, after the error text was read, so that no day
        // without its date stays behind.
        dq::takeBack(t);
        return false;
    }
    if (!dq::storeRow(t, error))
        return false;
    return true;
}

QString dateText(int y, int m, int d) { return QDate(y, m, d).toString(QStringLiteral("yyyy.MM.dd")); }

} // namespace

// One digit is enough to make a slot filled: "  :30" is not free, while blanks, ":" and "  :  "
// are.
bool PlannerSlot::free() const { return time.trimmed().isEmpty() || time == kFreeTime || time.trimmed() == ":"; }

QString PlannerLogic::summary(const QString &memo)
{
    const QString joined = xMemoJoin(memo, 0);
    QString out;
    int bytes = 0;
    // Measured one character at a time, because a Korean one takes two bytes: with 45 bytes taken,
    // a two-byte character would make 47, so the text ends at 45 rather than with half a
    // character.
    for (const QChar c : joined) {
        const int b = xByteLen(QString(c));
        if (bytes + b > kSummaryBytes)
            break;
        out += c;
        bytes += b;
    }
    return out;
}

QString PlannerLogic::eventLine(const QString &content, const QString &remark, const QString &note)
{
    // A note without a remark is dropped: "A", "", "N" gives "A", whereas "A", "R", "N" gives
    // "(A/N)R".
    const QString c = content.trimmed(), r = remark.trimmed(), n = note.trimmed();
    if (r.isEmpty())
        return c;
    return n.isEmpty() ? "(" + c + ")" + r : "(" + c + "/" + n + ")" + r;
}

QString PlannerLogic::withLineLast(const QString &memo, const QString &line)
{
    // Removing equal lines first makes a repeated import harmless. The blank lines at the end go
    // too, so the new line follows the last text: "A", "B" and two empty lines with the line "a"
    // give "B", "a". An empty memo becomes the line alone.
    QStringList kept;
    for (const QString &l : memoLines(memo))
        if (l.trimmed().compare(line.trimmed(), Qt::CaseInsensitive) != 0)
            kept << l;
    while (!kept.isEmpty() && kept.last().trimmed().isEmpty())
        kept.removeLast();
    kept << line;
    return kept.join(QStringLiteral("\r\n"));
}

int PlannerLogic::sortSlots(QVector<PlannerSlot> &pairs, const QString &leftTime)
{
    // Comparing the times as text is enough, since "HH:MM" has a fixed width. Time and text move
    // as one pair: "10:00", free, "09:00" becomes "09:00", free, "10:00" in the first round and
    // "09:00", "10:00", free in the second.
    for (int i = 0; i < pairs.size() - 1; ++i)
        for (int j = i + 1; j < pairs.size(); ++j)
            if (!pairs[j].free() && (pairs[i].free() || pairs[i].time > pairs[j].time))
                std::swap(pairs[i], pairs[j]);
    // A time left blank must end here, or the search below could match the first free slot. With
    // two equal times the first one is returned.
    if (PlannerSlot{leftTime, {}}.free())
        return -1;
    for (int i = 0; i < pairs.size(); ++i)
        if (pairs[i].time == leftTime)
            return i;
    return -1;
}

QVector<PlannerSlot> PlannerLogic::readSlots(Dataset &table)
{
    QVector<PlannerSlot> pairs(kSlots);
    // The time keeps its blanks, while the text is trimmed; a caller that compares an edit with
    // the stored text has to trim its side as well.
    for (int i = 0; i < kSlots; ++i)
        pairs[i] = {table.field(slotName('H', i)), table.field(slotName('T', i)).trimmed()};
    return pairs;
}

bool PlannerLogic::writeSlots(Dataset &table, const QVector<PlannerSlot> &pairs, QString *why,
                              const dq::RowAsRead &asRead)
{
    // A day row deleted on another PC is not written into, nor one saved there since it was
    // shown; a store the disk refused is taken back.
    if (!dq::beginRowChange(table, {}, {}, why, asRead))
        return false;
    // A list shorter than 30 leaves the remaining columns as they are. One refused field takes the
    // whole row back, so sorted and unsorted pairs are not mixed in it.
    for (int i = 0; i < kSlots && i < pairs.size(); ++i)
        if (!table.setField(slotName('H', i), pairs[i].time) || !table.setField(slotName('T', i), pairs[i].text)) {
            dq::takeBack(table, why);
            return false;
        }
    return dq::storeRow(table, why);
}

QStringList PlannerLogic::monthlyDates(int year, const QString &dayText, QStringList *skippedMonths, QString *error)
{
    const QString t = dayText.trimmed();
    bool ok = false;
    const int day = t.toInt(&ok);
    // 32 passes as the mark for the last day of the month; text that is no number fails through
    // ok.
    if (!ok || day < 1 || day > 32) {
        if (error)
            *error = QStringLiteral("행사일자는 01일부터 31일까지 입력하십시오.\r매월 말일은 '32'로 입력합니다.");
        return {};
    }
    QStringList dates;
    for (int m = 1; m <= 12; ++m) {
        // Day 31 gives seven dates and reports months 2, 4, 6, 9 and 11 as skipped. Day 32 skips
        // none: February gives the 29th in 2024 and the 28th in 2023.
        const int last = QDate(year, m, 1).daysInMonth();
        if (day == 32)
            dates << dateText(year, m, last);
        else if (day <= last)
            dates << dateText(year, m, day);
        else if (skippedMonths)
            *skippedMonths << QStringLiteral("%1월").arg(m);
    }
    return dates;
}

PlannerResult PlannerLogic::writeMonthly(Dataset &yearTable, int year, const QString &dayText, const QString &content)
{
    PlannerResult r;
    const QString line = content.trimmed();
    if (line.isEmpty())
        return {false, QStringLiteral("기념내용을 입력하십시오."), 0, 0};
    QStringList skipped;
    const QStringList dates = monthlyDates(year, dayText, &skipped, &r.message);
    if (dates.isEmpty())
        return {false, r.message, 0, 0};
    // Each date is stored on its own, so a failure in one month leaves the earlier months written
    // and r.written tells how many.
    for (const QString &d : dates) {
        if (!standOnDay(yearTable, d, lunarOf(d), &r.message)
            || !writeMemo(yearTable, withLineLast(yearTable.field("MEMO1"), line), &r.message)) {
            r.ok = false;
            return r;
        }
        ++r.written;
    }
    // Skipped months are no failure: ok stays true although a message is set, so callers must not
    // take a message as an error.
    r.skipped = int(skipped.size());
    if (!skipped.isEmpty())
        r.message = QStringLiteral("%1일이 없는 달은 건너뛰었습니다: %2").arg(dayText.trimmed(), skipped.join(", "));
    return r;
}

bool PlannerLogic::addLine(Dataset &yearTable, const QString &solarDate, const QString &lunarText, const QString &line,
                           QString *error)
{
    // The order of the two calls matters: MEMO1 may be read only once the table stands on the row
    // of the date. lunarText is used just for an appended row; an existing one keeps its LUNAR.
    return standOnDay(yearTable, solarDate, lunarText, error)
           && writeMemo(yearTable, withLineLast(yearTable.field("MEMO1"), line), error);
}

PlannerResult PlannerLogic::importEvents(Dataset &dqms, Dataset &yearTable, int year)
{
    PlannerResult r;
    const QString y = QString::number(year), prev = QString::number(year - 1);
    dqms.setOrder(1);
    for (dqms.first(); !dqms.eof(); dqms.next()) {
        // The table is walked here without relying on a filter, so rows not marked annual are
        // passed over and not counted as skipped.
        if (dqms.field("DQMS05").trimmed() != QLatin1String("Y"))
            continue;
        const QString md = dqms.field("DQMS02M").trimmed();
        const QString line = eventLine(dqms.field("DQMS04"), dqms.field("DQMS06"), dqms.field("DQMS08"));
        if (line.isEmpty()) {
            ++r.skipped;
            continue;
        }
        QList<std::pair<QString, QString>> days; // solar, lunar text
        // A mark other than this one, a blank included, is treated as lunar.
        if (dqms.field("DQMS03").trimmed() == QStringLiteral("양")) {
            const QString date = y + "." + md;
            if (!QDate::fromString(date, QStringLiteral("yyyy.MM.dd")).isValid()) {
                ++r.skipped;
                continue;
            }
            days << std::pair{date, lunarOf(date)};
        } else {
            QString lunar = y + "." + md;
            QString solar = solarOf(lunar);
            // A late lunar date can fall into the next solar year. For 2024 and "12.15", lunar
            // 2024.12.15 is 2025.01.14, so lunar 2023.12.15 is taken, which is 2024.01.25.
            if (solar != kNoDate && solar.left(4) > y) {
                lunar = prev + "." + md;
                solar = solarOf(lunar);
            }
            // One solar year can hold the same lunar day twice: lunar 2023.12.01 is 2024.01.11 and
            // lunar 2024.12.01 is 2024.12.31. The comparison with solar keeps a day from being
            // added twice when the step above already moved to the previous year.
            const QString lunar2 = prev + "." + md;
            const QString solar2 = solarOf(lunar2);
            if (solar != kNoDate && solar.left(4) == y)
                days << std::pair{solar, lunar};
            if (solar2 != kNoDate && solar2.left(4) == y && solar2 != solar)
                days << std::pair{solar2, lunar2};
            // An event whose two conversions both succeed but miss this year does not occur in it,
            // so it is dropped without being counted; a failed conversion is counted.
            if (days.isEmpty() && (solar == kNoDate || solar2 == kNoDate)) {
                ++r.skipped;
                continue;
            }
        }
        // A failed write ends the import with the earlier days stored. Running it again does not
        // double them, as addLine replaces an equal line.
        for (const auto &[solar, lunar] : days) {
            if (!addLine(yearTable, solar, lunar, line, &r.message)) {
                r.ok = false;
                return r;
            }
            ++r.written;
        }
    }
    r.message = QStringLiteral("연중행사에 등록된 행사를 가져왔습니다.");
    if (r.skipped > 0)
        r.message += QStringLiteral("\r날짜를 바꿀 수 없는 행사 %1건은 건너뛰었습니다.").arg(r.skipped);
    return r;
}

PlannerResult PlannerLogic::addDay(Dataset &yearTable, int year, const QString &monthDay, bool *added)
{
    const QString date = QString::number(year) + "." + monthDay.trimmed();
    // Checked together with the year, so "02.29" is accepted for 2024 and refused for 2023.
    if (!QDate::fromString(date, QStringLiteral("yyyy.MM.dd")).isValid())
        return {false, QStringLiteral("%1 은(는) 없는 날짜입니다.\r확인 후 다시 입력바랍니다.").arg(date), 0, 0};
    yearTable.setOrder(QStringLiteral("DATE"));
    const bool exists = yearTable.seekExact(date) && !yearTable.isDeleted();
    // Set before the append is tried, so it means something only when the result is ok.
    if (added)
        *added = !exists;
    // The default result is ok with nothing written; the table already stands on the existing row.
    if (exists)
        return {};
    QString error;
    if (!standOnDay(yearTable, date, lunarOf(date), &error))
        return {false, error, 0, 0};
    return {true, QString(), 1, 0};
}

bool PlannerLogic::standOnDate(Dataset &yearTable, const QString &date, QString *error)
{
    return standOnDay(yearTable, date, lunarOf(date), error);
}

PlannerResult PlannerLogic::recomputeLunar(Dataset &yearTable)
{
    PlannerResult r;
    for (yearTable.first(); !yearTable.eof(); yearTable.next()) {
        const QString lunar = lunarOf(yearTable.field("DATE"));
        // Rows that are right already are neither locked nor counted, so written is the number of
        // rows changed.
        if (yearTable.field("LUNAR") == lunar)
            continue;
        if (!yearTable.lockRecord() || !yearTable.setField("LUNAR", lunar) || !yearTable.unlockRecord()) {
            r.ok = false;
            r.message = yearTable.errorText();
            break;
        }
        ++r.written;
    }
    // One commit covers the whole walk and is also reached after a failure, for the rows changed
    // before it.
    yearTable.commit();
    return r;
}

QString PlannerLogic::lunarOf(const QString &solarDate)
{
    // The call needs a variable for the leap flag, but its value is dropped here. "N" asks for
    // solar to lunar, and solarOf asks for the reverse with "R".
    bool leap = false;
    return ConvertLunarText(solarDate, leap, QStringLiteral("N"));
}

QString PlannerLogic::solarOf(const QString &lunarDate)
{
    bool leap = false;
    return ConvertLunarText(lunarDate, leap, QStringLiteral("R"));
}
