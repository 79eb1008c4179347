// The sheets of one customer on two PCs, each PC a process of its own on one folder: this PC
// opens the sheet (and, for a row, presses F3), the other PC changes the same sheet and saves
// first, then this PC saves its own change. Either both changes are stored, or this PC's save
// is refused with the message and writes nothing; what the other PC saved is never lost. The
// tables are read back after both saves (for the family, the members and their birthday
// anniversaries).
#include "CustomerTables.h"
#include "MessageRecorder.h"
#include "TestSupport.h"

#include "customers/companies/CorpMembers.h"
#include "customers/persons/PersonSave.h"
#include "customers/siderecords/DQDaysLogic.h"
#include "customers/siderecords/DQFamLogic.h"
#include "customers/siderecords/RelatedPersons.h"
#include "customers/siderecords/SheetChange.h"
#include "customers/siderecords/uDQDays.h"
#include "customers/siderecords/uDQFam.h"
#include "customers/siderecords/uDQRelMain.h"

#include "Dataset.h"
#include "Environment.h"
#include "uDQEvent.h"
#include "uLibDQ.h"
#include "xEdit.h"

#include <QApplication>
#include <QScopeGuard>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using dq::xbase::Dataset;

// The code is right-aligned in ten characters, and familyStored compares DQFAM01 and DQMS01 with
// kKey untrimmed, so the blanks are part of the key: "M" and "       136" give "M       136".
const QString kCode = "       136";
const QString kKey = "M" + kCode; // the family's and the anniversaries' customer key
const QString kName = "박영희";
constexpr int kYear = 2026;
// Its code takes the same ten-character form as kCode. It is also the key on which the employees'
// case of the hold test takes its SheetHold.
const EmployeeCompany kCompany{"        77", "(주)한빛", "", "", "", "", ""};

// What this PC's window holds while the user types.
struct Window {
    // The folder has to be set before a case's open runs, since the openers take it from here. The
    // tables a case opens stay open while the other PC saves, so this PC's save works from a
    // window opened earlier. The family cases leave all three tables closed and use loaded alone.
    QString folder;
    Dataset t;
    Dataset dqm;
    Dataset events;
    // What the sheet held when this PC opened it. The saves get these copies as the state to
    // compare with, so they must not be read again after the other PC's save, or the conflict
    // under test would vanish.
    DQFamLogic::Members loaded{};
    dq::RowAsRead shown;
    EmployeeEntry before;
    PersonFields shownRow;
    PersonFields shownInsurance;
};

// One row of the first test. The functions run in the order seed, open, otherSaves, save, stored,
// the third of them in a forked process. The window passed to open is the one passed to save,
// which is how the state read before the other PC's save reaches this PC's save.
struct SheetCase {
    const char *name;
    std::function<void(const QString &folder)> seed;        // stored before both PCs open the sheet
    std::function<bool(Window &)> open;                     // this PC opens the sheet (F3 on a row)
    std::function<bool(const QString &folder)> otherSaves;  // the other PC: opens, changes, saves
    std::function<bool(Window &, QString *error)> save;     // this PC's change and F12
    // When set, save must return false with exactly this text as its error, and expected then
    // describes what the other PC stored.
    QString refusal;                                        // empty: both changes are stored
    std::function<QStringList(const QString &folder)> stored; // what the tables hold afterwards
    QStringList expected;
};

// ---- Family -----------------------------------------------------------------------------------

FamilyMember member(const QString &relation, const QString &name, const QString &birthday)
{
    // The argument order differs from the order of the struct's fields: the birthday comes second
    // there and the name last. An empty birthday gives a member without an anniversary, which is
    // why the expected lists have no "ann" entry for such a row.
    return {relation, birthday, "양", "", name};
}

// Reads the sheet, changes it and saves it in one go, so the state it compares with is what is
// stored at that moment. This suits the seeds and the other PC; a window that read the sheet
// earlier goes through saveFamilyHere. A failed load returns false with the error already filled
// in.
bool saveFamily(const QString &folder, const std::function<void(DQFamLogic::Members &)> &change, QString *error = nullptr)
{
    DQFamLogic::Members loaded{};
    if (!DQFamLogic::load(folder, kKey, loaded, error))
        return false;
    // The change works on a copy: save needs the sheet as read and the sheet as edited side by
    // side to tell which rows the user touched.
    DQFamLogic::Members current = loaded;
    change(current);
    return DQFamLogic::save(folder, kKey, kName, loaded, current, kYear, error);
}

// "row:relation:name" of every stored member, and "row:relation:birthday" of every birthday
// anniversary of the customer (DQMS07, DQMS08, DQMS02), in key order.
QStringList familyStored(const QString &folder)
{
    // A table that cannot be opened gives a marker entry instead of an empty list, because an
    // empty list is a valid expectation (the family while its sheet is held) and would hide the
    // failure.
    QStringList out;
    Dataset fam, dqms;
    if (!OpenTableDQFAM(folder, fam, false, false) || !fam.setOrder("DQFAM01")
        || !OpenTableDQMS(folder, dqms, false, false) || !dqms.setOrder("DQMS01"))
        return {"<cannot open>"};
    // The index keeps the rows of one customer together, so the walk starts at the first match and
    // stops at the first other key. Without setOrder above, neither the seek nor the stop
    // condition would hold.
    for (bool more = fam.seek(kKey); more && !fam.eof() && fam.field("DQFAM01") == kKey; more = fam.next())
        out << "fam " + fam.field("DQFAM02") + ":" + fam.field("DQFAM03").trimmed() + ":" + fam.field("DQFAM07").trimmed();
    // DQMS also holds anniversaries typed by hand under the same customer key; the title test
    // leaves those out, so the list shows just what the family save is to keep in step with the
    // members.
    for (bool more = dqms.seek(kKey); more && !dqms.eof() && dqms.field("DQMS01") == kKey; more = dqms.next())
        if (dqms.field("DQMS04").trimmed() == DQFamLogic::kBirthdayTitle)
            out << "ann " + dqms.field("DQMS07") + ":" + dqms.field("DQMS08").trimmed() + ":" + dqms.field("DQMS02");
    return out;
}

