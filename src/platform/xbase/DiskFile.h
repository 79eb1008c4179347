#pragma once
// One open file of a table (DBF, SMT or NSX): positioned reads and writes straight to the
// operating system, and byte-range locks.
//
// Locks are Linux open-file-description locks (F_OFD_SETLK). They belong to this DiskFile,
// not to the process: two DiskFiles on one path, even in one program, exclude each other,
// and closing one never drops the locks of another. Plain POSIX record locks would do
// both wrong. Locks are advisory and may lie far beyond the end of the file.
//
// Not copyable; moving transfers the descriptor. Closing releases every lock it holds.

#include "Status.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace dq::xbase {

class DiskFile {
public:
    enum class Access { ReadWrite, ReadOnly };
    enum class LockKind { Shared, Exclusive };

    DiskFile() = default;
    ~DiskFile();
    DiskFile(DiskFile &&other) noexcept;
    DiskFile &operator=(DiskFile &&other) noexcept;
    DiskFile(const DiskFile &) = delete;
    DiskFile &operator=(const DiskFile &) = delete;

    // Opens an existing file. NotFound when it does not exist.
    static Result<DiskFile> open(const QString &path, Access access);
    // Creates a new file; with exclusiveCreate it fails (InvalidArgument) when one exists.
    static Result<DiskFile> create(const QString &path, bool exclusiveCreate);

    bool isOpen() const { return fd_ >= 0; }
    bool writable() const { return writable_; }
    const QString &path() const { return path_; }
    int descriptor() const { return fd_; }
    void close();

    // Current size from the operating system (never cached).
    Result<int64_t> size() const;

    // Reads exactly n bytes at offset. Fewer bytes available: Corruption naming the file
    // and what was being read (`what`).
    Status readExact(int64_t offset, char *out, int64_t n, const char *what) const;
    // Reads up to n bytes; returns how many were read (short at end of file).
    Result<int64_t> readSome(int64_t offset, char *out, int64_t n) const;
    Status write(int64_t offset, const char *data, int64_t n);
    Status write(int64_t offset, const QByteArray &data) { return write(offset, data.constData(), data.size()); }
    Status truncate(int64_t size);
    // fdatasync: the data written so far is on the disk when this returns.
    Status sync();

    // One attempt at a byte-range lock. Ok, or LockTimeout when another holder conflicts.
    Status tryLock(int64_t offset, int64_t length, LockKind kind);
    // Retries tryLock until it succeeds or timeoutMs passes (0: one attempt).
    Status lock(int64_t offset, int64_t length, LockKind kind, int timeoutMs);
    // Releases the range (all kinds). Never fails on a range that was not locked.
    void unlock(int64_t offset, int64_t length);
    // True when another holder has a lock that would conflict with `kind` on the range.
    bool isLockedByOther(int64_t offset, int64_t length, LockKind kind) const;

private:
    int fd_ = -1;
    bool writable_ = false;
    QString path_;
};

} // namespace dq::xbase
