#include "DiskFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <random>
#include <system_error>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <thread>
#include <unistd.h>

#ifndef F_OFD_SETLK
#error "open-file-description locks (F_OFD_SETLK) are required"
#endif

namespace dq::xbase {

namespace {

QByteArray nativePath(const QString &path) { return QFile::encodeName(path); }

constexpr unsigned long kNfsMagic = 0x6969UL;

} // namespace

// Where a file lies: a disk of this PC, an SMB share, NFS, or another network file system.
DiskFile::Place DiskFile::placeOf(int fd)
{
    struct statfs fs {};
    io::count(io::Op::Stat);
    if (::fstatfs(fd, &fs) != 0)
        return DiskFile::Place::OtherNetwork;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53UL:     // ext2/3/4
    case 0x58465342UL: // XFS
    case 0x9123683EUL: // Btrfs
    case 0x01021994UL: // tmpfs
    case 0x794C7630UL: // overlayfs
    case 0xF2F52010UL: // F2FS
    case 0x2FC12FC1UL: // ZFS
        return DiskFile::Place::LocalDisk;
    case 0xFF534D42UL: // cifs
    case 0xFE534D42UL: // smb3
        return DiskFile::Place::SmbShare;
    case kNfsMagic:
        return DiskFile::Place::Nfs;
    default:
        return DiskFile::Place::OtherNetwork;
    }
}

namespace {

// Set by tests while no call is under way, so reading it unguarded is sound.
std::atomic<bool> gProbeSet{false};
io::FaultProbe gProbe;
std::atomic<bool> gShareLockRule{false};
std::atomic<bool> gWriteThroughEverywhere{false};
std::atomic<bool> gSizeProbeSet{false};
io::SizeProbe gSizeProbe;

// A read or write refused because another holder's lock covers the bytes (SMB) is "in use",
// not a failing disk.
Status ioFailure(const QString &path, const QString &what, int err)
{
    if (io::isConflict(err))
        return Status::lockTimeout(path, what + QStringLiteral(": the bytes are locked by another user"));
    return Status::ioErrorFromErrno(path, what, err);
}

} // namespace

namespace io {

bool uncached(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags != -1 && ::fcntl(fd, F_SETFL, flags | O_DIRECT) == 0;
}

namespace {

// The threads that make the calls of runConcurrently() together with the caller. They are
// started when first needed and then wait for the next run: where a machine is slow to start
// a thread (a virtual PC), a save would otherwise spend more on starting threads than the
// round trips it saves. One run at a time in each pool; a run made inside another one's call
// (a table's flushes while the tables of one save are written side by side) takes the next
// pool that is free. A run that finds every pool busy, or a process forked from this one
// (which has none of their threads), starts threads of its own.
class CallPool {
public:
    static constexpr size_t kPools = 4;

    static CallPool &instance(size_t i)
    {
        // Never destroyed: their threads wait on them until the process ends.
        static CallPool *pools = [] {
            auto *p = new CallPool[kPools];
            ::pthread_atfork(
                [] {
                    for (size_t k = 0; k < kPools; ++k)
                        instance(k).m_.lock();
                },
                [] {
                    for (size_t k = 0; k < kPools; ++k)
                        instance(k).m_.unlock();
                },
                [] {
                    for (size_t k = 0; k < kPools; ++k) {
                        CallPool &c = instance(k);
                        c.forked_ = true;
                        c.m_.unlock();
                    }
                });
            return p;
        }();
        return pools[i];
    }

    bool run(size_t count, const std::function<void(size_t)> &call)
    {
        std::unique_lock<std::mutex> alone(runMutex_, std::try_to_lock);
        if (!alone.owns_lock())
            return false;
        std::atomic<size_t> next{0};
        {
            std::lock_guard<std::mutex> g(m_);
            if (forked_)
                return false;
            const size_t helpers = std::min(count, kConcurrentCalls) - 1;
            while (workers_ < helpers) {
                try {
                    std::thread([this] { work(); }).detach();
                    ++workers_;
                } catch (const std::system_error &) {
                    break; // the calls are made by the threads there are
                }
            }
            call_ = &call;
            count_ = count;
            next_ = &next;
            slots_ = pending_ = std::min(helpers, workers_);
        }
        cv_.notify_all();
        drain(call, count, next);
        std::unique_lock<std::mutex> g(m_);
        done_.wait(g, [this] { return pending_ == 0; });
        call_ = nullptr;
        next_ = nullptr;
        return true;
    }

private:
    static void drain(const std::function<void(size_t)> &call, size_t count, std::atomic<size_t> &next)
    {
        for (size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1))
            call(i);
    }

