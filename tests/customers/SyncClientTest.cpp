// The app-server client without a network: form bodies byte for byte, the reply parser and
// the memo reply, against fixed strings; and with no server address set, a real-time post
// says where to set it while the queue row stays waiting.
#include "CustomerTables.h"
#include "MessageRecorder.h"
#include "customers/sync/TSyncComm.h"
#include "TestSupport.h"

#include "Dataset.h"
#include "uLibDQ.h"

#include "IniFile.h"
#include "xModule.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds the client that the body and post tests start from, with values picked to strain the
// encoding: an ampersand in the password, a plus and a hash in the mobile number, leading blanks
// in the customer number and a blank inside the name. Slots that get no value here, such as 4, 7
// and 8, must leave no field in the update body.
TSyncComm entryFor(const QString &folder)
{
    TSyncComm c(folder);
    c.BizRegNo = "123-45-67890";
    c.UserID = "ABCD";
    c.Password = "80&63";
    // A reference, so the writes below land in c.Entry and leave with the returned client.
    TSyncData &e = c.Entry;
    e.sync(1) = "0123456789ABCDEF";
    e.sync(2) = "      1234";
    e.sync(3) = QStringLiteral("홍 길동");
    e.sync(5) = "02-555-1234";
    e.sync(6) = "010+1234#5678";
    e.sync(9) = "2024.03.05";
    e.sync(10) = "10:30";
    e.sync(11) = "R";
    e.head(1) = QStringLiteral("차종");
    e.data(1) = "  ab";
    return c;
}

TEST(SyncClientBodies, FieldsInOrderEmptyOnesLeftOutValuesEncodedOrGuarded)
{
    TSyncComm c = entryFor(QString());
    // A bare ampersand would end the pwd field after 80, so it travels as %26 and "80&63" becomes
    // "80%2663".
    EXPECT_EQ(c.loginBody(), "uid=ABCD&pwd=80%2663");
    EXPECT_EQ(c.deleteBody(), "bizRegNo=1234567890&seqNo=0123456789ABCDEF");
    // The underscores are put in by a separate call, not by updateBody, so the test makes it
    // first: six blanks and 1234 become ______1234.
    c.Entry.sync(2) = TSyncComm::LeadingBlanksToUnderscores(c.Entry.sync(2));
    c.Entry.data(1) = TSyncComm::LeadingBlanksToUnderscores(c.Entry.data(1));
    // Two treatments meet in one body. The name and the memo are form encoded from their CP949
    // bytes, so the blank in the name turns into a plus, while the date and time are joined with a
    // blank that stays a blank. The line break of the memo must arrive as %0D%0A.
    EXPECT_EQ(c.updateBody(QStringLiteral("첫 줄\r\n")),
              "bizRegNo=1234567890&seqNo=0123456789ABCDEF&customerID=______1234&customerName=%C8%AB+%B1%E6%B5%BF"
              "&telNo=02-555-1234&mobile=010%2B1234%235678&memo=%C3%B9+%C1%D9%0D%0A&eDPDateTime=2024.03.05 10:30"
              "&subject01=%C2%F7%C1%BE&remark01=__ab");
    EXPECT_EQ(c.updateBody(QString()).contains("memo="), false) << "no memo text, no memo field";

    struct Case {
        QString value;
        QByteArray raw;
    };
    // The guard replaces only characters that would break the form body or be read as something
    // else: & = % + # and the line break characters. A blank passes through, which is where raw
    // and encoded differ.
    const QList<Case> cases = {
        {"plain-1.2", "plain-1.2"}, {"a&b=c", "a%26b%3Dc"}, {"50%+#", "50%25%2B%23"}, {"x\r\ny", "x%0D%0Ay"}, {"a b", "a b"},
    };
    for (const Case &k : cases)
        EXPECT_EQ(TSyncComm::raw(k.value), k.raw) << k.value.toStdString();
    EXPECT_EQ(TSyncComm::encoded("a b*@._-$!'()~"), "a+b*@._-$!'()%7E");
}

