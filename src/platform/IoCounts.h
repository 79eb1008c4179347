#pragma once
// The count of calls that reach the operating system for the files of a data folder: the
// table, memo and index files of the engine (xbase/DiskFile.h), the intent logs, the memo
// text files and the looks at names and folders (WinPath.h). On a network folder each one is
// a round trip to the server, so every call on a data-folder file is counted here, whichever
// library makes it.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dq::xbase {

// Counted over the whole program (all threads) since the last reset.
// Each kind is what a file server sees as one request: an open its CREATE, a close its
// CLOSE, a look at a name or a size its QUERY_INFO (a path's look on SMB a compound of
// CREATE, QUERY_INFO and CLOSE), a listing its QUERY_DIRECTORY, a read or write its READ or
// WRITE, a lock or unlock its LOCK, a flush its FLUSH; a name changed is a SET_INFO.
struct IoCounts {
    uint64_t opens = 0;  // files and folders opened or created (the size check that opens anew, a folder listed, included)
    uint64_t locks = 0;  // lock and unlock calls
    uint64_t reads = 0;  // reads of file bytes
    uint64_t writes = 0; // writes, and a name changed (a file renamed or removed, a folder made)
    uint64_t stats = 0;  // file size, attribute and access queries, looks whether a name exists
    uint64_t syncs = 0;
    uint64_t closes = 0; // files and folders closed
    uint64_t lists = 0;  // reads of a folder's names (a listing reads until no name is left)
    // Time spent inside the lock, read, write and flush calls, and asleep between the tries
    // of a lock another holder has, in nanoseconds.
    uint64_t lockNs = 0;
    uint64_t readNs = 0;
    uint64_t writeNs = 0;
    uint64_t syncNs = 0;
    uint64_t waitNs = 0;
    uint64_t total() const { return opens + locks + reads + writes + stats + syncs + closes + lists; }
    // The calls since from (counts only; the times are left as they are).
    IoCounts since(const IoCounts &from) const;
    IoCounts &operator+=(const IoCounts &other);
};
IoCounts ioCounts();
void resetIoCounts();

// How long a lock another holder has is waited for before the call gives up, unless
// DQ_LOCK_TIMEOUT_MS says otherwise. Past the lease of a network file server (an NFS server
// keeps a dead PC's locks for its lease, 90 s on Linux), so a PC that died with a lock costs
// the others a wait, not a failure.
inline constexpr int kDefaultLockTimeoutMs = 120000;

namespace io {
// For code that makes its own calls (the index layer's descriptor, the memo files, the path
// looks): the counted calls.
enum class Op { Lock, Read, Write, Stat, Sync, Open, Close, List };
void count(Op op);
// Counts one call and, until it goes out of scope, times it.
class TimedCall {
public:
    explicit TimedCall(Op op);
    ~TimedCall();
    TimedCall(const TimedCall &) = delete;
    TimedCall &operator=(const TimedCall &) = delete;

private:
    Op op_;
    std::chrono::steady_clock::time_point start_;
};
// Sleeps between the tries of a lock, the time counted as waiting. place: the lock's file
// and kind, for the waits by place below.
void pauseBeforeRetry(std::chrono::steady_clock::duration d, std::string_view place = {});
// The same within a wait that began at waitStart, then asks this thread's wait watcher (see
// below). false: the watcher ended the wait, and the caller gives up as at its time-out.
bool pauseBeforeRetry(std::chrono::steady_clock::duration d, std::string_view place, std::chrono::steady_clock::time_point waitStart);

// How the program shows a wait for a lock another PC holds: asked between the tries of a
// wait, on the thread that set it only (the window thread; waits of helper threads are not
// shown), with the lock's place and how long the wait has lasted. Returns false to end the
// wait (the user cancelled it): the lock is then not taken and nothing is written. An empty
// watcher ends it. REQUIRES: set and cleared on the thread whose waits it watches.
using WaitWatcher = std::function<bool(std::string_view place, std::chrono::milliseconds waited)>;
void setWaitWatcherOfThisThread(WaitWatcher watcher);
// The share test's look at where the waits go: while on, the pauses are summed by place too
// (a mutex taken per pause, so only where the figures are wanted). Reset with the counts.
void keepWaitPlaces(bool on);
struct WaitPlace {
    std::string place;
    uint64_t pauses = 0;
    uint64_t waitNs = 0;
};
std::vector<WaitPlace> waitPlaces(); // most waited first
} // namespace io

} // namespace dq::xbase
