#include "WriteIntent.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <bit>
#include <cstring>

namespace dq::xbase {

namespace {

constexpr char kMagic[8] = {'D', 'Q', 'I', 'N', 'T', 'E', 'N', 'T'};
// Blocks are written with the second magic of each pair and its checksum; a block of the
// first (left by an engine from before) is read with the byte checksum it was written with.
constexpr uint32_t kIntentMagic1 = 0x31544E49; // "INT1"
constexpr uint32_t kRedoMagic1 = 0x314F4452;   // "RDO1"
constexpr uint32_t kIntentMagic = 0x32544E49;  // "INT2"
constexpr uint32_t kRedoMagic = 0x324F4452;    // "RDO2"
constexpr int kIntentHeader = 40;
constexpr int kRedoHeader = 32;
constexpr uint32_t kTooLarge = 0xFFFFFFFFu;

enum : uint8_t { kFree = 0, kIdle = 1, kIntent = 2 };

void putU16(char *p, uint16_t v) { p[0] = char(v); p[1] = char(v >> 8); }
void putU32(char *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char(v >> (8 * i));
}
void putU64(char *p, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        p[i] = char(v >> (8 * i));
}
uint16_t getU16(const char *p) { return uint16_t(uint8_t(p[0]) | uint8_t(p[1]) << 8); }
uint32_t getU32(const char *p)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | uint8_t(p[i]);
    return v;
}
uint64_t getU64(const char *p)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | uint8_t(p[i]);
    return v;
}

// FNV-1a over the bytes: the checksum of the first blocks (INT1, RDO1), a byte at a time.
uint64_t checksumBytes(const char *data, qsizetype n, uint64_t h = 1469598103934665603ull)
{
    for (qsizetype i = 0; i < n; ++i) {
        h ^= uint8_t(data[i]);
        h *= 1099511628211ull;
    }
    return h;
}

uint64_t loadLe64(const char *p)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap64(v);
    return v;
}

// One step of the word checksum: every step is a bijection of the state for a given word, so
// a block that differs from the one written in a single word never checks out.
inline uint64_t mixWord(uint64_t h, uint64_t w)
{
    h = (h ^ w) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

// The checksum of the blocks written now (INT2, RDO2): eight bytes at a time in four
// independent lanes, the length and the last bytes folded in at the end. Enough to tell a
// block written whole from a torn or stale one, at a small part of the byte checksum's cost
// (a write-ahead block holds every page image of its batch).
uint64_t checksum(const char *data, qsizetype n, uint64_t seed = 1469598103934665603ull)
{
    uint64_t a = seed, b = seed ^ 0x6A09E667F3BCC908ull, c = seed ^ 0xBB67AE8584CAA73Bull, d = seed ^ 0x3C6EF372FE94F82Bull;
    qsizetype i = 0;
    for (; i + 32 <= n; i += 32) {
        a = mixWord(a, loadLe64(data + i));
        b = mixWord(b, loadLe64(data + i + 8));
        c = mixWord(c, loadLe64(data + i + 16));
        d = mixWord(d, loadLe64(data + i + 24));
    }
    for (; i + 8 <= n; i += 8)
        a = mixWord(a, loadLe64(data + i));
    uint64_t tail = 0;
    for (qsizetype k = 0; i + k < n; ++k)
        tail |= uint64_t(uint8_t(data[i + k])) << (8 * k);
    uint64_t h = mixWord(a, tail);
    h = mixWord(h, b);
    h = mixWord(h, c);
    h = mixWord(h, d);
    return mixWord(h, uint64_t(n));
}

// The checksum a block of the given magic was written with.
uint64_t checksumOf(bool first, const char *data, qsizetype n, uint64_t seed = 1469598103934665603ull)
{
    return first ? checksumBytes(data, n, seed) : checksum(data, n, seed);
}

int64_t slotBase(int slot) { return IntentLog::kDataBase + int64_t(slot) * IntentLog::kSlotSize; }
int64_t alignUp(int64_t v) { return (v + 7) & ~int64_t(7); }

} // namespace

IntentLog::~IntentLog()
{
    if (own_ >= 0 && file_.isOpen()) {
        // An intent still open (a blank row whose values never got stored) is left for the
        // next user to repair, as if this writer had died.
        if (active_ == Kind::None)
            setState(own_, kFree);
        file_.unlock(kLockBase + own_, 1);
    }
}

QString IntentLog::pathFor(const QString &dbfPath)
{
    const QFileInfo fi(dbfPath);
    const bool lower = fi.suffix() == fi.suffix().toLower() && !fi.suffix().isEmpty();
    return fi.path() + QLatin1Char('/') + fi.completeBaseName() + (lower ? QStringLiteral(".nxj") : QStringLiteral(".NXJ"));
}

