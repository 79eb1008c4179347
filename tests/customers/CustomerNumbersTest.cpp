// Free numbers with the side tables kept open: a number found free of side rows is not looked
// up in them again at the next check, but the customer table is read at every check, so a
// person another PC stored under the number meanwhile (deleted or not) is always seen.
#include "CustomerTables.h"
#include "TestSupport.h"
#include "customers/CustomerNumbers.h"
#include "customers/persons/PersonTable.h"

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

    // What other PCs store meanwhile.
    const struct {
        const char *name;
        const char *table;
        const char *code;
        bool deleted;
    } cases[] = {
        {"a person stored under the number found free", "DQM.DBF", "5", false},
        {"a person stored and deleted under a number found free", "DQM.DBF", "6", true},
        {"a side row of another number than the one found free", "DQCCM.DBF", "8", false},
    };
    ASSERT_EQ(use("6"), CustomerNumbers::Use::Free);
    ASSERT_EQ(use("8"), CustomerNumbers::Use::Free);
    ASSERT_EQ(use("6"), CustomerNumbers::Use::Free); // the last found free is "6"
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        customerNumbersOtherPc(folder.path(), c.table, c.code, c.deleted);
        EXPECT_EQ(use(c.code), CustomerNumbers::Use::Taken);
    }
}

} // namespace
