// Free numbers with the side tables kept open: a number found free of side rows is not looked
// up in them again at the next check, but the customer table is read at every check, so a
// person another PC stored under the number meanwhile (deleted or not) is always seen.
#include "CustomerTables.h"
#include "TestSupport.h"
#include "customers/CustomerNumbers.h"
#include "customers/persons/PersonSave.h"
#include "customers/persons/PersonTable.h"

#include "Condition.h"
#include "Dataset.h"
#include "DiskFile.h"
#include "uLibDQ.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <set>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using dq::xbase::Dataset;

// Another PC: stores a row keyed by code in table (DQM.DBF column DQM05, DQCCM.DBF column
// DQCCM01), deleted when asked, and ends.
void customerNumbersOtherPc(const QString &folder, const QString &table, const QString &code, bool deleted)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Dataset t;
        const bool person = table == "DQM.DBF";
        if (!(person ? OpenTableDQM(folder, t, true, false) : OpenTableDQCCM(folder, t, true, false)))
            _exit(11);
        if (!t.appendBlank() || !t.setField(person ? "DQM05" : "DQCCM01", PersonTable::padCode(code)))
            _exit(12);
        if (person && !t.setField("DQM01", "다른PC"))
            _exit(13);
        if (deleted && !t.deleteRecord())
            _exit(14);
        _exit(t.unlockRecord() && t.commit() ? 0 : 15);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
}

TEST(CustomerNumbersTest, ANumberFreeOfSideRowsIsLookedUpOnceTheCustomerTableAtEveryCheck)
{
    dqtest::TempProgramFolder folder;
    dqtest::createTables(folder.path(), {"DQM.DBF", "DQCCM.DBF", "DQMS.DBF", "DQEVENT.DBF", "DQSYNC.DBF"});
    Dataset dqm;
    ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, true, false));
    CustomerNumbers::SideTables sides(folder.path());
    auto use = [&](const QString &code, dq::xbase::IoCounts *calls = nullptr,
                   CustomerNumbers::Scope scope = CustomerNumbers::Scope::All) {
        dq::xbase::resetIoCounts();
        QString error;
        const CustomerNumbers::Use u = CustomerNumbers::use(dqm, folder.path(), "M", code, &error, scope, &sides);
        if (calls)
            *calls = dq::xbase::ioCounts();
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return u;
    };

    dq::xbase::IoCounts first, again, customerOnly;
    ASSERT_EQ(use("5", &first), CustomerNumbers::Use::Free);
    ASSERT_EQ(use("5", &again), CustomerNumbers::Use::Free);
    ASSERT_EQ(use("5", &customerOnly, CustomerNumbers::Scope::CustomerTable), CustomerNumbers::Use::Free);
    EXPECT_GT(first.locks, customerOnly.locks) << "the first check reads the side tables";
    EXPECT_EQ(again.total(), customerOnly.total()) << "the second reads the customer table alone";

    // What other PCs store meanwhile. The look at "5" covered the numbers up to the range's
    // last; the one after it was not looked at.
    const QString pastRange = QString::number(5 + CustomerNumbers::SideTables::kRangeSize);
    const struct {
        const char *name;
        const char *table;
        QString code;
        bool deleted;
    } cases[] = {
        {"a person stored under the number found free", "DQM.DBF", "5", false},
        {"a person stored and deleted under a number found free", "DQM.DBF", "6", true},
        {"a side row of a number past those looked up", "DQCCM.DBF", pastRange, false},
    };
    ASSERT_EQ(use("6"), CustomerNumbers::Use::Free);
    ASSERT_EQ(use("8"), CustomerNumbers::Use::Free);
    ASSERT_EQ(use("6"), CustomerNumbers::Use::Free);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        customerNumbersOtherPc(folder.path(), c.table, c.code, c.deleted);
        EXPECT_EQ(use(c.code), CustomerNumbers::Use::Taken);
    }
}

