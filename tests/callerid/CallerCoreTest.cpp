// The headless caller-ID engine: number rules, lookup, the log rows it appends and the poll
// that brings the rows of other PCs.
#include "../customers/CustomerTables.h"
#include "CallerCore.h"
#include "TestSupport.h"

#include "Cp949.h"
#include "uLibDQ.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <tuple>

#include <gtest/gtest.h>

namespace {

using dq::xbase::Dataset;

// Runs the caller-ID engine without a window over a throwaway program folder whose person, company
// and call-log tables hold known rows. Calls and text messages go in through callArrived and
// smsArrived, and the tests read stored rows back by record number instead of relying on the
// returned outcome alone. The fixture holds one engine at a time, so a reference from core()
// dangles once core() is called again. The clock is fixed, which makes a generated serial
// predictable up to its last part. Several tests open the same tables through their own Dataset to
// play another window or to change a customer behind the engine.
class CallerCoreTest : public ::testing::Test {
protected:
    // A failed ASSERT in here ends SetUp, and the test body is then not run, so no test works on
    // half-filled tables.
    void SetUp() override
    {
        dqtest::createTables(folder.path(), {"DQM.DBF", "DQC.DBF", "DQCIDT.DBF"});
        Dataset dqm, dqc;
        ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, false, false));
        // DQM65 as the person save builds it: names and numbers joined.
        person(dqm, "         1", "홍길동", "", "0311234567", "01055556666", "홍길동031123456701055556666");
        // Persons 1 and 2 share this mobile on purpose: a lookup then has two candidates, and the
        // latestMatch setting decides between them.
        person(dqm, "         2", "김철수", "", "", "01055556666", "01055556666");
        person(dqm, "         3", "이영희", "", "0212345678", "", "0212345678");
        // Two numbers joined: "45670105" runs across them but is in neither.
        person(dqm, "         4", "박민수", "", "0311114567", "01052223333", "0311114567,01052223333");
        ASSERT_TRUE(OpenTableDQC(folder.path(), dqc, false, false));
        // DQM34 keeps its hyphens while DQM65 holds the same number as bare digits, which is the
        // form a call brings.
        dqtest::appendRow(dqc, {{"DQM05", "        51"}, {"DQM01", "대한상사"}, {"DQM34", "051-777-8888"},
                                {"DQM22", "부산"}, {"DQM65", "대한상사,0517778888"}});
    }
    // Codes are passed already right-aligned in ten characters, the form lookup returns. The
    // address is the same for all persons, so an address check says nothing about which person was
    // found.
    void person(Dataset &t, const char *code, const char *name, const char *info, const char *home,
                const char *mobile, const char *search)
    {
        dqtest::appendRow(t, {{"DQM05", code}, {"DQM01", name}, {"DQM02", info}, {"DQM34", home}, {"DQM12", mobile},
                              {"DQM22", "서울"}, {"DQM23", "1-1"}, {"DQM65", search}});
    }
    // Replaces the engine but not the folder, so rows logged through an earlier engine are still
    // in the log.
    CallerCore &core(const CallerSettings &s = {})
    {
        engine = std::make_unique<CallerCore>(folder.path(), s);
        // The 234 milliseconds are part of the serial: 09:30:01.234 becomes 093001234.
        engine->clock = [] { return QDateTime(QDate(2026, 3, 15), QTime(9, 30, 1, 234)); };
        // EXPECT is needed because an ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(engine->open()) << engine->errorText().toStdString();
        return *engine;
    }

    // Declared before the engine, so it is destroyed after it and the tables are closed before
    // their folder goes.
    dqtest::TempProgramFolder folder;
    std::unique_ptr<CallerCore> engine;
};

