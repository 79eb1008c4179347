#pragma once
// Internal to the NSX layer: the one-byte index lock inside a .nsx file.
//
// Open-file-description locks (F_OFD_SETLK): they belong to the open file, not to the
// process, so two handles of one process on the same index exclude each other like two
// processes do, and closing another descriptor of the same file never drops them.
// A wait is a retry loop with short sleeps up to the time-out. A held lock is never converted
// in place (shared to exclusive or back): it is released and taken anew, since two readers
// converting at once would wait for each other, and an SMB server does not convert locks.

#include <cstdint>
#include <string>

namespace dq::xbase::nsx {

class NsxLock {
public:
    enum class Mode { Shared, Exclusive };
    enum class Result { Locked, TimedOut, Failed };

    NsxLock() = default;
    NsxLock(const NsxLock &) = delete;
    NsxLock &operator=(const NsxLock &) = delete;

    // sharedReaders: readers take the byte shared (not on an SMB share, see tryLock()).
    // dropRefusals: a refused try is let go again (see tryLock()).
    // place: the file's name, for the waits by place (IoCounts.h).
    void attach(int fd, uint64_t offset, bool sharedReaders = false, std::string place = {}, bool dropRefusals = true)
    {
        fd_ = fd;
        offset_ = offset;
        sharedReaders_ = sharedReaders;
        dropRefusals_ = dropRefusals;
        place_ = std::move(place);
    }
    // Waits up to timeoutMs (0: one attempt). On Failed, errno tells why.
    Result lock(Mode mode, int timeoutMs);
    void unlock();
    bool held() const { return held_; }

private:
    bool tryLock(Mode mode, int *err);

    int fd_ = -1;
    uint64_t offset_ = 0;
    bool sharedReaders_ = false;
    bool dropRefusals_ = true;
    bool held_ = false;
    std::string place_;
};

// The lock time-out: DQ_LOCK_TIMEOUT_MS when set to a number, otherwise 60 seconds.
int nsxDefaultLockTimeoutMs();

} // namespace dq::xbase::nsx
