#include "customers/siderecords/DQFamLogic.h"

#include "customers/siderecords/DQDaysLogic.h"
#include "customers/siderecords/SheetChange.h"

#include "Dataset.h"
#include "foundation/RowChange.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <algorithm>
#include <vector>

namespace {

using dq::xbase::Dataset;

QString famEngineText(const Dataset &table)
{
    const QString opener = xOpenTableMessage(table);
    return opener.isEmpty() ? table.errorText() : opener;
}

bool famFail(const Dataset &table, QString *error)
{
    if (error)
        *error = famEngineText(table);
    return false;
}

// Both tables of the family, on their key tags.
struct FamilyTables {
    Dataset dqms;
    Dataset fam;
    bool open(const QString &folder, QString *error)
    {
        if (!OpenTableDQMS(folder, dqms, true, false) || !dqms.setOrder(QStringLiteral("DQMS01")))
            return famFail(dqms, error);
        if (!OpenTableDQFAM(folder, fam, true, false) || !fam.setOrder(QStringLiteral("DQFAM01")))
            return famFail(fam, error);
        return true;
    }
};

bool deleteCurrent(Dataset &t, QString *error)
{
    if (!t.lockRecord() || !t.deleteRecord() || !t.unlockRecord() || !t.commit())
        return famFail(t, error);
    return true;
}

// A live row under key; a failed read is an error, a miss is not.
bool seekLive(Dataset &t, const QString &key, bool &found, QString *error, bool prefix = false)
{
    found = prefix ? t.seek(key) : t.seekExact(key);
    return found || t.lastError().isOk() || famFail(t, error);
}

} // namespace

bool DQFamLogic::isCalendar(const QString &calendar)
{
    const QString c = calendar.trimmed();
    return c.isEmpty() || c == QStringLiteral("양") || c == QStringLiteral("음");
}

QString DQFamLogic::rowChar(int row)
{
    return row <= 9 ? QString::number(row) : QString(QChar(u'A' + (row - 10)));
}

QString DQFamLogic::anniversaryKey(const QString &customerKey, int row)
{
    return customerKey + xPadRight(kBirthdayTitle, 20) + rowChar(row);
}

