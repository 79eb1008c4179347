// DQRUN: the main program.
#include "DQRunWindows.h"
#include "LockWaitNotice.h"
#include "QtTranslation.h"
#include "RestoreJournal.h"
#include "SessionEnd.h"
#include "uDQLogin.h"
#include "uMainDQ.h"
#include "xModule.h"

#include <QApplication>

int main(int argc, char **argv)
{
    dq::preferKoreanDates();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("개인정보"));
    // Qt's own dialogs (files, colours, printing) speak Korean like the rest.
    dq::installQtKoreanTranslation(&app);
    // A wait for another PC's lock shows what it waits for and can be cancelled.
    dq::LockWaitNotice::install();
    registerDQRunWindows();
    // A restore cut short (killed, power cut) is finished or undone before any table is
    // opened, the login's included: it left the data folder half old and half new.
    for (const QString &told : finishCutRestores(xDataFolder()))
        xMessage(told);
    // With the login switched on, the user who logs in decides the rights every window obeys.
    if (!xRunLogin())
        return 0;
    TFormMainDQ main;
    main.createLongLivedWindows();
    main.show();
    // A logout ends the program as "작업종료" does, and a window with unsaved work can stop it.
    xEndWithSession([&main] { return main.close(); });
    const int code = app.exec();
    // The rights of the user who logged in are not left behind for whoever comes next.
    xEndLogin(LoginSession::kDQRun);
    return code;
}
