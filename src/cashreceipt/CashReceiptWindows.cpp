/*
 * Keeps the one hook table and the one register form, which is rebuilt if it was destroyed.
 */
#include "CashReceiptWindows.h"

#include "FormDQECash.h"
#include "WindowRule.h"

#include <QPointer>

ECashHooks &cashReceiptHooks()
{
    static ECashHooks hooks;
    return hooks;
}

TFormDQECash *cashReceiptRegister(QWidget *parent)
{
    static QPointer<TFormDQECash> form;
    if (!form) {
        form = new TFormDQECash(parent);
        form->Hooks = cashReceiptHooks();
    }
    return form;
}

void openCashReceipts(QWidget *parent)
{
    TFormDQECash *form = cashReceiptRegister(parent);
    // Assigned again so that hooks changed since the form was created reach it too.
    form->Hooks = cashReceiptHooks();
    dq::showFromCaller(form, parent);
}
