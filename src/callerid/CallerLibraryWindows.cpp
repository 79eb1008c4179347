#include "CallerWindows.h"

#include "customers/CustomerWindows.h"
#include "MessagingWindows.h"
#include "TaxWindows.h"
#include "uDMMake.h"
#include "uLibDQ.h"
#include "customers/persons/uLibDQPrt.h"
#include "uMainDQCaller.h"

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
    // The anniversary list over the personal customers, with the bar's jump to a customer.
    CallerWindows::registerWindow(CallerWindows::kAnniversaries, [](QWidget *bar) -> QWidget * {
        auto *list = new TFormDMMake(bar);
        list->OpenTable = OpenTableDQM;
        list->KeyField = QStringLiteral("DQM05");
        list->ReadDMRecord = ReadDMRecord;
        if (auto *main = qobject_cast<TFormMainDQCaller *>(bar))
            list->OnOpenCustomer = [main](QObject *, const QString &phone, const QString &code, const QString &kind,
                                          const QString &, const QString &serial) {
                main->openCustomer(code, kind, phone, serial);
                return true;
            };
        return list;
    });
}
