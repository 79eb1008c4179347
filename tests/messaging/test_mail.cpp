// E-mail sending against a local SMTP sink the test starts (aiosmtpd, login without TLS).
#include "Cp949.h"
#include "MailSendLogic.h"
#include "SmsFixture.h"
#include "SmtpClient.h"
#include "TestSupport.h"
#include "uDQMailSend.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QTimeZone>
#include <QTimer>
#include <QUrl>
#include "uProgressTerm.h"
#include "xModule.h"
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const char kSmtpScript[] = R"(
import sys, os, time, socket
from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword
out, user, pw = sys.argv[1], sys.argv[2], sys.argv[3]
s = socket.socket(); s.bind(('127.0.0.1', 0)); port = s.getsockname()[1]; s.close()
class Handler:
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.startswith('refuse'):
            return '550 no such user here'
        envelope.rcpt_tos.append(address)
        return '250 OK'
    async def handle_DATA(self, server, session, envelope):
        n = len(os.listdir(out))
        with open(os.path.join(out, 'm%03d.eml' % n), 'wb') as f:
            f.write(('PEER %s\n' % session.peer[1]).encode())
            f.write(envelope.original_content or envelope.content)
        return '250 OK'
def auth(server, session, envelope, mechanism, data):
    with open(os.path.join(out, 'auth.txt'), 'a') as f:
        f.write(mechanism + '\n')
    ok = isinstance(data, LoginPassword) and data.login.decode() == user and data.password.decode() == pw
    return AuthResult(success=ok, handled=False)
c = Controller(Handler(), hostname='127.0.0.1', port=port, authenticator=auth, auth_require_tls=False)
c.start()
print(port, flush=True)
while True:
    time.sleep(3600)
)";

struct Sink {
    QTemporaryDir scripts, out;
    std::unique_ptr<smstest::LocalServer> server;
    Sink()
    {
        const QString path = scripts.path() + "/smtp_sink.py";
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(kSmtpScript);
        f.close();
        server = std::make_unique<smstest::LocalServer>(path, QStringList{out.path(), "me@shop.kr", "Pa55Word"});
    }
    // The AUTH mechanisms the client chose, one per login.
    QStringList mechanisms() const
    {
        QFile f(out.path() + "/auth.txt");
        f.open(QIODevice::ReadOnly);
        return QString::fromLatin1(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    QList<QByteArray> messages() const
    {
        QList<QByteArray> list;
        for (const QString &n : QDir(out.path()).entryList({"*.eml"}, QDir::Files, QDir::Name)) {
            QFile f(out.path() + "/" + n);
            f.open(QIODevice::ReadOnly);
            list << f.readAll();
        }
        return list;
    }
};

// A listening socket on 127.0.0.1 nobody accepts on: a connection is made and no greeting
// ever comes.
struct SilentServer {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int port = 0;
    SilentServer()
    {
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof at;
        if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&at), sizeof at) == 0 && ::listen(fd, 4) == 0
            && ::getsockname(fd, reinterpret_cast<sockaddr *>(&at), &length) == 0)
            port = ntohs(at.sin_port);
    }
    ~SilentServer()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

MailAccount account(int port, const QString &pass)
{
    MailAccount a;
    a.site = "127.0.0.1";
    a.port = QString::number(port);
    a.user = "me@shop.kr";
    a.pass = pass;
    a.addr = "me@shop.kr";
    return a;
}

} // namespace

