/*
 * Stores variable-length values in a block-structured memo file whose header holds the next free
 * block and a list of free runs. Writing and releasing follow one path: take the lock, read the
 * header afresh, change the copy in memory, write it back, unlock. Reading needs only the pointer
 * kept in the record and the block size remembered from opening. The compactor builds a new image
 * by appending values without gaps, and replaceContent() can copy such an image over an open file.
 */
#include "SmtFile.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace dq::xbase {

namespace {

constexpr char kSmtSignature[8] = {'S', 'I', 'x', 'M', 'e', 'm', 'o', '\0'};
constexpr uint32_t kMaxRunBlocks = 65535;

// Little-endian. Each char goes through uint8_t first, since a signed char of 0x80 or more would
// otherwise be sign-extended and set the bits of the higher bytes.
uint32_t u32(const char *p)
{
    return uint32_t(uint8_t(p[0])) | (uint32_t(uint8_t(p[1])) << 8) | (uint32_t(uint8_t(p[2])) << 16) | (uint32_t(uint8_t(p[3])) << 24);
}
uint16_t u16(const char *p) { return uint16_t(uint8_t(p[0]) | (uint8_t(p[1]) << 8)); }
void put32(char *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * i)) & 0xFF);
}
void put16(char *p, uint32_t v)
{
    p[0] = char(v & 0xFF);
    p[1] = char((v >> 8) & 0xFF);
}

// Allocation: best fit in ascending size order, cut from the entry's start.
uint32_t allocate(SmtHeader &h, uint32_t blocks)
{
    // With the runs in ascending size, the first one that is large enough is also the tightest
    // fit.
    std::stable_sort(h.freeList.begin(), h.freeList.end(), [](const SmtFreeRun &a, const SmtFreeRun &b) { return a.blocks < b.blocks; });
    for (size_t i = 0; i < h.freeList.size(); ++i) {
        SmtFreeRun &e = h.freeList[i];
        if (e.blocks >= blocks) {
            const uint32_t start = e.start;
            // The rest of the run stays free: asking for 2 blocks from a run of 5 at block 10
            // returns 10 and leaves 3 at block 12.
            e.start += blocks;
            e.blocks -= blocks;
            if (e.blocks == 0)
                h.freeList.erase(h.freeList.begin() + qsizetype(i));
            return start;
        }
    }
    // No run fits, so the file grows. This 32-bit sum may wrap; write() repeats it in 64 bits
    // before it stores anything.
    const uint32_t start = h.nextFree;
    h.nextFree += blocks;
    return start;
}

// Frees a run: trailing space goes back to the end of the file; otherwise the run merges
// with the entries it touches or becomes a new entry.
void freeRun(SmtHeader &h, uint32_t start, uint32_t blocks)
{
    if (blocks == 0)
        return;
    // Space at the end is not listed but given back by lowering nextFree, which lets writeHeader()
    // shorten the file.
    if (start + blocks == h.nextFree) {
        h.nextFree = start;
        // Lowering the end can make another free run the last one. The list is not ordered by
        // position, so each hit restarts the scan. With nextFree 20 and 5 free blocks at 10,
        // freeing 5 at 15 moves the end to 15 and then to 10.
        for (bool absorbed = true; absorbed;) {
            absorbed = false;
            for (size_t i = 0; i < h.freeList.size(); ++i) {
                if (h.freeList[i].start + h.freeList[i].blocks == h.nextFree) {
                    h.nextFree = h.freeList[i].start;
                    h.freeList.erase(h.freeList.begin() + qsizetype(i));
                    absorbed = true;
                    break;
                }
            }
        }
        return;
    }
    SmtFreeRun run{start, blocks};
    // A merged run may touch a neighbour that was already passed over, hence the rescan. Freeing 2
    // blocks at 10 between runs of 3 at 7 and 4 at 12 leaves a single run of 9 at 7.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < h.freeList.size(); ++i) {
            const SmtFreeRun e = h.freeList[i];
            if (e.start + e.blocks == run.start || run.start + run.blocks == e.start) {
                run.start = std::min(run.start, e.start);
                run.blocks += e.blocks;
                h.freeList.erase(h.freeList.begin() + qsizetype(i));
                merged = true;
                break;
            }
        }
    }
    h.freeList.push_back(run);
}

} // namespace

