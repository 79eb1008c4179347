#include "customers/ledgers/CorpScopeLogic.h"

#include "Condition.h"
#include "IniFile.h"
#include "customers/persons/PersonTable.h"
#include "xModule.h"

#include <QDir>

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

CorpScopeLogic::Item &CorpScopeLogic::item(const QString &name)
{
    for (int i = 0; i < definitions().size(); ++i)
        if (definitions()[i].name == name)
            return items[i];
    static Item none;
    none = {};
    return none;
}

QString CorpScopeLogic::prepared(const QString &name, const QString &text)
{
    if (name == QLatin1String("DQM05"))
        return text.trimmed().isEmpty() ? QString() : PersonTable::padCode(text);
    for (const Definition &d : definitions())
        if (d.name == name && d.kind == Contains)
            return text.trimmed();
    return text;
}

void CorpScopeLogic::load()
{
    QDir().mkpath(xProgramLogPath(QString()));
    const dq::IniFile ini(xProgramLogPath(QStringLiteral("DQSCOPE.INI")));
    auto read = [&](const QString &key) {
        const QString v = ini.readString(kSection, key, QStringLiteral("_"));
        return v == QLatin1String("_") ? QString() : v;
    };
    for (int i = 0; i < definitions().size(); ++i) {
        const Definition &d = definitions()[i];
        items[i].checked = ini.readString(kSection, QLatin1Char('C') + d.name, QStringLiteral("N")) == QLatin1String("Y");
        // Codes come back right-aligned (the INI reader trims values).
        items[i].from = prepared(d.name, read(QLatin1Char('F') + d.name));
        items[i].to = d.kind == Range ? prepared(d.name, read(QLatin1Char('T') + d.name)) : QString();
    }
}

bool CorpScopeLogic::save() const
{
    QDir().mkpath(xProgramLogPath(QString()));
    dq::IniFile ini(xProgramLogPath(QStringLiteral("DQSCOPE.INI")));
    QList<dq::IniFile::Value> values;
    auto entry = [](const QString &v) { return v.isEmpty() ? QStringLiteral("_") : v; };
    for (int i = 0; i < definitions().size(); ++i) {
        const Definition &d = definitions()[i];
        values.append({kSection, QLatin1Char('C') + d.name, items[i].checked ? QStringLiteral("Y") : QStringLiteral("N")});
        values.append({kSection, QLatin1Char('F') + d.name, entry(prepared(d.name, items[i].from))});
        if (d.kind == Range)
            values.append({kSection, QLatin1Char('T') + d.name, entry(prepared(d.name, items[i].to))});
    }
    return ini.writeStrings(values);
}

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
        case Range: one = column.atLeast(from) && column.atMost(prepared(d.name, it.to)); break;
        case Contains: one = column.contains(from); break;
        case Equals: one = column.startsWith(from); break;
        }
        c = any ? c && one : one;
        any = true;
    }
    return c;
}
