// The two web vendors' connectors against a local stand-in of their services.
#include "Cp949.h"
#include "MSoftConnector.h"
#include "MessageRecorder.h"
#include "MunjaneConnector.h"
#include "SmsFixture.h"
#include "SmsSettings.h"
#include "SmsWebForm.h"
#include "TestSupport.h"
#include "WinPath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using smstest::WebPeer;

namespace {

// Points both vendors at one local server: the three host entries get the same base address, so a
// single WebPeer answers for whichever connector the test builds. The requests below show which
// login belongs to whom: User5 goes out in the Munjane bodies, User4 in the MSoft ones. The text
// is stored in CP949.
void account(dqtest::TempProgramFolder &folder, const QString &base)
{
    folder.write("LOG/DQUSER.INI", dq::cp949::encode(QStringLiteral(
        "[SMS]\r\nUser5ID=shop\r\nUser5PASS=pw1\r\nUser4ID=ms\r\nUser4PASS=pw4\r\nDUPE=Y\r\n[SMSHOST]\r\nMunjane=%1\r\n"
        "MunjaneGroup=%1\r\nMSoft=%1\r\n").arg(base)));
}

// Builds n recipients with distinct numbers as long as n is at most 10000: the last four digits
// are i % 10000 padded with zeros, so i = 7 gives 0007 and i = 10000 would start again at 0000.
TSmsBlock block(int n)
{
    TSmsBlock b;
    for (int i = 0; i < n; ++i)
        b.Recipients.append({"", QStringLiteral("010-1000-%1").arg(i % 10000, 4, 10, QLatin1Char('0')), QStringLiteral("고객"), "", " "});
    // The count is a field of its own beside the list, so it has to be set to match the recipients
    // appended above.
    b.RecipientCount = n;
    return b;
}

} // namespace

TEST(SmsMunjane, LoginBalanceAndSingleBody)
{
    dqtest::TempProgramFolder folder;
    // Each path has its own queue of answers, used in order. The second balance answer, with zeros
    // for the prices, is there for the m.balance() call at the end of the test.
    WebPeer peer({{"/csmember/Login_proc.asp", {"1|C123|X"}},
                  {"/csmember/CashCheck_proc.asp", {"1|10000|18.5|45|110|3", "1|0|0|0|0|0"}},
                  {"/csmember/SendMsg_Proc.asp", {"1|ok|0"}}});
    ASSERT_TRUE(peer.ok());
    account(folder, peer.base());
    dqtest::MessageRecorder rec;
    SmsPrompter p;
    MunjaneConnector m;
    ASSERT_TRUE(m.login(p, false));
    // The customer ID is everything after the first bar of the login answer, so a bar inside it
    // survives: "1|C123|X" gives "C123|X".
    EXPECT_EQ(m.customerId(), QString("C123|X"));
    m.showBalance(p);
    // The count is the balance divided by the SMS price with the fraction dropped: 10000 / 18.5 =
    // 540.54, shown as 540.
    EXPECT_EQ(m.labels().count, QString("540"));
    EXPECT_EQ(m.labels().cost, QString("10,000"));
    ASSERT_EQ(rec.messages.size(), 1);
    EXPECT_TRUE(rec.messages[0].startsWith(QStringLiteral("사용 가능한 금액 : 10,000    무료 건수 : 3")));

    SmsJob job;
    job.kind = SmsKind::Lms;
    job.sender = "02-111-2222";
    job.receiver = "010-1234-5678";
    job.title = QStringLiteral("홍 길동");
    job.message = QStringLiteral("안녕 하세요*");
    // The vendor's form of a reserved time is digits only with seconds added: 2026.12.31 and 09:30
    // become 20261231093000 in dSendDate below.
    job.reservation = m.reservation(true, "2026.12.31", "09:30");
    EXPECT_TRUE(m.sendSingle(job, p));
    const auto sent = peer.requests("/csmember/SendMsg_Proc.asp");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].contentType, QString("application/x-www-form-urlencoded"));
    EXPECT_EQ(sent[0].userAgent, QString::fromLatin1(SmsWebForm::kUserAgent));
    // The whole body is compared, so field order counts too. Title and text are escaped from their
    // CP949 bytes, a space becomes "+", "*" stays as it is, and the title gains a newline (%0A) at
    // its end. The bar in cid goes out unescaped.
    EXPECT_EQ(sent[0].body, "sid=shop&spw=pw1&sRecv=010-1234-5678&sSend=02-111-2222&dSendDate=20261231093000&cid=C123|X"
                            "&sKind=LMS&sTitle=%C8%AB+%B1%E6%B5%BF%0A&sContent=%BE%C8%B3%E7+%C7%CF%BC%BC%BF%E4*");
    EXPECT_EQ(rec.messages.last(), QStringLiteral("LMS 전송을 완료하였습니다"));

    // A price of 0: failure message, prices of 1.
    m.balance(p);
    EXPECT_EQ(rec.messages.last(), QStringLiteral("현재 잔액조회가 안됩니다. 잠시후에 다시 시도하십시오"));
    EXPECT_EQ(m.smsPrice(), 1.0);
}

