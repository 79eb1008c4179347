// The call-log link that the personal save writes into the call it came from.
#include "../customers/CustomerTables.h"
#include "CallLog.h"
#include "MessageRecorder.h"
#include "customers/persons/PersonSave.h"
#include "TestSupport.h"

#include "Dataset.h"
#include "uLibDQ.h"

#include <gtest/gtest.h>

namespace {

using dq::xbase::Dataset;

// One log row as read back from disk. The code and mode stay untrimmed, because a customer code is
// right-aligned in ten characters ("         1") and the tests compare that padding too.
struct Call {
    QString serial, code, name, mode, address;
    bool deleted;
};

// Opens the table afresh on each call, so a test sees what was written to the file and not the
// state of a dataset that is still open. The rows come back in the order of the walk. A failed
// open gives an empty list, so check the size before indexing.
QList<Call> callsOf(const QString &folder)
{
    Dataset t;
    t.setFolder(folder);
    t.setTableName("DQCIDT.DBF");
    // The fixture deletes its third row. Without this the walk would skip that row, and calls[2]
    // would not exist.
    t.setShowDeleted(true);
    QList<Call> calls;
    if (!t.open())
        return calls;
    for (bool more = t.first(); more && !t.eof(); more = t.next())
        calls << Call{t.field("CIDSNUM").trimmed(), t.field("CIDSERI"), t.field("CIDNAME").trimmed(),
                      t.field("CIDMODE"), t.field("CIDADDR").trimmed(), t.isDeleted()};
    return calls;
}

class CallLogLinkTest : public ::testing::Test {
protected:
    // The order matters: the tables are created, the log is filled and closed, and then the two
    // person tables are opened for the saves. The linker is installed last.
    void SetUp() override
    {
        dqtest::createTables(folder.path(), {"DQM.DBF", "DQCCM.DBF", "DQMS.DBF", "DQEVENT.DBF", "DQCIDT.DBF"});
        Dataset log;
        ASSERT_TRUE(OpenTableDQCIDT(folder.path(), log, false, false));
        // The second serial is a prefix of the first and third ones, so a lookup that compared
        // beginnings would link the wrong call.
        for (const char *serial : {"c240305-101010001-00001", "c240305-1010100", "c240305-101010001-00002"})
            dqtest::appendRow(log, {{"CIDSNUM", serial}, {"CIDTELE", "010-1234-5678"}, {"CIDMODE", "P"}});
        // Works on the row that the last append left current. The record has to be locked while it
        // is marked deleted.
        ASSERT_TRUE(log.lockRecord() && log.deleteRecord() && log.unlockRecord() && log.commit()); // the third
        log.close();
        ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, true, false));
        events.setTableName("DQEVENT.DBF");
        ASSERT_TRUE(dq::openerByName("xEventOpen")(folder.path(), events, true, false));
        // The linker is shared by the whole process. Setting an empty one hands back the linker
        // that was there, which TearDown restores so that later tests do not inherit this one.
        previous = PersonSave::setCallLogLinker({});
        CallLog::installPersonLink();
    }
    void TearDown() override { PersonSave::setCallLogLinker(previous); }

    // Inserts a new person who came from the given call. The name and both address parts carry
    // outer blanks on purpose, so the linked row shows whether they are trimmed. Use a different
    // code for each insert within a test.
    PersonSave::Result saveFromCall(const QString &code, const QString &serial)
    {
        PersonEntry e;
        e.person = {{"DQM05", code}, {"DQM01", "김 영희 "}, {"DQM32", " 서울 마포구 "}, {"DQM33", " 5-6 "}};
        PersonSaveContext c;
        c.dataFolder = folder.path();
        c.mode = PersonMode::Insert;
        c.callSerial = serial;
        return PersonSave::save(dqm, events, e, c);
    }

    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    Dataset dqm, events;
    CallLogLinker previous;
};

