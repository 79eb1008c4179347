/*
 * Fills the shared hook table so that the register's buttons reach the print, settings, sort,
 * history and list windows, then registers two window factories with CallerWindows. Hooks and
 * factories run later, on demand. The history hook and the history factory share one form through
 * history(). Installation has to come before the register is built, because the register is given
 * its hooks at creation.
 */
#include "CashReceiptInstall.h"

#include "CallerWindows.h"
#include "CashReceiptWindows.h"
#include "Dataset.h"
#include "FormDQECash.h"
#include "TDQPrt54.h"
#include "TDQPrt55.h"
#include "TFormDQECashPri.h"
#include "TFormDQECashPrint.h"
#include "TFormDQECashSet.h"
#include "TFormDQECashSort.h"
#include "TFormDQScope46.h"
#include "xModule.h"
#include "WindowRule.h"

#include <QPointer>

namespace {

// The history is long-lived: created once and shown again for each customer.
TFormDQECashPri *history(QWidget *parent)
{
    // QPointer turns null when the form is destroyed, for example with its parent, so the next
    // call builds a new one. The parent counts only on the call that creates the form.
    static QPointer<TFormDQECashPri> form;
    if (!form)
        form = new TFormDQECashPri(parent);
    return form;
}

} // namespace

void installCashReceipts()
{
    ECashHooks &hooks = cashReceiptHooks();
    hooks.print = [](QWidget *, dq::xbase::Dataset &table, const QString &, const std::set<uint32_t> &marked) {
        // The set iterates in ascending order, so marked receipts are passed by record number, not
        // in the table's order.
        QList<uint32_t> rows(marked.begin(), marked.end());
        if (rows.isEmpty() && table.recNo() != 0)
            rows.append(table.recNo());
        TFormDQECashPrint print(xDataFolder(), &table, rows);
        print.PrintReceipts();
    };
    hooks.settings = [](QWidget *parent) {
        TFormDQECashSet set(xDataFolder(), parent);
        return set.exec() == QDialog::Accepted;
    };
    hooks.sort = [](QWidget *parent, dq::xbase::Dataset &table) {
        TFormDQECashSort sort(&table, parent);
        sort.exec();
    };
    hooks.history = [](QWidget *parent, const QString &name, const QString &code) {
        TFormDQECashPri *form = history(parent);
        // The form is reused and still holds the previous customer, so both fields are set before
        // ShowCustomer.
        form->CustomerName = name;
        form->CustomerCode = code;
        form->ShowCustomer();
        dq::showFromCaller(form, parent);
    };
    hooks.lists = [](QWidget *parent, int kind, dq::xbase::Dataset &table) {
        TFormDQScope46 scope(table.field(QStringLiteral("DQEC04")), table.field(QStringLiteral("DQEC17")),
                             table.field(QStringLiteral("DQEC14")), parent);
        scope.exec();
        if (kind == 1)
            TDQPrt54::runScope(scope.Result, table.order());
        else
            TDQPrt55::runScope(scope.Result);
    };

    CallerWindows::registerWindow(CallerWindows::kCashReceipts,
                                  [](QWidget *bar) -> QWidget * { return cashReceiptRegister(bar); });
    CallerWindows::registerWindow(CallerWindows::kCashReceiptHistory, [](QWidget *bar) { return history(bar); });
}
