// The app-server client without a network: form bodies byte for byte, the reply parser and
// the memo reply, against fixed strings; and with no server address set, every post fails as
// an unreachable site while the queue row stays waiting.
#include "CustomerTables.h"
#include "MessageRecorder.h"
#include "TSyncComm.h"
#include "TestSupport.h"

#include "Dataset.h"
#include "uLibDQ.h"

#include <gtest/gtest.h>

namespace {

TSyncComm entryFor(const QString &folder)
{
    TSyncComm c(folder);
    c.BizRegNo = "123-45-67890";
    c.UserID = "ABCD";
    c.Password = "80&63";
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
    EXPECT_EQ(c.loginBody(), "uid=ABCD&pwd=80%2663");
    EXPECT_EQ(c.deleteBody(), "bizRegNo=1234567890&seqNo=0123456789ABCDEF");
    c.Entry.sync(2) = TSyncComm::LeadingBlanksToUnderscores(c.Entry.sync(2));
    c.Entry.data(1) = TSyncComm::LeadingBlanksToUnderscores(c.Entry.data(1));
    EXPECT_EQ(c.updateBody(QStringLiteral("첫 줄\r\n")),
              "bizRegNo=1234567890&seqNo=0123456789ABCDEF&customerID=______1234&customerName=%C8%AB+%B1%E6%B5%BF"
              "&telNo=02-555-1234&mobile=010%2B1234%235678&memo=%C3%B9+%C1%D9%0D%0A&eDPDateTime=2024.03.05 10:30"
              "&subject01=%C2%F7%C1%BE&remark01=__ab");
    EXPECT_EQ(c.updateBody(QString()).contains("memo="), false) << "no memo text, no memo field";

    struct Case {
        QString value;
        QByteArray raw;
    };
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
    const QList<Case> cases = {
        {R"({"result":"200","msg":"OK","bizRegNo":"1234567890"})", true, "OK", "1234567890"},
        {R"({ "result" : "200" , "msg" : "잘 됨" })", true, QStringLiteral("잘됨"), ""},
        {R"({"result":200,"msg":"x"})", false, "x", ""},
        {R"({"msg":"비밀번호, 확인","result":"401"})", false, QStringLiteral("비밀번"), ""}, // a comma ends the value, whose last character is dropped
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
    const auto records = TSyncComm::ParseMemoReply(
        " A1|x|2024-03-05 10:30:00|첫 메모 | 끝 || B2|x|bad|둘째 || C3|x|2024.03.06 || |x|2024.03.07 11:00|주인없음 || D4|x|2024/03/08 09:15|  ");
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
    ASSERT_TRUE(c.Save());
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0], QStringLiteral("사이트접속이 안됩니다"));
    dq::xbase::Dataset q;
    ASSERT_TRUE(OpenTableDQSYNC(folder.path(), q, false, false));
    EXPECT_EQ(q.queryCount(), 1);
    q.first();
    EXPECT_EQ(q.field("SYNC12").trimmed(), "N");
    EXPECT_EQ(q.field("SYNC02"), "      1234") << "the queue keeps the blanks";
}

} // namespace
