// The save of a person without a screen: the row and its search columns and road-name pairs,
// the audit row, the insurance row, the anniversary copies, the memo file, the PC's mailing
// choice, the sync queue; the management-number check; two processes saving new persons.
#include "CustomerTables.h"
#include "MessageRecorder.h"
#include "customers/persons/PersonSave.h"
#include "customers/CustomerImport.h"
#include "customers/companies/CorpMembers.h"
#include "TestSupport.h"

#include "Dataset.h"
#include "DiskFile.h"
#include "Environment.h"
#include "IniFile.h"
#include "RenumberLogic.h"
#include "WinPath.h"
#include "WriteIntent.h"
#include "uDQEvent.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using dq::xbase::Dataset;

const QStringList kPersonSaveTables = {"DQM.DBF", "DQCCM.DBF", "DQMS.DBF", "DQEVENT.DBF", "DQSYNC.DBF"};

// Every row of a table (live and deleted) as column -> trimmed value, in record order.
QList<QHash<QString, QString>> personSaveRowsOf(const QString &folder, const QString &table, bool withDeleted = false)
{
    Dataset t;
    t.setFolder(folder);
    t.setTableName(table);
    t.setShowDeleted(withDeleted);
    QList<QHash<QString, QString>> rows;
    if (!t.open())
        return rows;
    for (bool more = t.first(); more && !t.eof(); more = t.next()) {
        QHash<QString, QString> r;
        for (const QString &f : t.fields())
            r.insert(f, t.field(f));
        r.insert("_deleted", t.isDeleted() ? "Y" : "N");
        rows << r;
    }
    return rows;
}

QHash<QString, QString> rowWith(const QString &folder, const QString &table, const QString &column, const QString &value)
{
    for (const auto &r : personSaveRowsOf(folder, table))
        if (r.value(column) == value)
            return r;
    return {};
}

PersonEntry sampleEntry(const QString &code)
{
    PersonEntry e;
    e.person = {
        {"DQM05", code},           {"DQM01", "  홍 길동 "},    {"DQM02", " 단골 "},        {"DQM03", "남"},
        {"DQM04", "VIP"},          {"DQM06", "AB"},            {"DQM07", "2024.03.05"},    {"DQM08", "800101-1234567"},
        {"DQM09", "회사원"},       {"DQM12", "010-1234-5678"}, {"DQM13", "01"},            {"DQM18", "hong@example.kr"},
        {"DQM19", " M-100 "},      {"DQM20", "LIC-7"},         {"DQM21", "135-080"},       {"DQM22", "서울 강남구 역삼동"},
        {"DQM23", "10-1 "},        {"DQM24", "길동상사"},      {"DQM25", "영업부"},        {"DQM26", "과장"},
        {"DQM27", "02  -555-1234"}, {"DQM28", "02  -555-1235"}, {"DQM29", "    -"},        {"DQM31", "463-020"},
        {"DQM32", "경기 성남시 분당구"}, {"DQM33", "20-2"},    {"DQM34", "031 -777-8888"}, {"DQM35", "    -"},
        {"DQM36", "    -"},        {"DQM71", "역삼 초등"},     {"DQM75", "한국 대학원"},
    };
    e.insurance = {{"DQCCM11", "11-22-333333-44"}, {"DQCCM12", "12가3456"}, {"DQCCM18", "2"},
                   {"DQCCM21", "자동차"},          {"DQCCM22", "1,234,567"}, {"DQCCM23", "2024.01.02"},
                   {"DQCCM26", "12,000"},          {"DQCCM28", ""}};
    e.dmWork = true;
    e.dmHome = false;
    e.sms = true;
    e.memo = "첫 줄\n둘째 줄";
    return e;
}

// The header's lock byte of one of the folder's files (the index lock of DQM.NSX, the append
// lock of DQM.DBF), tried through the test's own descriptor (so no probe of the engine sees the
// try).
class HeaderLock {
public:
    HeaderLock(const QString &folder, const QString &file)
        : fd_(::open(QFile::encodeName(folder + "/" + file).constData(), O_RDWR))
    {
    }
    ~HeaderLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    HeaderLock(const HeaderLock &) = delete;
    HeaderLock &operator=(const HeaderLock &) = delete;
    bool opened() const { return fd_ >= 0; }
    bool free() const { return dqtest::byteLockFree(fd_, 0x7FFFFFFE); }

private:
    int fd_;
};

class PersonSaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dqtest::createTables(folder.path(), kPersonSaveTables);
        openWindowTables();
    }
    void openWindowTables()
    {
        ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, true, false)) << xOpenTableMessage(dqm).toStdString();
        events.setTableName("DQEVENT.DBF");
        ASSERT_TRUE(dq::openerByName("xEventOpen")(folder.path(), events, true, false));
    }
    // The folder as a new one: the tables made empty, the memo files (which keep numbers
    // taken) gone, and the window's tables opened again.
    void startAfresh(const QStringList &tables = kPersonSaveTables)
    {
        dqm.close();
        events.close();
        for (const QString &t : tables)
            QFile::remove(folder.path() + "/" + t);
        QDir(QFileInfo(PersonTable::memoPath(folder.path(), "1")).path()).removeRecursively();
        dqtest::createTables(folder.path(), tables);
        openWindowTables();
    }
    PersonSaveContext context(PersonMode mode, const QString &sync = "N")
    {
        PersonSaveContext c;
        c.dataFolder = folder.path();
        c.mode = mode;
        c.syncMode = sync;
        return c;
    }
    PersonSave::Result saveNew(const PersonEntry &e, const QString &sync = "N")
    {
        return PersonSave::save(dqm, events, e, context(PersonMode::Insert, sync));
    }
    // A new person saved, then an anniversary entered for it with the person's name, as the
    // anniversaries window writes it (a row with a copy): anniversaries under a number keep it
    // from a new person.
    void saveNewWithAnniversary(const PersonEntry &e)
    {
        const QString code = e.code();
        ASSERT_EQ(saveNew(e), PersonSave::Result::Saved);
        Dataset dqms;
        ASSERT_TRUE(OpenTableDQMS(folder.path(), dqms, false, false));
        dqtest::appendRow(dqms, {{"DQMS00", code}, {"DQMS01", "M" + code}, {"DQMS04", "결혼기념"}, {"DQDM13", "M"},
                                 {"DQMS06", e.person.value("DQM01")}});
    }

    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    Dataset dqm;
    Dataset events;
};

// A new person whose save is refused before the row is stored (its plan cannot be written)
// leaves no row holding the number: not a live one, and not a deleted one that would keep it
// from the next person and show among the deleted.
TEST_F(PersonSaveTest, ANewPersonRefusedBeforeItsRowLeavesNoRowWithTheNumber)
{
    dq::xbase::Environment &env = dq::xbase::Environment::global();
    const auto localAgain = qScopeGuard([&] {
        dq::xbase::io::setFaultProbeForTests({});
        env.concurrentIoOnLocalDisk = false;
    });
    // The same where the plan goes with the row's intent at the same time (a network folder).
    for (bool together : {false, true}) {
        SCOPED_TRACE(together ? "plan and intent together" : "one after the other");
        env.concurrentIoOnLocalDisk = together;
        const QString code = together ? "         8" : "         7";
        // The plan's own block in the save log (past its directory) cannot be written.
        dq::xbase::io::setFaultProbeForTests([](dq::xbase::io::Op op, const QString &path, int64_t offset) {
            return op == dq::xbase::io::Op::Write && path.endsWith("DQMSAVE.NXJ") && offset >= dq::xbase::IntentLog::kDataBase ? EIO : 0;
        });
        QString message;
        const PersonSave::Result r = PersonSave::save(dqm, events, sampleEntry(code), context(PersonMode::Insert), &message);
        dq::xbase::io::setFaultProbeForTests({});
        ASSERT_EQ(r, PersonSave::Result::Failed);
        EXPECT_TRUE(message.contains("DQMSAVE.NXJ")) << "the plan's failure is told: " << message.toStdString();
        for (const auto &row : personSaveRowsOf(folder.path(), "DQM.DBF", true))
            EXPECT_NE(row.value("DQM05"), code) << "deleted: " << row.value("_deleted").toStdString();
        EXPECT_EQ(saveNew(sampleEntry(code)), PersonSave::Result::Saved) << "the number is free";
    }
}

// A memo too long for the save's plan is saved all the same, whole.
TEST_F(PersonSaveTest, AMemoTooLongForThePlanIsSavedWhole)
{
    const QString code = "         8";
    PersonEntry e = sampleEntry(code);
    e.memo = QString(140000, QChar(0xAC00));
    PersonSaveContext c = context(PersonMode::Insert);
    c.memoChanged = true;
    QString message;
    ASSERT_EQ(PersonSave::save(dqm, events, e, c, &message), PersonSave::Result::Saved) << message.toStdString();
    EXPECT_EQ(xMemoLoadText(PersonTable::memoPath(folder.path(), code)), e.memo);
}

// The disk refuses to confirm the person's row (its flush fails) after the row reached the
// table: the save still writes the audit and side rows and tells the failure as one after the
// row, so the window edits the stored person instead of entering it again under a new number.
// On a network folder too, where those rows are written side by side.
TEST_F(PersonSaveTest, ARowWhoseFlushFailsKeepsItsUnitAndIsToldAsStored)
{
    dq::xbase::Environment &env = dq::xbase::Environment::global();
    const auto localAgain = qScopeGuard([&] {
        dq::xbase::io::setFaultProbeForTests({});
        env.concurrentIoOnLocalDisk = false;
    });
    if (dqm.writesThrough())
        GTEST_SKIP() << "the folder is an SMB share: the person table writes through and asks no flush that could fail";
    for (const auto &[mode, together] : {std::pair{PersonMode::Insert, false}, std::pair{PersonMode::Edit, false},
                                         std::pair{PersonMode::Insert, true}, std::pair{PersonMode::Edit, true}}) {
        SCOPED_TRACE(mode == PersonMode::Insert ? "new" : "edit");
        SCOPED_TRACE(together ? "network folder" : "local disk");
        env.concurrentIoOnLocalDisk = together;
        const QString code = together ? "        13" : "        12";
        if (mode == PersonMode::Edit)
            ASSERT_TRUE(dqm.setOrder("DQM05") && dqm.seekExact(code));
        dqm.setCommitLevel(dq::xbase::CommitLevel::Full);
        std::atomic<int> refused{0};
        dq::xbase::io::setFaultProbeForTests([&](dq::xbase::io::Op op, const QString &path, int64_t) {
            return op == dq::xbase::io::Op::Sync && path.endsWith("DQM.DBF") && refused++ == 0 ? EIO : 0;
        });
        PersonEntry e = sampleEntry(code);
        e.person["DQM01"] = mode == PersonMode::Insert ? "새 사람" : "고친 사람";
        PersonSaveContext c = context(mode);
        if (mode == PersonMode::Edit)
            c.shownRow = PersonSave::snapshot(dqm);
        QString message;
        const PersonSave::Result r = PersonSave::save(dqm, events, e, c, &message);
        dq::xbase::io::setFaultProbeForTests({});
        EXPECT_EQ(r, PersonSave::Result::FailedAfterRow);
        EXPECT_FALSE(message.isEmpty());
        EXPECT_GE(refused.load(), 1) << "the row's flush was refused once";
        EXPECT_EQ(rowWith(folder.path(), "DQM.DBF", "DQM05", code).value("DQM01").trimmed(), e.person["DQM01"]);
        EXPECT_EQ(rowWith(folder.path(), "DQCCM.DBF", "DQCCM01", code).value("DQCCM11").trimmed(), "11-22-333333-44");
        int audits = 0;
        for (const auto &row : personSaveRowsOf(folder.path(), "DQEVENT.DBF"))
            audits += row.value("DQEVENT05") == code ? 1 : 0;
        EXPECT_EQ(audits, mode == PersonMode::Insert ? 1 : 2);
        int persons = 0;
        for (const auto &row : personSaveRowsOf(folder.path(), "DQM.DBF"))
            persons += row.value("DQM05") == code ? 1 : 0;
        EXPECT_EQ(persons, 1) << "one person";
    }
}

