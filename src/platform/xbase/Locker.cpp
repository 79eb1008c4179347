/*
 * Turns header, record, file and share-mode locks into byte ranges and takes them on a DiskFile.
 * Except for the share-mode byte, the ranges are computed from the scheme, index flag and lengths
 * given at construction, and each unlock computes its range anew. A Locker keeps no list of what
 * is locked, so the caller has to pair the calls and tell lockFile() which records it holds. Lock
 * time-outs are reworded to say which lock was refused.
 */
#include "Locker.h"

#include <algorithm>
#include <vector>

namespace dq::xbase {

namespace {
constexpr int64_t kFoxBase = 0x40000000;
constexpr int64_t kFoxIndexedBase = 0x7FFFFFFE;
constexpr int64_t kClipperBase = 1000000000;
} // namespace

Locker::Locker(LockScheme scheme, bool productionIndexFlag, uint32_t headerLength, uint32_t recordLength)
    : scheme_(scheme)
    , productionIndex_(productionIndexFlag)
    , headerLength_(headerLength)
    , recordLength_(recordLength)
{
}

Locker::Range Locker::headerRange() const
{
    if (scheme_ == LockScheme::Clipper)
        return {kClipperBase, 1};
    return {productionIndex_ ? kFoxIndexedBase : kFoxBase, 1};
}

Locker::Range Locker::recordRange(uint32_t recno) const
{
    if (scheme_ == LockScheme::Clipper)
        return {kClipperBase + int64_t(recno), 1};
    // With the production index flag, record locks run downwards from the header byte: record 1 is
    // at 0x7FFFFFFD, the last byte of the file range.
    if (productionIndex_)
        return {kFoxIndexedBase - int64_t(recno), 1};
    // Widened to 64 bits before multiplying, so large tables do not wrap. With header length 97
    // and record length 20, record 3 locks 0x40000000 + 97 + 40. Record numbers start at 1.
    return {kFoxBase + int64_t(headerLength_) + (int64_t(recno) - 1) * int64_t(recordLength_), 1};
}

std::optional<Locker::Range> Locker::headerWithFileProbe() const
{
    // Record 1 lies at the base plus the header length, so a length below 2 would put it on one of
    // the two bytes.
    if (scheme_ != LockScheme::FoxPro || productionIndex_ || headerLength_ < 2)
        return std::nullopt;
    return Range{kFoxBase, 2};
}

Locker::Range Locker::fileRange() const
{
    if (scheme_ == LockScheme::Clipper)
        return {kClipperBase + 1, kClipperBase};
    if (productionIndex_)
        return {0x77FFFFFF, 0x07FFFFFF};
    // Ends at 0x7FFFFFFD, short of the share-mode byte, and starts just after the header byte, so
    // a file lock does not block a header lock.
    return {kFoxBase + 1, 0x3FFFFFFD};
}

Status Locker::lockHeader(DiskFile &file, int timeoutMs) const
{
    const Range r = headerRange();
    Status st = file.lock(r.offset, r.length, DiskFile::LockKind::Exclusive, timeoutMs);
    if (st.code() == Status::Code::LockTimeout)
        return Status::lockTimeout(file.path(), QStringLiteral("append/header lock not obtained"));
    return st;
}

void Locker::unlockHeader(DiskFile &file) const
{
    const Range r = headerRange();
    file.unlock(r.offset, r.length);
}

Status Locker::lockHeaderWithFileProbe(DiskFile &file, int timeoutMs) const
{
    const std::optional<Range> r = headerWithFileProbe();
    if (!r)
        return Status::invalidArgument(file.path(), QStringLiteral("no header lock with the file lock's first byte in this scheme"));
    Status st = file.lock(r->offset, r->length, DiskFile::LockKind::Exclusive, timeoutMs);
    if (st.code() == Status::Code::LockTimeout)
        return Status::lockTimeout(file.path(), QStringLiteral("append/header lock not obtained"));
    return st;
}

void Locker::unlockHeaderWithFileProbe(DiskFile &file) const
{
    // Must release what lockHeaderWithFileProbe() took, as unlockHeader() names only the first of
    // the two bytes. Does nothing where the scheme has no such range.
    if (const std::optional<Range> r = headerWithFileProbe())
        file.unlock(r->offset, r->length);
}

Status Locker::lockRecord(DiskFile &file, uint32_t recno, int timeoutMs) const
{
    const Range r = recordRange(recno);
    Status st = file.lock(r.offset, r.length, DiskFile::LockKind::Exclusive, timeoutMs);
    if (st.code() == Status::Code::LockTimeout)
        return Status::lockTimeout(file.path(), QStringLiteral("record %1 is locked by another user").arg(recno));
    return st;
}

void Locker::unlockRecord(DiskFile &file, uint32_t recno) const
{
    const Range r = recordRange(recno);
    file.unlock(r.offset, r.length);
}

Status Locker::lockFile(DiskFile &file, int timeoutMs, const std::set<uint32_t> &held) const
{
    const Range r = fileRange();
    std::vector<Range> parts;
    std::vector<int64_t> skip;
    // A held record outside the file range cannot overlap it and needs no gap.
    for (uint32_t recno : held)
        if (const Range h = recordRange(recno); h.offset >= r.offset && h.offset + h.length <= r.offset + r.length)
            skip.push_back(h.offset);
    // The set is ordered by record number, but with the production index flag offsets fall as
    // numbers rise, and the walk below needs them ascending.
    std::sort(skip.begin(), skip.end());
    int64_t from = r.offset;
    // Cuts the range into the pieces between held bytes. In the Clipper scheme with records 1 and
    // 3 held, the parts are {1000000002, 1} and {1000000004, 999999997}; record 1 sits at the
    // start and leaves no empty part.
    for (int64_t at : skip) {
        if (at > from)
            parts.push_back({from, at - from});
        from = at + 1;
    }
    if (from < r.offset + r.length)
        parts.push_back({from, r.offset + r.length - from});
    for (size_t i = 0; i < parts.size(); ++i) {
        Status st = file.lock(parts[i].offset, parts[i].length, DiskFile::LockKind::Exclusive, timeoutMs);
        if (!st) {
            // All or nothing: the parts already taken are released, while the caller's held record
            // locks stay.
            for (size_t j = 0; j < i; ++j)
                file.unlock(parts[j].offset, parts[j].length);
            if (st.code() == Status::Code::LockTimeout)
                return Status::lockTimeout(file.path(), QStringLiteral("table lock not obtained"));
            return st;
        }
    }
    return Status::ok();
}

void Locker::unlockFile(DiskFile &file) const
{
    const Range r = fileRange();
    // Passes the whole range in one call, however many parts lockFile() took.
    file.unlock(r.offset, r.length);
}

Status Locker::lockShareMode(DiskFile &file, bool exclusive)
{
    // One attempt without waiting, so a refusal is reported as the table being in use rather than
    // as a time-out. The byte is the same in every scheme, so no Locker object is needed.
    Status st = file.tryLock(kShareModeOffset, 1, exclusive ? DiskFile::LockKind::Exclusive : DiskFile::LockKind::Shared);
    if (st.code() == Status::Code::LockTimeout)
        return Status::inUse(file.path(), exclusive ? QStringLiteral("exclusive use refused: the table is open elsewhere")
                                                    : QStringLiteral("the table is open exclusively elsewhere"));
    return st;
}

} // namespace dq::xbase