// 부친 FAM92, born 1950.03.04, in the first row.
void seedFather(const QString &folder)
{
    // An ASSERT returns from this function alone, so the test wraps the seed in
    // ASSERT_NO_FATAL_FAILURE to stop there as well.
    ASSERT_TRUE(saveFamily(folder, [](DQFamLogic::Members &m) { m[0] = member("부친", "FAM92", "1950.03.04"); }));
}

// The other PC's change of the father's birthday.
bool fatherBornADayLaterElsewhere(const QString &folder)
{
    // Touches the birthday of row 1 and nothing else, so a following save can be judged by field:
    // the name stays FAM92 while the anniversary moves from 1950.03.04 to 1950.03.05.
    return saveFamily(folder, [](DQFamLogic::Members &m) { m[0].birthday = "1950.03.05"; });
}

// Keeps a copy of the rows in w.loaded and no table in the window, so whatever the other PC stores
// next is unknown to this PC until its save.
bool openFamily(Window &w) { return DQFamLogic::load(w.folder, kKey, w.loaded); }

// Unlike saveFamily, this does not load again: w.loaded dates from before the other PC's save, and
// passing it as the state read is what lets save notice that a row has changed since.
bool saveFamilyHere(Window &w, const std::function<void(DQFamLogic::Members &)> &change, QString *error)
{
    DQFamLogic::Members current = w.loaded;
    change(current);
    return DQFamLogic::save(w.folder, kKey, kName, w.loaded, current, kYear, error);
}

// ---- Related persons ----------------------------------------------------------------------------

const QString kRelOwner = RelatedPersons::ownerKey(kCode, "M");

bool openRelated(Dataset &t, const QString &folder, dq::RowAsRead *shown)
{
    // The third argument differs from the one the read-back helpers pass, as this table is going
    // to be written. The select narrows the table to the owner's list and has to come before the
    // row is read.
    if (!OpenTableDQREL(folder, t, true, false) || !RelatedPersons::select(t, kRelOwner))
        return false;
    // With an empty list there is no row to remember, and shown stays as the caller made it. A
    // null shown stands for a window in which no row is being edited.
    if (shown && !t.eof())
        shown->read(t, RelatedPersons::columns()); // F3 on the last row
    return true;
}

// The other PC's whole visit to the sheet: open, F3 and save without a pause, so its own
// remembered row is still current and the write goes through. The appends made with it here all
// start from an empty list.
bool writeRelated(const QString &folder, const QString &name, bool append)
{
    Dataset t;
    dq::RowAsRead shown;
    return openRelated(t, folder, &shown) && RelatedPersons::write(t, kRelOwner, {{"DQREL03", name}}, append, nullptr, &shown);
}

// ---- Anniversaries ------------------------------------------------------------------------------

const DQDaysLogic::Context kDays{QString(), kKey, kName, kYear};

// The scope limits the table to the customer's anniversaries in key order, so the row read below
// is the first of this customer and not the first of the table.
bool openDays(Dataset &t, const QString &folder, dq::RowAsRead *shown)
{
    if (!OpenTableDQMS(folder, t, true, false) || !t.setOrder("DQMS01") || !t.setScope(kKey))
        return false;
    if (shown && !t.eof())
        shown->read(t, DQDaysLogic::editedColumns()); // F3 on the first row
    return true;
}

// With isNew false the entry replaces the first anniversary. The entry carries all the edited
// values, so a caller that means to change one of them repeats the others as they were seeded.
bool saveDay(const QString &folder, const DQDaysLogic::Entry &e, bool isNew)
{
    Dataset t;
    dq::RowAsRead shown;
    // kDays is shared and has no folder, since each case runs in a folder of its own; the copy
    // gets the folder before the save.
    DQDaysLogic::Context c = kDays;
    c.dataFolder = folder;
    return openDays(t, folder, &shown) && DQDaysLogic::saveAnniversary(t, isNew, e, c, aDMRecord(), nullptr, &shown);
}

// ---- Employees ----------------------------------------------------------------------------------

bool openEmployees(Dataset &dqm, Dataset &dqcmem, const QString &folder, EmployeeEntry *before)
{
    // Both tables are needed: CorpMembers::write takes the persons' table along with the
    // employees' one, even for an employee who is not registered as a person.
    if (!OpenTableDQM(folder, dqm, true, false) || !OpenTableDQCMEM(folder, dqcmem, true, false))
        return false;
    // On an empty table before keeps its blank values. Callers that add an employee pass null, as
    // there is no earlier row to compare with.
    if (before && dqcmem.first() && !dqcmem.eof())
        *before = CorpMembers::read(dqcmem); // F3 on the first employee
    return true;
}

