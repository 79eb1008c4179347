/*
 * Edits the SMS account settings of this PC on three tabs: vendor and logins, send options, and
 * vendor addresses. showEvent() loads the stored values into the widgets, values() collects them
 * again, and saveAndClose() stores the result. The arrays of row widgets share one index with the
 * ids and passwords in SmsAccountValues, and Hosts follows the order of hostFields(), so these
 * orders must change together.
 */
#include "uDQSmsHelp.h"

#include "OpenUrl.h"
#include "SmsSettings.h"
#include "xModule.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

TFormDQSmsHelp::TFormDQSmsHelp(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral(" 문자메시지 회원가입 "));
    auto *top = new QVBoxLayout(this);
    top->addWidget(PageControl1 = new QTabWidget);
    auto *page1 = new QWidget;
    auto *g = new QGridLayout(page1);
    // Shared by both loops below: the five note lines take grid rows 0 to 4, and the five accounts
    // follow in rows 5 to 9.
    int r = 0;
    for (const char *t : {"문자메시지를 보내려면 아래의 한곳을 선택하여 회원가입을 하셔야 합니다.",
                          "홈페이지에서 직접 회원가입을 하면 안되고 반드시 아래의 [회원가입]버튼을 클릭하여",
                          "회원가입을 하셔야만 됩니다.",
                          "회원가입을 하고 부여받은 아이디와 패스워드를 입력하고 [ 확인 ] 버튼을 클릭하면",
                          "정상적으로 문자메시지 기능을 사용할 수 있습니다."})
        g->addWidget(new QLabel(QString::fromUtf8(t)), r++, 0, 1, 6);
    const char *captions[5] = {"1. 슈어엠 ", "2. 엠소프트 ", "3. 슈어엠2", "4. 나무넷", "5. 문자네2012 "};
    for (int i = 0; i < 5; ++i, ++r) {
        QString caption = QString::fromUtf8(captions[i]);
        // A vendor that cannot be used is only marked in its caption; its row can still be chosen
        // and filled in.
        if (!SmsAccountSettings::available(i))
            caption += QStringLiteral(" (이 프로그램에서 사용불가)");
        // The radio buttons have the same parent page, so Qt lets only one of them be checked at a
        // time.
        g->addWidget(Rows[i] = new QRadioButton(caption), r, 0);
        g->addWidget(new QLabel(QStringLiteral("아 이 디")), r, 1);
        g->addWidget(Ids[i] = new QLineEdit, r, 2);
        g->addWidget(new QLabel(QStringLiteral("패스워드")), r, 3);
        g->addWidget(Passwords[i] = new QLineEdit, r, 4);
        Passwords[i]->setEchoMode(QLineEdit::Password);
        static const char *const joinNames[5] = {"SpeedButtonSJoin1", "SpeedButton4Join", "SpeedButtonSJoin2",
                                                 "SpeedButtonNJoin", "SpeedButtonSJoin5"};
        Joins[i] = new QPushButton(QStringLiteral("회원가입"));
        Joins[i]->setObjectName(QLatin1String(joinNames[i]));
        Joins[i]->setAutoDefault(false);
        Joins[i]->setEnabled(i < 2); // the third opens with F3; the last two take no new members
        g->addWidget(Joins[i], r, 5);
        // The row number is captured by value, because i has moved on by the time a button is
        // clicked.
        connect(Joins[i], &QPushButton::clicked, this, [this, i] { openSignUp(i); });
    }
    PageControl1->addTab(page1, QStringLiteral(" 1.회원가입 및 로그인 "));
    auto *page2 = new QWidget;
    auto *v = new QVBoxLayout(page2);
    auto *tele = new QHBoxLayout;
    tele->addWidget(CheckBoxOKTele = new QCheckBox(QStringLiteral("1. 문자메시지 전송시에 보내는사람 전화번호를")));
    tele->addWidget(xEditUserTele = new QLineEdit);
    tele->addWidget(new QLabel(QStringLiteral("로 지정합니다")));
    v->addLayout(tele);
    v->addWidget(CheckBoxAnsw = new QCheckBox(QStringLiteral("2. 전송버튼 클릭시에 \"확실히 전송하겠습니까 ?\" 라고 재확인합니다")));
    v->addWidget(CheckBoxDupe = new QCheckBox(QStringLiteral("3. 단체발송목록에서 중복된 전화번호는 제외합니다")));
    v->addStretch();
    PageControl1->addTab(page2, QStringLiteral(" 2. 기본설정 "));
    auto *page3 = new QWidget;
    auto *h = new QGridLayout(page3);
    h->addWidget(new QLabel(QStringLiteral("문자메시지 업체에서 안내받은 주소를 입력하십시오. ( 예: http://sms.example.co.kr:8080 )")), 0, 0, 1, 2);
    int hr = 1;
    for (const SmsSettings::HostField &f : SmsSettings::hostFields()) {
        auto *edit = new QLineEdit;
        edit->setObjectName(QStringLiteral("xEditHost") + QLatin1String(f.key));
        h->addWidget(new QLabel(QString::fromUtf8(f.label)), hr, 0);
        h->addWidget(edit, hr++, 1);
        // The position in this list is the only link between a box and its address; showEvent()
        // and values() both go by it.
        Hosts << edit;
    }
    h->setRowStretch(hr, 1);
    PageControl1->addTab(page3, QStringLiteral(" 3. 접속주소 "));
    auto *ok = new QPushButton(QStringLiteral("확인[Esc]"));
    ok->setObjectName("BitBtnOk");
    SpeedButtonHelp = new QPushButton(QStringLiteral("도움말[F1]"));
    SpeedButtonHelp->setObjectName("SpeedButtonHelp");
    SpeedButtonHelp->setAutoDefault(false);
    auto *bar = new QHBoxLayout;
    bar->addWidget(SpeedButtonHelp);
    bar->addStretch();
    bar->addWidget(ok);
    top->addLayout(bar);
    connect(SpeedButtonHelp, &QPushButton::clicked, this, [] { xHelpPage(QStringLiteral("u_cow194"), QStringLiteral("u")); });
    connect(ok, &QPushButton::clicked, this, &TFormDQSmsHelp::saveAndClose);
    // The last row is the choice until showEvent() loads the stored one, matching the fallback in
    // values().
    Rows[4]->setChecked(true);
}

