#pragma once
// The tax-document windows for the main window to create: "FormDQTaxMain" (the list,
// long-lived). The main program hands in its own registration, as for the customer windows.

#include <QString>

#include <functional>

class QWidget;

using TaxWindowFactory = std::function<QWidget *(QWidget *main)>;
using TaxWindowRegistrar = std::function<void(const QString &name, TaxWindowFactory factory)>;

void registerTaxWindows(const TaxWindowRegistrar &registerWindow);