// The other PC's change to the employees, also used for the seeds. For an insert, before is left
// out both on opening and on writing; for an edit it is the row just read, so the write finds it
// unchanged.
bool writeEmployee(const QString &folder, const std::function<void(EmployeeEntry &)> &change, bool insert,
                   QString *error = nullptr)
{
    Dataset dqm, dqcmem;
    EmployeeEntry before;
    if (!openEmployees(dqm, dqcmem, folder, insert ? nullptr : &before))
        return false;
    // An edit starts from the row as read, so the fields that change leaves alone keep their
    // stored values. A new employee starts with an empty code and the kNotRegistered mark; the
    // caller has to add the name.
    EmployeeEntry e = insert ? EmployeeEntry{"", "영업부", "과장", "", CorpMembers::kNotRegistered} : before;
    change(e);
    return CorpMembers::write(folder, dqm, dqcmem, kCompany, e, insert, insert ? nullptr : &before, error)
        == CorpMembers::Result::Saved;
}

// ---- Insurance (the save the person's record window calls) ---------------------------------------

PersonEntry personEntry()
{
    // The one source of the person's starting values: seedPerson stores them, editContext takes
    // the insurance as what the window shows, and savePerson applies a change to them. Altering a
    // value here therefore keeps the three in agreement, but the expected lists repeat 단골 as text.
    PersonEntry e;
    e.person = {{"DQM05", kCode}, {"DQM01", kName}, {"DQM02", "단골"}};
    e.insurance = {{"DQCCM12", "12가3456"}, {"DQCCM21", "자동차"}, {"DQCCM22", "1,234,567"}, {"DQCCM23", "2024.01.02"},
                   {"DQCCM24", "    .  .  "}};
    return e;
}

// Leaves dqm standing on the person's row, which editContext relies on when it takes its snapshot.
// It fails if seedPerson has not stored the person first. The audit table gets its name before it
// is opened, as the opener is given just a folder.
bool openPerson(Dataset &dqm, Dataset &events, const QString &folder)
{
    events.setTableName("DQEVENT.DBF");
    return OpenTableDQM(folder, dqm, true, false) && dq::openerByName("xEventOpen")(folder, events, true, false)
        && dqm.setOrder("DQM05") && dqm.seekExact(kCode);
}

// Call it right after openPerson: the snapshot is of the row dqm stands on now, so the moment of
// the call counts as the moment F3 was pressed.
PersonSaveContext editContext(const QString &folder, Dataset &dqm)
{
    PersonSaveContext c;
    c.dataFolder = folder;
    c.mode = PersonMode::Edit;
    c.shownRow = PersonSave::snapshot(dqm); // F3
    c.shownInsurance = personEntry().insurance; // the sheet as the window shows the stored row
    return c;
}

PersonSave::Result savePerson(Dataset &dqm, Dataset &events, const PersonSaveContext &c,
                              const std::function<void(PersonEntry &)> &change, QString *message)
{
    // The entry begins with the seeded values and not with what is stored now, as a window would
    // hold them. In the last case this PC therefore still submits 12가3456, though 34나5678 is
    // stored; as the insurance equals what was shown, the save has to leave the stored one alone.
    PersonEntry e = personEntry();
    change(e);
    return PersonSave::save(dqm, events, e, c, message);
}

// Opens the person afresh, so the snapshot matches the stored row and the save is not refused.
// This runs in the forked process with tables of its own, apart from those in Window.
bool savePersonElsewhere(const QString &folder, const std::function<void(PersonEntry &)> &change)
{
    Dataset dqm, events;
    return openPerson(dqm, events, folder)
        && savePerson(dqm, events, editContext(folder, dqm), change, nullptr) == PersonSave::Result::Saved;
}

// The person as this PC's record window holds it, the edit begun (F3): the save it calls, with
// the insurance as the window shows it.
bool openPersonHere(Window &w)
{
    // The tables go into the window and stay open through the other PC's save, with dqm still on
    // the row found here.
    if (!openPerson(w.dqm, w.events, w.folder))
        return false;
    const PersonSaveContext c = editContext(w.folder, w.dqm);
    w.shownRow = c.shownRow;
    // The value is optional in the context; it can be dereferenced here because editContext has
    // just set it.
    w.shownInsurance = *c.shownInsurance;
    return true;
}

bool savePersonHere(Window &w, const std::function<void(PersonEntry &)> &change, QString *error)
{
    // Built from the copies in the window on purpose. Calling editContext here would take a new
    // snapshot after the other PC's save, and the save would then have nothing to refuse.
    PersonSaveContext c;
    c.dataFolder = w.folder;
    c.mode = PersonMode::Edit;
    c.shownRow = w.shownRow;
    c.shownInsurance = w.shownInsurance;
    return savePerson(w.dqm, w.events, c, change, error) == PersonSave::Result::Saved;
}

// Stores the person through the same save in Insert mode, with no shown row or insurance in the
// context since nothing existed before. The stored form is thus whatever the program itself
// writes.
void seedPerson(const QString &folder)
{
    Dataset dqm, events;
    events.setTableName("DQEVENT.DBF");
    ASSERT_TRUE(OpenTableDQM(folder, dqm, true, false) && dq::openerByName("xEventOpen")(folder, events, true, false));
    PersonSaveContext c;
    c.dataFolder = folder;
    c.mode = PersonMode::Insert;
    QString message;
    ASSERT_EQ(PersonSave::save(dqm, events, personEntry(), c, &message), PersonSave::Result::Saved) << message.toStdString();
}

QStringList personStored(const QString &folder)
{
    // The car number comes first, then the person's DQM02, so one list tells whether the insurance
    // and the person were each kept or replaced.
    return dqtest::columnValues(folder, "DQCCM.DBF", "DQCCM12", false) + dqtest::columnValues(folder, "DQM.DBF", "DQM02", false);
}

// ---- The table --------------------------------------------------------------------------------------

