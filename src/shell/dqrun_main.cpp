// DQRUN: the main program.
#include "DQRunWindows.h"
#include "QtTranslation.h"
#include "SessionEnd.h"
#include "uDQLogin.h"
#include "uMainDQ.h"

#include <QApplication>

int main(int argc, char **argv)
{
    dq::preferKoreanDates();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("개인정보"));
    // Qt's own dialogs (files, colours, printing) speak Korean like the rest.
    dq::installQtKoreanTranslation(&app);
    registerDQRunWindows();
    // With the login switched on, the user who logs in decides the rights every window obeys.
    if (!xRunLogin())
        return 0;
    TFormMainDQ main;
    main.createLongLivedWindows();
    main.show();
    // A logout ends the program as "작업종료" does, and a window with unsaved work can stop it.
    xEndWithSession([&main] { return main.close(); });
    return app.exec();
}
