#include "DiskFile.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#ifndef F_OFD_SETLK
#error "open-file-description locks (F_OFD_SETLK) are required"
#endif

namespace dq::xbase {

namespace {

QByteArray nativePath(const QString &path) { return QFile::encodeName(path); }

struct flock rangeLock(short type, int64_t offset, int64_t length)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = length;
    fl.l_pid = 0; // required to be 0 for OFD locks
    return fl;
}

} // namespace

DiskFile::~DiskFile() { close(); }

DiskFile::DiskFile(DiskFile &&other) noexcept
    : fd_(other.fd_)
    , writable_(other.writable_)
    , path_(std::move(other.path_))
{
    other.fd_ = -1;
}

DiskFile &DiskFile::operator=(DiskFile &&other) noexcept
{
    if (this != &other) {
        close();
        fd_ = other.fd_;
        writable_ = other.writable_;
        path_ = std::move(other.path_);
        other.fd_ = -1;
    }
    return *this;
}

Result<DiskFile> DiskFile::open(const QString &path, Access access)
{
    const int flags = (access == Access::ReadWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC;
    const int fd = ::open(nativePath(path).constData(), flags);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR)
            return Status::notFound(path);
        return Status::ioErrorFromErrno(path, QStringLiteral("open"), err);
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Status::ioError(path, QStringLiteral("not a regular file"));
    }
    DiskFile f;
    f.fd_ = fd;
    f.writable_ = access == Access::ReadWrite;
    f.path_ = path;
    return f;
}

Result<DiskFile> DiskFile::create(const QString &path, bool exclusiveCreate)
{
    const int flags = O_RDWR | O_CREAT | O_CLOEXEC | (exclusiveCreate ? O_EXCL : O_TRUNC);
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
    f.path_ = path;
    return f;
}

void DiskFile::close()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

Result<int64_t> DiskFile::size() const
{
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        return Status::ioErrorFromErrno(path_, QStringLiteral("stat"), errno);
    return int64_t(st.st_size);
}

Result<int64_t> DiskFile::readSome(int64_t offset, char *out, int64_t n) const
{
    int64_t done = 0;
    while (done < n) {
        const ssize_t r = ::pread(fd_, out + done, size_t(n - done), off_t(offset + done));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return Status::ioErrorFromErrno(path_, QStringLiteral("read at offset %1").arg(offset + done), errno);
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
    while (done < n) {
        const ssize_t r = ::pwrite(fd_, data + done, size_t(n - done), off_t(offset + done));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return Status::ioErrorFromErrno(path_, QStringLiteral("write at offset %1").arg(offset + done), errno);
        }
        done += r;
    }
    return Status::ok();
}

Status DiskFile::truncate(int64_t size)
{
    if (!writable_)
        return Status::readOnly(path_);
    while (::ftruncate(fd_, off_t(size)) != 0) {
        if (errno != EINTR)
            return Status::ioErrorFromErrno(path_, QStringLiteral("truncate"), errno);
    }
    return Status::ok();
}

Status DiskFile::sync()
{
    if (!writable_)
        return Status::ok();
    while (::fdatasync(fd_) != 0) {
        if (errno != EINTR)
            return Status::ioErrorFromErrno(path_, QStringLiteral("flush to disk"), errno);
    }
    return Status::ok();
}

Status DiskFile::tryLock(int64_t offset, int64_t length, LockKind kind)
{
    struct flock fl = rangeLock(kind == LockKind::Exclusive ? F_WRLCK : F_RDLCK, offset, length);
    while (::fcntl(fd_, F_OFD_SETLK, &fl) != 0) {
        const int err = errno;
        if (err == EINTR)
            continue;
        if (err == EACCES || err == EAGAIN)
            return Status::lockTimeout(path_, QStringLiteral("bytes %1..%2 held by another user").arg(offset).arg(offset + length - 1));
        return Status::ioErrorFromErrno(path_, QStringLiteral("lock"), err);
    }
    return Status::ok();
}

Status DiskFile::lock(int64_t offset, int64_t length, LockKind kind, int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
    auto pause = std::chrono::milliseconds(2);
    for (;;) {
        Status st = tryLock(offset, length, kind);
        if (st.code() != Status::Code::LockTimeout)
            return st;
        const auto now = Clock::now();
        if (now >= deadline)
            return st;
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
}

void DiskFile::unlock(int64_t offset, int64_t length)
{
    if (fd_ < 0)
        return;
    struct flock fl = rangeLock(F_UNLCK, offset, length);
    while (::fcntl(fd_, F_OFD_SETLK, &fl) != 0 && errno == EINTR) {
    }
}

bool DiskFile::isLockedByOther(int64_t offset, int64_t length, LockKind kind) const
{
    struct flock fl = rangeLock(kind == LockKind::Exclusive ? F_WRLCK : F_RDLCK, offset, length);
    if (::fcntl(fd_, F_OFD_GETLK, &fl) != 0)
        return false;
    return fl.l_type != F_UNLCK;
}

} // namespace dq::xbase