// The record window may stand in a query and an order of its own: a number a hidden person
// holds is taken all the same, and the check neither moves the window nor reads a row.
TEST(CustomerNumbersTest, ANumberAPersonOutsideTheWindowsQueryHoldsIsTakenAndTheWindowStays)
{
    dqtest::TempProgramFolder folder;
    dqtest::createTables(folder.path(), {"DQM.DBF", "DQCCM.DBF", "DQMS.DBF", "DQEVENT.DBF", "DQSYNC.DBF"});
    customerNumbersOtherPc(folder.path(), "DQM.DBF", "1", false);
    customerNumbersOtherPc(folder.path(), "DQM.DBF", "2", false);
    customerNumbersOtherPc(folder.path(), "DQM.DBF", "3", true);
    Dataset dqm;
    ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, true, false));
    ASSERT_TRUE(dqm.setOrder("DQM01"));
    ASSERT_TRUE(dqm.setCondition(dq::xbase::Field("DQM05").equals(PersonTable::padCode("1"))));
    ASSERT_EQ(dqm.field("DQM05"), PersonTable::padCode("1"));
    const uint32_t row = dqm.recNo();
    const uint64_t rowsRead = dqm.recordsRead();
    CustomerNumbers::SideTables sides(folder.path());
    const struct {
        const char *code;
        CustomerNumbers::Use use;
    } cases[] = {{"2", CustomerNumbers::Use::Taken}, {"3", CustomerNumbers::Use::Taken}, {"4", CustomerNumbers::Use::Free}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        for (const auto scope : {CustomerNumbers::Scope::CustomerTable, CustomerNumbers::Scope::All})
            EXPECT_EQ(CustomerNumbers::use(dqm, folder.path(), "M", c.code, nullptr, scope, &sides), c.use);
    }
    EXPECT_EQ(dqm.recNo(), row);
    EXPECT_EQ(dqm.orderName(), QString("DQM01"));
    EXPECT_TRUE(dqm.hasQuery());
    EXPECT_EQ(dqm.recordsRead(), rowsRead) << "the index answers";
}

} // namespace

