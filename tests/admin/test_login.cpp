// The login step: users checked against the enciphered DQPASS21.DBF of a folder made as
// dqdata init makes it, [PASS] written with the user's name, ID and rights (never the
// password), three wrong tries ending the program, and the window driven offscreen.
#include "DQLoginLogic.h"
#include "DQPass21Logic.h"
#include "DataFolderSetup.h"
#include "Dataset.h"
#include "IniFile.h"
#include "MessageRecorder.h"
#include "TestSupport.h"
#include "UserTableSettings.h"
#include "WinPath.h"
#include "uDQLogin.h"
#include "xModule.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QScopeGuard>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class LoginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data_ = program_.path() + "/DATA";
        const dq::SetupResult made = dq::initDataFolder(data_);
        ASSERT_TRUE(made.ok()) << made.errors.join("\n").toStdString();
        dq::IniFile(dq::winJoin(program_.path(), "LOG\\DQUSER.INI")).writeString("SERVER", "ServerName", data_);
        ASSERT_TRUE(UserTableSettings::writePassNoUse(data_, false));

        QList<tUserRec> screen = DQPass21Logic::screenRows({});
        screen[0].UserID = "admin";
        screen[0].UserPass = "Secret1";
        screen[1] = user(QStringLiteral("김영업"), "kim", "pw22", {G, G, R, R, G, G, R}, DQPass21Logic::kInUse);
        screen[2] = user(QStringLiteral("정지됨"), "lee", "pw33", {G, G, G, G, G, G, G}, DQPass21Logic::kStopped);
        dq::xbase::Dataset table;
        ASSERT_TRUE(openUserTable(table, data_)) << table.errorText().toStdString();
        ASSERT_TRUE(saveUsers(table, DQPass21Logic::rowsToSave(screen)));
        table.close();
    }

    static tUserRec user(const QString &name, const QString &id, const QString &pass, QStringList rights,
                         const QString &ena)
    {
        tUserRec u{name, id, pass};
        for (int r = 0; r < DQPass21Logic::RightCount; ++r)
            DQPass21Logic::right(u, DQPass21Logic::Right(r)) = rights.value(r);
        u.UserEna = ena;
        return u;
    }

    QString pass(const QString &key) { return dq::IniFile(program_.file("LOG/DQSTRING.INI")).readString("PASS", key, "-"); }

    static inline const QString G = DQPass21Logic::kGranted;
    static inline const QString R = DQPass21Logic::kRefused;
    dqtest::TempProgramFolder program_;
    QString data_;
};