namespace {

// The member of the row fam stands on, as the sheet shows it.
FamilyMember readMember(Dataset &fam)
{
    FamilyMember m;
    m.relation = fam.field(QStringLiteral("DQFAM03")).trimmed();
    m.birthday = fam.field(QStringLiteral("DQFAM04"));
    m.calendar = fam.field(QStringLiteral("DQFAM05"));
    m.note = fam.field(QStringLiteral("DQFAM06")).trimmed();
    m.name = fam.field(QStringLiteral("DQFAM07")).trimmed();
    return m;
}

// The stored members of customerKey on fam (tag DQFAM01); empty members for free rows.
// present (when given): which rows a live family row holds.
bool readMembers(Dataset &fam, const QString &customerKey, DQFamLogic::Members &members,
                 std::array<bool, DQFamLogic::kRows> *present, QString *error)
{
    members = {};
    for (int row = 1; row <= DQFamLogic::kRows; ++row) {
        bool found = false;
        if (!seekLive(fam, customerKey + DQFamLogic::rowChar(row), found, error))
            return false;
        if (present)
            (*present)[row - 1] = found;
        if (found)
            members[row - 1] = readMember(fam);
    }
    return true;
}

// Whether a member typed into a row no member was stored in writes anything: a family row
// (a relation or a name) or an anniversary (a birthday).
bool writesNewMember(const FamilyMember &m)
{
    if (m.birthday == DQFamLogic::kRemoveDate)
        return false;
    return !m.relation.trimmed().isEmpty() || !m.name.trimmed().isEmpty() || !DQDaysLogic::isBlankDate(m.birthday);
}

// Begins the change of the row found (stored: under its lock, looked at again) or of a new one.
bool beginRow(Dataset &t, bool stored, const QString &keyColumn, const QString &key, QString *error)
{
    if (stored)
        return dq::beginRowChange(t, keyColumn, key, error);
    return t.appendBlank() || famFail(t, error);
}

// Writes member m into row (1-20) of the customer: the planner lines of its birthday, the
// birthday anniversary and the family row (see DQFamLogic::save).
bool writeMember(FamilyTables &t, const QString &dataFolder, const QString &customerKey, const QString &customerName,
                 const FamilyMember &m, int row, int thisYear, QString *error)
{
    const QString D = QStringLiteral("D"), A = QStringLiteral("A");
    const QString &kTitle = DQFamLogic::kBirthdayTitle;
    const QString annKey = DQFamLogic::anniversaryKey(customerKey, row);
    const bool blank = DQDaysLogic::isBlankDate(m.birthday);
    const bool remove = m.birthday == DQFamLogic::kRemoveDate;

    // The stored birthday's line leaves this year's day; a birthday kept gets its new one.
    bool stored = false;
    if (!seekLive(t.dqms, annKey, stored, error))
        return false;
    if (stored
        && !DQDaysLogic::updatePlannerLine(
            dataFolder, D, DQDaysLogic::dayInYear(t.dqms.field(QStringLiteral("DQMS02")), thisYear),
            t.dqms.field(QStringLiteral("DQMS04")), t.dqms.field(QStringLiteral("DQMS08")),
            t.dqms.field(QStringLiteral("DQMS06")), t.dqms.field(QStringLiteral("DQMS03")), error))
        return false;
    if (!blank && !remove
        && !DQDaysLogic::updatePlannerLine(dataFolder, A, DQDaysLogic::dayInYear(m.birthday, thisYear), kTitle,
                                           m.relation, customerName, m.calendar, error))
        return false;

    // The birthday anniversary.
    if (blank || remove) {
        if (stored && (!seekLive(t.dqms, annKey, stored, error) || (stored && !deleteCurrent(t.dqms, error))))
            return false;
    } else {
        if (!seekLive(t.dqms, annKey, stored, error))
            return false;
        if (!beginRow(t.dqms, stored, QStringLiteral("DQMS01"), customerKey, error))
            return false;
        // This year's day and age go with the birthday, so that the anniversary list's
        // range, which selects by DQDM05, finds it before the next yearly recalculation.
        const DQDaysLogic::CopyDates dates = DQDaysLogic::copyDates(m.birthday, m.calendar, thisYear);
        const bool ok = t.dqms.setField(QStringLiteral("DQMS01"), customerKey)
                        && t.dqms.setField(QStringLiteral("DQMS02"), m.birthday)
                        && t.dqms.setField(QStringLiteral("DQMS02M"), m.birthday.mid(5, 5))
                        && t.dqms.setField(QStringLiteral("DQMS03"), m.calendar)
                        && t.dqms.setField(QStringLiteral("DQMS04"), kTitle)
                        && t.dqms.setField(QStringLiteral("DQMS05"), QStringLiteral("Y"))
                        && t.dqms.setField(QStringLiteral("DQMS06"), customerName)
                        && t.dqms.setField(QStringLiteral("DQMS07"), DQFamLogic::rowChar(row))
                        && t.dqms.setField(QStringLiteral("DQMS08"), m.relation)
                        && t.dqms.setField(QStringLiteral("DQDM04"), DQDaysLogic::yearsText(m.birthday, thisYear))
                        && t.dqms.setField(QStringLiteral("DQDM05"), dates.solar)
                        && t.dqms.setField(QStringLiteral("DQDM06"), dates.lunar);
        if (!ok) {
            dq::takeBack(t.dqms, error);
            return false;
        }
        if (!dq::storeRow(t.dqms, error))
            return false;
    }

    // The family row.
    bool member = false;
    if (!seekLive(t.fam, customerKey + DQFamLogic::rowChar(row), member, error))
        return false;
    if (remove)
        return !member || deleteCurrent(t.fam, error);
    if (!member && m.relation.trimmed().isEmpty() && m.name.trimmed().isEmpty())
        return true;
    if (!beginRow(t.fam, member, QStringLiteral("DQFAM01"), customerKey, error))
        return false;
    const bool ok = t.fam.setField(QStringLiteral("DQFAM01"), customerKey)
                    && t.fam.setField(QStringLiteral("DQFAM02"), DQFamLogic::rowChar(row))
                    && t.fam.setField(QStringLiteral("DQFAM03"), m.relation)
                    && t.fam.setField(QStringLiteral("DQFAM04"), m.birthday)
                    && t.fam.setField(QStringLiteral("DQFAM05"), m.calendar)
                    && t.fam.setField(QStringLiteral("DQFAM06"), m.note)
                    && t.fam.setField(QStringLiteral("DQFAM07"), m.name);
    if (!ok) {
        dq::takeBack(t.fam, error);
        return false;
    }
    return dq::storeRow(t.fam, error);
}

} // namespace