// The person index refuses the row's keys (its writes fail): the row is put back, the save is
// told as not made, and nothing of the rest of the unit is written, on a local disk as on a
// network folder.
TEST_F(PersonSaveTest, ARowWhoseKeysAreRefusedWritesNothingElseOfItsUnit)
{
    dq::xbase::Environment &env = dq::xbase::Environment::global();
    const auto localAgain = qScopeGuard([&] {
        dq::xbase::io::setFaultProbeForTests({});
        env.concurrentIoOnLocalDisk = false;
    });
    const QString code = "        14";
    ASSERT_EQ(saveNew(sampleEntry(code)), PersonSave::Result::Saved);
    for (const auto &[mode, together] : {std::pair{PersonMode::Insert, false}, std::pair{PersonMode::Edit, false},
                                         std::pair{PersonMode::Insert, true}, std::pair{PersonMode::Edit, true}}) {
        SCOPED_TRACE(mode == PersonMode::Insert ? "new" : "edit");
        SCOPED_TRACE(together ? "network folder" : "local disk");
        env.concurrentIoOnLocalDisk = together;
        const QString saved = mode == PersonMode::Insert ? (together ? "        16" : "        15") : code;
        if (mode == PersonMode::Edit)
            ASSERT_TRUE(dqm.setOrder("DQM05") && dqm.seekExact(code));
        const int audits = personSaveRowsOf(folder.path(), "DQEVENT.DBF").size();
        const int insurance = personSaveRowsOf(folder.path(), "DQCCM.DBF").size();
        dq::xbase::io::setFaultProbeForTests([](dq::xbase::io::Op op, const QString &path, int64_t) {
            return op == dq::xbase::io::Op::Write && path.endsWith("DQM.NSX") ? EIO : 0;
        });
        PersonEntry e = sampleEntry(saved);
        e.person["DQM01"] = "못 넣은 사람";
        e.insurance["DQCCM12"] = "99다9999";
        e.memo = "못 넣은 메모";
        PersonSaveContext c = context(mode);
        c.memoChanged = true;
        if (mode == PersonMode::Edit)
            c.shownRow = PersonSave::snapshot(dqm);
        QString message;
        const PersonSave::Result r = PersonSave::save(dqm, events, e, c, &message);
        dq::xbase::io::setFaultProbeForTests({});
        EXPECT_EQ(r, PersonSave::Result::Failed) << message.toStdString();
        EXPECT_FALSE(message.isEmpty());
        EXPECT_EQ(personSaveRowsOf(folder.path(), "DQEVENT.DBF").size(), audits) << "no audit row";
        EXPECT_EQ(personSaveRowsOf(folder.path(), "DQCCM.DBF").size(), insurance);
        EXPECT_NE(rowWith(folder.path(), "DQCCM.DBF", "DQCCM01", code).value("DQCCM12").trimmed(), "99다9999");
        EXPECT_NE(xMemoLoadText(PersonTable::memoPath(folder.path(), saved)), e.memo);
        EXPECT_NE(rowWith(folder.path(), "DQM.DBF", "DQM05", saved).value("DQM01").trimmed(), "못 넣은 사람");
    }
}

// On a network folder the save's plan is written with the person row's own intent, and the
// audit row, the side rows and the memo file side by side after the row: here the plan's write
// waits until the intent's has begun, and the audit row's until the insurance row's has, which
// in the one-after-the-other order never happens. Everything of the unit is there afterwards,
// and of parts that fail the first in the save's order is told, the others written all the same.
TEST_F(PersonSaveTest, OnANetworkFolderThePlanAndThePartsAfterTheRowAreWrittenSideBySide)
{
    using dq::xbase::io::Op;
    dq::xbase::Environment &env = dq::xbase::Environment::global();
    env.concurrentIoOnLocalDisk = true;
    const auto localAgain = qScopeGuard([&] {
        dq::xbase::io::setFaultProbeForTests({});
        env.concurrentIoOnLocalDisk = false;
    });
    const QString code = "         3";
    std::atomic<bool> rowBegun{false}, insuranceBegun{false}, auditWaited{false}, overlapped{false};
    std::atomic<bool> intentBegun{false}, planWaited{false}, planWithIntent{false};
    const auto waitFor = [](const std::atomic<bool> &flag) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!flag && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return flag.load();
    };
    dq::xbase::io::setFaultProbeForTests([&](Op op, const QString &path, int64_t offset) {
        if (op != Op::Write)
            return 0;
        const bool logRecord = offset >= int64_t(dq::xbase::IntentLog::kDataBase);
        if (path.endsWith("DQM.NXJ") && logRecord)
            intentBegun = true;
        if (path.endsWith("DQMSAVE.NXJ") && logRecord && !planWaited.exchange(true))
            planWithIntent = waitFor(intentBegun);
        // (The insurance table's first open, which builds its index, writes it too.)
        if (path.endsWith("DQM.DBF"))
            rowBegun = true;
        if (path.endsWith("DQCCM.DBF") && rowBegun)
            insuranceBegun = true;
        if (path.endsWith("DQEVENT.DBF") && !auditWaited.exchange(true))
            overlapped = waitFor(insuranceBegun);
        return 0;
    });
    QString message;
    ASSERT_EQ(PersonSave::save(dqm, events, sampleEntry(code), context(PersonMode::Insert), &message),
              PersonSave::Result::Saved)
        << message.toStdString();
    dq::xbase::io::setFaultProbeForTests({});
    EXPECT_TRUE(planWithIntent) << "the row's intent waited for the plan";
    EXPECT_TRUE(overlapped) << "the insurance row waited for the audit row";
    ASSERT_EQ(personSaveRowsOf(folder.path(), "DQEVENT.DBF").size(), 1);
    EXPECT_EQ(rowWith(folder.path(), "DQCCM.DBF", "DQCCM01", code).value("DQCCM12").trimmed(), "12가3456");
    EXPECT_EQ(xMemoLoadText(PersonTable::memoPath(folder.path(), code)), "첫 줄\n둘째 줄");

    // Edits whose audit row, insurance row or both cannot be written.
    struct Case {
        const char *name;
        bool auditFails, insuranceFails;
        const char *told; // the start of the message
    };
    const Case cases[] = {{"audit", true, false, "작업이력(DQEVENT.DBF)"},
                          {"insurance", false, true, ""},
                          {"both", true, true, "작업이력(DQEVENT.DBF)"}};
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(dqm.setOrder("DQM05") && dqm.seekExact(code));
        const int auditsBefore = personSaveRowsOf(folder.path(), "DQEVENT.DBF").size();
        dq::xbase::io::setFaultProbeForTests([&](Op op, const QString &path, int64_t) {
            return op == Op::Write && ((c.auditFails && path.endsWith("DQEVENT.DBF"))
                                       || (c.insuranceFails && path.endsWith("DQCCM.DBF")))
                       ? EIO
                       : 0;
        });
        PersonEntry e = sampleEntry(code);
        e.person["DQM01"] = QStringLiteral("고친 사람 %1").arg(++round);
        e.insurance["DQCCM12"] = QStringLiteral("34나%1").arg(round);
        e.memo = QStringLiteral("고친 메모 %1").arg(round);
        PersonSaveContext ctx = context(PersonMode::Edit);
        ctx.shownRow = PersonSave::snapshot(dqm);
        ctx.memoChanged = true;
        const PersonSave::Result r = PersonSave::save(dqm, events, e, ctx, &message);
        dq::xbase::io::setFaultProbeForTests({});
        EXPECT_EQ(r, PersonSave::Result::FailedAfterRow);
        EXPECT_FALSE(message.isEmpty());
        EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.told))) << message.toStdString();
        if (!c.auditFails)
            EXPECT_FALSE(message.contains("DQEVENT")) << message.toStdString();
        EXPECT_EQ(personSaveRowsOf(folder.path(), "DQEVENT.DBF").size(), auditsBefore + (c.auditFails ? 0 : 1));
        EXPECT_EQ(rowWith(folder.path(), "DQCCM.DBF", "DQCCM01", code).value("DQCCM12").trimmed() == e.insurance["DQCCM12"],
                  !c.insuranceFails);
        EXPECT_EQ(xMemoLoadText(PersonTable::memoPath(folder.path(), code)), e.memo);
        EXPECT_EQ(rowWith(folder.path(), "DQM.DBF", "DQM05", code).value("DQM01").trimmed(), e.person["DQM01"]);
    }
}

TEST(PersonSaveRules, MailingChoiceAndTheColumnsItDrives)
{
    struct Case {
        bool work, home;
        const char *choice;
        const char *dm17;
    };
    const QList<Case> cases = {{true, true, "3", "463-020"},
                               {true, false, "1", "135-080"},
                               {false, true, "2", "463-020"},
                               {false, false, "0", "463-020"}};
    for (const Case &c : cases) {
        PersonEntry e = sampleEntry("         1");
        e.dmWork = c.work;
        e.dmHome = c.home;
        const PersonFields row = PersonSave::rowValues(e, {});
        EXPECT_EQ(row.value("DQM39"), c.choice);
        EXPECT_EQ(row.value("DQM17"), c.dm17) << c.choice;
        EXPECT_EQ(PersonSave::mailingCopy(e).AddressChoice, c.choice);
    }
}

TEST(PersonSaveRules, RowValuesTrimNameInfoMemberAndKeepTheRestAsEntered)
{
    PersonEntry e = sampleEntry("         1");
    e.sms = false;
    const PersonFields row = PersonSave::rowValues(e, {});
    EXPECT_EQ(row.value("DQM01"), "홍 길동");
    EXPECT_EQ(row.value("DQM02"), "단골");
    EXPECT_EQ(row.value("DQM19"), "M-100");
    EXPECT_EQ(row.value("DQM23"), "10-1 ");
    EXPECT_EQ(row.value("DQM29"), "") << "an empty telephone mask is display only";
    EXPECT_EQ(row.value("DQM49"), "0");
    EXPECT_FALSE(row.contains("DQM05"));
    for (const char *kept : {"DQM00", "DQM14", "DQM51", "DQM53", "DQM57", "DQM98", "DQM99"})
        EXPECT_FALSE(row.contains(kept)) << kept;
    EXPECT_EQ(row.value("DQM65"), PersonTable::searchColumn65(PersonTable::withStoredPhones(e.person)));
    EXPECT_EQ(row.value("DQM66"), "서울강남구역삼동10-1경기성남시분당구20-2");
    EXPECT_EQ(row.value("DQM67"), "역삼초등한국대학원");
}

