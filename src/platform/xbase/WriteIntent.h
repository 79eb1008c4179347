#pragma once
// The intent log of a table: a side file "<table base name>.NXJ" beside the DBF in which a
// writer records what it is about to change, so that a writer killed half-way (power cut,
// killed task, lost network) leaves enough behind for the next user of the table to put the
// index back in step. The DBF, SMT and NSX files keep exactly the bytes other engines expect;
// engines that do not know the side file simply ignore it.
//
// Slots. Every dataset that writes owns one slot of the file for as long as it is open. It
// proves it is alive by holding an exclusive byte-range lock on its slot's lock byte, beyond
// the data of the side file (kLockBase + slot). When the writer dies the system drops the
// lock; whoever then gets the lock by trying it (never by asking the lock state) knows the
// writer is gone and may repair what its slot names. No flock() anywhere: on a network share
// that would block every other PC.
//
// A save through the slot, in this order:
//   1. begin(): the row, its image as the indexes know it ("before", empty for a row the
//      indexes have not seen) and its new image are written into the slot, then the slot's
//      directory byte says "intent"
//   2. the record is written to the DBF
//   3. under the exclusive index lock the tags change in memory; writeAhead() puts every
//      page and header write of the batch into the slot (with the root header's change
//      counter from before the batch) before the first byte is written in place
//   4. the batch is written in place (root header last), the lock released
//   5. clear(): the directory byte says "idle" again
// An appended blank row is an intent of its own (kind Append) from the append until its
// values are stored.
//
// Repair of an abandoned slot (Dataset does it, inside a write batch of the index): when
// the slot carries a write-ahead record and the root header still holds the counter from
// before that batch, the batch was cut short: it is written again whole. Then the row gets
// exactly its current keys in every tag (the keys of both images are taken out, the current
// one put in), and a row that is still the blank an Append left is marked deleted.
//
// File layout (little endian): bytes 0..7 "DQINTENT", 8..11 the table's record length;
// 512 + i: directory byte of slot i (0 free, 1 owned and idle, 2 intent); slot i's data at
// kDataBase + i * kSlotSize: the intent block (header, before image, after image), then at
// the next multiple of 8 the write-ahead block (header, then offset/length/bytes per write).
// Both blocks carry a sequence number and a checksum (eight bytes at a time; blocks "INT1"
// and "RDO1" of an earlier engine carry a byte checksum and are read as well); a block that
// does not check out is treated as never written.

#include "DiskFile.h"
#include "NsxFile.h"
#include "Status.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace dq::xbase {

class IntentLog {
public:
    static constexpr int kSlots = 255;
    static constexpr int64_t kDirectoryOffset = 512;
    static constexpr int64_t kDataBase = 64 * 1024;
    static constexpr int64_t kSlotSize = 512 * 1024;
    static constexpr int64_t kLockBase = 1000000000;
    // How long a repair waits for other users' looks at an abandoned slot to end.
    static constexpr int kLookWaitMs = 500;

    // Repair: a repair batch of this writer, naming no row of its own.
    enum class Kind : uint8_t { None = 0, Store = 1, StoreNew = 2, Append = 3, Repair = 4 };

    // What an abandoned slot holds.
    struct Intent {
        int slot = -1;
        bool readable = false; // the intent block checks out
        Kind kind = Kind::None;
        uint32_t recno = 0;       // 0: an Append that died before its row number was known
        uint32_t countBefore = 0; // rows in the table before an Append
        QByteArray before;
        QByteArray after;
        enum class Redo { None, Usable, TooLarge } redo = Redo::None;
        uint16_t versionBefore = 0;
        std::vector<NsxWrite> writes;
    };

    ~IntentLog();
    IntentLog(const IntentLog &) = delete;
    IntentLog &operator=(const IntentLog &) = delete;