QStringList sorted(QStringList l)
{
    // For the cases in which both PCs add a row: both rows must be there, but their order in the
    // table is not part of what is tested.
    std::sort(l.begin(), l.end());
    return l;
}

const std::vector<SheetCase> &sheetCases()
{
    // Built at the first call and kept for the run. Being local to the function, it is initialised
    // after kKey, kRelOwner and the other constants at namespace level that it reads.
    static const std::vector<SheetCase> cases = {
        {"family: both add a member into the first free row",
         [](const QString &) {}, openFamily,
         [](const QString &f) {
             // Both PCs saw an empty sheet and typed into the first row. The other PC's 부친 gets
             // row 1 by saving first; this PC's 모친 then has to move to row 2, and her anniversary
             // must carry the 2 as well.
             return saveFamily(f, [](DQFamLogic::Members &m) { m[0] = member("부친", "FAM92", "1950.03.04"); });
         },
         [](Window &w, QString *error) {
             return saveFamilyHere(w, [](DQFamLogic::Members &m) { m[0] = member("모친", "FAM93", "1952.05.06"); }, error);
         },
         QString(), familyStored,
         {"fam 1:부친:FAM92", "fam 2:모친:FAM93", "ann 1:부친:1950.03.04", "ann 2:모친:1952.05.06"}},
        {"family: both add, the rows after the first filled on the sheet",
         [](const QString &) {}, openFamily,
         [](const QString &f) {
             return saveFamily(f, [](DQFamLogic::Members &m) {
                 m[0] = member("부친", "FAM92", "1950.03.04");
                 m[1] = member("형제", "FAM94", "");
             });
         },
         [](Window &w, QString *error) {
             // This PC fills rows 1 and 3, the other PC has stored rows 1 and 2. Row 3 is still
             // free, so 아들 stays in it; 모친 finds row 1 taken and goes to the first row free after
             // that, 4. Her anniversary is numbered 4 too, and 형제 without a birthday has none.
             return saveFamilyHere(w, [](DQFamLogic::Members &m) {
                 m[0] = member("모친", "FAM93", "1952.05.06");
                 m[2] = member("아들", "FAM95", "2001.07.08");
             }, error);
         },
         QString(), familyStored,
         {"fam 1:부친:FAM92", "fam 2:형제:FAM94", "fam 3:아들:FAM95", "fam 4:모친:FAM93", "ann 1:부친:1950.03.04",
          "ann 3:아들:2001.07.08", "ann 4:모친:1952.05.06"}},
        {"family: one changes a member, the other adds one",
         seedFather,
         openFamily,
         fatherBornADayLaterElsewhere,
         [](Window &w, QString *error) {
             // Row 1 is the same in this PC's loaded and current sheets, so it counts as
             // untouched, and the stored birthday of 1950.03.05 must survive although this window
             // still holds 1950.03.04.
             return saveFamilyHere(w, [](DQFamLogic::Members &m) { m[1] = member("모친", "FAM93", "1952.05.06"); }, error);
         },
         QString(), familyStored,
         {"fam 1:부친:FAM92", "fam 2:모친:FAM93", "ann 1:부친:1950.03.05", "ann 2:모친:1952.05.06"}},
        {"family: both change one member",
         seedFather,
         openFamily,
         fatherBornADayLaterElsewhere,
         [](Window &w, QString *error) {
             // The two PCs changed different fields of row 1, a name here and a birthday there.
             // Conflicts are judged by member and not by field, so the save is refused.
             return saveFamilyHere(w, [](DQFamLogic::Members &m) {
                 m[0].name = "FAM99";
                 m[1] = member("모친", "FAM93", "1952.05.06"); // not written either
             }, error);
         },
         DQFamLogic::kChangedElsewhereText, familyStored, {"fam 1:부친:FAM92", "ann 1:부친:1950.03.05"}},
        {"family: a new member, no free row left",
         [](const QString &f) {
             ASSERT_TRUE(saveFamily(f, [](DQFamLogic::Members &m) {
                 // Fills every row but the last, leaving a single free row for which both PCs
                 // compete. The members have no birthdays, so familyStored lists no anniversaries
                 // and its last entry is the last member.
                 for (int i = 0; i < DQFamLogic::kRows - 1; ++i)
                     m[i] = member("형제", QString("F%1").arg(i + 1), "");
             }));
         },
         openFamily,
         [](const QString &f) {
             return saveFamily(f, [](DQFamLogic::Members &m) { m[DQFamLogic::kRows - 1] = member("부친", "FAM92", ""); });
         },
         [](Window &w, QString *error) {
             return saveFamilyHere(w, [](DQFamLogic::Members &m) { m[DQFamLogic::kRows - 1] = member("모친", "FAM93", ""); },
                                   error);
         },
         DQFamLogic::kChangedElsewhereText,
         [](const QString &f) {
             // Twenty lines shrink to the count and the last entry. The row number is a single
             // character that goes on with letters after 9, so A is 10 and K is 20, the last row.
             const QStringList all = familyStored(f);
             return QStringList{QString::number(all.size()), all.last()};
         },
         {"20", "fam K:부친:FAM92"}},

        {"related persons: both add one",
         [](const QString &) {},
         [](Window &w) { return openRelated(w.t, w.folder, nullptr); },
         [](const QString &f) { return writeRelated(f, "관계A", true); },
         [](Window &w, QString *error) {
             // A new row has no earlier state, so no shown row is passed and nothing the other PC
             // did to the list can stand in its way.
             return RelatedPersons::write(w.t, kRelOwner, {{"DQREL03", "관계B"}}, true, error);
         },
         QString(), [](const QString &f) { return sorted(dqtest::columnValues(f, "DQREL.DBF", "DQREL03", false)); },
         {"관계A", "관계B"}},
        {"related persons: both change one",
         [](const QString &f) { ASSERT_TRUE(writeRelated(f, "관계0", true)); },
         [](Window &w) { return openRelated(w.t, w.folder, &w.shown); },
         [](const QString &f) { return writeRelated(f, "관계A", false); },
         [](Window &w, QString *error) {
             // w.shown still holds 관계0 while 관계A is stored by now; that difference is what makes
             // the write refuse 관계B.
             return RelatedPersons::write(w.t, kRelOwner, {{"DQREL03", "관계B"}}, false, error, &w.shown);
         },
         RelatedPersons::kChangedElsewhereText,
         [](const QString &f) { return dqtest::columnValues(f, "DQREL.DBF", "DQREL03", false); }, {"관계A"}},

        {"anniversaries: both add one",
         [](const QString &) {},
         [](Window &w) { return openDays(w.t, w.folder, nullptr); },
         [](const QString &f) { return saveDay(f, {"2026.03.04", "양", "개업", "", true}, true); },
         [](Window &w, QString *error) {
             DQDaysLogic::Context c = kDays;
             c.dataFolder = w.folder;
             return DQDaysLogic::saveAnniversary(w.t, true, {"2026.04.05", "양", "결혼", "", true}, c, aDMRecord(), error);
         },
         QString(), [](const QString &f) { return sorted(dqtest::columnValues(f, "DQMS.DBF", "DQMS04", false)); },
         {"개업", "결혼"}},
        {"anniversaries: both change one",
         [](const QString &f) { ASSERT_TRUE(saveDay(f, {"2026.03.04", "양", "개업", "", true}, true)); },
         [](Window &w) { return openDays(w.t, w.folder, &w.shown); },
         [](const QString &f) { return saveDay(f, {"2026.03.04", "양", "개업", "A의 참고", true}, false); },
         [](Window &w, QString *error) {
             DQDaysLogic::Context c = kDays;
             c.dataFolder = w.folder;
             // This PC moves the date to 2026.03.05, the other PC has written a note. The columns
             // differ but the row is one, so the save is refused, and the stored row keeps the
             // date 2026.03.04 next to the other PC's note.
             return DQDaysLogic::saveAnniversary(w.t, false, {"2026.03.05", "양", "개업", "", true}, c, aDMRecord(), error,
                                                 &w.shown);
         },
         DQDaysLogic::kChangedElsewhereText,
         [](const QString &f) {
             return dqtest::columnValues(f, "DQMS.DBF", "DQMS02", false) + dqtest::columnValues(f, "DQMS.DBF", "DQMS08", false);
         },
         {"2026.03.04", "A의 참고"}},

        {"employees: both add one",
         [](const QString &) {},
         [](Window &w) { return openEmployees(w.dqm, w.t, w.folder, nullptr); },
         [](const QString &f) { return writeEmployee(f, [](EmployeeEntry &e) { e.name = "직원A"; }, true); },
         [](Window &w, QString *error) {
             // Built in full here, without writeEmployee, because that would open the tables
             // again; this save has to use the ones opened before the other PC's.
             EmployeeEntry e{"", "영업부", "과장", "직원B", CorpMembers::kNotRegistered};
             return CorpMembers::write(w.folder, w.dqm, w.t, kCompany, e, true, nullptr, error) == CorpMembers::Result::Saved;
         },
         QString(), [](const QString &f) { return sorted(dqtest::columnValues(f, "DQCMEM.DBF", "DQCMEM04", false)); },
         {"직원A", "직원B"}},
        {"employees: both change one",
         [](const QString &f) { ASSERT_TRUE(writeEmployee(f, [](EmployeeEntry &e) { e.name = "직원0"; }, true)); },
         [](Window &w) { return openEmployees(w.dqm, w.t, w.folder, &w.before); },
         [](const QString &f) { return writeEmployee(f, [](EmployeeEntry &e) { e.title = "부장"; }, false); },
         [](Window &w, QString *error) {
             // Only the department differs from the row as read, while the other PC has changed
             // the title. The refusal covers the whole row, so the result is the old 영업부 with the
             // new 부장.
             EmployeeEntry e = w.before;
             e.department = "관리부";
             return CorpMembers::write(w.folder, w.dqm, w.t, kCompany, e, false, &w.before, error)
                 == CorpMembers::Result::Saved;
         },
         CorpMembers::kChangedElsewhereText,
         [](const QString &f) {
             return dqtest::columnValues(f, "DQCMEM.DBF", "DQCMEM02", false)
                 + dqtest::columnValues(f, "DQCMEM.DBF", "DQCMEM03", false);
         },
         {"영업부", "부장"}},

        {"insurance: both change the sheet",
         seedPerson,
         openPersonHere,
         [](const QString &f) { return savePersonElsewhere(f, [](PersonEntry &e) { e.insurance["DQCCM12"] = "34나5678"; }); },
         [](Window &w, QString *error) { return savePersonHere(w, [](PersonEntry &e) { e.insurance["DQCCM12"] = "56다7890"; }, error); },
         PersonSave::kInsuranceChangedElsewhereText, personStored, {"34나5678", "단골"}},
        {"insurance: one changes the sheet, the other the person",
         seedPerson,
         openPersonHere,
         [](const QString &f) { return savePersonElsewhere(f, [](PersonEntry &e) { e.insurance["DQCCM12"] = "34나5678"; }); },
         [](Window &w, QString *error) { return savePersonHere(w, [](PersonEntry &e) { e.person["DQM02"] = "새 정보"; }, error); },
         QString(), personStored, {"34나5678", "새 정보"}},
    };
    return cases;
}

