// The telephony consoles of the settings window, driven by the scripted controls: KT login
// codes and events, LG U+ login results, ring, answer and hang-up, the row buttons,
// dialling, pick-up and call forwarding.
#include "CallerConsoles.h"
#include "TelephonyFake.h"

#include <gtest/gtest.h>

namespace {

// The return code of the login call and the later login event are separate steps. The code sets
// just the status text and the kick-out button; the session opens with the event.
TEST(KtConsole, LoginCodesEventsAndButtons)
{
    FakeTelephony fakes;
    TelephonyControls controls = fakes.make();
    KtConsole console(*controls.kt, "key");
    // The sent flag tells whether the call reaches the control at all. Missing login data is
    // caught by the console first, so the 200 set up for those cases is never returned.
    struct Case {
        const char *id, *password;
        int code;
        const char *status;
        bool sent, kickOut;
    };
    const Case cases[] = {
        {"kim", "pw", 200, "서버로 요청성공함", true, false},
        {"kim", "pw", 301, "다른 위치에서 로그인", true, true},
        {"kim", "pw", 406, "기타 요청 실패", true, false},
        {"kim", "pw", 505, "인증키 타입이 틀릴 경우", true, false},
        {"", "pw", 200, "로그인에 필요한 정보가 충분치 않습니다.", false, false},
        {"   ", "pw", 200, "로그인에 필요한 정보가 충분치 않습니다.", false, false}, // blanks count as empty
        {"kim", "", 200, "로그인에 필요한 정보가 충분치 않습니다.", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        // Takes the console back to its logged-out state between cases. The journal is cleared
        // after it, so the logout does not show up among the lines of the case.
        console.logout();
        fakes.journal->lines.clear();
        // Sets what the scripted control will answer, so it has to come before the login.
        fakes.kt->loginCode = c.code;
        console.login(c.id, c.password);
        EXPECT_EQ(console.status, QString(c.status));
        EXPECT_EQ(fakes.journal->count("kt.login("), c.sent ? 1 : 0);
        EXPECT_EQ(console.kickOutEnabled, c.kickOut);
        EXPECT_FALSE(console.session); // the session comes with the login event
    }
    // The last case has no password and sends nothing, so the event steps below start with an
    // empty journal.
    EXPECT_EQ(fakes.journal->lines, QStringList{});

    fakes.kt->fireConnect(1);
    console.connectEvent(1);
    EXPECT_EQ(console.status, "서버 접속 성공");
    // Event 200 opens the session and swaps the buttons: login off, logout and settings on.
    console.loginEvent(200);
    EXPECT_TRUE(console.session);
    EXPECT_FALSE(console.loginEnabled);
    EXPECT_TRUE(console.logoutEnabled && console.settingsEnabled);
    // Event 400 arrives during a session and ends it, and it offers the kick-out button as return
    // code 301 does.
    console.loginEvent(400);
    EXPECT_FALSE(console.session);
    EXPECT_EQ(console.status, "다른곳에서 로그인함");
    EXPECT_TRUE(console.kickOutEnabled);
    console.memberSettings();
    console.signUp();
    console.kickOut();
    console.logout();
    // The sign-up carries the key given to the constructor. The kick-out and the logout together
    // leave a single kt.logout line.
    EXPECT_EQ(fakes.journal->lines, (QStringList{"kt.memberSettings", "kt.signUp(key)", "kt.logout"}));
    EXPECT_TRUE(console.loginEnabled);
    EXPECT_FALSE(console.logoutEnabled || console.settingsEnabled || console.kickOutEnabled);
}

// Drives one console over nine lines. The console holds plain pointers to controls that the
// controls member owns, so it is declared last and destroyed first. Keep that order.
class LgConsoleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        controls = fakes.make();
        std::array<LgTelephonyControl *, 9> lines{};
        for (int i = 0; i < 9; ++i)
            lines[i] = controls.lg[i].get();
        console = std::make_unique<LgConsole>(lines);
    }
    void loginLines(std::initializer_list<int> logged)
    {
        for (int k : logged) {
            console->form[k - 1] = {true, QStringLiteral("070-0000-%1").arg(k), "pw", "", "", "", 0};
        }
        console->login();
        for (int k : logged)
            console->loginResultEvent(k, QStringLiteral("STATUS:1|USER_EXTEN:20%1|CALLERID:0700000000%1").arg(k));
        fakes.journal->lines.clear();
    }
    FakeTelephony fakes;
    TelephonyControls controls;
    std::unique_ptr<LgConsole> console;
};

