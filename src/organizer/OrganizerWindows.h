#pragma once
// The schedule and money-book windows for the main window to create at start: "FormBankMain",
// "FormLentMain", "FormCardMain", "FormCoinMain", "FormYearData", "FormYearMain". The main
// program hands in its own registration, as for the customer windows:
//
//   registerOrganizerWindows([](const QString &name, OrganizerWindowFactory create) {
//       TFormMainDQ::registerWindow(name, [create](TFormMainDQ *main) { return create(main); });
//   });

#include <QString>

#include <functional>

class QWidget;

using OrganizerWindowFactory = std::function<QWidget *(QWidget *main)>;
using OrganizerWindowRegistrar = std::function<void(const QString &name, OrganizerWindowFactory factory)>;

void registerOrganizerWindows(const OrganizerWindowRegistrar &registerWindow);
