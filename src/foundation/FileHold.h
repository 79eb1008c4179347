#pragma once
// The hold of a side file that says "a run of this kind goes on": an exclusive byte-range
// lock on one byte far beyond the file's data, taken in one attempt. A second process, of
// this PC or any other that reaches the folder, cannot take it. The lock goes with the
// process: a run killed half-way holds nothing, and whatever it left is then found by the
// next holder. The renumbering journal and the restore's stage hold their files this way.
//
// Also the encoding of the texts those journals write on their lines: percent-encoded UTF-8,
// so that a blank or a line break in a number or a path never splits a line.

#include "DiskFile.h"
#include "Status.h"

#include <QByteArray>
#include <QString>

namespace dq {

class FileHold {
public:
    FileHold() = default;
    ~FileHold(); // lets the hold go; the file stays
    FileHold(const FileHold &) = delete;
    FileHold &operator=(const FileHold &) = delete;

    enum class Result { Taken, Busy, Failed };
    // Opens path, making it when missing (two processes may make it at once: the second opens
    // the one made), and takes the hold. Busy: another holder has it. Failed: the file cannot
    // be made or opened (error()).
    Result take(const QString &path);
    bool held() const { return held_; }
    // The open file (after take()): its lines can be read and written under the hold.
    xbase::DiskFile &file() { return file_; }
    const xbase::Status &error() const { return error_; }

    // Whether another process holds path now (the caller holds nothing on it).
    static bool heldElsewhere(const QString &path);

private:
    xbase::DiskFile file_;
    bool held_ = false;
    xbase::Status error_;
};

// A text as a journal's line holds it, and back; the characters of keep stay as they are.
QByteArray journalEncode(const QString &text, const QByteArray &keep = {});
QString journalDecode(const QByteArray &text);

} // namespace dq
