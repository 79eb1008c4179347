// DQCaller: the caller-ID program.
#include "CallLog.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("개인정보(CID)"));
    // A person saved from a call writes the customer back into the call's log row.
    CallLog::installPersonLink();
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("개인정보(CID)"));
    window.resize(640, 120);
    window.show();
    return app.exec();
}
