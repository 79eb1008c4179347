#include "CallerWindows.h"
#include "CashReceiptInstall.h"
#include "CashReceiptWindows.h"
#include "ECashRegisterFixture.h"
#include "FormDQECash.h"
#include "uMainDQCaller.h"

#include <QAction>

using ecashregtest::ECashRegisterFixture;

// DQCaller carries the register: windows 19 and 20 of its table, an item of the bar's menu
// that shows the register, and the register's print, settings, sort, list and history buttons.
TEST_F(ECashRegisterFixture, DQCallerCarriesTheRegisterWithItsButtons)
{
    CallerWindows::clearRegistrations();
    installCashReceipts();
    EXPECT_TRUE(CallerWindows::isRegistered(CallerWindows::kCashReceipts));
    EXPECT_TRUE(CallerWindows::isRegistered(CallerWindows::kCashReceiptHistory));
    const ECashHooks &hooks = cashReceiptHooks();
    EXPECT_TRUE(hooks.print && hooks.settings && hooks.sort && hooks.history && hooks.lists);
    {
        TFormMainDQCaller bar(folder, folder);
        QAction *item = nullptr;
        for (QAction *a : bar.actions())
            if (a->text() == QStringLiteral("현금영수증 관리"))
                item = a;
        ASSERT_NE(item, nullptr);
        item->trigger();
        TFormDQECash *form = cashReceiptRegister();
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->Hooks.print && form->Hooks.lists);
        form->close();
    }
    CallerWindows::clearRegistrations();
    cashReceiptHooks() = ECashHooks();
}