TEST(SmsMunjane, GroupBatchesReportARefusedBatch)
{
    dqtest::TempProgramFolder folder;
    // The middle one of the three group answers refuses its batch, while the first and last accept
    // theirs. That makes it visible whether sending goes on after a refusal and whether the
    // refusal is still reported at the end.
    WebPeer peer({{"/csmember/Login_proc.asp", {"1|C9"}},
                  {"/csmember/CashCheck_proc.asp", {"1|100000|10|30|0|0"}},
                  {"/csmember/SendGroupMsg_Proc.asp", {"1|500|0", "-3|cash|0", "1|1|0"}}});
    ASSERT_TRUE(peer.ok());
    account(folder, peer.base());
    dqtest::MessageRecorder rec;
    SmsPrompter p;
    MunjaneConnector m;
    ASSERT_TRUE(m.login(p, false));
    m.balance(p);
    // One recipient more than two full batches of 500, so the split has to produce a last batch
    // holding a single number.
    const TSmsBlock b = block(1001);
    SmsJob job;
    job.sender = "0212345678";
    job.message = "hi";
    job.block = &b;
    job.expected = 1001;
    // One refused batch makes the whole group send return false, although the other two were
    // accepted.
    EXPECT_FALSE(m.sendGroup(job, p));
    const auto posts = peer.requests("/csmember/SendGroupMsg_Proc.asp");
    ASSERT_EQ(posts.size(), 3);
    QList<int> sizes;
    for (const auto &r : posts) {
        // Takes the text between "sRecv=" (6 characters long) and the next "&". The numbers in it
        // are joined by bars, so a batch holds one number more than it has bars.
        const QByteArray recv = r.body.mid(r.body.indexOf("sRecv=") + 6).split('&').first();
        sizes << int(recv.count('|')) + 1;
    }
    EXPECT_EQ(sizes, QList<int>({500, 500, 1}));
    ASSERT_FALSE(rec.messages.isEmpty());
    // The report gives the size of the refused batch and the vendor's raw answer, and must not
    // contain the word for "completed" anywhere.
    EXPECT_TRUE(rec.messages.last().contains(QStringLiteral("500개의 번호 : -3|cash|0"))) << rec.messages.last().toStdString();
    EXPECT_FALSE(rec.messages.last().contains(QStringLiteral("완료")));

    // MMS with a price of 0 cannot be compared with the balance and is refused.
    job.kind = SmsKind::Mms;
    job.picture = "x.jpg";
    EXPECT_FALSE(m.sendGroup(job, p));
    EXPECT_EQ(rec.messages.last(), SmsGroup::noPriceText());
    // Still the three posts from before: the refusal comes ahead of any request to the vendor.
    EXPECT_EQ(peer.requests("/csmember/SendGroupMsg_Proc.asp").size(), 3);
}

