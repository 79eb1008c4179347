/*
 * Holds the one factory that opens the backup log for the whole program, giving nullptr while none
 * is installed.
 */
#include "BackupLog.h"

namespace {

BackupLogFactory &factory()
{
    static BackupLogFactory f;
    return f;
}

} // namespace

BackupLogFactory setBackupLogFactory(BackupLogFactory f)
{
    BackupLogFactory old = std::move(factory());
    factory() = std::move(f);
    return old;
}

std::unique_ptr<BackupLog> openBackupLog(const QString &dataFolder)
{
    return factory() ? factory()(dataFolder) : nullptr;
}
