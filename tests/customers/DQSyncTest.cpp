// The sync window's rules and window against a local stand-in of the app server: counts and
// lists of the queue, the search, send and resend with their closing messages, the login that
// stops every network action, the local delete of waiting rows, memos received and applied to
// their owners; the window's tabs and keys offscreen, with a screenshot; what cancelled runs
// and 반영하기 tell.
#include "CustomerTables.h"
#include "MessageRecorder.h"
#include "SyncServerStandIn.h"
#include "TestSupport.h"
#include "customers/sync/DQSyncLogic.h"
#include "customers/persons/PersonTable.h"
#include "customers/sync/SyncProviders.h"
#include "customers/sync/TSyncComm.h"
#include "customers/sync/uDQSync.h"

#include "Dataset.h"
#include "IniFile.h"

#include <QHeaderView>
#include "uLibDQ.h"
#include "xModule.h"

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using dq::xbase::Dataset;

const QString kOk = R"({"result":"200","msg":"OK","bizRegNo":"1234567890"})";

class DQSyncTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dqtest::createTables(folder.path(), {"DQSYNC.DBF", "DQSYME.DBF"});
        logic.DataFolder = folder.path();
        // Takes the place of the question box. Each question is noted and the answers are used up
        // from the front; with none left the answer is no, so a test that forgets to allow a
        // deletion deletes nothing.
        logic.Confirm = [this](const QString &question) {
            asked << question;
            if (confirmAnswers.empty())
                return false;
            const bool yes = confirmAnswers.front();
            confirmAnswers.pop_front();
            return yes;
        };
    }
    // Queues one entry: kept waiting ("B"), or posted at once ("R").
    void queue(const QString &id, const QString &code, const QString &name, const QString &action = "R",
               const QString &mode = "B")
    {
        // Builds the entry as a customer window would hand it over. Field 11 is the action, "R"
        // for a change and "D" for a deletion; field 12 is "N" while the row waits and "Y" once
        // sent. Mode decides whether Save() also starts a post.
        TSyncComm c(folder.path());
        c.Entry.sync(1) = id;
        c.Entry.sync(2) = code;
        c.Entry.sync(3) = name;
        c.Entry.sync(5) = "02-555-1234";
        c.Entry.sync(11) = action;
        c.Entry.sync(12) = "N";
        c.Entry.sync(13) = "DQM-" + code.trimmed();
        c.Entry.head(1) = QStringLiteral("고객분류");
        c.Entry.data(1) = "VIP";
        c.Entry.Mode = mode;
        ASSERT_TRUE(c.Save());
    }
    // Writes to the INI file and not to a TSyncComm. The actions read the account again when they
    // run, so a test can change server or business number between two runs with the same comm
    // object.
    void account(const QString &server, const QString &bz = "123-45-67890")
    {
        dq::IniFile ini(xProgramLogPath("DQMORVIL.INI"));
        ini.writeString("SET", "SERVER", server);
        ini.writeString("SET", "BZ", bz);
        ini.writeString("SET", "TIMEOUT", "10");
    }
    // Deletes the row behind the back of a list already read, as a second PC would. It uses its
    // own Dataset, and the id must exist or the seek fails the test.
    void deleteQueued(const QString &id)
    {
        Dataset t;
        ASSERT_TRUE(OpenTableDQSYNC(folder.path(), t, false, false));
        ASSERT_TRUE(t.setOrder(QStringLiteral("SYNC01")));
        ASSERT_TRUE(t.seekExact(id));
        ASSERT_TRUE(t.lockRecord() && t.deleteRecord() && t.unlockRecord() && t.commit());
    }

    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    QTemporaryDir serverDir;
    DQSyncLogic logic;
    QStringList asked;                // questions the logic put through Confirm
    std::deque<bool> confirmAnswers;  // their answers, in order (no when empty)
};

TEST_F(DQSyncTest, ListsCountsAndSearch)
{
    queue("AAAAAAAAAAAAAAA1", "      1234", QStringLiteral("홍길동"));
    queue("AAAAAAAAAAAAAAA2", "     51234", QStringLiteral("김1234"), "D");
    // Both new rows wait, whatever their action; the action only shows in the third column. The
    // list is in the order of queueing.
    EXPECT_EQ(logic.count(DQSyncLogic::Waiting), 2);
    EXPECT_EQ(logic.count(DQSyncLogic::Sent), 0);
    EXPECT_EQ(DQSyncLogic::caption(DQSyncLogic::Waiting, 2), QStringLiteral(" 2.전송대기(2) "));
    const auto rows = logic.rows(DQSyncLogic::Waiting);
    ASSERT_EQ(rows.size(), 2);
    // Columns 2 to 5 are action, state, code and name. The code keeps its leading spaces and the
    // name a trailing one, so texts from these lists must be trimmed or padded before they are
    // compared with others.
    EXPECT_EQ(rows[0].cols.mid(2, 4), (QStringList{QStringLiteral("변경"), QStringLiteral("대기"), "      1234", QStringLiteral("홍길동 ")}));
    // The running number is right-aligned in five characters. Column 9 holds the queue id, which
    // ties a listed row to its record.
    EXPECT_EQ(rows[1].cols[0], "    2");
    EXPECT_EQ(rows[1].cols[2], QStringLiteral("삭제"));
    EXPECT_EQ(rows[1].cols[9], "AAAAAAAAAAAAAAA2");
    EXPECT_TRUE(rows[0].checked);
    EXPECT_TRUE(logic.rows(DQSyncLogic::Sent).isEmpty());

    struct Case {
        QString text;
        int from, hit;
    };
    // The search starts at the given row and does not go round to the top: "길동" from row 1 finds
    // nothing although row 0 has it. A slash asks for one code, so "/1234" is padded to "
    // 1234" and does not stop at 51234. Blank text finds nothing and does not match everything.
    const QList<Case> cases = {
        {"/1234", 0, 0},           // the padded code matches exactly that code
        {"/51234", 0, 1},          //
        {"1234", 0, 0},            // plain digits: any name, phone or code holding them
        {"1234", 1, 1},            // from the row after the cursor
        {QStringLiteral("길동"), 1, -1}, //
        {"/999", 0, -1},           //
        {"  ", 0, -1},             //
    };
    for (const Case &c : cases)
        EXPECT_EQ(DQSyncLogic::search(rows, DQSyncLogic::Waiting, c.text, c.from), c.hit) << c.text.toStdString();
}

