// The side windows of a customer change rows other PCs share. Two cases over every one of them,
// driven through the rules their F12 calls:
// - another process deletes the row after the window read it: the save is refused with the
//   Korean message, nothing is written (neither the deleted row nor a new one) and the window's
//   table stands on a stored row;
// - the disk refuses the append of a new row: nothing is left pending, and the user's second
//   F12 after space was freed stores the row once.
#include "CustomerTables.h"
#include "FullDisk.h"
#include "TestSupport.h"

#include "customers/companies/CorpMembers.h"
#include "customers/consultations/DQFrontRules.h"
#include "customers/persons/uLibDQPrt.h"
#include "customers/siderecords/BusinessData.h"
#include "customers/siderecords/DQComLogic.h"
#include "customers/siderecords/DQDaysLogic.h"
#include "customers/siderecords/DQFamLogic.h"
#include "customers/siderecords/RasaSheet.h"
#include "customers/siderecords/RelatedPersons.h"
#include "customers/transactions/DQLstLogic.h"
#include "customers/transactions/DQModelLogic.h"
#include "foundation/RowChange.h"

#include "DiskFile.h"
#include "Environment.h"
#include "Dataset.h"
#include "uLibDQ.h"

#include <QDate>
#include <QFileInfo>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using dq::xbase::Dataset;

const QString kSideCode = "        42";
const QString kSideKey = "M" + kSideCode; // kind letter + code, as the side windows key rows
const QString kFirst = "하나";
const QString kSecond = "둘";

// What a window holds open while the user types.
struct WindowTables {
    QString folder;
    Dataset t;   // the rows the window shows and changes
    Dataset dqm; // the person table (employees)
};

struct SideCase {
    const char *name;
    const char *table;  // the file of the rows
    const char *column; // the column the case's value goes into
    // Opens the window's tables as the window does.
    std::function<bool(WindowTables &)> open;
    // F12 over a new row (isNew) or the row the window stands on, with value typed.
    std::function<bool(WindowTables &, bool isNew, const QString &value, QString *error)> save;
    bool failingAppend = true; // whether the failed-append case applies
};

dq::xbase::Dataset &tableOf(WindowTables &w) { return w.t; }

