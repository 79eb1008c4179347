// DQRUN: the main program.
#include "DQRunWindows.h"
#include "uMainDQ.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("개인정보"));
    registerDQRunWindows();
    TFormMainDQ main;
    main.createLongLivedWindows();
    main.show();
    return app.exec();
}