TEST(Mail, SendAllFailureListAndWireBytes)
{
    dqtest::TempProgramFolder folder;
    Sink sink;
    ASSERT_TRUE(sink.server->ok()) << sink.server->errorText().toStdString();
    const QList<MailRow> rows = {{"kim@example.com", QStringLiteral("김철수")},
                                 {"no-at-sign", QStringLiteral("이")},
                                 {"refuse@example.com", QStringLiteral("박")},
                                 {"lee@example.com", QStringLiteral("이영희")}};
    const QString failures = folder.file("LOG/ZVERR.TXT");
    const MailSendLogic::RunResult r = MailSendLogic::sendAll(rows, account(sink.server->port(), "Pa55Word"),
                                                              QStringLiteral("안내 말씀"), QStringLiteral("<b>반갑습니다</b>"), failures);
    EXPECT_EQ(r.sent, 2);
    EXPECT_EQ(r.failed, 1);
    EXPECT_EQ(r.blank, 995);
    EXPECT_EQ(r.summary, QStringLiteral("2명에게 성공적으로 메일을 보냈습니다\r\n실패 : 1\r\n공백 : 995"));
    QFile f(failures);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(dq::cp949::decode(f.readAll()),
              QStringLiteral("[실패]     3 박 - refuse@example.com\r\n\r\n") + r.summary + QStringLiteral("\r\n\r\n"));

    const QList<QByteArray> got = sink.messages();
    ASSERT_EQ(got.size(), 2);
    // One connection per message: the client ports differ.
    EXPECT_NE(got[0].left(got[0].indexOf('\n')), got[1].left(got[1].indexOf('\n')));
    const QByteArray &m = got[0];
    // The server offers LOGIN and PLAIN: LOGIN is chosen.
    EXPECT_EQ(sink.mechanisms().value(0), "LOGIN");
    EXPECT_TRUE(m.contains("Content-Type: text/html; charset=euc-kr"));
    EXPECT_TRUE(m.contains("Subject: =?euc-kr?B?" + dq::cp949::encode(QStringLiteral("안내 말씀")).toBase64() + "?="));
    EXPECT_TRUE(m.contains("To: \"=?euc-kr?B?" + dq::cp949::encode(QStringLiteral("김철수")).toBase64() + "?=\" <kim@example.com>"));
    const QByteArray body = m.mid(m.indexOf("\r\n\r\n") + 4).trimmed();
    EXPECT_EQ(QByteArray::fromBase64(body), dq::cp949::encode(QStringLiteral("<b>반갑습니다</b>")));

    // A wrong password fails every row.
    const MailSendLogic::RunResult bad = MailSendLogic::sendAll(rows, account(sink.server->port(), "pa55word"), "t", "b", failures);
    EXPECT_EQ(bad.sent, 0);
    EXPECT_EQ(bad.failed, 3);
    EXPECT_EQ(sink.messages().size(), 2);
}

TEST(Mail, MailtoIsEncodedAndWindowRows)
{
    dqtest::TempProgramFolder folder;
    const QString link = MailSendLogic::mailtoLink("me@shop.kr", "a&bcc=x@evil.com", QStringLiteral("본문"),
                                                   {{"a@b.c", ""}, {"", ""}});
    EXPECT_TRUE(link.startsWith("mailto:me%40shop.kr?subject=a%26bcc%3Dx%40evil.com&Body=%EB"));
    EXPECT_TRUE(link.endsWith("&bcc=a%40b.c;" + QString(";").repeated(89)));

    TFormDQMailSend w;
    w.Mode = "P";
    w.Name = QStringLiteral("홍길동");
    w.Address = "hong@example.com";
    w.show();
    EXPECT_EQ(w.MyGrid->rowCount(), 998);
    EXPECT_EQ(w.MyGrid->item(0, 1)->text(), QString("hong@example.com"));
    EXPECT_EQ(w.MyGrid->item(1, 0)->text(), QString("    2"));
    w.grab().save(dqtest::buildOutputFolder() + "/mail_window.png");
    w.close();
}

#include "uDQMailHelp.h"

#include <QLineEdit>

TEST(Mail, AccountWindowKeepsThePasswordAsTypedAndTests)
{
    dqtest::TempProgramFolder folder;
    Sink sink;
    ASSERT_TRUE(sink.server->ok());
    TFormDQMailHelp w;
    w.show();
    EXPECT_EQ(w.xEditMail_Pass->echoMode(), QLineEdit::Password);
    EXPECT_EQ(w.xEditMail_Port->text(), QString("25"));
    EXPECT_EQ(w.xEditMail_Pass->text(), QString("4726"));
    w.xEditMail_Site->setText("127.0.0.1");
    w.xEditMail_Port->setText(QString::number(sink.server->port()));
    w.xEditMail_User->setText("me@shop.kr");
    w.xEditMail_Pass->setText("Pa55Word");
    w.xEditMail_Addr->setText("me@shop.kr");
    EXPECT_EQ(w.sendTest(), QStringLiteral("성공적으로 메일을 보냈습니다"));
    ASSERT_EQ(sink.messages().size(), 1);
    EXPECT_TRUE(sink.messages()[0].contains("charset=UTF-8"));
    w.saveAndClose();
    EXPECT_EQ(MailAccount::load().pass, QString("Pa55Word"));
}

#include "MessageRecorder.h"

#include <QPushButton>
#include <QTest>

