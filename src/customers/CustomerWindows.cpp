#include "customers/CustomerWindows.h"

#include "customers/attachments/uDQMemoScan.h"
#include "customers/transactions/uDQModelMain.h"
#include "WindowRule.h"
#include <QApplication>

#include "customers/persons/PriMainServices.h"
#include "customers/CustomerProviders.h"
#include "customers/consultations/uDQFront.h"
#include "customers/prints/uDQPrt11.h"
#include "customers/siderecords/CustomerSideWindows.h"
#include "customers/persons/uPriMain.h"
#include "customers/prints/uDQPrt3G.h"
#include "customers/siderecords/uDQRasa.h"
#include "customers/ledgers/PriRepServices.h"
#include "customers/persons/uPriLists.h"
#include "customers/ledgers/uPriRep.h"
#include "customers/companies/uCorpMain.h"
#include "customers/companies/uCorpSort.h"
#include "customers/companies/uCorpSeek.h"
#include "customers/persons/uPriSeek.h"
#include "customers/attachments/uDQMemoScan.h"
#include "customers/consultations/uDQTel.h"
#include "customers/siderecords/uDQRelMain.h"
#include "customers/attachments/uDQDoc.h"
#include "customers/persons/PersonTable.h"
#include "customers/siderecords/RelatedPersons.h"
#include "customers/companies/uCorpList.h"
#include "Dataset.h"
#include "customers/prints/uDQPrt21.h"
#include "customers/companies/CorpMainServices.h"
#include "customers/sync/SyncProviders.h"
#include "customers/sync/uDQSync.h"
#include "customers/ledgers/uCorpRep.h"
#include "customers/ledgers/CorpRepServices.h"

namespace {

// Shows the long-lived memo search for one ledger. A window still showing the other table's
// results is emptied first, so its customer button never opens a row of the wrong kind; while
// a search runs the window is only brought to the front.
bool showMemoScan(QWidget *parent, const MemoScanLogic::Table &table, const TCustomerOpenEvent &openCustomer)
{
    TFormDQMemoScan *scan = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if ((scan = qobject_cast<TFormDQMemoScan *>(w)))
            break;
    if (!scan)
        scan = new TFormDQMemoScan(parent ? parent->window() : nullptr);
    if (scan->running()) {
        dq::showFromCaller(scan, parent);
        return true;
    }
    if (scan->isVisible() && scan->Table.code != table.code)
        scan->close();
    scan->Table = table;
    scan->OnOpenCustomer = openCustomer;
    dq::showFromCaller(scan, parent);
    return true;
}

} // namespace

