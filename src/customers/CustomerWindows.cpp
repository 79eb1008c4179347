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
#include "uCorpMain.h"
#include "uCorpSort.h"
#include "uCorpSeek.h"
#include "uPriSeek.h"
#include "uCorpList.h"
#include "Dataset.h"
#include "uDQPrt21.h"
#include "CorpMainServices.h"
#include "uCorpRep.h"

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
    // The company window's sort order.
    CorpMainServices::setSideWindow(CorpMainServices::kSort, [](QWidget *parent, CompanySideRequest &request) {
        TFormCorpSort dialog(parent);
        dialog.Table = request.table;
        return dialog.exec() == QDialog::Accepted;
    });
    // The company window's print button: the card of the current company.
    CorpMainServices::setSideWindow(CorpMainServices::kCard, [](QWidget *, CompanySideRequest &request) {
        TDQPrt21 card;
        card.Table = request.table;
        return card.Run(kCompanyCardTitle);
    });
    // The company window's quick search, list of all companies and duplicate list.
    CorpMainServices::setSideWindow(CorpMainServices::kSeek, [](QWidget *parent, CompanySideRequest &request) {
        TFormCorpSeek dialog(parent);
        const bool ok = dialog.exec() == QDialog::Accepted;
        request.recNo = ok ? int(dialog.FoundRecNo) : 0;
        return ok;
    });
    CorpMainServices::setSideWindow(CorpMainServices::kAll, [](QWidget *parent, CompanySideRequest &request) {
        TFormCorpAll dialog(parent);
        dialog.Table = request.table;
        dialog.exec();
        request.recNo = 0; // the list moved the window's own data set
        return true;
    });
    CorpMainServices::setDuplicateList([](QWidget *parent, dq::xbase::Dataset &, const QString &text, int &chosen) {
        TFormCorpDupe dialog(parent);
        dialog.SearchText = text;
        const bool ok = dialog.exec() == QDialog::Accepted;
        chosen = ok ? int(dialog.ChosenRecNo) : 0;
        return ok;
    });
    // The personal record window's quick search.
    PriMainServices::setQuickSeek([](QWidget *parent, int &recNo) {
        TFormPriSeek dialog(parent);
        const bool ok = dialog.exec() == QDialog::Accepted;
        recNo = ok ? int(dialog.RecNo) : 0;
        return ok;
    });
    // The company ledger.
    registerWindow(QStringLiteral("FormCorpRep"), [](QWidget *main) -> QWidget * { return new TFormCorpRep(main); });
}
