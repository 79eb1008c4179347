/*
 * Hands the caller one factory per administrator window; each builds its window on the stack, runs
 * it modally and returns the result of exec. The system window gets its data folder and recovery
 * routine before it runs, while the restore window has follow-up work on the tables once it closes
 * with Accepted.
 */
#include "AdminWindows.h"

#include "DQBackTableLog.h"
#include "DQSystemLogic.h"
#include "uDQBackDisk.h"
#include "uDQBackHard.h"
#include "uDQPass21.h"
#include "uDQServer.h"
#include "uDQSystem.h"
#include "xModule.h"

namespace {

template <class Window> int showModal(QWidget *parent)
{
    Window window(parent);
    return window.exec();
}

TRestoreDeletedEvent &restoreDeleted()
{
    static TRestoreDeletedEvent r;
    return r;
}

int showSystem(QWidget *parent)
{
    TFormDQSystem window(parent);
    window.DataFolder = xDataFolder();
    // Read at each opening, so a routine installed later reaches the next window, not one already
    // open.
    window.OnRestoreDeleted = restoreDeleted();
    return window.exec();
}

int showRestore(QWidget *parent)
{
    int result = 0;
    {
        // The inner block destroys the restore window before the index files are deleted and the
        // tables reopened.
        TFormDQBackHard window(parent);
        result = window.exec();
    }
    if (result == QDialog::Accepted) {
        // Must come before reopenTables, or the tables would be opened with indexes that predate
        // the restored rows.
        adminDeleteIndexFiles();
        // Every table is opened once now, its index built from the restored rows, so that
        // a table the archive left unreadable is told at once and not by the next window.
        const QStringList failed = DQSystemLogic::reopenTables(xDataFolder());
        if (!failed.isEmpty())
            xMessage(QStringLiteral("복구한 자료 중 열 수 없는 파일이 있습니다. 시스템점검을 실행하십시오.\r\r")
                     + failed.join(QLatin1Char('\r')));
    }
    return result;
}

} // namespace

TRestoreDeletedEvent setAdminRestoreDeleted(TRestoreDeletedEvent restore)
{
    TRestoreDeletedEvent old = std::move(restoreDeleted());
    restoreDeleted() = std::move(restore);
    return old;
}

bool adminDeleteIndexFiles()
{
    TFormDQSystem system;
    return system.DeleteIndexFiles();
}

void registerAdminWindows(const AdminWindowRegistrar &registerModal)
{
    installDQBackTableLog();
    registerModal(QStringLiteral("TFormDQPass21"), &showModal<TFormDQPass21>);
    registerModal(QStringLiteral("TFormDQServer"), &showModal<TFormDQServer>);
    registerModal(QStringLiteral("TFormDQSystem"), &showSystem);
    registerModal(QStringLiteral("TFormDQBackDisk"), &showModal<TFormDQBackDisk>);
    registerModal(QStringLiteral("TFormDQBackHard"), &showRestore);
}
