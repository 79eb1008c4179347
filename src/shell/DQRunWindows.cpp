#include "DQRunWindows.h"

#include "AddressWindows.h"
#include "AdminWindows.h"
#include "uMainDQ.h"

void registerDQRunWindows()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    registerAdminWindows([](const QString &name, AdminWindowFactory open) {
        TFormMainDQ::registerModal(name, [open](TFormMainDQ *main) { return open(main); });
    });
    registerAddressWindows([](const QString &name, auto open) {
        TFormMainDQ::registerModal(name, [open](TFormMainDQ *main) { return open(main); });
    });
}
