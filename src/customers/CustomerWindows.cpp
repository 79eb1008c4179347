#include "CustomerWindows.h"

#include "PriMainServices.h"
#include "CustomerProviders.h"
#include "uDQFront.h"
#include "uDQPrt11.h"
#include "uPriMain.h"

void registerCustomerWindows(const CustomerWindowRegistrar &registerWindow)
{
    registerWindow(QStringLiteral("FormPriMain"), [](QWidget *main) -> QWidget * { return new TFormPriMain(main); });
    // The record window's print button: the data card of the current person.
    PriMainServices::setSideWindow(PriMainServices::kDataCard, [](QWidget *, const PersonSideRequest &request) {
        TDQPrt11 card;
        card.Table = request.table;
        card.Run(kDataCardTitle);
        return true;
    });
    // The consultations log with the providers of the personal customers; its jump to a
    // customer opens the personal record window on that customer.
    registerWindow(QStringLiteral("FormDQFront"), [](QWidget *main) -> QWidget * {
        auto *front = new TFormDQFront(main);
        front->QuickSeek = PriQuickSeekProvider();
        front->GuestAddress = ReadGuestAddress;
        front->OnOpenCustomer = [main](QObject *sender, const QString &phone, const QString &code, const QString &,
                                       const QString &, const QString &callSerial) {
            auto *record = main ? main->findChild<TFormPriMain *>() : nullptr;
            if (!record)
                return false;
            record->show();
            record->raise();
            record->GotoCustomer(qobject_cast<QWidget *>(sender), phone, code, callSerial);
            return true;
        };
        return front;
    });
}