void TFormDQSmsHelp::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    xApplyFormColor(this);
    const SmsAccountValues v = SmsAccountSettings::load();
    // Indexes Rows directly, so load() must return a row from 0 to 4.
    Rows[v.row]->setChecked(true);
    for (int i = 0; i < 5; ++i) {
        Ids[i]->setText(v.ids[i]);
        Passwords[i]->setText(v.passwords[i]);
    }
    xEditUserTele->setText(v.userTele);
    CheckBoxOKTele->setChecked(v.okTele);
    CheckBoxAnsw->setChecked(v.answ);
    CheckBoxDupe->setChecked(v.dupe);
    // value(i) gives an empty string when fewer addresses are stored than there are boxes, so the
    // extra boxes are simply blank.
    for (int i = 0; i < Hosts.size(); ++i)
        Hosts[i]->setText(v.hosts.value(i));
    PageControl1->setCurrentIndex(0);
}

SmsAccountValues TFormDQSmsHelp::values() const
{
    SmsAccountValues v;
    // Stays in force if no radio button is checked, so the row is always a valid index.
    v.row = 4;
    for (int i = 0; i < 5; ++i) {
        if (Rows[i]->isChecked())
            v.row = i;
        v.ids[i] = Ids[i]->text();
        v.passwords[i] = Passwords[i]->text();
    }
    v.userTele = xEditUserTele->text();
    v.okTele = CheckBoxOKTele->isChecked();
    v.answ = CheckBoxAnsw->isChecked();
    v.dupe = CheckBoxDupe->isChecked();
    for (QLineEdit *e : Hosts)
        v.hosts << e->text();
    return v;
}

void TFormDQSmsHelp::saveAndClose()
{
    // The values are stored as they stand, without a check of ids, passwords or addresses.
    SmsAccountSettings::save(values());
    accept();
}

void TFormDQSmsHelp::openSignUp(int row)
{
    QString key;
    // An empty page means the vendor's address is not set; key then names the setting, so that the
    // message can tell the user which one to fill in.
    const QString page = SmsAccountSettings::signUpPage(row, &key);
    if (page.isEmpty()) {
        xMessage(SmsSettings::hostMissingText(key));
        return;
    }
    if (!xOpenUrl(QUrl(page)))
        xMessage(QStringLiteral("회원가입 홈페이지에 연결할 수 없습니다.\r\r") + page);
}

void TFormDQSmsHelp::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F3) {
        // Opens sign-up for the third vendor. Nothing here disables the button again, so it stays
        // on for as long as this dialog object lives.
        Joins[2]->setEnabled(true);
        return;
    }
    // Taken before QDialog sees it, since its own Esc would reject and lose the changes. Here Esc
    // saves, as the OK button does; the title bar's close button still rejects without saving.
    if (event->key() == Qt::Key_Escape) {
        saveAndClose();
        return;
    }
    QDialog::keyPressEvent(event);
}