const QString DQFamLogic::kChangedElsewhereText =
    dq::changedElsewhereText(QStringLiteral("이 고객의 가족사항을"), QStringLiteral("다시 고쳐서 저장하십시오."));
const QString DQFamLogic::kBusyText =
    QStringLiteral("다른 컴퓨터에서 이 고객의 가족사항을 저장하고 있습니다.\r\r잠시 후 다시 저장하십시오.");

bool DQFamLogic::load(const QString &dataFolder, const QString &customerKey, Members &members, QString *error)
{
    members = {};
    Dataset fam;
    if (!OpenTableDQFAM(dataFolder, fam, true, false) || !fam.setOrder(QStringLiteral("DQFAM01")))
        return famFail(fam, error);
    const bool ok = readMembers(fam, customerKey, members, nullptr, error);
    fam.close();
    return ok;
}

bool DQFamLogic::save(const QString &dataFolder, const QString &customerKey, const QString &customerName,
                      const Members &loaded, const Members &current, int thisYear, QString *error)
{
    // Every changed birthday is a real day before anything is written.
    for (int i = 0; i < kRows; ++i) {
        const FamilyMember &m = current[i];
        if (m == loaded[i])
            continue;
        if (!isCalendar(m.calendar)) {
            if (error)
                *error = QStringLiteral("%1번째 가족의 양/음: '양' 또는 '음'으로 입력하십시오.").arg(i + 1);
            return false;
        }
        if (DQDaysLogic::isBlankDate(m.birthday) || m.birthday == kRemoveDate)
            continue;
        QString why;
        if (!DQDaysLogic::checkDate(m.birthday, m.calendar, &why)) {
            if (error)
                *error = QStringLiteral("%1번째 가족의 생년월일: ").arg(i + 1) + why;
            return false;
        }
    }

    FamilyTables t;
    if (!t.open(dataFolder, error))
        return false;
    // The customer's members as stored now, held against other PCs' saves of them until every
    // row of this save is written.
    dq::SheetHold hold(t.fam, customerKey);
    if (!hold.take(kBusyText, error))
        return false;
    Members stored{};
    std::array<bool, kRows> present{};
    if (!readMembers(t.fam, customerKey, stored, &present, error))
        return false;

    // The row each changed member goes into (-1: nothing to write). Nothing is written before
    // every member has its row.
    std::array<int, kRows> into;
    into.fill(-1);
    std::array<bool, kRows> used{};
    std::vector<int> homeless;
    for (int i = 0; i < kRows; ++i) {
        const FamilyMember &m = current[i];
        if (m == loaded[i] || m == stored[i]) // unchanged here, or changed alike on the other PC
            continue;
        if (stored[i] == loaded[i]) {
            into[i] = i;
            used[i] = true;
            continue;
        }
        if (loaded[i] == FamilyMember{}) {
            // A new member, its row filled by another PC meanwhile: both members stay. One a
            // save of this sheet that stopped partway already stored elsewhere is not stored twice.
            if (std::find(stored.begin(), stored.end(), m) != stored.end())
                continue;
            if (writesNewMember(m))
                homeless.push_back(i);
            continue;
        }
        if (m.birthday == kRemoveDate && !present[i])
            continue; // removed here and there
        if (error)
            *error = present[i] ? kChangedElsewhereText : dq::kRowGoneText;
        return false;
    }
    for (const int i : homeless) {
        int free = -1;
        for (int j = 0; j < kRows && free < 0; ++j) {
            // Free in the table and on the sheet, and no birthday of its own in DQMS.DBF.
            if (present[j] || used[j] || !(loaded[j] == FamilyMember{}) || !(current[j] == FamilyMember{}))
                continue;
            bool anniversary = false;
            if (!seekLive(t.dqms, anniversaryKey(customerKey, j + 1), anniversary, error))
                return false;
            if (!anniversary)
                free = j;
        }
        if (free < 0) {
            if (error)
                *error = kChangedElsewhereText;
            return false;
        }
        into[i] = free;
        used[free] = true;
    }

    for (int i = 0; i < kRows; ++i)
        if (into[i] >= 0 && !writeMember(t, dataFolder, customerKey, customerName, current[i], into[i] + 1, thisYear, error))
            return false;
    return true;
}

