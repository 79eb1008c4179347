#pragma once
// The form prints of the older invoice book, chosen by the settings: tax invoices by
// SGS_SFORM ("0" TDQPrt45, "1" TDQPrt41, "2" TDQPrt43, "3" TDQPrt47), statements by SGS_GFORM
// ("0" or "2" TDQPrt46, "1" TDQPrt42). Each print registers itself by name; a form whose print
// this build lacks prints nothing.

#include "QuotationSettings.h"

#include <QString>

#include <functional>

namespace dq::xbase {
class Dataset;
}

namespace dq::quotation {

enum class SGDocKind { TaxInvoice, Statement };

struct SGPrintRequest {
    dq::xbase::Dataset *companies = nullptr; // YQDOC.DBF on the company; not owned
    dq::xbase::Dataset *lines = nullptr;     // YQDOCLST.DBF narrowed to the document's lines
    QString company;                         // YQDOC01
    QString document, docDate, docType;      // from the document dialog
    SGBookSettings settings;
    QString title;                           // "세금계산서 인쇄" / "거래명세서 인쇄"
};
using SGPrintProc = std::function<void(const SGPrintRequest &)>;

// The print name a form value selects; empty when none.
QString sgPrintName(SGDocKind kind, const QString &form);
void registerSGPrint(const QString &name, SGPrintProc print);
// The registered print, or an empty function.
SGPrintProc sgPrint(const QString &name);

inline const QString kTaxInvoiceTitle = QStringLiteral("세금계산서 인쇄");
inline const QString kStatementTitle = QStringLiteral("거래명세서 인쇄");

} // namespace dq::quotation