// The end of a run: the summary when nothing failed; after a failure the failure list is
// opened, and a desktop that cannot open it gets the rows that failed and where the list lies.
TEST(Mail, SendButtonOpensTheFailureListAfterAFailure)
{
    dqtest::TempProgramFolder folder;
    Sink sink;
    ASSERT_TRUE(sink.server->ok()) << sink.server->errorText().toStdString();
    account(sink.server->port(), "Pa55Word").save();
    dqtest::MessageRecorder messages;
    dqtest::UrlRecorder urls;
    const QList<QUrl> &opened = urls.opened;
    TFormDQMailSend w;
    w.Open("N");
    ASSERT_TRUE(w.SpeedButtonSend->isEnabled());
    const QList<std::pair<QString, QString>> typed = {{"kim@example.com", QStringLiteral("김철수")},
                                                     {"refuse@example.com", QStringLiteral("박")},
                                                     {"refuse2@example.com", QStringLiteral("최")}};
    for (int i = 0; i < typed.size(); ++i) {
        w.MyGrid->item(i, 1)->setText(typed[i].first);
        w.MyGrid->item(i, 2)->setText(typed[i].second);
    }
    QTest::mouseClick(w.SpeedButtonSend, Qt::LeftButton);
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join("|").toStdString();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(w.failureFile()));
    QFile list(w.failureFile());
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_TRUE(dq::cp949::decode(list.readAll()).contains(QStringLiteral("[실패]     2 박 - refuse@example.com")));

    // A desktop that cannot open the list: the outcome is shown in the program.
    urls.opens = false;
    QTest::mouseClick(w.SpeedButtonSend, Qt::LeftButton);
    ASSERT_EQ(messages.messages.size(), 1);
    const QString shown = messages.messages[0];
    EXPECT_TRUE(shown.startsWith(QStringLiteral("1명에게 성공적으로 메일을 보냈습니다\r\n실패 : 2\r\n공백 : 995"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("[실패]     3 최 - refuse2@example.com")));
    EXPECT_FALSE(shown.contains("kim@example.com"));
    EXPECT_TRUE(shown.contains(QDir::toNativeSeparators(w.failureFile())));
    EXPECT_EQ(sink.messages().size(), 2);

    // Without a failure the summary alone.
    w.MyGrid->item(1, 1)->setText(QString());
    w.MyGrid->item(2, 1)->setText(QString());
    QTest::mouseClick(w.SpeedButtonSend, Qt::LeftButton);
    ASSERT_EQ(messages.messages.size(), 2);
    EXPECT_EQ(messages.messages[1], QStringLiteral("1명에게 성공적으로 메일을 보냈습니다\r\n공백 : 997"));
    EXPECT_EQ(opened.size(), 2);
    w.close();
}

// A server that takes the connection and never answers: the run shows its progress, the
// windows keep working while it waits, and "작업중단" stops it without counting a failure.
TEST(Mail, ARunAgainstAServerThatNeverAnswersShowsProgressAndStopsOnCancel)
{
    dqtest::TempProgramFolder folder;
    SilentServer silent;
    ASSERT_GT(silent.port, 0);
    account(silent.port, "x").save();
    dqtest::MessageRecorder messages;
    TFormDQMailSend w;
    w.Open("N");
    w.MyGrid->item(0, 1)->setText("kim@example.com");
    w.MyGrid->item(1, 1)->setText("lee@example.com");
    QString title;
    bool mailWindowBusy = true;
    // The queue runs once before the first message goes; the next time it runs the client is
    // waiting for the server: read the progress window, see that the mail window still
    // answers, and press the stop button as the user would.
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *p = qobject_cast<TFormProgressTerm *>(top); p && p->isVisible()) {
                    title = p->GroupBoxTitle->title();
                    mailWindowBusy = !w.isVisible();
                    QTest::mouseClick(p->BitBtnStop, Qt::LeftButton);
                }
        });
    });
    QTest::mouseClick(w.SpeedButtonSend, Qt::LeftButton);
    EXPECT_TRUE(title.contains(QStringLiteral("메일을 보내는 중입니다"))) << title.toStdString();
    EXPECT_FALSE(mailWindowBusy);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0], QStringLiteral("메일을 보내지 않았습니다\r\n사용자가 전송을 중단하였습니다"));
    w.close();
}

// The run's own rule: keepWaiting is asked while the client waits for the server, and its
// "no" gives the message up (no failure counted) and ends the run.
TEST(Mail, AWaitGivenUpEndsTheRunWithoutAFailure)
{
    dqtest::TempProgramFolder folder;
    SilentServer silent;
    ASSERT_GT(silent.port, 0);
    int asked = 0, progressed = 0;
    MailSendLogic::RunControl control;
    control.keepWaiting = [&asked] { return ++asked < 4; };
    control.progress = [&progressed](int, int) { ++progressed; };
    const MailSendLogic::RunResult r = MailSendLogic::sendAll({{"kim@example.com", "k"}, {"lee@example.com", "l"}},
                                                              account(silent.port, "x"), "t", "b",
                                                              folder.file("LOG/ZVERR.TXT"), {}, control);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.sent, 0);
    EXPECT_EQ(r.failed, 0);
    EXPECT_EQ(progressed, 0);
    EXPECT_GE(asked, 4) << "asked once before the message and again while waiting for the greeting";
}

