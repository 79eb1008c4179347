#pragma once
// Engine-wide settings, the counterpart of the one environment object the programs place on
// their main window. A Dataset reads its Environment live (it keeps a pointer), so a change
// such as showing deleted rows for a while applies to every dataset using it.
//
// Threads: settings are set from the GUI thread only, while no dataset is at work; a dataset
// may be at work on another thread (the tables of one save written side by side), so what a
// dataset reads here on its own (today's date) is synchronised.

#include "IoCounts.h"
#include "Status.h"

#include <QDate>

#include <cstdint>
#include <functional>

namespace dq::xbase {

// Byte-range lock layout shared with other engines on the same files (see Locker.h).
enum class LockScheme {
    FoxPro,  // SIx3 / FoxPro-style offsets; what the SIx-based platform used
    Clipper, // Clipper-style offsets (Harbour's default for NSX tables)
};

// How far a commit goes before it returns.
enum class CommitLevel {
    Normal, // every write handed to the operating system (no cache of our own)
    Full,   // and flushed to the disk (fdatasync) before commit or unlock returns
};

struct Environment {
    Environment();

    // Rows marked deleted are skipped by navigation and queries. Default: hidden.
    bool deletedHidden = true;
    // A seek without an exact match stops on the next higher key (used by ordered access).
    bool softSeek = true;
    // Two-digit years are read as epoch .. epoch + 99.
    int epoch = 1910;
    // How long a record, file, header or memo lock is retried before it fails.
    // Default kDefaultLockTimeoutMs; the environment variable DQ_LOCK_TIMEOUT_MS overrides it.
    int lockTimeoutMs = kDefaultLockTimeoutMs;
    // Lock offsets; every process sharing a folder must use the same scheme.
    LockScheme lockScheme = LockScheme::FoxPro;
    // Block size of newly created SMT memo files (SIx default 32).
    uint32_t memoBlockSize = 32;
    // On an SMB share the independent writes of an index batch, and on any network folder the
    // flushes of a table's files at the full commit level, go out several at once (each is a
    // round trip).
    // Set, they do so on a local disk as well, where it only costs: for tests of that path.
    // The index of a table follows the setting as it was when the table was opened.
    bool concurrentIoOnLocalDisk = false;
    // Set, a table on a local disk is stored and read as on a folder whose client keeps writes
    // until a flush (NFS, see DiskFile::writesWaitOnThisPc()): for tests of that path. A table
    // follows the setting as it was when the table was opened.
    bool writesWaitOnLocalDisk = false;
    // Today's date for header writes; tests pin it. Empty: the system clock.
    std::function<QDate()> today;
    // Called with every failure of a call that cannot return one itself (field reads),
    // the stand-in for the platform's default error handler. Empty: nothing is called.
    std::function<void(const Status &)> errorHandler;

    // Today's date. From the system clock it is kept until the next local midnight (looked
    // at again at least every minute), so a write does not ask for the time zone each time.
    QDate currentDate() const;

    // The program's environment, used by datasets constructed without one.
    static Environment &global();
    // The lock time-out from DQ_LOCK_TIMEOUT_MS, or fallbackMs when unset or not a number.
    static int lockTimeoutFromProcessEnvironment(int fallbackMs = kDefaultLockTimeoutMs);

private:
    mutable QDate cachedDate_;
    mutable int64_t cachedFrom_ = 0;  // seconds since the epoch: the date holds from here
    mutable int64_t cachedUntil_ = 0; // ... to here (excluded)
};

} // namespace dq::xbase
