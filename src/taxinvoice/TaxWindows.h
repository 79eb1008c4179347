#pragma once
// The tax-document windows for the main window to create: "FormDQTaxMain" (the list,
// long-lived). The main program hands in its own registration, as for the customer windows.

#include <QString>

#include <functional>

class QWidget;

using TaxWindowFactory = std::function<QWidget *(QWidget *main)>;
using TaxWindowRegistrar = std::function<void(const QString &name, TaxWindowFactory factory)>;

void registerTaxWindows(const TaxWindowRegistrar &registerWindow);

// The modal windows the main menu opens: "TFormDQTaxBaro" (the electronic tax-invoice window
// on its account tab).
using TaxModalFactory = std::function<int(QWidget *main)>;
void registerTaxModals(const std::function<void(const QString &name, TaxModalFactory open)> &registerModal);