namespace {

using Opener = bool (*)(const QString &, Dataset &, bool, bool);

// A row of a side table written before any look (by this PC or another, alike).
void customerNumbersSideRow(const QString &folder, Opener open, const QHash<QString, QString> &values)
{
    Dataset t;
    ASSERT_TRUE(open(folder, t, true, false)) << xOpenTableMessage(t).toStdString();
    dqtest::appendRow(t, values);
}

void customerNumbersFile(const QString &folder, const QString &relative)
{
    const QString path = folder + "/" + relative;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// The clock the kept numbers count on in these tests.
qint64 customerNumbersNow = 0;
qint64 customerNumbersClock() { return customerNumbersNow; }

// Calls of one check, and of the check of the customer table alone for the same number.
struct CustomerNumbersLook {
    CustomerNumbers::Use use = CustomerNumbers::Use::Failed;
    dq::xbase::IoCounts calls;
    dq::xbase::IoCounts customerOnly;
};

CustomerNumbersLook customerNumbersLook(Dataset &customers, const QString &folder, const QString &kind,
                                        const QString &code, CustomerNumbers::SideTables &sides)
{
    CustomerNumbersLook look;
    QString error;
    dq::xbase::resetIoCounts();
    EXPECT_EQ(CustomerNumbers::use(customers, folder, kind, code, &error, CustomerNumbers::Scope::CustomerTable, &sides),
              CustomerNumbers::Use::Free);
    look.customerOnly = dq::xbase::ioCounts();
    dq::xbase::resetIoCounts();
    look.use = CustomerNumbers::use(customers, folder, kind, code, &error, CustomerNumbers::Scope::All, &sides);
    look.calls = dq::xbase::ioCounts();
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return look;
}

const QStringList kCustomerNumbersTables = {"DQM.DBF",    "DQC.DBF",    "DQCCM.DBF",  "DQLST.DBF",   "DQDOC.DBF",
                                            "DQCMEM.DBF", "DQRASA.DBF", "DQMS.DBF",   "DQEVENT.DBF", "DQSYNC.DBF",
                                            "DQFAM.DBF",  "DQCIDT.DBF", "DQCID.DBF",  "DQFRONT.DBF", "DQECASH.DBF"};

} // namespace

// One look covers the numbers that follow: each of them that side rows or files held before
// the look is taken, for its own kind only; the others are free and looked up in no side
// table again; the number past the range is looked up.
TEST(CustomerNumbersTest, ALookCoversTheNextNumbersAndFindsEveryOneSideRowsOrFilesHeldBefore)
{
    dqtest::TempProgramFolder folder;
    const QString f = folder.path();
    dqtest::createTables(f, kCustomerNumbersTables);
    auto code = [](int n) { return PersonTable::padCode(QString::number(n)); };
    customerNumbersSideRow(f, &OpenTableDQCCM, {{"DQCCM01", code(7)}});
    customerNumbersSideRow(f, &OpenTableDQLST, {{"DQLST01", code(9) + "M"}, {"DQLST02", "20240305"}});
    customerNumbersSideRow(f, &OpenTableDQLST, {{"DQLST01", code(10) + "C"}, {"DQLST02", "20240305"}});
    customerNumbersSideRow(f, &OpenTableDQDOC, {{"DQDOC01", "M" + code(12)}});
    customerNumbersSideRow(f, &OpenTableDQCMEM, {{"DQCMEM06", code(13)}, {"DQCMEM01", "직원"}});
    const int last = 5 + CustomerNumbers::SideTables::kRangeSize - 1;
    customerNumbersSideRow(f, &OpenTableDQRASA, {{"DQRASA00", code(last) + "M"}});
    customerNumbersFile(f, "MEMO/DQM-14.TXT");
    customerNumbersFile(f, "IMAGE/mp16.ole"); // names are matched without regard to case
    customerNumbersFile(f, "MEMO/DQC-17.TXT");
    // Rows that name a customer besides its side rows.
    customerNumbersSideRow(f, &OpenTableDQMS, {{"DQMS01", "M" + code(18)}, {"DQMS00", code(18)}});
    customerNumbersSideRow(f, &OpenTableDQFAM, {{"DQFAM01", "C" + code(19)}});
    customerNumbersSideRow(f, &OpenTableDQCIDT, {{"CIDSERI", code(20)}, {"CIDMODE", "P"}});
    customerNumbersSideRow(f, &OpenTableDQCID, {{"CIDSERI", code(21)}, {"CIDMODE", "C"}});
    customerNumbersSideRow(f, &OpenTableDQFRONT, {{"DQFRONT10", code(22)}});
    customerNumbersSideRow(f, &OpenTableDQCMEM, {{"DQCMEM01", code(23)}, {"DQCMEM05", "등록"}, {"DQCMEM06", code(2)}});
    customerNumbersSideRow(f, &OpenTableDQECASH, {{"DQEC14", code(24)}, {"DQEC16", "P"}, {"DQEC15", "현금"}});
    customerNumbersSideRow(f, &OpenTableDQECASH, {{"DQEC14", code(25)}, {"DQEC16", "C"}});

    Dataset dqm, dqc;
    ASSERT_TRUE(OpenTableDQM(f, dqm, true, false));
    ASSERT_TRUE(OpenTableDQC(f, dqc, true, false));
    CustomerNumbers::SideTables sides(f);
    ASSERT_EQ(customerNumbersLook(dqm, f, "M", "5", sides).use, CustomerNumbers::Use::Free);

    // A call's key does not tell its kind: a company's call (21) leaves the number to be looked
    // up at its turn (below).
    const std::set<int> notKeptFree = {7, 9, 12, 14, 16, 18, 20, 21, 22, 23, 24, last};
    for (int n = 6; n <= last; ++n) {
        if (notKeptFree.count(n))
            continue;
        SCOPED_TRACE(n);
        const CustomerNumbersLook look = customerNumbersLook(dqm, f, "M", QString::number(n), sides);
        EXPECT_EQ(look.use, CustomerNumbers::Use::Free);
        EXPECT_EQ(look.calls.total(), look.customerOnly.total()) << "no side table is read again";
    }
    {
        SCOPED_TRACE("past the range");
        const CustomerNumbersLook look = customerNumbersLook(dqm, f, "M", QString::number(last + 1), sides);
        EXPECT_EQ(look.use, CustomerNumbers::Use::Free);
        EXPECT_GT(look.calls.locks, look.customerOnly.locks);
    }
    {
        SCOPED_TRACE("a person's number with a company's call");
        const CustomerNumbersLook look = customerNumbersLook(dqm, f, "M", "21", sides);
        EXPECT_EQ(look.use, CustomerNumbers::Use::Free);
        EXPECT_GT(look.calls.locks, look.customerOnly.locks);
    }
    {
        SCOPED_TRACE("a company number after a look at persons' numbers");
        const CustomerNumbersLook look = customerNumbersLook(dqc, f, "C", "6", sides);
        EXPECT_EQ(look.use, CustomerNumbers::Use::Free);
        EXPECT_GT(look.calls.locks, look.customerOnly.locks);
    }
    const struct {
        const char *kind;
        int number;
        CustomerNumbers::Use use;
    } cases[] = {
        {"M", 7, CustomerNumbers::Use::Taken},     // DQCCM
        {"M", 9, CustomerNumbers::Use::Taken},     // DQLST, the person's
        {"M", 10, CustomerNumbers::Use::Free},     // DQLST, a company's
        {"M", 12, CustomerNumbers::Use::Taken},    // DQDOC
        {"M", 13, CustomerNumbers::Use::Free},     // a company's employee
        {"M", 14, CustomerNumbers::Use::Taken},    // memo file
        {"M", 16, CustomerNumbers::Use::Taken},    // picture file
        {"M", 17, CustomerNumbers::Use::Free},     // a company's memo file
        {"M", last, CustomerNumbers::Use::Taken},  // DQRASA, the range's last number
        {"C", 7, CustomerNumbers::Use::Free},      // a person's
        {"C", 9, CustomerNumbers::Use::Free},
        {"C", 10, CustomerNumbers::Use::Taken},
        {"C", 13, CustomerNumbers::Use::Taken},    // DQCMEM
        {"C", 16, CustomerNumbers::Use::Free},
        {"C", 17, CustomerNumbers::Use::Taken},
        {"M", 18, CustomerNumbers::Use::Taken},    // DQMS, the person's anniversary
        {"C", 18, CustomerNumbers::Use::Free},
        {"C", 19, CustomerNumbers::Use::Taken},    // DQFAM, the company's
        {"M", 19, CustomerNumbers::Use::Free},
        {"M", 20, CustomerNumbers::Use::Taken},    // DQCIDT, a call of the person
        {"C", 20, CustomerNumbers::Use::Free},
        {"C", 21, CustomerNumbers::Use::Taken},    // DQCID, a call of the company
        {"M", 21, CustomerNumbers::Use::Free},
        {"M", 22, CustomerNumbers::Use::Taken},    // DQFRONT, the person's consultation
        {"C", 22, CustomerNumbers::Use::Free},
        {"M", 23, CustomerNumbers::Use::Taken},    // DQCMEM, an employee registered as the person
        {"C", 23, CustomerNumbers::Use::Free},
        {"M", 24, CustomerNumbers::Use::Taken},    // DQECASH, a receipt of the person
        {"C", 24, CustomerNumbers::Use::Free},
        {"C", 25, CustomerNumbers::Use::Taken},    // DQECASH, a receipt of the company
        {"M", 25, CustomerNumbers::Use::Free},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.number));
        Dataset &customers = QString(c.kind) == "C" ? dqc : dqm;
        EXPECT_EQ(CustomerNumbers::use(customers, f, c.kind, QString::number(c.number), nullptr,
                                       CustomerNumbers::Scope::All, &sides),
                  c.use);
        CustomerNumbers::SideTables fresh(f);
        EXPECT_EQ(CustomerNumbers::use(customers, f, c.kind, QString::number(c.number), nullptr,
                                       CustomerNumbers::Scope::All, &fresh),
                  c.use)
            << "as the first number of a look";
        EXPECT_EQ(CustomerNumbers::use(customers, f, c.kind, QString::number(c.number)), c.use) << "without kept tables";
    }
}

