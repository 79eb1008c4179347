#pragma once
// The administrator windows of the settings menu, for the main window to create, show
// modally and free: "TFormDQPass21" (users), "TFormDQServer" (server folder and colours),
// "TFormDQSystem" (system check and delete-all), "TFormDQBackDisk" (backup) and
// "TFormDQBackHard" (restore). After a restore that closed with Accepted the restore's
// factory deletes the data folder's index files itself (adminDeleteIndexFiles), so every
// table builds its tags again at its next open.
//
// registerAdminWindows also makes DQBACK.DBF the backup log (installDQBackTableLog).
//
// The main program hands in its own registration (TFormMainDQ::registerModal), so this
// library need not know the main window:
//
//   registerAdminWindows([](const QString &name, AdminWindowFactory open) {
//       TFormMainDQ::registerModal(name, [open](TFormMainDQ *main) { return open(main); });
//   });
//
// A factory shows its window modally over parent and returns its result (QDialog::Accepted
// after a save).

#include "DQEventLogic.h"

#include <QString>

#include <functional>

class QWidget;

using AdminWindowFactory = std::function<int(QWidget *parent)>;
using AdminWindowRegistrar = std::function<void(const QString &className, AdminWindowFactory factory)>;

void registerAdminWindows(const AdminWindowRegistrar &registerModal);

// The recovery routine the system check hands to the audit-log viewer (the main window's
// RestoreDeletedCustomer). Returns the previous one.
TRestoreDeletedEvent setAdminRestoreDeleted(TRestoreDeletedEvent restore);

// What the main window does after a restore: deletes every index file of the data folder
// (TFormDQSystem::DeleteIndexFiles on a window that is never shown).
bool adminDeleteIndexFiles();
