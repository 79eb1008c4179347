#pragma once
// The deposit book's settings. Shared by every PC: <data folder>\LOG\DQBANK.INI [SET]
//   BANKSTAT  "1" (default): the balance runs per bank; any other value: one balance over
//             all banks (the settings dialog writes "2").
//   BANKAUTO  "Y" (default): balances are recomputed after every save and delete; any other
//             value: only on request (the dialog writes "N").
// Per PC (DQSTRING.INI): [BankMain] SORT and [CardMain] SORT, the order the deposit and card
// books last showed ("1" when missing).
// Readers and the writer create the LOG folder when it is missing.

#include <QString>

class BankSettings {
public:
    explicit BankSettings(QString dataFolder);

    QString iniPath() const;
    bool perBank() const;     // BANKSTAT is "1"
    bool autoBalance() const; // BANKAUTO is "Y"
    // Writes both keys at once ("1"/"2", "Y"/"N"). False when the file cannot be written.
    bool write(bool perBank, bool autoBalance) const;

    // The order number a book window last showed ("BankMain", "CardMain"), 1 when missing or
    // out of 1..maxOrder.
    static int readSort(const QString &windowKey, int maxOrder);
    static void writeSort(const QString &windowKey, int order);

private:
    QString dataFolder_;
};