TEST_F(CallerCoreTest, NumberRules)
{
    struct Case {
        const char *number;
        // These feed dropShort, shortIsSpam and dropWithheld, in this order.
        bool noLen, spam, noBal;
        bool logged;
        const char *shown, *info;
    };
    // Dropping wins over marking: "12" with both short-number flags on leaves no row, with the
    // spam flag alone it is logged as 스팸. The ten-digit number passes with all three flags on, so
    // none of them touches a full number.
    const Case cases[] = {
        {"1234567", false, true, false, true, "1234567", "스팸"},
        {"1234567", false, false, false, true, "1234567", ""},
        {"12", true, true, false, false, "", ""},
        {"12", false, true, false, true, "12", "스팸"},
        {"", false, false, false, true, "발신자표시제한", ""},
        {"", false, false, true, false, "", ""},
        {"?", false, false, true, false, "", ""},
        {"0212345678", true, true, true, true, "02  -1234-5678", " 관리번호 : 3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        CallerSettings s;
        s.dropShort = c.noLen;
        s.shortIsSpam = c.spam;
        s.dropWithheld = c.noBal;
        CallerCore &e = core(s);
        // The log grows from case to case, so the check below is on the difference and not on a
        // fixed count.
        const uint32_t before = e.log().recordCount();
        const auto a = e.callArrived(1, 1, {}, "2026.03.15 09:30", c.number, {}, {});
        ASSERT_EQ(a.outcome == CallerCore::Outcome::Logged, c.logged);
        EXPECT_EQ(e.log().recordCount(), before + (c.logged ? 1 : 0));
        if (!c.logged)
            continue;
        const CallRow r = e.rowAt(a.row.recNo);
        EXPECT_EQ(r.shown, QString(c.shown));
        // Compares just the beginning, because the text of a known customer goes on after the
        // code. An expected "" therefore accepts whatever text the row has.
        EXPECT_EQ(r.info.left(QString(c.info).size()), QString(c.info));
        EXPECT_EQ(r.line, "회선1x1");
        EXPECT_EQ(r.status, "T");
        // The fixed part "c260315-093001234-" takes 18 characters, which leaves five for the
        // ending that tells calls of the same millisecond apart.
        EXPECT_EQ(r.serial.size(), 23);
        EXPECT_TRUE(r.serial.startsWith("c260315-093001234-"));
        // The engine counts its own row as known at once; otherwise the next poll would bring this
        // PC's own call as a new one.
        EXPECT_EQ(e.knownCount(), e.log().recordCount());
    }
}

TEST_F(CallerCoreTest, LookupFindsTheRightCustomer)
{
    struct Case {
        const char *number;
        bool ddd, latest;
        // An empty code is the sign that nobody was found. The kind is "P" in that case too, so it
        // must not be used to tell a match.
        const char *code, *kind;
    };
    // The two entries with quotes would widen the search if the number were put into a filter
    // expression as it stands; they must find nobody.
    const Case cases[] = {
        {"01055556666", true, false, "         1", "P"}, // shared mobile: the earlier registered
        {"01055556666", true, true, "         2", "P"},  // CurGO: the latest
        {"0311234567", false, false, "         1", "P"},
        {"0229876543", true, false, "", "P"},           // 02 strips two: "29876543" is nobody's
        {"0312345678", true, false, "", "P"},           // 031-234-5678 is not 02-1234-5678
        {"0212345678", true, false, "         3", "P"},
        {"0517778888", true, false, "        51", "C"}, // companies by the short number
        {"0997778888", true, false, "", "P"},           // another area's 777-8888
        {"0997778888", false, false, "", "P"},
        {"45670105", true, false, "", "P"},             // across two joined numbers: no match
        {"\"0105555\"", true, false, "", "P"},          // quotes find nothing extra
        {"0105555\") .OR. (.T.", true, false, "", "P"},
        {"0105555", true, false, "", "P"},               // 7 characters: never looked up
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.number) + (c.ddd ? " ddd" : "") + (c.latest ? " latest" : ""));
        CallerSettings s;
        s.areaCodeStrip = c.ddd;
        s.latestMatch = c.latest;
        const TCallerData d = core(s).lookup(c.number);
        EXPECT_EQ(d.Code, QString(c.code));
        EXPECT_EQ(d.Kind, QString(c.kind));
    }
    const TCallerData p = core().lookup("01055556666");
    // The slash follows the name even though this person's DQM02 is empty.
    EXPECT_EQ(p.Name, "홍길동/");
    EXPECT_EQ(p.addressText(), "서울 1-1");
    EXPECT_TRUE(p.Info.startsWith(" 관리번호 : 1\r\n 고객성명 : 홍길동"));
    EXPECT_FALSE(p.Info.endsWith("\r\n"));
    EXPECT_TRUE(core().lookup("0517778888").Info.contains(" 업 체 명 : 대한상사"));
}

