// DQCaller: the caller-ID program.
#include "CallLog.h"
#include "CallerWindows.h"
#include "CashReceiptInstall.h"
#include "LockWaitNotice.h"
#include "QtTranslation.h"
#include "RestoreJournal.h"
#include "SessionEnd.h"
#include "SingleInstance.h"
#include "WinPath.h"
#include "uDQLogin.h"
#include "uMainDQCaller.h"
#include "xModule.h"

#include <QApplication>

int main(int argc, char **argv)
{
    dq::preferKoreanDates();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("개인정보(CID)"));
    // One copy per PC: a second start asks the running one to show itself and ends.
    dq::SingleInstance instance(QStringLiteral("DQCaller"));
    if (!instance.claim())
        return dq::SingleInstance::wake(QStringLiteral("DQCaller"), QByteArrayLiteral("0000")) ? 0 : 1;
    dq::installQtKoreanTranslation(&app);
    // A wait for another PC's lock shows what it waits for and can be cancelled.
    dq::LockWaitNotice::install();
    QApplication::setQuitOnLastWindowClosed(false);
    // A restore cut short (killed, power cut) is finished or undone before any table is
    // opened: it left the data folder half old and half new.
    for (const QString &told : finishCutRestores(xDataFolder()))
        xMessage(told);
    // A person saved from a call writes the customer back into the call's log row.
    CallLog::installPersonLink();
    CallLog::installCompanyLink();
    // The windows of the other libraries this program carries, created by the bar in order.
    registerCallerLibraryWindows();
    installCashReceipts();
    // With the login on and nobody logged in on this PC, the caller program asks for it too.
    if (!xRunCallerLogin())
        return 0;
    TFormMainDQCaller bar(xDataFolder(), dq::programFolder());
    QObject::connect(&instance, &dq::SingleInstance::woken, &bar, [&bar] { bar.wake(); });
    bar.show();
    bar.StartCallerId();
    // A logout closes the open windows as the tray's "종료" does; one that refuses keeps the session.
    xEndWithSession([&bar] { return xCloseTopLevelWindows(&bar); });
    const int code = app.exec();
    xEndLogin(LoginSession::kDQCaller);
    return code;
}
