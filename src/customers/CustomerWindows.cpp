#include "CustomerWindows.h"

#include "PriMainServices.h"
#include "uDQPrt11.h"
#include "uPriMain.h"
#include "uCorpMain.h"

void registerCustomerWindows(const CustomerWindowRegistrar &registerWindow)
{
    registerWindow(QStringLiteral("FormPriMain"), [](QWidget *main) -> QWidget * { return new TFormPriMain(main); });
    registerWindow(QStringLiteral("FormCorpMain"), [](QWidget *main) -> QWidget * { return new TFormCorpMain(main); });
    // The record window's print button: the data card of the current person.
    PriMainServices::setSideWindow(PriMainServices::kDataCard, [](QWidget *, const PersonSideRequest &request) {
        TDQPrt11 card;
        card.Table = request.table;
        card.Run(kDataCardTitle);
        return true;
    });
}