// What a look found free is kept kFreeKeptMs and no longer: a side row written without its
// customer row after the look shows once that time has passed.
TEST(CustomerNumbersTest, NumbersFoundFreeAreKeptForTheirTimeAndLookedUpAgainAfterIt)
{
    dqtest::TempProgramFolder folder;
    const QString f = folder.path();
    dqtest::createTables(f, kCustomerNumbersTables);
    Dataset dqm;
    ASSERT_TRUE(OpenTableDQM(f, dqm, true, false));
    CustomerNumbers::SideTables sides(f);
    sides.setClock(&customerNumbersClock);
    customerNumbersNow = 1000;
    ASSERT_EQ(customerNumbersLook(dqm, f, "M", "5", sides).use, CustomerNumbers::Use::Free);
    customerNumbersOtherPc(f, "DQCCM.DBF", "8", false);

    customerNumbersNow += CustomerNumbers::SideTables::kFreeKeptMs - 1;
    CustomerNumbersLook look = customerNumbersLook(dqm, f, "M", "6", sides);
    EXPECT_EQ(look.use, CustomerNumbers::Use::Free);
    EXPECT_EQ(look.calls.total(), look.customerOnly.total()) << "still kept";

    customerNumbersNow += 1;
    look = customerNumbersLook(dqm, f, "M", "6", sides);
    EXPECT_EQ(look.use, CustomerNumbers::Use::Free);
    EXPECT_GT(look.calls.locks, look.customerOnly.locks) << "looked up again";
    EXPECT_EQ(customerNumbersLook(dqm, f, "M", "8", sides).use, CustomerNumbers::Use::Taken);
}

