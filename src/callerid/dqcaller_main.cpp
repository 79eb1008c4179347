// DQCaller: the caller-ID program.
#include "CallLog.h"
#include "QtTranslation.h"
#include "SingleInstance.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("개인정보(CID)"));
    // One copy per PC: a second start asks the running one to show itself and ends.
    dq::SingleInstance instance(QStringLiteral("DQCaller"));
    if (!instance.claim())
        return dq::SingleInstance::wake(QStringLiteral("DQCaller"), QByteArrayLiteral("0000")) ? 0 : 1;
    dq::installQtKoreanTranslation(&app);
    // A person saved from a call writes the customer back into the call's log row.
    CallLog::installPersonLink();
    CallLog::installCompanyLink();
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("개인정보(CID)"));
    window.resize(640, 120);
    QObject::connect(&instance, &dq::SingleInstance::woken, &window, [&window] {
        window.showNormal();
        window.raise();
        window.activateWindow();
    });
    window.show();
    return app.exec();
}
