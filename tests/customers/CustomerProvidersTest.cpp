// The routines other windows reach persons through (mailing data, guest address, sync id, memo
// line) and the person delete cascade, over tables in a temporary folder.
#include "CustomerTables.h"
#include "MessageRecorder.h"
#include "TestSupport.h"

#include "Cp949.h"
#include "Dataset.h"
#include "customers/persons/PersonSave.h"
#include "customers/persons/PersonTable.h"
#include "uLibDQ.h"
#include "customers/persons/uLibDQPrt.h"
#include "xModule.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using dq::xbase::Dataset;

// Runs the person routines against small DBF tables and checks what they return and what they
// leave on disk. Each test has its own temporary folder with empty tables, fills them by opener
// name and then passes the folder path, or an open table, to the routine under test. Results are
// compared with expected values or counted by reading the tables again. Person codes go through
// this helper so that the stored key and the searched key have the same padded form.
QString customerProvidersCode(int n) { return PersonTable::padCode(QString::number(n)); }

class CustomerProvidersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dqtest::createTables(folder.path(), {"DQM.DBF", "DQCCM.DBF", "DQLST.DBF", "DQCOM.DBF", "DQRASA.DBF", "DQREL.DBF",
                                             "DQDOC.DBF", "YQDOC.DBF", "DQCMEM.DBF", "DQCIDT.DBF", "DQCID.DBF"});
    }
    void add(const char *opener, const QHash<QString, QString> &values)
    {
        Dataset t;
        ASSERT_TRUE(dq::openerByName(opener)(folder.path(), t, false, false)) << opener;
        dqtest::appendRow(t, values);
    }
    // Live rows of a table whose column holds value (trailing blanks ignored).
    int rows(const char *opener, const char *column, const QString &value)
    {
        Dataset t;
        EXPECT_TRUE(dq::openerByName(opener)(folder.path(), t, false, false)) << opener;
        t.setOrder(0);
        int n = 0;
        // Trimming strips both ends, so a padded code matches by its digits. What remains must be
        // equal as a whole, which keeps "17" from being counted for "7".
        for (bool more = t.first(); more && !t.eof(); more = t.next())
            n += t.field(column).trimmed() == value.trimmed() ? 1 : 0;
        return n;
    }
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
};

TEST_F(CustomerProvidersTest, MailingDataAddressAndSyncIdFollowTheMailingChoice)
{
    // Both addresses are filled here and the choice in DQM39 decides: "1" takes DQM22 and DQM23.
    // The next row has "3" and takes DQM32 and DQM33, although its DQM22 is filled too.
    add("OpenTableDQM", {{"DQM05", customerProvidersCode(1)}, {"DQM01", "김철수"}, {"DQM39", "1"}, {"DQM22", "직장 주소"},
                         {"DQM23", "2층"}, {"DQM32", "자택 주소"}, {"DQM27", "02 -123-4567"}, {"DQM34", "031-765-4321"},
                         {"DQM00", "SYNC-1"}, {"DQM49", "1"}});
    add("OpenTableDQM", {{"DQM05", customerProvidersCode(2)}, {"DQM01", "이영희"}, {"DQM39", "3"}, {"DQM22", "직장"},
                         {"DQM32", "자택 주소"}, {"DQM33", "101호"}, {"DQM34", "031 -765-0000"}, {"DQM00", "SYNC-2"}});
    add("OpenTableDQM", {{"DQM05", customerProvidersCode(3)}, {"DQM01", "지운이"}});
    {
        Dataset dqm;
        ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, false, false));
        dqm.setOrder(PersonTable::OrderCode);
        ASSERT_TRUE(dqm.seekExact(customerProvidersCode(3)));
        ASSERT_TRUE(dqm.lockRecord() && dqm.deleteRecord() && dqm.unlockRecord() && dqm.commit());
        // Code 3 is now a deleted row and code 9 was not added. Both must read as a blank name
        // with "0" for the choice and the flag.
        const struct {
            QString code, name, choice, sms;
        } cases[] = {{customerProvidersCode(1), "김철수", "1", "1"}, {customerProvidersCode(3), "", "0", "0"}, {customerProvidersCode(9), "", "0", "0"}};
        for (const auto &c : cases) {
            aDMRecord r;
            ReadDMRecord(dqm, c.code, r);
            EXPECT_EQ(r.Name, c.name) << c.code.toStdString();
            EXPECT_EQ(r.AddressChoice.trimmed(), c.choice) << c.code.toStdString();
            EXPECT_EQ(r.SmsFlag.trimmed(), c.sms) << c.code.toStdString();
        }
    }
    const struct {
        QString code, addr1, addr2;
    } addresses[] = {{customerProvidersCode(1), "직장 주소", "2층"}, {customerProvidersCode(2), "자택 주소", "101호"}, {customerProvidersCode(9), "", ""}};
    for (const auto &a : addresses) {
        aGuestData g;
        ReadGuestAddress(a.code, g, folder.path());
        EXPECT_EQ(g.Addr1, a.addr1);
        EXPECT_EQ(g.Addr2, a.addr2);
    }
    // The phone follows the address choice as well: row 1 gives DQM27, not its DQM34. The blank
    // inside goes, so "02 -123-4567" comes back as "02-123-4567". An unknown or empty id returns
    // false and leaves the caller's code and phone as they were.
    const struct {
        QString id;
        bool found;
        QString code, phone;
    } ids[] = {{"SYNC-1", true, customerProvidersCode(1), "02-123-4567"}, {"SYNC-2", true, customerProvidersCode(2), "031-765-0000"},
               {"SYNC-9", false, "unchanged", "unchanged"}, {"", false, "unchanged", "unchanged"}};
    for (const auto &i : ids) {
        QString c = "unchanged", name, info, phone = "unchanged", mobile;
        EXPECT_EQ(FindCustomerBySyncId(i.id, c, name, info, phone, mobile, folder.path()), i.found) << i.id.toStdString();
        EXPECT_EQ(c, i.code);
        EXPECT_EQ(phone, i.phone);
    }
}