const std::vector<SideCase> &sideCases()
{
    static const std::vector<SideCase> cases = {
        {"ledger lines", "DQLST.DBF", "DQLST03",
         [](WindowTables &w) { return DQLstLogic::open(w.folder, w.t, kSideCode, "M"); },
         [](WindowTables &w, bool isNew, const QString &value, QString *error) {
             DQLstLogic::Line l;
             l.date = "2026.03.04";
             l.content = value;
             l.amount = 1000;
             return DQLstLogic::saveLine(w.t, isNew, kSideCode, "M", l, error);
         }},
        {"anniversaries", "DQMS.DBF", "DQMS04",
         [](WindowTables &w) { return OpenTableDQMS(w.folder, w.t, true, false); },
         [](WindowTables &w, bool isNew, const QString &value, QString *error) {
             const int year = QDate::currentDate().year();
             DQDaysLogic::Entry e{QString::number(year) + ".03.04", "양", value, "", true};
             DQDaysLogic::Context c{w.folder, kSideKey, "박영희", year};
             return DQDaysLogic::saveAnniversary(w.t, isNew, e, c, aDMRecord(), error);
         }},
        {"family", "DQFAM.DBF", "DQFAM07", [](WindowTables &) { return true; },
         [](WindowTables &w, bool isNew, const QString &value, QString *error) {
             // The window read the member as first stored (or none), the user typed value.
             DQFamLogic::Members loaded{}, current{};
             if (!isNew)
                 loaded[0] = {"부", "", "", "", kFirst};
             current[0] = {"부", "", "", "", value};
             return DQFamLogic::save(w.folder, kSideKey, "박영희", loaded, current, QDate::currentDate().year(),
                                     error);
         },
         false},
        {"related persons", "DQREL.DBF", "DQREL03",
         [](WindowTables &w) { return OpenTableDQREL(w.folder, w.t, true, false) && RelatedPersons::select(w.t, kSideKey); },
         [](WindowTables &w, bool isNew, const QString &value, QString *error) {
             return RelatedPersons::write(w.t, kSideKey, {{"DQREL03", value}}, isNew, error);
         }},
        {"consultations", "DQFRONT.DBF", "DQFRONT04",
         [](WindowTables &w) { return OpenTableDQFRONT(w.folder, w.t, true, false); },
         [](WindowTables &w, bool isNew, const QString &value, QString *error) {
             dqfront::Entry e;
             e.values = {{"DQFRONT01", "2026.03.04"}, {"DQFRONT04", value}};
             return dqfront::save(w.t, e, isNew, error);
         }},
        {"employees", "DQCMEM.DBF", "DQCMEM04",
         [](WindowTables &w) {
             return OpenTableDQM(w.folder, w.dqm, true, false) && OpenTableDQCMEM(w.folder, w.t, true, false);
         },
         [](WindowTables &w, bool isNew, const QString &value, QString *error) {
             const EmployeeCompany company{"        77", "(주)한빛", "", "", "", "", ""};
             EmployeeEntry e{"", "영업부", "과장", value, CorpMembers::kNotRegistered};
             const EmployeeEntry before = isNew ? EmployeeEntry() : CorpMembers::read(w.t);
             return CorpMembers::write(w.folder, w.dqm, w.t, company, e, isNew, isNew ? nullptr : &before, error)
                 == CorpMembers::Result::Saved;
         }},
        {"shipments", "DQMODEL.DBF", "DQMODEL04",
         [](WindowTables &w) { return OpenTableDQMODEL(w.folder, w.t, true, false); },
         [](WindowTables &w, bool isNew, const QString &value, QString *error) {
             Shipment s;
             s.firstSerial = "A001";
             s.date = "2026.03.04";
             s.model = value;
             return DQModelLogic::saveRow(w.t, isNew, s, error);
         }},
        // The sheets saved in place: the save compares with the sheet as the window read it
        // (the first save's value).
        {"other details", "DQCOM.DBF", "DQCOM02", [](WindowTables &) { return true; },
         [](WindowTables &w, bool isNew, const QString &value, QString *error) {
             DQComLogic::Items read{}, typed{};
             read[DQComLogic::kFirst] = kFirst;
             typed[DQComLogic::kFirst] = value;
             return DQComLogic::saveValues(w.folder, kSideKey, typed, error, isNew ? nullptr : &read);
         }},
        {"business data", "YQDOC.DBF", "YQDOC03", [](WindowTables &w) { return OpenTableYQDOC(w.folder, w.t, true, false); },
         [](WindowTables &w, bool isNew, const QString &value, QString *error) {
             PersonFields read, typed;
             for (const QString &c : BusinessData::columns())
                 read.insert(c, c == "YQDOC03" ? kFirst : QString());
             typed.insert("YQDOC03", value);
             return BusinessData::save(w.t, kSideCode, "M", typed, error, isNew ? nullptr : &read);
         }},
        {"tailoring sheet", "DQRASA.DBF", "DQRASA01",
         [](WindowTables &w) { return OpenTableDQRASA(w.folder, w.t, true, false) && w.t.setOrder(1); },
         [](WindowTables &w, bool isNew, const QString &value, QString *error) {
             QMap<int, QString> read = RasaSheet::load(w.t, kSideKey), typed = read;
             read.insert(1, isNew ? QString() : kFirst);
             typed.insert(1, value);
             return RasaSheet::save(w.t, kSideKey, typed, &read, nullptr, error);
         }},
    };
    return cases;
}

// The trimmed values of column in the table's rows: live ones, or (deleted) the deleted ones.
QStringList valuesIn(const QString &folder, const char *table, const char *column, bool deleted)
{
    return dqtest::columnValues(folder, table, column, deleted);
}

// Another PC: a process of its own opens the table and deletes the live row holding value.
void deleteInOtherProcess(const QString &folder, const char *table, const char *column, const QString &value)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Dataset t;
        t.setFolder(folder);
        t.setTableName(table);
        bool done = false;
        if (t.open())
            for (bool more = t.first(); more && !t.eof() && !done; more = t.next())
                if (t.field(column).trimmed() == value)
                    done = t.lockRecord() && t.deleteRecord() && t.unlockRecord() && t.commit();
        t.close();
        _exit(done ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other PC could not delete the row";
}

class SideRowChangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dqtest::createTables(folder.path(), {"DQLST.DBF", "DQMS.DBF", "DQFAM.DBF", "DQREL.DBF", "DQFRONT.DBF",
                                             "DQCMEM.DBF", "DQM.DBF", "DQMODEL.DBF", "DQCOM.DBF", "YQDOC.DBF",
                                             "DQRASA.DBF"});
    }
    dqtest::TempProgramFolder folder;
};

TEST_F(SideRowChangeTest, AnEditOfARowAnotherPcDeletedIsRefusedAndWritesNothing)
{
    for (const SideCase &c : sideCases()) {
        SCOPED_TRACE(c.name);
        WindowTables w;
        w.folder = folder.path();
        ASSERT_TRUE(c.open(w));
        QString error;
        ASSERT_TRUE(c.save(w, true, kFirst, &error)) << error.toStdString();
        // The user presses F3 on the row; the other PC deletes it; the user presses F12.
        deleteInOtherProcess(folder.path(), c.table, c.column, kFirst);
        error.clear();
        EXPECT_FALSE(c.save(w, false, kSecond, &error));
        EXPECT_EQ(error, dq::kRowGoneText);
        EXPECT_EQ(valuesIn(folder.path(), c.table, c.column, false), QStringList()) << "no row was written anew";
        EXPECT_EQ(valuesIn(folder.path(), c.table, c.column, true), QStringList{kFirst})
            << "the deleted row keeps what it held";
        Dataset &t = tableOf(w);
        if (t.isOpen() && t.recNo() != 0 && !t.eof())
            EXPECT_FALSE(t.isDeleted()) << "the window stands on a stored row";
        EXPECT_FALSE(t.isOpen() && t.isRecordLocked()) << "no lock is left behind";
    }
}

TEST_F(SideRowChangeTest, AnEditStartsFromWhatIsStoredNow)
{
    // The ledger's F3 after another PC changed the line: the window reads the line again.
    WindowTables w;
    w.folder = folder.path();
    ASSERT_TRUE(sideCases()[0].open(w));
    QString error;
    ASSERT_TRUE(sideCases()[0].save(w, true, kFirst, &error));
    {
        WindowTables other;
        other.folder = folder.path();
        ASSERT_TRUE(sideCases()[0].open(other));
        ASSERT_TRUE(sideCases()[0].save(other, false, kSecond, &error)) << error.toStdString();
    }
    QString text;
    EXPECT_EQ(dq::rereadForEdit(w.t, "DQLST01", DQLstLogic::key(kSideCode, "M"), &text), dq::RowState::Live);
    EXPECT_EQ(w.t.field("DQLST03").trimmed(), kSecond);
    deleteInOtherProcess(folder.path(), "DQLST.DBF", "DQLST03", kSecond);
    EXPECT_EQ(dq::rereadForEdit(w.t, "DQLST01", DQLstLogic::key(kSideCode, "M"), &text), dq::RowState::Gone);
    EXPECT_EQ(text, dq::kEditGoneText);
}

