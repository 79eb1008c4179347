#include "CustomerWindows.h"

#include "PriMainServices.h"
#include "CustomerProviders.h"
#include "uDQFront.h"
#include "uDQPrt11.h"
#include "CustomerSideWindows.h"
#include "uPriMain.h"
#include "uDQPrt3G.h"
#include "uDQRasa.h"
#include "PriRepServices.h"
#include "uPriLists.h"
#include "uPriRep.h"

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
    // The side windows of this library: anniversaries, family, picture, memo, other details.
    registerCustomerSideWindows(registerWindow);
    // The personal ledger and the record window's tailoring sheet, list of all and duplicate list.
    registerWindow(QStringLiteral("FormPriRep"), [](QWidget *main) -> QWidget * { return new TFormPriRep(main); });
    PriMainServices::setSideWindow(PriMainServices::kTailoring, [](QWidget *parent, const PersonSideRequest &request) {
        TFormDQRasa sheet(parent);
        sheet.Key = request.code + QStringLiteral("M");
        sheet.CustomerName = request.name;
        return sheet.exec() == QDialog::Accepted;
    });
    PriMainServices::setSideWindow(PriMainServices::kAllPersons, [](QWidget *parent, const PersonSideRequest &request) {
        TFormPriAll list(parent);
        list.Table = request.table;
        list.exec();
        return true;
    });
    PriMainServices::setDuplicateList(
        [](QWidget *parent, dq::xbase::Dataset &, const QString &searchText, int &chosenRecNo) {
            TFormPriDupe list(parent);
            list.SearchText = searchText;
            const bool ok = list.exec() == QDialog::Accepted && list.ChosenRecNo > 0;
            chosenRecNo = list.ChosenRecNo;
            return ok;
        });
    PriRepServices::setAction(PriRepServices::kLedgerReport, [](QWidget *, const PriRepRequest &request) {
        return PrintPriLedger(true, request.fromStart, request.table);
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