// The tables of all the sheets together, so that a case may touch several of them: the family save
// also writes anniversaries, and the person's save uses the insurance and the audit table.
const QStringList kSheetTables = {"DQFAM.DBF", "DQMS.DBF", "DQREL.DBF", "DQCMEM.DBF", "DQM.DBF", "DQCCM.DBF", "DQEVENT.DBF"};

// The other PC, a process of its own: its save, whole, before this PC's.
bool otherPcSaves(const std::function<bool(const QString &)> &save, const QString &folder)
{
    // The parent waits for the child to end, so the two saves follow each other in a fixed order
    // and the outcome does not depend on timing.
    const pid_t child = fork();
    if (child < 0)
        return false;
    // _exit leaves without destructors or exit handlers. The child has copies of the parent's test
    // state and output buffers, and an ordinary exit would run the clean-up of both a second time.
    if (child == 0)
        _exit(save(folder) ? 0 : 1);
    int status = 0;
    // A child that crashes or is killed counts as a failed save too, since WIFEXITED is then false
    // and its exit status means nothing.
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(SheetTwoPcsTest, EachSheetKeepsTheOtherPcsSaveOrRefusesWithTheMessage)
{
    for (const SheetCase &c : sheetCases()) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so no row of one case reaches the next. It is declared
        // before the window, so the window's tables are destroyed before the folder is.
        dqtest::TempProgramFolder folder;
        dqtest::createTables(folder.path(), kSheetTables);
        ASSERT_NO_FATAL_FAILURE(c.seed(folder.path()));
        Window w;
        w.folder = folder.path();
        ASSERT_TRUE(c.open(w));
        ASSERT_TRUE(otherPcSaves(c.otherSaves, folder.path())) << "the other PC's save";
        QString error;
        const bool saved = c.save(w, &error);
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(saved) << error.toStdString();
        } else {
            EXPECT_FALSE(saved);
            EXPECT_EQ(error, c.refusal);
            // Equality alone would accept any wording the constant might get. This holds the
            // constant itself to the opening that tells the user another computer made the change.
            EXPECT_TRUE(error.startsWith(QStringLiteral("다른 컴퓨터에서 "))) << error.toStdString();
        }
        // Checked for refused saves as well as stored ones, since a lock left by an early return
        // would block the other PC. A case opens just the tables its sheet needs, so isOpen is
        // asked first.
        for (Dataset *t : {&w.t, &w.dqm, &w.events})
            EXPECT_FALSE(t->isOpen() && t->isRecordLocked()) << "no lock is left behind";
        // This PC's tables are closed before the read-back, which opens the files anew and so sees
        // what was written and not what a window still holds.
        w.t.close();
        w.dqm.close();
        w.events.close();
        // Joined into one string, the lists are compared with their order and their number of
        // entries, and a mismatch prints as readable text.
        EXPECT_EQ(c.stored(folder.path()).join(" | ").toStdString(), c.expected.join(" | ").toStdString());
    }
}