TEST_F(CallerCoreTest, ACallMatchesOnlyAWholeNumber)
{
    {
        // The block closes this Dataset before the first engine opens the table.
        Dataset dqm;
        ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, false, false));
        person(dqm, "       301", "홍길동", "", "", "010-1234-5678", "홍길동01012345678");
        person(dqm, "       302", "서울댁", "", "02-2345-6789", "", "서울댁0223456789");
        person(dqm, "       303", "수원댁", "", "031-345-6789", "", "수원댁0313456789");
        person(dqm, "       304", "동네댁", "", "4567-8901", "", "동네댁45678901");
    }
    struct Case {
        const char *caller;
        const char *withArea, *withoutArea; // the customer found with DDDNO on, off
    };
    // The local numbers show the difference between the columns: 12345678 needs areaCodeStrip to
    // reach the stored 02-1234-5678, while 45678901 is found both ways because it is stored
    // without an area code.
    const Case cases[] = {
        {"01012345678", "       301", "       301"}, // the mobile itself
        {"03112345678", "", ""},                     // 031-1234-5678: ends like the mobile
        {"0212345678", "         3", "         3"},   // 02-1234-5678 is 이영희's, never 홍길동's
        {"12345678", "         3", ""},             // a local call: 이영희's 02-1234-5678, never the mobile
        {"0223456789", "       302", "       302"}, // Seoul
        {"23456789", "       302", ""},             // Seoul's local number, no area code sent
        {"0313456789", "       303", "       303"}, // 031
        {"023456789", "", ""},                       // 02-345-6789: another area's 345-6789
        {"0245678901", "       304", ""},           // stored without an area code
        {"45678901", "       304", "       304"},
        {"0517778888", "        51", "        51"}, // the company
        {"", "", ""},                                // withheld
        {"?", "", ""},
    };
    for (const Case &c : cases) {
        for (const bool ddd : {true, false}) {
            SCOPED_TRACE(std::string(c.caller) + (ddd ? " DDDNO" : ""));
            CallerSettings s;
            s.areaCodeStrip = ddd;
            EXPECT_EQ(core(s).lookup(c.caller).Code, QString(ddd ? c.withArea : c.withoutArea));
        }
    }
}

TEST_F(CallerCoreTest, PaneTextAndRepeatedSerial)
{
    CallerCore &e = core();
    // The serial is given here instead of generated, so that a later event can name the same call.
    const auto known = e.callArrived(1, 1, {}, "2026.03.15 09:30", "01055556666", {}, "q77");
    ASSERT_EQ(known.outcome, CallerCore::Outcome::Logged);
    EXPECT_TRUE(known.announce.paneText().startsWith(" 수신번호 : 010-5555-6666  ( 09:30 )\r\n\r\n 관리번호 : 1"));
    // With a line text given, that text becomes the row's line and the numbers 0 and 0 are not
    // turned into a name.
    const auto unknown = e.callArrived(0, 0, "회선X", "2026.03.15 09:31", "", {}, {});
    EXPECT_EQ(unknown.announce.paneText(), " 발신자표시제한 : ---------  ( 09:31 )\r\n\r\n 등록 안된 곳에서 전화가 걸려왔습니다.");
    EXPECT_EQ(unknown.row.line, "회선X");
    EXPECT_EQ(unknown.row.kind, "P");
    const auto sms = e.smsArrived("회선9", "2026.03.15 09:32", "q78", "안녕\n하세요", "0212345678");
    // The customer's name is put before the message, and the lone line feed in the message is
    // stored as a carriage return and line feed.
    EXPECT_EQ(e.rowAt(sms.row.recNo).info, " 고 객 명: 이영희/\r\n\r\n안녕\r\n하세요");
    EXPECT_TRUE(sms.announce.paneText().startsWith(" 문자수신 : 02  -1234-5678  ( 09:32 )"));

    // A later event of the same call: only CIDBUFF changes, no new row.
    const CallRow before = e.rowAt(known.row.recNo);
    const uint32_t count = e.log().recordCount();
    // Line, date and number all differ from the first event on purpose. The serial q77 alone
    // identifies the call, so none of them may reach the stored row.
    const auto again = e.callArrived(0, 0, "회선Y", "2026.03.16 10:00", "0212345678", "B", "q77");
    EXPECT_EQ(again.outcome, CallerCore::Outcome::Repeated);
    EXPECT_EQ(again.row.recNo, known.row.recNo);
    EXPECT_EQ(e.log().recordCount(), count);
    CallRow after = e.rowAt(known.row.recNo);
    EXPECT_EQ(after.buffered, "B");
    after.buffered = before.buffered;
    EXPECT_EQ(std::tie(after.dateTime, after.shown, after.line, after.code, after.info),
              std::tie(before.dateTime, before.shown, before.line, before.code, before.info));
}