    void work()
    {
        std::unique_lock<std::mutex> g(m_);
        for (;;) {
            cv_.wait(g, [this] { return slots_ > 0; });
            --slots_;
            const std::function<void(size_t)> &call = *call_;
            const size_t count = count_;
            std::atomic<size_t> &next = *next_;
            g.unlock();
            drain(call, count, next);
            g.lock();
            if (--pending_ == 0)
                done_.notify_one();
        }
    }

    std::mutex runMutex_;
    std::mutex m_;
    std::condition_variable cv_, done_;
    size_t workers_ = 0;
    size_t slots_ = 0;   // helpers still to join the run
    size_t pending_ = 0; // helpers of the run not yet done
    const std::function<void(size_t)> *call_ = nullptr;
    size_t count_ = 0;
    std::atomic<size_t> *next_ = nullptr;
    bool forked_ = false;
};

} // namespace

void runConcurrently(size_t count, const std::function<void(size_t)> &call)
{
    if (count <= 1) {
        if (count == 1)
            call(0);
        return;
    }
    for (size_t i = 0; i < CallPool::kPools; ++i)
        if (CallPool::instance(i).run(count, call))
            return;
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1))
            call(i);
    };
    std::vector<std::thread> helpers;
    const size_t wanted = std::min(count, kConcurrentCalls) - 1;
    helpers.reserve(wanted);
    for (size_t i = 0; i < wanted; ++i) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error &) {
            break; // no thread to be had: the calls left are made by the threads there are
        }
    }
    work();
    for (std::thread &t : helpers)
        t.join();
}

void setFaultProbeForTests(FaultProbe probe)
{
    gProbeSet.store(false);
    gProbe = std::move(probe);
    gProbeSet.store(bool(gProbe));
}

void setCachedSizeProbeForTests(SizeProbe probe)
{
    gSizeProbeSet.store(false);
    gSizeProbe = std::move(probe);
    gSizeProbeSet.store(bool(gSizeProbe));
}

void setShareLockRuleForTests(bool on) { gShareLockRule.store(on); }
void setWriteThroughEverywhereForTests(bool on) { gWriteThroughEverywhere.store(on); }
} // namespace io

bool DiskFile::writeThroughAt(Place p) { return p == Place::SmbShare || gWriteThroughEverywhere.load(); }

namespace io {

int injectedFault(Op op, const QString &path, int64_t offset)
{
    if (!gProbeSet.load(std::memory_order_acquire))
        return 0;
    return gProbe(op, path, offset);
}

int rangeLock(int fd, int64_t offset, int64_t length, short type)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = length;
    fl.l_pid = 0; // required to be 0 for OFD locks
    for (;;) {
        const TimedCall call(Op::Lock);
        if (::fcntl(fd, F_OFD_SETLK, &fl) == 0)
            return 0;
        if (errno != EINTR)
            return errno;
    }
}

std::chrono::microseconds retryPause(int refused, std::chrono::microseconds attempt, double random)
{
    using std::chrono::microseconds;
    const double spread = 0.75 + 0.5 * std::clamp(random, 0.0, 1.0);
    const int64_t nominal = refused <= 1 ? 500 : std::min<int64_t>(kRetryPauseCap.count() * 4 / 5, 1500ll << std::min(refused - 2, 20));
    const int64_t pause = std::max<int64_t>(int64_t(double(nominal) * spread), 2 * attempt.count());
    return microseconds(std::min<int64_t>(pause, kSlowServerPauseMost.count()));
}

RetryPause::RetryPause()
    : tryStart_(std::chrono::steady_clock::now())
{
}

std::chrono::microseconds RetryPause::next()
{
    thread_local std::minstd_rand rng(std::random_device{}());
    const auto now = std::chrono::steady_clock::now();
    const auto attempt = std::chrono::duration_cast<std::chrono::microseconds>(now - tryStart_);
    const auto pause = retryPause(++tries_, attempt, double(rng() - rng.min()) / double(rng.max() - rng.min() + 1.0));
    tryStart_ = now + pause;
    return pause;
}

} // namespace io