// Unpacks the 10-byte record field: type in 2 bytes, then length and block in 4 bytes each.
MemoPointer MemoPointer::decode(const char *p)
{
    MemoPointer m;
    m.type = u16(p);
    m.length = u32(p + 2);
    m.block = u32(p + 6);
    // encode() fills such a field with spaces, whose length bytes would read as 538976288, so both
    // numbers are cleared.
    if (m.type == kNoValue) {
        m.length = 0;
        m.block = 0;
    }
    return m;
}

void MemoPointer::encode(char *p) const
{
    if (type == kNoValue) {
        std::memset(p, ' ', 10);
        return;
    }
    put16(p, type);
    put32(p + 2, length);
    put32(p + 6, block);
}

Result<SmtHeader> SmtHeader::parse(const QByteArray &bytes, const QString &path)
{
    if (bytes.size() < kSmtHeaderSize)
        return Status::corruption(path, QStringLiteral("memo file shorter than its 512-byte header (%1 bytes)").arg(bytes.size()));
    SmtHeader h;
    // The original bytes are kept so that serialize() can write back the parts it does not manage.
    h.raw = bytes.left(kSmtHeaderSize);
    const char *p = h.raw.constData();
    h.nextFree = u32(p);
    h.blockSize = u32(p + 4);
    // Faulty writers stored sizes with junk in the high half; keep the low 16 bits then.
    if (h.blockSize > 65536 && h.blockSize % 65536 != 0)
        h.blockSize &= 0xFFFF;
    // A size such as 0x00120040 has been cut to 64 by now, while an exact multiple of 65536
    // arrives here unmasked. Zero must be refused because block numbers are computed by dividing
    // by this size.
    if (h.blockSize == 0 || h.blockSize > kSmtMaxBlockSize)
        return Status::corruption(path, QStringLiteral("memo block size %1").arg(h.blockSize));
    if (h.nextFree < h.firstDataBlock())
        return Status::corruption(path, QStringLiteral("next free block %1 lies inside the header").arg(h.nextFree));
    const uint16_t n = u16(p + 18);
    if (n > kSmtMaxFreeEntries)
        return Status::corruption(path, QStringLiteral("free list of %1 entries (at most %2)").arg(n).arg(kSmtMaxFreeEntries));
    for (int i = 0; i < n; ++i) {
        const char *slot = p + 20 + 6 * i;
        // On disk the 16-bit block count comes before the 32-bit start, the reverse of the
        // struct's order.
        SmtFreeRun r{u32(slot + 2), u16(slot)};
        // The end is summed in 64 bits so that a start near the 32-bit limit cannot wrap round and
        // pass. allocate() relies on this check when it hands out blocks from the list.
        if (r.blocks == 0 || r.start < h.firstDataBlock() || uint64_t(r.start) + r.blocks > h.nextFree)
            return Status::corruption(path, QStringLiteral("free-list entry %1 (%2 blocks at %3) lies outside the used blocks").arg(i + 1).arg(r.blocks).arg(r.start));
        h.freeList.push_back(r);
    }
    return h;
}

SmtHeader SmtHeader::fresh(uint32_t blockSize)
{
    SmtHeader h;
    h.blockSize = blockSize;
    // Needs blockSize to be set already, as the header's size in blocks depends on it.
    h.nextFree = h.firstDataBlock();
    // raw gets only the block size and signature here; serialize() fills in nextFree and the free
    // list.
    h.raw = QByteArray(kSmtHeaderSize, '\0');
    put32(h.raw.data() + 4, blockSize);
    std::memcpy(h.raw.data() + 8, kSmtSignature, sizeof kSmtSignature);
    return h;
}

QByteArray SmtHeader::serialize() const
{
    // The block size bytes come from raw and are not rewritten, so the stored form survives a
    // parse and serialize unchanged.
    QByteArray b = raw.size() == kSmtHeaderSize ? raw : fresh(blockSize).raw;
    char *p = b.data();
    put32(p, nextFree);
    std::vector<SmtFreeRun> runs;
    for (const SmtFreeRun &r : freeList) {
        uint32_t start = r.start, left = r.blocks;
        // The count field has 16 bits, so a longer run is split: 70000 blocks at 100 become 65535
        // at 100 and 4465 at 65635.
        while (left > 0) {
            const uint32_t take = std::min(left, kMaxRunBlocks);
            runs.push_back({start, take});
            start += take;
            left -= take;
        }
    }
    // Ascending order puts the smallest runs in front, where the trimming below removes them.
    std::stable_sort(runs.begin(), runs.end(), [](const SmtFreeRun &a, const SmtFreeRun &b) { return a.blocks < b.blocks; });
    if (runs.size() > size_t(kSmtMaxFreeEntries))
        runs.erase(runs.begin(), runs.end() - kSmtMaxFreeEntries); // the smallest are lost until a pack
    put16(p + 18, uint32_t(runs.size()));
    // Slots left over from a longer list are cleared before the current runs are written.
    std::memset(p + 20, 0, kSmtMaxFreeEntries * 6);
    for (size_t i = 0; i < runs.size(); ++i) {
        put16(p + 20 + 6 * i, runs[i].blocks);
        put32(p + 20 + 6 * i + 2, runs[i].start);
    }
    return b;
}