TEST(SmsMunjane, NoConnectionAndPictureUpload)
{
    dqtest::TempProgramFolder folder;
    // Nothing listens on a closed port, so each request fails to connect and the connector has to
    // work with an empty answer, seen as "<>" in the login message.
    account(folder, QStringLiteral("http://127.0.0.1:%1").arg(smstest::closedPort()));
    dqtest::MessageRecorder rec;
    SmsPrompter p;
    MunjaneConnector m;
    EXPECT_FALSE(m.login(p, false));
    EXPECT_TRUE(rec.messages.last().startsWith(QStringLiteral("***** 로그인(0) 반환값 오류 <> *********")));
    SmsJob job;
    job.sender = "0212345678";
    job.receiver = "01012345678";
    job.message = "hi";
    // Sending is tried even though the login failed, and reports the connection error with its own
    // code, -21, instead of repeating the login message.
    EXPECT_FALSE(m.sendSingle(job, p));
    EXPECT_EQ(rec.messages.last(), QStringLiteral("******** 기타전송실패(-21) 접속오류 ****************"));

    // A picture whose path holds Korean letters goes up from a copy in DOC.
    WebPeer peer({{"/csmember/csUpload.asp", {"1|remote.jpg"}}});
    ASSERT_TRUE(peer.ok());
    // The connector was built while the settings still named the closed port. The upload reaching
    // this peer shows that the address is read again when it is needed.
    account(folder, peer.base());
    folder.write(QStringLiteral("사진/꽃.jpg"), "JPEGDATA");
    // A fixed clock makes the name of the copy predictable. It is two-digit year, month, day,
    // hour, minute, second and milliseconds: 261214 090507 012.
    m.now = [] { return QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7, 12)); };
    EXPECT_EQ(m.uploadPicture(folder.file(QStringLiteral("사진/꽃.jpg"))), QString("remote.jpg"));
    EXPECT_TRUE(QFile::exists(folder.file("DOC/261214090507012.jpg")));
    const auto up = peer.requests("/csmember/csUpload.asp");
    ASSERT_EQ(up.size(), 1);
    EXPECT_TRUE(up[0].contentType.startsWith("multipart/form-data"));
    EXPECT_TRUE(up[0].body.contains("name=\"FILE\""));
    EXPECT_TRUE(up[0].body.contains("Content-Type: application/unknown"));
    EXPECT_TRUE(up[0].body.contains("JPEGDATA"));
}