    // "<dir>/<base>.NXJ" (".nxj" beside a lower-case ".dbf").
    static QString pathFor(const QString &dbfPath);
    // Opens the side file; with create it is made when missing, otherwise NotFound.
    // writeThrough: the log's writes go through to the disk on an SMB share (DiskFile::open),
    // as its table's do.
    static Result<std::unique_ptr<IntentLog>> open(const QString &dbfPath, uint32_t recordLength, bool create,
                                                   bool writeThrough = false);
    // The same for a log at logPath that belongs to no one table: the unit of a save that
    // writes several tables (the caller gives the intent blocks their meaning).
    static Result<std::unique_ptr<IntentLog>> openAt(const QString &logPath, uint32_t recordLength, bool create,
                                                     bool writeThrough = false);

    const QString &path() const { return file_.path(); }

    // ---- the writer's own slot (claimed at the first begin, given up when destroyed) ----
    Status begin(Kind kind, uint32_t recno, uint32_t countBefore, const QByteArray &before, const QByteArray &after,
                 bool toDisk);
    Status writeAhead(uint16_t versionBefore, const std::vector<NsxWrite> &writes, bool toDisk);
    Status clear();
    Kind activeKind() const { return active_; }
    // Gives the slot up with its intent and write-ahead record standing, as a writer that
    // died would: an index batch cut short (a full disk) is then finished from its record by
    // the next repair, this writer's own or another user's, and the row given its keys. The
    // next begin() takes another slot. Returns the slot left (-1: none was owned).
    int leave();
    // Whether a slot's directory byte still says "intent" (one read).
    Result<bool> pending(int slot);

    // ---- other writers' slots ----
    // The other slots whose directory byte says "intent" (one read of the directory, no
    // liveness test).
    Result<std::vector<int>> otherIntents();
    Result<bool> othersPending();
    // Whether the writer of one of the slots pending (as otherIntents() just gave them) is
    // gone: its lock can be had shared (and is let go again at once). An intent whose writer
    // lives is that writer's to finish.
    bool anyAbandoned(const std::vector<int> &pending);
    // Those of the slots pending (as otherIntents() just gave them) whose writer is gone and
    // that still hold an intent. Each is held (its lock byte locked here) until finish():
    // repaired frees it, otherwise it is only let go.
    std::vector<Intent> claimAbandoned(const std::vector<int> &pending);
    void finish(const Intent &intent, bool repaired);

private:
    IntentLog() = default;
    Status claimOwn();
    Status setState(int slot, uint8_t state);
    Result<QByteArray> readDirectory();
    Intent readSlot(int slot);

    DiskFile file_;
    uint32_t recordLength_ = 0;
    int own_ = -1;
    uint32_t seq_ = 0;
    Kind active_ = Kind::None;
    int64_t redoAt_ = 0; // where the write-ahead block of the current intent goes
};

class DbfFile;

// The repair of the abandoned slots of one table, for one write batch of its index: run()
// inside the batch (or, for a table without an index, on its own), finish() after it.
class IntentRepair {
public:
    IntentRepair(IntentLog &log, DbfFile &dbf, NsxFile *nsx, QByteArray blankRecord);

    // Claims the abandoned slots and repairs what they name. When a batch cut short cannot
    // be written again (too large, or an intent that does not check out) the keys are left
    // alone and needsRebuild() tells that only building the index from the rows helps; with
    // the table shared that is a Corruption failure naming the index, in Korean.
    Status run();
    // The first step of run() alone, the look at the log's directory, made ahead (under the
    // same lock, while the index's root header is read): run() then goes on from what it found
    // instead of reading the directory again.
    Status look();
    bool needsRebuild() const { return rebuild_; }
    bool claimedAny() const { return !claimed_.empty(); }
    // ok: the batch reached the file (or the index was rebuilt): the slots whose rows were
    // fully repaired are freed. Every claimed slot is let go.
    void finish(bool ok);

private:
    Status repairRow(const IntentLog::Intent &in, uint32_t recno, bool *done);

    IntentLog &log_;
    DbfFile &dbf_;
    NsxFile *nsx_;
    QByteArray blank_;
    std::vector<IntentLog::Intent> claimed_;
    std::vector<bool> done_;
    std::optional<std::vector<int>> looked_;
    bool rebuild_ = false;
};

} // namespace dq::xbase