SmtFile::SmtFile(DiskFile file, const Environment &env)
    : file_(std::move(file))
    , env_(env)
{
}

Result<std::unique_ptr<SmtFile>> SmtFile::open(const QString &path, bool readOnly, bool useLocks, const Environment &env,
                                               bool writeThrough)
{
    auto opened = DiskFile::open(path, readOnly ? DiskFile::Access::ReadOnly : DiskFile::Access::ReadWrite, writeThrough);
    if (!opened)
        return opened.status();
    std::unique_ptr<SmtFile> smt(new SmtFile(std::move(*opened), env));
    smt->useLocks_ = useLocks;
    // The header is read under the memo lock, taken exclusively like every memo lock (see
    // NsxLock::tryLock for why no memo or index lock is shared).
    if (useLocks)
        if (Status st = smt->file_.lock(kSmtLockOffset, 1, smt->readLockKind(), env.lockTimeoutMs); !st)
            return Status::lockTimeout(path, QStringLiteral("memo file lock not obtained"));
    // The result is examined only after the unlock, so a bad header does not leave the lock held.
    auto header = smt->readHeader();
    if (useLocks)
        smt->file_.unlock(kSmtLockOffset, 1);
    if (!header)
        return header.status();
    // read() locates values with this remembered size and does not parse the header again.
    smt->blockSize_ = header->blockSize;
    return smt;
}

Status SmtFile::create(const QString &path, uint32_t blockSize)
{
    if (blockSize == 0)
        return Status::invalidArgument(path, QStringLiteral("memo block size 0"));
    auto file = DiskFile::create(path, true);
    if (!file)
        return file.status();
    Status st = file->write(0, SmtHeader::fresh(blockSize).serialize());
    if (st)
        st = file->sync();
    return st;
}

Result<SmtHeader> SmtFile::readHeader() const
{
    QByteArray bytes(kSmtHeaderSize, '\0');
    auto got = file_.readSome(0, bytes.data(), kSmtHeaderSize);
    if (!got)
        return got.status();
    // Cut to what was really read, so that parse() sees a short file as short and not as padded
    // with zeros.
    bytes.truncate(qsizetype(*got));
    return SmtHeader::parse(bytes, file_.path());
}

Result<QByteArray> SmtFile::read(const MemoPointer &ptr) const
{
    if (ptr.isEmpty())
        return QByteArray();
    // Rounded up to whole blocks: a 512-byte header takes 8 blocks of 64 bytes, but still one
    // block of 1024.
    const uint32_t first = uint32_t((uint64_t(kSmtHeaderSize) + blockSize_ - 1) / blockSize_);
    if (ptr.block < first)
        return Status::corruption(file_.path(), QStringLiteral("memo pointer to block %1 lies inside the header").arg(ptr.block));
    if (ptr.length > uint32_t(std::numeric_limits<int>::max() / 2))
        return Status::notSupported(file_.path(), QStringLiteral("memo of %1 bytes is too large").arg(ptr.length));
    // A value is read under the memo lock: taking it makes a share client drop what it
    // cached of the file, so the size and the bytes are those another PC just wrote.
    if (useLocks_)
        if (Status st = file_.lock(kSmtLockOffset, 1, readLockKind(), env_.lockTimeoutMs); !st)
            return st.code() == Status::Code::LockTimeout ? Status::lockTimeout(file_.path(), QStringLiteral("memo file lock not obtained")) : st;
    auto value = readLocked(ptr);
    if (useLocks_)
        file_.unlock(kSmtLockOffset, 1);
    return value;
}

// The first answer is accepted if it covers the needed bytes. Only one that falls short is asked
// for again, since the file may have grown through another client.
Result<int64_t> SmtFile::sizeReaching(int64_t needed) const
{
    auto size = file_.size();
    if (size && *size < needed)
        return file_.revalidatedSize();
    return size;
}