TEST(SmsMSoft, BodiesPricesAndCodes)
{
    dqtest::TempProgramFolder folder;
    // The send queue serves two parts of the test: "OK" answers the single message, and the
    // remaining three answer the three members of the group, one each.
    WebPeer peer({{"/member/Login_proc.asp", {"1"}},
                  {"/member/CashCheck_proc.asp", {"1000"}},
                  {"/member/price_proc.asp", {"20|50|200", "0|0|0"}},
                  {"/sendmsg/SendMsg_Proc.asp", {"OK", "1", "-3", "1"}}});
    ASSERT_TRUE(peer.ok());
    account(folder, peer.base());
    dqtest::MessageRecorder rec;
    SmsPrompter p;
    MSoftConnector m;
    ASSERT_TRUE(m.login(p, false));
    m.balance(p);
    EXPECT_EQ(m.smsPrice(), 20);
    EXPECT_EQ(m.lmsPrice(), 50);
    EXPECT_EQ(m.mmsPrice(), 200);
    // 1000 of balance at 20 for an SMS gives 50 messages.
    EXPECT_EQ(m.labels().count, QString("50"));
    EXPECT_EQ(MSoftConnector::replyCode("-3"), -3);
    // An answer that is not a number becomes 0, which counts as a failure. The single send below
    // gets exactly this answer and shows the raw text in its message.
    EXPECT_EQ(MSoftConnector::replyCode("OK"), 0);

    SmsJob job;
    job.kind = SmsKind::Lms;
    job.sender = "0212345678";
    job.receiver = "010-1234-5678";
    job.title = QStringLiteral("홍 길동");
    job.message = "hi";
    job.reservation = m.reservation(true, "2026.12.31", "09:30");
    EXPECT_FALSE(m.sendSingle(job, p));
    EXPECT_EQ(rec.messages.last(), QStringLiteral("******** 전송실패: 알수없는 오류 (OK)"));
    // Unlike the Munjane body, the reserved time keeps its dashes and is escaped (a space as "+",
    // the colon as %3A), and the kind comes last.
    EXPECT_EQ(peer.requests("/sendmsg/SendMsg_Proc.asp")[0].body,
              "sid=ms&spw=pw4&sTitle=%C8%AB+%B1%E6%B5%BF%0A&sRecv=010-1234-5678&sSend=0212345678&sContent=hi"
              "&dSendDate=2026-12-31+09%3A30&sKind=LMS");

    // A group of three where the second answers -3: 3 sent, 1 failure, one request each.
    const TSmsBlock b = block(3);
    SmsJob g;
    g.sender = "0212345678";
    g.message = "hi .NAME";
    g.block = &b;
    g.expected = 3;
    EXPECT_FALSE(m.sendGroup(g, p));
    // The number in brackets is the size of the group, not the count of accepted messages: three
    // were posted, and the second one is counted in the error line.
    EXPECT_TRUE(rec.messages.last().startsWith(QStringLiteral("단체발송을 완료하였습니다 ( 3 )\r\r1개의 자료가 전송시에 오류가 발생하였습니다")));
    const auto posts = peer.requests("/sendmsg/SendMsg_Proc.asp");
    // One request from the single send plus three from the group, so the -3 for the second
    // recipient did not stop the third.
    ASSERT_EQ(posts.size(), 4);
    // Index 0 is the earlier LMS, so index 1 is the first group member. ".NAME" has been replaced
    // by the recipient's name in CP949 (%B0%ED%B0%B4). An SMS without a reservation carries
    // neither sTitle nor dSendDate.
    EXPECT_EQ(posts[1].body, "sid=ms&spw=pw4&sRecv=010-1000-0000&sSend=0212345678&sContent=hi+%B0%ED%B0%B4&sKind=SMS");

    // Prices of 0: the count shows "-" and a group is refused.
    m.balance(p);
    EXPECT_EQ(m.labels().count, QString("-"));
    EXPECT_FALSE(m.sendGroup(g, p));
    EXPECT_EQ(rec.messages.last(), SmsGroup::noPriceText());
}

TEST(SmsMSoft, PictureByActiveFtp)
{
    dqtest::TempProgramFolder folder;
    QTemporaryDir root;
    auto ftp = smstest::startFtpServer(root.path(), "ftpuser", "kwn5093");
    ASSERT_TRUE(ftp->ok()) << ftp->errorText().toStdString();
    WebPeer peer({{"/sendmsg/SendMMS_Proc.asp", {"5"}}});
    ASSERT_TRUE(peer.ok());
    account(folder, peer.base());
    // The picture goes by FTP and the message by HTTP, so the FTP host is a separate setting and
    // needs the port the server was given.
    SmsSettings::setHost("MSoftFtp", QStringLiteral("127.0.0.1:%1").arg(ftp->port()));
    folder.write("pic.jpg", QByteArray(3000, 'J'));
    dqtest::MessageRecorder rec;
    SmsPrompter p;
    MSoftConnector m;
    // The uploaded file is named from this clock, to the second: "test" followed by 261214090507.
    m.now = [] { return QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7)); };
    SmsJob job;
    job.kind = SmsKind::Mms;
    job.sender = "0212345678";
    job.receiver = "01012345678";
    job.title = "t";
    job.message = "hi";
    job.picture = folder.file("pic.jpg");
    // The answer is "5", not "1", and the send still succeeds, whereas the 0 and -3 of the test
    // above were failures.
    EXPECT_TRUE(m.sendSingle(job, p));
    // The full 3000 bytes have to arrive; a file that merely exists could have been cut short.
    EXPECT_EQ(QFileInfo(root.path() + "/test261214090507.jpg").size(), 3000);
    EXPECT_TRUE(peer.requests("/sendmsg/SendMMS_Proc.asp")[0].body.endsWith("&sFile=test261214090507.jpg"));

    // The FTP account is a setting of the data folder: a wrong one fails the upload.
    folder.write("LOG/DQSMSKEY.INI", "[MSoft]\r\nFtpPass=wrong\r\n");
    EXPECT_FALSE(m.sendSingle(job, p));
    EXPECT_EQ(rec.messages.last(), QStringLiteral("******** 전송실패: 사진첨부 전송실패 *************"));
    // The count stays at the one request of the first send: when the upload fails, no message is
    // posted that would name a picture the vendor does not have.
    EXPECT_EQ(peer.requests("/sendmsg/SendMMS_Proc.asp").size(), 1);
}

