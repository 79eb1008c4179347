#include "NsxLock.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace dq::xbase::nsx {

bool NsxLock::tryLock(Mode mode, int *err)
{
    struct flock fl = {};
    fl.l_type = mode == Mode::Shared ? F_RDLCK : F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(offset_);
    fl.l_len = 1;
    fl.l_pid = 0; // required for OFD locks
    for (;;) {
        if (::fcntl(fd_, F_OFD_SETLK, &fl) == 0) {
            *err = 0;
            return true;
        }
        if (errno == EINTR)
            continue;
        *err = errno;
        return false;
    }
}

NsxLock::Result NsxLock::lock(Mode mode, int timeoutMs)
{
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    int sleepUs = 200;
    for (;;) {
        int err = 0;
        if (tryLock(mode, &err)) {
            held_ = true;
            return Result::Locked;
        }
        if (err != EAGAIN && err != EACCES) {
            errno = err;
            return Result::Failed;
        }
        if (clock::now() >= deadline)
            return Result::TimedOut;
        std::this_thread::sleep_for(std::chrono::microseconds(sleepUs));
        if (sleepUs < 20000)
            sleepUs *= 2;
    }
}

void NsxLock::unlock()
{
    if (!held_)
        return;
    struct flock fl = {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(offset_);
    fl.l_len = 1;
    fl.l_pid = 0;
    while (::fcntl(fd_, F_OFD_SETLK, &fl) != 0 && errno == EINTR) {
    }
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
    return 60000;
}

} // namespace dq::xbase::nsx
