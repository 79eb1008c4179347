#include "CallerWindows.h"

#include "CustomerWindows.h"
#include "MessagingWindows.h"
#include "TaxWindows.h"

void registerCallerLibraryWindows()
{
    // The libraries name their windows as DQRUN does; the names of this program's table find
    // their number, the others (DQRUN's ledgers, sync, IP notifier) are passed over.
    const auto byName = [](const QString &name, std::function<QWidget *(QWidget *)> create) {
        CallerWindows::registerByName(name, std::move(create));
    };
    registerCustomerWindows(byName);
    registerMessagingWindows(byName, [](const QString &, MessagingModalFactory) {});
    registerTaxWindows(byName);
}