TEST_F(DQSyncTest, SendPostsCheckedRowsAndCountsAVanishedRowAsAFailure)
{
    queue("AAAAAAAAAAAAAAA1", "         1", QStringLiteral("홍길동"));
    queue("AAAAAAAAAAAAAAA2", "         2", QStringLiteral("김철수"), "D");
    queue("AAAAAAAAAAAAAAA3", "         3", QStringLiteral("박영희"));
    dqtest::SyncServerStandIn server(serverDir.path(), {{"/CSlogin", kOk}, {"/customerUpdate", kOk}, {"/customerDelete", kOk}});
    ASSERT_GT(server.port, 0);
    account(server.address());
    // The list is read before the deletion below, so the send works on a row that no longer
    // exists. That is the ordinary case when two PCs share a folder.
    auto rows = logic.rows(DQSyncLogic::Waiting);
    ASSERT_EQ(rows.size(), 3);
    rows[2].checked = false;         // the user unchecked it
    deleteQueued("AAAAAAAAAAAAAAA1"); // another PC deleted it meanwhile
    TSyncComm comm(folder.path());
    QString message;
    // The return value tells that the run took place, not that every row went out: it is true here
    // with one failure, and the counts are in the message.
    ASSERT_TRUE(logic.send(rows, comm, &message));
    EXPECT_EQ(message, QStringLiteral("2건을 재전송하였습니다\r1건이 실패하였습니다"));
    // The vanished row is counted as failed without a post, the unticked one is passed over, and
    // the remaining row has action "D" and so goes to /customerDelete. One login serves the whole
    // run.
    EXPECT_EQ(server.paths(), (QStringList{"/CSlogin", "/customerDelete"}));
    EXPECT_TRUE(server.requests()[1].endsWith("seqNo=AAAAAAAAAAAAAAA2"));
    EXPECT_EQ(logic.count(DQSyncLogic::Sent), 1);
    // This is the unticked third row: neither sent nor counted in the message.
    EXPECT_EQ(logic.count(DQSyncLogic::Waiting), 1);
    EXPECT_TRUE(messages.messages.isEmpty());

    // Nothing checked: nothing to send.
    for (auto &r : rows)
        r.checked = false;
    // With nothing ticked the run still succeeds but has a text of its own in place of two zero
    // counts.
    ASSERT_TRUE(logic.send(rows, comm, &message));
    EXPECT_EQ(message, QStringLiteral("재전송대상이 없습니다"));
}

TEST_F(DQSyncTest, AFailedLoginStopsEveryNetworkActionAndAStoppedServerLeavesRowsWaiting)
{
    queue("AAAAAAAAAAAAAAA1", "         1", QStringLiteral("홍길동"));
    dqtest::SyncServerStandIn server(serverDir.path(), {{"/CSlogin", kOk}, {"/customerUpdate", kOk}, {"/memo", ""}});
    ASSERT_GT(server.port, 0);
    // The login reply is a good one; it is the stored number that differs from its bizRegNo. The
    // refusal is thus decided on this side, after the server has answered.
    account(server.address(), "999-99-99999");
    const auto rows = logic.rows(DQSyncLogic::Waiting);
    TSyncComm comm(folder.path());
    QString message;
    // A yes is ready for the delete. That the question is still not asked shows that the login
    // comes before it.
    confirmAnswers = {true};
    using Run = std::function<bool()>;
    const QList<std::pair<const char *, Run>> runs = {
        {"send", [&] { return logic.send(rows, comm, &message); }},
        {"delete", [&] { return logic.remove(rows, DQSyncLogic::Waiting, comm, &message); }},
        {"receive", [&] { return logic.receiveMemos(comm, &message); }},
        {"apply", [&] { return logic.applyMemos({}, comm, &message); }},
    };
    // The four actions must behave alike: return false, show one message and post nothing beyond
    // the login. That makes four requests to /CSlogin, one per action.
    for (const auto &[name, run] : runs) {
        messages.messages.clear();
        EXPECT_FALSE(run()) << name;
        EXPECT_EQ(messages.messages, QStringList{QStringLiteral("홈페이지의 사업자번호와 환경설정의 사업자번호가 다릅니다")}) << name;
    }
    EXPECT_EQ(server.paths(), QStringList(4, "/CSlogin"));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(messages.questions.isEmpty());

    // The address stays set but nobody answers there. The business number is put right again, so
    // the failed connection is the only reason left, and it has its own message. The row must
    // still be waiting afterwards.
    server.stop();
    account(server.address());
    messages.messages.clear();
    EXPECT_FALSE(logic.send(rows, comm, &message));
    EXPECT_EQ(messages.messages, QStringList{QStringLiteral("사이트접속이 안됩니다")});
    EXPECT_EQ(logic.count(DQSyncLogic::Waiting), 1);
}

// The app server has no built-in address. Without one every action that would reach it (the
// waiting list's send, the sent list's resend and delete, 메모수신, 반영하기, a real-time save's
// post) says so and where to set it, asks nobody and changes no row; once the address is set
// the waiting rows go out with the next send.
TEST_F(DQSyncTest, WithoutAServerAddressEveryActionSaysWhereToSetItAndChangesNothing)
{
    queue("AAAAAAAAAAAAAAA1", "         1", QStringLiteral("홍길동"));
    queue("AAAAAAAAAAAAAAA2", "         2", QStringLiteral("김철수"));
    {
        Dataset t;
        ASSERT_TRUE(OpenTableDQSYNC(folder.path(), t, false, false));
        ASSERT_TRUE(t.setOrder(QStringLiteral("SYNC01")) && t.seekExact("AAAAAAAAAAAAAAA2"));
        // Turns the second row into a sent one directly in the table, since no server may be used
        // yet. SYNC12 is the field that decides in which of the two lists a row appears.
        ASSERT_TRUE(t.lockRecord() && t.setField("SYNC12", "Y") && t.unlockRecord() && t.commit());
        Dataset memos;
        ASSERT_TRUE(OpenTableDQSYME(folder.path(), memos, false, false));
        dqtest::appendRow(memos, {{"SYME01", "AAAAAAAAAAAAAAA1"}, {"SYME02", "         1"}, {"SYME09", "2024.03.05"},
                                  {"SYME10", "10:30"}, {"SYME12", "N"}, {"SYME16", QStringLiteral("받은 메모")}});
    }
    // The server runs and could answer every path the actions use, but its address is withheld. A
    // request sent to it in spite of that would be noted and fail the check after the loop.
    dqtest::SyncServerStandIn server(
        serverDir.path(), {{"/CSlogin", kOk}, {"/customerUpdate", kOk}, {"/customerDelete", kOk},
                           {"/memo", QStringLiteral("AAAAAAAAAAAAAAA1|x|2024-03-06 11:00|새 메모")}, {"/memoDelete", ""},
                           {"/memoUpdaterUpdate", kOk}});
    ASSERT_GT(server.port, 0);
    account(QString());
    logic.CustomerBySyncId = [](const QString &, aSyncCustomer &c) {
        c = {"         1", QStringLiteral("홍길동"), "", "", ""};
        return true;
    };
    QStringList written;
    // Reports failure after noting the memo, so an attempt to apply one would be visible in
    // written.
    logic.InsertMemo = [&written](const QString &code, const QString &, const QString &, const QString &memo, QString &) {
        written << code + "|" + memo;
        return false;
    };
    // A picture of the three lists with columns and ticks in one list of strings. Comparing it
    // before and after an action finds a row that was added, lost, moved to another list or
    // altered.
    auto stored = [this] {
        QStringList all;
        for (DQSyncLogic::Tab tab : {DQSyncLogic::Sent, DQSyncLogic::Waiting, DQSyncLogic::Memos})
            for (const SyncListRow &r : logic.rows(tab))
                all << r.cols.join('|') + (r.checked ? "|v" : "");
        return all;
    };
    const QStringList before = stored();
    ASSERT_EQ(before.size(), 3) << "a sent row, a waiting row and a pending memo";

    const QString realTimeText = TSyncComm::kNoServer + QStringLiteral("\r\r변경된 고객자료는 대기문서함(전송대기)에 보관되어 있습니다.");
    TSyncComm comm(folder.path());
    QString message;
    // Two yes answers are ready, so a delete that asked too early would go ahead and be noticed
    // both in asked and in the lists.
    confirmAnswers = {true, true};
    struct Case {
        const char *name;
        std::function<void()> run;
        QString told;
    };
    const QList<Case> cases = {
        {"send", [&] { EXPECT_FALSE(logic.send(logic.rows(DQSyncLogic::Waiting), comm, &message)); }, TSyncComm::kNoServer},
        {"resend", [&] { EXPECT_FALSE(logic.send(logic.rows(DQSyncLogic::Sent), comm, &message, DQSyncLogic::Sent)); },
         TSyncComm::kNoServer},
        {"delete", [&] {
             auto rows = logic.rows(DQSyncLogic::Sent);
             // Sent rows come unticked from the list, so one is ticked here as the user would do
             // it. The resend case above leaves them unticked and still gets the address message:
             // the address is checked before the selection.
             rows[0].checked = true;
             EXPECT_FALSE(logic.remove(rows, DQSyncLogic::Sent, comm, &message));
         }, TSyncComm::kNoServer},
        {"receive", [&] { EXPECT_FALSE(logic.receiveMemos(comm, &message)); }, TSyncComm::kNoServer},
        {"apply", [&] { EXPECT_FALSE(logic.applyMemos(logic.rows(DQSyncLogic::Memos), comm, &message)); }, TSyncComm::kNoServer},
        {"real-time save", [&] {
             // Queued again under an id that already waits, now in the mode that posts at once.
             // The lists must stay equal to before, so the entry takes the place of the old row
             // and is not added as a second one.
             queue("AAAAAAAAAAAAAAA1", "         1", QStringLiteral("홍길동"), "R", "R");
             // Waits until the message appears, at most 20 seconds, so a post that never reports
             // ends in a failed comparison and not in an endless loop.
             for (const QDeadlineTimer limit(20000); messages.messages.isEmpty() && !limit.hasExpired();)
                 QCoreApplication::processEvents(); // the post follows from the event loop
         }, realTimeText},
    };
    for (const Case &c : cases) {
        messages.messages.clear();
        c.run();
        // Comparing the whole list of messages also rules out a second one, for example a
        // connection error after the missing address.
        EXPECT_EQ(messages.messages, QStringList{c.told}) << c.name;
        EXPECT_EQ(stored(), before) << c.name;
    }
    EXPECT_TRUE(server.requests().isEmpty()) << server.paths().join(' ').toStdString();
    EXPECT_TRUE(written.isEmpty()) << "no memo applied";
    EXPECT_TRUE(asked.isEmpty()) << "no delete asked before the address is known";

    account(server.address());
    messages.messages.clear();
    // The same comm object is used as before the address was set; the new address is picked up by
    // this run. The waiting row joins the one already marked as sent, which makes two.
    ASSERT_TRUE(logic.send(logic.rows(DQSyncLogic::Waiting), comm, &message));
    EXPECT_EQ(message, QStringLiteral("1건을 재전송하였습니다\r0건이 실패하였습니다"));
    EXPECT_EQ(server.paths(), (QStringList{"/CSlogin", "/customerUpdate"}));
    EXPECT_EQ(logic.count(DQSyncLogic::Waiting), 0);
    EXPECT_EQ(logic.count(DQSyncLogic::Sent), 2);
}