TEST_F(CallerCoreTest, LineNames)
{
    CallerSettings s;
    // The two arrays count differently: extraLines[7] answers lineName(2, 7), while
    // lineNames[1][2], counted from zero, answers lineName(2, 3).
    s.extraLines[7] = "내선7";
    s.lineNames[1][2] = "영업부";
    // Without a stored name the two numbers themselves make the name, also for a second number as
    // high as 21 or 30.
    EXPECT_EQ(s.lineName(1, 21), "회선1x21");
    EXPECT_EQ(s.lineName(3, 30), "회선3x30");
    EXPECT_EQ(s.lineName(2, 7), "내선7");
    EXPECT_EQ(s.lineName(2, 3), "영업부");
    EXPECT_EQ(s.lineName(1, 1), "회선1x1");
}

// Writes one call into the folder as another PC would, then ends (run as a child process).
TEST(CallerCoreChild, AppendOneCall)
{
    // An ordinary run of all tests does not set this variable, so the test skips itself and writes
    // nothing.
    const QString folder = qEnvironmentVariable("DQ_CALLER_CHILD_FOLDER");
    if (folder.isEmpty())
        GTEST_SKIP() << "only as a child process";
    CallerCore other(folder);
    ASSERT_TRUE(other.open());
    ASSERT_EQ(other.callArrived(2, 1, {}, qEnvironmentVariable("DQ_CALLER_CHILD_DATE"), "0212345678", {}, {}).outcome,
              CallerCore::Outcome::Logged);
}

TEST_F(CallerCoreTest, PollTakesRowsOfOtherPcsByRecordNumber)
{
    CallerCore &e = core();
    EXPECT_TRUE(e.loadRows().isEmpty());
    EXPECT_EQ(e.knownCount(), 0u);
    ASSERT_EQ(e.callArrived(1, 1, {}, "2026.03.15 09:30", "01055556666", {}, {}).outcome, CallerCore::Outcome::Logged);
    // The log stands on the row just appended; the number is kept now because later work moves
    // that position.
    const uint32_t mine = e.log().recNo();
    // Another PC appends a call dated before this PC's last one.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DQ_CALLER_CHILD_FOLDER", folder.path());
    env.insert("DQ_CALLER_CHILD_DATE", "2026.03.14 08:00");
    child.setProcessEnvironment(env);
    // Starts this same program again. Without the filter the child would also run the present test
    // and start children of its own.
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=CallerCoreChild.*"});
    ASSERT_TRUE(child.waitForFinished(60000));
    // A child that skipped its test also exits with 0; the check on the added rows below is what
    // proves that it wrote one.
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();

    // Meanwhile a record window links this PC's call to a customer.
    {
        Dataset log;
        ASSERT_TRUE(OpenTableDQCIDT(folder.path(), log, false, false));
        // The record is locked before it is changed and unlocked before the commit. The chain
        // stops at the first step that fails.
        ASSERT_TRUE(log.go(mine) && log.lockRecord() && log.setField("CIDNAME", "연결됨") && log.unlockRecord()
                    && log.commit());
    }
    // One poll does two things: it reads the given row again, which shows the new name, and
    // returns the rows beyond the known count.
    const auto p = e.poll(mine);
    ASSERT_TRUE(p.currentFound);
    EXPECT_EQ(p.current.name, "연결됨");
    // The child's call is dated a day before this PC's, so a search for later dates would miss it;
    // its higher record number gives it away.
    ASSERT_EQ(p.added.size(), 1);
    EXPECT_EQ(p.added[0].dateTime, "2026.03.14 08:00");
    EXPECT_EQ(p.added[0].line, "회선2x1");
    EXPECT_EQ(p.added[0].code, "3");
    // The first poll moved the known count on, so the same row is not brought twice.
    EXPECT_TRUE(e.poll(mine).added.isEmpty());
    // The grid's load: date order, newest kept.
    const auto rows = e.loadRows(1);
    // With a limit of 1 the row of the 15th stays, though the row of the 14th was appended after
    // it.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].dateTime, "2026.03.15 09:30");
    EXPECT_EQ(e.loadRows().first().dateTime, "2026.03.14 08:00");
}