DiskFile::~DiskFile() { close(); }

DiskFile::DiskFile(DiskFile &&other) noexcept
    : fd_(other.fd_)
    , watched_(other.watched_)
    , watchBreaks_(other.watchBreaks_)
    , held_(std::move(other.held_))
    , writable_(other.writable_)
    , unsynced_(other.unsynced_)
    , writeThrough_(other.writeThrough_)
    , place_(other.place_)
    , path_(std::move(other.path_))
{
    other.fd_ = -1;
}

DiskFile &DiskFile::operator=(DiskFile &&other) noexcept
{
    if (this != &other) {
        close();
        fd_ = other.fd_;
        watched_ = other.watched_;
        watchBreaks_ = other.watchBreaks_;
        writable_ = other.writable_;
        unsynced_ = other.unsynced_;
        writeThrough_ = other.writeThrough_;
        place_ = other.place_;
        path_ = std::move(other.path_);
        held_ = std::move(other.held_);
        other.fd_ = -1;
    }
    return *this;
}

Result<DiskFile> DiskFile::open(const QString &path, Access access, bool writeThroughOnShare)
{
    const int flags = (access == Access::ReadWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC;
    io::count(io::Op::Open);
    int fd = ::open(nativePath(path).constData(), flags);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR)
            return Status::notFound(path);
        return Status::ioErrorFromErrno(path, QStringLiteral("open"), err);
    }
    struct stat st {};
    io::count(io::Op::Stat);
    if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
        io::count(io::Op::Close);
        ::close(fd);
        return Status::ioError(path, QStringLiteral("not a regular file"));
    }
    DiskFile f;
    f.writable_ = access == Access::ReadWrite;
    f.place_ = placeOf(fd);
    f.path_ = path;
    if (writeThroughOnShare && f.writable_ && writeThroughAt(f.place_)) {
        // The place is known once the file is open: opened again to write through (no lock
        // is held yet, and the first descriptor's close drops none of another's). Where the
        // second open fails the file stays as it was, flushed as ever.
        io::count(io::Op::Open);
        const int through = ::open(nativePath(path).constData(), flags | O_DSYNC);
        if (through >= 0) {
            io::count(io::Op::Close);
            ::close(fd);
            fd = through;
            f.writeThrough_ = true;
        }
    }
    f.fd_ = fd;
    return f;
}

Result<DiskFile> DiskFile::create(const QString &path, bool exclusiveCreate)
{
    const int flags = O_RDWR | O_CREAT | O_CLOEXEC | (exclusiveCreate ? O_EXCL : O_TRUNC);
    io::count(io::Op::Open);
    const int fd = ::open(nativePath(path).constData(), flags, 0666);
    if (fd < 0) {
        const int err = errno;
        if (err == EEXIST)
            return Status::invalidArgument(path, QStringLiteral("file already exists"));
        return Status::ioErrorFromErrno(path, QStringLiteral("create"), err);
    }
    DiskFile f;
    f.fd_ = fd;
    f.writable_ = true;
    f.place_ = placeOf(fd);
    f.path_ = path;
    return f;
}

void DiskFile::close()
{
    held_.clear();
    watched_ = false; // the lease goes with the descriptor
    if (fd_ >= 0) {
        io::count(io::Op::Close);
        ::close(fd_);
        fd_ = -1;
    }
}

Result<int64_t> DiskFile::size() const
{
    struct stat st {};
    io::count(io::Op::Stat);
    if (::fstat(fd_, &st) != 0)
        return Status::ioErrorFromErrno(path_, QStringLiteral("stat"), errno);
    if (gSizeProbeSet.load(std::memory_order_acquire))
        return gSizeProbe(path_, int64_t(st.st_size));
    return int64_t(st.st_size);
}

namespace {
int64_t nsOfTime(const struct timespec &t) { return int64_t(t.tv_sec) * 1000000000 + int64_t(t.tv_nsec); }
} // namespace

Result<DiskFile::Stamp> DiskFile::stamp() const
{
    struct stat st {};
    io::count(io::Op::Stat);
    if (::fstat(fd_, &st) != 0)
        return Status::ioErrorFromErrno(path_, QStringLiteral("stat"), errno);
    return Stamp{int64_t(st.st_size), nsOfTime(st.st_mtim), nsOfTime(st.st_ctim)};
}