TEST(PersonSaveRules, RoadNameBoxMovesTheReplacedFormIntoTheOtherColumns)
{
    const AddressPair lot{"N", "135-080", "서울 강남구 역삼동", "10-1", "", "", ""};
    const AddressPair road{"Y", "06234", "서울 강남구 테헤란로", "152", "135-080", "서울 강남구 역삼동", "10-1"};
    const AddressPair fresh{"", "", "", "", "", "", ""};
    struct Case {
        const char *name;
        AddressPair stored;
        bool box;
        QString zip, l1, l2;
        AddressPair expect;
    };
    const QList<Case> cases = {
        {"first tick keeps the lot-number lines", lot, true, "06234", "서울 강남구 테헤란로", "152",
         {"Y", "06234", "서울 강남구 테헤란로", "152", "135-080", "서울 강남구 역삼동", "10-1"}},
        {"never ticked stays as typed", lot, false, "135-081", "서울 강남구 역삼동", "11",
         {"N", "135-081", "서울 강남구 역삼동", "11", "", "", ""}},
        {"road name kept ticked", road, true, "06235", "서울 강남구 테헤란로", "153",
         {"Y", "06235", "서울 강남구 테헤란로", "153", "135-080", "서울 강남구 역삼동", "10-1"}},
        {"tick off keeps the road-name lines", road, false, "135-080", "서울 강남구 역삼동", "10-1",
         {"N", "135-080", "서울 강남구 역삼동", "10-1", "06234", "서울 강남구 테헤란로", "152"}},
        {"new row ticked", fresh, true, "06234", "테헤란로", "1", {"Y", "06234", "테헤란로", "1", "", "", ""}},
        {"new row clear", fresh, false, "135-080", "역삼동", "1", {"N", "135-080", "역삼동", "1", "", "", ""}},
    };
    for (const Case &c : cases) {
        const AddressPair p = PersonSave::roadPair(c.stored, c.box, c.zip, c.l1, c.l2);
        EXPECT_EQ(p.flag, c.expect.flag) << c.name;
        EXPECT_EQ(QStringList({p.zip, p.line1, p.line2}), QStringList({c.expect.zip, c.expect.line1, c.expect.line2}))
            << c.name;
        EXPECT_EQ(QStringList({p.otherZip, p.otherLine1, p.otherLine2}),
                  QStringList({c.expect.otherZip, c.expect.otherLine1, c.expect.otherLine2}))
            << c.name;
    }
    // The same rule on the home block's columns.
    PersonEntry e = sampleEntry("         1");
    e.roadHome = true;
    const PersonFields stored = {{"DQM90", "N"}, {"DQM31", "463-020"}, {"DQM32", "경기 성남시"}, {"DQM33", "1"}};
    const PersonFields row = PersonSave::rowValues(e, stored);
    EXPECT_EQ(row.value("DQM90"), "Y");
    EXPECT_EQ(row.value("DQM91"), "463-020");
    EXPECT_EQ(row.value("DQM92"), "경기 성남시");
    EXPECT_EQ(row.value("DQM31"), "463-020");
    EXPECT_EQ(row.value("DQM80"), "N");
}

TEST_F(PersonSaveTest, NewPersonWritesEveryTableAndFile)
{
    const QString code = "         1";
    {
        // Other customers' anniversaries (another number; a company under the same one).
        Dataset dqms;
        ASSERT_TRUE(OpenTableDQMS(folder.path(), dqms, false, false));
        dqtest::appendRow(dqms, {{"DQMS00", "         2"}, {"DQMS01", "M         2"}, {"DQMS04", "결혼기념"}, {"DQDM13", "M"}});
        dqtest::appendRow(dqms, {{"DQMS00", code}, {"DQMS01", "C" + code}, {"DQMS04", "창립기념"}, {"DQDM13", "C"}});
    }
    const PersonEntry e = sampleEntry(code);
    ASSERT_EQ(saveNew(e, "B"), PersonSave::Result::Saved) << messages.messages.join("|").toStdString();
    EXPECT_TRUE(messages.messages.isEmpty());

    // The person's row, and the table stands on it.
    EXPECT_EQ(dqm.field("DQM05"), code);
    const auto row = rowWith(folder.path(), "DQM.DBF", "DQM05", code);
    ASSERT_FALSE(row.isEmpty());
    EXPECT_EQ(row.value("DQM01").trimmed(), "홍 길동");
    EXPECT_EQ(row.value("DQM17").trimmed(), "135-080");
    EXPECT_EQ(row.value("DQM39"), "1");
    EXPECT_EQ(row.value("DQM49"), "1");
    EXPECT_EQ(row.value("DQM80"), "N");
    EXPECT_EQ(row.value("DQM81").trimmed(), "");
    EXPECT_EQ(row.value("DQM65").trimmed(), PersonTable::searchColumn65(PersonTable::withStoredPhones(e.person)));

    // The audit row.
    const auto audit = personSaveRowsOf(folder.path(), "DQEVENT.DBF");
    ASSERT_EQ(audit.size(), 1);
    EXPECT_EQ(audit[0].value("DQEVENT03"), "DQM");
    EXPECT_EQ(audit[0].value("DQEVENT04").trimmed(), "입력");
    EXPECT_EQ(audit[0].value("DQEVENT05"), code);
    EXPECT_EQ(audit[0].value("DQEVENT06").trimmed(), "");

    // The insurance row with its amounts as numbers.
    const auto ccm = rowWith(folder.path(), "DQCCM.DBF", "DQCCM01", code);
    ASSERT_FALSE(ccm.isEmpty());
    EXPECT_EQ(ccm.value("DQCCM12").trimmed(), "12가3456");
    EXPECT_EQ(ccm.value("DQCCM22").trimmed(), "1234567");
    EXPECT_EQ(ccm.value("DQCCM26").trimmed(), "12000");
    EXPECT_EQ(ccm.value("DQCCM28").trimmed(), "0");

    // Anniversaries entered for the person (under its number they would have kept it from a new
    // person) get their copies at its next save.
    {
        Dataset dqms;
        ASSERT_TRUE(OpenTableDQMS(folder.path(), dqms, false, false));
        dqtest::appendRow(dqms, {{"DQMS00", code}, {"DQMS01", "M" + code}, {"DQMS04", "결혼기념"}, {"DQDM13", "M"}});
        // A family birthday carries no copy; it sorts between the other two.
        dqtest::appendRow(dqms, {{"DQMS00", code}, {"DQMS01", "M" + code}, {"DQMS04", "생일기념"}});
        dqtest::appendRow(dqms, {{"DQMS00", code}, {"DQMS01", "M" + code}, {"DQMS04", "입사기념"}, {"DQDM13", "M"}});
    }
    PersonSaveContext edit = context(PersonMode::Edit);
    edit.shownRow = PersonSave::snapshot(dqm);
    ASSERT_EQ(PersonSave::save(dqm, events, e, edit), PersonSave::Result::Saved) << messages.messages.join("|").toStdString();

    // Anniversary copies: both own rows, neither the family birthday nor other customers' rows.
    int refreshed = 0;
    for (const auto &r : personSaveRowsOf(folder.path(), "DQMS.DBF")) {
        const bool own = r.value("DQMS01") == "M" + code && r.value("DQDM13") == "M";
        EXPECT_EQ(r.value("DQMS06").trimmed(), own ? "홍 길동" : "") << r.value("DQMS04").toStdString();
        if (!own)
            continue;
        ++refreshed;
        EXPECT_EQ(r.value("DQDM08").trimmed(), "02  -555-1234");
        EXPECT_EQ(r.value("DQDM09").trimmed(), "031 -777-8888");
        EXPECT_EQ(r.value("DQDM11").trimmed(), "010-1234-5678");
        EXPECT_EQ(r.value("DQDM12").trimmed(), "VIP");
        EXPECT_EQ(r.value("DQDM22").trimmed(), "서울 강남구 역삼동");
        EXPECT_EQ(r.value("DQDM24").trimmed(), "길동상사");
        EXPECT_EQ(r.value("DQDM33").trimmed(), "20-2");
        EXPECT_EQ(r.value("DQDM39"), "1");
        EXPECT_EQ(r.value("DQDM49"), "1");
        EXPECT_EQ(r.value("DQDM02").trimmed(), "");
    }
    EXPECT_EQ(refreshed, 2);

    // Memo file, mailing choice of this PC, queue row.
    EXPECT_EQ(xMemoLoadText(PersonTable::memoPath(folder.path(), code)), "첫 줄\n둘째 줄");
    EXPECT_EQ(xReadFound("DQM39"), 1);
    const auto queue = personSaveRowsOf(folder.path(), "DQSYNC.DBF");
    ASSERT_EQ(queue.size(), 1);
    EXPECT_EQ(queue[0].value("SYNC01").trimmed(), rowWith(folder.path(), "DQM.DBF", "DQM05", code).value("DQM00"));
    EXPECT_EQ(queue[0].value("SYNC02"), code);
    EXPECT_EQ(queue[0].value("SYNC03").trimmed(), "홍 길동");
    EXPECT_EQ(queue[0].value("SYNC05").trimmed(), "02-555-1234");
    EXPECT_EQ(queue[0].value("SYNC11"), "R");
    EXPECT_EQ(queue[0].value("SYNC12"), "N");
    EXPECT_EQ(queue[0].value("SYNC13").trimmed(), "DQM-1");
    EXPECT_EQ(queue[0].value("DATA09").trimmed(), "직장");
    EXPECT_EQ(queue[0].value("HEAD01").trimmed(), "고객분류");
}

TEST_F(PersonSaveTest, TakenNumberWritesNothingAndTheNextFreeNumberIsOffered)
{
    ASSERT_EQ(saveNew(sampleEntry("         1")), PersonSave::Result::Saved);
    ASSERT_EQ(saveNew(sampleEntry("         2")), PersonSave::Result::Saved);
    const int auditRows = personSaveRowsOf(folder.path(), "DQEVENT.DBF").size();

    EXPECT_EQ(PersonSave::checkCode(dqm, "1"), PersonSave::CodeCheck::Taken);
    EXPECT_EQ(PersonSave::checkCode(dqm, "         3"), PersonSave::CodeCheck::Free);
    // Whole values: "1" is not taken by "12", nor "12" by "123".
    ASSERT_EQ(saveNew(sampleEntry("       123")), PersonSave::Result::Saved);
    EXPECT_EQ(PersonSave::checkCode(dqm, "12"), PersonSave::CodeCheck::Free);

    EXPECT_EQ(saveNew(sampleEntry("2")), PersonSave::Result::CodeTaken);
    EXPECT_EQ(personSaveRowsOf(folder.path(), "DQEVENT.DBF").size(), auditRows + 1); // only the save of 123
    EXPECT_EQ(personSaveRowsOf(folder.path(), "DQM.DBF").size(), 3);
    EXPECT_TRUE(messages.messages.isEmpty());

    QString last;
    EXPECT_EQ(PersonSave::proposeCode(dqm, &last), "       124");
    EXPECT_EQ(last, "       123");
}

