/*
 * Keeps the anniversary rows of DQMS and the lines they put into the year planner in step.
 * saveAnniversary() checks the date, holds and compares an existing row, writes the planner lines
 * and stores the row last, taking the lines back when storing fails; deleteAnniversary() also
 * handles the planner first. Both reach the planner through updatePlannerLine(), which knows an
 * entry by its text alone. The date functions turn a solar or lunar date into this year's day, and
 * refreshCustomerCopies() brings the mailing data in a customer's rows up to date.
 */
#include "customers/siderecords/DQDaysLogic.h"

#include "Dataset.h"
#include "foundation/RowChange.h"
#include "DQCalendarLogic.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>

#include <utility>
#include <vector>

namespace {

QString daysEngineText(const dq::xbase::Dataset &table)
{
    const QString opener = xOpenTableMessage(table);
    return opener.isEmpty() ? table.errorText() : opener;
}

} // namespace

bool DQDaysLogic::refreshCustomerCopies(const QString &dataFolder, const QString &kind, const QString &code,
                                        const aDMRecord &copy, int *count, QString *error)
{
    if (count)
        *count = 0;
    dq::xbase::Dataset dqms;
    if (!OpenTableDQMS(dataFolder, dqms, false, false)) {
        if (error)
            *error = daysEngineText(dqms);
        // The message has been taken from the dataset by now, so closing it cannot lose the
        // reason.
        dqms.close();
        return false;
    }
    const bool ok = refreshCustomerCopies(dqms, kind, code, copy, count, error);
    dqms.close();
    return ok;
}

bool DQDaysLogic::refreshCustomerCopies(dq::xbase::Dataset &dqms, const QString &kind, const QString &code,
                                        const aDMRecord &copy, int *count, QString *error)
{
    if (count)
        *count = 0;
    // Leaves the caller's table without a pending change, a record lock or a scope; the message is
    // read first, before these calls work on the same dataset.
    auto fail = [&] {
        if (error)
            *error = daysEngineText(dqms);
        dqms.cancelChanges();
        dqms.unlockRecord();
        dqms.clearScope();
        return false;
    };
    if (!dqms.setOrder(QStringLiteral("DQMS01")))
        return fail();

    const QString key = kind + code;
    // DQMS00 and DQMS01 are not in this list, so a rewritten row keeps the customer key by which
    // the walk finds it.
    const std::vector<std::pair<const char *, QString>> values = {
        {"DQMS06", copy.Name},       {"DQDM13", kind},           {"DQDM08", copy.WorkTel},
        {"DQDM09", copy.HomeTel},    {"DQDM11", copy.Mobile},    {"DQDM12", copy.Category},
        {"DQDM21", copy.WorkZip},    {"DQDM22", copy.WorkAddr1}, {"DQDM23", copy.WorkAddr2},
        {"DQDM24", copy.Company},    {"DQDM25", copy.Department}, {"DQDM26", copy.Title},
        {"DQDM31", copy.HomeZip},    {"DQDM32", copy.HomeAddr1}, {"DQDM33", copy.HomeAddr2},
        {"DQDM39", copy.AddressChoice}, {"DQDM49", copy.SmsFlag},
    };

    // The rows of this customer, in tag order; the scope ends the walk at the last of them.
    if (!dqms.setScope(key))
        return fail();
    const bool any = !dqms.eof();
    while (any && !dqms.eof()) {
        // Both are compared as whole strings, so code must come in exactly the form in which
        // field() returns DQMS00.
        const bool own = dqms.field(QStringLiteral("DQMS00")) == code && dqms.field(QStringLiteral("DQDM13")) == kind;
        if (own) {
            if (!dqms.lockRecord())
                return fail();
            for (const auto &[column, value] : values)
                if (!dqms.setField(QString::fromLatin1(column), value)) {
                    dqms.cancelChanges();
                    dqms.unlockRecord();
                    return fail();
                }
            if (!dqms.unlockRecord() || !dqms.commit())
                return fail();
            if (count)
                ++*count;
        }
        // At the last row next() fails as well; only a failure without the end being reached is an
        // engine error.
        if (!dqms.next() && !dqms.eof())
            return fail();
    }
    // The table belongs to the caller, who would otherwise go on seeing just this customer's rows.
    dqms.clearScope();
    return true;
}

// ---- Dates ---------------------------------------------------------------------------------------

