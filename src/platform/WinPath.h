#pragma once
// Paths. Stored settings and the rest of the system write Windows paths relative to a folder
// (LOG\DQUSER.INI, sys\DQPRT#21.TXT). Data folders come from Windows, so a name on disk may
// differ in case from the name the code asks for: every lookup here ignores case.

#include <QString>

namespace dq {

// The folder of the running program (no trailing slash). Tests point it elsewhere.
QString programFolder();
void setProgramFolder(const QString &folder); // empty: back to the executable's folder
QString programFolderOverride();

// Joins a Windows-style relative path onto folder. Each component that already exists on
// disk in another case is taken in its stored case; the rest stay as written. Backslashes
// and slashes both separate; a doubled separator is accepted.
QString winJoin(const QString &folder, const QString &relative);

// The existing file or folder that matches folder + relative without regard to case, or
// an empty text when there is none.
QString findExisting(const QString &folder, const QString &relative);
bool existsNoCase(const QString &folder, const QString &relative);

// An absolute path with every existing component taken in its stored case (see winJoin).
QString resolveNoCase(const QString &path);

// A folder path read from a setting: backslashes turned into slashes, trailing separators
// removed. A POSIX path keeps its case.
QString normalizeFolder(const QString &path);

// A network folder: a UNC-style path ("\\server", "//server") or a folder on a network
// file system (CIFS, SMB, NFS and their like).
bool isNetworkFolder(const QString &path);

// Makes folder + relative (a folder path) exist; true when it exists afterwards.
bool ensureFolder(const QString &folder, const QString &relative = QString());

} // namespace dq
