#include "NsxLock.h"

#include "DiskFile.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace dq::xbase::nsx {

bool NsxLock::tryLock(Mode mode, int *err)
{
    // On an SMB share a reader takes the byte exclusively too, as SIx does: shared read
    // locks of two processes of one PC on one byte there can leave a lock at the server
    // after both let go (the cifs client's bookkeeping), and every writer then waits in
    // vain. Elsewhere (sharedReaders_) readers share the byte and wait only for a writer:
    // on NFS every step under the lock is a round trip, and four writers' number looks and
    // seeks taking turns there cost each save a tenth of a second. A descriptor opened for
    // reading only cannot take a write lock and stays shared.
    const bool shared = mode == Mode::Shared
                        && (sharedReaders_ || (::fcntl(fd_, F_GETFL) & O_ACCMODE) == O_RDONLY);
    *err = io::rangeLock(fd_, int64_t(offset_), 1, shared ? F_RDLCK : F_WRLCK);
    // A refusal by this PC's own lock table after the SMB server granted the byte leaves the
    // server's grant behind (see DiskFile::dropRefused); this descriptor holds nothing else
    // at the byte here (lock() lets go first), so it is let go at once. Where no grant can
    // stay (a local disk, NFS) that would be one more round trip at every try of a wait.
    if (*err == EAGAIN && dropRefusals_)
        io::rangeLock(fd_, int64_t(offset_), 1, F_UNLCK);
    return *err == 0;
}

NsxLock::Result NsxLock::lock(Mode mode, int timeoutMs)
{
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    const auto deadline = start + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    io::RetryPause pause;
    unlock();
    for (;;) {
        int err = 0;
        if (tryLock(mode, &err)) {
            held_ = true;
            return Result::Locked;
        }
        if (!io::isConflict(err)) {
            errno = err;
            return Result::Failed;
        }
        if (clock::now() >= deadline)
            return Result::TimedOut;
        if (!io::pauseBeforeRetry(std::min<clock::duration>(pause.next(), deadline - clock::now()), place_, start))
            return Result::TimedOut;
    }
}

void NsxLock::unlock()
{
    if (!held_)
        return;
    io::rangeLock(fd_, int64_t(offset_), 1, F_UNLCK);
    held_ = false;
}

int nsxDefaultLockTimeoutMs()
{
    const char *v = std::getenv("DQ_LOCK_TIMEOUT_MS");
    if (v && *v) {
        char *end = nullptr;
        const long ms = std::strtol(v, &end, 10);
        if (end && *end == '\0' && ms >= 0 && ms <= 24L * 3600 * 1000)
            return int(ms);
    }
    return kDefaultLockTimeoutMs;
}

} // namespace dq::xbase::nsx
