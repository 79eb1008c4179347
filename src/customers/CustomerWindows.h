#pragma once
// The customer windows for the main window to create at start: "FormPriMain" (TFormPriMain,
// the personal record window, long-lived), "FormCorpMain" (TFormCorpMain, the company
// record window, long-lived) and "FormDQFront" (TFormDQFront, the consultations log,
// long-lived). The main program hands in its own registration
// (TFormMainDQ::registerWindow), so this library need not know the main window:
//
//   registerCustomerWindows([](const QString &name, CustomerWindowFactory create) {
//       TFormMainDQ::registerWindow(name, [create](TFormMainDQ *main) { return create(main); });
//   });
//
// A factory creates its window (hidden) with main as its parent. The registration also
// installs the record window's services this library holds (the data-card print).

#include <QString>

#include <functional>

class QWidget;

using CustomerWindowFactory = std::function<QWidget *(QWidget *main)>;
using CustomerWindowRegistrar = std::function<void(const QString &name, CustomerWindowFactory factory)>;

void registerCustomerWindows(const CustomerWindowRegistrar &registerWindow);