TEST_F(LgConsoleTest, LoginResultsGiveCaptionsAndHints)
{
    // Dashes and blanks are removed from the number and the password before they are sent:
    // "070-1234 5678" goes out as 07012345678 and "p w" as pw.
    console->form[0] = {true, "070-1234 5678", "p w", "", "", "", 0};
    console->form[1] = {true, "07022223333", "pw", "", "", "", 0};
    // Not marked for use, so no login is sent although its number and password are filled in.
    console->form[2] = {false, "07044445555", "pw", "", "", "", 0};
    console->login();
    EXPECT_EQ(fakes.journal->lines, (QStringList{"lg01.login(07012345678,pw,)", "lg02.login(07022223333,pw,)"}));
    // The session opens with the login call itself, before any line has reported its result.
    EXPECT_TRUE(console->session);
    EXPECT_FALSE(console->loginEnabled);
    EXPECT_TRUE(console->logoutEnabled);
    struct Case {
        const char *event;
        bool loggedIn;
        const char *caption, *hint;
    };
    // The result is a list of KEY:value fields split by '|'. Status 1 is a success. Status -1 and
    // -2 have fixed texts that replace MSG, while 0 and an empty status show the message from the
    // event.
    const Case cases[] = {
        {"STATUS:1|USER_EXTEN:201|CALLERID:07012345678|MSG:OK", true, "성공01",
         "로그인 성공함 전화번호(07012345678)  내선번호(201)"},
        {"STATUS:0|MSG:차단된 계정|DOMAIN:x", false, "실패01", "로그인 실패함 ( 차단된 계정 )"},
        {"STATUS:|MSG:응답없음", false, "실패01", "로그인 실패함 ( 응답없음 )"},
        {"STATUS:-1|MSG:x", false, "실패01", "로그인 실패함 ( 계정없음 )"},
        {"STATUS:-2|MSG:x", false, "실패01", "로그인 실패함 ( 패스워드 오류 )"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.event);
        console->loginResultEvent(1, c.event);
        EXPECT_EQ(console->lines[0].loggedIn, c.loggedIn);
        EXPECT_EQ(console->views[0].caption, QString(c.caption));
        EXPECT_EQ(console->views[0].hint, QString(c.hint));
        EXPECT_EQ(console->actionsEnabled, c.loggedIn);
    }
    EXPECT_EQ(console->views[2].caption, "회선03");
    EXPECT_EQ(console->views[1].caption, "실패02"); // in use, its result not come yet
    console->logout();
    EXPECT_EQ(fakes.journal->count("lg01.logout"), 1);
    EXPECT_EQ(fakes.journal->count("lg03.logout"), 0);
    EXPECT_TRUE(console->loginEnabled);
    EXPECT_FALSE(console->session);
}