TEST_F(CallerCoreTest, SettingsFileDefaultsAndFlags)
{
    CallerSettings d = CallerSettings::load(folder.path());
    // A fresh installation applies what the settings window shows: model "7", no port yet.
    EXPECT_EQ(d.model, "7");
    EXPECT_TRUE(!d.ports[0] && !d.ports[1] && d.areaCodeStrip && d.announceShared && !d.latestMatch);
    EXPECT_EQ(d.lineName(4, 5), "회선4x5");
    EXPECT_EQ(d.lineName(1, 20), "회선20");
    EXPECT_EQ(d.awayNumber, "010-");
    EXPECT_FALSE(d.ktInUse);
    // ports counts from zero, so CIDP1 sets ports[0] and CIDP3 sets ports[2]. DDDNO=y ends with
    // areaCodeStrip off, though a missing key leaves it on. The line name has to be written in
    // CP949.
    folder.write("LOG/DQCALLER.INI", QByteArray("[SET]\r\nCIDIS=7\r\nCIDP1=N\r\nCIDP3=Y\r\nDDDNO=y\r\nCurGO=Y\r\n")
                                         + QByteArray("CIDSH=N\r\nCIDx06=") + dq::cp949::encode(QStringLiteral("내선"))
                                         + "\r\n");
    // The account name is stored in the form obscureAccountValue makes, and load must give the
    // plain name back.
    folder.write("LOG/DQUSER.INI", "[KT]\r\nUserOK=Y\r\nUserID=" + obscureAccountValue("kim").toLatin1() + "\r\n");
    CallerSettings s = CallerSettings::load(folder.path());
    EXPECT_EQ(s.model, "7");
    EXPECT_TRUE(!s.ports[0] && s.ports[2] && !s.areaCodeStrip && s.latestMatch && !s.announceShared);
    EXPECT_EQ(s.lineName(1, 6), "내선");
    EXPECT_TRUE(s.ktInUse);
    EXPECT_EQ(s.ktUser, "kim");
}

} // namespace

namespace {

TEST(CallerAwayNotice, GoesFromOurSenderWithTheCallerInTheText)
{
    CallerSettings s;
    s.awayNumber = "010-9999-0000";
    CallAnnouncement call;
    call.shown = "02  -1234-5678";
    call.received = "0212345678";
    const TxSMS sms = CallerCore::awayNotice(call, s);
    // The notice goes to awayNumber and not to the caller, whose number appears in the message
    // text instead.
    EXPECT_EQ(sms.Phone, "010-9999-0000");
    EXPECT_TRUE(sms.SenderNo.isEmpty());
    EXPECT_TRUE(sms.AutoSend);
    EXPECT_EQ(sms.Message, "[02  -1234-5678] 등록 안된 곳에서 전화가 걸려왔습니다 [알림이]");
    call.info = " 관리번호 : 1";
    // Once the call carries customer information, that text ends the message.
    EXPECT_TRUE(CallerCore::awayNotice(call, s).Message.endsWith(" 관리번호 : 1"));
}

} // namespace

