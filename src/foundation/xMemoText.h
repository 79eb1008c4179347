#pragma once
// The memo save without a message window, for rules classes that return what went wrong.

#include <QString>

// As xMemoSaveText (xModule.h), but a text code page 949 cannot hold or a file that cannot be
// written gives false with the message's text in *error instead of showing it.
bool xMemoSaveText(const QString &text, const QString &fileName, QString *error);

// The same for a path already found on disk (WinPath.h: winJoin), written as it stands: no
// component is looked up again. shownName names the file in the message (empty: path).
bool xMemoSaveTextAt(const QString &text, const QString &path, const QString &shownName, QString *error);
