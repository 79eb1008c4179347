#pragma once
// The entries of a multi-condition selection, remembered per PC in
// <program folder>\LOG\DQSCOPE.INI under the selection's own section: C<name> "Y"/"N",
// F<name> and T<name> (ranges only) the entries, "_" for an empty one.

#include "IniFile.h"
#include "xModule.h"

#include <QDir>
#include <QList>
#include <QString>

struct ScopeItem {
    bool checked = false;
    QString from; // the (first) entry
    QString to;   // the second entry of a range
};

// The item of condition name in items (one per definition, in that order); a name not listed
// gives a blank item of no use.
template <class Definitions>
ScopeItem &scopeItem(const Definitions &defs, QList<ScopeItem> &items, const QString &name)
{
    for (qsizetype i = 0; i < defs.size(); ++i)
        if (defs[i].name == name)
            return items[i];
    static ScopeItem none;
    none = ScopeItem();
    return none;
}

// Reads the section into items (creating LOG); every entry read passes through loaded(name, text).
// range: the kind of the conditions with a second entry.
template <class Definitions, class Kind, class Loaded>
void loadScopeItems(const QString &section, const Definitions &defs, Kind range, QList<ScopeItem> &items,
                    Loaded loaded)
{
    QDir().mkpath(xProgramLogPath(QString()));
    const dq::IniFile ini(xProgramLogPath(QStringLiteral("DQSCOPE.INI")));
    auto read = [&](const QString &key) {
        const QString v = ini.readString(section, key, QStringLiteral("_"));
        return v == QLatin1String("_") ? QString() : v;
    };
    for (qsizetype i = 0; i < defs.size(); ++i) {
        const auto &d = defs[i];
        items[i].checked = ini.readString(section, QLatin1Char('C') + d.name, QStringLiteral("N")) == QLatin1String("Y");
        items[i].from = loaded(d.name, read(QLatin1Char('F') + d.name));
        items[i].to = d.kind == range ? loaded(d.name, read(QLatin1Char('T') + d.name)) : QString();
    }
}

// Writes items to the section (creating LOG), every entry as stored(name, text) gives it.
template <class Definitions, class Kind, class Stored>
bool saveScopeItems(const QString &section, const Definitions &defs, Kind range, const QList<ScopeItem> &items,
                    Stored stored)
{
    QDir().mkpath(xProgramLogPath(QString()));
    dq::IniFile ini(xProgramLogPath(QStringLiteral("DQSCOPE.INI")));
    QList<dq::IniFile::Value> values;
    auto entry = [](const QString &v) { return v.isEmpty() ? QStringLiteral("_") : v; };
    for (qsizetype i = 0; i < defs.size(); ++i) {
        const auto &d = defs[i];
        values.append({section, QLatin1Char('C') + d.name, items[i].checked ? QStringLiteral("Y") : QStringLiteral("N")});
        values.append({section, QLatin1Char('F') + d.name, entry(stored(d.name, items[i].from))});
        if (d.kind == range)
            values.append({section, QLatin1Char('T') + d.name, entry(stored(d.name, items[i].to))});
    }
    return ini.writeStrings(values);
}
