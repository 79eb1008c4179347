// The engine's side of the telephony services, driven by the scripted controls: call and
// message events, the missed-item check, LG U+ ring events and dialling, the KT login
// caption, and the usage reports against a local HTTP stand-in.
#include "../customers/CustomerTables.h"
#include "CallerTelephony.h"
#include "MessageRecorder.h"
#include "TelephonyFake.h"
#include "TestSupport.h"

#include "IniFile.h"
#include "uLibDQ.h"

#include <QFile>
#include <QProcess>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using dq::xbase::Dataset;

// Runs CallerTelephony between a real CallerCore on temporary tables and fake KT and LG U+
// controls. Events fired by the controls travel through the telephony object into the engine's
// log, where they are read back as rows. Requests going the other way, such as logins,
// confirmations and dialling, are checked in the fakes' journal, and captions, pane lines and
// reports are collected through callbacks. The engine has to be open before the telephony object
// is built on it. The tests without this fixture build their own engine, and one of them posts its
// reports over real HTTP to a small Python server.
class CallerTelephonyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tables must exist before they are opened here and by the engine.
        dqtest::createTables(folder.path(), {"DQM.DBF", "DQC.DBF", "DQCIDT.DBF"});
        Dataset dqm;
        ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, false, false));
        // DQM05 is right-aligned to ten characters, nine spaces and a digit here, and DQM65 joins
        // the name and the number. Events from this number are later expected to carry the name
        // 홍길동/.
        dqtest::appendRow(dqm, {{"DQM05", "         1"}, {"DQM01", "홍길동"}, {"DQM12", "01011112222"},
                                {"DQM65", "홍길동01011112222"}});
        dqtest::appendRow(dqm, {{"DQM05", "         2"}, {"DQM01", "김철수"}, {"DQM12", "01033334444"},
                                {"DQM65", "김철수01033334444"}});
        engine = std::make_unique<CallerCore>(folder.path());
        // A fixed clock makes the row times predictable: a live event is logged at 2026.03.15
        // 09:30.
        engine->clock = [] { return QDateTime(QDate(2026, 3, 15), QTime(9, 30)); };
        ASSERT_TRUE(engine->open());
    }
    // Builds a new telephony object on every call and destroys the one before, so a reference from
    // an earlier call must not be used after the next one. Test code may replace the callbacks set
    // here on the returned object.
    CallerTelephony &telephony()
    {
        tel = std::make_unique<CallerTelephony>(*engine, folder.path(), fakes.make());
        tel->caption = [this](const QString &c) { captions << c; };
        tel->paneLine = [this](const QString &l) { pane << l; };
        tel->pumpEvents = [this] { ++pumped; };
        // Reports are recorded as the URL, a space and the body, so nothing goes out over the
        // network in the fixture's tests.
        tel->post = [this](const QString &url, const QByteArray &body) { posts << url + ' ' + QString::fromLatin1(body); };
        return *tel;
    }
    CallRow row(uint32_t rec) { return engine->rowAt(rec); }

    dqtest::TempProgramFolder folder;
    std::unique_ptr<CallerCore> engine;
    FakeTelephony fakes;
    // Declared after the engine and the fakes, so it is destroyed before the objects it was built
    // from.
    std::unique_ptr<CallerTelephony> tel;
    QStringList captions, pane, posts;
    int pumped = 0;
};

