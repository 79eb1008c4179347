// The two component vendors through scripted fakes, and the build without their components.
#include "MessageRecorder.h"
#include "NamooConnector.h"
#include "SmsFixture.h"
#include "SuremConnector.h"
#include "TestSupport.h"
#include "xModule.h"

#include <gtest/gtest.h>

namespace {

// Shared by reference between a test and FakeSurem: the test sets results here and can still read
// the recorded calls after the connector has taken ownership of the gateway.
struct SuremScript {
    QList<int> logins{1};
    QList<SuremSmsCall> sms;
    QList<qint64> sentAt;
    int sendResult = 1;
};

class FakeSurem : public SuremGateway {
public:
    FakeSurem(SuremScript &s, qint64 &clock) : s_(s), clock_(clock) {}
    bool available() const override { return true; }
    QString unavailableText() const override { return {}; }
    int login(const QString &, const QString &, QString &ticket, qint64 &balance, qint64 &price) override
    {
        ticket = "T1";
        balance = 1200;
        price = 12;
        // Scripted results are consumed from the front; once the list is empty, further logins
        // succeed with 1. So {99, 1} means one failure and then success.
        return s_.logins.isEmpty() ? 1 : s_.logins.takeFirst();
    }
    int balance(const QString &, const QString &, const QString &, qint64 &b, qint64 &p) override
    {
        b = 1200;
        p = 12;
        return 1;
    }
    int sendSms(const SuremSmsCall &c, qint64 &, qint64 &) override
    {
        s_.sms << c;
        s_.sentAt << clock_;
        return s_.sendResult;
    }
    int sendMms(const SuremMmsCall &) override { return 1; }

private:
    SuremScript &s_;
    qint64 &clock_;
};

} // namespace

TEST(SmsSurem, PhonePartsAndPieces)
{
    // The split depends on prefix and length: ten digits give 4-3-3 for 0132223333 but 3-3-4 for
    // 0102223333, and 02 stands alone with nine digits while the short 0212345 is cut 3-3-1.
    const struct {
        const char *in, *a, *b, *c;
    } parts[] = {{"0132223333", "0132", "223", "333"},
                 {"01022223333", "010", "2222", "3333"},
                 {"0102223333", "010", "222", "3333"},
                 {"022223333", "02", "222", "3333"},
                 {"0212345", "021", "234", "5"}};
    for (const auto &p : parts)
        EXPECT_EQ(smsPhoneParts(QString::fromLatin1(p.in)), QStringList({p.a, p.b, p.c})) << p.in;

    dqtest::TempProgramFolder folder;
    folder.write("LOG/DQUSER.INI", "[SMS]\r\nUserSID=id\r\nUserSPASS=pw\r\n");
    SuremScript script;
    qint64 clock = 0;
    SuremConnector s(std::make_unique<FakeSurem>(script, clock));
    s.clockMs = [&clock] { return clock; };
    // Waiting is simulated: each idle call moves the clock by 100 ms, so a pause of over 1000 ms
    // takes no real time. If idle left the clock alone, the connector would see no time pass.
    s.idle = [&clock] { clock += 100; };
    dqtest::MessageRecorder rec;
    SmsPrompter p;
    ASSERT_TRUE(s.login(p, false));
    // A balance of 1200 at a price of 12 pays for 100 messages.
    EXPECT_EQ(s.labels().count, QString("100"));
    SmsJob job;
    job.sender = "0212345678";
    job.receiver = "01022223333";
    job.message = QString(100, QChar(0xAC00)); // 200 bytes
    job.reservation = s.reservation(false, "", "");
    EXPECT_TRUE(s.sendSingle(job, p));
    ASSERT_EQ(script.sms.size(), 3);
    QList<int> sizes;
    for (const auto &c : script.sms)
        sizes << xByteLen(c.piece);
    // The cut falls after 44 whole two-byte characters, which is 88 bytes, so 88 + 88 + 24 = 200
    // and no character is split.
    EXPECT_EQ(sizes, QList<int>({88, 88, 24}));
    EXPECT_GT(script.sentAt[1] - script.sentAt[0], 1000);
    EXPECT_GT(script.sentAt[2] - script.sentAt[1], 1000);
    EXPECT_EQ(script.sms[0].recv2, QString("2222"));
    EXPECT_EQ(script.sms[0].date, QString("00000000"));
    EXPECT_EQ(script.sms[0].time, QString("000000"));

    // A group expecting more than the count label pays for sends nothing.
    TSmsBlock b;
    for (int i = 0; i < 150; ++i)
        b.Recipients.append({"", "010-1111-2222", "", "", " "});
    b.RecipientCount = 150;
    // The job only points to the block, so b has to live until sendGroup() returns.
    job.block = &b;
    job.expected = 150;
    // Drops the three pieces recorded above, so the check for an empty list sees the group's calls
    // alone: 150 are expected and 100 are paid for.
    script.sms.clear();
    EXPECT_FALSE(s.sendGroup(job, p));
    EXPECT_TRUE(script.sms.isEmpty());
}

