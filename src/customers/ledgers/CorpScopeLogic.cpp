/*
 * Turns the ticked entries of the company ledger's selection into one table condition, and loads
 * and saves those entries. The items list runs parallel to definitions(), so index i means the
 * same column in both. Loading, saving and filtering share prepared(), which keeps the stored text
 * and the tested text alike.
 */
#include "customers/ledgers/CorpScopeLogic.h"

#include "Condition.h"
#include "customers/persons/PersonTable.h"
#include "customers/ledgers/ScopeItems.h"

using dq::xbase::Condition;
using dq::xbase::Field;

namespace {
const QString kSection = QStringLiteral("CORPSCOPE");
}

const QList<CorpScopeLogic::Definition> &CorpScopeLogic::definitions()
{
    static const QList<Definition> defs = {
        {QStringLiteral("DQM05"), Range},    {QStringLiteral("DQM01"), Contains}, {QStringLiteral("DQM04"), Equals},
        {QStringLiteral("DQC06"), Equals},   {QStringLiteral("DQM07"), Range},    {QStringLiteral("DQM22"), Contains},
        {QStringLiteral("DQM32"), Contains},
    };
    return defs;
}

CorpScopeLogic::CorpScopeLogic() : items(definitions().size()) {}

CorpScopeLogic::Item &CorpScopeLogic::item(const QString &name) { return scopeItem(definitions(), items, name); }

QString CorpScopeLogic::prepared(const QString &name, const QString &text)
{
    // A blank code stays empty instead of becoming ten spaces.
    if (name == QLatin1String("DQM05"))
        return text.trimmed().isEmpty() ? QString() : PersonTable::padCode(text);
    for (const Definition &d : definitions())
        if (d.name == name && d.kind == Contains)
            return text.trimmed();
    return text;
}

// Codes come back right-aligned (the INI reader trims values).
void CorpScopeLogic::load() { loadScopeItems(kSection, definitions(), Range, items, prepared); }

bool CorpScopeLogic::save() const { return saveScopeItems(kSection, definitions(), Range, items, prepared); }

Condition CorpScopeLogic::filter() const
{
    Condition c = Condition::always();
    bool any = false;
    for (int i = 0; i < definitions().size(); ++i) {
        const Definition &d = definitions()[i];
        const Item &it = items[i];
        if (!it.checked)
            continue;
        const Field column(d.name);
        const QString from = prepared(d.name, it.from);
        Condition one;
        switch (d.kind) {
        // Both ends are padded so that text order matches number order: "5" and "12" become nine
        // spaces and "5", eight spaces and "12", and the 5 sorts first.
        case Range: one = column.atLeast(from) && column.atMost(prepared(d.name, it.to)); break;
        case Contains: one = column.contains(from); break;
        case Equals: one = column.startsWith(from); break;
        }
        // The first ticked condition replaces the initial always(), later ones are joined with
        // "and"; with nothing ticked always() is returned.
        c = any ? c && one : one;
        any = true;
    }
    return c;
}
