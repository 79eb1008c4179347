// DQRUN's start with the login switched on: the user who logs in decides which buttons work.
// A user without the print right finds the record window's print button off; the
// administrator finds it on.
#include "DQPass21Logic.h"
#include "DQRunWindows.h"
#include "DataFolderSetup.h"
#include "Dataset.h"
#include "IniFile.h"
#include "MessageRecorder.h"
#include "TestSupport.h"
#include "UserTableSettings.h"
#include "WinPath.h"
#include "uDQLogin.h"
#include "uMainDQ.h"
#include "customers/persons/uPriMain.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Answers the modal login window with an ID and a password.
void answerLogin(const QString &id, const QString &password)
{
    QTimer::singleShot(0, [id, password] {
        auto *w = qobject_cast<TFormDQLogin *>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        w->EditUserID->setText(id);
        w->EditUserPass->setText(password);
        w->BitBtnOK->click();
    });
}

} // namespace

TEST(LoginRights, ARightTurnedOffInTheUserTableTurnsItsButtonOff)
{
    dqtest::TempProgramFolder tmp;
    dqtest::MessageRecorder messages;
    const QString data = tmp.path() + "/DATA";
    ASSERT_TRUE(dq::initDataFolder(data).ok());
    dq::IniFile(dq::winJoin(tmp.path(), "LOG\\DQUSER.INI")).writeString("SERVER", "ServerName", data);
    ASSERT_TRUE(UserTableSettings::writePassNoUse(data, false));
    QList<tUserRec> screen = DQPass21Logic::screenRows({});
    screen[0].UserID = "admin";
    screen[0].UserPass = "a1";
    screen[1] = screen[0];
    screen[1].UserName = QStringLiteral("사원");
    screen[1].UserID = "clerk";
    screen[1].UserPass = "c1";
    DQPass21Logic::right(screen[1], DQPass21Logic::Prt) = DQPass21Logic::kRefused;
    DQPass21Logic::right(screen[1], DQPass21Logic::Sup) = DQPass21Logic::kRefused;
    {
        dq::xbase::Dataset users;
        ASSERT_TRUE(openUserTable(users, data));
        ASSERT_TRUE(saveUsers(users, DQPass21Logic::rowsToSave(screen)));
    }
    registerDQRunWindows();

    struct Case {
        const char *id;
        const char *password;
        bool printOn;
    };
    for (const Case &c : {Case{"clerk", "c1", false}, Case{"admin", "a1", true}}) {
        SCOPED_TRACE(c.id);
        answerLogin(c.id, c.password);
        ASSERT_TRUE(xRunLogin());
        TFormMainDQ main;
        main.createLongLivedWindows();
        main.menuAction("MenuPriMain")->trigger();
        auto *person = qobject_cast<TFormPriMain *>(main.longLivedWindow("FormPriMain"));
        ASSERT_NE(person, nullptr);
        ASSERT_TRUE(person->isVisible());
        EXPECT_EQ(person->SpeedButtonPRT->isEnabled(), c.printOn);
        EXPECT_TRUE(person->SpeedButtonNew->isEnabled());
        person->close();
    }
}
