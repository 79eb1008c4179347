// Free numbers with the side tables kept open: a number found free of side rows is not looked
// up in them again at the next check, but the customer table is read at every check, so a
// person another PC stored under the number meanwhile (deleted or not) is always seen.
#include "CustomerTables.h"
#include "TestSupport.h"
#include "customers/CustomerNumbers.h"
#include "customers/persons/PersonTable.h"

#include "Condition.h"
#include "Dataset.h"
#include "DiskFile.h"
#include "uLibDQ.h"

#include <gtest/gtest.h>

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
