#include "CustomerWindows.h"

#include "uPriMain.h"

void registerCustomerWindows(const CustomerWindowRegistrar &registerWindow)
{
    registerWindow(QStringLiteral("FormPriMain"), [](QWidget *main) -> QWidget * { return new TFormPriMain(main); });
}