TEST_F(DQSyncTest, DeletingWaitingRowsIsLocalAndSentRowsAskTheServerFirst)
{
    queue("AAAAAAAAAAAAAAA1", "         1", QStringLiteral("홍길동"));
    queue("AAAAAAAAAAAAAAA2", "         2", QStringLiteral("김철수"));
    dqtest::SyncServerStandIn server(serverDir.path(), {{"/CSlogin", kOk}, {"/customerUpdate", kOk}, {"/customerDelete", kOk}});
    ASSERT_GT(server.port, 0);
    account(server.address());
    TSyncComm comm(folder.path());
    QString message;
    auto rows = logic.rows(DQSyncLogic::Waiting);
    // Leaves one ticked row, so the count in the message and the row that remains can be told
    // apart.
    rows[1].checked = false;

    // Answered no, or asked nobody (an unattended run): nothing goes, nothing to tell.
    confirmAnswers = {false};
    ASSERT_TRUE(logic.remove(rows, DQSyncLogic::Waiting, comm, &message));
    EXPECT_TRUE(message.isEmpty());
    // A copy of the logic with the same folder but nobody to ask. A missing Confirm counts as no.
    DQSyncLogic unattended = logic;
    unattended.Confirm = nullptr;
    // A marker text, to show that the run empties the message and does not merely leave it alone.
    message = QStringLiteral("-");
    ASSERT_TRUE(unattended.remove(rows, DQSyncLogic::Waiting, comm, &message));
    EXPECT_TRUE(message.isEmpty());
    EXPECT_EQ(logic.rows(DQSyncLogic::Waiting).size(), 2);
    EXPECT_EQ(asked, QStringList{QStringLiteral("선택된 자료를 앱서버와 화면에서 동시에 삭제합니다\r확실히 삭제하겠습니까 ?")});
    EXPECT_TRUE(messages.questions.isEmpty());
    // Two runs, two logins, no other request: the login is made before the question, even when the
    // answer is no or nobody can be asked.
    EXPECT_EQ(server.paths(), QStringList(2, "/CSlogin"));

    confirmAnswers = {true};
    ASSERT_TRUE(logic.remove(rows, DQSyncLogic::Waiting, comm, &message));
    EXPECT_EQ(message, QStringLiteral("1건을 삭제하였습니다\r0건이 실패하였습니다"));
    // A third login but no /customerDelete: the server does not have a waiting row yet, so its
    // deletion concerns the local table only.
    EXPECT_EQ(server.paths(), QStringList(3, "/CSlogin"));
    EXPECT_EQ(logic.rows(DQSyncLogic::Waiting).size(), 1);

    // A sent row: the server's delete first, then the row.
    ASSERT_TRUE(logic.send(logic.rows(DQSyncLogic::Waiting), comm, &message));
    ASSERT_EQ(logic.count(DQSyncLogic::Sent), 1);
    rows = logic.rows(DQSyncLogic::Sent);
    rows[0].checked = true;
    confirmAnswers = {true};
    ASSERT_TRUE(logic.remove(rows, DQSyncLogic::Sent, comm, &message));
    EXPECT_EQ(message, QStringLiteral("1건을 삭제하였습니다\r0건이 실패하였습니다"));
    // Five requests came before: three logins of the runs on the waiting list, then the login and
    // the update of the send. What follows belongs to this deletion, where the server is told
    // before the local row goes.
    EXPECT_EQ(server.paths().mid(5), (QStringList{"/CSlogin", "/customerDelete"}));
    EXPECT_EQ(logic.count(DQSyncLogic::Sent), 0);
}

