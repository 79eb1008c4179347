/*
 * Hands the main program one lambda per tax window under its name; a window is built when its
 * lambda is called, and the modal one ends with exec.
 */
#include "TaxWindows.h"

#include "uDQTaxBaro.h"
#include "uDQTaxMain.h"

void registerTaxWindows(const TaxWindowRegistrar &registerWindow)
{
    registerWindow(QStringLiteral("FormDQTaxMain"), [](QWidget *main) -> QWidget * { return new TFormDQTaxMain(main); });
}

void registerTaxModals(const std::function<void(const QString &name, TaxModalFactory open)> &registerModal)
{
    registerModal(QStringLiteral("TFormDQTaxBaro"), [](QWidget *main) {
        TFormDQTaxBaro window(main);
        window.MenuMode = 1;
        return window.exec();
    });
}