void registerCustomerWindows(const CustomerWindowRegistrar &registerWindow)
{
    registerWindow(QStringLiteral("FormPriMain"), [](QWidget *main) -> QWidget * { return new TFormPriMain(main); });
    registerWindow(QStringLiteral("FormCorpMain"), [](QWidget *main) -> QWidget * { return new TFormCorpMain(main); });
    registerWindow(QStringLiteral("FormDQMemoScan"), [](QWidget *main) -> QWidget * { return new TFormDQMemoScan(main); });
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
        front->GuestAddress = [](const QString &code, aGuestData &addr) { ReadGuestAddress(code, addr); };
        front->OnOpenCustomer = [main](QObject *sender, const QString &phone, const QString &code, const QString &,
                                       const QString &, const QString &callSerial) {
            auto *record = main ? main->findChild<TFormPriMain *>() : nullptr;
            if (!record)
                return false;
            dq::showFromCaller(record, qobject_cast<QWidget *>(sender));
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
    // The received calls of the shown person or company.
    PriMainServices::setSideWindow(PriMainServices::kCalls, [](QWidget *parent, const PersonSideRequest &request) {
        TFormDQTel form(parent);
        form.Kind = QStringLiteral("P");
        form.Code = request.code;
        form.exec();
        return true;
    });
    CorpMainServices::setSideWindow(CorpMainServices::kCalls, [](QWidget *parent, CompanySideRequest &request) {
        TFormDQTel form(parent);
        form.Kind = QStringLiteral("C");
        form.Code = request.code;
        form.exec();
        return true;
    });
    // The related persons of the shown person or company.
    PriMainServices::setSideWindow(PriMainServices::kRelated, [](QWidget *parent, const PersonSideRequest &request) {
        TFormDQRelMain form(parent);
        form.Owner = RelatedPersons::ownerKey(request.code, QStringLiteral("M"));
        form.exec();
        return true;
    });
    CorpMainServices::setSideWindow(CorpMainServices::kRelated, [](QWidget *parent, CompanySideRequest &request) {
        TFormDQRelMain form(parent);
        form.Owner = RelatedPersons::ownerKey(request.code, QStringLiteral("C"));
        form.exec();
        return true;
    });
    // The documents of the shown person or company.
    PriMainServices::setSideWindow(PriMainServices::kDocuments, [](QWidget *parent, const PersonSideRequest &request) {
        TFormDQDoc form(parent);
        form.Owner = QStringLiteral("M") + PersonTable::padCode(request.code);
        form.CustomerName = request.name;
        return form.exec() == QDialog::Accepted;
    });
    CorpMainServices::setSideWindow(CorpMainServices::kDocuments, [](QWidget *parent, CompanySideRequest &request) {
        TFormDQDoc form(parent);
        form.Owner = QStringLiteral("C") + PersonTable::padCode(request.code);
        form.CustomerName = request.name;
        return form.exec() == QDialog::Accepted;
    });
    // The company record window opens the side windows of this library with its kind "C".
    CorpMainServices::setSideWindow(CorpMainServices::kLedger, [](QWidget *parent, CompanySideRequest &r) {
        return showLedger(parent, QStringLiteral("C"), r.code, r.name);
    });
    CorpMainServices::setSideWindow(CorpMainServices::kOtherDetails, [](QWidget *parent, CompanySideRequest &r) {
        return showOtherDetails(parent, QStringLiteral("C"), r.code, r.name);
    });
    CorpMainServices::setSideWindow(CorpMainServices::kPicture, [](QWidget *parent, CompanySideRequest &r) {
        showPicture(parent, r.code, r.name, r.address1, r.address2); // "C" + the code, as the window gives it
        return true;
    });
    CorpMainServices::setSideWindow(CorpMainServices::kMemo, [](QWidget *parent, CompanySideRequest &r) {
        return showMemo(parent, r.memoFile, r.memoWidth, r.memoFontSize, r.goMemo);
    });
    CorpMainServices::setSideWindow(CorpMainServices::kSerials, [](QWidget *parent, CompanySideRequest &r) {
        TFormDQModelMain shipments(parent);
        shipments.DealerCode = r.code;
        shipments.DealerName = r.name;
        return shipments.exec() == QDialog::Accepted;
    });
    // The shipments window's "업체관리에서 검색": the company quick search.
    TFormDQModelMain::SetCorpSeek([](QWidget *parent, QString &code, QString &name) {
        TFormCorpSeek dialog(parent);
        if (dialog.exec() != QDialog::Accepted || dialog.FoundRecNo == 0)
            return false;
        code = dialog.FoundCode;
        name = dialog.FoundName;
        return true;
    });
    // The ledgers' "메모장검색": the long-lived memo search window, told which customers to
    // search and how the ledger opens the one chosen.
    PriRepServices::setAction(PriRepServices::kMemoScan, [](QWidget *parent, const PriRepRequest &request) {
        return showMemoScan(parent, MemoScanLogic::Table::persons(), request.openCustomer);
    });
    // The app-server sync window with the main window's jump to a person, the owner of a sync
    // id and the memo line; and the window of one queue entry.
    registerWindow(QStringLiteral("FormDQSync"), [](QWidget *main) -> QWidget * {
        auto *sync = new TFormDQSync(main);
        sync->CustomerBySyncId = SyncOwnerProvider();
        sync->InsertMemo = SyncMemoLineProvider();
        sync->OnOpenCustomer = [main](QObject *sender, const QString &phone, const QString &code, const QString &,
                                      const QString &, const QString &callSerial) {
            auto *record = main ? main->findChild<TFormPriMain *>() : nullptr;
            if (!record)
                return false;
            dq::showFromCaller(record, qobject_cast<QWidget *>(sender));
            record->GotoCustomer(qobject_cast<QWidget *>(sender), phone, code, callSerial);
            return true;
        };
        return sync;
    });
    registerWindow(QStringLiteral("FormDQSyncData"), [](QWidget *main) -> QWidget * { return new TFormDQSyncData(main); });
    // The company ledger and its "메모장검색" over the companies.
    registerWindow(QStringLiteral("FormCorpRep"), [](QWidget *main) -> QWidget * { return new TFormCorpRep(main); });
    CorpRepServices::setAction(CorpRepServices::kMemoScan, [](QWidget *parent, const CorpRepRequest &request) {
        return showMemoScan(parent, MemoScanLogic::Table::companies(), request.openCustomer);
    });
}