TEST_F(DQSyncTest, MemosReachTheirOwnersFileAndAnUnknownOwnerWaitsForTheUser)
{
    dqtest::SyncServerStandIn server(
        serverDir.path(), {{"/CSlogin", kOk},
                           {"/memo", QStringLiteral("A1|x|2024-03-05 10:30|첫 메모 || Z9|x|2024.03.06 11:00|주인없음")},
                           {"/memoDelete", ""},
                           {"/memoUpdaterUpdate", kOk}});
    ASSERT_GT(server.port, 0);
    account(server.address());
    QStringList owners = {"A1"};
    // Looks the id up in owners at the time of the call, so adding Z9 later changes the answer
    // without setting a new function. Returning false means that no customer has this id.
    logic.CustomerBySyncId = [&owners](const QString &id, aSyncCustomer &c) {
        if (!owners.contains(id))
            return false;
        c = {id == "A1" ? "         7" : "         8", QStringLiteral("홍길동"), "VIP", "02-555-1234", "010-1234-5678"};
        return true;
    };
    QStringList inserted;
    const QString memoFile = folder.path() + "/memo.txt";
    // Notes what would be written and hands back a file. Its path goes to the caller through the
    // last argument, and the content of that file is what is posted to the server afterwards.
    logic.InsertMemo = [&](const QString &code, const QString &p1, const QString &p2, const QString &memo, QString &file) {
        inserted << code + "|" + p1 + "|" + p2 + "|" + memo;
        QFile f(memoFile);
        f.open(QIODevice::WriteOnly);
        f.write("line\r\n");
        file = memoFile;
        return true;
    };
    // A1 puts the date before the memo and A2 the mark "앱"; switched off, the respective argument
    // arrives empty.
    logic.A1 = "Y";
    logic.A2 = "Y";
    TSyncComm comm(folder.path());
    QString message;
    ASSERT_TRUE(logic.receiveMemos(comm, &message));
    // Two memos came in but one is counted, the one that reached a customer. The other is stored
    // and stays pending.
    EXPECT_EQ(message, QStringLiteral("1건을 수신하였습니다"));
    EXPECT_EQ(inserted, QStringList{QStringLiteral("         7|2024.03.05|앱|첫 메모")});
    // The order matters: memos are fetched, then removed from the server, then the owner's memo
    // file is sent back. There is one update because only A1's memo was written; the owner's file,
    // with its line end encoded, is the posted text.
    EXPECT_EQ(server.paths(), (QStringList{"/CSlogin", "/memo", "/memoDelete", "/memoUpdaterUpdate"}));
    EXPECT_TRUE(server.requests()[3].contains("seqNo=A1&memo=line%0D%0A"));
    EXPECT_EQ(logic.count(DQSyncLogic::Memos), 1);

    // Z9 had no customer: listed as such and unchecked. Its owner became known: applying it,
    // ticked by the user, reaches it now.
    owners << "Z9";
    auto rows = logic.rows(DQSyncLogic::Memos);
    // The list shows applied memos as well, while count() above gave just the pending one. That is
    // why two rows stand against a count of 1.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_FALSE(rows[0].checked);
    EXPECT_FALSE(rows[1].checked);
    EXPECT_EQ(rows[1].cols[2], DQSyncLogic::kNoCustomer);
    EXPECT_EQ(rows[1].cols[8], "Z9");
    // A memo without a customer is not ticked by the list, so the user's tick is needed. The owner
    // is looked up again when it is applied, which is how the customer found since then is
    // reached.
    rows[1].checked = true;
    logic.A1 = "N";
    ASSERT_TRUE(logic.applyMemos(rows, comm, &message));
    EXPECT_EQ(message, QStringLiteral("1건을 반영하였습니다"));
    // With A1 switched off the date argument is empty while the mark remains, so two bars follow
    // the code.
    EXPECT_EQ(inserted.value(1), QStringLiteral("         8||앱|주인없음"));
    EXPECT_EQ(logic.count(DQSyncLogic::Memos), 0);
}

TEST_F(DQSyncTest, AReceivedMemoReachesTheOwnersMemoFileWithItsDateAndTheAppMark)
{
    dqtest::createTables(folder.path(), {"DQM.DBF"});
    {
        Dataset dqm;
        ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, true, false));
        dqtest::appendRow(dqm, {{"DQM00", "0123456789ABCDEF"}, {"DQM05", "        42"}, {"DQM01", QStringLiteral("홍길동")}});
        // This customer has no id. The shortened id in the reply must match neither this empty one
        // nor the first customer, whose id merely begins with it.
        dqtest::appendRow(dqm, {{"DQM05", "        43"}, {"DQM01", QStringLiteral("아이디없음")}});
    }
    const QString memoPath = PersonTable::memoPath(folder.path(), "        42");
    QDir().mkpath(QFileInfo(memoPath).absolutePath());
    // A memo file already exists, so the test can see that the new line is put in front and the
    // old text is kept. The directory is created first, because the file could not be written
    // without it.
    ASSERT_TRUE(xMemoSaveText(QStringLiteral("예전 메모"), memoPath));
    dqtest::SyncServerStandIn server(
        serverDir.path(), {{"/CSlogin", kOk},
                           {"/memo", QStringLiteral("0123456789ABCDEF|x|2024-03-05 10:30|첫 메모 || 0123456789ABCDE|x|2024-03-05 10:31|앞부분만")},
                           {"/memoDelete", ""},
                           {"/memoUpdaterUpdate", kOk}});
    ASSERT_GT(server.port, 0);
    account(server.address());
    // The real providers take the place of the test functions here: one finds the customer in DQM
    // by the full id, the other writes to the customer's memo file.
    logic.CustomerBySyncId = SyncOwnerProvider(folder.path());
    logic.InsertMemo = SyncMemoLineProvider(folder.path());
    logic.A1 = "Y";
    logic.A2 = "Y";
    TSyncComm comm(folder.path());
    QString message;
    ASSERT_TRUE(logic.receiveMemos(comm, &message));
    EXPECT_EQ(message, QStringLiteral("1건을 수신하였습니다"));
    // Date and mark stand without a space between them, then a space and the memo: "2024.03.05앱 첫
    // 메모".
    EXPECT_EQ(xMemoLoadText(memoPath).split('\n').value(0).trimmed(), QStringLiteral("2024.03.05앱 첫 메모"));
    EXPECT_EQ(xMemoLoadText(memoPath).split('\n').value(1).trimmed(), QStringLiteral("예전 메모"));
    EXPECT_EQ(server.paths().value(3), "/memoUpdaterUpdate");
    EXPECT_EQ(logic.count(DQSyncLogic::Memos), 1) << "a shorter id is no one's";

    struct Case {
        QString code;
        bool ok;
    };
    QString file;
    // The code becomes part of a file path, so an empty one and ones with path parts or separators
    // are refused. A plain code is accepted although no such customer or memo file was made.
    for (const Case &c : QList<Case>{{"         7", true}, {"", false}, {"../x", false}, {"..", false}, {"a\\b", false}})
        EXPECT_EQ(SyncMemoLineProvider(folder.path())(c.code, "", "", "m", file), c.ok) << c.code.toStdString();
}

TEST_F(DQSyncTest, KeptRowIsSentFromTheWindowWithF5)
{
    dqtest::SyncServerStandIn server(serverDir.path(), {{"/CSlogin", kOk}, {"/customerUpdate", kOk}});
    ASSERT_GT(server.port, 0);
    account(server.address());
    queue("AAAAAAAAAAAAAAA1", "         1", QStringLiteral("홍길동"));
    EXPECT_TRUE(server.paths().isEmpty()) << "mode B keeps the entry queued";
    TFormDQSync w;
    w.DataFolder = folder.path();
    w.show();
    QApplication::processEvents();
    // The tabs are counted from 0 in the code and from 1 in their captions, so index 1 is
    // "2.전송대기".
    EXPECT_EQ(w.TabCaption(1), QStringLiteral(" 2.전송대기(1) "));
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    // The event is delivered directly and the whole send runs inside this call. Message, requests
    // and captions can therefore be compared right after it.
    QApplication::sendEvent(w.Grid(1), &f5);
    EXPECT_EQ(messages.messages, QStringList{QStringLiteral("1건을 재전송하였습니다\r0건이 실패하였습니다")});
    EXPECT_EQ(server.paths(), (QStringList{"/CSlogin", "/customerUpdate"}));
    EXPECT_EQ(w.TabCaption(0), QStringLiteral(" 1.전송완료(1) "));
    // Both captions and the grid must be renewed after the send; a row left in the grid could be
    // sent a second time.
    EXPECT_EQ(w.TabCaption(1), QStringLiteral(" 2.전송대기(0) "));
    EXPECT_EQ(w.Grid(1)->rowCount(), 0);
    w.close();
}

