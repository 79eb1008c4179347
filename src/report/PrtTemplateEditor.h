#pragma once
// Opens a report template in the text editor named by the settings (PrtPrintSettings::
// editorProgram). The editor is started detached with the template's path as its only
// argument; no shell sees the path, so blanks and quotes in it are harmless. Where that
// program is not installed (a desktop without its file opener), the template opens in the
// program's own editor (TFormPrtTemplateEdit), modal above the active window.

#include <QString>
#include <QStringList>

#include <functional>

// Starts the editor on path without waiting, or shows the own editor until it is closed.
// False, after a message window, when the editor could not be started or the template
// not read.
bool xPrtOpenTemplateEditor(const QString &path);

// The seam that starts programs (tests record the call instead; it is then asked whatever
// the program). Returns the previous one; an empty starter restores QProcess::startDetached.
using PrtProcessStarter = std::function<bool(const QString &program, const QStringList &arguments)>;
PrtProcessStarter xSetPrtProcessStarter(PrtProcessStarter starter);
