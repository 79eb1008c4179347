#pragma once
// The mode of files the programs write. A file made through a private temporary file (which
// the system creates owner-only, 0600) and then renamed into place would keep that mode, and
// other users of a shared folder could not open it. Such writers give the finished file the
// mode any new file gets, before renaming it into place.

#include <QString>

namespace dq {

// 0666 less the process umask: the mode open() gives a new file.
unsigned newFileMode();

// Sets path's permission bits to what the file it replaces had (target exists) or else to
// newFileMode(). False when the mode could not be set.
bool giveNewFileMode(const QString &path, const QString &target);

} // namespace dq
