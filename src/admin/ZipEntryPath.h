#pragma once
// Names stored in a zip archive, judged before anything is unpacked. An archive comes from
// outside (a customer's disk, a mail attachment), so a name may try to leave the folder it
// is unpacked into: "../x", "/etc/x", "C:\x", "\\server\x", "a\..\..\x". Such names are
// refused, never cleaned up into something else.

#include <QString>
#include <optional>

// The name as a relative path with "/" separators, or nullopt when it is unsafe:
// empty, absolute ("/" or "\" first), holding a ":" (drive letters, alternate streams) or
// a control character, or having a component that Windows would read as ".." (a run of
// dots and blanks other than a single "."). Both "/" and "\" separate components; "."
// components and doubled separators are dropped. A trailing separator (a folder entry) is
// not kept; *isFolder tells whether there was one.
std::optional<QString> safeZipEntryPath(const QString &name, bool *isFolder = nullptr);