TEST_F(CustomerProvidersTest, MemoLineGoesOnTopAndBadCodesAreRefused)
{
    struct Case {
        const char *what;
        QString code, prefix1, prefix2, memo;
        QByteArray before; // null: no file
        bool ok;
        QString firstLines;
    };
    // The two prefixes are joined, then come one blank and the memo without its leading blank:
    // "[앱]", "2026.01.01" and " 방문 예정 " begin the file as "[앱]2026.01.01 방문 예정". With both
    // prefixes empty no blank is put in front.
    const QList<Case> cases = {
        {"missing file", "5", "[앱]", "2026.01.01", " 방문 예정 ", QByteArray(), true, "[앱]2026.01.01 방문 예정"},
        {"blank first line is replaced", "6", "", "", "새 메모", "  \r\n둘째\r\n", true, "새 메모\r\n둘째"},
        {"inserted before the first line", "7", "A", "", "위", "아래\r\n", true, "A 위\r\n아래"},
        {"blank code", "  ", "", "", "x", QByteArray(), false, ""},
        {"path character", "../x", "", "", "x", QByteArray(), false, ""},
    };
    for (const Case &c : cases) {
        if (!c.before.isNull())
            folder.write("MEMO/DQM-" + c.code.trimmed() + ".TXT", dq::cp949::encode(QString::fromUtf8(c.before)));
        QString file;
        EXPECT_EQ(InsertMemoLine(c.code, c.prefix1, c.prefix2, c.memo, file, folder.path()), c.ok) << c.what;
        if (c.ok)
            EXPECT_TRUE(dq::cp949::decode(folder.read("MEMO/DQM-" + c.code.trimmed() + ".TXT")).startsWith(c.firstLines))
                << c.what;
    }
    EXPECT_FALSE(QFile::exists(folder.file("MEMO/DQM-.TXT")));
    EXPECT_FALSE(QFile::exists(folder.file("x.TXT")));
}