TEST(SyncClientReplies, ResultMustBeTheQuoted200)
{
    struct Case {
        QString reply;
        bool ok;
        QString msg, biz;
    };
    // The number 200 without quotes is a refusal, yet its msg is still handed back. Keys may come
    // in any order with blanks around them, commas and braces inside a quoted value do not end it,
    // escaped quotes are unescaped, and blanks in the business number are dropped, so "123 45"
    // gives "12345".
    const QList<Case> cases = {
        {R"({"result":"200","msg":"OK","bizRegNo":"1234567890"})", true, "OK", "1234567890"},
        {R"({ "result" : "200" , "msg" : "잘 됨" })", true, QStringLiteral("잘 됨"), ""},
        {R"({"result":200,"msg":"x"})", false, "x", ""},
        {R"({"msg":"갱신오류, 다시시도","result":"401"})", false, QStringLiteral("갱신오류, 다시시도"), ""}, // a quoted value runs to its closing quote
        {R"({"msg":"a \"b\" c}","result":"200","bizRegNo":"123 45"})", true, R"(a "b" c})", "12345"},
        {"", false, "", ""},
    };
    for (const Case &c : cases) {
        QString msg, biz;
        EXPECT_EQ(TSyncComm::ParseReply(c.reply, msg, biz), c.ok) << c.reply.toStdString();
        EXPECT_EQ(msg, c.msg) << c.reply.toStdString();
        EXPECT_EQ(biz, c.biz) << c.reply.toStdString();
    }
}

TEST(SyncClientReplies, MemoRecords)
{
    // Double bars part the records and single bars the fields: id, a field not checked here, date
    // and time, text. The text takes all that remains, so the bar inside the first memo survives.
    // Of five records two are kept: C3 has no text field, the fourth has a blank id, and the text
    // of D4 is only blanks.
    const auto records = TSyncComm::ParseMemoReply(
        " A1|x|2024-03-05 10:30:00|첫 메모 | 끝 || B2|x|bad|둘째 || C3|x|2024.03.06 || |x|2024.03.07 11:00|주인없음 || D4|x|2024/03/08 09:15|  ");
    // Stops the test here on a wrong count, since the checks below index both records.
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].syncId, "A1");
    EXPECT_EQ(records[0].date, "2024.03.05");
    EXPECT_EQ(records[0].time, "10:30");
    EXPECT_EQ(records[0].text, QStringLiteral("첫 메모 | 끝"));
    EXPECT_EQ(records[1].syncId, "B2");
    EXPECT_EQ(records[1].date, "") << "an unreadable date is kept blank, the memo is kept";
    EXPECT_EQ(records[1].text, QStringLiteral("둘째"));
    EXPECT_TRUE(TSyncComm::ParseMemoReply("   ").isEmpty());
}

TEST(SyncClientPosts, WithoutAServerAddressEveryPostFailsAndTheRowStaysWaiting)
{
    dqtest::TempProgramFolder folder;
    dqtest::createTables(folder.path(), {"DQSYNC.DBF"});
    dqtest::MessageRecorder messages;
    TSyncComm c = entryFor(folder.path());
    c.Entry.sync(12) = "N";
    c.Entry.Mode = "R";
    // Save succeeds although no post can be made: queueing the row and sending it are separate
    // steps, and the failure shows up later as a message.
    ASSERT_TRUE(c.Save());
    // Runs the event loop until the failure is reported. The limit of 20 seconds keeps a missing
    // message from hanging the test, and the count check after the loop then fails.
    for (const QDeadlineTimer limit(20000); messages.messages.isEmpty() && !limit.hasExpired();)
        QCoreApplication::processEvents(); // the post follows from the event loop
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].startsWith(TSyncComm::kNoServer)) << messages.messages[0].toStdString();
    dq::xbase::Dataset q;
    ASSERT_TRUE(OpenTableDQSYNC(folder.path(), q, false, false));
    EXPECT_EQ(q.queryCount(), 1);
    q.first();
    EXPECT_EQ(q.field("SYNC12").trimmed(), "N");
    EXPECT_EQ(q.field("SYNC02"), "      1234") << "the queue keeps the blanks";
}