TEST_F(DQSyncTest, WindowTabsAndKeys)
{
    queue("AAAAAAAAAAAAAAA1", "         1", QStringLiteral("홍길동"));
    queue("AAAAAAAAAAAAAAA2", "         2", QStringLiteral("김철수"));
    TFormDQSync w;
    w.DataFolder = folder.path();
    QStringList opened;
    // Replaces the opening of the customer window; of its arguments just the code is kept, with
    // its padding.
    w.OnOpenCustomer = [&](QObject *, const QString &, const QString &code, const QString &, const QString &,
                           const QString &) {
        opened << code;
        return true;
    };
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.Tab(), 1);
    EXPECT_EQ(w.TabCaption(0), QStringLiteral(" 1.전송완료(0) "));
    EXPECT_EQ(w.TabCaption(1), QStringLiteral(" 2.전송대기(2) "));
    QTableWidget *grid = w.Grid(1);
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->horizontalHeaderItem(3)->text(), QStringLiteral("대기"));
    EXPECT_EQ(w.Grid(0)->horizontalHeaderItem(3)->text(), QStringLiteral("완료"));
    // The list opens on its last row, the entry queued most recently.
    EXPECT_EQ(grid->currentRow(), 1);
    w.grab().save(dqtest::buildOutputFolder() + "/uDQSync.png");

    // Sends a key straight to the widget, independent of the focus. Space carries its text as
    // well, as a real key event would.
    auto press = [](QWidget *target, int key) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Space ? " " : "");
        QApplication::sendEvent(target, &e);
    };
    // Space unchecks the row and moves on (not past the last).
    grid->setCurrentCell(0, 0);
    press(grid, Qt::Key_Space);
    EXPECT_EQ(grid->item(0, 3)->checkState(), Qt::Unchecked);
    EXPECT_EQ(grid->currentRow(), 1);
    // The second Space also unticks row 1, so from here no row is ticked. The sort check further
    // down relies on that.
    press(grid, Qt::Key_Space);
    EXPECT_EQ(grid->currentRow(), 1);

    press(grid, Qt::Key_F2);
    EXPECT_EQ(opened, QStringList{"         2"});
    press(grid, Qt::Key_F3);
    ASSERT_TRUE(w.DataWindow()->isVisible());
    EXPECT_EQ(w.DataWindow()->findChild<QLineEdit *>("xEditSync03")->text().trimmed(), QStringLiteral("김철수"));
    EXPECT_EQ(w.DataWindow()->findChild<QLabel *>("LabelHead01")->text(), QStringLiteral("고객분류"));
    // The entry has a heading for its first field only; the second stays empty because the entry
    // was found. For an id that does not exist, as "GONE" below, the window falls back to its
    // standard headings.
    EXPECT_EQ(w.DataWindow()->findChild<QLabel *>("LabelHead02")->text(), "");
    w.DataWindow()->LoadEntry(folder.path(), "GONE");
    EXPECT_EQ(w.DataWindow()->findChild<QLabel *>("LabelHead02")->text(), QStringLiteral("기본사항02"));
    w.DataWindow()->hide();

    // F10 and Enter: the search from the first row.
    press(grid, Qt::Key_F10);
    QLineEdit *search = w.SearchEdit(1);
    // "/1" means the code padded to ten characters. The cursor is on the last row, and the hit in
    // row 0 shows that Enter searches from the top and not from the cursor.
    search->setText("/1");
    press(search, Qt::Key_Return);
    EXPECT_EQ(grid->currentRow(), 0);

    // A column title sorts the list; the ticks go with their rows.
    grid->item(1, 3)->setCheckState(Qt::Checked);
    w.SortBy(1, 5);
    EXPECT_EQ(grid->item(0, 5)->text().trimmed(), QStringLiteral("김철수"));
    EXPECT_EQ(grid->item(0, 3)->checkState(), Qt::Checked);
    EXPECT_EQ(grid->item(1, 3)->checkState(), Qt::Unchecked);
    press(grid, Qt::Key_F3);
    // F3 must read the entry that now stands in the current row. An order kept only in the grid,
    // with the rows behind it unsorted, would show the other customer here.
    EXPECT_EQ(w.DataWindow()->findChild<QLineEdit *>("xEditSync03")->text().trimmed(), QStringLiteral("김철수"));
    w.DataWindow()->hide();

    // Tab 4: F3 and F4 show and hide the password; F12 saves the mode.
    w.SetTab(3);
    press(&w, Qt::Key_F3);
    EXPECT_EQ(w.PasswordEdit()->echoMode(), QLineEdit::Normal);
    press(&w, Qt::Key_F4);
    EXPECT_EQ(w.PasswordEdit()->echoMode(), QLineEdit::Password);
    press(&w, Qt::Key_F12);
    // F12 on this tab writes the account settings; "N" is the mode a window without earlier
    // settings saves.
    EXPECT_EQ(dq::IniFile(xProgramLogPath("DQMORVIL.INI")).readString("SET", "ST", ""), "N");

    // Tab 6 closes the window; so does Esc.
    w.SetTab(5);
    // The last tab is a way out and has no page to stay on: choosing it closes the window at once.
    EXPECT_FALSE(w.isVisible());
    w.show();
    press(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

// A list keeps the widths the user gave it when it is filled again (a sort), and closing saves
// the lists that were shown, not the defaults of a list never filled over its saved layout.
TEST_F(DQSyncTest, ListsKeepTheUsersWidthsThroughRefillsAndAnUnshownListsLayoutStays)
{
    queue("AAAAAAAAAAAAAAA1", "         1", QStringLiteral("홍길동"));
    // A saved layout for the third list, which this test does not open. The values could not come
    // from the program's defaults, so finding them again proves the file was left alone.
    folder.write("LOG/DQSync3.INI", "[FLD]\r\n0=KEEP\r\n[LEN]\r\n0=99\r\n");
    TFormDQSync w;
    w.DataFolder = folder.path();
    w.show();
    QApplication::processEvents();
    QTableWidget *grid = w.Grid(1);
    // A width unlikely to be a default. Sorting fills the grid anew, and the refill must not set
    // the columns back to their standard widths.
    grid->horizontalHeader()->resizeSection(5, 211);
    w.SortBy(1, 5);
    EXPECT_EQ(grid->horizontalHeader()->sectionSize(5), 211) << "kept through the new fill";
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&w, &esc);
    EXPECT_FALSE(w.isVisible());
    // The layout files are numbered from 1 like the captions, so the waiting list at index 1 is
    // saved in DQSync2.INI.
    EXPECT_EQ(dq::IniFile(folder.file("LOG/DQSync2.INI")).readString("LEN", "5", ""), "211");
    const dq::IniFile unshown(folder.file("LOG/DQSync3.INI"));
    EXPECT_EQ(unshown.readString("FLD", "0", ""), "KEEP");
    EXPECT_EQ(unshown.readString("LEN", "0", ""), "99");
}