// Expects the caller to hold the memo lock when locking is in use; it takes none itself.
Result<QByteArray> SmtFile::readLocked(const MemoPointer &ptr) const
{
    // Widened before multiplying, because block number times block size can exceed 32 bits.
    const int64_t offset = int64_t(ptr.block) * blockSize_;
    auto size = sizeReaching(offset + int64_t(ptr.length));
    if (!size)
        return size.status();
    // Tested before the buffer is allocated, so a damaged length fails here without claiming
    // memory for it.
    if (offset + int64_t(ptr.length) > *size)
        return Status::corruption(file_.path(), QStringLiteral("memo of %1 bytes at block %2 runs past the end of the file (%3 bytes)")
                                                    .arg(ptr.length)
                                                    .arg(ptr.block)
                                                    .arg(*size));
    QByteArray out(qsizetype(ptr.length), '\0');
    if (Status st = file_.readExact(offset, out.data(), out.size(), "memo"); !st)
        return st;
    return out;
}

DiskFile::LockKind SmtFile::readLockKind() const
{
    // A file opened for reading only cannot take a write lock.
    return file_.writable() ? DiskFile::LockKind::Exclusive : DiskFile::LockKind::Shared;
}

Status SmtFile::lock()
{
    // Reports success without locking, so write() and release() can call lock() and unlock()
    // unconditionally.
    if (!useLocks_)
        return Status::ok();
    Status st = file_.lock(kSmtLockOffset, 1, DiskFile::LockKind::Exclusive, env_.lockTimeoutMs);
    if (st.code() == Status::Code::LockTimeout)
        return Status::lockTimeout(file_.path(), QStringLiteral("memo file lock not obtained"));
    return st;
}

void SmtFile::unlock()
{
    if (useLocks_)
        file_.unlock(kSmtLockOffset, 1);
}

// Stores the header and, if the used area shrank, cuts the file to match. The header goes first,
// so a failed cut leaves only surplus bytes behind the end it records. Going from block 20 to 15
// with 64-byte blocks cuts at byte 960.
Status SmtFile::writeHeader(const SmtHeader &h, uint32_t previousNextFree)
{
    if (Status st = file_.write(0, h.serialize()); !st)
        return st;
    if (h.nextFree < previousNextFree) {
        auto size = file_.size();
        if (!size)
            return size.status();
        const int64_t end = int64_t(h.nextFree) * h.blockSize;
        // The last value need not fill its final block, so the file may already end before this
        // point and must not be extended.
        if (*size > end)
            return file_.truncate(end);
    }
    return Status::ok();
}

Result<MemoPointer> SmtFile::write(const QByteArray &data, uint16_t type)
{
    if (!file_.writable())
        return Status::readOnly(file_.path());
    // An empty value occupies no blocks, so neither the lock nor the header is touched.
    if (data.isEmpty())
        return MemoPointer::emptyString();
    if (Status st = lock(); !st)
        return st;
    // Read again under the lock, as another process may have moved the end or used up free runs
    // since the last call.
    auto header = readHeader();
    if (!header) {
        unlock();
        return header.status();
    }
    SmtHeader h = std::move(*header);
    const uint32_t before = h.nextFree;
    const uint32_t blocks = h.blocksFor(uint32_t(data.size()));
    const uint32_t start = allocate(h, blocks);
    // A value is written at most one block past the current end; a next-free mark far
    // beyond it means a damaged header, and writing there would leave a huge hole.
    auto size = sizeReaching(int64_t(start) * h.blockSize - h.blockSize);
    if (!size) {
        unlock();
        return size.status();
    }
    // One block of slack is needed because files end with the data, not on a block boundary. With
    // 64-byte blocks, 10 bytes at block 8 end the file at 522, while the next value starts at 576.
    if (int64_t(start) * h.blockSize > *size + h.blockSize || uint64_t(start) + blocks > 0xFFFFFFFFull) {
        unlock();
        return Status::corruption(file_.path(), QStringLiteral("next free block %1 lies past the end of the memo file (%2 bytes)").arg(before).arg(*size));
    }
    // The data goes before the header. If this write fails, the header on disk still lists the
    // blocks as free.
    Status st = file_.write(int64_t(start) * h.blockSize, data);
    if (st)
        st = writeHeader(h, before);
    unlock();
    if (!st)
        return st;
    return MemoPointer{type, uint32_t(data.size()), start};
}

