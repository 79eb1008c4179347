#pragma once

// Lock offsets of a DBF and the locks taken on it, so that several PCs (and several
// datasets of one program) can share a table in a network folder.
//
// Offsets, all one byte long unless given (hdr = header length, len = record length,
// rec = 1-based record number):
//
//   scheme                      header/append   record                  file lock (start, length)
//   FoxPro/SIx3, no prod. index 0x40000000      0x40000000+hdr+(rec-1)*len  0x40000001, 0x3FFFFFFD
//   FoxPro/SIx3, prod. index    0x7FFFFFFE      0x7FFFFFFE-rec          0x77FFFFFF, 0x07FFFFFF
//   Clipper                     1,000,000,000   1,000,000,000+rec       1,000,000,001, 1,000,000,000
//
// "prod. index" is bit 0 of header byte 28; it is read at open and must not change while
// others have the table open. Record and file locks are exclusive and never wait beyond the
// lock time-out; the header lock is held for one append or header rewrite only.
//
// Share modes (shared or exclusive open) are a lock on one byte that no scheme uses,
// kShareModeOffset: a shared open holds it shared, an exclusive open holds it exclusively,
// so an exclusive open is refused while any other open exists, and the reverse.

#include "DiskFile.h"
#include "Environment.h"

#include <cstdint>
#include <optional>
#include <set>

namespace dq::xbase {

inline constexpr int64_t kShareModeOffset = 0x7FFFFFFF;

class Locker {
public:
    struct Range {
        int64_t offset;
        int64_t length;
    };

    Locker() = default;
    Locker(LockScheme scheme, bool productionIndexFlag, uint32_t headerLength, uint32_t recordLength);

    Range headerRange() const;
    Range recordRange(uint32_t recno) const;
    Range fileRange() const;
    // The header byte together with the first byte of the file lock range, where the two
    // touch and no record lock lies on either (FoxPro scheme without the production index
    // flag): one lock that stands for the header lock and for the new record's lock of an
    // append whose record is let go at once. The new record's lock only keeps the append
    // out while another user holds the file lock (nobody can hold a lock on a record that
    // does not exist yet: the header lock decides its number); the first byte of the file
    // range is held by every file lock and by nothing else, so it tells the same. None
    // where a record lock lies next to the header byte (the other schemes).
    std::optional<Range> headerWithFileProbe() const;

    LockScheme scheme() const { return scheme_; }
    bool productionIndexFlag() const { return productionIndex_; }

    // Each returns Ok or LockTimeout (after retrying for timeoutMs).
    Status lockHeader(DiskFile &file, int timeoutMs) const;
    void unlockHeader(DiskFile &file) const;
    // headerWithFileProbe() locked and let go, waiting as lockHeader() does.
    Status lockHeaderWithFileProbe(DiskFile &file, int timeoutMs) const;
    void unlockHeaderWithFileProbe(DiskFile &file) const;
    Status lockRecord(DiskFile &file, uint32_t recno, int timeoutMs) const;
    void unlockRecord(DiskFile &file, uint32_t recno) const;
    // held: records this handle has locked already. Their bytes lie inside the file range
    // and are left out of it: an SMB server refuses a handle a range that overlaps one it
    // holds itself. unlockFile() lets them go with the rest.
    Status lockFile(DiskFile &file, int timeoutMs, const std::set<uint32_t> &held = {}) const;
    void unlockFile(DiskFile &file) const;

    // The share-mode lock of an open; never waits. InUse when refused.
    static Status lockShareMode(DiskFile &file, bool exclusive);

private:
    LockScheme scheme_ = LockScheme::FoxPro;
    bool productionIndex_ = false;
    uint32_t headerLength_ = 0;
    uint32_t recordLength_ = 1;
};

} // namespace dq::xbase
