#pragma once
// Restoring a data folder from a backup archive, without a window.
//
// The data folder is changed only when the whole archive has been unpacked and checked:
//  1. a data folder on another PC (a "//" or "\\" path, or a network file system) is
//     refused: the tables must be replaced where they are held;
//  2. every stored name is judged first; one that would leave the data folder refuses the
//     whole archive;
//  3. every entry's declared size is judged from the archive's directory before anything
//     is unpacked: an entry larger than any file of a data folder, or that unpacks to
//     hundreds of times its packed size (a zip bomb), refuses the archive, and so does a
//     total that the data folder's disk cannot hold;
//  4. every entry is unpacked into a temporary folder inside the data folder and checked
//     (password, checksum, size; an entry that unpacks to more than it declared is cut
//     off there as damaged);
//  5. a table the archive replaces that is open anywhere (a window of this program, another
//     program, another PC) refuses the restore, told before the unpacking and again before
//     the placing; from then on the restore holds those tables exclusively;
//  6. only then are the files moved into place, each existing file (and the index of an old
//     table) first moved aside, from a journal on the disk (RestoreJournal.h): if a move
//     fails, everything already moved is put back; if the process is cut off, the next
//     start of either program or the system check finishes or undoes it.
// Placing costs one listing per folder, whatever the number of files.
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
    TooLarge,      // an entry too large for a data folder, or a zip bomb
    NoSpace,       // the data folder's disk cannot hold what the archive unpacks to
    InUse,         // tables the archive replaces are open elsewhere (detail: their names)
    WindowsOpen,   // other windows of this program are open (detail: their captions)
    Cancelled,     // the user answered no; nothing is told
};

// The bounds a restore holds an archive to. Defaults suit every data folder.
struct RestoreLimits {
    // No file of a data folder reaches this: a table's locks lie at 1,000,000,000 bytes, so
    // its rows must end below them.
    qint64 maxEntryBytes = 1000000000;
    // An entry above bombMinBytes that unpacks to more than bombRatio times its packed size.
    // Tables pack some 3 to 50 times, pictures hardly at all.
    qint64 bombMinBytes = 64LL << 20;
    int bombRatio = 500;
    // Kept free on the data folder's disk besides what the archive unpacks to.
    qint64 spareBytes = 16LL << 20;
    // Free bytes on that disk; negative: asked of the disk.
    qint64 freeBytes = -1;
};

struct RestoreResult {
    RestoreOutcome outcome = RestoreOutcome::CannotOpen;
    int fileCount = 0; // files put in place
    QString detail;    // the offending entry or file, or the reader's error
    qint64 needed = 0; // TooLarge: the entry's unpacked size; NoSpace: the bytes needed
    qint64 free = 0;   // NoSpace: the bytes free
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
                      const std::function<void(int)> &progress = {}, const RestoreLimits &limits = {});

// The question asked before a restore.
QString question(const QString &archive);

// The message window text for a result; the restore window shows it (empty: nothing to tell).
QString message(const RestoreResult &result, const QString &dataFolder, const QString &archive);

} // namespace RestoreLogic