// The ledger line's running balance is rewritten by every save of an earlier line: another PC
// adding a line before the one this PC edits changes no value of the line itself, and this
// PC's save goes through (the balances then follow both).
TEST_F(SideRowChangeTest, ALedgerLineWhoseBalanceAnotherPcsEarlierLineMovedStillSaves)
{
    WindowTables w;
    w.folder = folder.path();
    ASSERT_TRUE(sideCases()[0].open(w));
    QString error;
    ASSERT_TRUE(sideCases()[0].save(w, true, kFirst, &error)) << error.toStdString();
    // F3 on the line.
    dq::RowAsRead asRead;
    QString text;
    ASSERT_EQ(dq::rereadForEdit(w.t, "DQLST01", DQLstLogic::key(kSideCode, "M"), &text, &asRead), dq::RowState::Live);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Dataset t;
        DQLstLogic::Line l;
        l.date = "2026.03.01";
        l.content = "앞줄";
        l.amount = 500;
        const bool saved = DQLstLogic::open(folder.path(), t, kSideCode, "M")
            && DQLstLogic::saveLine(t, true, kSideCode, "M", l);
        t.close();
        _exit(saved ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other PC could not add its line";

    DQLstLogic::Line l;
    l.date = "2026.03.04";
    l.content = kSecond;
    l.amount = 1000;
    EXPECT_TRUE(DQLstLogic::saveLine(w.t, false, kSideCode, "M", l, &error, asRead)) << error.toStdString();
    w.t.close();
    EXPECT_EQ(valuesIn(folder.path(), "DQLST.DBF", "DQLST03", false), (QStringList{kSecond, "앞줄"}));
    EXPECT_EQ(valuesIn(folder.path(), "DQLST.DBF", "DQLST07", false), (QStringList{"1500", "500"}));
}

// Another PC holds a later line (its user is changing it) while this PC adds an earlier one:
// the new line is stored, and the balances after it cannot be reckoned. The save says both,
// and the line is current, so the window ends the entry: nothing is stored twice, and 잔액계산
// reckons the balances once the other PC lets its line go.
TEST_F(SideRowChangeTest, ALineStoredWhileAnotherPcHoldsALaterOneIsToldAsStored)
{
    WindowTables w;
    w.folder = folder.path();
    ASSERT_TRUE(sideCases()[0].open(w));
    QString error;
    ASSERT_TRUE(sideCases()[0].save(w, true, kFirst, &error)) << error.toStdString();
    // The other PC (a process of its own) holds the line until told to let it go.
    int held[2], letGo[2];
    ASSERT_EQ(pipe(held), 0);
    ASSERT_EQ(pipe(letGo), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Dataset other;
        const bool ok = DQLstLogic::open(folder.path(), other, kSideCode, "M") && other.first() && other.lockRecord();
        char c = ok ? 'y' : 'n';
        if (write(held[1], &c, 1) != 1 || read(letGo[0], &c, 1) != 1)
            _exit(2);
        other.unlockRecord();
        other.close();
        _exit(ok ? 0 : 1);
    }
    char c = 0;
    ASSERT_EQ(read(held[0], &c, 1), 1);
    ASSERT_EQ(c, 'y') << "the other PC could not hold its line";
    int &timeout = dq::xbase::Environment::global().lockTimeoutMs;
    const int before = timeout;
    timeout = 300;
    const auto restore = qScopeGuard([&] { timeout = before; });

    DQLstLogic::Line l;
    l.date = "2026.03.01";
    l.content = kSecond;
    l.amount = 500;
    bool stored = false;
    error.clear();
    EXPECT_FALSE(DQLstLogic::saveLine(w.t, true, kSideCode, "M", l, &error, {}, &stored));
    EXPECT_TRUE(stored);
    EXPECT_TRUE(error.startsWith(QStringLiteral("거래내역은 저장하였으나"))) << error.toStdString();
    EXPECT_EQ(w.t.field("DQLST03").trimmed(), kSecond) << "the stored line is current";
    EXPECT_EQ(valuesIn(folder.path(), "DQLST.DBF", "DQLST03", false), (QStringList{kFirst, kSecond}));

    // The other PC lets its line go; 잔액계산 in the same window reckons the balances.
    c = 'g';
    ASSERT_EQ(write(letGo[1], &c, 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    error.clear();
    ASSERT_TRUE(DQLstLogic::recalcBalance(w.t, 0, &error)) << error.toStdString();
    w.t.close();
    EXPECT_EQ(valuesIn(folder.path(), "DQLST.DBF", "DQLST07", false), (QStringList{"1500", "500"}));
    for (int fd : {held[0], held[1], letGo[0], letGo[1]})
        close(fd);
}

// Two PCs edit one registered employee. The window of this PC read the row; another PC (a
// process of its own) saves its edit of the department first. This PC's save is refused and
// writes nothing: neither the employee's row nor its person loses the other PC's save. An
// edit begun again from the stored row saves.
TEST_F(SideRowChangeTest, AnEmployeeEditAnotherPcSavedMeanwhileIsRefusedAndKeepsItsSave)
{
    const EmployeeCompany company{"        77", "(주)한빛", "", "", "", "", ""};
    WindowTables w;
    w.folder = folder.path();
    ASSERT_TRUE(OpenTableDQM(w.folder, w.dqm, true, false) && OpenTableDQCMEM(w.folder, w.t, true, false));
    EmployeeEntry first{"5", "영업부", "과장", "홍길동", CorpMembers::kRegistered};
    QString error;
    ASSERT_EQ(CorpMembers::write(w.folder, w.dqm, w.t, company, first, true, nullptr, &error),
              CorpMembers::Result::Saved)
        << error.toStdString();
    // The user presses F3: the window reads the row.
    const EmployeeEntry before = CorpMembers::read(w.t);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        WindowTables other;
        other.folder = folder.path();
        bool saved = false;
        if (OpenTableDQM(other.folder, other.dqm, true, false) && OpenTableDQCMEM(other.folder, other.t, true, false)
            && other.t.first() && !other.t.eof()) {
            const EmployeeEntry read = CorpMembers::read(other.t);
            EmployeeEntry edit = read;
            edit.department = "관리부";
            saved = CorpMembers::write(other.folder, other.dqm, other.t, company, edit, false, &read)
                == CorpMembers::Result::Saved;
        }
        other.t.close();
        other.dqm.close();
        _exit(saved ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other PC could not save its edit";

    // This PC's user changed the title and presses F12.
    EmployeeEntry edit = before;
    edit.title = "부장";
    error.clear();
    EXPECT_EQ(CorpMembers::write(w.folder, w.dqm, w.t, company, edit, false, &before, &error),
              CorpMembers::Result::ChangedElsewhere);
    EXPECT_EQ(error, CorpMembers::kChangedElsewhereText);
    EXPECT_FALSE(w.t.isRecordLocked()) << "no lock is left behind";
    EXPECT_EQ(CorpMembers::read(w.t).department, "관리부") << "the window stands on the row as stored";
    EXPECT_EQ(valuesIn(folder.path(), "DQCMEM.DBF", "DQCMEM02", false), QStringList{"관리부"});
    EXPECT_EQ(valuesIn(folder.path(), "DQCMEM.DBF", "DQCMEM03", false), QStringList{"과장"});
    EXPECT_EQ(valuesIn(folder.path(), "DQM.DBF", "DQM25", false), QStringList{"관리부"});
    EXPECT_EQ(valuesIn(folder.path(), "DQM.DBF", "DQM26", false), QStringList{"과장"});

    // F3 again reads the stored row; the edit made over it saves.
    QString text;
    ASSERT_EQ(dq::rereadForEdit(w.t, "DQCMEM06", company.code, &text), dq::RowState::Live);
    const EmployeeEntry again = CorpMembers::read(w.t);
    edit = again;
    edit.title = "부장";
    EXPECT_EQ(CorpMembers::write(w.folder, w.dqm, w.t, company, edit, false, &again, &error),
              CorpMembers::Result::Saved)
        << error.toStdString();
    EXPECT_EQ(valuesIn(folder.path(), "DQCMEM.DBF", "DQCMEM02", false), QStringList{"관리부"});
    EXPECT_EQ(valuesIn(folder.path(), "DQCMEM.DBF", "DQCMEM03", false), QStringList{"부장"});
    EXPECT_EQ(valuesIn(folder.path(), "DQM.DBF", "DQM26", false), QStringList{"부장"});
}

TEST_F(SideRowChangeTest, AnAppendTheDiskRefusedIsStoredOnceOnTheNextTry)
{
    for (const SideCase &c : sideCases()) {
        if (!c.failingAppend)
            continue;
        SCOPED_TRACE(c.name);
        WindowTables w;
        w.folder = folder.path();
        ASSERT_TRUE(c.open(w));
        // The table's files on a full disk.
        auto disk = std::make_unique<dqtest::FullDisk>(dqtest::FullDisk::tableFiles(c.table));
        QString error;
        EXPECT_FALSE(c.save(w, true, kFirst, &error));
        // Named as what it is, with the folder, in Korean.
        EXPECT_TRUE(error.startsWith(QStringLiteral("디스크(또는 공유 폴더)에 남은 공간이 없어"))) << error.toStdString();
        EXPECT_TRUE(error.contains(folder.path())) << error.toStdString();
        EXPECT_FALSE(error.contains("No space left")) << error.toStdString();
        disk->free();
        error.clear();
        // The window stayed in its new entry; the user presses F12 again.
        EXPECT_TRUE(c.save(w, true, kFirst, &error)) << error.toStdString();
        disk.reset();
        w.t.close();
        w.dqm.close();
        EXPECT_EQ(valuesIn(folder.path(), c.table, c.column, false), QStringList{kFirst}) << "stored once";
    }
}

} // namespace