bool DQFamLogic::deleteAllForCustomer(const QString &dataFolder, const QString &customerKey, int thisYear,
                                      QString *error)
{
    // A table the data folder does not hold has nothing of the customer's to delete.
    FamilyTables t;
    auto openOrMissing = [&](Dataset &table, bool (*open)(const QString &, Dataset &, bool, bool), const char *tag,
                             bool &present) {
        present = open(dataFolder, table, true, false) && table.setOrder(QString::fromLatin1(tag));
        return present || table.lastError().code() == dq::xbase::Status::Code::NotFound || famFail(table, error);
    };
    bool anniversaries = false, family = false;
    if (!openOrMissing(t.dqms, OpenTableDQMS, "DQMS01", anniversaries)
        || !openOrMissing(t.fam, OpenTableDQFAM, "DQFAM01", family))
        return false;
    return deleteAllForCustomer(dataFolder, customerKey, thisYear, anniversaries ? &t.dqms : nullptr,
                                family ? &t.fam : nullptr, error);
}

bool DQFamLogic::deleteAllForCustomer(const QString &dataFolder, const QString &customerKey, int thisYear,
                                      Dataset *anniversaries, Dataset *family, QString *error)
{
    while (anniversaries) {
        Dataset &dqms = *anniversaries;
        bool found = false;
        if (!seekLive(dqms, customerKey, found, error, true))
            return false;
        if (!found)
            break;
        const QString date = dqms.field(QStringLiteral("DQMS02"));
        const QString calendar = dqms.field(QStringLiteral("DQMS03"));
        const QString title = dqms.field(QStringLiteral("DQMS04"));
        const QString name = dqms.field(QStringLiteral("DQMS06"));
        const QString note = dqms.field(QStringLiteral("DQMS08"));
        if (!deleteCurrent(dqms, error))
            return false;
        const QString D = QStringLiteral("D");
        if (!DQDaysLogic::updatePlannerLine(dataFolder, D, date, title, note, name, calendar, error))
            return false;
        const QString today = DQDaysLogic::dayInYear(date, thisYear);
        if (today != date && !DQDaysLogic::updatePlannerLine(dataFolder, D, today, title, note, name, calendar, error))
            return false;
    }
    while (family) {
        bool found = false;
        if (!seekLive(*family, customerKey, found, error, true))
            return false;
        if (!found)
            break;
        if (!deleteCurrent(*family, error))
            return false;
    }
    return true;
}
