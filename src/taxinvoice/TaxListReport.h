#pragma once
// What the three issue lists of the tax documents share: the document fields of a row, the
// page head and the loading of their template. The lists themselves are TDQPrt51 (one line
// per document), TDQPrt52 (by company with subtotals) and TDQPrt53 (with the item lines).

#include "xPrtTemplate.h"

#include <QString>
#include <QStringList>

class TxPrtOn;
namespace dq::xbase {
class Dataset;
}

namespace TaxListReport {
// The amount mask of the lists.
inline const QString kAmountMask = QStringLiteral("99,999,999,999");
QString amount(qint64 value);
// ".SEQ" and the document fields (".TAX01" ...) of the current row, with their captions.
TPrtFields documentFields(dq::xbase::Dataset &tax, const QString &seq);
// Loads <data folder>\sys\<reportName>.TXT into count slots; false after the loader's message.
bool loadTemplate(const QString &reportName, int count, QStringList &lines);
// Template lines 1 to 6 with the title, date and page number, printed at lines 1 to 6.
void printHead(TxPrtOn &prt, const QStringList &lines, const QString &title, int page);
// The next line at column 1.
void printNext(TxPrtOn &prt, const QString &text);
// Whether the next line printed is the first record line of its page (just after the head).
bool firstOfPage(const TxPrtOn &prt);
} // namespace TaxListReport
