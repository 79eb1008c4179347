#include "CashReceiptWindows.h"

#include "FormDQECash.h"

#include <QPointer>

ECashHooks &cashReceiptHooks()
{
    static ECashHooks hooks;
    return hooks;
}

void openCashReceipts(QWidget *parent)
{
    static QPointer<TFormDQECash> form;
    if (!form)
        form = new TFormDQECash(parent);
    form->Hooks = cashReceiptHooks();
    form->show();
    form->raise();
    form->activateWindow();
}