Result<std::unique_ptr<IntentLog>> IntentLog::open(const QString &dbfPath, uint32_t recordLength, bool create, bool writeThrough)
{
    return openAt(pathFor(dbfPath), recordLength, create, writeThrough);
}

Result<std::unique_ptr<IntentLog>> IntentLog::openAt(const QString &p, uint32_t recordLength, bool create, bool writeThrough)
{
    auto f = DiskFile::open(p, DiskFile::Access::ReadWrite, writeThrough);
    if (!f && f.status().code() == Status::Code::NotFound && create) {
        if (auto made = DiskFile::create(p, true); made || made.status().code() == Status::Code::InvalidArgument)
            f = DiskFile::open(p, DiskFile::Access::ReadWrite, writeThrough); // ours, or made by someone else meanwhile
        else
            f = made.status();
    }
    if (!f)
        return f.status();
    std::unique_ptr<IntentLog> log(new IntentLog);
    log->file_ = std::move(*f);
    log->recordLength_ = recordLength;
    // Sequence numbers start anywhere, so a write-ahead block a former owner of the slot left
    // never passes for one of ours.
    log->seq_ = QRandomGenerator::global()->generate();
    auto size = log->file_.size();
    if (!size)
        return size.status();
    if (*size < kDirectoryOffset + kSlots) {
        // A new file: the header and an empty directory. Two openers write the same bytes.
        QByteArray head(int(kDirectoryOffset + kSlots), '\0');
        std::memcpy(head.data(), kMagic, sizeof kMagic);
        putU32(head.data() + 8, recordLength);
        if (Status st = log->file_.write(0, head); !st)
            return st;
    }
    return log;
}

Status IntentLog::setState(int slot, uint8_t state)
{
    const char b = char(state);
    return file_.write(kDirectoryOffset + slot, &b, 1);
}

Result<QByteArray> IntentLog::readDirectory()
{
    QByteArray dir(kSlots, '\0');
    auto n = file_.readSome(kDirectoryOffset, dir.data(), kSlots);
    if (!n)
        return n.status();
    return dir;
}

Status IntentLog::claimOwn()
{
    if (own_ >= 0)
        return Status::ok();
    auto dir = readDirectory();
    if (!dir)
        return dir.status();
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < kSlots; ++i) {
            // First pass: slots nobody claimed; second: idle slots of writers that are gone.
            if (uint8_t((*dir)[i]) != (pass == 0 ? kFree : kIdle))
                continue;
            // The slot may have become an intent left behind since the directory was read. It
            // is looked at under a shared lock first, as any looker does: a repair waits that
            // out (claimAbandoned()), while a slot held exclusively passes for a writer at
            // work, and the repair would skip the intent. Only free or idle it is taken, and
            // looked at once more under that lock.
            if (!file_.tryLock(kLockBase + i, 1, DiskFile::LockKind::Shared))
                continue;
            char seen = 0;
            auto looked = file_.readSome(kDirectoryOffset + i, &seen, 1);
            file_.unlock(kLockBase + i, 1);
            if (!looked || (uint8_t(seen) != kFree && uint8_t(seen) != kIdle))
                continue; // an intent left behind: for the repair, not for us
            if (!file_.tryLock(kLockBase + i, 1, DiskFile::LockKind::Exclusive))
                continue;
            char now = 0;
            auto r = file_.readSome(kDirectoryOffset + i, &now, 1);
            if (r && (uint8_t(now) == kFree || uint8_t(now) == kIdle)) {
                if (Status st = setState(i, kIdle); !st) {
                    file_.unlock(kLockBase + i, 1);
                    return st;
                }
                own_ = i;
                return Status::ok();
            }
            file_.unlock(kLockBase + i, 1); // an intent left behind: for the repair, not for us
        }
    }
    return Status::inUse(file_.path(), QStringLiteral("every slot of the intent log is taken"));
}