namespace {

// Watches (DiskFile::watch()): per descriptor, how often the kernel told of another opener.
// Written by the signal handler only; descriptors from kWatchedFds on are not watched.
constexpr int kWatchedFds = 4096;
std::atomic<uint32_t> gWatchBreaks[kWatchedFds];
// Per descriptor, the breaks whose stamp is known to be good or not (the lease let go): one
// behind gWatchBreaks while the handler is between the two.
std::atomic<uint32_t> gBreaksSettled[kWatchedFds];
// Per descriptor, the file's stamp when the kernel told of the other opener (before it could
// change a byte); ok false where it could not be had or is not known to be from before.
struct BreakStamp {
    std::atomic<int64_t> size{0}, modifiedNs{0}, changedNs{0};
    std::atomic<bool> ok{false};
};
BreakStamp gBreakStamps[kWatchedFds];
std::atomic<bool> gWatchesOff{false};

// The kernel's word that another descriptor opens or cuts a watched file: the file's stamp
// taken, the lease let go at once, so the opener goes on without waiting for the kernel's
// time-out, and the break counted for the descriptor. The opener is held until the lease is
// let go or the kernel's time-out has passed, and a signal to a process that stands still
// waits with it: where the lease is gone already when it is let go here (the time-out passed
// first, and a writer may have changed the file), the stamp taken is not the file as this
// process left it. Only calls a signal handler may make.
void onWatchBroken(int, siginfo_t *info, void *)
{
    const int savedErrno = errno;
    const int fd = info->si_fd;
    if (info->si_code == POLL_MSG && fd >= 0 && fd < kWatchedFds) {
        struct stat st {};
        BreakStamp &b = gBreakStamps[fd];
        const bool stamped = ::fstat(fd, &st) == 0;
        b.size.store(int64_t(st.st_size), std::memory_order_relaxed);
        b.modifiedNs.store(nsOfTime(st.st_mtim), std::memory_order_relaxed);
        b.changedNs.store(nsOfTime(st.st_ctim), std::memory_order_relaxed);
        // Counted before the opener can go on: a step on another thread no longer trusts the
        // watch from then on.
        gWatchBreaks[fd].fetch_add(1, std::memory_order_seq_cst);
        const bool stillHeld = ::fcntl(fd, F_SETLEASE, F_UNLCK) == 0;
        b.ok.store(stamped && stillHeld, std::memory_order_relaxed);
        gBreaksSettled[fd].fetch_add(1, std::memory_order_seq_cst);
    }
    errno = savedErrno;
}

// Sets the handler once per process; false where the signal is another part's already.
bool watchHandlerSet()
{
    static const bool set = [] {
        struct sigaction old {};
        if (::sigaction(SIGIO, nullptr, &old) != 0)
            return false;
        const bool free = (old.sa_flags & SA_SIGINFO) ? old.sa_sigaction == onWatchBroken
                                                      : (old.sa_handler == SIG_DFL || old.sa_handler == SIG_IGN);
        if (!free)
            return false;
        struct sigaction sa {};
        sa.sa_sigaction = onWatchBroken;
        sa.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&sa.sa_mask);
        return ::sigaction(SIGIO, &sa, nullptr) == 0;
    }();
    return set;
}

} // namespace

void io::setWatchesOffForTests(bool off) { gWatchesOff.store(off); }

bool DiskFile::watch()
{
    watched_ = false;
    if (fd_ < 0 || fd_ >= kWatchedFds || place_ != Place::LocalDisk || gWatchesOff.load() || !watchHandlerSet())
        return false;
    // The signal names the descriptor (si_fd) only when it is set for it by name.
    if (::fcntl(fd_, F_SETSIG, SIGIO) != 0 || ::fcntl(fd_, F_SETOWN, ::getpid()) != 0)
        return false;
    watchBreaks_ = gWatchBreaks[fd_].load(std::memory_order_seq_cst);
    if (::fcntl(fd_, F_SETLEASE, writable_ ? F_WRLCK : F_RDLCK) != 0)
        return false;
    watched_ = true;
    return true;
}

bool DiskFile::watchHolds() const
{
    return watched_ && gWatchBreaks[fd_].load(std::memory_order_seq_cst) == watchBreaks_;
}

bool DiskFile::watchBroke() const
{
    return watched_ && gWatchBreaks[fd_].load(std::memory_order_seq_cst) != watchBreaks_;
}

