/*
 * Keeps each caller's chosen column titles in an INI section of its own, with the section name and
 * keys taken from ExcelColumnChooser so that load() and save() agree.
 */
#include "Dbf2XlsSettings.h"

#include "ExcelColumnChooser.h"
#include "IniFile.h"
#include "WinPath.h"

namespace dq {

Dbf2XlsSettings::Dbf2XlsSettings()
    : path_(winJoin(programFolder(), QStringLiteral("LOG\\DBF2XLS.INI")))
{
}

Dbf2XlsSettings::Dbf2XlsSettings(QString path)
    : path_(std::move(path))
{
}

QStringList Dbf2XlsSettings::load(const QString &name) const
{
    const IniFile ini(path_);
    const QString section = ExcelColumnChooser::choiceName(name);
    QStringList out;
    for (int i = 0; i < ExcelColumnChooser::kListCount; ++i) {
        // A missing key and a stored "_" both become an empty title, so the chooser sees one form
        // of "none".
        const QString v = ini.readString(section, ExcelColumnChooser::settingsKey(i), QStringLiteral("_"));
        out << (v == QLatin1String("_") ? QString() : v);
    }
    return out;
}

bool Dbf2XlsSettings::save(const QString &name, const QStringList &choices)
{
    IniFile ini(path_);
    const QString section = ExcelColumnChooser::choiceName(name);
    // A short list is padded with empty texts, which overwrite older choices; the first failed
    // write ends the loop without undoing earlier ones.
    for (int i = 0; i < ExcelColumnChooser::kListCount; ++i)
        if (!ini.writeString(section, ExcelColumnChooser::settingsKey(i), choices.value(i)))
            return false;
    return true;
}

} // namespace dq