namespace {

// The conversion's answer for a date it cannot place; callers compare with it before they use a
// result.
const QString kNoDate = QStringLiteral("0000.00.00");

bool isLunar(const QString &calendar) { return calendar.trimmed() == QStringLiteral("음"); }

// For "2024.05.17" the pairs 0/4, 5/2 and 8/2 give 2024, 5 and 17; text that is no number gives
// -1, which the month and day checks refuse.
int part(const QString &date, int from, int length)
{
    bool ok = false;
    const int v = date.mid(from, length).toInt(&ok);
    return ok ? v : -1;
}

// Tests the form only: "2024.99.99" passes here and is left to the calendar checks.
bool shaped(const QString &date)
{
    static const QRegularExpression re(QStringLiteral("^\\d{4}\\.\\d{2}\\.\\d{2}$"));
    return re.match(date).hasMatch();
}

QString dateText(int y, int m, int d)
{
    return QStringLiteral("%1.%2.%3").arg(y, 4, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0')).arg(d, 2, 10, QLatin1Char('0'));
}

} // namespace

bool DQDaysLogic::isBlankDate(const QString &date)
{
    for (const QChar c : date)
        if (c.isDigit())
            return false;
    return true;
}

// A blank date is told apart first, because it gets a request to enter a date instead of the
// message that quotes a wrong one.
bool DQDaysLogic::checkDate(const QString &date, const QString &calendar, QString *error)
{
    auto refuse = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (isBlankDate(date))
        return refuse(QStringLiteral("날짜를 입력하십시오.\r\r확인 후 다시 작업바랍니다."));
    const QString bad = QStringLiteral("날짜가 올바르지 않습니다. ( %1 )\r\r확인 후 다시 작업바랍니다.").arg(date);
    if (!shaped(date))
        return refuse(bad);
    const int y = part(date, 0, 4), m = part(date, 5, 2), d = part(date, 8, 2);
    if (calendar.trimmed() == QStringLiteral("양")) {
        // QDate knows the month lengths and leap years, so 2023.02.29 is refused and 2024.02.29
        // accepted.
        if (y < 1 || !QDate(y, m, d).isValid())
            return refuse(bad);
        return true;
    }
    // A lunar month has 29 or 30 days. Day 30 is let through for each month, since lunarToSolar()
    // moves it to the 29th where the month is shorter.
    if (m < 1 || m > 12 || d < 1 || d > 30)
        return refuse(bad);
    // Asked with day 1, so that the answer depends on whether the table covers the year and month
    // and not on the length of the month.
    if (lunarToSolar(dateText(y, m, 1)) == kNoDate)
        return refuse(QStringLiteral("음력 날짜는 1901년부터 2050년까지만 처리할 수 있습니다. ( %1 )").arg(date));
    return true;
}

QString DQDaysLogic::dayInYear(const QString &date, int year)
{
    // Takes the month and day with the leading dot: "2020.02.29" gives ".02.29", which becomes
    // "2023.02.28" for 2023 and "2024.02.29" for 2024.
    QString monthDay = date.mid(4, 6);
    if (monthDay == QLatin1String(".02.29") && !QDate::isLeapYear(year))
        monthDay = QStringLiteral(".02.28");
    return QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0')) + monthDay;
}

QString DQDaysLogic::lunarToSolar(const QString &lunarDate)
{
    bool leap = false;
    QString solar = ConvertLunarText(lunarDate, leap, QStringLiteral("R"));
    // A failed 30th is tried once more as the 29th. For a year outside the table the second try
    // fails as well, and the caller gets kNoDate.
    if (solar == kNoDate && lunarDate.mid(8, 2) == QLatin1String("30"))
        solar = ConvertLunarText(lunarDate.left(8) + QStringLiteral("29"), leap, QStringLiteral("R"));
    return solar;
}

DQDaysLogic::CopyDates DQDaysLogic::copyDates(const QString &date, const QString &calendar, int thisYear)
{
    CopyDates c;
    bool leap = false;
    if (calendar.trimmed() == QStringLiteral("양")) {
        c.solar = dayInYear(date, thisYear);
        c.lunar = ConvertLunarText(c.solar, leap, QStringLiteral("N"));
        return c;
    }
    // Lunar or unknown: this lunar year's day; when that falls in next solar year, last
    // lunar year's day is this year's.
    c.lunar = dayInYear(date, thisYear);
    c.solar = lunarToSolar(c.lunar);
    // For thisYear 2024, lunar 2024.12.20 falls on 2025.01.19, so lunar 2023.12.20 is taken
    // instead, which is 2024.01.30.
    if (c.solar != kNoDate && part(c.solar, 0, 4) > thisYear) {
        c.lunar = dayInYear(date, thisYear - 1);
        c.solar = lunarToSolar(c.lunar);
    }
    return c;
}

QString DQDaysLogic::yearsText(const QString &date, int thisYear)
{
    // The first year counts as 1: a date in 1990 gives 35 in 2024.
    return xIntToStrPad(thisYear - part(date, 0, 4) + 1, 3);
}

// ---- Year planner lines --------------------------------------------------------------------------

QString DQDaysLogic::plannerLineText(const QString &title, const QString &note, const QString &name)
{
    // Gives "(Wedding/Gift)Name", or "(Wedding)Name" without a note. Removal looks for this same
    // text, so a change of the format would leave the lines already in the planner unfound.
    QString line = QLatin1Char('(') + title.trimmed();
    if (!note.trimmed().isEmpty())
        line += QLatin1Char('/') + note.trimmed();
    return line + QLatin1Char(')') + name.trimmed();
}

QString DQDaysLogic::removeLine(const QString &memo, const QString &line, bool *removed)
{
    QString t = memo;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = t.split(QLatin1Char('\n'));
    bool done = false;
    // Stops at the first match, because two anniversaries may have put equal lines on one day and
    // the other one keeps its own.
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].compare(line, Qt::CaseInsensitive) == 0) {
            lines.removeAt(i);
            done = true;
            break;
        }
    if (removed)
        *removed = done;
    // Without a match the memo goes back as it came, line ends included; otherwise the lines are
    // joined with CR LF.
    return done ? lines.join(QLatin1String("\r\n")) : memo;
}

