/*
 * Hooks the form prints and the history list into the older invoice book, then registers a factory
 * for each of the two windows.
 */
#include "QuotationWindows.h"

#include "SGFormPrints.h"
#include "uDQGJMain.h"
#include "uSGList.h"
#include "uSGMain.h"

void registerQuotationWindows(const QuotationWindowRegistrar &registerWindow)
{
    dq::quotation::registerSGFormPrints();
    // exec() holds the caller until the list is closed, so the dialog can live on the stack.
    dq::quotation::TFormSGMain::setHistoryOpener([](QWidget *parent) {
        dq::quotation::TFormSGList history(parent);
        history.exec();
    });
    registerWindow(QStringLiteral("FormDQGJMain"),
                   [](QWidget *main) -> QWidget * { return new dq::quotation::TFormDQGJMain(main); });
    registerWindow(QStringLiteral("FormSGMain"),
                   [](QWidget *main) -> QWidget * { return new dq::quotation::TFormSGMain(main); });
}