// The app server's stand-in: python3 http.server on 127.0.0.1 (port chosen by the system),
// answering each path from a JSON map and appending "path body" lines to a log file.
class AppServer {
public:
    // Writes the script into dir, starts it and waits for the port it prints. The answers argument
    // is a JSON object from path to reply text; a path not in it gets an empty reply, still with
    // status 200.
    AppServer(const QString &dir, const QString &answers)
    {
        const QString script = dir + "/app_server.py";
        QFile f(script);
        f.open(QIODevice::WriteOnly);
        // The request is logged before the reply goes out, so a caller that has its answer can
        // already find the request in the log. Replies leave as CP949 bytes. The port is printed
        // after the socket is bound and listening, and flushed because output to a pipe is
        // otherwise buffered.
        f.write(R"PY(
import http.server, json, sys
answers = json.loads(sys.argv[1]); log = sys.argv[2]
class H(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        body = self.rfile.read(int(self.headers.get('Content-Length', 0)))
        with open(log, 'ab') as f: f.write(self.path.encode() + b' ' + body + b'\n')
        reply = answers.get(self.path, '').encode('cp949')
        self.send_response(200); self.send_header('Content-Length', str(len(reply))); self.end_headers()
        self.wfile.write(reply)
    def log_message(self, *a): pass
s = http.server.HTTPServer(('127.0.0.1', 0), H)
print(s.server_address[1], flush=True)
s.serve_forever()
)PY");
        // Closing writes out the buffered text; python3 is started next and must find the whole
        // script.
        f.close();
        log = dir + "/requests.log";
        process.start("python3", {script, answers, log});
        process.waitForStarted(20000);
        // Ends when a full line has come, or when the wait fails by timeout or because the process
        // ended. In the latter cases the port reads as 0, which the tests check before going on.
        while (!process.canReadLine() && process.waitForReadyRead(20000)) {
        }
        port = process.readLine().trimmed().toInt();
    }
    // The script serves forever, so it has to be killed. Waiting for its end also means it is gone
    // before the tests' temporary folder, declared ahead of the server, is removed.
    ~AppServer()
    {
        process.kill();
        process.waitForFinished(5000);
    }
    // Reads the log afresh on each call, one request per line in order of arrival. Before the
    // first request there is no log file and the list is empty. The split leaves an empty piece
    // after the last line break, which is dropped.
    QList<QByteArray> requests() const
    {
        QFile f(log);
        QList<QByteArray> lines = f.open(QIODevice::ReadOnly) ? f.readAll().split('\n') : QList<QByteArray>();
        lines.removeAll(QByteArray());
        return lines;
    }

    QProcess process;
    QString log;
    int port = 0;
};

TEST(SyncClientPosts, RealTimeModeLogsInAndPostsOnceThenMarksTheRowSent)
{
    dqtest::TempProgramFolder folder;
    dqtest::createTables(folder.path(), {"DQSYNC.DBF"});
    dqtest::MessageRecorder messages;
    struct Case {
        const char *name;
        QString loginReply;
        QStringList paths;
        QString message;
        QString state;
    };
    const QString ok = R"({"result":"200","msg":"OK","bizRegNo":"1234567890"})";
    // In each case the update path would answer OK, so a list with only the login shows that the
    // client itself stopped there, on a business number that differs or on a refused login.
    const QList<Case> cases = {
        {"posted", ok, {"/CSlogin", "/customerUpdate"}, "", "Y"},
        {"wrong business number", R"({"result":"200","msg":"OK","bizRegNo":"999"})", {"/CSlogin"},
         QStringLiteral("홈페이지의 사업자번호와 환경설정의 사업자번호가 다릅니다"), "N"},
        {"wrong password", R"({"result":"401","msg":"no"})", {"/CSlogin"}, "no", "N"},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const QString answers = QString::fromUtf8(
            QJsonDocument(QJsonObject{{"/CSlogin", c.loginReply}, {"/customerUpdate", ok}}).toJson(QJsonDocument::Compact));
        AppServer server(dir.path(), answers);
        ASSERT_GT(server.port, 0) << c.name;
        // Written anew for each case, because each server gets its own port.
        dq::IniFile ini(xProgramLogPath("DQMORVIL.INI"));
        ini.writeString("SET", "SERVER", QStringLiteral("http://127.0.0.1:%1").arg(server.port));
        ini.writeString("SET", "BZ", "123-45-67890");
        ini.writeString("SET", "TIMEOUT", "10");
        // The recorder outlives the cases; a message left from the case before would end the wait
        // below too early.
        messages.messages.clear();
        TSyncComm comm = entryFor(folder.path());
        // The cases share one folder and one sync id, so each Save reuses the same queue row: the
        // Y left by the first case must be N again after the second.
        comm.Entry.sync(12) = "N";
        comm.Entry.Mode = "R";
        ASSERT_TRUE(comm.Save()) << c.name;
        // The post follows from the event loop once the caller's work is done.
        QStringList paths;
        const QDeadlineTimer limit(20000);
        for (;;) {
            QCoreApplication::processEvents();
            paths.clear();
            for (const QByteArray &r : server.requests())
                paths << QString::fromLatin1(r.left(r.indexOf(' ')));
            dq::xbase::Dataset q;
            const bool marked = OpenTableDQSYNC(folder.path(), q, false, false) && q.first() && q.field("SYNC12") == "Y";
            // The expected paths alone are not enough to stop on: the server logs the update
            // before answering it, so the row may still be N at that moment. The wait therefore
            // also needs the row marked or a message shown, or the time limit reached.
            if ((paths == c.paths && (marked || !messages.messages.isEmpty())) || limit.hasExpired())
                break;
        }
        EXPECT_EQ(paths, c.paths) << c.name;
        if (c.message.isEmpty())
            EXPECT_TRUE(messages.messages.isEmpty()) << c.name;
        else
            EXPECT_EQ(messages.messages, QStringList{c.message}) << c.name;
        dq::xbase::Dataset q;
        ASSERT_TRUE(OpenTableDQSYNC(folder.path(), q, false, false));
        EXPECT_EQ(q.queryCount(), 1) << c.name;
        q.first();
        EXPECT_EQ(q.field("SYNC12").trimmed(), c.state) << c.name;
    }
}

TEST(SyncClientPosts, MemosAreStoredWithTheirOwnersAndClearedOnTheServerOnce)
{
    dqtest::TempProgramFolder folder;
    dqtest::createTables(folder.path(), {"DQSYME.DBF"});
    dqtest::MessageRecorder messages;
    struct Case {
        QString reply;
        int stored;
        QStringList paths;
    };
    // Z9 has an unknown owner and still counts as stored, while C3 has no text field and is
    // dropped, which gives 2. With an empty reply nothing is stored and the delete request must
    // not be sent.
    const QList<Case> cases = {
        {QStringLiteral("A1|x|2024-03-05 10:30|첫 메모 || Z9|x|2024.03.06 11:00|주인없음 || C3|x|short"), 2, {"/memo", "/memoDelete"}},
        {"", 0, {"/memo"}},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        AppServer server(dir.path(), QString::fromUtf8(QJsonDocument(QJsonObject{{"/memo", c.reply}, {"/memoDelete", ""}})
                                                           .toJson(QJsonDocument::Compact)));
        ASSERT_GT(server.port, 0);
        TSyncComm comm(folder.path());
        comm.Server = QStringLiteral("http://127.0.0.1:%1").arg(server.port);
        comm.BizRegNo = "123-45-67890";
        // Stands in for the customer table, which this test does not create. Returning false for
        // any id but A1 makes Z9 the memo without an owner.
        comm.LookupCustomer = [](const QString &id, aSyncCustomer &customer) {
            if (id != "A1")
                return false;
            customer = {"         7", QStringLiteral("홍길동"), "VIP", "02-555-1234", "010-1234-5678"};
            return true;
        };
        // The result and the requests are checked straight after the call, with no event loop run
        // in between, unlike the posts that follow a Save.
        EXPECT_EQ(comm.ReceiveMemos(true), c.stored);
        QStringList paths;
        for (const QByteArray &r : server.requests()) {
            paths << QString::fromLatin1(r.left(r.indexOf(' ')));
            EXPECT_TRUE(r.endsWith(" bizRegNo=1234567890")) << r.toStdString();
        }
        EXPECT_EQ(paths, c.paths);
    }
    dq::xbase::Dataset memos;
    ASSERT_TRUE(OpenTableDQSYME(folder.path(), memos, false, false));
    // Counted after both cases: the two rows of the first remain and the empty reply added none.
    ASSERT_EQ(memos.queryCount(), 2);
    // The checks below count on the rows coming in the order of the reply, A1 first and then Z9.
    memos.setOrder(0);
    memos.first();
    EXPECT_EQ(memos.field("SYME02"), "         7");
    EXPECT_EQ(memos.field("SYME09"), "2024.03.05");
    EXPECT_EQ(memos.field("SYME10"), "10:30");
    EXPECT_EQ(memos.field("SYME12"), "N");
    EXPECT_EQ(memos.field("SYME16").trimmed(), QStringLiteral("첫 메모"));
    memos.next();
    EXPECT_TRUE(memos.field("SYME02").trimmed().isEmpty()) << "an unknown owner is stored blank";
    EXPECT_TRUE(messages.messages.isEmpty());
}

} // namespace
