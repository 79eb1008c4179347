/*
 * Decides at a program's start whether it may go on. The two start functions first see whether the
 * data folder asks for a login; if it does, askLogin() runs the window and then records the user.
 * The order inside is fixed: prepare() loads the user table, exec() shows the window, tryLogin()
 * closes it with Accepted or Rejected, and LoginSession::begin() writes the session. A false from
 * any of these steps means that the program must not start.
 */
#include "uDQLogin.h"

#include "LoginSession.h"
#include "xModule.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QVBoxLayout>

TFormDQLogin::TFormDQLogin(const QString &dataFolder, QWidget *parent)
    : QDialog(parent)
    , logic_(dataFolder)
{
    setWindowTitle(QStringLiteral(" 로그인"));
    auto *layout = new QVBoxLayout(this);
    LabelUser = new QLabel(QStringLiteral("등록된 아이디와 패스워드를 입력하십시오."), this);
    layout->addWidget(LabelUser);

    auto *grid = new QGridLayout;
    // Letters and digits only, as the user window takes them.
    const auto *allowed = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9]{0,14}")), this);
    EditUserID = new QLineEdit(this);
    EditUserID->setObjectName(QStringLiteral("EditUserID"));
    EditUserID->setValidator(allowed);
    EditUserPass = new QLineEdit(this);
    EditUserPass->setObjectName(QStringLiteral("EditUserPass"));
    EditUserPass->setValidator(allowed);
    EditUserPass->setEchoMode(QLineEdit::Password);
    grid->addWidget(new QLabel(QStringLiteral("아 이 디 (User ID)"), this), 0, 0);
    grid->addWidget(EditUserID, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("패스워드 (Password)"), this), 1, 0);
    grid->addWidget(EditUserPass, 1, 1);
    layout->addLayout(grid);

    auto *buttons = new QHBoxLayout;
    BitBtnOK = new QPushButton(QStringLiteral("확인[F12]"), this);
    BitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));
    BitBtnClose = new QPushButton(QStringLiteral("종료[Esc]"), this);
    BitBtnClose->setObjectName(QStringLiteral("BitBtnClose"));
    // In a dialog, Enter also clicks an auto-default button. With that off, Enter in the ID box
    // only moves on to the password box instead of trying the login while the password is still
    // empty.
    BitBtnOK->setAutoDefault(false);
    BitBtnClose->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(BitBtnOK);
    buttons->addWidget(BitBtnClose);
    layout->addLayout(buttons);

    connect(EditUserID, &QLineEdit::returnPressed, EditUserPass, [this] { EditUserPass->setFocus(); });
    connect(EditUserPass, &QLineEdit::returnPressed, this, &TFormDQLogin::tryLogin);
    connect(BitBtnOK, &QPushButton::clicked, this, &TFormDQLogin::tryLogin);
    connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::reject);
    new QShortcut(QKeySequence(Qt::Key_F12), this, this, &TFormDQLogin::tryLogin);
    resize(360, 150);
}

bool TFormDQLogin::prepare()
{
    if (logic_.load())
        return true;
    xMessage(logic_.message());
    return false;
}

void TFormDQLogin::showEvent(QShowEvent *event)
{
    xApplyFormColor(this);
    QDialog::showEvent(event);
    EditUserID->setFocus();
}

// Both texts are read before the password box is cleared, so each new try begins with an empty
// password whatever the result was. The judging is left to logic_; the result only decides here
// whether the window closes. After Wrong the whole ID is selected, so typing replaces it.
void TFormDQLogin::tryLogin()
{
    const DQLoginLogic::Result result = logic_.tryLogin(EditUserID->text(), EditUserPass->text());
    EditUserPass->clear();
    switch (result) {
    case DQLoginLogic::Result::Accepted:
        accept();
        return;
    case DQLoginLogic::Result::Wrong:
        xMessage(logic_.message());
        EditUserID->setFocus();
        EditUserID->selectAll();
        return;
    case DQLoginLogic::Result::Ended:
        xMessage(logic_.message());
        reject();
        return;
    }
}

namespace {

// Asks for the login for program; with the login on, rights left behind by a program that
// no longer runs are taken back first, so a refused or left login grants nothing.
bool askLogin(const QString &program, const QString &folder, QWidget *parent)
{
    if (!LoginSession::userLoggedInNow())
        LoginSession::takeBackRights();
    TFormDQLogin login(folder, parent);
    if (!login.prepare())
        return false;
    if (login.exec() != QDialog::Accepted)
        return false;
    // An accepted password is not enough: when begin() cannot record the user, the answer is still
    // false and the program ends with a message.
    if (LoginSession::begin(program, login.logic().user()))
        return true;
    xMessage(QStringLiteral("사용자 정보를 설정 파일(DQSTRING.INI)에 기록할 수 없어서 프로그램을 종료합니다."));
    return false;
}

} // namespace

bool xRunLogin(QWidget *parent)
{
    const QString folder = xDataFolder();
    if (!DQLoginLogic::loginNeeded(folder))
        return true;
    return askLogin(LoginSession::kDQRun, folder, parent);
}

bool xRunCallerLogin(QWidget *parent)
{
    const QString folder = xDataFolder();
    // With the login switched off the first test settles it and the session is not looked at. A
    // user who is already logged in passes without a window, and takeBackRights() is not reached.
    if (!DQLoginLogic::loginNeeded(folder) || LoginSession::userLoggedInNow())
        return true;
    return askLogin(LoginSession::kDQCaller, folder, parent);
}

void xEndLogin(const QString &program) { LoginSession::end(program); }
