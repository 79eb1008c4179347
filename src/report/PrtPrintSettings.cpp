/*
 * Keeps each report's print settings in one INI file and names the program that edits templates.
 * Loading and saving go through the same section key and the same path, so a report finds again
 * what was saved under its name. Each call opens the file anew and nothing is cached between
 * calls.
 */
#include "PrtPrintSettings.h"

#include "IniFile.h"
#include "WinPath.h"

QString xPrtReportKey(const QString &reportName)
{
    // The name is trimmed only for the test and returned as given: blanks alone give "zorvin", but
    // " A " stays " A " and names a different section from "A".
    return reportName.trimmed().isEmpty() ? QStringLiteral("zorvin") : reportName;
}

QString PrtPrintSettings::path() { return dq::winJoin(dq::programFolder(), QStringLiteral("LOG\\DQPRINT.INI")); }

PrtPrintSettings PrtPrintSettings::load(const QString &reportName)
{
    const QString s = xPrtReportKey(reportName);
    const dq::IniFile ini(path());
    // d stays untouched and serves as the fallback for each key, so the defaults live only in the
    // struct's initialisers. With no LPI key, v.lpi becomes d.lpi, which is 8.
    PrtPrintSettings d;
    PrtPrintSettings v;
    v.lpi = ini.readInteger(s, QStringLiteral("LPI"), d.lpi);
    v.cpi = ini.readString(s, QStringLiteral("CPI"), d.cpi);
    v.fontSize = ini.readInteger(s, QStringLiteral("FONTSIZE"), d.fontSize);
    v.fontName = ini.readString(s, QStringLiteral("FONTNAME"), d.fontName);
    v.copies = ini.readInteger(s, QStringLiteral("DUPEPAGE"), d.copies);
    v.leftMargin = ini.readInteger(s, QStringLiteral("LEFTMARGIN"), d.leftMargin);
    v.leftFine = ini.readInteger(s, QStringLiteral("LEFTMISE"), d.leftFine);
    v.topMargin = ini.readInteger(s, QStringLiteral("TOPMARGIN"), d.topMargin);
    v.topFine = ini.readInteger(s, QStringLiteral("TOPMISE"), d.topFine);
    v.bottomMargin = ini.readInteger(s, QStringLiteral("BOTTOMMARGIN"), d.bottomMargin);
    v.orientation = ini.readInteger(s, QStringLiteral("ORIENTATIONS"), d.orientation);
    v.printerIndex = ini.readInteger(s, QStringLiteral("PRINTERINDEX"), d.printerIndex);
    v.loopMenu = ini.readString(s, QStringLiteral("LOOPMENU"), d.loopMenu);
    v.fontBold = ini.readString(s, QStringLiteral("FONTBOLD"), d.fontBold);
    v.range = ini.readString(s, QStringLiteral("TARGETMODE"), d.range);
    return v;
}

bool PrtPrintSettings::save(const QString &reportName, QString *error) const
{
    const QString s = xPrtReportKey(reportName);
    // The folder comes first, as on a fresh installation there is none yet to hold the file.
    dq::ensureFolder(dq::programFolder(), QStringLiteral("LOG"));
    dq::IniFile ini(path());
    // The chain stops at the first write that fails, so lastError() below tells of that write and
    // the keys after it are not attempted. Key names must match those in load(), or a setting
    // silently returns to its default.
    bool ok = ini.writeInteger(s, QStringLiteral("LPI"), lpi)
        && ini.writeString(s, QStringLiteral("CPI"), cpi)
        && ini.writeInteger(s, QStringLiteral("FONTSIZE"), fontSize)
        && ini.writeString(s, QStringLiteral("FONTNAME"), fontName)
        && ini.writeInteger(s, QStringLiteral("DUPEPAGE"), copies)
        && ini.writeInteger(s, QStringLiteral("LEFTMARGIN"), leftMargin)
        && ini.writeInteger(s, QStringLiteral("LEFTMISE"), leftFine)
        && ini.writeInteger(s, QStringLiteral("TOPMARGIN"), topMargin)
        && ini.writeInteger(s, QStringLiteral("TOPMISE"), topFine)
        && ini.writeInteger(s, QStringLiteral("BOTTOMMARGIN"), bottomMargin)
        && ini.writeInteger(s, QStringLiteral("ORIENTATIONS"), orientation)
        && ini.writeInteger(s, QStringLiteral("PRINTERINDEX"), printerIndex)
        && ini.writeString(s, QStringLiteral("LOOPMENU"), loopMenu)
        && ini.writeString(s, QStringLiteral("FONTBOLD"), fontBold)
        && ini.writeString(s, QStringLiteral("TARGETMODE"), range);
    if (!ok && error)
        *error = ini.lastError();
    return ok;
}

QString PrtPrintSettings::editorProgram()
{
#ifdef Q_OS_WIN
    const QString def = QStringLiteral("notepad.exe");
#else
    const QString def = QStringLiteral("xdg-open");
#endif
    // The default passed here covers a missing key; the test below covers a key that is present
    // but blank, which would otherwise yield an empty program name.
    const QString v = dq::IniFile(path()).readString(QStringLiteral("TEMPLATE-EDITOR"), QStringLiteral("PROGRAM"), def).trimmed();
    return v.isEmpty() ? def : v;
}