Status SmtFile::release(const MemoPointer &ptr)
{
    if (ptr.isEmpty())
        return Status::ok();
    if (!file_.writable())
        return Status::readOnly(file_.path());
    if (Status st = lock(); !st)
        return st;
    auto header = readHeader();
    if (!header) {
        unlock();
        return header.status();
    }
    SmtHeader h = std::move(*header);
    // The run length is not stored anywhere but derived from the pointer's length, so the pointer
    // must be the one write() returned.
    const uint32_t blocks = h.blocksFor(ptr.length);
    // A pointer outside the allocated area is not ours to free (a damaged record must not
    // damage the memo file as well).
    if (ptr.block < h.firstDataBlock() || uint64_t(ptr.block) + blocks > h.nextFree) {
        unlock();
        return Status::corruption(file_.path(), QStringLiteral("memo blocks %1..%2 to free lie outside the used blocks").arg(ptr.block).arg(ptr.block + blocks - 1));
    }
    const uint32_t before = h.nextFree;
    freeRun(h, ptr.block, blocks);
    Status st = writeHeader(h, before);
    unlock();
    return st;
}

// Empties the file down to its header. It takes no memo lock itself.
Status SmtFile::reset()
{
    if (!file_.writable())
        return Status::readOnly(file_.path());
    // The fresh header serves as the fallback when the current one cannot be read.
    SmtHeader h = SmtHeader::fresh(blockSize_);
    auto current = readHeader();
    if (current)
        h.raw = current->raw; // keep what we do not own, e.g. the stored block-size bytes
    h.nextFree = h.firstDataBlock();
    h.freeList.clear();
    if (Status st = file_.write(0, h.serialize()); !st)
        return st;
    return file_.truncate(kSmtHeaderSize);
}

// Overwrites this file in place with the image, in 1 MiB chunks, and takes no memo lock itself.
Status SmtFile::replaceContent(const QString &imagePath)
{
    auto image = DiskFile::open(imagePath, DiskFile::Access::ReadOnly);
    if (!image)
        return image.status();
    auto size = image->size();
    if (!size)
        return size.status();
    QByteArray chunk(1 << 20, '\0');
    for (int64_t at = 0; at < *size;) {
        auto got = image->readSome(at, chunk.data(), std::min<int64_t>(chunk.size(), *size - at));
        if (!got)
            return got.status();
        // An empty read would not advance the position, so the loop has to end here.
        if (*got == 0)
            break;
        if (Status st = file_.write(at, chunk.constData(), *got); !st)
            return st;
        at += *got;
    }
    // Removes the old tail when the image is shorter than the previous content.
    if (Status st = file_.truncate(*size); !st)
        return st;
    // The image may use another block size, and later reads would compute wrong offsets with the
    // old one.
    auto header = readHeader();
    if (!header)
        return header.status();
    blockSize_ = header->blockSize;
    return Status::ok();
}

Status SmtFile::sync(bool toDisk)
{
    return toDisk ? file_.sync() : Status::ok();
}

SmtCompactor::SmtCompactor(const QString &imagePath, uint32_t blockSize)
    : path_(imagePath)
    , header_(SmtHeader::fresh(blockSize))
{
}

// Must run before add(), which needs the open file. The header written here is provisional;
// finish() replaces it.
Status SmtCompactor::begin()
{
    auto file = DiskFile::create(path_, false);
    if (!file)
        return file.status();
    file_ = std::move(*file);
    end_ = int64_t(header_.firstDataBlock()) * header_.blockSize;
    return file_.write(0, header_.serialize());
}

Result<uint32_t> SmtCompactor::add(const QByteArray &data)
{
    // Block 0 lies in the header, so it cannot be mistaken for the position of a stored value.
    if (data.isEmpty())
        return 0u;
    const uint32_t block = header_.nextFree;
    if (Status st = file_.write(int64_t(block) * header_.blockSize, data); !st)
        return st;
    header_.nextFree += header_.blocksFor(uint32_t(data.size()));
    // Marks the end of the data itself, not of its last block: 10 bytes at block 8 with 64-byte
    // blocks give 522.
    end_ = int64_t(block) * header_.blockSize + data.size();
    return block;
}

Status SmtCompactor::finish()
{
    // add() advances nextFree only in memory, so the image's header is not valid for its content
    // until this write.
    Status st = file_.write(0, header_.serialize());
    if (st)
        st = file_.truncate(std::max<int64_t>(end_, kSmtHeaderSize));
    // Closes the file on failure too; the status returned is that of the first step that failed.
    file_.close();
    return st;
}

} // namespace dq::xbase