#include "Dataset.h"
#include "IniFile.h"
#include "MessagingWindows.h"
#include "uDQSmsWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// The vendor's stand-in for a group send, the account pointed at it with a sender number,
// and two customers with mobile numbers to send to.
struct GroupSendPeer {
    explicit GroupSendPeer(dqtest::TempProgramFolder &folder)
        : peer({{"/csmember/Login_proc.asp", {"1|C9"}},
                {"/csmember/CashCheck_proc.asp", {"1|100000|10|30|0|0"}},
                {"/csmember/SendGroupMsg_Proc.asp", {"1|2|0"}}})
    {
        account(folder, peer.base());
        // These two keys are added after account() has written the file, so that they stand beside
        // the login and host entries.
        dq::IniFile(folder.file("LOG/DQUSER.INI")).writeString("SMS", "OKTele", "Y");
        dq::IniFile(folder.file("LOG/DQUSER.INI")).writeString("SMS", "UserTele", "0212345678");
        using dq::xbase::Dataset;
        created = Dataset::create(folder.path(), "DQM.DBF", {{"DQM01", 'C', 20}, {"DQM12", 'C', 14}}).isOk();
        dqm.setFolder(folder.path());
        dqm.setTableName("DQM.DBF");
        created = created && dqm.open();
        // One number is stored without dashes and one with them, so a test can check that both
        // reach the vendor in the dashed form.
        for (const char *phone : {"01011112222", "010-3333-4444"}) {
            // Each step feeds into created, so a failed create, open or append shows up in ok()
            // before a test relies on the two rows.
            created = created && dqm.appendBlank();
            dqm.setField("DQM01", QStringLiteral("고객"));
            dqm.setField("DQM12", phone);
            dqm.unlockRecord();
        }
    }
    bool ok() const { return peer.ok() && created; }
    // The dispatcher's request for a group send to both customers.
    void sendGroup()
    {
        // Name and Phone hold the names of table fields, not values; the recipients come from the
        // rows of the table that is passed along.
        TxSMS group;
        group.Mode = "A";
        group.Table = &dqm;
        group.Name = "DQM01";
        group.Phone = "DQM12";
        xSmsSend(group);
    }

    // The constructor's initialiser list starts the peer, so its address is known by the time the
    // constructor body writes it into the settings.
    WebPeer peer;
    dq::xbase::Dataset dqm;
    bool created = false;
};

} // namespace