std::optional<DiskFile::Stamp> DiskFile::stampWhenWatchBroke() const
{
    const uint32_t breaks = gWatchBreaks[fd_].load(std::memory_order_seq_cst);
    if (!watched_ || breaks == watchBreaks_)
        return std::nullopt;
    // The handler runs on another thread and has not let the lease go yet: a few calls.
    while (int32_t(gBreaksSettled[fd_].load(std::memory_order_seq_cst) - breaks) < 0)
        std::this_thread::yield();
    const BreakStamp &b = gBreakStamps[fd_];
    if (!b.ok.load(std::memory_order_relaxed))
        return std::nullopt;
    return Stamp{b.size.load(std::memory_order_relaxed), b.modifiedNs.load(std::memory_order_relaxed),
                 b.changedNs.load(std::memory_order_relaxed)};
}

Result<int64_t> DiskFile::revalidatedSize() const
{
    io::count(io::Op::Open);
    io::count(io::Op::Stat);
    const int fd = ::open(nativePath(path_).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return size();
    struct stat st {};
    const int rc = ::fstat(fd, &st);
    const int err = errno;
    // Closing this second descriptor leaves the locks alone: they are open-file-description
    // locks of fd_, not process locks.
    io::count(io::Op::Close);
    ::close(fd);
    if (rc != 0)
        return Status::ioErrorFromErrno(path_, QStringLiteral("stat"), err);
    return int64_t(st.st_size);
}

Result<int64_t> DiskFile::readSome(int64_t offset, char *out, int64_t n) const
{
    int64_t done = 0;
    while (done < n) {
        const io::TimedCall call(io::Op::Read);
        if (const int fault = io::injectedFault(io::Op::Read, path_, offset + done))
            return ioFailure(path_, QStringLiteral("read at offset %1").arg(offset + done), fault);
        const ssize_t r = ::pread(fd_, out + done, size_t(n - done), off_t(offset + done));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return ioFailure(path_, QStringLiteral("read at offset %1").arg(offset + done), errno);
        }
        if (r == 0)
            break;
        done += r;
    }
    return done;
}

Status DiskFile::readExact(int64_t offset, char *out, int64_t n, const char *what) const
{
    auto got = readSome(offset, out, n);
    if (!got)
        return got.status();
    if (*got != n)
        return Status::corruption(path_, QStringLiteral("%1: %2 bytes expected at offset %3, file ends after %4")
                                             .arg(QLatin1String(what))
                                             .arg(n)
                                             .arg(offset)
                                             .arg(*got));
    return Status::ok();
}

Status DiskFile::write(int64_t offset, const char *data, int64_t n)
{
    if (!writable_)
        return Status::readOnly(path_);
    int64_t done = 0;
    unsynced_ = true;
    while (done < n) {
        const io::TimedCall call(io::Op::Write);
        if (const int fault = io::injectedFault(io::Op::Write, path_, offset + done))
            return ioFailure(path_, QStringLiteral("write at offset %1").arg(offset + done), fault);
        const ssize_t r = ::pwrite(fd_, data + done, size_t(n - done), off_t(offset + done));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return ioFailure(path_, QStringLiteral("write at offset %1").arg(offset + done), errno);
        }
        done += r;
    }
    return Status::ok();
}

Status DiskFile::truncate(int64_t size)
{
    if (!writable_)
        return Status::readOnly(path_);
    unsynced_ = true;
    for (;;) {
        io::count(io::Op::Write);
        if (::ftruncate(fd_, off_t(size)) == 0)
            break;
        if (errno != EINTR)
            return ioFailure(path_, QStringLiteral("truncate"), errno);
    }
    return Status::ok();
}

Status DiskFile::sync()
{
    if (!writable_ || !unsynced_)
        return Status::ok();
    if (writeThrough_) {
        unsynced_ = false;
        return Status::ok();
    }
    for (;;) {
        const io::TimedCall call(io::Op::Sync);
        if (const int fault = io::injectedFault(io::Op::Sync, path_, -1))
            return Status::ioErrorFromErrno(path_, QStringLiteral("flush to disk"), fault);
        if (::fdatasync(fd_) == 0)
            break;
        if (errno != EINTR)
            return Status::ioErrorFromErrno(path_, QStringLiteral("flush to disk"), errno);
    }
    unsynced_ = false;
    return Status::ok();
}

