#pragma once
// The cash receipt as printed: its fields from a DQECASH.DBF row (the identity number
// masked), the heading of the page print and the bytes a receipt printer receives.
//
// Receipt-printer output (ESC/POS):
//   1B 47 01, 1B 4D 30                  double-strike on, font A
//   per template line up to the first ".EOF" (at most 99 lines):
//     ".LOGO1" ".DESC1" ".LOGO2" ".DESC2" ".DESC3"   1C 70 n 00, n = 1..5, instead of the line
//     ".CUT"                                         1D 56 42 00 (feed and cut)
//     ".BARCO" (LPT1 only)                           1D 68 3C, then the document number as a
//                                                    CODE39 bar code (1D 6B 04 ... 00)
//     any other line: filled, ".R2C2" ".R2C1" ".R1C2" ".R1C1" replaced by 1D 21 12 / 02 / 10 / 00,
//     in CP949, followed by CR LF
//   CR LF five times, 1D 56 01 (cut)

#include "xPrtTemplate.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace dq::xbase {
class Dataset;
}
struct TECashSet;

namespace ECashPrint {

inline constexpr int kTemplateLines = 99;
inline const QString kTemplateName = QStringLiteral("DQPRT#56.TXT");
inline const QString kTitle = QStringLiteral("현금영수증");

// The identity number with some of its digits (counted over 0-9 only) turned to "*":
// starting with "0" (a telephone) digits 4-7; 13 digits (resident number) digits 7 on;
// 10 digits (business number) digits 3-6; otherwise (cards) digits 9-12. Blanks, dashes and
// every other character stay.
QString maskIdentity(const QString &identity);

// ".EC01" .. ".EC24" of the current row; amounts with their masks, ".EC04" masked; and
// ".현금영수증", the receipt's name for the receipt printer ("현금영수증(소득공제)" ...).
// With settings also the store's own texts: ".CPUM", the issuer's ".FRNO", ".FRCOMP",
// ".FRNAME", ".FRADDR1", ".FRADDR2", ".FRUP", ".FRJONG", ".FRTEL1", ".FRTEL2", and
// ".P1NAME", ".CFORM" (empty where the settings hold nothing).
TPrtFields receiptFields(dq::xbase::Dataset &row, const TECashSet *settings = nullptr);

// The page heading for the row's kind (DQEC03): "개인" is the income-deduction receipt.
QString heading(const QString &kind);

// The line without the receipt printer's size marks (the page print has fonts of its own).
QString withoutSizeMarks(QString line);

// The number of template lines a print walks: up to (not including) the first line holding
// ".EOF", or all of them.
int templateEnd(const QStringList &lines);

// The bytes of one receipt for the receipt printer (see above). documentNumber feeds the
// bar code of a ".BARCO" line on LPT1.
QByteArray receiptBytes(const QStringList &lines, const TPrtFields &fields, bool lpt, const QString &documentNumber);

// The printer test page.
QByteArray testPageBytes();

// The port speed of a P1Baud text: one of 1200 ... 38400 and 115200, anything else 9600.
int baudRate(const QString &text);

} // namespace ECashPrint
