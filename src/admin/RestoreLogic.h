#pragma once
// Restoring a data folder from a backup archive, without a window.
//
// The data folder is changed only when the whole archive has been unpacked and checked:
//  1. a data folder on another PC (a "//" or "\\" path, or a network file system) is
//     refused: the tables must be replaced where they are held;
//  2. every stored name is judged first; one that would leave the data folder refuses the
//     whole archive;
//  3. every entry is unpacked into a temporary folder inside the data folder and checked
//     (password, checksum, size);
//  4. only then are the files moved into place, each existing file first moved aside; if
//     a move fails, everything already moved is put back.
// A refused or failed restore leaves the data folder as it was. Files of the data folder
// that are not in the archive are not touched.

#include "ZipReader.h"

#include <QByteArray>
#include <QString>
#include <functional>

enum class RestoreOutcome {
    Restored,
    RefusedClient, // the data folder is on another PC
    CannotOpen,    // missing, unreadable or not a zip archive
    Empty,         // no file in the archive
    UnsafeEntry,   // a name that leaves the data folder
    WrongPassword,
    Damaged,       // checksum or stream error
    WriteFailed,   // the data folder could not be written; nothing was changed
};

struct RestoreResult {
    RestoreOutcome outcome = RestoreOutcome::CannotOpen;
    int fileCount = 0; // files put in place
    QString detail;    // the offending entry or file, or the reader's error
    bool ok() const { return outcome == RestoreOutcome::Restored; }
};

namespace RestoreLogic {

// A data folder that only the PC holding it may restore into.
bool isClientFolder(const QString &dataFolder);

// One line of the archive list: the file name padded or cut to 18 bytes, the date and time
// "YYYY.MM.DD  HH:MM", the size as "999,999,999", two blanks and the stored folder padded
// or cut to 10 bytes.
QString entryLine(const ZipEntry &entry);

// The restore itself (see above). progress gets 0..100. Shows no message.
RestoreResult restore(const QString &dataFolder, const QString &archive, const QByteArray &password,
                      const std::function<void(int)> &progress = {});

// The message window text for a result.
QString message(const RestoreResult &result, const QString &dataFolder, const QString &archive);

// restore() followed by the message window for its result.
RestoreResult restoreAndReport(const QString &dataFolder, const QString &archive, const QByteArray &password,
                               const std::function<void(int)> &progress = {});

} // namespace RestoreLogic