// A proposal whose number another PC took first proposes the next one: within the numbers the
// first proposal looked at, the side tables are not read again. The same proposals in a
// folder without side tables read only the customer table.
TEST(CustomerNumbersTest, ASecondProposalWithinTheNumbersLookedAtReadsNoSideTable)
{
    struct Proposals {
        QString codes[3];
        dq::xbase::IoCounts calls[3];
    };
    auto propose = [](const QStringList &tables) {
        Proposals p;
        dqtest::TempProgramFolder folder;
        const QString f = folder.path();
        dqtest::createTables(f, tables);
        Dataset dqm;
        EXPECT_TRUE(OpenTableDQM(f, dqm, true, false));
        CustomerNumbers::SideTables sides(f);
        sides.setClock(&customerNumbersClock);
        customerNumbersNow = 0;
        for (int i = 0; i < 3; ++i) {
            if (i == 2)
                customerNumbersNow += CustomerNumbers::SideTables::kFreeKeptMs;
            dq::xbase::resetIoCounts();
            p.codes[i] = PersonSave::proposeCode(dqm, nullptr, nullptr, &sides);
            p.calls[i] = dq::xbase::ioCounts();
            if (i == 0)
                customerNumbersOtherPc(f, "DQM.DBF", p.codes[i], false);
        }
        return p;
    };
    const Proposals withSides = propose(kCustomerNumbersTables);
    const Proposals without = propose({"DQM.DBF", "DQMS.DBF", "DQEVENT.DBF", "DQSYNC.DBF"});
    for (const Proposals *p : {&withSides, &without}) {
        EXPECT_EQ(p->codes[0].trimmed(), QString("1"));
        EXPECT_EQ(p->codes[1].trimmed(), QString("2"));
        EXPECT_EQ(p->codes[2].trimmed(), QString("2"));
    }
    EXPECT_GT(withSides.calls[0].locks, without.calls[0].locks) << "the first proposal reads the side tables";
    EXPECT_EQ(withSides.calls[1].total(), without.calls[1].total()) << "the second reads none";
    EXPECT_EQ(withSides.calls[1].locks, without.calls[1].locks);
    EXPECT_GT(withSides.calls[2].locks, without.calls[2].locks) << "after the kept time they are read again";
}

// Where the numbers of a look are in use, the walk of a side table stops after a number with
// many rows: the numbers past it are not taken for free, whatever rows they have.
TEST(CustomerNumbersTest, NumbersPastWhereASideTableWalkStoppedAreNotTakenForFree)
{
    dqtest::TempProgramFolder folder;
    const QString f = folder.path();
    dqtest::createTables(f, kCustomerNumbersTables);
    auto code = [](int n) { return PersonTable::padCode(QString::number(n)); };
    {
        Dataset lst;
        ASSERT_TRUE(OpenTableDQLST(f, lst, false, false));
        for (int i = 0; i < 100; ++i)
            dqtest::appendRow(lst, {{"DQLST01", code(6) + "M"}, {"DQLST02", QString::number(20240101 + i)}});
        dqtest::appendRow(lst, {{"DQLST01", code(8) + "M"}, {"DQLST02", "20240305"}});
    }
    Dataset dqm;
    ASSERT_TRUE(OpenTableDQM(f, dqm, true, false));
    CustomerNumbers::SideTables sides(f);
    ASSERT_EQ(customerNumbersLook(dqm, f, "M", "5", sides).use, CustomerNumbers::Use::Free);
    EXPECT_EQ(customerNumbersLook(dqm, f, "M", "8", sides).use, CustomerNumbers::Use::Taken);
    EXPECT_EQ(customerNumbersLook(dqm, f, "M", "6", sides).use, CustomerNumbers::Use::Taken);
    EXPECT_EQ(customerNumbersLook(dqm, f, "M", "7", sides).use, CustomerNumbers::Use::Free);
}

// The memo folder a save writes into is looked for until it is there, then kept with the side
// tables: on a network folder each look is a round trip, and a folder's names do not change
// under a running program. It is found in the case it is stored in.
TEST(CustomerNumbersTest, TheMemoFolderIsLookedForUntilFoundThenKept)
{
    dqtest::TempProgramFolder program;
    QTemporaryDir data; // not the program's folder: looks at it are counted
    CustomerNumbers::SideTables sides(data.path());
    dq::xbase::resetIoCounts();
    EXPECT_EQ(sides.memoFolder(), data.path() + "/MEMO") << "none yet: the name as written";
    EXPECT_GT(dq::xbase::ioCounts().total(), 0u);
    ASSERT_TRUE(QDir(data.path()).mkpath("memo"));
    EXPECT_EQ(sides.memoFolder(), data.path() + "/memo") << "looked for again, and found as stored";
    dq::xbase::resetIoCounts();
    EXPECT_EQ(sides.memoFolder(), data.path() + "/memo");
    EXPECT_EQ(dq::xbase::ioCounts().total(), 0u) << "found once, not looked for again";
}
