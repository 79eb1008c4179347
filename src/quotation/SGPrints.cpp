/*
 * Turns a document kind and form value into a print name, and that name into a function held in
 * one shared table; an unknown value or name gives an empty result, which must be tested before it
 * is called.
 */
#include "SGPrints.h"

#include <QHash>

namespace dq::quotation {

namespace {
QHash<QString, SGPrintProc> &prints()
{
    // Built on first use, so a registration made during static initialization finds it ready.
    static QHash<QString, SGPrintProc> p;
    return p;
}
} // namespace

QString sgPrintName(SGDocKind kind, const QString &form)
{
    const QString f = form.trimmed();
    if (kind == SGDocKind::TaxInvoice) {
        static const QHash<QString, QString> names = {{"0", "TDQPrt45"}, {"1", "TDQPrt41"}, {"2", "TDQPrt43"}, {"3", "TDQPrt47"}};
        return names.value(f);
    }
    if (f == QLatin1String("0") || f == QLatin1String("2"))
        return QStringLiteral("TDQPrt46");
    if (f == QLatin1String("1"))
        return QStringLiteral("TDQPrt42");
    return {};
}

void registerSGPrint(const QString &name, SGPrintProc print) { prints().insert(name, std::move(print)); }

SGPrintProc sgPrint(const QString &name) { return prints().value(name); }

} // namespace dq::quotation