// A save of a sheet held whole waits while another PC's save of the same customer's sheet holds
// it, and is refused with its message, nothing written, when that save does not end in time;
// a save that does not need the hold goes on meanwhile. Once the other PC's save ends, this PC's
// next F12 saves.
TEST(SheetTwoPcsTest, ASheetSaveWaitsForTheOtherPcsSaveOfTheSameCustomer)
{
    // save is tried twice, once while the other process has the hold and once after it has ended,
    // so it must still be possible after its own refusal. whileHeld is what is stored after the
    // refused save and meanwhile; after is what the second try leaves.
    struct HoldCase {
        const char *name;
        bool (*open)(const QString &, Dataset &, bool, bool); // the table the hold is on
        // The hold covers one key of the table and not the table itself: the customer's key for
        // the family, the company's code for the employees. That is what leaves room for
        // meanwhile.
        QString key;
        QString busy;
        std::function<void(const QString &folder)> seed;
        std::function<bool(const QString &folder, QString *error)> save; // this PC's save, held up
        std::function<bool(const QString &folder, QString *error)> meanwhile; // saved while held
        std::function<QStringList(const QString &folder)> stored;
        QStringList whileHeld, after;
    };
    const HoldCase cases[] = {
        {"family", OpenTableDQFAM, kKey, DQFamLogic::kBusyText, [](const QString &) {},
         [](const QString &f, QString *error) {
             return saveFamily(f, [](DQFamLogic::Members &m) { m[0] = member("모친", "FAM93", "1952.05.06"); }, error);
         },
         [](const QString &f, QString *error) { // another customer's members
             // The other customer's sheet is known to be empty, so a blank loaded serves without a
             // load. The key ends in 137, so this save does not meet the hold on 136, and
             // familyStored, which lists kKey alone, stays empty while held.
             DQFamLogic::Members loaded{}, current{};
             current[0] = member("부친", "FAM97", "");
             return DQFamLogic::save(f, "M       137", kName, loaded, current, kYear, error);
         },
         familyStored, {}, {"fam 1:모친:FAM93", "ann 1:모친:1952.05.06"}},
        {"employees", OpenTableDQCMEM, kCompany.code, CorpMembers::kBusyText,
         [](const QString &f) { ASSERT_TRUE(writeEmployee(f, [](EmployeeEntry &e) { e.name = "직원0"; }, true)); },
         [](const QString &f, QString *error) {
             return writeEmployee(f, [](EmployeeEntry &e) { e.title = "부장"; }, false, error);
         },
         [](const QString &f, QString *error) { // a new employee of the company
             // Adding an employee goes through during the hold, while the edit of 직원0 must wait.
             // Hence the titles read 과장, 과장 while held, and 부장, 과장 once the edit has been saved.
             return writeEmployee(f, [](EmployeeEntry &e) { e.name = "직원1"; }, true, error);
         },
         [](const QString &f) {
             return dqtest::columnValues(f, "DQCMEM.DBF", "DQCMEM04", false)
                 + dqtest::columnValues(f, "DQCMEM.DBF", "DQCMEM03", false);
         },
         {"직원0", "직원1", "과장", "과장"}, {"직원0", "직원1", "부장", "과장"}},
    };
    for (const HoldCase &c : cases) {
        SCOPED_TRACE(c.name);
        dqtest::TempProgramFolder folder;
        dqtest::createTables(folder.path(), kSheetTables);
        ASSERT_NO_FATAL_FAILURE(c.seed(folder.path()));
        // Two pipes keep the processes in step: through held the child reports whether it has the
        // hold, through done the parent tells it to finish.
        int held[2], done[2];
        ASSERT_EQ(pipe(held), 0);
        ASSERT_EQ(pipe(done), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The other PC in the middle of its save.
            Dataset t;
            // Opened after the fork, so the table and the hold belong to the child's process, as
            // they would to another PC.
            bool ok = c.open(folder.path(), t, true, false);
            dq::SheetHold hold(t, c.key);
            ok = ok && hold.take(c.busy, nullptr);
            // A failed hold is reported as 'n' and not passed over, so the parent stops at its
            // ASSERT and does not go on to test a save that nothing blocks.
            const char answer = ok ? 'y' : 'n';
            if (write(held[1], &answer, 1) != 1)
                _exit(2);
            // Blocks until the parent writes its byte, which keeps the hold in place for as long
            // as the parent needs it.
            char ch;
            (void)!read(done[0], &ch, 1);
            // No destructor runs on _exit, so it is the end of the process that ends the hold. The
            // parent therefore waits for the child to be gone before it saves again.
            _exit(0);
        }
        // Runs however the case is left, also when an ASSERT returns early, so that no child stays
        // blocked in its read. After a normal run the child is already reaped and waitpid merely
        // returns an error; the byte still has a reader, as the parent's own done[0] is open until
        // the loop below.
        const auto reap = qScopeGuard([&] {
            (void)!write(done[1], "x", 1);
            waitpid(child, nullptr, 0);
            for (const int fd : {held[0], held[1], done[0], done[1]})
                close(fd);
        });
        char answer = 0;
        // The save must not start before the hold exists, or it could slip in first and succeed.
        ASSERT_EQ(read(held[0], &answer, 1), 1);
        ASSERT_EQ(answer, 'y');
        {
            // The timeout is one setting for the whole process. It goes down to 300 ms so that the
            // refusal comes quickly, and the guard puts it back at the end of this block, before
            // the save that is expected to succeed and before other tests.
            const int timeout = dq::xbase::Environment::global().lockTimeoutMs;
            const auto back = qScopeGuard([&] { dq::xbase::Environment::global().lockTimeoutMs = timeout; });
            dq::xbase::Environment::global().lockTimeoutMs = 300;
            QString error;
            EXPECT_FALSE(c.save(folder.path(), &error));
            EXPECT_EQ(error, c.busy);
            // Run under the same short timeout, so a save that wrongly waited for the hold would
            // fail here and not just take longer.
            EXPECT_TRUE(c.meanwhile(folder.path(), &error)) << error.toStdString();
            EXPECT_EQ(c.stored(folder.path()).join(" | ").toStdString(), c.whileHeld.join(" | ").toStdString());
        }
        // The other PC's save ends; this PC's next F12 saves.
        ASSERT_EQ(write(done[1], "x", 1), 1);
        // Not just a matter of tidying up: once waitpid returns, the child's process is gone and
        // its hold with it, so the next save cannot meet the tail of the old one.
        ASSERT_EQ(waitpid(child, nullptr, 0), child);
        QString error;
        EXPECT_TRUE(c.save(folder.path(), &error)) << error.toStdString();
        EXPECT_EQ(c.stored(folder.path()).join(" | ").toStdString(), c.after.join(" | ").toStdString());
    }
}

