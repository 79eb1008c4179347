#pragma once
// TFormDQECashPrint: prints cash receipts from the template <data folder>\sys\DQPRT#56.TXT,
// never shown. The caller creates it for one print with the register's table and the record
// numbers to print (the rows it marked, or the current row when none is marked), runs
// PrintReceipts or TestPrint and frees it.
//
// DQTYPE.INI [ECASH] PR1ON decides the path:
//   "N"  one page per receipt through the form runner (printer, preview or text file; the
//        dialog's range works on the given rows); the heading line ".현금영수증" prints
//        "#F20 현금영수증(소득공제)#L" for "개인" rows, "(지출증빙)" for the rest; the
//        receipt printer's size marks (".R2C2" ...) are left out of the page.
//   "Y"  every given receipt, one after the other, straight to the receipt printer on the
//        serial port or LPT1 (ECashPrintReceipt.h has the bytes).
// Nothing is written to the table; its current row is the same after the print.

#include "ECashPrintPort.h"
#include "ECashPrintSettings.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace dq::xbase {
class Dataset;
}
class TxDBReport2;

class TFormDQECashPrint {
public:
    // table: the open DQECASH.DBF data set; not owned, must outlive the print.
    TFormDQECashPrint(QString dataFolder, dq::xbase::Dataset *table, QList<uint32_t> recnos);

    bool RangeFree = true;  // the print dialog's range may be chosen
    bool AutoPrint = false; // the print dialog presses its print button by itself
    ECashPrint::PortTarget Port;      // what LPT1 and the COM names stand for on this PC
    QString SettingsPath = ECashPrintSettings::settingsPath();

    // False when nothing could be printed (missing template, no rows, a port that would not
    // open); the user has been told.
    bool PrintReceipts();
    bool TestPrint();

private:
    void printPage(TxDBReport2 &runner);
    bool loadTemplate();

    QString dataFolder_;
    dq::xbase::Dataset *table_;
    QList<uint32_t> recnos_;
    TECashSet set_;
    QStringList lines_;
};