TEST_F(PersonSaveTest, AProposedNumberTakenMeanwhileIsReplacedUnderTheLockATypedOneIsNot)
{
    struct Case {
        const char *name;
        const char *proposed; // what the window proposed for the entry
        const char *entered;  // the number in the entry at the save
        PersonSave::Result result;
        const char *storedAs; // the number of the new row; empty: no row
        int renumbered;
        bool onItsWay = false; // "2" is being stored (claimed, its keys not in yet), not stored
    };
    // Before each case "2" is stored by another PC, after the window proposed it, or that PC's
    // save of it is under way: its append lock let go, its keys still to come.
    const Case cases[] = {
        {"the untouched proposal moves on to the next free number", "2", "2", PersonSave::Result::Saved, "3", 1},
        {"a typed number is never changed", "4", "2", PersonSave::Result::CodeTaken, "", 0},
        {"a free proposal is stored as it is", "9", "9", PersonSave::Result::Saved, "9", 0},
        {"a proposal on its way elsewhere moves on", "2", "2", PersonSave::Result::Saved, "3", 1, true},
        {"a typed number on its way elsewhere is taken", "4", "2", PersonSave::Result::CodeTaken, "", 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        ASSERT_EQ(saveNew(sampleEntry("         1")), PersonSave::Result::Saved);
        Dataset other; // the other PC
        ASSERT_TRUE(OpenTableDQM(folder.path(), other, true, false));
        if (c.onItsWay) {
            ASSERT_EQ(other.claimValue(PersonTable::padCode("2")), Dataset::Claim::Had);
        } else {
            Dataset otherEvents;
            otherEvents.setTableName("DQEVENT.DBF");
            ASSERT_TRUE(dq::openerByName("xEventOpen")(folder.path(), otherEvents, true, false));
            PersonSaveContext oc = context(PersonMode::Insert);
            ASSERT_EQ(PersonSave::save(other, otherEvents, sampleEntry("2"), oc), PersonSave::Result::Saved);
            other.close();
        }
        PersonSaveContext ctx = context(PersonMode::Insert);
        ctx.proposedCode = PersonTable::padCode(c.proposed);
        int renumbered = -1;
        ctx.numberRetries = &renumbered;
        PersonEntry e = sampleEntry(c.entered);
        e.person["DQM01"] = "새손님";
        EXPECT_EQ(PersonSave::save(dqm, events, e, ctx), c.result);
        EXPECT_EQ(renumbered, c.renumbered);
        const auto rows = personSaveRowsOf(folder.path(), "DQM.DBF");
        int mine = 0;
        for (const auto &r : rows)
            if (r.value("DQM01").trimmed() == "새손님") {
                ++mine;
                EXPECT_EQ(r.value("DQM05"), PersonTable::padCode(c.storedAs));
            }
        EXPECT_EQ(mine, QString(c.storedAs).isEmpty() ? 0 : 1);
        if (c.result == PersonSave::Result::Saved) {
            EXPECT_EQ(dqm.field("DQM05"), PersonTable::padCode(c.storedAs)); // the window shows the row saved
            // Every record of the person is keyed by the number it was stored under.
            int audit = 0;
            for (const auto &r : personSaveRowsOf(folder.path(), "DQEVENT.DBF"))
                audit += r.value("DQEVENT05").trimmed() == c.storedAs;
            EXPECT_EQ(audit, 1);
            EXPECT_FALSE(rowWith(folder.path(), "DQCCM.DBF", "DQCCM01", PersonTable::padCode(c.storedAs)).isEmpty());
            EXPECT_TRUE(QFile::exists(PersonTable::memoPath(folder.path(), PersonTable::padCode(c.storedAs))));
        }
    }
}

// A number's side rows lie in other tables, a few round trips each on a network folder: the
// looks at them, for the window's proposal and for a save whose proposal another PC took, are
// made with the person index's lock let go, so that no other PC's look at a number waits.
TEST_F(PersonSaveTest, SideRowsOfANumberAreLookedAtWithThePersonIndexLetGo)
{
    ASSERT_EQ(saveNew(sampleEntry("         1")), PersonSave::Result::Saved);
    const HeaderLock index(folder.path(), "DQM.NSX");
    ASSERT_TRUE(index.opened());
    auto indexLockFree = [&index] { return index.free(); };
    int sideReads = 0, underTheLock = 0;
    dq::xbase::io::setFaultProbeForTests([&](dq::xbase::io::Op op, const QString &path, int64_t) {
        const QString name = QFileInfo(path).fileName();
        if (op == dq::xbase::io::Op::Read && name.endsWith(".NSX") && name != "DQM.NSX") {
            ++sideReads;
            underTheLock += !indexLockFree();
        }
        return 0;
    });
    const auto probeOff = qScopeGuard([] { dq::xbase::io::setFaultProbeForTests({}); });

    SCOPED_TRACE("the window's proposal");
    EXPECT_EQ(PersonSave::proposeCode(dqm), "         2");
    EXPECT_GT(sideReads, 0);
    EXPECT_EQ(underTheLock, 0);

    SCOPED_TRACE("a save whose proposal another PC took");
    {
        Dataset other;
        ASSERT_TRUE(OpenTableDQM(folder.path(), other, true, false));
        Dataset otherEvents;
        otherEvents.setTableName("DQEVENT.DBF");
        ASSERT_TRUE(dq::openerByName("xEventOpen")(folder.path(), otherEvents, true, false));
        ASSERT_EQ(PersonSave::save(other, otherEvents, sampleEntry("2"), context(PersonMode::Insert)), PersonSave::Result::Saved);
    }
    sideReads = underTheLock = 0;
    PersonSaveContext ctx = context(PersonMode::Insert);
    ctx.proposedCode = PersonTable::padCode("2");
    EXPECT_EQ(PersonSave::save(dqm, events, sampleEntry("2"), ctx), PersonSave::Result::Saved);
    EXPECT_EQ(dqm.field("DQM05"), "         3");
    EXPECT_GT(sideReads, 0);
    EXPECT_EQ(underTheLock, 0);
}

// The append lock covers the append alone: a new person's number is claimed and looked at in
// the index before it is taken, so every other PC's new person waits for this one's row and
// count only, not for its looks at the index (on an SMB share a reader holds the index lock
// alone) or at the table's intent log (nothing is checked under the lock that a dead writer's
// row could hide from). So for a proposal stored as it is and for one another PC took
// meanwhile.
TEST_F(PersonSaveTest, TheAppendLockIsHeldWithoutReadingThePersonIndexOrItsLog)
{
    ASSERT_EQ(saveNew(sampleEntry("         1")), PersonSave::Result::Saved);
    const HeaderLock append(folder.path(), "DQM.DBF");
    ASSERT_TRUE(append.opened());
    int indexReads = 0, indexReadsUnderIt = 0, rowWritesUnderIt = 0, logReadsUnderIt = 0;
    const auto probe = [&](dq::xbase::io::Op op, const QString &path, int64_t) {
        const QString name = QFileInfo(path).fileName();
        if (op == dq::xbase::io::Op::Read && name == "DQM.NSX") {
            ++indexReads;
            indexReadsUnderIt += !append.free();
        }
        if (op == dq::xbase::io::Op::Read && name == "DQM.NXJ")
            logReadsUnderIt += !append.free();
        if (op == dq::xbase::io::Op::Write && name == "DQM.DBF")
            rowWritesUnderIt += !append.free();
        return 0;
    };
    const auto probeOff = qScopeGuard([] { dq::xbase::io::setFaultProbeForTests({}); });

    struct Case {
        const char *name;
        const char *takenMeanwhile; // stored by another PC after the window proposed it
        const char *proposed;
        const char *storedAs;
    };
    const Case cases[] = {{"a free proposal", "", "2", "2"}, {"a proposal another PC took", "3", "3", "4"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dq::xbase::io::setFaultProbeForTests({});
        if (*c.takenMeanwhile) {
            Dataset other;
            ASSERT_TRUE(OpenTableDQM(folder.path(), other, true, false));
            Dataset otherEvents;
            otherEvents.setTableName("DQEVENT.DBF");
            ASSERT_TRUE(dq::openerByName("xEventOpen")(folder.path(), otherEvents, true, false));
            ASSERT_EQ(PersonSave::save(other, otherEvents, sampleEntry(c.takenMeanwhile), context(PersonMode::Insert)),
                      PersonSave::Result::Saved);
        }
        indexReads = indexReadsUnderIt = rowWritesUnderIt = logReadsUnderIt = 0;
        dq::xbase::io::setFaultProbeForTests(probe);
        PersonSaveContext ctx = context(PersonMode::Insert);
        ctx.proposedCode = PersonTable::padCode(c.proposed);
        ASSERT_EQ(PersonSave::save(dqm, events, sampleEntry(c.proposed), ctx), PersonSave::Result::Saved);
        EXPECT_EQ(dqm.field("DQM05"), PersonTable::padCode(c.storedAs));
        EXPECT_GT(rowWritesUnderIt, 0) << "the row is written under the append lock";
        EXPECT_GT(indexReads, 0);
        EXPECT_EQ(indexReadsUnderIt, 0);
        EXPECT_EQ(logReadsUnderIt, 0);
    }
}

// A new person's number is claimed before the save looks at it, and is its own until its row
// and keys are in: another PC that goes to store it once the look has begun (a new person, an
// employee registered as one, an import, a renumbering of another person) is refused, and the
// number is stored once, by the save that claimed it.
TEST_F(PersonSaveTest, ANumberClaimedForANewPersonIsRefusedToOtherPcsUntilItIsStored)
{
    const QStringList tables = kPersonSaveTables + QStringList{"DQCMEM.DBF"};
    xSetEventAddProc(xEventAddProc());
    const auto noAudit = qScopeGuard([] { xSetEventAddProc({}); });
    const QString code = PersonTable::padCode("5");
    struct Case {
        const char *name;
        std::function<bool(Dataset &other, Dataset &otherEvents)> tryIt; // true: refused
    };
    const Case cases[] = {
        {"another PC's new person",
         [&](Dataset &other, Dataset &otherEvents) {
             return PersonSave::save(other, otherEvents, sampleEntry(code), context(PersonMode::Insert))
                    == PersonSave::Result::CodeTaken;
         }},
        {"an employee registered as a person",
         [&](Dataset &other, Dataset &) {
             Dataset mem;
             if (!OpenTableDQCMEM(folder.path(), mem, true, false))
                 return false;
             const EmployeeCompany company{"         7", "한빛상사", "100-111", "서울 중구", "1-2", "02-555-1234", "02-555-9999"};
             EmployeeEntry e{code, "영업", "과장", "홍길동", CorpMembers::kRegistered};
             return CorpMembers::write(folder.path(), other, mem, company, e, true, nullptr) == CorpMembers::Result::CodeTaken;
         }},
        {"an import of the number",
         [&](Dataset &other, Dataset &) {
             TExcelCells cells;
             cells[0] = code;
             cells[1] = "가져온사람";
             std::unique_ptr<CustomerNumbers::SideTables> sides;
             return customerimport::importRow(&other, PersonTable::OrderCode, "M", sides, "skip", cells,
                                              [](const QString &) { return PersonFields{{"DQM01", "가져온사람"}}; })
                    == "D";
         }},
        {"another person renumbered to it",
         [&](Dataset &other, Dataset &otherEvents) {
             TLibProcChange change;
             change.Table = &other;
             change.EventTable = &otherEvents;
             change.KeyField = "DQM05";
             return RenumberLogic::changeOne(change, 1, code) == RenumberLogic::Change::Exists;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh(tables);
        ASSERT_EQ(saveNew(sampleEntry("1")), PersonSave::Result::Saved);

        // The other PC acts as the save's look at the number begins (its first read of the
        // person table's intent log, before the index): the append lock is still free.
        bool acted = false, refused = false, appendFree = false;
        dq::xbase::io::setFaultProbeForTests([&](dq::xbase::io::Op op, const QString &path, int64_t) {
            if (acted || op != dq::xbase::io::Op::Read || QFileInfo(path).fileName() != "DQM.NXJ")
                return 0;
            acted = true;
            appendFree = HeaderLock(folder.path(), "DQM.DBF").free();
            Dataset other, otherEvents;
            otherEvents.setTableName("DQEVENT.DBF");
            if (OpenTableDQM(folder.path(), other, true, false) && other.setOrder(0)
                && dq::openerByName("xEventOpen")(folder.path(), otherEvents, true, false) && other.go(1))
                refused = c.tryIt(other, otherEvents);
            return 0;
        });
        const PersonSave::Result r = saveNew(sampleEntry("5"));
        dq::xbase::io::setFaultProbeForTests({});
        ASSERT_TRUE(acted);
        EXPECT_TRUE(appendFree);
        EXPECT_TRUE(refused);
        EXPECT_EQ(r, PersonSave::Result::Saved);
        int holders = 0;
        for (const auto &row : personSaveRowsOf(folder.path(), "DQM.DBF", true))
            holders += row.value("DQM05") == code;
        EXPECT_EQ(holders, 1);
    }
}

// On a network folder every call is a round trip: a save through tables the window keeps
// open opens no table and lists no folder (the one file it opens and closes is its memo text,
// written whole) and stays within a seventh of what opening them for each step cost (755
// calls for a new person, 147 for an edit; 88 and 48 with every look at a name and the memo
// file's calls counted).
TEST_F(PersonSaveTest, ASaveThroughKeptOpenTablesOpensNoFileAndStaysFewCalls)
{
    CustomerNumbers::SideTables sides(folder.path());
    struct Step {
        const char *name;
        PersonMode mode;
        uint64_t most;
    };
    const Step steps[] = {{"new person: proposal, check and save", PersonMode::Insert, 90}, {"edit", PersonMode::Edit, 42}};
    PersonSaveContext first = context(PersonMode::Insert);
    first.sides = &sides; // the first save opens what the next ones keep using
    ASSERT_EQ(PersonSave::save(dqm, events, sampleEntry(PersonSave::proposeCode(dqm, nullptr, nullptr, &sides)), first),
              PersonSave::Result::Saved);
    // Looks at names in the program's own folder are not counted: the data folder is not it
    // here, as on a PC whose data lie on a share.
    const QTemporaryDir program;
    dq::setProgramFolder(program.path());
    const auto back = qScopeGuard([&] { dq::setProgramFolder(folder.path()); });
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        dq::xbase::resetIoCounts();
        PersonSaveContext c = context(step.mode);
        c.sides = &sides;
        QString code = dqm.field("DQM05");
        if (c.mode == PersonMode::Insert) {
            code = PersonSave::proposeCode(dqm, nullptr, nullptr, &sides);
            ASSERT_EQ(PersonSave::checkCode(dqm, code, &sides), PersonSave::CodeCheck::Free);
            c.proposedCode = code;
        } else {
            c.shownRow = PersonSave::snapshot(dqm);
            c.shownInsurance = sampleEntry(code).insurance; // as the window showed the sheet
        }
        ASSERT_EQ(PersonSave::save(dqm, events, sampleEntry(code), c), PersonSave::Result::Saved);
        const dq::xbase::IoCounts n = dq::xbase::ioCounts();
        EXPECT_EQ(n.opens, 1u) << "no table is opened and no folder listed: the one file opened is the new memo text";
        EXPECT_EQ(n.closes, 1u) << "the tables stay open: the one file closed is the memo text";
        EXPECT_EQ(n.lists, 0u);
        EXPECT_LE(n.total(), step.most);
    }
}

// Another PC in the middle of saving a person holds that person's row. A new person saved
// meanwhile does not wait for it: the number is taken under the customer table's append
// lock, which rows held elsewhere do not touch.
TEST_F(PersonSaveTest, ANewPersonIsSavedWhileAnotherPcHoldsAnotherPersonsRow)
{
    ASSERT_EQ(saveNew(sampleEntry("1")), PersonSave::Result::Saved);
    Dataset other;
    ASSERT_TRUE(OpenTableDQM(folder.path(), other, true, false));
    ASSERT_TRUE(other.first());
    ASSERT_TRUE(other.lockRecord());
    int &timeout = dq::xbase::Environment::global().lockTimeoutMs;
    const int before = timeout;
    timeout = 300;
    const auto restore = qScopeGuard([&] { timeout = before; });
    PersonEntry e = sampleEntry("2");
    e.person["DQM01"] = "새손님";
    QString message;
    PersonSaveContext c = context(PersonMode::Insert);
    EXPECT_EQ(PersonSave::save(dqm, events, e, c, &message), PersonSave::Result::Saved) << message.toStdString();
    EXPECT_EQ(rowWith(folder.path(), "DQM.DBF", "DQM05", PersonTable::padCode("2")).value("DQM01").trimmed(), "새손님");
    EXPECT_FALSE(rowWith(folder.path(), "DQEVENT.DBF", "DQEVENT05", PersonTable::padCode("2")).isEmpty());
    ASSERT_TRUE(other.unlockRecord());
}

TEST_F(PersonSaveTest, EditKeepsNumberSyncIdAndMarksAndMovesTheReplacedAddress)
{
    const QString code = "        12";
    ASSERT_EQ(saveNew(sampleEntry(code)), PersonSave::Result::Saved);
    ASSERT_TRUE(dqm.lockRecord());
    for (const auto &[c, v] : std::initializer_list<std::pair<const char *, const char *>>{
             {"DQM00", "SYNC-ABC"}, {"DQM98", "1"}, {"DQM99", "0042"}, {"DQM14", "음성"}, {"DQM53", "5000"}})
        ASSERT_TRUE(dqm.setField(c, v));
    ASSERT_TRUE(dqm.unlockRecord());

    PersonEntry e = sampleEntry(code);
    e.person["DQM01"] = "홍길순";
    e.person["DQM21"] = "06234";
    e.person["DQM22"] = "서울 강남구 테헤란로";
    e.person["DQM23"] = "152";
    e.roadWork = true;
    ASSERT_EQ(PersonSave::save(dqm, events, e, context(PersonMode::Edit)), PersonSave::Result::Saved);
    auto row = rowWith(folder.path(), "DQM.DBF", "DQM05", code);
    EXPECT_EQ(row.value("DQM01").trimmed(), "홍길순");
    EXPECT_EQ(row.value("DQM00").trimmed(), "SYNC-ABC");
    EXPECT_EQ(row.value("DQM98"), "1");
    EXPECT_EQ(row.value("DQM99"), "0042");
    EXPECT_EQ(row.value("DQM14").trimmed(), "음성");
    EXPECT_EQ(row.value("DQM53").trimmed(), "5000");
    EXPECT_EQ(row.value("DQM80"), "Y");
    EXPECT_EQ(row.value("DQM81").trimmed(), "135-080");
    EXPECT_EQ(row.value("DQM82").trimmed(), "서울 강남구 역삼동");
    EXPECT_EQ(personSaveRowsOf(folder.path(), "DQEVENT.DBF").last().value("DQEVENT04").trimmed(), "수정");

    // Ticking it off later moves the road-name lines there.
    e.roadWork = false;
    e.person["DQM21"] = "135-080";
    e.person["DQM22"] = "서울 강남구 역삼동";
    e.person["DQM23"] = "10-1";
    ASSERT_EQ(PersonSave::save(dqm, events, e, context(PersonMode::Edit)), PersonSave::Result::Saved);
    row = rowWith(folder.path(), "DQM.DBF", "DQM05", code);
    EXPECT_EQ(row.value("DQM80"), "N");
    EXPECT_EQ(row.value("DQM81").trimmed(), "06234");
    EXPECT_EQ(row.value("DQM82").trimmed(), "서울 강남구 테헤란로");
    EXPECT_EQ(row.value("DQM21").trimmed(), "135-080");
    EXPECT_EQ(personSaveRowsOf(folder.path(), "DQCCM.DBF").size(), 1); // the insurance row is rewritten, not added
}

// An edit that leaves the insurance sheet as it was does not touch its row: it saves while
// another PC holds that row (editing the sheet), where it used to wait for it and fail. A
// change of a text or of an amount is still written.
TEST_F(PersonSaveTest, AnEditLeavingTheInsuranceAsItWasSavesWhileAnotherPcHoldsItsRow)
{
    const QString code = PersonTable::padCode("7");
    ASSERT_EQ(saveNew(sampleEntry(code)), PersonSave::Result::Saved);
    int &timeout = dq::xbase::Environment::global().lockTimeoutMs;
    const int before = timeout;
    timeout = 300;
    const auto restore = qScopeGuard([&] { timeout = before; });
    {
        Dataset other;
        ASSERT_TRUE(OpenTableDQCCM(folder.path(), other, true, false));
        ASSERT_TRUE(other.setOrder("DQCCM01"));
        ASSERT_TRUE(other.seekExact(code));
        ASSERT_TRUE(other.lockRecord());
        PersonEntry e = sampleEntry(code);
        e.person["DQM01"] = "홍길순";
        QString message;
        EXPECT_EQ(PersonSave::save(dqm, events, e, context(PersonMode::Edit), &message), PersonSave::Result::Saved)
            << message.toStdString();
        EXPECT_EQ(rowWith(folder.path(), "DQM.DBF", "DQM05", code).value("DQM01").trimmed(), "홍길순");
        ASSERT_TRUE(other.unlockRecord());
    }
    const struct {
        const char *column, *value, *stored;
    } changes[] = {{"DQCCM12", "34나5678", "34나5678"}, {"DQCCM26", "13,000", "13000"}, {"DQCCM28", "5", "5"}};
    PersonEntry e = sampleEntry(code);
    for (const auto &c : changes) {
        SCOPED_TRACE(c.column);
        e.insurance[c.column] = c.value;
        ASSERT_EQ(PersonSave::save(dqm, events, e, context(PersonMode::Edit)), PersonSave::Result::Saved);
        const auto rows = personSaveRowsOf(folder.path(), "DQCCM.DBF");
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].value(c.column).trimmed(), c.stored);
    }
}

// Sets one column of every row of table whose column key holds value, as another PC's window
// would (shared use, locked, committed).
void setColumnWhere(const QString &folder, const QString &table, const QString &key, const QString &value,
                    const QString &column, const QString &to)
{
    Dataset t;
    dqtest::openPlain(t, folder, table);
    for (bool more = t.first(); more && !t.eof(); more = t.next())
        if (t.field(key) == value) {
            ASSERT_TRUE(t.lockRecord());
            ASSERT_TRUE(t.setField(column, to));
            ASSERT_TRUE(t.unlockRecord() && t.commit());
        }
}

// The reads and writes of the engine on the insurance table (DQCCM.*) and on the anniversary
// table (DQMS.*) while the object lives.
class SideTableCalls {
public:
    SideTableCalls()
    {
        dq::xbase::io::setFaultProbeForTests([this](dq::xbase::io::Op op, const QString &path, int64_t) {
            if (op != dq::xbase::io::Op::Read && op != dq::xbase::io::Op::Write)
                return 0;
            const QString name = QFileInfo(path).fileName().toUpper();
            if (name.startsWith("DQCCM."))
                ++insurance;
            if (name.startsWith("DQMS."))
                ++copies;
            return 0;
        });
    }
    ~SideTableCalls() { dq::xbase::io::setFaultProbeForTests({}); }
    SideTableCalls(const SideTableCalls &) = delete;
    SideTableCalls &operator=(const SideTableCalls &) = delete;
    std::atomic<int> insurance{0}, copies{0};
};

// An edit writes the insurance row only when the entry's sheet is not the one the window
// showed (or when the window tells nothing of it): a sheet left as shown is not even looked
// up, and what another PC wrote there meanwhile stays. The anniversary copies follow the
// person's row at every save. (A changed sheet over one another PC saved meanwhile is
// refused: SheetTwoPcsTest.)
TEST_F(PersonSaveTest, AnEditWritesTheInsuranceRowOnlyWhenItsSheetChanged)
{
    const QString code = PersonTable::padCode("4");
    const QString otherPlate = "99바9999";
    PersonEntry shown = sampleEntry(code);
    shown.person["DQM01"] = "홍길동";
    const struct Case {
        const char *name;
        std::function<void(PersonEntry &)> edit;
        bool showsInsurance;
        const char *plate;  // DQCCM12 after the save
        const char *copied; // DQMS06 after the save
        const char *sms;    // DQDM49 after the save
        bool otherPcSavesSheet = true; // false: the other PC changes only the copy
    } cases[] = {
        {"info and memo only", [](PersonEntry &e) { e.person["DQM02"] = "새 정보"; e.memo = "고친 메모"; }, true,
         "99바9999", "홍길동", "1"},
        {"the insurance sheet", [](PersonEntry &e) { e.insurance["DQCCM12"] = "34나5678"; }, true, "34나5678", "홍길동", "1",
         false},
        {"an amount of the sheet", [](PersonEntry &e) { e.insurance["DQCCM26"] = "13,000"; }, true, "12가3456", "홍길동",
         "1", false},
        {"the name", [](PersonEntry &e) { e.person["DQM01"] = "홍길순"; }, true, "99바9999", "홍길순", "1"},
        {"the text box", [](PersonEntry &e) { e.sms = false; }, true, "99바9999", "홍길동", "0"},
        {"nothing, the sheet not told", [](PersonEntry &) {}, false, "12가3456", "홍길동", "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        ASSERT_NO_FATAL_FAILURE(saveNewWithAnniversary(shown));
        // Another PC changes the insurance sheet and the copy after the edit began.
        PersonSaveContext edit = context(PersonMode::Edit);
        edit.shownRow = PersonSave::snapshot(dqm);
        if (c.showsInsurance)
            edit.shownInsurance = shown.insurance;
        if (c.otherPcSavesSheet)
            setColumnWhere(folder.path(), "DQCCM.DBF", "DQCCM01", code, "DQCCM12", otherPlate);
        setColumnWhere(folder.path(), "DQMS.DBF", "DQMS00", code, "DQDM24", "다른상사");

        PersonEntry e = shown;
        c.edit(e);
        const bool insuranceWritten = !c.showsInsurance || e.insurance != shown.insurance;
        {
            SideTableCalls calls;
            QString message;
            ASSERT_EQ(PersonSave::save(dqm, events, e, edit, &message), PersonSave::Result::Saved) << message.toStdString();
            EXPECT_EQ(calls.insurance > 0, insuranceWritten);
            EXPECT_GT(calls.copies, 0);
        }
        const auto ccm = personSaveRowsOf(folder.path(), "DQCCM.DBF");
        ASSERT_EQ(ccm.size(), 1);
        EXPECT_EQ(ccm[0].value("DQCCM12").trimmed(), c.plate);
        EXPECT_EQ(ccm[0].value("DQCCM26").trimmed(), e.insurance.value("DQCCM26") == "13,000" ? "13000" : "12000");
        const auto copy = rowWith(folder.path(), "DQMS.DBF", "DQMS00", code);
        EXPECT_EQ(copy.value("DQMS06").trimmed(), c.copied);
        EXPECT_EQ(copy.value("DQDM24").trimmed(), "길동상사");
        EXPECT_EQ(copy.value("DQDM49"), c.sms);
        EXPECT_EQ(rowWith(folder.path(), "DQM.DBF", "DQM05", code).value("DQM02").trimmed(),
                  e.person.value("DQM02").trimmed());
    }
}

// The person's row is also written by windows that leave the anniversary copies as they are
// (an employee registered as a person, an import over existing persons). An edit that
// changes none of the columns the copies are set from still sets them from the row.
TEST_F(PersonSaveTest, AnEditSetsTheCopiesFromTheRowAnotherWindowChangedWithoutThem)
{
    const QString code = PersonTable::padCode("6");
    PersonEntry e = sampleEntry(code);
    e.person["DQM01"] = "홍길동";
    ASSERT_NO_FATAL_FAILURE(saveNewWithAnniversary(e));
    setColumnWhere(folder.path(), "DQM.DBF", "DQM05", code, "DQM01", "홍길순");
    setColumnWhere(folder.path(), "DQM.DBF", "DQM05", code, "DQM24", "새상사");
    ASSERT_TRUE(dqm.go(dqm.recNo()));
    PersonSaveContext edit = context(PersonMode::Edit);
    edit.shownRow = PersonSave::snapshot(dqm);
    edit.shownInsurance = e.insurance;
    e.person["DQM01"] = "홍길순"; // the window shows the row as stored
    e.person["DQM24"] = "새상사";
    e.memo = "메모만 고침";
    ASSERT_EQ(PersonSave::save(dqm, events, e, edit), PersonSave::Result::Saved);
    const auto copy = rowWith(folder.path(), "DQMS.DBF", "DQMS00", code);
    EXPECT_EQ(copy.value("DQMS06").trimmed(), "홍길순");
    EXPECT_EQ(copy.value("DQDM24").trimmed(), "새상사");
}

// A save stopped after the person's row was stored (here the anniversary copies refused) is
// saved again by the window as an edit of the stored row, its insurance sheet as shown then:
// every side row is written all the same, as the stopped save may have left them behind.
TEST_F(PersonSaveTest, AnEditAfterASaveStoppedBeforeItsSideRowsWritesThemAll)
{
    const QString code = PersonTable::padCode("5");
    PersonEntry e = sampleEntry(code);
    e.person["DQM01"] = "홍길동";
    ASSERT_NO_FATAL_FAILURE(saveNewWithAnniversary(e));
    PersonSaveContext edit = context(PersonMode::Edit);
    edit.shownInsurance = e.insurance;
    e.person["DQM01"] = "홍길순";
    e.insurance["DQCCM12"] = "34나5678";
    {
        dq::xbase::io::setFaultProbeForTests([](dq::xbase::io::Op op, const QString &path, int64_t) {
            return op == dq::xbase::io::Op::Write && QFileInfo(path).fileName() == "DQMS.DBF" ? EIO : 0;
        });
        const auto probeOff = qScopeGuard([] { dq::xbase::io::setFaultProbeForTests({}); });
        edit.shownRow = PersonSave::snapshot(dqm);
        ASSERT_EQ(PersonSave::save(dqm, events, e, edit), PersonSave::Result::FailedAfterRow);
    }
    ASSERT_EQ(rowWith(folder.path(), "DQM.DBF", "DQM05", code).value("DQM01").trimmed(), "홍길순");
    ASSERT_EQ(rowWith(folder.path(), "DQMS.DBF", "DQMS00", code).value("DQMS06").trimmed(), "홍길동");
    // The window shows the stored row and saves the same entry again; its sheet was changed.
    setColumnWhere(folder.path(), "DQCCM.DBF", "DQCCM01", code, "DQCCM12", "99바9999");
    edit.shownRow = PersonSave::snapshot(dqm);
    edit.shownInsurance = e.insurance;
    ASSERT_EQ(PersonSave::save(dqm, events, e, edit), PersonSave::Result::Saved);
    EXPECT_EQ(rowWith(folder.path(), "DQMS.DBF", "DQMS00", code).value("DQMS06").trimmed(), "홍길순");
    EXPECT_EQ(rowWith(folder.path(), "DQCCM.DBF", "DQCCM01", code).value("DQCCM12").trimmed(), "34나5678");

    SCOPED_TRACE("a whole save: the next one leaves the sheet as it is");
    setColumnWhere(folder.path(), "DQCCM.DBF", "DQCCM01", code, "DQCCM12", "99바9999");
    edit.shownRow = PersonSave::snapshot(dqm);
    ASSERT_EQ(PersonSave::save(dqm, events, e, edit), PersonSave::Result::Saved);
    EXPECT_EQ(rowWith(folder.path(), "DQCCM.DBF", "DQCCM01", code).value("DQCCM12").trimmed(), "99바9999");
}

// A number the window's table claims (its proposal) is checked without a look in the person
// index: it was looked at there once claimed, and no other PC stores it while the claim
// lasts. Let go, the number is looked up again and a row another PC stored shows.
TEST_F(PersonSaveTest, AClaimedProposalIsCheckedWithoutASecondLookInTheIndex)
{
    ASSERT_EQ(saveNew(sampleEntry("1")), PersonSave::Result::Saved);
    CustomerNumbers::SideTables sides(folder.path());
    std::atomic<int> indexReads{0}, logReads{0};
    dq::xbase::io::setFaultProbeForTests([&](dq::xbase::io::Op op, const QString &path, int64_t) {
        if (op == dq::xbase::io::Op::Read && QFileInfo(path).fileName() == "DQM.NSX")
            ++indexReads;
        if (op == dq::xbase::io::Op::Read && QFileInfo(path).fileName() == "DQM.NXJ")
            ++logReads;
        return 0;
    });
    const auto probeOff = qScopeGuard([] { dq::xbase::io::setFaultProbeForTests({}); });
    // The save changed the person table's intent log; the proposal looks at it once, after its
    // claim (the look that sees a writer of the number that died), not also as its hold begins.
    const QString code = PersonSave::proposeCode(dqm, nullptr, nullptr, &sides, true);
    ASSERT_EQ(code, PersonTable::padCode("2"));
    EXPECT_EQ(logReads, 1);
    indexReads = 0;
    EXPECT_EQ(PersonSave::checkCode(dqm, code, &sides), PersonSave::CodeCheck::Free);
    EXPECT_EQ(indexReads, 0);
    {
        Dataset other;
        ASSERT_TRUE(OpenTableDQM(folder.path(), other, true, false));
        EXPECT_EQ(other.claimValue(code), Dataset::Claim::Elsewhere) << "no other PC stores it meanwhile";
    }

    dqm.releaseValue(code);
    {
        Dataset other, otherEvents;
        ASSERT_TRUE(OpenTableDQM(folder.path(), other, true, false));
        otherEvents.setTableName("DQEVENT.DBF");
        ASSERT_TRUE(dq::openerByName("xEventOpen")(folder.path(), otherEvents, true, false));
        ASSERT_EQ(PersonSave::save(other, otherEvents, sampleEntry(code), context(PersonMode::Insert)),
                  PersonSave::Result::Saved);
    }
    EXPECT_EQ(PersonSave::checkCode(dqm, code, &sides), PersonSave::CodeCheck::Taken);
    EXPECT_GT(indexReads, 0);
}

TEST_F(PersonSaveTest, EditOfARowDeletedMeanwhileIsRefused)
{
    ASSERT_EQ(saveNew(sampleEntry("         5")), PersonSave::Result::Saved);
    {
        Dataset other; // another PC deletes the person
        ASSERT_TRUE(OpenTableDQM(folder.path(), other, false, false));
        ASSERT_TRUE(other.setOrder("DQM05"));
        ASSERT_TRUE(other.seekExact("         5"));
        ASSERT_TRUE(other.lockRecord() && other.deleteRecord() && other.unlockRecord() && other.commit());
    }
    PersonEntry e = sampleEntry("         5");
    e.person["DQM01"] = "다시";
    QString message;
    EXPECT_EQ(PersonSave::save(dqm, events, e, context(PersonMode::Edit), &message), PersonSave::Result::Failed);
    EXPECT_EQ(message, PersonSave::kRowGoneText);
    EXPECT_TRUE(messages.messages.isEmpty()) << "the window shows it, not the save";
    EXPECT_EQ(personSaveRowsOf(folder.path(), "DQEVENT.DBF").size(), 1);
}

TEST_F(PersonSaveTest, TwoProcessesEditingOnePersonTheLaterSaveDoesNotOverwriteTheEarlier)
{
    const QString code = "         7";
    ASSERT_EQ(saveNew(sampleEntry(code)), PersonSave::Result::Saved);
    // This PC begins its edit on the row as it stands.
    ASSERT_TRUE(dqm.setOrder("DQM05") && dqm.seekExact(code));
    const PersonFields shownHere = PersonSave::snapshot(dqm);

    // Another PC, begun on the same row, saves first.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(go[1]);
        xSetMessageAnswerer([](const MessageEvent &) { return false; });
        Dataset t, ev;
        ev.setTableName("DQEVENT.DBF");
        if (!OpenTableDQM(folder.path(), t, true, false) || !dq::openerByName("xEventOpen")(folder.path(), ev, true, false)
            || !t.setOrder("DQM05") || !t.seekExact(code))
            _exit(11);
        PersonSaveContext c;
        c.dataFolder = folder.path();
        c.mode = PersonMode::Edit;
        c.shownRow = PersonSave::snapshot(t);
        char ch;
        if (read(go[0], &ch, 1) != 0) // both edits are open now
            _exit(10);
        PersonEntry e = sampleEntry(code);
        e.person["DQM01"] = "다른PC의 이름";
        e.person["DQM12"] = "010-9999-0000";
        _exit(PersonSave::save(t, ev, e, c) == PersonSave::Result::Saved ? 0 : 12);
    }
    close(go[0]);
    close(go[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    const int auditRows = personSaveRowsOf(folder.path(), "DQEVENT.DBF").size();

    // This PC's save: told, nothing written, and it stands on the row the other PC stored.
    PersonEntry mine = sampleEntry(code);
    mine.person["DQM01"] = "이PC의 이름";
    PersonSaveContext c = context(PersonMode::Edit);
    c.shownRow = shownHere;
    QString message;
    EXPECT_EQ(PersonSave::save(dqm, events, mine, c, &message), PersonSave::Result::ChangedElsewhere);
    EXPECT_EQ(message, PersonSave::kChangedElsewhereText);
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_EQ(rowWith(folder.path(), "DQM.DBF", "DQM05", code).value("DQM01").trimmed(), "다른PC의 이름");
    EXPECT_EQ(dqm.field("DQM01").trimmed(), "다른PC의 이름");
    EXPECT_FALSE(dqm.isRecordLocked());
    EXPECT_EQ(personSaveRowsOf(folder.path(), "DQEVENT.DBF").size(), auditRows) << "no audit row for a save not made";
    EXPECT_EQ(PersonSave::changedColumns(shownHere, PersonSave::snapshot(dqm)),
              (QStringList{"DQM01", "DQM12", "DQM65"}));

    // Begun again on the stored row, the edit saves.
    c.shownRow = PersonSave::snapshot(dqm);
    EXPECT_EQ(PersonSave::save(dqm, events, mine, c, &message), PersonSave::Result::Saved);
    EXPECT_TRUE(message.isEmpty()) << message.toStdString();
    EXPECT_EQ(rowWith(folder.path(), "DQM.DBF", "DQM05", code).value("DQM01").trimmed(), "이PC의 이름");
}

TEST_F(PersonSaveTest, ASelectionMarkSetByAnotherPcIsNoChangeOfThePerson)
{
    const QString code = "         8";
    ASSERT_EQ(saveNew(sampleEntry(code)), PersonSave::Result::Saved);
    const PersonFields shown = PersonSave::snapshot(dqm);
    EXPECT_FALSE(shown.contains("DQM99"));
    {
        Dataset other; // a ledger on another PC selects the person
        ASSERT_TRUE(OpenTableDQM(folder.path(), other, false, false));
        ASSERT_TRUE(other.setOrder("DQM05") && other.seekExact(code));
        ASSERT_TRUE(other.lockRecord() && other.setField("DQM99", "4321") && other.unlockRecord() && other.commit());
    }
    PersonSaveContext c = context(PersonMode::Edit);
    c.shownRow = shown;
    EXPECT_EQ(PersonSave::save(dqm, events, sampleEntry(code), c), PersonSave::Result::Saved);
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join("\n").toStdString();
    EXPECT_EQ(rowWith(folder.path(), "DQM.DBF", "DQM05", code).value("DQM99"), "4321");
}

TEST_F(PersonSaveTest, EmptiedMemoIsStoredEmptyAndAnUntouchedEmptyMemoLeavesTheFile)
{
    const QString code = "         7";
    ASSERT_EQ(saveNew(sampleEntry(code)), PersonSave::Result::Saved);
    const QString memo = PersonTable::memoPath(folder.path(), code);
    ASSERT_TRUE(QFile::exists(memo));

    PersonEntry e = sampleEntry(code);
    e.memo.clear();
    PersonSaveContext c = context(PersonMode::Edit);
    c.memoChanged = false; // another PC wrote the memo after this one showed it empty
    ASSERT_EQ(PersonSave::save(dqm, events, e, c), PersonSave::Result::Saved);
    EXPECT_EQ(xMemoLoadText(memo), "첫 줄\n둘째 줄");

    c.memoChanged = true; // the user emptied the memo
    ASSERT_EQ(PersonSave::save(dqm, events, e, c), PersonSave::Result::Saved);
    EXPECT_TRUE(QFile::exists(memo));
    EXPECT_EQ(QFileInfo(memo).size(), 0);
}

// After a save the window stands on the row as read under the save's record lock (for an
// edit, as the save wrote it there); it is not read once more after the lock is let go. A
// change another PC makes after the save shows at the next save all the same: the row is read
// again under its lock there, and an edit begun before the change is refused.
TEST_F(PersonSaveTest, AChangeAnotherPcMakesAfterASaveShowsAtTheNextSave)
{
    const struct {
        const char *first;
        bool edited; // saved new, then edited once
    } cases[] = {{"saved new", false}, {"saved new and edited", true}};
    int number = 40;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        const QString code = PersonTable::padCode(QString::number(++number));
        ASSERT_EQ(saveNew(sampleEntry(code)), PersonSave::Result::Saved);
        if (c.edited) {
            PersonEntry e = sampleEntry(code);
            e.person["DQM02"] = "고친 정보";
            PersonSaveContext ctx = context(PersonMode::Edit);
            ctx.shownRow = PersonSave::snapshot(dqm);
            ASSERT_EQ(PersonSave::save(dqm, events, e, ctx), PersonSave::Result::Saved);
        }
        const PersonFields shown = PersonSave::snapshot(dqm);
        const auto stored = rowWith(folder.path(), "DQM.DBF", "DQM05", code);
        for (auto it = shown.cbegin(); it != shown.cend(); ++it)
            EXPECT_EQ(it.value(), stored.value(it.key())) << it.key().toStdString() << ": the window shows the row as stored";
        EXPECT_EQ(dqm.field("DQM02").trimmed(), c.edited ? "고친 정보" : "단골");

        {
            Dataset other; // another PC edits the person now
            ASSERT_TRUE(OpenTableDQM(folder.path(), other, false, false));
            ASSERT_TRUE(other.setOrder("DQM05") && other.seekExact(code));
            ASSERT_TRUE(other.lockRecord() && other.setField("DQM12", "010-0000-1111") && other.unlockRecord() && other.commit());
        }
        PersonEntry late = sampleEntry(code);
        late.person["DQM01"] = "늦은 수정";
        PersonSaveContext ctx = context(PersonMode::Edit);
        ctx.shownRow = shown;
        QString message;
        EXPECT_EQ(PersonSave::save(dqm, events, late, ctx, &message), PersonSave::Result::ChangedElsewhere);
        EXPECT_EQ(rowWith(folder.path(), "DQM.DBF", "DQM05", code).value("DQM12").trimmed(), "010-0000-1111");
        EXPECT_EQ(dqm.field("DQM12").trimmed(), "010-0000-1111") << "the window shows the other PC's row";
    }
}

// The memo file is written whole at every save, and its folder is made only when the write
// finds it missing (no look first). Whatever another PC did to the memo between two saves,
// the next save leaves the file holding its own memo, under the name the file had.
TEST_F(PersonSaveTest, TheMemoFileFollowsEverySaveWhateverAnotherPcDidInBetween)
{
    const QString code = "        31";
    ASSERT_EQ(saveNew(sampleEntry(code)), PersonSave::Result::Saved);
    const QString memoFolder = folder.file("MEMO");
    const struct {
        const char *step;
        const char *other; // what another PC does first
        const char *memo;  // the memo box at the save
        const char *file;  // the memo file afterwards; empty: none
        const char *text;
    } cases[] = {
        {"another PC wrote the memo", "write", "우리 메모", "DQM-31.TXT", "우리 메모"},
        {"another PC removed the memo folder", "rmdir", "새 폴더에", "DQM-31.TXT", "새 폴더에"},
        {"the file stored in another letter case", "lower", "소문자 파일", "dqm-31.txt", "소문자 파일"},
        {"emptied while another PC's text is there", "write", "", "dqm-31.txt", ""},
        {"emptied with no file there", "rmdir", "", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.step);
        const QString other = c.other;
        const QStringList files = QDir(memoFolder).entryList(QDir::Files);
        if (other == "rmdir") {
            ASSERT_TRUE(QDir(memoFolder).removeRecursively());
        } else if (other == "lower") {
            ASSERT_EQ(files.size(), 1);
            // Through another name: on a share that finds names whatever their case the new
            // name already "exists", and a rename to it is refused.
            ASSERT_TRUE(QFile::rename(memoFolder + "/" + files[0], memoFolder + "/renaming.tmp"));
            ASSERT_TRUE(QFile::rename(memoFolder + "/renaming.tmp", memoFolder + "/dqm-31.txt"));
        } else {
            ASSERT_EQ(files.size(), 1);
            QFile f(memoFolder + "/" + files[0]);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("written by another PC");
        }
        PersonEntry e = sampleEntry(code);
        e.memo = c.memo;
        PersonSaveContext ctx = context(PersonMode::Edit);
        ctx.memoChanged = true;
        QString message;
        ASSERT_EQ(PersonSave::save(dqm, events, e, ctx, &message), PersonSave::Result::Saved) << message.toStdString();
        const QStringList after = QDir(memoFolder).entryList(QDir::Files);
        EXPECT_EQ(after, QString(c.file).isEmpty() ? QStringList() : QStringList{c.file}) << "nothing left beside the file";
        if (!QString(c.file).isEmpty())
            EXPECT_EQ(xMemoLoadText(memoFolder + "/" + c.file), QString(c.text));
    }
}

// The next number follows the last one stored, whoever stored it, and the window's row stays
// where it stood: the last number is read from the index, and no row of the table is read.
TEST_F(PersonSaveTest, TheProposalFollowsNumbersAnotherPcStoredAndLeavesTheWindowsRow)
{
    ASSERT_EQ(saveNew(sampleEntry("         1")), PersonSave::Result::Saved);
    ASSERT_EQ(saveNew(sampleEntry("         2")), PersonSave::Result::Saved);
    const struct {
        const char *standing;
        const char *on;     // the window's row
        const char *stored; // the number another PC stores first
        const char *proposed;
    } cases[] = {
        {"on the last number's row", "         2", "         3", "         4"},
        {"on another row", "         1", "         5", "         6"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.standing);
        ASSERT_TRUE(dqm.setOrder("DQM05") && dqm.seekExact(c.on));
        dqm.setOrder(0);
        {
            Dataset other;
            ASSERT_TRUE(OpenTableDQM(folder.path(), other, false, false));
            ASSERT_TRUE(other.appendBlank() && other.setField("DQM05", c.stored) && other.setField("DQM01", "다른 PC")
                        && other.unlockRecord() && other.commit());
        }
        // No row is read: on a network folder a read under the hold of the index's lock is a
        // round trip every other PC's number look waits for.
        int rowReads = 0;
        dq::xbase::io::setFaultProbeForTests([&](dq::xbase::io::Op op, const QString &path, int64_t) {
            rowReads += op == dq::xbase::io::Op::Read && QFileInfo(path).fileName() == "DQM.DBF";
            return 0;
        });
        const QString proposed = PersonSave::proposeCode(dqm, nullptr, nullptr, nullptr);
        dq::xbase::io::setFaultProbeForTests({});
        EXPECT_EQ(proposed, c.proposed);
        EXPECT_EQ(rowReads, 0);
        EXPECT_EQ(dqm.order(), 0);
        EXPECT_EQ(dqm.field("DQM05"), c.on);
        ASSERT_TRUE(dqm.lockRecord() && dqm.setField("DQM02", "제자리") && dqm.unlockRecord() && dqm.commit());
        EXPECT_EQ(rowWith(folder.path(), "DQM.DBF", "DQM05", c.on).value("DQM02").trimmed(), "제자리");
    }
}

TEST_F(PersonSaveTest, TextCodePage949CannotHoldIsRefusedBeforeAnythingIsWritten)
{
    PersonEntry e = sampleEntry("         1");
    e.person["DQM02"] = QString::fromUtf8("웃음 \xF0\x9F\x98\x80");
    QString message;
    EXPECT_EQ(PersonSave::save(dqm, events, e, context(PersonMode::Insert), &message), PersonSave::Result::Failed);
    EXPECT_FALSE(message.isEmpty());
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_TRUE(personSaveRowsOf(folder.path(), "DQM.DBF", true).isEmpty());
    EXPECT_TRUE(personSaveRowsOf(folder.path(), "DQEVENT.DBF").isEmpty());
}

TEST_F(PersonSaveTest, QueueKeepsOneRowPerPersonAndNothingInModeN)
{
    ASSERT_EQ(saveNew(sampleEntry("         1"), "N"), PersonSave::Result::Saved);
    EXPECT_TRUE(personSaveRowsOf(folder.path(), "DQSYNC.DBF").isEmpty());
    ASSERT_EQ(PersonSave::save(dqm, events, sampleEntry("         1"), context(PersonMode::Edit, "B")),
              PersonSave::Result::Saved);
    ASSERT_EQ(PersonSave::save(dqm, events, sampleEntry("         1"), context(PersonMode::Edit, "R")),
              PersonSave::Result::Saved);
    QCoreApplication::processEvents(); // the real-time post follows (no server is set: it fails)
    ASSERT_EQ(saveNew(sampleEntry("         2"), "B"), PersonSave::Result::Saved);
    const auto queue = personSaveRowsOf(folder.path(), "DQSYNC.DBF");
    ASSERT_EQ(queue.size(), 2);
    EXPECT_EQ(queue[0].value("SYNC01"), rowWith(folder.path(), "DQM.DBF", "DQM05", "         1").value("DQM00"));
    EXPECT_EQ(queue[1].value("SYNC01"), rowWith(folder.path(), "DQM.DBF", "DQM05", "         2").value("DQM00"));
    EXPECT_NE(queue[0].value("SYNC01"), queue[1].value("SYNC01"));
    EXPECT_EQ(queue[0].value("SYNC14"), "N");
}

// Two PCs on one data folder enter new persons at the same time, each taking the number the
// window proposes and, when the save finds it taken, the next one.
TEST_F(PersonSaveTest, TwoProcessesNeverStoreOneNumberTwice)
{
    dqm.close();
    events.close();
    constexpr int kPerProcess = 15;
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t children[2];
    for (pid_t &child : children) {
        child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(go[1]);
            char c;
            if (read(go[0], &c, 1) != 0) // wait until the parent lets both start
                _exit(10);
            xSetMessageAnswerer([](const MessageEvent &) { return false; });
            // The program's own wait for a lock: four writers on a slow share wait their turn
            // longer than a short test timeout.
            qputenv("DQ_LOCK_TIMEOUT_MS", "60000");
            dq::xbase::Environment::global().lockTimeoutMs = 60000;
            Dataset t, ev;
            ev.setTableName("DQEVENT.DBF");
            if (!OpenTableDQM(folder.path(), t, true, false) || !dq::openerByName("xEventOpen")(folder.path(), ev, true, false))
                _exit(11);
            for (int i = 0; i < kPerProcess; ++i) {
                for (int attempt = 0;; ++attempt) {
                    const QString code = PersonSave::proposeCode(t);
                    if (code.isEmpty() || attempt > 100)
                        _exit(12);
                    PersonSaveContext c;
                    c.dataFolder = folder.path();
                    c.mode = PersonMode::Insert;
                    QString why;
                    const PersonSave::Result r = PersonSave::save(t, ev, sampleEntry(code), c, &why);
                    if (r == PersonSave::Result::Saved)
                        break;
                    if (r != PersonSave::Result::CodeTaken) {
                        std::fprintf(stderr, "save %d failed: %s\n", i, why.toLocal8Bit().constData());
                        _exit(13);
                    }
                }
            }
            t.close();
            ev.close();
            _exit(0);
        }
    }
    close(go[0]);
    close(go[1]); // both children start now
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    std::set<QString> codes;
    const auto rows = personSaveRowsOf(folder.path(), "DQM.DBF", true);
    for (const auto &r : rows) {
        EXPECT_EQ(r.value("_deleted"), "N");
        codes.insert(r.value("DQM05"));
    }
    EXPECT_EQ(rows.size(), 2 * kPerProcess);
    EXPECT_EQ(codes.size(), size_t(2 * kPerProcess));
    EXPECT_EQ(*codes.rbegin(), PersonTable::padCode(QString::number(2 * kPerProcess)));
    EXPECT_EQ(personSaveRowsOf(folder.path(), "DQEVENT.DBF").size(), 2 * kPerProcess);
}

TEST_F(PersonSaveTest, FourProcessesSavingProposedNumbersLoseNoSaveAndNeverStartASaveAgain)
{
    dqm.close();
    events.close();
    constexpr int kProcesses = 4;
    constexpr int kPerProcess = 12;
    int go[2], report[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(report), 0);
    pid_t children[kProcesses];
    for (pid_t &child : children) {
        child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(go[1]);
            close(report[0]);
            char c;
            if (read(go[0], &c, 1) != 0)
                _exit(10);
            xSetMessageAnswerer([](const MessageEvent &) { return false; });
            // The program's own wait for a lock: four writers on a slow share wait their turn
            // longer than a short test timeout.
            qputenv("DQ_LOCK_TIMEOUT_MS", "60000");
            dq::xbase::Environment::global().lockTimeoutMs = 60000;
            Dataset t, ev;
            ev.setTableName("DQEVENT.DBF");
            if (!OpenTableDQM(folder.path(), t, true, false) || !dq::openerByName("xEventOpen")(folder.path(), ev, true, false))
                _exit(11);
            CustomerNumbers::SideTables sides(folder.path());
            // Two PCs propose as the window does, the number claimed as it is looked at; two
            // without a claim, as a proposal that was shown before another PC took the number.
            const bool claims = (&child - children) % 2 == 0;
            int renumbered = 0;
            for (int i = 0; i < kPerProcess; ++i) {
                const QString code = PersonSave::proposeCode(t, nullptr, nullptr, &sides, claims);
                if (code.isEmpty())
                    _exit(12);
                PersonSaveContext ctx;
                ctx.dataFolder = folder.path();
                ctx.mode = PersonMode::Insert;
                ctx.sides = &sides;
                ctx.proposedCode = code;
                int passed = 0;
                ctx.numberRetries = &passed;
                // One save per person: a number another PC took costs one number, not the save.
                QString why;
                if (PersonSave::save(t, ev, sampleEntry(code), ctx, &why) != PersonSave::Result::Saved) {
                    std::fprintf(stderr, "save %d failed: %s\n", i, why.toLocal8Bit().constData());
                    _exit(13);
                }
                renumbered += passed;
            }
            const int32_t n = renumbered;
            if (write(report[1], &n, sizeof n) != sizeof n)
                _exit(14);
            _exit(0);
        }
    }
    close(go[0]);
    close(report[1]);
    close(go[1]);
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    int renumbered = 0;
    for (int32_t n = 0; read(report[0], &n, sizeof n) == sizeof n;)
        renumbered += n;
    close(report[0]);
    std::printf("numbers taken anew by the save: %d of %d saves\n", renumbered, kProcesses * kPerProcess);
    std::set<QString> codes;
    const auto rows = personSaveRowsOf(folder.path(), "DQM.DBF", true);
    for (const auto &r : rows)
        codes.insert(r.value("DQM05"));
    EXPECT_EQ(rows.size(), kProcesses * kPerProcess);
    EXPECT_EQ(codes.size(), size_t(kProcesses * kPerProcess));
    EXPECT_EQ(*codes.rbegin(), PersonTable::padCode(QString::number(kProcesses * kPerProcess)));
    EXPECT_EQ(personSaveRowsOf(folder.path(), "DQEVENT.DBF").size(), kProcesses * kPerProcess);
    std::set<QString> sheets;
    for (const auto &r : personSaveRowsOf(folder.path(), "DQCCM.DBF"))
        sheets.insert(r.value("DQCCM01"));
    EXPECT_EQ(sheets, codes);
}

} // namespace