bool DQDaysLogic::updatePlannerLine(const QString &dataFolder, const QString &action, const QString &date,
                                    const QString &title, const QString &note, const QString &name,
                                    const QString &calendar, QString *error)
{
    const QString line = plannerLineText(title, note, name);
    if (!shaped(date))
        return true; // names no day and no year table
    // The table is chosen by the year written in date, also for a lunar date whose solar day lies
    // in the next year. Adding and removing follow the same rule and so meet in the same table.
    const int year = part(date, 0, 4);
    const QString day = isLunar(calendar) ? lunarToSolar(date) : date;
    if (day == kNoDate)
        return true;

    dq::xbase::Dataset t;
    auto fail = [&] {
        if (error)
            *error = daysEngineText(t);
        t.close();
        return false;
    };
    if (!OpenTableTimeYear(dataFolder, t, true, false, year) || !t.setOrder(QStringLiteral("DATE")))
        return fail();
    const QString memoColumn = QStringLiteral("MEMO1");
    if (action == QLatin1String("A")) {
        if (!t.seekExact(day)) {
            // A failed seek can mean a missing day or an engine error; only the missing day may
            // lead to a new row.
            if (!t.lastError().isOk())
                return fail();
            bool leap = false;
            if (!t.appendBlank() || !t.setField(QStringLiteral("DATE"), day)
                || !t.setField(QStringLiteral("LUNAR"), ConvertLunarText(day, leap, QStringLiteral("N")))
                || !t.unlockRecord() || !t.commit())
                return fail();
        }
        // The memo is read under the lock, so a line that another PC adds meanwhile is not
        // overwritten. A day row just created was released above and is locked again here like an
        // older one.
        if (!t.lockRecord())
            return fail();
        const QString memo = t.field(memoColumn);
        // An empty memo takes the line alone, which avoids a blank first line.
        const QString text = memo.trimmed().isEmpty() ? line : memo + QStringLiteral("\r\n") + line;
        if (!t.setField(memoColumn, text) || !t.unlockRecord() || !t.commit())
            return fail();
    } else {
        if (!t.seekExact(day)) {
            t.close();
            return t.lastError().isOk() || fail();
        }
        if (!t.lockRecord())
            return fail();
        bool removed = false;
        const QString text = removeLine(t.field(memoColumn), line, &removed);
        // Nothing was changed, so the lock is given back and the summary needs no rebuilding.
        if (!removed) {
            t.unlockRecord();
            t.close();
            return true;
        }
        if (!t.setField(memoColumn, text) || !t.unlockRecord() || !t.commit())
            return fail();
    }

    // The day as it stands now: gone when empty, its summary rebuilt otherwise.
    if (t.seekExact(day)) {
        if (!t.lockRecord())
            return fail();
        // Read again because the lock was released after the write: another PC may have added a
        // line since, and the day must then neither be deleted nor get an outdated summary.
        const QString memo = t.field(memoColumn);
        if (memo.trimmed().isEmpty()) {
            if (!t.deleteRecord() || !t.unlockRecord() || !t.commit())
                return fail();
        } else if (!t.setField(QStringLiteral("STR1"), xMemoJoin(memo, 0)) || !t.unlockRecord() || !t.commit()) {
            return fail();
        }
    }
    t.close();
    return true;
}

// ---- Anniversaries -------------------------------------------------------------------------------

