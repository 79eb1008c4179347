// The send flow of the SMS windows, with a recording connector and recorded messages.
#include "MessageRecorder.h"
#include "SmsFixture.h"
#include "SmsSendFlow.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Stands in for a vendor: it keeps each job the flow hands over in jobs instead of sending it.
// loginOk and confirm choose what login() and the two send methods return.
class FakeConnector : public SmsConnector {
public:
    explicit FakeConnector(QString letter) : letter_(std::move(letter)) {}
    QString letter() const override { return letter_; }
    bool login(const SmsPrompter &, bool) override { ++logins; return loginOk; }
    bool needsLoginBeforeSend() const override { return true; }
    void balance(const SmsPrompter &) override { ++balances; }
    void showBalance(const SmsPrompter &) override {}
    SmsLabels labels() const override { return {}; }
    // Joins date and time with a slash, as in "2026.12.14/10:00", and gives an empty text for an
    // immediate send, so the reservation stored in a job shows which way the flow asked for it.
    QString reservation(bool reserve, const QString &d, const QString &t) const override
    {
        return reserve ? d + "/" + t : QString();
    }
    bool sendSingle(const SmsJob &job, const SmsPrompter &p) override
    {
        jobs << job;
        // Goes through the prompter handed in by the flow, so the quiet test also covers what a
        // connector reports itself.
        p.info("sent");
        return confirm;
    }
    bool sendGroup(const SmsJob &job, const SmsPrompter &) override
    {
        jobs << job;
        // Starts from zero, so taken is the count for the last group alone. job.block must point
        // to a filled block here.
        taken = 0;
        for (const TSmsRecipient &r : job.block->Recipients)
            taken += SmsGroup::taken(r, job.skipRepeats);
        return confirm;
    }
    QString letter_;
    bool loginOk = true, confirm = true;
    int logins = 0, balances = 0, taken = 0;
    QList<SmsJob> jobs;
};

SmsWindowState single(const QString &memo)
{
    SmsWindowState s;
    s.to = "010-1234-5678";
    s.from = "02-123-4567";
    s.memo = memo;
    s.date = "2026.12.14";
    s.time = "10:00";
    s.lines = {QStringLiteral("     1)  010-1234-5678   홍길동")};
    return s;
}

QDateTime at(const char *text) { return QDateTime::fromString(QString::fromLatin1(text), "yyyy.MM.dd HH:mm"); }

} // namespace

TEST(SmsFlow, ByteCountThresholds)
{
    const QString k45 = QString(45, QChar(0xAC00)); // 90 bytes
    EXPECT_EQ(smsByteCount("J", k45), 90);
    EXPECT_EQ(smsByteCount("J", k45 + "a"), 91);
    // The trailing blanks and the line break add nothing, leaving one byte for "." and one for
    // "a".
    EXPECT_EQ(smsByteCount("J", " a  \r\n"), 2); // a leading blank counts as "."
    EXPECT_EQ(SmsVendorTraits::of("J").smsThreshold, 91);
    EXPECT_EQ(SmsVendorTraits::of("M").smsThreshold, 91);
    EXPECT_EQ(SmsVendorTraits::of("S").smsThreshold, 89);
    // Namoo: the memo joined to 16-byte rows.
    EXPECT_EQ(smsByteCount("N", QString(20, 'a')), 20);
    // The first line takes up two rows of 16, so its 20 bytes count as 32; the line feed and the 5
    // bytes of the second line make 38.
    EXPECT_EQ(smsByteCount("N", QString(20, 'a') + "\n" + QString(5, 'b')), 38);
    QStringList six;
    for (int i = 0; i < 6; ++i)
        six << QString(16, QChar('a' + i));
    EXPECT_EQ(smsByteCount("N", six.join("\n")), 101);
    EXPECT_EQ(namooMessage(six.join("\n")).size(), 80);
    // The cut never splits a Korean character: 16 + LF + 63 bytes would split one.
    const QString mixed = QString(16, 'a') + "\n" + QString(40, QChar(0xAC00));
    // After the 17 bytes of the first row and its line feed, 31 two-byte characters end at 17 + 62
    // = 79; a 32nd would end at 81, past the limit of 80.
    EXPECT_EQ(xByteLen(namooMessage(mixed)), 79);
}