// A send given up while a silent server is waited for ends then, not at the transfer's
// time-out (an hour here: a wait for it would outlast the test's own limit).
TEST(Mail, AGivenUpSendEndsWithoutWaitingForTheServer)
{
    SilentServer silent;
    ASSERT_GT(silent.port, 0);
    dq::SmtpAccount a;
    a.host = "127.0.0.1";
    a.port = silent.port;
    a.timeoutMs = 3600 * 1000;
    int asked = 0;
    a.keepWaiting = [&asked] { return ++asked < 3; };
    dq::MailMessage m;
    m.fromAddress = "me@shop.kr";
    m.toAddress = "kim@example.com";
    m.subject = "t";
    m.html = "b";
    QString error;
    EXPECT_FALSE(dq::SmtpClient::send(a, m, &error));
    EXPECT_EQ(error, QStringLiteral("메일 전송을 중단하였습니다"));
    EXPECT_EQ(asked, 3);
}

// The number the window counts on (its progress bar's end) is the number of messages the run
// sends, and the summary's counts add up to them: a repeated address gets its own message,
// a blank or "@"-less address none.
TEST(Mail, TheCountsAreTheMessagesSent)
{
    dqtest::TempProgramFolder folder;
    const QList<MailRow> rows = {{"kim@example.com", "김"}, {"kim@example.com", "김"},  {"", "빈칸"},
                                 {"lee.example.com", "이"},  {" park@example.com ", "박"}, {"refuse@example.com", "최"}};
    EXPECT_EQ(MailSendLogic::toSend(rows), 4);
    QStringList sentTo;
    int lastTotal = -1, progressed = 0;
    MailSendLogic::RunControl control;
    control.progress = [&](int done, int total) {
        progressed = done;
        lastTotal = total;
    };
    const MailSendLogic::RunResult r = MailSendLogic::sendAll(
        rows, MailAccount(), "t", "b", folder.file("LOG/ZVERR.TXT"),
        [&](const dq::SmtpAccount &, const dq::MailMessage &m) {
            sentTo << m.toAddress;
            return !m.toAddress.startsWith("refuse");
        },
        control);
    EXPECT_EQ(sentTo, (QStringList{"kim@example.com", "kim@example.com", "park@example.com", "refuse@example.com"}));
    EXPECT_EQ(r.sent, 3);
    EXPECT_EQ(r.failed, 1);
    EXPECT_EQ(lastTotal, MailSendLogic::toSend(rows));
    EXPECT_EQ(progressed, MailSendLogic::toSend(rows));
    EXPECT_EQ(r.sent + r.failed + r.blank, MailSendLogic::kGridRows);
    EXPECT_TRUE(r.summary.startsWith(QStringLiteral("3명에게 성공적으로 메일을 보냈습니다\r\n실패 : 1"))) << r.summary.toStdString();
}

// The subject box keeps typed Latin letters in lower case; the message's Date ends in a
// numeric zone.
TEST(Mail, SubjectTypedInLowerCaseAndNumericDateZone)
{
    dqtest::TempProgramFolder folder;
    TFormDQMailSend w;
    w.Open("N");
    w.xEditTitle->clear();
    w.xEditTitle->setFocus();
    QTest::keyClicks(w.xEditTitle, "Hello WORLD");
    EXPECT_EQ(w.xEditTitle->text(), "hello world");
    w.close();
    dq::MailMessage m;
    m.fromAddress = "a@b.c";
    m.toAddress = "d@e.f";
    const QByteArray utc = dq::SmtpClient::compose(m, QDateTime(QDate(2024, 3, 5), QTime(9, 8, 7), QTimeZone::utc()));
    EXPECT_TRUE(utc.startsWith("Date: Tue, 05 Mar 2024 09:08:07 +0000\r\n")) << utc.left(40).toStdString();
    const QByteArray seoul = dq::SmtpClient::compose(m, QDateTime(QDate(2024, 3, 5), QTime(9, 8, 7), QTimeZone(9 * 3600)));
    EXPECT_TRUE(seoul.startsWith("Date: Tue, 05 Mar 2024 09:08:07 +0900\r\n"));
}

TEST(Mail, TheEndOfRunTextNamesAtMostTwentyFailedRows)
{
    MailSendLogic::RunResult r;
    r.sent = 0;
    r.failed = 25;
    r.summary = QStringLiteral("0명에게 성공적으로 메일을 보냈습니다\r\n실패 : 25");
    for (int i = 1; i <= 25; ++i)
        r.failures << QStringLiteral("[실패] %1 x - x%2@y").arg(QString::number(i).rightJustified(5), QString::number(i));
    const QString text = MailSendLogic::resultText(r, "/tmp/ZVERR.TXT");
    EXPECT_TRUE(text.contains(QStringLiteral("[실패]    20 x - x20@y")));
    EXPECT_FALSE(text.contains(QStringLiteral("x21@y")));
    EXPECT_TRUE(text.contains(QStringLiteral("... 외 5건")));
    r.failed = 0;
    r.failures.clear();
    EXPECT_EQ(MailSendLogic::resultText(r, "/tmp/ZVERR.TXT"), r.summary);
}
