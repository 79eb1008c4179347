#pragma once
// What the record windows' settings (PriMainSettings, CorpMainSettings) share: captions that can
// be renamed (switch CHK<key>, text FLD<key>), on/off switches found by key, and writing a
// section in one rewrite.

#include "IniFile.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace recordwindow {

// The caption of key among captions (each with .key and .standard): the standard one, or while
// its switch is on the text (trimmed when trim; behind "*" when the standard caption has it).
// Empty for an unknown key.
template <class Captions>
QString renamedCaption(const Captions &captions, const QList<bool> &chk, const QStringList &fld, const QString &key,
                       bool trim)
{
    for (qsizetype i = 0; i < captions.size(); ++i) {
        if (captions[i].key != key)
            continue;
        if (!chk.value(i))
            return captions[i].standard;
        const QString text = trim ? fld.value(i).trimmed() : fld.value(i);
        return captions[i].standard.startsWith(QLatin1Char('*')) ? QLatin1Char('*') + text : text;
    }
    return QString();
}

// The switch of key (on: by keys position); unknown for a key not listed.
inline bool switchOf(const QStringList &keys, const QList<bool> &on, const QString &key, bool unknown)
{
    const qsizetype i = keys.indexOf(key);
    return i < 0 ? unknown : on.value(i);
}

// Writes values in one rewrite; false (reason in *error) when the file could not be written.
inline bool writeSettings(dq::IniFile &ini, const QList<dq::IniFile::Value> &values, QString *error)
{
    if (ini.writeStrings(values))
        return true;
    if (error)
        *error = ini.lastError();
    return false;
}

} // namespace recordwindow