bool DiskFile::holdsWithin(int64_t offset, int64_t length) const
{
    for (const Held &h : held_)
        if (h.offset < offset + length && offset < h.offset + h.length)
            return true;
    return false;
}

void DiskFile::dropRefused(int64_t offset, int64_t length, int err)
{
    // The SMB client asks the server first and the kernel's own lock table second; when the
    // second refuses (another program of this PC holds the bytes), the server's grant stays
    // and would block every other PC until this file is closed. Unlocking the exact range is
    // harmless, but only while this file holds nothing inside it; where no grant can stay it
    // is not made.
    if (err == EAGAIN && refusalMayStayGranted() && !holdsWithin(offset, length))
        io::rangeLock(fd_, offset, length, F_UNLCK);
}

Status DiskFile::tryLock(int64_t offset, int64_t length, LockKind kind)
{
    if (gShareLockRule.load(std::memory_order_relaxed) && holdsWithin(offset, length))
        return Status::lockTimeout(path_, QStringLiteral("bytes %1..%2 overlap a lock this file holds").arg(offset).arg(offset + length - 1));
    const int err = io::rangeLock(fd_, offset, length, kind == LockKind::Exclusive ? F_WRLCK : F_RDLCK);
    if (err == 0) {
        held_.push_back({offset, length});
        return Status::ok();
    }
    dropRefused(offset, length, err);
    if (io::isConflict(err))
        return Status::lockTimeout(path_, QStringLiteral("bytes %1..%2 held by another user").arg(offset).arg(offset + length - 1));
    return Status::ioErrorFromErrno(path_, QStringLiteral("lock"), err);
}

Status DiskFile::lock(int64_t offset, int64_t length, LockKind kind, int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::milliseconds(std::max(0, timeoutMs));
    io::RetryPause pause;
    for (;;) {
        Status st = tryLock(offset, length, kind);
        if (st.code() != Status::Code::LockTimeout)
            return st;
        const auto now = Clock::now();
        if (now >= deadline)
            return st;
        if (!io::pauseBeforeRetry(std::min<Clock::duration>(pause.next(), deadline - now), waitPlace(offset), start))
            return st;
    }
}

std::string DiskFile::waitPlace(int64_t offset) const
{
    // The kinds of the table's lock scheme and of the intent logs, for the share test's figures.
    const char *kind = offset >= (int64_t(1) << 32) ? " claim"
                       : path_.endsWith(QLatin1String(".NXJ"), Qt::CaseInsensitive) ? " slot"
                       : offset == 0x7FFFFFFE ? " header"
                                               : " row";
    return QFileInfo(path_).fileName().toStdString() + kind;
}

void DiskFile::unlock(int64_t offset, int64_t length)
{
    if (fd_ >= 0)
        io::rangeLock(fd_, offset, length, F_UNLCK);
    std::erase_if(held_, [&](const Held &h) { return h.offset >= offset && h.offset + h.length <= offset + length; });
}

bool DiskFile::lockAgain(int64_t offset, int64_t length, LockKind kind)
{
    return fd_ >= 0 && holdsWithin(offset, length)
           && io::rangeLock(fd_, offset, length, kind == LockKind::Exclusive ? F_WRLCK : F_RDLCK) == 0;
}

void DiskFile::unlockPair(int64_t a, int64_t b)
{
    const int64_t lo = std::min(a, b), hi = std::max(a, b);
    const bool othersBetween = std::any_of(held_.begin(), held_.end(), [&](const Held &h) {
        const bool pairByte = h.length == 1 && (h.offset == a || h.offset == b);
        return !pairByte && h.offset <= hi && lo < h.offset + h.length;
    });
    if (othersBetween) {
        unlock(a, 1);
        unlock(b, 1);
        return;
    }
    unlock(lo, hi - lo + 1);
}

bool DiskFile::isLockedByOther(int64_t offset, int64_t length, LockKind kind) const
{
    if (fd_ < 0)
        return false;
    const int err = io::rangeLock(fd_, offset, length, kind == LockKind::Exclusive ? F_WRLCK : F_RDLCK);
    if (err == 0) {
        io::rangeLock(fd_, offset, length, F_UNLCK);
        return false;
    }
    const_cast<DiskFile *>(this)->dropRefused(offset, length, err);
    return io::isConflict(err);
}

} // namespace dq::xbase