TEST_F(LoginTest, AcceptedUserWritesNameIdAndRightsButNeverThePassword)
{
    EXPECT_TRUE(DQLoginLogic::loginNeeded(data_));
    struct Case {
        const char *id;
        const char *password;
        QString name;
        QString rights; // ADD REP DEL PRT SUP COS
    };
    const Case cases[] = {
        {"admin", "Secret1", DQPass21Logic::kAdminName, "YYYYYY"},
        {" ADMIN ", "secret1", DQPass21Logic::kAdminName, "YYYYYY"}, // case and blanks do not count
        {"Kim", "PW22", QStringLiteral("김영업"), "YYNRNG"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        DQLoginLogic logic(data_);
        ASSERT_TRUE(logic.load()) << logic.message().toStdString();
        ASSERT_EQ(logic.tryLogin(c.id, c.password), DQLoginLogic::Result::Accepted);
        EXPECT_EQ(pass("NAME"), c.name);
        EXPECT_EQ(pass("ID").toUpper(), QString(c.id).trimmed().toUpper());
        const QString got = pass("ADD") + pass("REP") + pass("DEL") + pass("PRT") + pass("SUP") + pass("COS");
        // Kim: add, change, no delete, no print, no administrator, money book.
        EXPECT_EQ(got, QString(c.rights).replace('R', 'N').replace('G', 'Y'));
        const QByteArray ini = program_.read("LOG/DQSTRING.INI");
        EXPECT_FALSE(ini.toUpper().contains(QByteArray(c.password).toUpper())) << ini.toStdString();
    }
    EXPECT_FALSE(xRightPrint());
    EXPECT_TRUE(xRightAdd());
    EXPECT_FALSE(xRightSupervisor());
    EXPECT_EQ(xUserName(), QStringLiteral("김영업"));
}

TEST_F(LoginTest, ThreeWrongTriesEndTheProgram)
{
    DQLoginLogic logic(data_);
    ASSERT_TRUE(logic.load());
    // A wrong password, an unknown ID and a stopped user all count as failures.
    EXPECT_EQ(logic.tryLogin("kim", "wrong"), DQLoginLogic::Result::Wrong);
    EXPECT_TRUE(logic.message().contains(QStringLiteral("남은 횟수 : 2"))) << logic.message().toStdString();
    EXPECT_FALSE(logic.message().contains("wrong"));
    EXPECT_EQ(logic.tryLogin("nobody", "pw22"), DQLoginLogic::Result::Wrong);
    EXPECT_EQ(logic.tryLogin("lee", "pw33"), DQLoginLogic::Result::Ended);
    EXPECT_EQ(logic.message(), QStringLiteral("아이디 또는 패스워드가 3회 틀려서 프로그램을 종료합니다."));
    EXPECT_EQ(pass("ID"), "-"); // nothing written
    // A blank ID never matches the administrator row of a table without one.
    DQLoginLogic blank(data_);
    ASSERT_TRUE(blank.load());
    EXPECT_EQ(blank.tryLogin("", ""), DQLoginLogic::Result::Wrong);
}

// A data folder this user may not write (the folder and the user table read-only): the login
// reads the users all the same, as the start message promises viewing.
TEST_F(LoginTest, TheLoginReadsTheUsersFromAReadOnlyDataFolder)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the administrator may write any folder";
    const QFile::Permissions wasFolder = QFile::permissions(data_);
    const QString users = data_ + "/DQPASS21.DBF";
    const QFile::Permissions wasFile = QFile::permissions(users);
    const QFile::Permissions read = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(users, read));
    ASSERT_TRUE(QFile::setPermissions(data_, read | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
    const auto restore = qScopeGuard([&] {
        QFile::setPermissions(data_, wasFolder);
        QFile::setPermissions(users, wasFile);
    });
    DQLoginLogic logic(data_);
    ASSERT_TRUE(logic.load()) << logic.message().toStdString();
    EXPECT_EQ(logic.tryLogin("kim", "pw22"), DQLoginLogic::Result::Accepted) << logic.message().toStdString();
}

TEST_F(LoginTest, ATablePasswordThatDoesNotMatchStopsTheStart)
{
    dq::IniFile(UserTableSettings::iniPath(data_)).writeString("PASS", "TablePass", "11111111");
    DQLoginLogic logic(data_);
    EXPECT_FALSE(logic.load());
    EXPECT_TRUE(logic.message().contains("DQPASS21.DBF")) << logic.message().toStdString();
}

TEST_F(LoginTest, LoginWindowOffscreenWritesPassAndLeavesAScreenshot)
{
    dqtest::MessageRecorder messages;
    TFormDQLogin window(data_);
    ASSERT_TRUE(window.prepare());
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(window.windowTitle(), QStringLiteral(" 로그인"));
    EXPECT_EQ(window.EditUserPass->echoMode(), QLineEdit::Password);

    // A wrong try first: told, the password box emptied, the window stays.
    QTest::keyClicks(window.EditUserID, "kim");
    QTest::keyClick(window.EditUserID, Qt::Key_Return);
    EXPECT_TRUE(window.EditUserPass->hasFocus());
    QTest::keyClicks(window.EditUserPass, "nope");
    QTest::mouseClick(window.BitBtnOK, Qt::LeftButton);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.EditUserPass->text().isEmpty());

    window.EditUserID->clear();
    QTest::keyClicks(window.EditUserID, "kim");
    QTest::keyClicks(window.EditUserPass, "pw22");
    EXPECT_TRUE(window.grab().save(dqtest::buildOutputFolder() + "/DQRUN-login.png"));
    QTest::keyClick(window.EditUserPass, Qt::Key_Return);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(pass("ID"), "kim");
    EXPECT_EQ(pass("PRT"), "N");
}

TEST_F(LoginTest, RunLoginAsksOnlyWhileTheLoginIsSwitchedOn)
{
    dqtest::MessageRecorder messages;
    ASSERT_TRUE(UserTableSettings::writePassNoUse(data_, true));
    EXPECT_TRUE(xRunLogin()); // no window at all
    EXPECT_EQ(pass("ID"), "-");

    ASSERT_TRUE(UserTableSettings::writePassNoUse(data_, false));
    // The window is modal: answered by a timer. Leaving it ends the program.
    QTimer::singleShot(0, [] {
        auto *w = qobject_cast<TFormDQLogin *>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        w->BitBtnClose->click();
    });
    EXPECT_FALSE(xRunLogin());
    QTimer::singleShot(0, [] {
        auto *w = qobject_cast<TFormDQLogin *>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        w->EditUserID->setText("admin");
        w->EditUserPass->setText("Secret1");
        w->BitBtnOK->click();
    });
    EXPECT_TRUE(xRunLogin());
    EXPECT_EQ(pass("NAME"), DQPass21Logic::kAdminName);
    // The program's end takes the rights back.
    xEndLogin(LoginSession::kDQRun);
    EXPECT_EQ(pass("NAME"), "-");
    EXPECT_EQ(pass("SUP"), "-");
}

} // namespace