// The window came up before the account was set (its login failed then); a group sent later
// asks for the balance itself instead of weighing the group against nothing.
TEST(SmsMunjane, GroupSendAsksForTheBalanceItNeeds)
{
    dqtest::TempProgramFolder folder;
    folder.write("LOG/DQUSER.INI", "[SMS]\r\nSMS=5\r\n");
    dqtest::MessageRecorder rec;
    TFormDQSmsMunjane window;
    xSmsSetTargets([&window](const QString &choice) -> SmsVendorTarget * { return choice == "5" ? &window : nullptr; });
    TxSMS none;
    none.Mode = "N";
    xSmsSend(none);
    ASSERT_TRUE(window.isVisible());
    ASSERT_FALSE(rec.messages.isEmpty()) << "no account yet: the login at showing fails";

    GroupSendPeer send(folder);
    ASSERT_TRUE(send.ok());
    WebPeer &peer = send.peer;
    send.sendGroup();
    ASSERT_EQ(window.xEditTo->text(), QStringLiteral("단체발송(2)"));
    window.MemoMessage->setFocus();
    QTest::keyClicks(window.MemoMessage, "hello");
    // Drops the messages of the failed login, so that what is checked below comes from the send
    // alone.
    rec.messages.clear();
    QTest::mouseClick(window.SpeedButtonSendOK, Qt::LeftButton);

    const auto posts = peer.requests("/csmember/SendGroupMsg_Proc.asp");
    ASSERT_EQ(posts.size(), 1) << rec.messages.join(" / ").toStdString();
    EXPECT_TRUE(posts[0].body.contains("sRecv=010-1111-2222|010-3333-4444&")) << posts[0].body.toStdString();
    EXPECT_FALSE(peer.requests("/csmember/CashCheck_proc.asp").isEmpty());
    ASSERT_FALSE(rec.messages.isEmpty());
    EXPECT_TRUE(rec.messages.last().startsWith(QStringLiteral("단체발송을 완료하였습니다 ( 2 )"))) << rec.messages.last().toStdString();
    // 100000 of balance at 10 for an SMS, taken from the balance answer that the send itself asked
    // for.
    EXPECT_EQ(window.LabelCount->text(), QString("10,000"));
    window.close();
    // The lambda set above refers to the local window, so other targets have to take its place
    // before the window is destroyed.
    installSmsTargets();
}

// A group LMS sent with the title box blank goes out under a title made from its first two
// lines; the next message, with the box still blank to the user, gets its own.
TEST(SmsMunjane, AMadeUpTitleIsNotKeptForTheNextMessage)
{
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder rec;
    GroupSendPeer send(folder);
    ASSERT_TRUE(send.ok());
    // Written after GroupSendPeer, whose constructor writes the same file through account().
    dq::IniFile(folder.file("LOG/DQUSER.INI")).writeString("SMS", "SMS", "5");
    TFormDQSmsMunjane window;
    xSmsSetTargets([&window](const QString &choice) -> SmsVendorTarget * { return choice == "5" ? &window : nullptr; });

    // A Hangul syllable takes two bytes in CP949, so fifty of them alone make 100 bytes.
    const QString tail = QString(50, QChar(0xAC00)); // past 90 bytes: an LMS
    const QStringList texts = {QStringLiteral("첫소식\n여름세일\n") + tail, QStringLiteral("둘째소식\n겨울세일\n") + tail};
    const QStringList titles = {QStringLiteral("첫소식여름세일"), QStringLiteral("둘째소식겨울세일")};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        send.sendGroup();
        ASSERT_TRUE(window.isVisible());
        // On the second pass this is the check that matters: the title made up for the first
        // message must not have been left in the box.
        EXPECT_TRUE(window.xEditHead->text().isEmpty()) << window.xEditHead->text().toStdString();
        window.MemoMessage->setPlainText(texts[i]);
        ASSERT_TRUE(window.RadioButtonMMS->isChecked());
        QTest::mouseClick(window.SpeedButtonSendOK, Qt::LeftButton);
        const auto posts = send.peer.requests("/csmember/SendGroupMsg_Proc.asp");
        ASSERT_EQ(posts.size(), i + 1) << rec.messages.join(" / ").toStdString();
        // The made-up title is the first two lines joined with nothing between them, then encoded,
        // with the newline the vendor's titles carry (%0A) at its end.
        EXPECT_TRUE(posts[i].body.contains("sTitle=" + SmsWebForm::encode(titles[i]) + "%0A&")) << posts[i].body.toStdString();
        window.close();
    }
    installSmsTargets();
}