aDMRecord DQDaysLogic::readPersonCopy(dq::xbase::Dataset &master, const QString &code)
{
    // A table that is not open or a code that is not found gives the empty record, not an error.
    aDMRecord r;
    if (!master.isOpen() || !master.seekExact(code))
        return r;
    auto f = [&](const char *c) { return master.field(QString::fromLatin1(c)); };
    // The column numbers differ between the tables: DQM27, DQM34, DQM12 and DQM04 end up in
    // DQDM08, DQDM09, DQDM11 and DQDM12, while the address columns 21 to 26 and 31 to 33 keep
    // their numbers.
    r.Name = f("DQM01");
    r.Sex = f("DQM03");
    r.WorkTel = f("DQM27");
    r.HomeTel = f("DQM34");
    r.Mobile = f("DQM12");
    r.Category = f("DQM04");
    r.WorkZip = f("DQM21");
    r.WorkAddr1 = f("DQM22");
    r.WorkAddr2 = f("DQM23");
    r.Company = f("DQM24");
    r.Department = f("DQM25");
    r.Title = f("DQM26");
    r.HomeZip = f("DQM31");
    r.HomeAddr1 = f("DQM32");
    r.HomeAddr2 = f("DQM33");
    r.AddressChoice = f("DQM39");
    r.SmsFlag = f("DQM49");
    return r;
}

const QStringList &DQDaysLogic::editedColumns()
{
    // These are the columns filled from Entry: date, calendar, title, note and recurring. Another
    // PC's change to a column not listed here would not stop a save.
    static const QStringList c = {"DQMS02", "DQMS03", "DQMS04", "DQMS08", "DQMS05"};
    return c;
}

const QString DQDaysLogic::kChangedElsewhereText = dq::changedElsewhereText(QStringLiteral("이 기념일을"));

