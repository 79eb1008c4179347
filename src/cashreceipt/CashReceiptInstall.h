#pragma once
// Lends DQCaller the cash-receipt windows: the register and the customer history (windows 19
// and 20 of its window table), and the register's print, settings, sort, list and history
// buttons. Called once by the program entry before the main bar is created.

void installCashReceipts();