TEST_F(CallerTelephonyTest, KtCallEventsLogOneRowPerSequenceNumber)
{
    CallerTelephony &t = telephony();
    QList<CallerCore::Outcome> outcomes;
    // Hands each call on to the engine and keeps the outcome, which the log alone does not show.
    // The LG U+ test leaves this hook alone and its calls still reach the log.
    t.call = [&](int port, int line, const QString &name, const QString &dt, const QString &phone, const QString &buffered,
                 const QString &serial) {
        outcomes << engine->callArrived(port, line, name, dt, phone, buffered, serial).outcome;
    };
    // A result other than 200/201 is a buffered call: logged "B", not live (no popup).
    fakes.replay({"kt.call 01011112222|070-1111-2222|404|77|9"});
    // The replayed fields are the caller, the called number, the result code, the sequence number
    // and one more. Sequence number 77 becomes the serial q77, by which the second event finds
    // this row.
    ASSERT_EQ(engine->log().recordCount(), 1u);
    CallRow r = row(1);
    EXPECT_EQ(r.buffered, "B");
    EXPECT_FALSE(CallerCore::announcementOf(r).live());
    EXPECT_EQ(r.serial, "q77");
    EXPECT_EQ(r.line, "070-1111-2222");
    EXPECT_EQ(r.name, "홍길동/");
    EXPECT_EQ(r.dateTime, "2026.03.15 09:30");
    // The same call answered: only its buffered mark follows.
    fakes.replay({"kt.call 01011112222|070-1111-2222|200|77|9"});
    EXPECT_EQ(engine->log().recordCount(), 1u);
    EXPECT_EQ(row(1).buffered, "");
    EXPECT_EQ(outcomes, (QList<CallerCore::Outcome>{CallerCore::Outcome::Logged, CallerCore::Outcome::Repeated}));
    // A message names its sender's customer.
    fakes.kt->fireSms({"01033334444", "070-1111-2222", "내일 방문\n합니다", "5"});
    r = row(2);
    EXPECT_EQ(r.status, "S");
    EXPECT_EQ(r.serial, "q5");
    // The text starts with a line naming the customer, then an empty line, then the message with
    // each bare \n turned into \r\n.
    EXPECT_EQ(r.info, " 고 객 명: 김철수/\r\n\r\n내일 방문\r\n합니다");
}

TEST_F(CallerTelephonyTest, MissedItemCheckLogsOnceAndConfirmsEveryTime)
{
    CallerTelephony &t = telephony();
    EXPECT_EQ(t.checkMissed(), -1); // not logged in: nothing asked
    EXPECT_TRUE(fakes.journal->lines.isEmpty());
    // The account is filled in after the telephony object was built, which works because loginKt
    // reads the engine's settings when it is called.
    engine->settings().ktInUse = true;
    engine->settings().ktUser = "kim";
    engine->settings().ktPassword = "pw";
    t.loginKt();
    ASSERT_TRUE(t.ktLoggedIn());
    // The items hold the time, the sequence number, the text, the sender and the called number.
    // 0299990000 belongs to no customer in the table, so its row must have an empty name.
    fakes.kt->calls = {{"2026-03-14 08:05:10", "101", {}, "01011112222", "07011112222"},
                       {"2026-03-14 08:07:00", "102", {}, "0299990000", "07011112222"}};
    fakes.kt->messages = {{"2026-03-14 10:00:00", "201", "첫째\n줄", "01011112222", "07011112222"},
                          {"2026-03-14 10:01:00", "202", "둘째", "01033334444", "07011112222"}};
    // Two calls and two messages are new the first time. The second check gets the same four,
    // finds their sequence numbers in the log and adds nothing, so it returns 0.
    EXPECT_EQ(t.checkMissed(), 4);
    EXPECT_EQ(t.checkMissed(), 0);
    // Two calls over two checks make four confirmations, so an item is confirmed even when it was
    // logged before.
    EXPECT_EQ(fakes.journal->count("kt.confirmCall("), 4);
    EXPECT_EQ(fakes.journal->count("kt.confirmSms("), 4);
    ASSERT_EQ(engine->log().recordCount(), 4u);
    // A null info means the text is not compared for that row, while an empty string means it has
    // to be empty.
    struct Want {
        const char *serial, *dateTime, *status, *name, *info;
    };
    // Last to first, each list.
    const Want want[] = {
        {"q102", "2026.03.14 08:07", "T", "", ""},
        {"q101", "2026.03.14 08:05", "T", "홍길동/", nullptr},
        {"q202", "2026.03.14 10:01", "S", "김철수/", " 고 객 명: 김철수/\r\n\r\n둘째"},
        {"q201", "2026.03.14 10:00", "S", "홍길동/", " 고 객 명: 홍길동/\r\n\r\n첫째\r\n줄"},
    };
    for (uint32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(want[i].serial);
        const CallRow r = row(i + 1);
        EXPECT_EQ(r.serial, want[i].serial);
        // The time is the item's own and not the engine clock's: 2026-03-14 08:07:00 is stored as
        // 2026.03.14 08:07, without the seconds.
        EXPECT_EQ(r.dateTime, want[i].dateTime);
        EXPECT_EQ(r.status, want[i].status);
        EXPECT_EQ(r.buffered, "B");
        EXPECT_EQ(r.name, want[i].name);
        EXPECT_EQ(r.line, "07011112222");
        if (want[i].info) {
            EXPECT_EQ(r.info, want[i].info);
        }
    }
    // Row 1 is the unknown caller. The area code 02 is padded with two spaces to four characters
    // before the rest is split as 9999-0000.
    EXPECT_EQ(row(1).shown, "02  -9999-0000");
}