Status IntentLog::begin(Kind kind, uint32_t recno, uint32_t countBefore, const QByteArray &before, const QByteArray &after,
                        bool toDisk)
{
    if (Status st = claimOwn(); !st)
        return st;
    ++seq_;
    QByteArray block(kIntentHeader, '\0');
    putU32(block.data(), kIntentMagic);
    putU32(block.data() + 4, seq_);
    block[8] = char(kind);
    putU32(block.data() + 12, recno);
    putU32(block.data() + 16, countBefore);
    putU32(block.data() + 20, uint32_t(before.size()));
    putU32(block.data() + 24, uint32_t(after.size()));
    block.append(before);
    block.append(after);
    if (block.size() > kSlotSize / 2)
        return Status::invalidArgument(file_.path(), QStringLiteral("record too long for the intent log"));
    putU64(block.data() + 32, checksum(block.constData() + kIntentHeader, block.size() - kIntentHeader,
                                       checksum(block.constData(), 32)));
    const int64_t base = slotBase(own_);
    if (Status st = file_.write(base, block); !st)
        return st;
    // An intent that follows one of our own finds the directory byte saying so already: only
    // clear() changes it back.
    if (active_ == Kind::None)
        if (Status st = setState(own_, kIntent); !st)
            return st;
    if (toDisk)
        if (Status st = file_.sync(); !st)
            return st;
    active_ = kind;
    redoAt_ = base + alignUp(block.size());
    return Status::ok();
}

Status IntentLog::writeAhead(uint16_t versionBefore, const std::vector<NsxWrite> &writes, bool toDisk)
{
    if (own_ < 0 || active_ == Kind::None)
        return Status::ok();
    QByteArray block(kRedoHeader, '\0');
    putU32(block.data(), kRedoMagic);
    putU32(block.data() + 4, seq_);
    putU16(block.data() + 8, versionBefore);
    qsizetype total = 0;
    for (const NsxWrite &w : writes)
        total += 12 + w.bytes.size();
    const bool fits = redoAt_ + kRedoHeader + total <= slotBase(own_) + kSlotSize;
    putU32(block.data() + 12, fits ? uint32_t(writes.size()) : kTooLarge);
    if (fits) {
        block.reserve(kRedoHeader + total);
        char head[12];
        for (const NsxWrite &w : writes) {
            putU64(head, w.offset);
            putU32(head + 8, uint32_t(w.bytes.size()));
            block.append(head, 12);
            block.append(w.bytes);
        }
    }
    putU32(block.data() + 16, uint32_t(block.size() - kRedoHeader));
    putU64(block.data() + 24, checksum(block.constData() + kRedoHeader, block.size() - kRedoHeader,
                                       checksum(block.constData(), 24)));
    if (Status st = file_.write(redoAt_, block); !st)
        return st;
    if (toDisk)
        return file_.sync();
    return Status::ok();
}

Status IntentLog::clear()
{
    if (own_ < 0 || active_ == Kind::None)
        return Status::ok();
    active_ = Kind::None;
    return setState(own_, kIdle);
}

int IntentLog::leave()
{
    if (own_ < 0)
        return -1;
    const int slot = own_;
    if (active_ == Kind::None)
        setState(slot, kFree);
    file_.unlock(kLockBase + slot, 1);
    own_ = -1;
    active_ = Kind::None;
    return slot;
}

Result<bool> IntentLog::pending(int slot)
{
    char now = 0;
    auto n = file_.readSome(kDirectoryOffset + slot, &now, 1);
    if (!n)
        return n.status();
    return *n == 1 && uint8_t(now) == kIntent;
}

Result<std::vector<int>> IntentLog::otherIntents()
{
    auto dir = readDirectory();
    if (!dir)
        return dir.status();
    std::vector<int> found;
    for (int i = 0; i < kSlots; ++i)
        if (i != own_ && uint8_t((*dir)[i]) == kIntent)
            found.push_back(i);
    return found;
}

Result<bool> IntentLog::othersPending()
{
    auto pending = otherIntents();
    if (!pending)
        return pending.status();
    return !pending->empty();
}

bool IntentLog::anyAbandoned(const std::vector<int> &pending)
{
    // Shared: a look never keeps a repair that holds the index lock from claiming the slot
    // (see claimAbandoned()).
    for (int i : pending) {
        if (file_.tryLock(kLockBase + i, 1, DiskFile::LockKind::Shared)) {
            file_.unlock(kLockBase + i, 1);
            return true;
        }
    }
    return false;
}