// The app server's address and its sign-up page are typed on the settings tab; "회원가입"
// opens that page, and says where to set it while it is not set.
TEST_F(DQSyncTest, ServerAddressAndSignUpPageAreSetInTheWindow)
{
    QList<QUrl> opened;
    // Takes the place of the browser and notes the address. The function is shared by the whole
    // program, so the previous one is kept and put back at the end of the test.
    const UrlOpener previous = xSetUrlOpener([&](const QUrl &u) {
        opened << u;
        return true;
    });
    TFormDQSync w;
    w.DataFolder = folder.path();
    w.show();
    w.SetTab(3);
    auto *join = w.findChild<QPushButton *>("SpeedButtonJoin");
    ASSERT_NE(join, nullptr);
    QTest::mouseClick(join, Qt::LeftButton);
    // No page is set yet, so the button must open nothing and instead name the field where the
    // page is entered.
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].contains(QStringLiteral("3. 회원가입 홈페이지")));

    w.SetTab(4);
    auto *server = w.findChild<QLineEdit *>("xEditMorvilServer");
    auto *page = w.findChild<QLineEdit *>("xEditMorvilJoin");
    ASSERT_TRUE(server && page);
    server->setFocus();
    // The address goes in by key events, and F12 is pressed with the caret still in the second
    // box. Both boxes must be saved, the one being edited included.
    QTest::keyClicks(server, "http://127.0.0.1:9/app");
    page->setFocus();
    QTest::keyClicks(page, "127.0.0.1:9/join.asp");
    QTest::keyClick(page, Qt::Key_F12);
    const dq::IniFile ini(xProgramLogPath("DQMORVIL.INI"));
    EXPECT_EQ(ini.readString("SET", "SERVER", ""), "http://127.0.0.1:9/app");
    EXPECT_EQ(ini.readString("SET", "JOIN", ""), "127.0.0.1:9/join.asp");
    TSyncComm comm(folder.path());
    comm.LoadAccount();
    EXPECT_EQ(comm.Server, "http://127.0.0.1:9/app") << "the sync posts go to the address typed";

    w.SetTab(3);
    QTest::mouseClick(join, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toString(), "http://127.0.0.1:9/join.asp");

    // No browser could be started: that is what the user is told, not an unreachable site.
    xSetUrlOpener([](const QUrl &) { return false; });
    messages.messages.clear();
    QTest::mouseClick(join, Qt::LeftButton);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].startsWith(QStringLiteral("웹브라우저를 실행할 수 없습니다.")));
    EXPECT_TRUE(messages.messages[0].endsWith("http://127.0.0.1:9/join.asp"));
    xSetUrlOpener(previous);
}

// The app server has no built-in address: without one "가입확인" says where to set it, asks
// nobody and saves no account; with the address saved it logs in and tells the membership.
TEST_F(DQSyncTest, CheckingTheMembershipWithoutAServerAddressSaysWhereToSetIt)
{
    account(QString());
    // An account stored earlier. It must survive the failed check, although another id is already
    // typed in the box.
    dq::IniFile(xProgramLogPath("DQMORVIL.INI")).writeString("SET", "ID", "ABCD");
    TFormDQSync w;
    w.DataFolder = folder.path();
    w.show();
    w.SetTab(3);
    auto *id = w.findChild<QLineEdit *>(QStringLiteral("xEditMorvilID"));
    auto *check = w.findChild<QPushButton *>(QStringLiteral("SpeedButtonCheck"));
    ASSERT_TRUE(id && check);
    id->setFocus();
    id->selectAll();
    QTest::keyClicks(id, "newid");
    // Joins the texts of all labels in the window, so a result can be looked for without knowing
    // which label shows it.
    auto labels = [&w] {
        QStringList texts;
        for (const QLabel *l : w.findChildren<QLabel *>())
            texts << l->text();
        return texts.join(QLatin1Char('|'));
    };
    QTest::mouseClick(check, Qt::LeftButton);
    ASSERT_EQ(messages.messages.size(), 1);
    // The message names the field for the address. Neither "saved" nor "not a member" may appear,
    // since without a server nothing was found out about the membership.
    EXPECT_TRUE(messages.messages[0].contains(QStringLiteral("\"2. 앱서버 주소\""))) << messages.messages[0].toStdString();
    EXPECT_EQ(dq::IniFile(xProgramLogPath("DQMORVIL.INI")).readString("SET", "ID", "").trimmed(), "ABCD") << "no account saved";
    EXPECT_FALSE(labels().contains(QStringLiteral("로그인 계정이 정상적으로 저장되었습니다"))) << labels().toStdString();
    EXPECT_FALSE(labels().contains(QStringLiteral("가입이 되어있지 않습니다"))) << labels().toStdString();

    dqtest::SyncServerStandIn server(serverDir.path(), {{"/CSlogin", kOk}});
    ASSERT_GT(server.port, 0);
    // Set in the INI file while the window is open; the next click must read the address from
    // there. The id typed before is still in its box.
    account(server.address());
    messages.messages.clear();
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join("|").toStdString();
    EXPECT_EQ(server.paths(), QStringList{"/CSlogin"});
    // Now the typed id replaces the stored one: the account is saved by a check that could reach
    // the server.
    EXPECT_EQ(dq::IniFile(xProgramLogPath("DQMORVIL.INI")).readString("SET", "ID", "").trimmed(), "newid");
    EXPECT_TRUE(labels().contains(QStringLiteral("가입이 되어있습니다"))) << labels().toStdString();
}

} // namespace

