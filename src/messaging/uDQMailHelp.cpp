/*
 * Edits the stored SMTP account and tries it out. showEvent copies the stored account into the
 * fields, account() gathers them again, and both the SMTP test and saveAndClose work from that
 * copy. The test therefore uses what is typed, saved or not. The confirm button and Esc both save
 * and accept, which tells a caller that the account may have changed.
 */
#include "uDQMailHelp.h"

#include "xModule.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
const QString kTestSubject = QStringLiteral("나의 메일주소로 메모장의 내용을 보내봅니다");
}

TFormDQMailHelp::TFormDQMailHelp(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral(" 이메일 회원가입 및 이용안내"));
    auto *top = new QVBoxLayout(this);
    auto *g = new QGridLayout;
    // The two arrays run in parallel: index i pairs a label with its field and is also the grid
    // row. A new setting needs an entry at the same place in both, and a larger loop bound.
    const char *labels[5] = {"SMTP 서 버 명", "SMTP 포트번호", "회원 아 이 디", "회원 비밀번호", "나의 메일주소"};
    // Addresses of the members, so that the loop below can create the fields and assign the
    // members in one step.
    QLineEdit **edits[5] = {&xEditMail_Site, &xEditMail_Port, &xEditMail_User, &xEditMail_Pass, &xEditMail_Addr};
    for (int i = 0; i < 5; ++i) {
        g->addWidget(new QLabel(QString::fromUtf8(labels[i])), i, 0);
        g->addWidget(*edits[i] = new QLineEdit, i, 1);
    }
    xEditMail_Pass->setEchoMode(QLineEdit::Password);
    top->addLayout(g);
    top->addWidget(new QLabel(kTestSubject));
    top->addWidget(MemoMail = new QPlainTextEdit(QStringLiteral(
                       "<pre>\n안녕하세요 ?\n프로그램에서 직접 메일보내기 테스트중입니다.\n오늘 하루도 멋지게 보내세요 !\n"
                       "<font size=2 color=red> html 의 태그도 사용 가능합니다 </font>\n</pre>")));
    auto *buttons = new QHBoxLayout;
    auto *test = new QPushButton(QStringLiteral("SMTP 방식"));
    auto *look = new QPushButton(QStringLiteral("아웃룩(OutLook) 방식"));
    auto *ok = new QPushButton(QStringLiteral("확인[Esc]"));
    for (QPushButton *b : {test, look, ok})
        buttons->addWidget(b);
    top->addLayout(buttons);
    connect(test, &QPushButton::clicked, this, [this] { xMessage(sendTest()); });
    connect(look, &QPushButton::clicked, this, [this] {
        // Each part is percent-encoded by itself, so that a "&" or a line break in the text cannot
        // end its field: "a&b" goes out as "a%26b".
        QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + QUrl::toPercentEncoding(xEditMail_Addr->text().trimmed())
                                       + QStringLiteral("?subject=") + QUrl::toPercentEncoding(kTestSubject)
                                       + QStringLiteral("&Body=") + QUrl::toPercentEncoding(MemoMail->toPlainText())));
    });
    connect(ok, &QPushButton::clicked, this, &TFormDQMailHelp::saveAndClose);
}

void TFormDQMailHelp::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    xApplyFormColor(this);
    const MailAccount a = MailAccount::load();
    xEditMail_Site->setText(a.site);
    xEditMail_Port->setText(a.port);
    xEditMail_User->setText(a.user);
    xEditMail_Pass->setText(a.pass);
    xEditMail_Addr->setText(a.addr);
}

// The fields exactly as typed; sendTest trims its own copy.
MailAccount TFormDQMailHelp::account() const
{
    MailAccount a;
    a.site = xEditMail_Site->text();
    a.port = xEditMail_Port->text();
    a.user = xEditMail_User->text();
    a.pass = xEditMail_Pass->text(); // as typed: a password's capitals matter
    a.addr = xEditMail_Addr->text();
    return a;
}

// Sender and recipient are the same address, so a successful test arrives in the user's own
// mailbox. On failure the error text from send is put after the prefix.
QString TFormDQMailHelp::sendTest()
{
    const MailAccount a = account();
    dq::SmtpAccount s;
    s.host = a.site.trimmed();
    s.port = xStrToInt(a.port);
    s.user = a.user.trimmed();
    s.password = a.pass.trimmed();
    dq::MailMessage m;
    m.fromAddress = a.addr.trimmed();
    m.toAddress = a.addr.trimmed();
    m.subject = kTestSubject;
    m.html = MemoMail->toPlainText();
    m.charset = "UTF-8";
    QString error;
    return dq::SmtpClient::send(s, m, &error) ? QStringLiteral("성공적으로 메일을 보냈습니다") : QStringLiteral("실패 : ") + error;
}

void TFormDQMailHelp::saveAndClose()
{
    account().save();
    accept();
}

void TFormDQMailHelp::keyPressEvent(QKeyEvent *event)
{
    // QDialog would answer Esc with reject, which drops the typed account and gives the caller no
    // Accepted result to reload on.
    if (event->key() == Qt::Key_Escape) {
        saveAndClose();
        return;
    }
    QDialog::keyPressEvent(event);
}