IntentLog::Intent IntentLog::readSlot(int slot)
{
    Intent in;
    in.slot = slot;
    const int64_t base = slotBase(slot);
    char head[kIntentHeader];
    auto n = file_.readSome(base, head, kIntentHeader);
    if (!n || *n != kIntentHeader || (getU32(head) != kIntentMagic && getU32(head) != kIntentMagic1))
        return in;
    const bool first = getU32(head) == kIntentMagic1;
    const uint32_t seq = getU32(head + 4);
    const uint32_t bl = getU32(head + 20), al = getU32(head + 24);
    if (qsizetype(bl) + al > kSlotSize / 2)
        return in;
    QByteArray images(qsizetype(bl + al), '\0');
    n = file_.readSome(base + kIntentHeader, images.data(), images.size());
    if (!n || *n != images.size())
        return in;
    if (checksumOf(first, images.constData(), images.size(), checksumOf(first, head, 32)) != getU64(head + 32))
        return in;
    in.readable = true;
    in.kind = Kind(uint8_t(head[8]));
    in.recno = getU32(head + 12);
    in.countBefore = getU32(head + 16);
    in.before = images.left(bl);
    in.after = images.mid(bl);

    const int64_t redoAt = base + alignUp(kIntentHeader + qsizetype(bl) + al);
    char rh[kRedoHeader];
    n = file_.readSome(redoAt, rh, kRedoHeader);
    // A write-ahead block goes with an intent block of its own generation.
    if (!n || *n != kRedoHeader || getU32(rh) != (first ? kRedoMagic1 : kRedoMagic) || getU32(rh + 4) != seq)
        return in;
    const uint32_t len = getU32(rh + 16);
    if (redoAt + kRedoHeader + int64_t(len) > base + kSlotSize)
        return in;
    QByteArray body(qsizetype(len), '\0');
    n = file_.readSome(redoAt + kRedoHeader, body.data(), body.size());
    if (!n || *n != body.size() || checksumOf(first, body.constData(), body.size(), checksumOf(first, rh, 24)) != getU64(rh + 24))
        return in;
    in.versionBefore = getU16(rh + 8);
    const uint32_t count = getU32(rh + 12);
    if (count == kTooLarge) {
        in.redo = Intent::Redo::TooLarge;
        return in;
    }
    qsizetype at = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (at + 12 > body.size())
            return in;
        const uint64_t off = getU64(body.constData() + at);
        const uint32_t wl = getU32(body.constData() + at + 8);
        at += 12;
        if (at + qsizetype(wl) > body.size())
            return in;
        in.writes.push_back(NsxWrite{off, body.mid(at, wl)});
        at += wl;
    }
    in.redo = Intent::Redo::Usable;
    return in;
}

std::vector<IntentLog::Intent> IntentLog::claimAbandoned(const std::vector<int> &pending)
{
    std::vector<Intent> out;
    for (int i : pending) {
        // Trying the lock is the liveness test: had, its writer is gone. Refused, its writer
        // lives unless another user is only looking (anyAbandoned(), a shared lock held for a
        // moment): a writer holds its slot exclusively. Taken then for a writer at work, a
        // batch cut short would stand while the next one builds on its half-written tree.
        bool had = file_.tryLock(kLockBase + i, 1, DiskFile::LockKind::Exclusive).isOk();
        if (!had && file_.tryLock(kLockBase + i, 1, DiskFile::LockKind::Shared)) {
            file_.unlock(kLockBase + i, 1);
            had = file_.lock(kLockBase + i, 1, DiskFile::LockKind::Exclusive, kLookWaitMs).isOk();
        }
        if (!had)
            continue;
        char now = 0;
        auto r = file_.readSome(kDirectoryOffset + i, &now, 1);
        if (!r || uint8_t(now) != kIntent) { // finished just now
            file_.unlock(kLockBase + i, 1);
            continue;
        }
        out.push_back(readSlot(i));
    }
    return out;
}

void IntentLog::finish(const Intent &intent, bool repaired)
{
    if (intent.slot < 0 || intent.slot == own_)
        return;
    if (repaired)
        setState(intent.slot, kFree);
    file_.unlock(kLockBase + intent.slot, 1);
}

} // namespace dq::xbase

// ---- repair ---------------------------------------------------------------------------------

#include "DbfFile.h"

