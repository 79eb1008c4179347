#include "WholeFile.h"

#include "IoCounts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace dq {

namespace {

using xbase::io::Op;
using xbase::io::TimedCall;

QString wholeFileReason(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// A new file beside target, opened for writing; -1 with errno set when none can be made.
int wholeFileCreateBeside(const QByteArray &target, QByteArray *tempPath)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        *tempPath = target + ".~" + QByteArray::number(QRandomGenerator::global()->generate() & 0xFFFFFF, 16);
        int fd;
        {
            const TimedCall call(Op::Open);
            // Written through (O_DSYNC): the file's one write is on the disk when it returns,
            // as a write and a flush would leave it, in one call (on a share one round trip).
            fd = ::open(tempPath->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_DSYNC, 0666);
        }
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool wholeFileWriteAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        ssize_t n;
        {
            const TimedCall call(Op::Write);
            n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *reason)
{
    const QByteArray target = QFile::encodeName(path);
    QByteArray temp;
    int fd = wholeFileCreateBeside(target, &temp);
    if (fd < 0 && errno == ENOENT) {
        // The folder is missing (a new data folder, or removed by someone): made, then again.
        xbase::io::count(Op::Write);
        QDir().mkpath(QFileInfo(path).absolutePath());
        fd = wholeFileCreateBeside(target, &temp);
    }
    if (fd < 0) {
        if (reason)
            *reason = wholeFileReason(errno);
        return false;
    }
    bool ok = wholeFileWriteAll(fd, bytes);
    int err = ok ? 0 : errno;
    xbase::io::count(Op::Close);
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok) {
        const TimedCall call(Op::Write);
        if (::rename(temp.constData(), target.constData()) != 0) {
            ok = false;
            err = errno;
        }
    }
    if (!ok) {
        xbase::io::count(Op::Write);
        ::unlink(temp.constData());
        if (reason)
            *reason = wholeFileReason(err);
    }
    return ok;
}

bool emptyFileIfPresent(const QString &path, QString *reason)
{
    int fd;
    {
        const TimedCall call(Op::Open);
        fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    }
    if (fd < 0) {
        if (errno == ENOENT)
            return true;
        if (reason)
            *reason = wholeFileReason(errno);
        return false;
    }
    bool ok;
    {
        const TimedCall call(Op::Sync);
        ok = ::fdatasync(fd) == 0;
    }
    const int err = errno;
    xbase::io::count(Op::Close);
    ::close(fd);
    if (!ok && reason)
        *reason = wholeFileReason(err);
    return ok;
}

} // namespace dq