TEST_F(CallerTelephonyTest, KtLoginCaptionsAndAccountChecks)
{
    struct Case {
        const char *name;
        int code;
        const char *user, *password;
        const char *caption;
        bool loggedIn;
        int logins;
    };
    // Code 405 has a caption of its own and 406 falls back to the general one. An empty ID or one
    // of only spaces stops before the control is asked, hence no logins in the last two rows.
    const Case cases[] = {
        {"accepted", 200, "kim", "pw", "서버요청성공", true, 1},
        {"wrong password", 405, "kim", "pw", "비밀번호오류", false, 1},
        {"unknown code", 406, "kim", "pw", "기타요청실패", false, 1},
        {"missing account", 200, "", "", "로그인에 필요한 정보가 충분치 않습니다.", false, 0},
        {"blank ID", 200, "   ", "pw", "로그인에 필요한 정보가 충분치 않습니다.", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        captions.clear();
        posts.clear();
        // Each case gets a new telephony object, so a login accepted in one row cannot carry over
        // into the next.
        CallerTelephony &t = telephony();
        fakes.kt->loginCode = c.code;
        fakes.kt->numbers = {"070-1111-2222", "02-123-4567"};
        engine->settings().ktUser = c.user;
        engine->settings().ktPassword = c.password;
        // A host has to be set, since without one no report is made. The recording callback takes
        // the report, so nothing needs to listen at this address.
        t.telephonySettings().reportHost = "127.0.0.1:9";
        t.loginKt();
        ASSERT_EQ(captions.size(), 1);
        EXPECT_EQ(captions[0], CallerTelephony::kCaptionPrefix + c.caption);
        EXPECT_EQ(t.ktLoggedIn(), c.loggedIn);
        EXPECT_EQ(fakes.journal->count("kt.login("), c.logins);
        // The account's numbers are reported after an accepted login only.
        EXPECT_EQ(posts.size(), c.loggedIn ? 1 : 0);
        if (c.loggedIn) {
            // The numbers are joined with a comma, which the form encoding turns into %2c, while
            // their hyphens stay as they are.
            EXPECT_EQ(posts[0], "http://127.0.0.1:9/call/csprogram/csMemCallQook.asp MODE=GUEST&KTOATL=070-1111-2222%2c02-123-4567");
        }
        // The fakes outlive the single cases, so the journal must be emptied for the next count to
        // start from zero.
        fakes.journal->lines.clear();
    }
    // A second start drains the control's messages, logs out, then logs in again.
    CallerTelephony &t = telephony();
    engine->settings().ktUser = "kim";
    engine->settings().ktPassword = "pw";
    t.loginKt();
    t.loginKt();
    // The counter runs through the whole test, the logins in the loop included, so 1000 is the
    // total for all of them.
    EXPECT_EQ(pumped, 1000);
    // No PartnerKey was configured, so the login carries the built-in one.
    EXPECT_EQ(fakes.journal->lines,
              (QStringList{"kt.login(1,3b9e41d07c58f2a6e1d94b7a0c63f85e29d1b4c7,kim,pw)", "kt.logout",
                           "kt.login(1,3b9e41d07c58f2a6e1d94b7a0c63f85e29d1b4c7,kim,pw)"}));
}

TEST_F(CallerTelephonyTest, LgLinesRingEventsAndDial)
{
    CallerTelephony &t = telephony();
    CallerSettings &s = engine->settings();
    s.lgInUse = true;
    // Hyphens and spaces are removed for the login, giving 07011112222 and pw, while the pane line
    // and the logged row keep the number as it was entered.
    s.lgLines[0] = {true, "070-1111 2222", "p w"};
    s.lgLines[1] = {true, "", "pw"}; // no account: never sent
    s.lgLines[2] = {false, "07033334444", "pw"};
    // With this set the fake accepts the login at once, so start() can report success in the pane
    // without a separate event.
    fakes.lg[0]->loginResult = true;
    t.start();
    EXPECT_EQ(fakes.journal->lines, QStringList{"lg01.login(07011112222,pw,)"});
    EXPECT_EQ(pane, QStringList{"LG U+ 로그인 성공함 전화번호(070-1111 2222)"});
    EXPECT_TRUE(t.lgLoggedIn());

    // Only an incoming call ("ISDIAL:0") is logged, under the line's number as stored.
    fakes.replay({"lg01.ring ISDIAL:1|CALLERID:01011112222", "lg01.ring CALLERID:01011112222",
                  "lg01.list CALLER1ID:01011112222", "lg01.out UNIQUEID:1.2"});
    // None of the four counts as an incoming call: a dialled one, a ring without ISDIAL, a list
    // event and an out event.
    EXPECT_EQ(engine->log().recordCount(), 0u);
    // ISDIAL is found although it is not the first field, and the closing separator does no harm.
    fakes.replay({"lg01.ring UNIQUEID:1.2|ISDIAL:0|CALLERID:01011112222|"});
    ASSERT_EQ(engine->log().recordCount(), 1u);
    EXPECT_EQ(row(1).line, "070-1111 2222");
    EXPECT_EQ(row(1).name, "홍길동/");
    EXPECT_EQ(row(1).buffered, "");

    // A restart logs the lines out first.
    fakes.journal->lines.clear();
    t.start();
    EXPECT_EQ(fakes.journal->lines, (QStringList{"lg01.logout", "lg01.login(07011112222,pw,)"}));

    // Dial goes to the own line (LINE + 1); with none chosen a message says so.
    struct Case {
        int own;
        const char *journal;
        bool refused;
    };
    // The setting counts from zero, so 2 dials through lg03, even though that line is not in use
    // here. With -1 no control is called.
    const Case cases[] = {{2, "lg03.dial(0311234567,,)", false}, {-1, nullptr, true}, {0, "lg01.dial(0311234567,,)", false}};
    for (const Case &c : cases) {
        fakes.journal->lines.clear();
        s.lgOwnLine = c.own;
        // dial() returns the reason for a refusal, and an empty string means the number was passed
        // on. Hyphens and the space are taken out first, leaving 0311234567.
        const QString why = t.dial("031 -123-4567");
        EXPECT_EQ(why.isEmpty(), !c.refused);
        EXPECT_EQ(fakes.journal->lines, c.journal ? QStringList{c.journal} : QStringList{});
    }
}

TEST(CallerTelephonyUnavailable, LoginSaysSoAndNothingElseHappens)
{
    dqtest::TempProgramFolder folder;
    dqtest::createTables(folder.path(), {"DQM.DBF", "DQC.DBF", "DQCIDT.DBF"});
    CallerCore core(folder.path());
    ASSERT_TRUE(core.open());
    core.settings().ktInUse = core.settings().lgInUse = true;
    core.settings().ktUser = "kim";
    core.settings().ktPassword = "pw";
    core.settings().lgLines[0] = {true, "07011112222", "pw"};
    // No controls are passed in, so the telephony object works with the unavailable ones, whose
    // texts are compared below.
    CallerTelephony t(core, folder.path());
    QStringList captions, pane;
    t.caption = [&](const QString &c) { captions << c; };
    t.paneLine = [&](const QString &l) { pane << l; };
    // Any call to this hook fails the test, because no report host is configured in this folder.
    t.post = [](const QString &, const QByteArray &) { ADD_FAILURE() << "no host, no report"; };
    t.start();
    EXPECT_EQ(captions, QStringList{CallerTelephony::kCaptionPrefix + UnavailableKtControl().unavailableText()});
    EXPECT_EQ(pane, QStringList{UnavailableLgControl().unavailableText()});
    EXPECT_FALSE(t.ktLoggedIn());
    EXPECT_FALSE(t.lgLoggedIn());
    // With no login, checkMissed gives -1 and not 0, which would mean that it asked and found
    // nothing new.
    EXPECT_EQ(t.checkMissed(), -1);
    EXPECT_FALSE(t.dial("0311234567").isEmpty());
}

// The maker's service stand-in: python3 http.server on 127.0.0.1, writing "path|type|body".
class ReportServer {
public:
    // Writes the server script, starts it and reads its port from the first line it prints. The
    // script binds to port 0, so the system picks a free one. If Python does not start, the line
    // is empty and port stays 0, which the test checks before going on.
    explicit ReportServer(const QString &dir)
    {
        const QString script = dir + "/report_server.py";
        QFile f(script);
        f.open(QIODevice::WriteOnly);
        // Each request becomes one log line: path, content type, user agent and body, separated by
        // bars. The line is written before the answer is sent, so a client that has its answer can
        // already find it in the log.
        f.write(R"PY(
import http.server, sys
log = sys.argv[1]
class H(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        body = self.rfile.read(int(self.headers.get('Content-Length', 0)))
        with open(log, 'ab') as f:
            f.write(self.path.encode() + b'|' + self.headers.get('Content-Type', '').encode() + b'|'
                    + self.headers.get('User-Agent', '').encode() + b'|' + body + b'\n')
        self.send_response(200); self.send_header('Content-Length', '2'); self.end_headers()
        self.wfile.write(b'OK')
    def log_message(self, *a): pass
s = http.server.HTTPServer(('127.0.0.1', 0), H)
print(s.server_address[1], flush=True)
s.serve_forever()
)PY");
        f.close();
        log = dir + "/reports.log";
        process.start("python3", {script, log});
        process.waitForStarted(20000);
        // Output may arrive in pieces, so this waits until a whole line can be read. It gives up
        // when the process ends or stays silent for 20 seconds.
        while (!process.canReadLine() && process.waitForReadyRead(20000)) {
        }
        port = process.readLine().trimmed().toInt();
    }
    // The server loops for ever and has to be killed. Waiting for its end matters because the
    // folder holding its script and log is removed after this object.
    ~ReportServer()
    {
        process.kill();
        process.waitForFinished(5000);
    }
    // The log does not exist until the first request, which counts as no requests. Splitting
    // leaves an empty piece after the last line feed, and that is taken out.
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

TEST(UsageReports, PostedFormEncodedToTheConfiguredHostOnly)
{
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    dqtest::createTables(folder.path(), {"DQM.DBF", "DQC.DBF", "DQCIDT.DBF"});
    ReportServer server(folder.path());
    ASSERT_GT(server.port, 0);
    CallerCore core(folder.path());
    ASSERT_TRUE(core.open());
    core.clock = [] { return QDateTime(QDate(2026, 3, 15), QTime(9, 30)); };
    core.settings().model = "7";
    core.settings().callerIdOff = true;
    core.settings().ktInUse = true;
    // The ampersand, the space and the Korean syllable each need a different treatment in the form
    // body checked below.
    core.settings().ktUser = "kim&lee 한";
    core.settings().ktPassword = "pw";

    // No host configured: nothing is sent.
    {
        CallerTelephony t(core, folder.path(), FakeTelephony().make());
        EXPECT_TRUE(t.telephonySettings().reportHost.isEmpty());
        EXPECT_EQ(t.telephonySettings().partnerKey, TelephonySettings::kDefaultPartnerKey);
        t.post = [](const QString &url, const QByteArray &body) { UsageReport::post(url, body); };
        t.reportUsage();
    }
    EXPECT_TRUE(server.requests().isEmpty());

    // The host and key are written before the second telephony object is built, since it reads
    // them on construction: the new key is checked right after.
    dq::IniFile(folder.path() + "/LOG/DQCALLER.INI")
        .writeStrings({{"TELEPHONY", "ReportHost", QStringLiteral("127.0.0.1:%1").arg(server.port)},
                       {"TELEPHONY", "PartnerKey", "0123abcd"}});
    FakeTelephony fakes;
    CallerTelephony t(core, folder.path(), fakes.make());
    EXPECT_EQ(t.telephonySettings().partnerKey, "0123abcd");
    t.post = [](const QString &url, const QByteArray &body) { UsageReport::post(url, body); };
    fakes.kt->numbers = {"070-1111-2222", "02-123-4567"};
    t.start();
    const QList<QByteArray> got = server.requests();
    ASSERT_EQ(got.size(), 2);
    const QByteArray type = "|application/x-www-form-urlencoded|" + UsageReport::kUserAgent + "|";
    EXPECT_EQ(got[0], "/call/csprogram/csMemCallQook.asp" + type + "MODE=GUEST&KTOATL=070-1111-2222%2c02-123-4567");
    // With caller ID switched off, PCIDIS is X and not the model 7. In the ID the ampersand
    // becomes %26, the space a plus sign, and 한 the two bytes c7 d1, which is its EUC-KR form and
    // not UTF-8. The date is that of the engine clock.
    EXPECT_EQ(got[1], "/call/csprogram/csMemCall.asp" + type
                          + "MODE=GUEST&PCIDIS=X&KTOAIS=H&KTOALM=2026.03.15&KTOAID=kim%26lee+%c7%d1");
    // The login gets the ID as typed, since encoding applies to the reports only, and it uses the
    // key from the file.
    EXPECT_EQ(fakes.journal->lines.first(), "kt.login(1,0123abcd,kim&lee 한,pw)");

    // A refused connection is silent.
    // A port that was just free on the loopback: nobody listens there.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in addr is zero, so the system assigns one, and getsockname reads it back before
    // the socket is closed.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
    ::close(fd);
    const int port = ntohs(addr.sin_port);
    // A failed connection shows only in the return value. The recorder has been in place since the
    // start of the test, so the check below also covers the reports sent before.
    EXPECT_FALSE(UsageReport::post(UsageReport::url(QStringLiteral("127.0.0.1:%1").arg(port), UsageReport::kStartPath), "MODE=GUEST"));
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST(UsageReports, StartFieldsFollowTheSettings)
{
    struct Case {
        bool cidOff, kt;
        const char *model, *want;
    };
    // The rows set the two switches against each other. Caller ID off hides the model behind an X
    // and KT not in use gives X with an empty ID, while the second row sends model 4 and H. The
    // plus sign in a+b has to become %2b, as a bare one would be read as a space.
    const Case cases[] = {
        {true, false, "7", "MODE=GUEST&PCIDIS=X&KTOAIS=X&KTOALM=2026.01.02&KTOAID="},
        {false, true, "4", "MODE=GUEST&PCIDIS=4&KTOAIS=H&KTOALM=2026.01.02&KTOAID=a%2bb"},
    };
    for (const Case &c : cases) {
        CallerSettings s;
        s.callerIdOff = c.cidOff;
        s.ktInUse = c.kt;
        s.model = c.model;
        s.ktUser = c.kt ? "a+b" : "";
        EXPECT_EQ(UsageReport::startFields(s, QDate(2026, 1, 2)), QByteArray(c.want));
    }
    // An empty host gives an empty address, the case in which nothing is sent.
    EXPECT_EQ(UsageReport::url("", UsageReport::kStartPath), "");
    // A host given with its scheme and a closing slash must not get either of them twice, while a
    // bare host and port, as in the tests above, has the scheme added.
    EXPECT_EQ(UsageReport::url("http://example.test/", UsageReport::kStartPath),
              "http://example.test/call/csprogram/csMemCall.asp");
}

} // namespace
