#pragma once
// One open file of a table (DBF, SMT or NSX): positioned reads and writes straight to the
// operating system, and byte-range locks.
//
// Locks are Linux open-file-description locks (F_OFD_SETLK). They belong to this DiskFile,
// not to the process: two DiskFiles on one path, even in one program, exclude each other,
// and closing one never drops the locks of another. Plain POSIX record locks would do
// both wrong. Locks may lie far beyond the end of the file, and every lock of the engine
// does: on an SMB share they are mandatory for the bytes they cover. flock() is never
// used: the SMB client turns it into a whole-file lock that blocks every read and write.
//
// A refused lock is EAGAIN on a local disk and EACCES on an SMB share; both mean "in use".
// A read or write that meets another holder's mandatory lock (EACCES) is "in use" as well.
//
// Every open, lock, read, write, size and flush call is counted (ioCounts()), the index
// layer's own descriptor included: on a network folder each one is a round trip to the server.
//
// Not copyable; moving transfers the descriptor. Closing releases every lock it holds.

#include "IoCounts.h"
#include "Status.h"

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dq::xbase {

namespace io {
// One attempt at an open-file-description lock (F_RDLCK, F_WRLCK or F_UNLCK). 0 when
// done, otherwise the errno (EAGAIN or EACCES: another holder).
int rangeLock(int fd, int64_t offset, int64_t length, short type);
inline bool isConflict(int err) { return err == EAGAIN || err == EACCES; }

// Switches fd to uncached reads and writes (O_DIRECT); false where the file system refuses
// it, the file then staying as it was. For an index on NFS: an NFS client's page cache
// was seen to answer a read made under a freshly taken lock with bytes another PC had
// changed before letting the lock go (the first read after the lock, now and then): a batch
// of index changes built on such a page puts the other PC's keys out again. Uncached, every
// read is the server's answer and every write reaches the server before the call returns.
bool uncached(int fd);

// Runs call(0) .. call(count - 1) several at once, on at most kConcurrentCalls threads (the
// caller's own among them), and returns when every call has returned. For calls that do not
// depend on one another, each a round trip to a network folder: there they overlap instead
// of queueing. A local disk answers faster than a thread hands over, so callers keep their
// plain loop there. The helper threads are started once and wait between runs (a thread that
// cannot be had leaves its calls to the others; a forked process starts its own for each
// run). Sixteen cover the pages a save changes in a table of many tags in one round trip.
// REQUIRES: call is safe to run for different indices at the same time.
inline constexpr size_t kConcurrentCalls = 16;
void runConcurrently(size_t count, const std::function<void(size_t)> &call);

// Tests only: a probe asked before every write and flush of a table, memo or index file
// (op Write or Sync, the file, the offset written; -1 for a flush). A non-zero answer is
// taken as the errno of that call, which then fails without touching the file. It may be
// asked from several threads at once. An empty probe ends it. REQUIRES: no call under way.
using FaultProbe = std::function<int(Op op, const QString &path, int64_t offset)>;
void setFaultProbeForTests(FaultProbe probe);
// The probe's answer for one call; 0 without a probe.
int injectedFault(Op op, const QString &path, int64_t offset);
// Tests only: a probe asked at every plain size call (DiskFile::size(), not
// revalidatedSize()) with the file and its real size; it answers the size to report, as a
// share client answers from attributes it cached before another PC's write. An empty probe
// ends it. REQUIRES: no call under way.
using SizeProbe = std::function<int64_t(const QString &path, int64_t size)>;
void setCachedSizeProbeForTests(SizeProbe probe);
// Tests only: locks follow an SMB server's rule here too, which refuses a handle a range that
// overlaps one the handle holds itself (a local disk merges them).
void setShareLockRuleForTests(bool on);
// Tests only: files asked to write through (DiskFile::open) do so on every disk, not only on
// an SMB share. REQUIRES: no file open.
void setWriteThroughEverywhereForTests(bool on);
// Tests only: no file is watched (DiskFile::watch() is false), as on a network folder.
// REQUIRES: no file open.
void setWatchesOffForTests(bool off);

// The pause between tries of a lock another holder has. The first is short, so a lock held
// for one step on a local disk costs well under a millisecond; then the pause starts at about
// 1.5 ms and doubles up to kRetryPauseCap, each with a random spread of +-25 %, so four writers
// on one share neither poll the server faster than it answers nor retry in step. It is never
// below twice the time the refused try took (up to kSlowServerPauseMost): on a share each try
// is a round trip, and a server that answers slowly is busy. The cap stays small against the
// time a lock is held on a share (a save's steps under one lock take tens of milliseconds
// there), so a waiter is at most a few milliseconds late when the lock comes free.
inline constexpr std::chrono::microseconds kRetryPauseCap{8000};
inline constexpr std::chrono::microseconds kSlowServerPauseMost{100000};
// refused: failed tries so far (1 before the first pause); attempt: how long the last refused
// try took; random: uniform in [0, 1).
std::chrono::microseconds retryPause(int refused, std::chrono::microseconds attempt, double random);

// The pauses of one wait: next() measures the try since the previous pause (or since the
// object was made) and returns retryPause() for it.
class RetryPause {
public:
    RetryPause();
    std::chrono::microseconds next();

private:
    int tries_ = 0;
    std::chrono::steady_clock::time_point tryStart_;
};
} // namespace io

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

    // Opens an existing file. NotFound when it does not exist. writeThroughOnShare: on an SMB
    // share the file is opened for writing through (O_DSYNC: the client asks the server for
    // write-through, and the server answers each write once it is on its disk), so the file
    // needs no flush (sync() is then no call: a flush is a round trip of its own there). For
    // the tables of the full commit level. Elsewhere nothing changes: a local disk's flush is
    // no round trip, and an NFS client gathers writes in its cache and sends them together.
    static Result<DiskFile> open(const QString &path, Access access, bool writeThroughOnShare = false);
    // Creates a new file; with exclusiveCreate it fails (InvalidArgument) when one exists.
    static Result<DiskFile> create(const QString &path, bool exclusiveCreate);

    bool isOpen() const { return fd_ >= 0; }
    bool writable() const { return writable_; }
    const QString &path() const { return path_; }
    int descriptor() const { return fd_; }
    // Whether the file lies on a disk of this PC (a file system known to be local): there the
    // file size is never older than what another process wrote. Unknown kinds count as
    // network folders.
    bool onLocalDisk() const { return place_ == Place::LocalDisk; }
    // An SMB share: uncached writes go to the server each on its own, so writes issued
    // together are answered together. (An NFS client writes through its page cache, one
    // writer of a file at a time: there nothing is gained.)
    enum class Place { LocalDisk, SmbShare, Nfs, OtherNetwork };
    bool onSmbShare() const { return place_ == Place::SmbShare; }
    // Whether every write is on the disk when it returns (opened to write through).
    bool writesThrough() const { return writeThrough_; }
    // Whether this PC keeps the file's writes until a flush, a close or an unlock of the file
    // while other PCs read the bytes as they were (an NFS client's page cache). An SMB client
    // without a write lease sends each write at once, and a local disk's cache is shared.
    bool writesWaitOnThisPc() const { return place_ == Place::Nfs || place_ == Place::OtherNetwork; }
    // Whether a lock this PC refused (EAGAIN) may have been granted by the server all the
    // same, and must be let go again (see dropRefused()). Not on a local disk, and not on NFS,
    // whose client looks at this PC's own locks before it asks the server: there the unlock
    // would be one more round trip for nothing, at every refused try of a wait.
    bool refusalMayStayGranted() const { return refusalMayStayGranted(place_); }
    static bool refusalMayStayGranted(Place p) { return p == Place::SmbShare || p == Place::OtherNetwork; }
    // Where the file of fd lies (one fstatfs, counted as a size call).
    static Place placeOf(int fd);
    // Whether a file at p asked to write through is opened so (see open()).
    static bool writeThroughAt(Place p);
    void close();

    // Current size from the operating system (never cached).
    Result<int64_t> size() const;
    // The size and the times of the last change of the file's bytes (mtime) and of the file
    // (ctime, which no program can set back), in one call (counted as a size call): whoever
    // wrote or cut the file moves them. A disk of this PC gives a time in ns that a change
    // after a look at it always moves (Linux 6.13 on); an older kernel's may stay within its
    // clock tick (a few ms), and a network client may answer from what it cached a while ago.
    struct Stamp {
        int64_t size = 0;
        int64_t modifiedNs = 0;
        int64_t changedNs = 0;
        bool operator==(const Stamp &) const = default;
    };
    Result<Stamp> stamp() const;

    // The watch on the file (a lease of the Linux kernel on this descriptor): the kernel tells
    // this process the moment another descriptor opens the file or cuts it, and holds that
    // opener until the watch is let go, which this process does at once on being told (or
    // until its lease-break time has passed, /proc/sys/fs/lease-break-time, 45 s unless set
    // otherwise: see stampWhenWatchBroke()). So
    // while watchHolds(), nobody but this descriptor has touched the file since watch(), and a
    // look costs no call. Only for a file of a disk of this PC that no other descriptor has
    // open, of this user (or with the right to watch any file); false elsewhere, the file then
    // as it was. A watch told of another opener stays off until watch() again.
    bool watch();
    bool watchHolds() const;
    // Whether the watch in force was told of another opener (watchHolds() is false for it).
    bool watchBroke() const;
    // Once the watch was told of another opener: the file's stamp at that moment, before the
    // opener could change a byte of it. None where it could not be had, or where the kernel
    // had let the opener in already when this process came to let the watch go: a process
    // that stood still longer than the kernel waits for a watch to be let go (a stopped
    // process, one held in a debugger, a machine swapping hard), whose stamp may then be the
    // one after the opener's change.
    std::optional<Stamp> stampWhenWatchBroke() const;
    // The size as a new open of the path sees it. A network file system may answer size()
    // from attributes it cached a moment ago; opening the file again makes it ask the
    // server (and refreshes what size() answers afterwards). Locks are not touched.
    Result<int64_t> revalidatedSize() const;

    // Reads exactly n bytes at offset. Fewer bytes available: Corruption naming the file
    // and what was being read (`what`).
    Status readExact(int64_t offset, char *out, int64_t n, const char *what) const;
    // Reads up to n bytes; returns how many were read (short at end of file).
    Result<int64_t> readSome(int64_t offset, char *out, int64_t n) const;
    Status write(int64_t offset, const char *data, int64_t n);
    Status write(int64_t offset, const QByteArray &data) { return write(offset, data.constData(), data.size()); }
    Status truncate(int64_t size);
    // fdatasync: the data written so far is on the disk when this returns. Nothing written
    // through this DiskFile since its last flush, or a file that writes through: no call (on
    // a network folder it is a round trip).
    Status sync();

    // One attempt at a byte-range lock. Ok, or LockTimeout when another holder conflicts.
    Status tryLock(int64_t offset, int64_t length, LockKind kind);
    // Retries tryLock until it succeeds or timeoutMs passes (0: one attempt).
    Status lock(int64_t offset, int64_t length, LockKind kind, int timeoutMs);
    // Releases the range (all kinds). Never fails on a range that was not locked.
    void unlock(int64_t offset, int64_t length);
    // Takes a lock this file holds once more, as it holds it: nothing changes for anyone, but
    // an NFS client drops what it cached of the file when it is granted a lock, so the next
    // reads come from the server. False when the lock was not granted.
    bool lockAgain(int64_t offset, int64_t length, LockKind kind);
    // Releases the one-byte locks at a and b. One call covers both when this file holds no
    // other lock between them (a released range ends every lock of this file inside it);
    // otherwise each is released on its own, and the locks between stay.
    void unlockPair(int64_t a, int64_t b);
    // True when another holder has a lock that would conflict with `kind` on the range.
    // Learnt by trying the lock and letting it go again: F_GETLK does not see the locks of
    // other processes of the same PC on an SMB share. REQUIRES: this DiskFile holds no lock
    // on the range.
    bool isLockedByOther(int64_t offset, int64_t length, LockKind kind) const;
    // Whether a lock of this DiskFile lies in the range (as far as its own calls tell).
    bool holdsWithin(int64_t offset, int64_t length) const;

private:
    // The lock's file and kind, for the waits by place (IoCounts.h).
    std::string waitPlace(int64_t offset) const;
    // After a refusal on this PC (EAGAIN) a network client may have been granted the lock by
    // the server already; the range is let go again so the server keeps no lock nobody holds.
    void dropRefused(int64_t offset, int64_t length, int err);

    int fd_ = -1;
    bool watched_ = false;
    uint32_t watchBreaks_ = 0; // the watch breaks counted for fd_ when the watch was set
    struct Held {
        int64_t offset;
        int64_t length;
    };
    std::vector<Held> held_;
    bool writable_ = false;
    bool unsynced_ = false;
    bool writeThrough_ = false;
    Place place_ = Place::OtherNetwork;
    QString path_;
};

} // namespace dq::xbase