TEST(SmsFlow, ChecksAndQuestionsInOrder)
{
    dqtest::TempProgramFolder folder;
    folder.write("LOG/DQUSER.INI", "[SMS]\r\nANSW=Y\r\n");
    const struct {
        const char *vendor;
        QString memo;
        QString to, from;
        bool sms;
        std::deque<bool> answers;
        QString firstText; // first question or message
        // A yes alone does not send: four rows answer true and still expect no job, because the
        // receiver or sender is refused. For vendor J the sender "021" fails and "0212" passes.
        bool sends;
    } cases[] = {
        {"J", QString(95, 'x'), "010-1234-5678", "0212345", true, {}, "SMS 문자전송 글자수(90)를 초과하였습니다", false},
        {"M", "hi", "010-392", "0212345", true, {true}, "확실히 전송하겠습니까 ?", false},
        {"J", "hi", "010-1234-5678", "021", true, {true}, "확실히 전송하겠습니까 ?", false},
        {"M", "hi", "010-1234-5678", "", true, {true}, "확실히 전송하겠습니까 ?", false},
        {"M", "hi", "010-1234-5678", "0212", false, {}, "LMS/MMS 문자전송에는 문자제목이 필요합니다", false},
        {"J", "hi", "010-1234-5678", "0212", false, {false},
         "90바이트 미만은 SMS로 전송하시면 금액이 저렴합니다. 확실히 MMS로 전송하겠습니까 ?", false},
        {"J", "hi", "010-1234-5678", "0212", true, {true}, "확실히 전송하겠습니까 ?", true},
        {"S", "hi", "010-1234-5678", "no digits", true, {true}, "확실히 전송하겠습니까 ?", false},
        {"N", "", "010-1234-5678", "0212", true, {}, "오류 : 보낼 메시지가 공백이면 안됩니다", false},
    };
    for (const auto &c : cases) {
        dqtest::MessageRecorder rec;
        rec.answers = c.answers;
        FakeConnector con(QString::fromLatin1(c.vendor));
        SmsPrompter p;
        SmsSendFlow flow(con, p);
        // Equal to the reservation moment in single(), so no reservation question comes before the
        // texts in the table. With the real clock the result would depend on the day of the run.
        flow.now = [] { return at("2026.12.14 10:00"); };
        SmsWindowState s = single(c.memo);
        s.to = c.to;
        s.from = c.from;
        s.smsSelected = c.sms;
        flow.run(s);
        // A question takes precedence over any message. With neither, value(0) yields an empty
        // text, so the comparison fails instead of reading past the end.
        const QString first = rec.questions.isEmpty() ? rec.messages.value(0) : rec.questions.first();
        EXPECT_EQ(first, c.firstText) << c.vendor << " " << c.memo.toStdString();
        EXPECT_EQ(con.jobs.size(), c.sends ? 1 : 0) << c.firstText.toStdString();
    }
}

TEST(SmsFlow, ReservationQuestionAndQuietMode)
{
    dqtest::TempProgramFolder folder;
    folder.write("LOG/DQUSER.INI", "[SMS]\r\nANSW=Y\r\n");
    {
        dqtest::MessageRecorder rec;
        rec.answers = {true, true};
        FakeConnector con("M");
        SmsPrompter p;
        SmsSendFlow flow(con, p);
        // Ten minutes before the window's 10:00, which makes the flow offer a reservation; the
        // first yes accepts it, the second confirms the send.
        flow.now = [] { return at("2026.12.14 09:50"); };
        SmsWindowState s = single("hi");
        EXPECT_TRUE(flow.run(s).confirmed);
        EXPECT_EQ(rec.questions, QStringList({QStringLiteral("바로 전송하지않고 2026.12.14 10:00 예약전송하시겠습니까 ?"),
                                              SmsPrompter::kConfirm}));
        EXPECT_TRUE(s.reserve);
        ASSERT_EQ(con.jobs.size(), 1);
        EXPECT_EQ(con.jobs[0].reservation, QString("2026.12.14/10:00"));
        // single() puts the name only into its list line, so the flow must have taken it from
        // there.
        EXPECT_EQ(con.jobs[0].recipientName, QStringLiteral("홍길동"));
    }
    {
        // Quiet: the reservation question counts as no, nothing is shown or sent.
        dqtest::MessageRecorder rec;
        FakeConnector con("J");
        SmsPrompter p;
        p.quiet = true;
        SmsSendFlow flow(con, p);
        flow.now = [] { return at("2026.12.14 09:50"); };
        SmsWindowState s = single("hi");
        EXPECT_FALSE(flow.run(s).attempted);
        EXPECT_TRUE(rec.questions.isEmpty());
        EXPECT_TRUE(rec.messages.isEmpty());
    }
    {
        // Quiet: the confirmation counts as yes; the connector's report is not shown.
        dqtest::MessageRecorder rec;
        FakeConnector con("S");
        SmsPrompter p;
        p.quiet = true;
        SmsSendFlow flow(con, p);
        SmsWindowState s = single("hi");
        const SmsFlowResult r = flow.run(s);
        EXPECT_TRUE(r.confirmed);
        EXPECT_TRUE(rec.questions.isEmpty());
        EXPECT_TRUE(rec.messages.isEmpty());
    }
}

TEST(SmsFlow, GroupTakesAndExpects)
{
    dqtest::TempProgramFolder folder;
    folder.write("LOG/DQUSER.INI", "[SMS]\r\nDUPE=Y\r\n");
    dqtest::MessageRecorder rec;
    FakeConnector con("M");
    SmsPrompter p;
    SmsSendFlow flow(con, p);
    flow.now = [] { return at("2026.12.14 10:00"); };
    SmsWindowState s = single("hi .name");
    s.to = QStringLiteral("단체발송(5)");
    s.block.RecipientCount = 5;
    s.block.RepeatCount = 2;
    s.block.ExcludedCount = 1;
    for (const char *m : {" ", "*", "x", " ", "*"})
        s.block.Recipients.append({"", "010-1111-2222", QStringLiteral("김"), "", QString::fromLatin1(m)});
    flow.run(s);
    ASSERT_EQ(con.jobs.size(), 1);
    // 5 recipients - 2 repeats - 1 excluded = 2. The connector's taken reaches the same figure
    // from the marks: with repeats skipped, just the two blank marks count.
    EXPECT_EQ(con.jobs[0].expected, 2);
    EXPECT_EQ(con.taken, 2);
    // Placeholders match in lower and upper case, and the blanks around the values are dropped: "
    // 김 " and " 5/1 " give "hi 김 5/1!".
    EXPECT_EQ(SmsGroup::personal("hi .name .DATE!", {"", "", QStringLiteral(" 김 "), " 5/1 ", " "}),
              QStringLiteral("hi 김 5/1!"));
}
