#pragma once
// The administrator windows of the settings menu, for the main window to create, show
// modally and free: "TFormDQPass21" (users), "TFormDQServer" (server folder and colours).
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

#include <QString>

#include <functional>

class QWidget;

using AdminWindowFactory = std::function<int(QWidget *parent)>;
using AdminWindowRegistrar = std::function<void(const QString &className, AdminWindowFactory factory)>;

void registerAdminWindows(const AdminWindowRegistrar &registerModal);
