#pragma once
// The memo save without a message window, for rules classes that return what went wrong.

#include <QString>

// As xMemoSaveText (xModule.h), but a text code page 949 cannot hold or a file that cannot be
// written gives false with the message's text in *error instead of showing it.
bool xMemoSaveText(const QString &text, const QString &fileName, QString *error);