namespace {

TEST_F(CallerCoreTest, DeleteAndTheWholeLogInDateOrder)
{
    // The fixture does not create this second log table, and readAllLogs has to merge it with the
    // current one.
    dqtest::createTables(folder.path(), {"DQCID.DBF"});
    {
        Dataset old;
        ASSERT_TRUE(OpenTableDQCID(folder.path(), old, false, false));
        // Both tables are filled out of date order, so the expected sequence cannot come from the
        // order of the records.
        dqtest::appendRow(old, {{"CIDDATE", "2025.12.31"}, {"CIDTIME", "23:00"}, {"CIDSNUM", "old-2"}});
        dqtest::appendRow(old, {{"CIDDATE", "2025.01.01"}, {"CIDTIME", "10:00"}, {"CIDSNUM", "old-1"}});
    }
    CallerCore &e = core();
    e.callArrived(1, 1, {}, "2026.03.15 09:30", "0212345678", {}, "new-2");
    e.callArrived(1, 1, {}, "2026.01.15 09:30", "0212345678", {}, "new-1");
    e.callArrived(1, 1, {}, "2026.02.15 09:30", "0212345678", {}, "gone");
    // Must be taken right after the call it belongs to, while the log still stands on that row.
    const uint32_t gone = e.log().recNo();
    EXPECT_TRUE(e.deleteQuestion(gone).startsWith("확실히 자료를 삭제하겠습니까 ?\r\n\r\n수신일자: 2026.02.15\r\n"));
    ASSERT_TRUE(e.deleteRow(gone));
    QStringList serials;
    for (const CallRow &r : CallerCore::readAllLogs(folder.path()))
        serials << r.serial;
    EXPECT_EQ(serials, QStringList({"old-1", "old-2", "new-1", "new-2"}));
}

} // namespace

namespace {

TEST_F(CallerCoreTest, RelookupLinksOnlyUnknownRowsWithLongNumbers)
{
    CallerCore &e = core();
    struct Case {
        const char *number;
        bool linked;
    };
    // The first number belongs to person 3, the second is too short to be looked up, and the third
    // is long enough but nobody's.
    const Case cases[] = {{"0212345678", true}, {"1234567", false}, {"0299998888", false}};
    // The rows are logged before the customer exists (as calls of yesterday).
    Dataset dqm;
    ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, false, false));
    // Record 3 is 이영희, the third person SetUp appends. Deleting a DBF record just marks it, which
    // is why recall can bring the same record back below.
    ASSERT_TRUE(dqm.go(3) && dqm.lockRecord() && dqm.deleteRecord() && dqm.unlockRecord() && dqm.commit());
    QList<uint32_t> recs;
    for (const Case &c : cases) {
        e.callArrived(1, 1, {}, "2026.03.15 09:30", c.number, {}, {});
        recs << e.log().recNo();
    }
    // Proves that the row starts without a customer; otherwise the relookup below would have
    // nothing to link.
    ASSERT_TRUE(e.rowAt(recs[0]).code.isEmpty());
    ASSERT_TRUE(dqm.go(3) && dqm.lockRecord() && dqm.recall() && dqm.unlockRecord() && dqm.commit());
    for (int i = 0; i < recs.size(); ++i) {
        SCOPED_TRACE(cases[i].number);
        CallRow r;
        EXPECT_EQ(e.relookup(recs[i], &r), cases[i].linked);
        EXPECT_EQ(e.rowAt(recs[i]).code, cases[i].linked ? "3" : "");
        // The row handed back is looked at just for a successful link.
        if (cases[i].linked)
            EXPECT_TRUE(r.info.contains(" 고객성명 : 이영희"));
    }
    EXPECT_FALSE(e.relookup(recs[0])) << "a linked row is left alone";
}

} // namespace