TEST(SmsSurem, OnlyASuccessfulLoginSparesTheNext)
{
    dqtest::TempProgramFolder folder;
    folder.write("LOG/DQUSER.INI", "[SMS]\r\nUserSID=id\r\nUserSPASS=pw\r\n");
    SuremScript script;
    script.logins = {99, 1};
    qint64 clock = 0;
    SuremConnector s(std::make_unique<FakeSurem>(script, clock));
    dqtest::MessageRecorder rec;
    SmsPrompter p;
    EXPECT_FALSE(s.login(p, false));
    EXPECT_TRUE(rec.messages.last().startsWith(QStringLiteral("***** 로그인: 패스워드가 틀립니다")));
    // A refused login must not be remembered as done, or the next send would skip logging in.
    EXPECT_TRUE(s.needsLoginBeforeSend());
    EXPECT_TRUE(s.login(p, false));
    EXPECT_FALSE(s.needsLoginBeforeSend());
}

namespace {
class FakeNamoo : public NamooGateway {
public:
    QStringList sent;
    QString partner, key;
    bool available() const override { return true; }
    QString unavailableText() const override { return {}; }
    bool login(const QString &p, const QString &k, const QString &, const QString &) override
    {
        partner = p;
        key = k;
        return true;
    }
    NamooError lastError() override { return {}; }
    bool account(qint64 &a, qint64 &b) override { a = 1000; b = 5; return true; }
    qint64 unitPrice() override { return 20; }
    bool send(const QString &, const QString &r, const QString &, const QString &m, NamooError &e) override
    {
        // Records before deciding the result, so a refused receiver, one ending in 9, still
        // appears in sent.
        sent << r + ":" + m;
        if (r.endsWith('9')) {
            e = {true, 7, "bad"};
            return false;
        }
        return true;
    }
    bool topUpPage() override { return true; }
    bool resultsPage() override { return true; }
};
} // namespace

TEST(SmsNamoo, KeysFromSettingsAndGroup)
{
    dqtest::TempProgramFolder folder;
    folder.write("LOG/DQUSER.INI", "[SMS]\r\nUserNID=id\r\nUserNPASS=pw\r\n");
    folder.write("LOG/DQSMSKEY.INI", "[Namoo]\r\nPartner=777\r\n");
    auto fake = std::make_unique<FakeNamoo>();
    // Taken before the move, since fake is empty afterwards; f stays usable only as long as n owns
    // the gateway.
    FakeNamoo *f = fake.get();
    NamooConnector n(std::move(fake));
    dqtest::MessageRecorder rec;
    SmsPrompter p;
    ASSERT_TRUE(n.login(p, false));
    // The key file sets Partner alone: the partner comes from there, while the key is filled
    // without it.
    EXPECT_EQ(f->partner, QString("777"));
    EXPECT_EQ(f->key, QString("3C71A0F4-2E68-4D1B-A7C3-51F9E02B6D84"));
    // 1000 / 20 = 50 messages from the first account amount, plus the second amount of 5, gives
    // 55.
    EXPECT_EQ(n.labels().count, QString("55"));
    TSmsBlock b;
    for (const char *ph : {"010-1111-2222", "010-1111-2222", "010-3333-4449"})
        b.Recipients.append({"", ph, QStringLiteral("김"), "", QString::fromLatin1(b.Recipients.isEmpty() ? " " : "*")});
    // The loop marks each entry after the first as a repeat. The third has a number of its own, so
    // its mark is set back and one "*" remains, matching RepeatCount.
    b.Recipients[2].Mark = " ";
    b.RecipientCount = 3;
    b.RepeatCount = 1;
    n.dupe = true;
    SmsJob job;
    job.sender = "02-123-4567";
    job.message = ".name hi";
    job.block = &b;
    // One failed receiver makes the whole group return false, though the other message went out.
    // The repeat is skipped because dupe is set, leaving two calls.
    EXPECT_FALSE(n.sendGroup(job, p));
    EXPECT_EQ(f->sent, QStringList({QStringLiteral("01011112222:김 hi"), QStringLiteral("01033334449:김 hi")}));
    EXPECT_TRUE(rec.messages.last().contains(QStringLiteral("1개의 자료가 전송시에 오류가 발생하였습니다")));
}

TEST(SmsUnavailable, ComponentsReportAndStayQuiet)
{
    dqtest::TempProgramFolder folder;
    // Both vendors get an id and a password, so the failed logins below come from the absent
    // components and not from empty settings.
    folder.write("LOG/DQUSER.INI", "[SMS]\r\nUserSID=id\r\nUserSPASS=pw\r\nUserNID=id\r\nUserNPASS=pw\r\n");
    SuremConnector s(makeUnavailableSuremGateway());
    NamooConnector n(makeUnavailableNamooGateway());
    dqtest::MessageRecorder rec;
    SmsPrompter p;
    EXPECT_FALSE(s.login(p, false));
    EXPECT_FALSE(n.login(p, false));
    ASSERT_EQ(rec.messages.size(), 2);
    EXPECT_TRUE(rec.messages[0].contains(QStringLiteral("사용할 수 없습니다")));
    EXPECT_TRUE(rec.messages[1].contains(QStringLiteral("사용할 수 없습니다")));
    p.quiet = true;
    EXPECT_FALSE(s.login(p, false));
    EXPECT_EQ(rec.messages.size(), 2);
}