TEST_F(CallLogLinkTest, SaveFromACallLinksThatCallOnly)
{
    // The serial is passed with blanks around it and still has to find the second row.
    ASSERT_EQ(saveFromCall("         1", "  c240305-1010100 "), PersonSave::Result::Saved);
    const auto calls = callsOf(folder.path());
    ASSERT_EQ(calls.size(), 3);
    // The serial is compared whole: the longer serial that begins with it stays unlinked.
    EXPECT_EQ(calls[1].code, "         1");
    EXPECT_EQ(calls[1].name, "김 영희");
    EXPECT_EQ(calls[1].mode, "P");
    // The two address fields are trimmed and joined with one blank: " 서울 마포구 " and " 5-6 " give
    // "서울 마포구 5-6".
    EXPECT_EQ(calls[1].address, "서울 마포구 5-6");
    EXPECT_EQ(calls[0].code.trimmed(), "");
    EXPECT_EQ(calls[2].code.trimmed(), "");
}

TEST_F(CallLogLinkTest, NoCallOrADeletedOrUnknownCallTouchesNoRow)
{
    // An empty serial, the serial of the deleted row and a serial that is not in the log. The
    // person is saved in all three cases, since a missing link must not fail the save or show a
    // message.
    ASSERT_EQ(saveFromCall("         1", ""), PersonSave::Result::Saved);
    ASSERT_EQ(saveFromCall("         2", "c240305-101010001-00002"), PersonSave::Result::Saved);
    ASSERT_EQ(saveFromCall("         3", "c999"), PersonSave::Result::Saved);
    for (const Call &c : callsOf(folder.path()))
        EXPECT_EQ(c.code.trimmed(), "") << c.serial.toStdString();
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(CallLogLinkTest, CompanyLinkCarriesItsKind)
{
    // Calls the link directly, without a person save. The fixture wrote mode "P" into this row, so
    // reading "C" afterwards proves that the kind was stored with the code.
    ASSERT_TRUE(CallLog::linkCustomer(folder.path(), "c240305-101010001-00001", "C", "        77", "(주)상사",
                                      "본사 주소"));
    EXPECT_EQ(callsOf(folder.path())[0].mode, "C");
    EXPECT_EQ(callsOf(folder.path())[0].code, "        77");
}

TEST_F(CallLogLinkTest, ACorrectedNameReachesTheCallsLinkedUnderTheOldNameOnly)
{
    Dataset log;
    ASSERT_TRUE(OpenTableDQCIDT(folder.path(), log, false, false));
    // The follows flag tells whether the row takes the new name. For that the code, the mode and
    // the trimmed name must all match; r3 to r6 each break one of these.
    struct Row {
        const char *serial, *code, *mode, *name;
        bool follows;
    };
    const Row rows[] = {
        {"r1", "         7", "P", "김영희", true},
        {"r2", "         7", "P", " 김영희 ", true},          // stored with blanks
        {"r3", "         7", "P", "김영희/VIP", false},       // the lookup's name and info
        {"r4", "         7", "C", "김영희", false},           // a company of that number
        {"r5", "        17", "P", "김영희", false},           // another person
        {"r6", "          ", "P", "김영희", false},           // unlinked
    };
    for (const Row &r : rows)
        dqtest::appendRow(log, {{"CIDSNUM", r.serial}, {"CIDSERI", r.code}, {"CIDMODE", r.mode}, {"CIDNAME", r.name}});
    log.close();
    QString error;
    // The old name is given with a trailing blank and must still match r1, which has none, and r2,
    // which has blanks on both sides.
    ASSERT_TRUE(PersonSave::renameCalls(folder.path(), "P", "         7", "김영희 ", "김영희2", &error))
        << error.toStdString();
    // Keyed by serial, so the three fixture rows ahead of these do not shift the comparison.
    // callsOf trims names, hence the trimmed expectation for rows that keep theirs.
    QHash<QString, QString> names;
    for (const Call &c : callsOf(folder.path()))
        names.insert(c.serial, c.name);
    for (const Row &r : rows)
        EXPECT_EQ(names.value(r.serial), r.follows ? QStringLiteral("김영희2") : QString::fromUtf8(r.name).trimmed())
            << r.serial;
    // No call log in the folder: nothing to do, no failure.
    dqtest::TempProgramFolder empty;
    EXPECT_TRUE(PersonSave::renameCalls(empty.path(), "P", "         7", "a", "b", &error));
}

} // namespace