namespace {

// The sync window asks the rights the customer windows ask for the same acts: without the
// edit right F5 sends nothing to the app server; without the supervisor right F12 on the
// account tab leaves the PC's account as it was.
TEST_F(DQSyncTest, SendingAndTheAccountNeedTheirRights)
{
    struct Case {
        const char *rights;
        bool sent, saved;
    };
    // One run with full rights as the measure, then one right taken away at a time. Without REP
    // the send is refused but the account may still be saved; without SUP it is the other way
    // round. This shows that the two rights do not stand in for each other.
    const Case cases[] = {
        {"", true, true},
        {"REP=N\r\n", false, true},
        {"SUP=N\r\n", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rights);
        QTemporaryDir caseDir; // the stand-in notes its requests here, one record per case
        dqtest::SyncServerStandIn server(caseDir.path(), {{"/CSlogin", kOk}, {"/customerUpdate", kOk}});
        ASSERT_GT(server.port, 0);
        account(server.address());
        // The rights only count with a login in force, so the program's user settings and the
        // login are written before the window is built.
        folder.write("LOG/DQUSER.INI", "[SERVER]\r\nServerName=" + folder.path().toUtf8() + "\r\n[PASS]\r\nPassNoUse=N\r\n");
        folder.write("LOG/DQSTRING.INI", dqtest::loginRights(c.rights));
        queue("AAAAAAAAAAAAAAA1", "         1", QStringLiteral("홍길동"));
        messages.messages.clear();
        {
            TFormDQSync w;
            w.DataFolder = folder.path();
            w.show();
            QApplication::processEvents();
            QTest::keyClick(w.Grid(1), Qt::Key_F5);
            // No request at all is expected without the right, not even a login, and the caption
            // must still count the row as waiting.
            EXPECT_EQ(!server.paths().isEmpty(), c.sent) << server.paths().join(",").toStdString();
            EXPECT_EQ(w.TabCaption(1), c.sent ? QStringLiteral(" 2.전송대기(0) ") : QStringLiteral(" 2.전송대기(1) "));

            w.SetTab(3);
            auto *id = w.findChild<QLineEdit *>(QStringLiteral("xEditMorvilID"));
            ASSERT_NE(id, nullptr);
            id->setFocus();
            id->selectAll();
            QTest::keyClicks(id, "newid");
            QTest::keyClick(id, Qt::Key_F12);
            // The stored id is compared and not the box, which shows "newid" in any case because
            // typing is not refused.
            EXPECT_EQ(dq::IniFile(xProgramLogPath("DQMORVIL.INI")).readString("SET", "ID", "").trimmed() == "newid", c.saved);
            w.close();
        }
        // Puts the id back, or the next case would find "newid" from this one and take it for
        // saved.
        dq::IniFile(xProgramLogPath("DQMORVIL.INI")).writeString("SET", "ID", "ABCD");
        // Whatever is left waiting goes before the next case.
        Dataset t;
        ASSERT_TRUE(OpenTableDQSYNC(folder.path(), t, false, false));
        // Deletes whatever the case left, sent or waiting, so the next one starts with its own row
        // and the captions count from zero.
        for (bool more = t.first(); more && !t.eof(); more = t.next())
            ASSERT_TRUE(t.lockRecord() && t.deleteRecord() && t.unlockRecord() && t.commit());
    }
}


TEST_F(DQSyncTest, AFreshInstallationPutsTheDateAndTheAppMarkBeforeReceivedMemos)
{
    struct Case {
        const char *a1, *a2; // DQMORVIL.INI [SET]; null: not written
        QString expected1, expected2;
    };
    // The case without settings has to come first: the INI file is kept from case to case and the
    // keys would exist afterwards. Missing keys mean yes for both; the other two cases show that
    // the two settings are read independently.
    const QList<Case> cases = {{nullptr, nullptr, "Y", "Y"}, {"N", "Y", "N", "Y"}, {"Y", "N", "Y", "N"}};
    for (const Case &c : cases) {
        if (c.a1) {
            dq::IniFile ini(xProgramLogPath("DQMORVIL.INI"));
            ini.writeString("SET", "A1", c.a1);
            ini.writeString("SET", "A2", c.a2);
        }
        TFormDQSync w;
        w.DataFolder = folder.path();
        w.show();
        QApplication::processEvents();
        QCheckBox *a1 = nullptr, *a2 = nullptr;
        // The boxes are found by the number at the start of their text, so a renumbered caption
        // makes the ASSERT below fail instead of leaving a null pointer to be used.
        for (QCheckBox *b : w.findChildren<QCheckBox *>()) {
            if (b->text().startsWith("1-1."))
                a1 = b;
            if (b->text().startsWith("1-2."))
                a2 = b;
        }
        ASSERT_TRUE(a1 && a2);
        EXPECT_EQ(a1->isChecked() ? "Y" : "N", c.expected1) << (c.a1 ? c.a1 : "none");
        EXPECT_EQ(a2->isChecked() ? "Y" : "N", c.expected2) << (c.a1 ? c.a1 : "none");
    }
}


// ---- What the runs tell ------------------------------------------------------------------

// A cancelled run says it was cancelled and how much it did before, and counts no failure it
// did not try to its end (a post given up while the server had not answered); 반영하기 counts
// the memos it really applied and tells why each other ticked memo was not applied. Each case
// on a data folder of its own, against a server that answers at once or one that never answers
// the post or the fetch.
TEST_F(DQSyncTest, RunsTellACancelAsACancelAndWhyMemosWereNotApplied)
{
    dqtest::SyncServerStandIn quick(serverDir.path(), {{"/CSlogin", kOk}, {"/customerUpdate", kOk}, {"/customerDelete", kOk},
                                                       {"/memo", ""}, {"/memoUpdaterUpdate", kOk}});
    QTemporaryDir hangDir;
    const QString never = hangDir.filePath("never");
    // The replies to these two paths are held back until the file exists, and it is not created in
    // this test. The login is still answered at once, so a run gets as far as the post or the
    // fetch and hangs there.
    dqtest::SyncServerStandIn hanging(hangDir.path(), {{"/CSlogin", kOk}, {"/customerUpdate", kOk}, {"/memo", ""}},
                                      {{"/customerUpdate", never}, {"/memo", never}});
    ASSERT_GT(quick.port, 0);
    ASSERT_GT(hanging.port, 0);

    // What a case needs from the loop below. The logic and the comm object are references to
    // locals of one pass, so an Env must not be kept beyond it.
    struct Env {
        QString folder;
        DQSyncLogic &logic;
        TSyncComm &comm;
        QStringList inserted; // memo lines written
    };
    // Adds a received memo with its owner's id, the customer code and the state, "N" for pending
    // and "Y" for applied. The text "M-" plus the id makes the applied line recognisable.
    auto memoIn = [](const QString &folder, const QString &id, const QString &code, const QString &state) {
        Dataset t;
        if (!OpenTableDQSYME(folder, t, false, false))
            return;
        dqtest::appendRow(t, {{"SYME01", id}, {"SYME02", code}, {"SYME09", "2024.03.05"}, {"SYME12", state}, {"SYME16", "M-" + id}});
    };
    // Changes one memo by its record number as another PC would after the list was read: either
    // deletes it or marks it as applied.
    auto setMemo = [](const QString &folder, quint32 recNo, bool remove) {
        Dataset t;
        ASSERT_TRUE(OpenTableDQSYME(folder, t, false, false));
        ASSERT_TRUE(t.go(recNo) && t.lockRecord());
        ASSERT_TRUE(remove ? t.deleteRecord() : t.setField("SYME12", "Y"));
        ASSERT_TRUE(t.unlockRecord() && t.commit());
    };
    // Two rows queued and sent, listed sent and ticked.
    auto sentRows = [&](Env &e) {
        dqtest::queueWaiting(e.folder, "AAAAAAAAAAAAAAA1");
        dqtest::queueWaiting(e.folder, "AAAAAAAAAAAAAAA2");
        QString m;
        // A real send, so that the rows are in the sent list by the normal way. Progress is not
        // set yet at this point, otherwise the preparation itself would be cancelled.
        e.logic.send(e.logic.rows(DQSyncLogic::Waiting), e.comm, &m);
        auto rows = e.logic.rows(DQSyncLogic::Sent);
        for (auto &r : rows)
            r.checked = true;
        return rows;
    };
    // Progress is called with the number of the row about to be handled, counted from 1, and false
    // cancels. cancelAt(2) lets row 1 pass and stops at row 2, so one row is done.
    auto cancelAt = [](int row) { return [row](int done, int) { return done < row; }; };
    // Gives the request up once the hanging server has it.
    auto giveUpOnce = [&](const QByteArray &path) { return [&hanging, path] { return hanging.bodiesTo(path).isEmpty(); }; };

    struct Case {
        const char *name;
        bool hang;
        std::function<QString(Env &)> run; // the rows made, the run done: its message
        QString told;
    };
    const QList<Case> cases = {
        {"send cancelled before its second row", false,
         [&](Env &e) {
             dqtest::queueWaiting(e.folder, "AAAAAAAAAAAAAAA1");
             dqtest::queueWaiting(e.folder, "AAAAAAAAAAAAAAA2");
             e.logic.Progress = cancelAt(2);
             QString m;
             e.logic.send(e.logic.rows(DQSyncLogic::Waiting), e.comm, &m);
             return m;
         },
         QStringLiteral("전송을 취소하였습니다\r취소하기 전에 1건을 전송하였습니다")},
        {"send with a failure, cancelled before its third row", false,
         [&](Env &e) {
             for (const char *id : {"AAAAAAAAAAAAAAA1", "AAAAAAAAAAAAAAA2", "AAAAAAAAAAAAAAA3"})
                 dqtest::queueWaiting(e.folder, id);
             // Read before the first row is deleted below. Row 1 then fails, row 2 goes out and
             // the run stops at row 3, which gives one sent and one failed.
             const auto rows = e.logic.rows(DQSyncLogic::Waiting);
             Dataset t; // another PC deletes the first row
             if (OpenTableDQSYNC(e.folder, t, false, false) && t.setOrder("SYNC01") && t.seekExact("AAAAAAAAAAAAAAA1"))
                 t.lockRecord() && t.deleteRecord() && t.unlockRecord() && t.commit();
             t.close();
             e.logic.Progress = cancelAt(3);
             QString m;
             e.logic.send(rows, e.comm, &m);
             return m;
         },
         QStringLiteral("전송을 취소하였습니다\r취소하기 전에 1건을 전송하였습니다\r1건이 실패하였습니다")},
        {"send cancelled while the server has not answered", true,
         [&](Env &e) {
             dqtest::queueWaiting(e.folder, "AAAAAAAAAAAAAAA1");
             e.comm.WhileWaiting = giveUpOnce("/customerUpdate");
             QString m;
             e.logic.send(e.logic.rows(DQSyncLogic::Waiting), e.comm, &m);
             // Adds a remark when the row is no longer waiting, which makes the comparison fail. A
             // post without an answer is neither sent nor failed, so the row has to stay for the
             // next send.
             return m + (e.logic.count(DQSyncLogic::Waiting) == 1 ? "" : " (the row left the waiting list)");
         },
         QStringLiteral("전송을 취소하였습니다\r취소하기 전에 0건을 전송하였습니다")},
        {"resend cancelled before its second row", false,
         [&](Env &e) {
             const auto rows = sentRows(e);
             QString m;
             // Set after sentRows(), so the cancel applies to the resend and not to the send that
             // prepared the rows.
             e.logic.Progress = cancelAt(2);
             e.logic.send(rows, e.comm, &m, DQSyncLogic::Sent);
             return m;
         },
         QStringLiteral("재전송을 취소하였습니다\r취소하기 전에 1건을 재전송하였습니다")},
        {"delete of sent rows cancelled before its second row", false,
         [&](Env &e) {
             const auto rows = sentRows(e);
             QString m;
             e.logic.Progress = cancelAt(2);
             e.logic.Confirm = [](const QString &) { return true; };
             e.logic.remove(rows, DQSyncLogic::Sent, e.comm, &m);
             return m;
         },
         QStringLiteral("삭제를 취소하였습니다\r취소하기 전에 1건을 삭제하였습니다")},
        {"receipt cancelled while the server has not answered", true,
         [&](Env &e) {
             e.comm.WhileWaiting = giveUpOnce("/memo");
             QString m;
             e.logic.receiveMemos(e.comm, &m);
             return m;
         },
         QStringLiteral("메모수신을 취소하였습니다\r취소하기 전에 0건을 수신하였습니다")},
        {"apply: one applied, one without a customer, one applied and one deleted by another PC", false,
         [&](Env &e) {
             // Four memos in records 1 to 4. After the list is read, record 3 is marked as applied
             // and record 4 is deleted; record 2 has no customer. Record 1 alone is written, and
             // each of the other three gets its own line in the message.
             memoIn(e.folder, "ID1", "         7", "N");
             memoIn(e.folder, "ZZ", "", "N");
             memoIn(e.folder, "ID1", "         7", "N");
             memoIn(e.folder, "ID1", "         7", "N");
             auto rows = e.logic.rows(DQSyncLogic::Memos);
             for (auto &r : rows)
                 r.checked = true; // the one without a customer ticked by the user
             setMemo(e.folder, 3, false);
             setMemo(e.folder, 4, true);
             QString m;
             e.logic.applyMemos(rows, e.comm, &m);
             return m + " [" + e.inserted.join(',') + "]";
         },
         QStringLiteral("1건을 반영하였습니다\r1건은 고객고유번호에 해당하는 고객이 없어 반영하지 않았습니다\r"
                        "1건은 다른 컴퓨터에서 이미 반영하였습니다\r1건은 다른 컴퓨터에서 삭제하였습니다 [M-ID1]")},
        {"apply of a memo listed applied, ticked by the user: added again", false,
         [&](Env &e) {
             // The memo is applied already when the list is read, so the user sees this and ticks
             // it on purpose. That differs from the case above, where the state changed after the
             // listing, and here the memo is written again.
             memoIn(e.folder, "ID1", "         7", "Y");
             auto rows = e.logic.rows(DQSyncLogic::Memos);
             rows[0].checked = true;
             QString m;
             e.logic.applyMemos(rows, e.comm, &m);
             return m + " [" + e.inserted.join(',') + "]";
         },
         QStringLiteral("1건을 반영하였습니다 [M-ID1]")},
        {"apply cancelled before its second memo", false,
         [&](Env &e) {
             memoIn(e.folder, "ID1", "         7", "N");
             memoIn(e.folder, "ID1", "         7", "N");
             e.logic.Progress = cancelAt(2);
             QString m;
             e.logic.applyMemos(e.logic.rows(DQSyncLogic::Memos), e.comm, &m);
             return m;
         },
         QStringLiteral("반영하기를 취소하였습니다\r취소하기 전에 1건을 반영하였습니다")},
        {"apply with nothing ticked", false,
         [&](Env &e) {
             QString m;
             // An empty list is not an error: the login is made and the message counts zero.
             e.logic.applyMemos({}, e.comm, &m);
             return m;
         },
         QStringLiteral("0건을 반영하였습니다")},
    };
    for (const Case &c : cases) {
        QTemporaryDir data;
        dqtest::createTables(data.path(), {"DQSYNC.DBF", "DQSYME.DBF"});
        // The account lives in the program folder shared by all cases, so it is written anew for
        // each one, with the server the case asks for.
        account(c.hang ? hanging.address() : quick.address());
        DQSyncLogic l;
        l.DataFolder = data.path();
        TSyncComm comm(data.path());
        // Logic and comm are new in each pass, so a Progress, Confirm or WhileWaiting set by one
        // case does not reach the next.
        Env e{data.path(), l, comm, {}};
        // One id has a customer here. "ZZ" is refused, which produces the line about the memo
        // without a customer.
        l.CustomerBySyncId = [](const QString &id, aSyncCustomer &owner) {
            if (id != "ID1")
                return false;
            owner = {"         7", QStringLiteral("홍길동"), "", "", ""};
            return true;
        };
        const QString memoFile = data.filePath("memo.txt");
        l.InsertMemo = [&e, memoFile](const QString &, const QString &, const QString &, const QString &memo, QString &file) {
            e.inserted << memo;
            file = memoFile;
            return true;
        };
        messages.messages.clear();
        EXPECT_EQ(c.run(e).toStdString(), c.told.toStdString()) << c.name;
        // A cancel is told in the closing message alone. An error box here would mean that the run
        // took the user's cancel for a failed connection.
        EXPECT_TRUE(messages.messages.isEmpty()) << c.name << ": " << messages.messages.join('|').toStdString();
    }
}

} // namespace