TEST_F(LgConsoleTest, RingAnswerHoldRecordAndHangUp)
{
    loginLines({1});
    // Connects the scripted controls to the console. The line number is captured by value, so each
    // handler keeps its own line after the loop has moved on.
    for (int k = 1; k <= 9; ++k) {
        controls.lg[k - 1]->onRing = [this, k](const QString &t) { console->ringEvent(k, t); };
        controls.lg[k - 1]->onChannelList = [this, k](const QString &t) { console->channelListEvent(k, t); };
        controls.lg[k - 1]->onChannelOut = [this, k](const QString &) { console->channelOutEvent(k); };
    }
    fakes.replay({"lg01.ring CHANNEL:SIP/1|ISDIAL:0|CALLERID:0311234567|UNIQUEID:9"});
    // This is a copy of the row, so it has to be read again after each event to see a change.
    LgRowView v = console->views[0];
    EXPECT_EQ(v.callInfo, "031 -123-4567");
    EXPECT_EQ(v.rejectText, "거부");
    EXPECT_TRUE(v.rejectEnabled);
    EXPECT_FALSE(v.holdEnabled);
    console->reject(1);
    EXPECT_EQ(fakes.journal->lines, QStringList{"lg01.reject"});

    // The channel list means the call was answered: the ringing ends, reject goes off, and hold
    // and record become available.
    fakes.replay({"lg01.list CHANNELLIST|CALLER1ID:0311234567|CALLER2ID:07000000001"});
    v = console->views[0];
    EXPECT_FALSE(console->lines[0].ringing);
    EXPECT_TRUE(v.holdEnabled && v.recordEnabled);
    EXPECT_FALSE(v.rejectEnabled);
    console->hold(1);
    console->record(1);
    EXPECT_EQ(console->views[0].holdText, "보류"); // the buttons change at the next event
    // Any event refreshes the row, and this one brings out the new button texts. The same buttons
    // now release the hold and stop the recording.
    console->ringEvent(1, "ISDIAL:0");
    EXPECT_EQ(console->views[0].holdText, "해제");
    EXPECT_EQ(console->views[0].recordText, "종료");
    console->hold(1);
    console->record(1);
    EXPECT_EQ(fakes.journal->lines,
              (QStringList{"lg01.reject", "lg01.hold", "lg01.startRecording", "lg01.releaseHold", "lg01.stopRecording"}));

    // The hang-up switches off all three buttons of the row.
    console->channelOutEvent(1);
    EXPECT_FALSE(console->views[0].holdEnabled || console->views[0].recordEnabled || console->views[0].rejectEnabled);

    // A call dialled from this line shows "발신", whose press sends nothing.
    console->ringEvent(1, "ISDIAL:1|CALLERID:01011112222");
    EXPECT_EQ(console->views[0].rejectText, "발신");
    fakes.journal->lines.clear();
    console->reject(1);
    EXPECT_TRUE(fakes.journal->lines.isEmpty());
}

TEST_F(LgConsoleTest, DialPickUpAndForwarding)
{
    loginLines({1, 2, 3});
    struct Case {
        int own, pick;
        const char *dial, *pickUp;
    };
    const Case cases[] = {
        {0, 0, "lg01.dial(01011112222,,)", "lg01.pickUp()"},
        {2, 2, "lg03.dial(01011112222,,)", "lg03.pickUp(202)"},
        {-1, 0, nullptr, nullptr},
    };
    console->callTarget = "010-1111 2222";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.own);
        fakes.journal->lines.clear();
        console->ownLine = c.own;
        console->pickUpChoice = c.pick;
        // An empty string means success. Without an own line both calls return the notice and send
        // nothing.
        EXPECT_EQ(console->dial(), c.dial ? QString() : LgConsole::kNoOwnLine);
        EXPECT_EQ(console->pickUp(), c.pickUp ? QString() : LgConsole::kNoOwnLine);
        QStringList want;
        if (c.dial)
            want << c.dial << c.pickUp;
        EXPECT_EQ(fakes.journal->lines, want);
    }

    // 무응답 with a dashed target and no start; 해제; another kind without a target is skipped.
    fakes.journal->lines.clear();
    console->form[0].target = "010-9999 8888";
    console->form[0].kind = 2;
    console->form[0].start = "";
    console->form[1].kind = 0;
    console->form[1].start = "2026010100";
    console->form[2].kind = 1;
    console->form[2].target = " ";
    console->form[3] = {false, "", "", "", "0101", "", 3}; // not logged in
    EXPECT_EQ(console->forward(QDateTime(QDate(2026, 3, 15), QTime(9, 41))), "착신전환 처리되었습니다");
    EXPECT_EQ(fakes.journal->lines,
              (QStringList{"lg01.forwarding(1,1,01099998888,2026031509,,)", "lg02.forwarding(0,,,,,)"}));
    EXPECT_EQ(console->form[0].start, "2026031509");
    EXPECT_EQ(console->form[1].start, "2026010100");
    // A line that is not logged in is left out entirely, so no default start is written into its
    // form.
    EXPECT_EQ(console->form[3].start, "");
}

} // namespace
