#include "TaxWindows.h"

#include "uDQTaxMain.h"

void registerTaxWindows(const TaxWindowRegistrar &registerWindow)
{
    registerWindow(QStringLiteral("FormDQTaxMain"), [](QWidget *main) -> QWidget * { return new TFormDQTaxMain(main); });
}
