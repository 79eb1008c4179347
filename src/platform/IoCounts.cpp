/*
 * Keeps running totals for the whole process of file calls, the time spent in them and the sleeps
 * between lock tries. Calls come in through count() or a TimedCall, sleeps through
 * pauseBeforeRetry(), and ioCounts() copies the totals into a plain struct for comparing or
 * adding. The atomics are relaxed: no addition is lost, but the fields of one copy may belong to
 * slightly different moments. The waits by place are kept apart in a map under a mutex.
 */
#include "IoCounts.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>

namespace dq::xbase {

namespace {
// The arrays are sized from List, so it must stay the last Op; one added after it would index past
// their end.
constexpr int kOps = int(io::Op::List) + 1;
std::atomic<uint64_t> ioCountsCalls[kOps];
std::atomic<uint64_t> ioCountsNanos[kOps];
std::atomic<uint64_t> ioCountsWaitNanos;
std::atomic<bool> waitPlacesKept{false};
std::mutex waitPlacesMutex;
// Guarded by waitPlacesMutex. std::less<> lets find() take a string_view without building a string
// for each pause.
std::map<std::string, dq::xbase::io::WaitPlace, std::less<>> waitPlacesByName;
} // namespace

// TimedCall sums time for every Op, but only lock, read, write and sync times have a field here.
IoCounts ioCounts()
{
    IoCounts c;
    c.opens = ioCountsCalls[int(io::Op::Open)].load(std::memory_order_relaxed);
    c.locks = ioCountsCalls[int(io::Op::Lock)].load(std::memory_order_relaxed);
    c.reads = ioCountsCalls[int(io::Op::Read)].load(std::memory_order_relaxed);
    c.writes = ioCountsCalls[int(io::Op::Write)].load(std::memory_order_relaxed);
    c.stats = ioCountsCalls[int(io::Op::Stat)].load(std::memory_order_relaxed);
    c.syncs = ioCountsCalls[int(io::Op::Sync)].load(std::memory_order_relaxed);
    c.closes = ioCountsCalls[int(io::Op::Close)].load(std::memory_order_relaxed);
    c.lists = ioCountsCalls[int(io::Op::List)].load(std::memory_order_relaxed);
    c.lockNs = ioCountsNanos[int(io::Op::Lock)].load(std::memory_order_relaxed);
    c.readNs = ioCountsNanos[int(io::Op::Read)].load(std::memory_order_relaxed);
    c.writeNs = ioCountsNanos[int(io::Op::Write)].load(std::memory_order_relaxed);
    c.syncNs = ioCountsNanos[int(io::Op::Sync)].load(std::memory_order_relaxed);
    c.waitNs = ioCountsWaitNanos.load(std::memory_order_relaxed);
    return c;
}

// The counts are unsigned, so from must be the earlier copy with no reset in between, or the
// result wraps. Opens of 12 now and 5 in from give 7.
IoCounts IoCounts::since(const IoCounts &from) const
{
    IoCounts n = *this;
    n.opens -= from.opens;
    n.locks -= from.locks;
    n.reads -= from.reads;
    n.writes -= from.writes;
    n.stats -= from.stats;
    n.syncs -= from.syncs;
    n.closes -= from.closes;
    n.lists -= from.lists;
    return n;
}

IoCounts &IoCounts::operator+=(const IoCounts &other)
{
    opens += other.opens;
    locks += other.locks;
    reads += other.reads;
    writes += other.writes;
    stats += other.stats;
    syncs += other.syncs;
    closes += other.closes;
    lists += other.lists;
    return *this;
}

// A TimedCall still alive across the reset adds its whole time afterwards, though its count was
// wiped. The keepWaitPlaces() switch stays as it was.
void resetIoCounts()
{
    for (auto &c : ioCountsCalls)
        c.store(0, std::memory_order_relaxed);
    for (auto &c : ioCountsNanos)
        c.store(0, std::memory_order_relaxed);
    ioCountsWaitNanos.store(0, std::memory_order_relaxed);
    std::lock_guard<std::mutex> hold(waitPlacesMutex);
    waitPlacesByName.clear();
}

namespace io {

void count(Op op) { ioCountsCalls[int(op)].fetch_add(1, std::memory_order_relaxed); }

TimedCall::TimedCall(Op op)
    : op_(op)
    , start_(std::chrono::steady_clock::now())
{
    // Counted at the start, so a call still blocked already shows in the counts while its time
    // does not.
    count(op);
}

TimedCall::~TimedCall()
{
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start_).count();
    ioCountsNanos[int(op_)].fetch_add(uint64_t(ns), std::memory_order_relaxed);
}

void pauseBeforeRetry(std::chrono::steady_clock::duration d, std::string_view place)
{
    if (d <= std::chrono::steady_clock::duration::zero())
        return;
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(d);
    // The measured time is added, not d, because sleep_for may sleep longer than asked.
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    ioCountsWaitNanos.fetch_add(uint64_t(ns), std::memory_order_relaxed);
    if (!waitPlacesKept.load(std::memory_order_relaxed))
        return;
    const std::string_view name = place.empty() ? std::string_view("(unnamed)") : place;
    std::lock_guard<std::mutex> hold(waitPlacesMutex);
    auto it = waitPlacesByName.find(name);
    if (it == waitPlacesByName.end())
        it = waitPlacesByName.emplace(std::string(name), WaitPlace{std::string(name), 0, 0}).first;
    ++it->second.pauses;
    it->second.waitNs += uint64_t(ns);
}

namespace {
// One watcher per thread, so it needs no lock.
thread_local WaitWatcher waitWatcher;
} // namespace

void setWaitWatcherOfThisThread(WaitWatcher watcher) { waitWatcher = std::move(watcher); }

bool pauseBeforeRetry(std::chrono::steady_clock::duration d, std::string_view place, std::chrono::steady_clock::time_point waitStart)
{
    pauseBeforeRetry(d, place);
    if (!waitWatcher)
        return true;
    // Measured from waitStart, so it covers the lock tries as well as the sleeps. The watcher is
    // asked even when d is zero and nothing was slept.
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - waitStart);
    return waitWatcher(place, waited);
}

void keepWaitPlaces(bool on) { waitPlacesKept.store(on, std::memory_order_relaxed); }

std::vector<WaitPlace> waitPlaces()
{
    std::vector<WaitPlace> out;
    {
        std::lock_guard<std::mutex> hold(waitPlacesMutex);
        for (const auto &[name, place] : waitPlacesByName)
            out.push_back(place);
    }
    // Sorted after the lock is released, on the copy, so pausing threads are not held up.
    std::sort(out.begin(), out.end(), [](const WaitPlace &a, const WaitPlace &b) { return a.waitNs > b.waitNs; });
    return out;
}

} // namespace io

} // namespace dq::xbase