bool DQDaysLogic::saveAnniversary(dq::xbase::Dataset &dqms, bool isNew, const Entry &entry, const Context &c,
                                  const aDMRecord &copy, QString *error, const dq::RowAsRead *shown)
{
    if (!checkDate(entry.date, entry.calendar, error))
        return false;
    // An edit works on the row the table stands on, so without a current row there is nothing to
    // change.
    if (!isNew && (dqms.recNo() == 0 || dqms.eof())) {
        if (error)
            *error = QStringLiteral("수정할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.");
        return false;
    }
    auto fail = [&] {
        if (error && error->isEmpty())
            *error = daysEngineText(dqms);
        return false;
    };

    // A changed row is held from here on, and looked at first: a row another PC deleted
    // meanwhile gets nothing written, neither itself nor a planner line.
    if (!isNew && !dq::beginRowChange(dqms, QStringLiteral("DQMS01"), c.customerKey, error))
        return false;
    // Another PC's save of the anniversary since the edit began stands: nothing is written.
    if (!isNew && shown && shown->changedIn(dqms)) {
        dq::takeBack(dqms);
        if (error)
            *error = kChangedElsewhereText;
        return false;
    }
    // An edited row is already held at this point and must be given back; a new one has not been
    // appended yet.
    auto plannerFailed = [&] {
        if (!isNew)
            dq::takeBack(dqms);
        return false;
    };
    // Planner lines: the old line (as stored) leaves its day, the new one goes onto its own.
    const QString oldDate = dqms.field(QStringLiteral("DQMS02")), oldTitle = dqms.field(QStringLiteral("DQMS04")),
                  oldNote = dqms.field(QStringLiteral("DQMS08")), oldName = dqms.field(QStringLiteral("DQMS06")),
                  oldCalendar = dqms.field(QStringLiteral("DQMS03"));
    // A new recurring anniversary of 1990.05.17 saved in 2024 gets a line on that day and another
    // on 2024.05.17; when both years are equal, one line is enough.
    const bool thisYearToo = isNew && entry.recurring && part(entry.date, 0, 4) != c.thisYear;
    if (!isNew) {
        // The stored values are used, the name included, because the planner line was built from
        // them and the customer may have been renamed since.
        if (!updatePlannerLine(c.dataFolder, QStringLiteral("D"), oldDate, oldTitle, oldNote, oldName, oldCalendar,
                               error))
            return plannerFailed();
    }
    if (!updatePlannerLine(c.dataFolder, QStringLiteral("A"), entry.date, entry.title, entry.note, c.customerName,
                           entry.calendar, error))
        return plannerFailed();
    if (thisYearToo
        && !updatePlannerLine(c.dataFolder, QStringLiteral("A"), dayInYear(entry.date, c.thisYear), entry.title,
                              entry.note, c.customerName, entry.calendar, error))
        return plannerFailed();
    // A row that could not be stored takes its planner lines back, so that the next try
    // does not put them on their days twice.
    auto undoPlanner = [&] {
        // These calls pass no error pointer, so the reason why the row could not be stored stays
        // in *error.
        updatePlannerLine(c.dataFolder, QStringLiteral("D"), entry.date, entry.title, entry.note, c.customerName,
                          entry.calendar);
        if (thisYearToo)
            updatePlannerLine(c.dataFolder, QStringLiteral("D"), dayInYear(entry.date, c.thisYear), entry.title,
                              entry.note, c.customerName, entry.calendar);
        if (!isNew)
            updatePlannerLine(c.dataFolder, QStringLiteral("A"), oldDate, oldTitle, oldNote, oldName, oldCalendar);
    };

    const CopyDates dates = copyDates(entry.date, entry.calendar, c.thisYear);
    // A new row is appended only after the planner lines are written, so a planner failure leaves
    // no blank row behind.
    if (isNew ? !dqms.appendBlank() : !dqms.lockRecord())
        return fail();
    // For a date of 1990.05.17 DQMS02M holds "05.17". The key splits into its kind letter for
    // DQDM13 and the code for DQMS00, the two columns by which refreshCustomerCopies() recognises
    // the row later.
    const std::vector<std::pair<const char *, QString>> values = {
        {"DQMS00", c.customerKey.mid(1, 10)}, {"DQMS01", c.customerKey},    {"DQMS02", entry.date},
        {"DQMS02M", entry.date.mid(5, 5)},    {"DQMS03", entry.calendar},    {"DQMS04", entry.title},
        {"DQMS08", entry.note},               {"DQMS05", entry.recurring ? QStringLiteral("Y") : QStringLiteral("N")},
        {"DQMS06", c.customerName},           {"DQDM04", yearsText(entry.date, c.thisYear)},
        {"DQDM05", dates.solar},              {"DQDM06", dates.lunar},       {"DQDM13", c.customerKey.left(1)},
        {"DQDM02", copy.Sex},                 {"DQDM08", copy.WorkTel},      {"DQDM09", copy.HomeTel},
        {"DQDM11", copy.Mobile},              {"DQDM12", copy.Category},     {"DQDM21", copy.WorkZip},
        {"DQDM22", copy.WorkAddr1},           {"DQDM23", copy.WorkAddr2},    {"DQDM24", copy.Company},
        {"DQDM25", copy.Department},          {"DQDM26", copy.Title},        {"DQDM31", copy.HomeZip},
        {"DQDM32", copy.HomeAddr1},           {"DQDM33", copy.HomeAddr2},    {"DQDM39", copy.AddressChoice},
        {"DQDM49", copy.SmsFlag},
    };
    for (const auto &[column, value] : values)
        if (!dqms.setField(QString::fromLatin1(column), value)) {
            // The row is taken back before the planner is restored; a half-filled row must not be
            // stored.
            dq::takeBack(dqms, error);
            undoPlanner();
            return false;
        }
    if (!dq::storeRow(dqms, error)) {
        undoPlanner();
        return false;
    }
    return true;
}

bool DQDaysLogic::deleteAnniversary(dq::xbase::Dataset &dqms, const Context &c, QString *error)
{
    if (dqms.recNo() == 0 || dqms.eof()) {
        if (error)
            *error = QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.");
        return false;
    }
    // Read before anything is removed, since the planner lines can only be found by these texts.
    const QString date = dqms.field(QStringLiteral("DQMS02"));
    const QString title = dqms.field(QStringLiteral("DQMS04"));
    const QString note = dqms.field(QStringLiteral("DQMS08"));
    const QString name = dqms.field(QStringLiteral("DQMS06"));
    const QString calendar = dqms.field(QStringLiteral("DQMS03"));
    // The planner comes before the row: if it fails, the row is still there and the deletion can
    // be repeated, as a line already gone from its day is no failure.
    if (!updatePlannerLine(c.dataFolder, QStringLiteral("D"), date, title, note, c.customerName, calendar, error))
        return false;
    // Skipped when the date lies in this year, because both days would be the same and a second
    // removal could take an equal line of another anniversary.
    if (part(date, 0, 4) != c.thisYear
        && !updatePlannerLine(c.dataFolder, QStringLiteral("D"), dayInYear(date, c.thisYear), title, note, name,
                              calendar, error))
        return false;
    if (!dqms.lockRecord() || !dqms.deleteRecord() || !dqms.unlockRecord() || !dqms.commit()) {
        if (error)
            *error = daysEngineText(dqms);
        return false;
    }
    return true;
}
