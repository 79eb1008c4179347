#pragma once
// Small text files of a data folder (the memo files of customers) written whole, in as few
// calls as the file system allows: on a network folder each call is a round trip, and every
// call is counted (IoCounts.h).

#include <QByteArray>
#include <QString>

namespace dq {

// Replaces the file at path (or creates it) with bytes in one step: the bytes are written to
// a new file beside it, written through to the disk and renamed over it, so a reader sees the old
// text or the new one, never a part, and a writer killed half-way leaves the old file. The
// folder is made when the first write finds it missing; nothing is looked at beforehand.
// False on failure, with the system's reason in *reason when given.
bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *reason = nullptr);

// Empties the file at path when there is one (one open, no look beforehand); true when the
// file is empty afterwards or there is none.
bool emptyFileIfPresent(const QString &path, QString *reason = nullptr);

} // namespace dq
