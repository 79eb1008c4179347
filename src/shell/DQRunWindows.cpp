#include "DQRunWindows.h"

#include "AddressWindows.h"
#include "AdminWindows.h"
#include "customers/CustomerWindows.h"
#include "DQEventExcelExport.h"
#include "MessagingWindows.h"
#include "PrtExcelStep.h"
#include "QuotationWindows.h"
#include "RestoreDeleted.h"
#include "TFormDBF2Excel.h"
#include "TaxWindows.h"
#include "TxTableExcel.h"
#include "customers/companies/uCorpSeek.h"
#include "uDQCalendar.h"
#include "customers/ledgers/LedgerWindow.h"
#include "uSGMain.h"
#include "uDQEvent.h"
#include "uDMMake.h"
#include "uMainDQ.h"
#include "OrganizerWindows.h"
#include "xModule.h"

void registerDQRunWindows()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Renumbering writes its audit rows through the audit log's writer.
    xSetEventAddProc(xEventAddProc());
    // Excel exports of the code-value lists, the audit log and list reports.
    dq::installTxTableExcel();
    dq::installEventExcelExport();
    xSetPrtExcelStep([](const QString &reportName, const QString &scratchFile) {
        TFormDBF2Excel form;
        form.Source = QStringLiteral("SDF");
        form.Name = reportName;
        form.SourceFile = scratchFile;
        form.exec();
    });
    // The audit-log viewer of the system check recalls deleted customers.
    setAdminRestoreDeleted([](const QString &code, const QString &tableName) {
        return xRestoreDeletedCustomer(xDataFolder(), code, tableName);
    });
    // "달력보기": the calendar on today, shown for one look and freed.
    TFormMainDQ::registerModal(QStringLiteral("TFormDQCalendar"), [](TFormMainDQ *main) {
        TFormDQCalendar calendar(main);
        return calendar.exec();
    });
    registerAdminWindows([](const QString &name, AdminWindowFactory open) {
        TFormMainDQ::registerModal(name, [open](TFormMainDQ *main) { return open(main); });
    });
    registerCustomerWindows([](const QString &name, CustomerWindowFactory create) {
        TFormMainDQ::registerWindow(name, [create](TFormMainDQ *main) {
            QWidget *w = create(main);
            // The two ledgers open a customer (F7, the memo search) through the main window.
            if (auto *ledger = qobject_cast<TLedgerWindow *>(w))
                ledger->OnOpenCustomer = main->openCustomerEvent();
            return w;
        });
    });
    registerAddressWindows([](const QString &name, auto open) {
        TFormMainDQ::registerModal(name, [open](TFormMainDQ *main) { return open(main); });
    });
    registerOrganizerWindows([](const QString &name, OrganizerWindowFactory create) {
        TFormMainDQ::registerWindow(name, [create](TFormMainDQ *main) { return create(main); });
    });
    // The older invoice book's "업체관리에서 업체자료 가져오기[F9]": the company quick search of the
    // customer records, with no preset filter.
    dq::quotation::TFormSGMain::setCompanyPicker([](QWidget *parent, dq::quotation::SGCompany &found) {
        TFormCorpSeek dialog(parent);
        if (dialog.exec() != QDialog::Accepted || dialog.FoundRecNo == 0)
            return false;
        found.number = dialog.FoundCode;
        found.name = dialog.FoundName;
        found.representative = dialog.FoundRep;
        found.address1 = dialog.FoundAddr1;
        found.address2 = dialog.FoundAddr2;
        return true;
    });
    registerQuotationWindows([](const QString &name, QuotationWindowFactory create) {
        TFormMainDQ::registerWindow(name, [create](TFormMainDQ *main) { return create(main); });
    });
    registerTaxWindows([](const QString &name, TaxWindowFactory create) {
        TFormMainDQ::registerWindow(name, [create](TFormMainDQ *main) { return create(main); });
    });
    registerTaxModals([](const QString &name, TaxModalFactory open) {
        TFormMainDQ::registerModal(name, [open](TFormMainDQ *main) { return open(main); });
    });
    registerMessagingWindows(
        [](const QString &name, MessagingWindowFactory create) {
            TFormMainDQ::registerWindow(name, [create](TFormMainDQ *main) { return create(main); });
        },
        [](const QString &name, MessagingModalFactory open) {
            TFormMainDQ::registerModal(name, [open](TFormMainDQ *main) { return open(main); });
        });
    // The anniversary list over the personal customers, with the main window's jump to a customer.
    TFormMainDQ::registerWindow(QStringLiteral("FormDMMake"), [](TFormMainDQ *main) -> QWidget * {
        auto *list = new TFormDMMake(main);
        list->OpenTable = OpenTableDQM;
        list->KeyField = QStringLiteral("DQM05");
        list->ReadDMRecord = ReadDMRecord;
        list->OnOpenCustomer = main->openCustomerEvent();
        return list;
    });
}