TEST_F(CustomerProvidersTest, DeleteCascadeLeavesNothingForTheNumberAndKeepsTheNeighbours)
{
    // 17 ends in 7 and is filled the same way, so a match on part of the code would show up as
    // lost rows of the neighbour.
    const QString c7 = customerProvidersCode(7), c17 = customerProvidersCode(17);
    for (const QString &c : {c7, c17}) {
        add("OpenTableDQCCM", {{"DQCCM01", c}});
        add("OpenTableDQCCM", {{"DQCCM01", c}});
        // The person mark "M" follows the code in these four tables, precedes it in DQDOC and has
        // its own column in YQDOC. DQCIDT and DQCID use CIDMODE "P" instead.
        add("OpenTableDQLST", {{"DQLST01", c + "M"}});
        add("OpenTableDQCOM", {{"DQCOM01", c + "M"}});
        add("OpenTableDQRASA", {{"DQRASA00", c + "M"}});
        add("OpenTableDQREL", {{"DQREL01", c + "M"}});
        add("OpenTableDQDOC", {{"DQDOC01", "M" + c}});
        add("OpenTableYQDOC", {{"YQDOC01", c}, {"YQDOC35", "M"}});
        add("OpenTableDQCMEM", {{"DQCMEM01", c}, {"DQCMEM05", "등록"}, {"DQCMEM06", "C1"}});
        add("OpenTableDQCIDT", {{"CIDSERI", c}, {"CIDMODE", "P"}, {"CIDTELE", "010"}});
        add("OpenTableDQCID", {{"CIDSERI", c}, {"CIDMODE", "P"}});
    }
    add("OpenTableYQDOC", {{"YQDOC01", c7}, {"YQDOC35", "C"}});      // a company with the same code
    add("OpenTableDQCIDT", {{"CIDSERI", c7}, {"CIDMODE", "C"}});     // the company's call
    folder.write("IMAGE/MP7.OLE", "x");

    QString error;
    ASSERT_TRUE(DeleteCustomerRelated(c7, &error, folder.path())) << error.toStdString();

    struct Count {
        const char *opener, *column;
        QString value;
        int left7, left17;
    };
    // value is added behind the code before the search. The two 1s under left7 are the company
    // rows, which share the code but not the mark. DQCCM leaves 2 for the neighbour because two
    // rows were added for it.
    const QList<Count> counts = {
        {"OpenTableDQCCM", "DQCCM01", "", 0, 2},     {"OpenTableDQLST", "DQLST01", "M", 0, 1},
        {"OpenTableDQCOM", "DQCOM01", "M", 0, 1},    {"OpenTableDQRASA", "DQRASA00", "M", 0, 1},
        {"OpenTableDQREL", "DQREL01", "M", 0, 1},    {"OpenTableYQDOC", "YQDOC01", "", 1, 1},
        {"OpenTableDQCMEM", "DQCMEM01", "", 0, 1},   {"OpenTableDQCIDT", "CIDSERI", "", 1, 1},
        {"OpenTableDQCID", "CIDSERI", "", 0, 1},
    };
    for (const Count &c : counts) {
        EXPECT_EQ(rows(c.opener, c.column, c7 + c.value), c.left7) << c.opener;
        EXPECT_EQ(rows(c.opener, c.column, c17 + c.value), c.left17) << c.opener;
    }
    EXPECT_EQ(rows("OpenTableDQDOC", "DQDOC01", "M" + c7), 0);
    // One match means that the row of 7 was changed to this value while the row of 17 keeps the
    // one it was added with.
    EXPECT_EQ(rows("OpenTableDQCMEM", "DQCMEM05", "안함"), 1) << "the employee stays, unlinked";
    // The company call was added without CIDTELE, so 2 stands for the calls of 7 and 17. The one
    // of 7 is still there but no longer carries its code.
    EXPECT_EQ(rows("OpenTableDQCIDT", "CIDTELE", "010"), 2) << "the calls stay";
    EXPECT_FALSE(QFile::exists(folder.file("IMAGE/MP7.OLE")));

    // The deleted person's number is not proposed for a new person.
    Dataset dqm;
    ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, false, false));
    dqtest::appendRow(dqm, {{"DQM05", customerProvidersCode(16)}});
    dqtest::appendRow(dqm, {{"DQM05", c17}});
    dqm.setOrder(PersonTable::OrderCode);
    ASSERT_TRUE(dqm.seekExact(c17));
    ASSERT_TRUE(dqm.lockRecord() && dqm.deleteRecord() && dqm.unlockRecord() && dqm.commit());
    // 16 is the highest live number, and one more would give 17 again. The deleted row has to
    // count too, which makes the proposal 18.
    EXPECT_EQ(PersonSave::proposeCode(dqm), customerProvidersCode(18));
}

} // namespace