namespace dq::xbase {

IntentRepair::IntentRepair(IntentLog &log, DbfFile &dbf, NsxFile *nsx, QByteArray blankRecord)
    : log_(log)
    , dbf_(dbf)
    , nsx_(nsx)
    , blank_(std::move(blankRecord))
{
}

Status IntentRepair::look()
{
    auto pending = log_.otherIntents();
    if (!pending)
        return pending.status();
    looked_ = std::move(*pending);
    return Status::ok();
}

Status IntentRepair::run()
{
    Result<std::vector<int>> pending = looked_ ? Result<std::vector<int>>(std::move(*looked_)) : log_.otherIntents();
    looked_.reset();
    if (!pending)
        return pending.status();
    std::vector<IntentLog::Intent> claimed = log_.claimAbandoned(*pending);
    if (claimed.empty())
        return Status::ok();
    const size_t first = claimed_.size();
    for (auto &in : claimed) {
        claimed_.push_back(std::move(in));
        done_.push_back(false);
    }
    // A batch that did not reach its root header is written again whole, so the tree is the
    // one its writer built. Any later batch that reached the file changed the counter, so at
    // most two qualify: one whose counter the file shows (its header written, its pages
    // perhaps not all) and, cut short before its header, the repair that came after it and
    // built on it. They are written again in that order, the slots' order aside.
    if (nsx_) {
        std::vector<size_t> order;
        for (size_t i = first; i < claimed_.size(); ++i)
            order.push_back(i);
        const uint16_t seen = nsx_->version();
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            const auto shown = [&](size_t i) { return uint16_t(claimed_[i].versionBefore + 1) == seen; };
            return shown(a) && !shown(b);
        });
        for (const size_t i : order) {
            const IntentLog::Intent &in = claimed_[i];
            if (!in.readable) {
                rebuild_ = true;
                continue;
            }
            // The root header is written first and last: it shows the counter from before the
            // batch or the one after it while the pages may be half-written.
            const uint16_t now = nsx_->version();
            if (in.redo == IntentLog::Intent::Redo::None || (now != in.versionBefore && now != uint16_t(in.versionBefore + 1)))
                continue;
            if (in.redo == IntentLog::Intent::Redo::TooLarge) {
                rebuild_ = true;
                continue;
            }
            if (Status st = nsx_->replayWrites(in.writes); !st)
                return st;
        }
        if (rebuild_ && !dbf_.exclusive())
            return Status::corruption(nsx_->path(),
                                      QStringLiteral("중단된 저장을 복구하려면 이 테이블을 혼자 사용해야 합니다. "
                                                     "다른 사용자가 모두 닫은 후 시스템점검을 하십시오."));
    }
    auto count = dbf_.recordCount();
    if (!count)
        return count.status();
    for (size_t i = first; i < claimed_.size(); ++i) {
        const IntentLog::Intent &in = claimed_[i];
        bool done = true;
        if (in.readable && in.kind != IntentLog::Kind::Repair) {
            if (in.recno != 0) {
                if (in.recno <= *count)
                    if (Status st = repairRow(in, in.recno, &done); !st)
                        return st;
            } else if (in.kind == IntentLog::Kind::Append) {
                // Died inside the append: its row, if it got one, is a blank after the old end.
                for (uint32_t r = in.countBefore + 1; r <= *count; ++r)
                    if (Status st = repairRow(in, r, &done); !st)
                        return st;
            }
        }
        done_[i] = done;
    }
    return Status::ok();
}

Status IntentRepair::repairRow(const IntentLog::Intent &in, uint32_t recno, bool *done)
{
    QByteArray rec;
    if (Status st = dbf_.readRecord(recno, rec); !st)
        return st;
    const bool newRow = in.kind == IntentLog::Kind::Append || in.kind == IntentLog::Kind::StoreNew;
    if (newRow && rec == blank_) {
        // The blank its writer appended and never filled: marked deleted, under its lock.
        if (dbf_.exclusive() || dbf_.lockRecord(recno, 0)) {
            rec[0] = '*';
            Status st = dbf_.writeRecord(recno, rec);
            if (!dbf_.exclusive())
                dbf_.unlockRecord(recno);
            if (!st)
                return st;
        } else if (in.recno == 0) {
            return Status::ok(); // a blank after the old end that a live writer holds
        } else {
            *done = false; // someone holds the row; tried again by the next repair
        }
    } else if (in.recno == 0) {
        return Status::ok(); // a row after the old end that someone else stored
    }
    if (!nsx_ || rebuild_)
        return Status::ok();
    // Exactly the current key in every tag: the keys of both images out, the current one in.
    for (int t = 0; t < nsx_->tagCount(); ++t) {
        if (!nsx_->hasKeyExpression(t))
            continue;
        const QByteArray key = nsx_->keyOf(t, rec.constData());
        for (const QByteArray *image : {&in.before, &in.after}) {
            if (in.recno != recno || image->size() != rec.size())
                continue;
            const QByteArray old = nsx_->keyOf(t, image->constData());
            if (old == key)
                continue;
            Status st = nsx_->removeKey(t, old, recno);
            if (!st && st.code() != Status::Code::NotFound)
                return st;
        }
        if (Status st = nsx_->insertKey(t, key, recno); !st)
            return st;
    }
    return Status::ok();
}

void IntentRepair::finish(bool ok)
{
    for (size_t i = 0; i < claimed_.size(); ++i)
        log_.finish(claimed_[i], ok && done_[i]);
    claimed_.clear();
    done_.clear();
}

} // namespace dq::xbase
