#pragma once
// The windows of the quotation book and the older invoice book for the main window to create
// at start: "FormDQGJMain" (TFormDQGJMain) and "FormSGMain" (TFormSGMain), both long-lived.
// The main program hands in its own registration, as with the customer windows.

#include <QString>

#include <functional>

class QWidget;

using QuotationWindowFactory = std::function<QWidget *(QWidget *main)>;
using QuotationWindowRegistrar = std::function<void(const QString &name, QuotationWindowFactory factory)>;

void registerQuotationWindows(const QuotationWindowRegistrar &registerWindow);