// A window of this PC (held by holder), set up, shown and active.
template <class W>
W *showHere(std::unique_ptr<QWidget> &holder, const std::function<void(W &)> &setUp)
{
    // The holder owns the window and the returned pointer is for use while the holder keeps it.
    // Replacing the holder's content destroys a window it still had.
    auto *w = new W;
    holder.reset(w);
    // The customer's key or the owner is set before show, so the window already knows whose sheet
    // it is when it appears.
    setUp(*w);
    w->show();
    w->activateWindow();
    // A widget has the keyboard focus only in the active window, and the test depends on the caret
    // being in the box. EXPECT is used because an ASSERT cannot return from a function with a
    // result.
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    return w;
}

// The windows of the sheets as a user meets the refusal: the sheet is open (a row in edit), the
// user types a change, the other PC saves the same row meanwhile, F12 with the caret still in
// the box. One message says so, nothing is written, and the window shows what is stored.
TEST(SheetTwoPcsTest, TheWindowTellsAndShowsTheOtherPcsSave)
{
    // open both shows the window and types the change, and returns the box with the caret, to
    // which the test sends F12. shown gets the whole window as a QWidget and casts it back to the
    // type that the same row's open created.
    struct WindowCase {
        const char *name;
        std::function<void(const QString &folder)> seed;
        std::function<QWidget *()> open;                        // shown, the change typed, caret in the box
        std::function<bool(const QString &folder)> otherSaves;
        QString message;
        std::function<QString(QWidget *)> shown;                // what the window shows afterwards
        QString expectedShown;
        std::function<QStringList(const QString &folder)> stored;
        QStringList expectedStored;
    };
    auto typeInto = [](TxEdit *e, const QString &text) {
        e->setFocus();
        // Selects the present text first, so that what is typed replaces it and is not added to
        // it.
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        dqtest::typeText(e, text);
    };
    // The open functions capture this by reference, so it is declared before the cases and
    // outlives them. It holds one window at a time.
    std::unique_ptr<QWidget> window;
    const WindowCase cases[] = {
        {"family",
         seedFather,
         [&]() -> QWidget * {
             auto *w = showHere<TFormDQFam>(window, [](TFormDQFam &f) {
                 f.CustomerKey = kKey;
                 f.CustomerName = kName;
             });
             // Index 0 is the father's row, the one whose birthday the other PC changes, so name
             // and birthday collide in one member.
             typeInto(w->xEditName[0], "FAM99");
             return w->xEditName[0];
         },
         fatherBornADayLaterElsewhere,
         DQFamLogic::kChangedElsewhereText,
         [](QWidget *w) {
             auto *f = static_cast<TFormDQFam *>(w);
             // Begins with 1 if the window is still open after the refusal. The typed FAM99 must
             // have given way to the stored FAM92, with the other PC's birthday next to it.
             return QString("%1 %2 %3").arg(f->isVisible()).arg(f->xEditName[0]->GetText(), f->xEditBirthday[0]->GetText());
         },
         "1 FAM92 1950.03.05", familyStored, {"fam 1:부친:FAM92", "ann 1:부친:1950.03.05"}},
        {"anniversaries",
         [](const QString &f) { ASSERT_TRUE(saveDay(f, {"2026.03.04", "양", "개업", "", true}, true)); },
         [&]() -> QWidget * {
             auto *w = showHere<TFormDQDays>(window, [](TFormDQDays &d) {
                 d.CustomerKey = kKey;
                 d.CustomerName = kName;
             });
             // F3 puts the row into edit before anything is typed; the row remembered at this
             // point is the one that the other PC's save makes out of date.
             QTest::keyClick(w, Qt::Key_F3);
             typeInto(w->xEditDQMS08, "NOTE-B");
             return w->xEditDQMS08;
         },
         [](const QString &f) { return saveDay(f, {"2026.03.04", "양", "개업", "NOTE-A", true}, false); },
         DQDaysLogic::kChangedElsewhereText,
         [](QWidget *w) {
             auto *d = static_cast<TFormDQDays *>(w);
             // The title 자료조회 shows that the refusal has ended the edit, and the note must be the
             // other PC's NOTE-A, not the typed NOTE-B.
             return d->GroupBoxEdit->title() + " " + d->xEditDQMS08->GetText();
         },
         "자료조회 NOTE-A", [](const QString &f) { return dqtest::columnValues(f, "DQMS.DBF", "DQMS08", false); }, {"NOTE-A"}},
        {"related persons",
         [](const QString &f) { ASSERT_TRUE(writeRelated(f, "관계0", true)); },
         [&]() -> QWidget * {
             auto *w = showHere<TFormDQRelMain>(window, [](TFormDQRelMain &r) { r.Owner = kRelOwner; });
             w->BitBtnRep->click();
             // Typed into DQREL06 while the other PC changes DQREL03, so the window too must
             // refuse a change to a different column of the same row.
             typeInto(w->edit("DQREL06"), "NOTE-B");
             return w->edit("DQREL06");
         },
         [](const QString &f) { return writeRelated(f, "관계A", false); },
         RelatedPersons::kChangedElsewhereText,
         [](QWidget *w) {
             auto *r = static_cast<TFormDQRelMain *>(w);
             // The brackets make an empty box visible in the result: the typed NOTE-B must be
             // gone, and the name must be the other PC's.
             return r->GroupBoxRec->title() + " " + r->edit("DQREL03")->GetText() + " [" + r->edit("DQREL06")->GetText() + "]";
         },
         "자료조회 관계A []",
         [](const QString &f) {
             return dqtest::columnValues(f, "DQREL.DBF", "DQREL03", false) + dqtest::columnValues(f, "DQREL.DBF", "DQREL06", false);
         },
         {"관계A", ""}},
    };
    for (const WindowCase &c : cases) {
        SCOPED_TRACE(c.name);
        dqtest::TempProgramFolder folder;
        dqtest::MessageRecorder messages;
        dqtest::createTables(folder.path(), kSheetTables);
        ASSERT_NO_FATAL_FAILURE(c.seed(folder.path()));
        QWidget *box = c.open();
        // Without the focus the F12 below would not show what happens to a box that is still being
        // typed in.
        ASSERT_TRUE(box && box->hasFocus());
        ASSERT_TRUE(otherPcSaves(c.otherSaves, folder.path())) << "the other PC's save";
        QTest::keyClick(box, Qt::Key_F12);
        // Compares the whole list, so a second message or a missing one fails as well as a wrong
        // text.
        EXPECT_EQ(messages.messages, QStringList{c.message});
        // Read while the window is still there; the line after this destroys it, so that its
        // tables are closed before the stored rows are read and before the case's folder goes.
        EXPECT_EQ(c.shown(window.get()).toStdString(), c.expectedShown.toStdString());
        window.reset();
        EXPECT_EQ(c.stored(folder.path()).join(" | ").toStdString(), c.expectedStored.join(" | ").toStdString());
    }
}

} // namespace
