// The open index file: descriptor, root header, tags, page cache, the index lock and the
// change check that keeps a process in step with the others writing the same file.

#include "NsxStore.h"

#include "CrashPoint.h"
#include "DiskFile.h"
#include "Locker.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace dq::xbase::nsx {

namespace {

constexpr size_t kCacheLimit = 16384; // decoded pages kept before the cache starts afresh

uint64_t lockOffset(NsxLockScheme scheme)
{
    return scheme == NsxLockScheme::Clipper ? 1000000000ull : 0x7FFFFFFEull;
}

QString slotName(const uint8_t *slot)
{
    int n = 0;
    while (n < 12 && slot[n] != 0)
        ++n;
    return QString::fromLatin1(reinterpret_cast<const char *>(slot), n);
}

QString exprText(const uint8_t *p)
{
    int n = 0;
    while (n < kMaxExprLength && p[n] != 0)
        ++n;
    return QString::fromLatin1(reinterpret_cast<const char *>(p), n).trimmed();
}

} // namespace

// ---------------------------------------------------------------- NsxStore: basics

NsxStore::~NsxStore()
{
    if (fd_ >= 0) {
        lock_.unlock();
        io::count(io::Op::Close);
        ::close(fd_);
    }
}

NsxStatus NsxStore::corrupt(const QString &detail) const
{
    return NsxStatus::corruption(path_, detail);
}

NsxStatus NsxStore::corruptAt(uint32_t addr, const std::string &detail) const
{
    return NsxStatus::corruption(path_, QStringLiteral("page at %1: %2").arg(byteOffset(addr)).arg(QString::fromStdString(detail)));
}

NsxStatus NsxStore::ioError(const QString &what, int err) const
{
    // A mandatory lock of another holder (SMB) over the bytes: in use, not a failing disk.
    if (io::isConflict(err))
        return NsxStatus::lockTimeout(path_, what + QStringLiteral(": the bytes are locked by another user"));
    return NsxStatus::ioError(path_, what, err);
}

NsxStatus NsxStore::indexLockTimeout() const
{
    return NsxStatus::lockTimeout(path_, QStringLiteral("index lock not obtained in %1 s: another user is writing the index").arg(timeoutMs_ / 1000.0));
}

NsxStatus NsxStore::openFile(const QString &path, bool create)
{
    path_ = path;
    timeoutMs_ = options_.lockTimeoutMs >= 0 ? options_.lockTimeoutMs : nsxDefaultLockTimeoutMs();
    const QByteArray native = QFile::encodeName(path);
    int flags = O_CLOEXEC | (options_.readOnly ? O_RDONLY : O_RDWR);
    if (create)
        flags |= O_CREAT;
    io::count(io::Op::Open);
    fd_ = ::open(native.constData(), flags, 0666);
    if (fd_ < 0) {
        const int err = errno;
        if (err == ENOENT)
            return NsxStatus::notFound(path_, QStringLiteral("index file does not exist"));
        // An open the system refuses is a permission (a read-only file or folder), never a
        // lock someone holds: locks do not refuse an open.
        return NsxStatus::ioError(path_, QStringLiteral("open"), err);
    }
    // Share modes: an exclusive opener keeps every other opener out and the reverse. A
    // one-byte lock beyond the data, as the table's own (never flock(): see DiskFile.h).
    if (const int err = io::rangeLock(fd_, kShareModeOffset, 1, options_.exclusive ? F_WRLCK : F_RDLCK); err != 0) {
        io::count(io::Op::Close);
        ::close(fd_);
        fd_ = -1;
        if (io::isConflict(err))
            return NsxStatus::inUse(path_, options_.exclusive ? QStringLiteral("exclusive use refused: the index is open elsewhere")
                                                              : QStringLiteral("the index is open exclusively elsewhere"));
        return ioError(QStringLiteral("share-mode lock"), err);
    }
    // A read under the index lock must see what the last holder of the lock left: on NFS
    // uncached (see io::uncached).
    const DiskFile::Place place = DiskFile::placeOf(fd_);
    if (place == DiskFile::Place::Nfs)
        io::uncached(fd_);
    if (options_.writeThrough && !options_.readOnly && DiskFile::writeThroughAt(place)) {
        // Opened again to write through (see DiskFile::open); the share-mode lock goes with
        // the descriptor that stays. Where the second open fails the file is flushed as ever.
        io::count(io::Op::Open);
        const int through = ::open(native.constData(), (flags & ~O_CREAT) | O_DSYNC);
        if (through >= 0 && io::rangeLock(through, kShareModeOffset, 1, options_.exclusive ? F_WRLCK : F_RDLCK) == 0) {
            io::count(io::Op::Close);
            ::close(fd_);
            fd_ = through;
            writeThrough_ = true;
        } else if (through >= 0) {
            io::count(io::Op::Close);
            ::close(through);
        }
    }
    lock_.attach(fd_, lockOffset(options_.lockScheme), options_.sharedReadLocks,
                 QFileInfo(path_).fileName().toStdString() + " index", DiskFile::refusalMayStayGranted(place));

    struct stat st;
    io::count(io::Op::Stat);
    if (::fstat(fd_, &st) != 0)
        return ioError(QStringLiteral("fstat"), errno);
    realSize_ = uint64_t(st.st_size);
    openStamp_ = NsxFileStamp{uint64_t(st.st_dev), uint64_t(st.st_ino), uint64_t(st.st_size),
                              int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};

    if (!create)
        return NsxStatus::ok();

    // A new file holds the root header only. The counter starts at 0 so that the first
    // tag written makes it 1. No change check: whatever the file held is replaced.
    if (options_.readOnly)
        return NsxStatus::readOnly(path_);
    if (!options_.exclusive) {
        const NsxLock::Result r = lock_.lock(NsxLock::Mode::Exclusive, timeoutMs_);
        if (r == NsxLock::Result::TimedOut)
            return indexLockTimeout();
        if (r == NsxLock::Result::Failed)
            return ioError(QStringLiteral("index lock"), errno);
    }
    ++writeDepth_;
    batchError_ = NsxStatus::ok();
    io::count(io::Op::Write);
    unsynced_ = true;
    if (::ftruncate(fd_, 0) != 0) {
        failBatch(ioError(QStringLiteral("truncate"), errno));
    } else {
        rootPage_.fill(0);
        large_ = false;
        version_ = uint16_t(0xFFFF); // written as 0
        freeHead_ = kNoPage;
        sizeField_ = kPageSize;
        realSize_ = 0;
        tags_.clear();
        headerChanged_ = true;
        tableChanged_ = true;
    }
    return endWrite();
}

NsxStatus NsxStore::checkAddr(uint32_t addr, const char *what)
{
    if (addr == 0 || addr == kNoPage || (!large_ && addr % kPageSize != 0))
        return corrupt(QStringLiteral("%1 points to %2").arg(QString::fromLatin1(what)).arg(addr));
    const uint64_t end = byteOffset(addr) + kPageSize;
    const uint64_t known = std::max(realSize_, byteOffset(sizeField_));
    if (end > known) {
        struct stat st;
        io::count(io::Op::Stat);
        if (::fstat(fd_, &st) == 0)
            realSize_ = uint64_t(st.st_size);
        if (end > std::max(realSize_, byteOffset(sizeField_)) && rawWrites_.find(addr) == rawWrites_.end())
            return corrupt(QStringLiteral("%1 points past the end of the file (%2)").arg(QString::fromLatin1(what)).arg(byteOffset(addr)));
    }
    return NsxStatus::ok();
}

NsxStatus NsxStore::readPage(uint32_t addr, uint8_t *buf)
{
    const auto pending = rawWrites_.find(addr);
    if (pending != rawWrites_.end()) {
        std::memcpy(buf, pending->second.data(), kPageSize);
        return NsxStatus::ok();
    }
    const auto ahead = fetchedAhead_.find(addr);
    if (ahead != fetchedAhead_.end()) {
        std::memcpy(buf, ahead->second.data(), kPageSize);
        fetchedAhead_.erase(ahead);
        return NsxStatus::ok();
    }
    NsxStatus s = readThrough(addr, buf);
    if (s)
        keepAsInFile(addr, buf);
    return s;
}

NsxStatus NsxStore::readSpan(uint32_t addr, size_t pages, uint8_t *buf) const
{
    const uint64_t off = byteOffset(addr);
    const size_t len = pages * kPageSize;
    size_t done = 0;
    while (done < len) {
        const io::TimedCall call(io::Op::Read);
        if (const int fault = io::injectedFault(io::Op::Read, path_, int64_t(off + done)))
            return ioError(QStringLiteral("read at %1").arg(off + done), fault);
        const ssize_t r = ::pread(fd_, buf + done, len - done, off_t(off + done));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return ioError(QStringLiteral("read at %1").arg(off), errno);
        }
        if (r == 0)
            return corrupt(QStringLiteral("file ends inside the page at %1 (truncated)").arg(off + done / kPageSize * kPageSize));
        done += size_t(r);
    }
    return NsxStatus::ok();
}

void NsxStore::keepAsInFile(uint32_t addr, const uint8_t *page)
{
    if (joinsPages() && addr != 0)
        std::memcpy(asInFile_[addr].data(), page, kPageSize);
}

void NsxStore::forgetAsInFile(uint64_t offset, size_t len)
{
    if (asInFile_.empty() || len == 0)
        return;
    const uint64_t first = offset / kPageSize, last = (offset + len - 1) / kPageSize;
    for (uint64_t p = first; p <= last; ++p)
        asInFile_.erase(uint32_t(large_ ? p : p * kPageSize));
}

bool NsxStore::asInFile(uint32_t addr, uint8_t *out) const
{
    const auto it = asInFile_.find(addr);
    if (it == asInFile_.end())
        return false;
    std::memcpy(out, it->second.data(), kPageSize);
    return true;
}

NsxStatus NsxStore::writeAt(uint64_t offset, const uint8_t *data, size_t len)
{
    // What the file holds from here on: whole pages are kept as written (over what was kept
    // of them), a part of one (a tag's root, the root header) is forgotten.
    if (offset % kPageSize == 0) {
        size_t at = 0;
        for (; at + kPageSize <= len; at += kPageSize)
            keepAsInFile(uint32_t(large_ ? (offset + at) / kPageSize : offset + at), data + at);
        forgetAsInFile(offset + at, len - at);
    } else {
        forgetAsInFile(offset, len);
    }
    if (staging_) {
        staging_->push_back(NsxWrite{offset, QByteArray(reinterpret_cast<const char *>(data), qsizetype(len))});
        if (offset + len > realSize_)
            realSize_ = offset + len;
        return NsxStatus::ok();
    }
    unsynced_ = true;
    NsxStatus s = writeThrough(offset, data, len);
    if (s && offset + len > realSize_)
        realSize_ = offset + len;
    return s;
}

NsxStatus NsxStore::writeThrough(uint64_t offset, const uint8_t *data, size_t len) const
{
    size_t done = 0;
    while (done < len) {
        const io::TimedCall call(io::Op::Write);
        if (const int fault = io::injectedFault(io::Op::Write, path_, int64_t(offset + done)))
            return ioError(QStringLiteral("write at %1").arg(offset + done), fault);
        const ssize_t w = ::pwrite(fd_, data + done, len - done, off_t(offset + done));
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return ioError(QStringLiteral("write at %1").arg(offset + done), errno);
        }
        done += size_t(w);
    }
    return NsxStatus::ok();
}

NsxStatus NsxStore::writeRecorded(const std::vector<NsxWrite> &writes)
{
    if (writes.empty())
        return NsxStatus::ok();
    const auto bytesOf = [](const NsxWrite &w) { return reinterpret_cast<const uint8_t *>(w.bytes.constData()); };
    // The staging of these writes (writeAt) has noted already what the file holds after them.
    const auto write = [&](const NsxWrite &w) {
        unsynced_ = true;
        NsxStatus s = writeThrough(w.offset, bytesOf(w), size_t(w.bytes.size()));
        if (s)
            realSize_ = std::max<uint64_t>(realSize_, w.offset + uint64_t(w.bytes.size()));
        return s;
    };
    const NsxWrite &header = writes.back();
    NsxStatus s = write(header);
    const size_t pages = writes.size() - 1;
    if (s && options_.concurrentWrites && pages > 1) {
        // The record in the intent log makes the pages independent of one another: a batch
        // cut short anywhere is written again whole from there.
        unsynced_ = true;
        std::vector<NsxStatus> results(pages);
        std::atomic<bool> failed{false};
        io::runConcurrently(pages, [&](size_t i) {
            if (failed.load(std::memory_order_relaxed))
                return; // the batch has failed: nothing more is written
            crashPoint("index-write");
            results[i] = writeThrough(writes[i].offset, bytesOf(writes[i]), size_t(writes[i].bytes.size()));
            if (!results[i])
                failed.store(true, std::memory_order_relaxed);
        });
        for (size_t i = 0; i < pages; ++i) {
            if (!results[i])
                return results[i];
            realSize_ = std::max<uint64_t>(realSize_, writes[i].offset + uint64_t(writes[i].bytes.size()));
        }
    } else {
        for (size_t i = 0; s && i < pages; ++i) {
            crashPoint("index-write");
            s = write(writes[i]);
        }
    }
    // The root header is not written again: its bytes went out first and every page after it;
    // the record covers a cut anywhere in between.
    return s;
}

NsxResult<Node *> NsxStore::load(TagState &tag, uint32_t addr, const uint8_t *prev)
{
    const auto it = cache_.find(addr);
    if (it != cache_.end()) {
        if (it->second->owner != tag.header)
            return corruptAt(addr, "page is reached from two tags (" + tag.info.name.toStdString() + ")");
        return it->second.get();
    }
    NsxStatus s = checkAddr(addr, "a tree pointer");
    if (!s)
        return s;
    uint8_t buf[kPageSize];
    s = readPage(addr, buf);
    if (!s)
        return s;
    auto node = std::make_unique<Node>();
    std::string why;
    if (buf[0] == kFreeMark)
        return corruptAt(addr, "tag " + tag.info.name.toStdString() + " reaches a free page");
    if (buf[0] > (kRootFlag | kLeafFlag))
        return corruptAt(addr, "unknown page type " + std::to_string(buf[0]));
    const bool ok = (buf[0] & kLeafFlag) ? decodeLeaf(buf, tag.fmt, prev, *node, &why)
                                         : decodeBranch(buf, tag.fmt, *node, &why);
    if (!ok)
        return corruptAt(addr, why);
    node->addr = addr;
    node->fmt = tag.fmt;
    node->owner = tag.header;
    Node *raw = node.get();
    cache_.emplace(addr, std::move(node));
    return raw;
}

NsxResult<uint32_t> NsxStore::tagRoot(TagState &tag)
{
    if (tag.header == 0)
        return NsxStatus::notFound(path_, QStringLiteral("tag %1 was removed by another user").arg(tag.info.name));
    if (tag.root != 0)
        return tag.root;
    NsxStatus s = checkAddr(tag.header, "a tag slot");
    if (!s)
        return s;
    uint8_t buf[kPageSize];
    s = readPage(tag.header, buf);
    if (!s)
        return s;
    if (buf[0] != kSignature)
        return corruptAt(tag.header, "tag header of " + tag.info.name.toStdString() + " has no signature");
    const uint32_t root = getU32(buf + 2);
    s = checkAddr(root, "a tag root");
    if (!s)
        return s;
    tag.root = root;
    return root;
}

uint32_t NsxStore::allocAtEnd()
{
    // The size field says where the next page goes. A field below the real end of the file
    // (damage, or pages another engine wrote before it died) would hand out a page that is
    // still in use, so a new page never lies below the file's end nor on a page we hold.
    struct stat st;
    io::count(io::Op::Stat);
    if (::fstat(fd_, &st) == 0)
        realSize_ = std::max(realSize_, uint64_t(st.st_size));
    const uint64_t realEnd = (realSize_ + kPageSize - 1) / kPageSize * kPageSize;
    uint64_t next = sizeField_ == 0 ? realEnd : byteOffset(sizeField_);
    if (!large_ && next % kPageSize != 0)
        next = (next / kPageSize + 1) * kPageSize;
    next = std::max<uint64_t>({next, realEnd, kPageSize});
    const auto addrOf = [&](uint64_t off) { return uint32_t(large_ ? off >> 10 : off); };
    while (cache_.count(addrOf(next)) != 0 || rawWrites_.count(addrOf(next)) != 0)
        next += kPageSize;
    const uint64_t limit = large_ ? (uint64_t(0xFFFFFFFEu) << 10) : uint64_t(0xFFFFFFFFu) - kPageSize;
    if (next > limit) {
        failBatch(corrupt(QStringLiteral("the file has no room for another page")));
        return addrOf(kPageSize);
    }
    const uint32_t addr = addrOf(next);
    sizeField_ = addrOf(next + kPageSize);
    headerChanged_ = true;
    return addr;
}

NsxStatus NsxStore::checkSizeField() const
{
    if (sizeField_ == 0)
        return NsxStatus::ok();
    if (large_ ? sizeField_ < 1 : (sizeField_ < kPageSize || sizeField_ % kPageSize != 0))
        return corrupt(QStringLiteral("root header gives the file size %1").arg(sizeField_));
    return NsxStatus::ok();
}

NsxResult<uint32_t> NsxStore::allocPage()
{
    if (freeHead_ == 0 || freeHead_ == kNoPage) {
        const uint32_t addr = allocAtEnd();
        if (!batchError_.isOk())
            return batchError_;
        return addr;
    }
    const uint32_t addr = freeHead_;
    NsxStatus s = checkAddr(addr, "the free list");
    if (!s)
        return s;
    uint8_t buf[kPageSize];
    s = readPage(addr, buf);
    if (!s)
        return s;
    if (buf[0] != kFreeMark || cache_.count(addr) != 0)
        return corruptAt(addr, "free list reaches a page in use");
    const uint32_t next = getU32(buf + 6);
    if (next != 0 && next != kNoPage) {
        s = checkAddr(next, "the free list");
        if (!s)
            return s;
    }
    freeHead_ = next;
    headerChanged_ = true;
    rawWrites_.erase(addr);
    cache_.erase(addr);
    return addr;
}

NsxResult<Node *> NsxStore::newNode(TagState &tag, bool leaf)
{
    NsxResult<uint32_t> addr = allocPage();
    if (!addr)
        return addr.status();
    auto node = std::make_unique<Node>();
    node->addr = *addr;
    node->fmt = tag.fmt;
    node->owner = tag.header;
    node->leaf = leaf;
    node->recSize = leaf ? 2 : 4;
    Node *raw = node.get();
    cache_[*addr] = std::move(node);
    raw->dirty = false;
    markDirty(raw);
    return raw;
}

void NsxStore::markDirty(Node *node)
{
    node->tailPending = false; // the page is written again from its entries, tail cleared
    if (!node->dirty) {
        node->dirty = true;
        dirty_.push_back(node->addr);
    }
}

void NsxStore::freeNode(Node *node)
{
    Page page;
    encodeNode(*node, node->fmt, page.data());
    const uint32_t addr = node->addr;
    cache_.erase(addr);
    freeRawPage(addr, false, page.data());
}

void NsxStore::freeRawPage(uint32_t addr, bool zero, const uint8_t *content)
{
    Page page{};
    if (!zero && content)
        std::memcpy(page.data(), content, kPageSize);
    page[0] = kFreeMark;
    putU32(page.data() + 6, freeHead_);
    freeHead_ = addr;
    headerChanged_ = true;
    cache_.erase(addr);
    rawWrites_[addr] = page;
}

void NsxStore::writeTagHeader(const TagState &tag)
{
    Page page{};
    page[0] = kSignature;
    page[1] = tag.info.flags;
    putU32(page.data() + 2, tag.root);
    uint16_t type = kTypeCharacter;
    switch (tag.info.keyType) {
    case NsxKeyType::Character: type = kTypeCharacter; break;
    case NsxKeyType::Numeric: type = kTypeNumeric; break;
    case NsxKeyType::Date: type = kTypeDate; break;
    case NsxKeyType::Logical: type = kTypeLogical; break;
    }
    putU16(page.data() + 6, type);
    putU16(page.data() + 8, uint16_t(tag.info.keyLength));
    page[10] = tag.info.unique ? 1 : 0;
    page[12] = tag.info.descending ? 1 : 0;
    const QByteArray key = tag.info.keyExpr.toLatin1().left(kMaxExprLength - 1);
    std::memcpy(page.data() + kTagKeyExprOffset, key.constData(), size_t(key.size()));
    const QByteArray forExpr = tag.info.forExpr.toLatin1().left(kMaxExprLength - 1);
    std::memcpy(page.data() + kTagForExprOffset, forExpr.constData(), size_t(forExpr.size()));
    rawWrites_[tag.header] = page;
}

void NsxStore::writeRootHeaderFields(uint8_t *page) const
{
    page[0] = large_ ? kSignatureLarge : kSignature;
    page[1] = 0;
    putU16(page + 4, version_);
    putU32(page + 6, freeHead_);
    putU32(page + 10, sizeField_);
}

// ---------------------------------------------------------------- NsxStore: tags

NsxStatus NsxStore::loadTags()
{
    NsxStatus s = readPage(0, rootPage_.data());
    if (!s) {
        if (s.code() == NsxStatus::Code::Corruption)
            return corrupt(QStringLiteral("file is shorter than its root header"));
        return s;
    }
    const uint8_t *h = rootPage_.data();
    if ((h[0] != kSignature && h[0] != kSignatureLarge) || h[1] != 0)
        return corrupt(QStringLiteral("root header signature is missing"));
    large_ = h[0] == kSignatureLarge;
    version_ = getU16(h + 4);
    freeHead_ = getU32(h + 6);
    sizeField_ = getU32(h + 10);
    const int count = getU16(h + 2);
    if (count > kMaxTags)
        return corrupt(QStringLiteral("root header lists %1 tags").arg(count));
    if (NsxStatus t = checkTagTable(h, count); !t)
        return t;
    if (NsxStatus sz = checkSizeField(); !sz)
        return sz;
    if (freeHead_ != 0 && freeHead_ != kNoPage) {
        s = checkAddr(freeHead_, "the free list");
        if (!s)
            return s;
    }

    tags_.clear();
    for (int i = 0; i < count; ++i) {
        const uint8_t *slot = h + kTagTableOffset + i * kTagSlotSize;
        if (slot[0] <= 0x20)
            return corrupt(QStringLiteral("tag slot %1 has no name").arg(i + 1));
        TagState tag;
        tag.info.name = slotName(slot);
        tag.header = getU32(slot + 12);
        s = checkAddr(tag.header, "a tag slot");
        if (!s)
            return s;
        uint8_t th[kPageSize];
        s = readPage(tag.header, th);
        if (!s)
            return s;
        const auto bad = [&](const QString &why) {
            return corrupt(QStringLiteral("tag %1: %2").arg(tag.info.name, why));
        };
        if (th[0] != kSignature)
            return bad(QStringLiteral("header signature is missing"));
        tag.info.flags = th[1];
        const uint16_t type = getU16(th + 6);
        const int keyLen = getU16(th + 8);
        const int unique = getU16(th + 10);
        const int descending = getU16(th + 12);
        if (keyLen < 1 || keyLen > kMaxKeyLength)
            return bad(QStringLiteral("key length %1").arg(keyLen));
        if (unique > 1 || descending > 1)
            return bad(QStringLiteral("unique or descending flag out of range"));
        if (th[kTagKeyExprOffset] < 0x20)
            return bad(QStringLiteral("key expression is missing"));
        switch (type) {
        case kTypeCharacter: tag.info.keyType = NsxKeyType::Character; break;
        case kTypeNumeric:
        case kTypeNumericLong: tag.info.keyType = NsxKeyType::Numeric; break;
        case kTypeDate: tag.info.keyType = NsxKeyType::Date; break;
        case kTypeLogical: tag.info.keyType = NsxKeyType::Logical; break;
        case kTypeTimestamp:
            return NsxStatus::notSupported(path_, QStringLiteral("tag %1 has a timestamp key").arg(tag.info.name));
        default:
            return bad(QStringLiteral("key type %1").arg(type));
        }
        if ((tag.info.keyType == NsxKeyType::Numeric || tag.info.keyType == NsxKeyType::Date) && keyLen != 8)
            return bad(QStringLiteral("numeric or date key of %1 bytes").arg(keyLen));
        if (tag.info.keyType == NsxKeyType::Logical && keyLen != 1)
            return bad(QStringLiteral("logical key of %1 bytes").arg(keyLen));
        tag.info.keyLength = keyLen;
        tag.info.unique = unique != 0;
        tag.info.descending = descending != 0;
        tag.info.keyExpr = exprText(th + kTagKeyExprOffset);
        if (th[kTagForExprOffset] >= 0x20)
            tag.info.forExpr = exprText(th + kTagForExprOffset);
        tag.fmt.keyLen = keyLen;
        tag.fmt.trail = nsxTrailByte(tag.info.keyType);
        tag.maxBranch = maxBranchEntries(keyLen);
        tag.root = getU32(th + 2);
        s = checkAddr(tag.root, "a tag root");
        if (!s)
            return s;
        // Each tag has a tree of its own: a root shared with another tag, or lying on a
        // tag header, would walk someone else's keys.
        for (const TagState &other : tags_)
            if (other.root == tag.root || other.header == tag.root)
                return bad(QStringLiteral("its root page %1 belongs to tag %2").arg(tag.root).arg(other.info.name));
        tags_.push_back(std::move(tag));
    }
    return NsxStatus::ok();
}

// The tag table of a root header: `count` packed slots, each with a name of its own and a
// header page of its own, and nothing after them (removing a tag zeroes the freed slot). A
// count that disagrees with the names would hide tags or invent them; two slots naming one
// header page would walk one tag's tree for the other.
NsxStatus NsxStore::checkTagTable(const uint8_t *rootPage, int count) const
{
    for (int i = count; i < kMaxTags; ++i) {
        const uint8_t *slot = rootPage + kTagTableOffset + i * kTagSlotSize;
        if (slot[0] != 0)
            return corrupt(QStringLiteral("root header counts %1 tags, but its tag table names more (slot %2: %3)")
                               .arg(count)
                               .arg(i + 1)
                               .arg(slotName(slot)));
    }
    for (int i = 0; i < count; ++i) {
        const uint8_t *a = rootPage + kTagTableOffset + i * kTagSlotSize;
        if (a[0] <= 0x20)
            return corrupt(QStringLiteral("tag slot %1 has no name").arg(i + 1));
        for (int j = 0; j < i; ++j) {
            const uint8_t *b = rootPage + kTagTableOffset + j * kTagSlotSize;
            if (std::memcmp(a, b, 12) == 0 || getU32(a + 12) == getU32(b + 12))
                return corrupt(QStringLiteral("tags %1 and %2 share a name or a header page (%3)")
                                   .arg(slotName(b), slotName(a))
                                   .arg(getU32(a + 12)));
        }
    }
    return NsxStatus::ok();
}

NsxStatus NsxStore::compileTags()
{
    if (fields_.empty())
        return NsxStatus::ok();
    for (TagState &tag : tags_) {
        // Conditional and custom tags cannot be kept up to date here; they stay readable.
        if (!tag.info.forExpr.isEmpty() || tag.info.flags != 0)
            continue;
        NsxResult<NsxKeyExpr> expr = NsxKeyExpr::compile(tag.info.keyExpr, fields_);
        if (!expr)
            return NsxStatus::invalidArgument(path_, QStringLiteral("tag %1: %2").arg(tag.info.name, expr.status().detail()));
        if (expr->length() != tag.info.keyLength || expr->type() != tag.info.keyType)
            return NsxStatus::invalidArgument(path_, QStringLiteral("tag %1: key \"%2\" does not match the table's columns")
                                                         .arg(tag.info.name, tag.info.keyExpr));
        tag.expr = std::move(*expr);
    }
    return NsxStatus::ok();
}

// ---------------------------------------------------------------- NsxStore: locking

void NsxStore::dropCaches()
{
    cache_.clear();
    dirty_.clear();
    rawWrites_.clear();
    fetchedAhead_.clear();
    asInFile_.clear();
    ++gen_;
    ++countEpoch_;
    for (TagState &tag : tags_) {
        tag.root = 0;
        tag.rootDirty = false;
        tag.headerDirty = false;
    }
    headerChanged_ = false;
    tableChanged_ = false;
}

// Whether the root header on disk still shows the state this store last read or wrote. Read
// without the lock: every batch changes the header (first where the batch is recorded ahead,
// otherwise after its pages), so an unchanged header means no batch of another process has
// finished since. Any failure reads as "changed".
bool NsxStore::headerUnchanged() const
{
    uint8_t h[kRootHeaderShort];
    size_t done = 0;
    while (done < sizeof h) {
        const io::TimedCall call(io::Op::Read);
        const ssize_t r = ::pread(fd_, h + done, sizeof h - done, off_t(done));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        done += size_t(r);
    }
    return h[0] == (large_ ? kSignatureLarge : kSignature) && h[1] == 0 && getU16(h + 4) == version_ && getU32(h + 6) == freeHead_
           && getU32(h + 10) == sizeField_;
}

NsxStatus NsxStore::checkForChanges()
{
    // The whole root page in one read: on a share each read is a round trip, and when the
    // file changed the tag table of the page is needed as well.
    Page page;
    size_t done = 0;
    while (done < kPageSize) {
        const io::TimedCall call(io::Op::Read);
        if (const int fault = io::injectedFault(io::Op::Read, path_, int64_t(done)))
            return ioError(QStringLiteral("read root header"), fault);
        const ssize_t r = ::pread(fd_, page.data() + done, kPageSize - done, off_t(done));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return ioError(QStringLiteral("read root header"), errno);
        }
        if (r == 0)
            break;
        done += size_t(r);
    }
    if (done < size_t(kRootHeaderShort))
        return corrupt(QStringLiteral("file is shorter than its root header"));
    const uint8_t *h = page.data();
    if (h[0] != (large_ ? kSignatureLarge : kSignature) || h[1] != 0)
        return corrupt(QStringLiteral("root header signature is missing"));
    const uint16_t version = getU16(h + 4);
    const uint32_t freeHead = getU32(h + 6);
    const uint32_t sizeField = getU32(h + 10);
    changedAtLastCheck_ = !(version == version_ && freeHead == freeHead_ && sizeField == sizeField_);
    if (!changedAtLastCheck_) {
        if (cache_.size() > kCacheLimit && dirty_.empty() && rawWrites_.empty()) {
            cache_.clear();
            fetchedAhead_.clear();
            asInFile_.clear();
            ++gen_;
        }
        return NsxStatus::ok();
    }
    if (done < kPageSize)
        return corrupt(QStringLiteral("file ends inside the page at 0 (truncated)"));
    // Another process changed the file: forget every page and find the tags again by name.
    dropCaches();
    rootPage_ = page;
    version_ = getU16(rootPage_.data() + 4);
    freeHead_ = getU32(rootPage_.data() + 6);
    sizeField_ = getU32(rootPage_.data() + 10);
    if (NsxStatus sz = checkSizeField(); !sz)
        return sz;
    // The file size is asked again only when a page lies past the size known (checkAddr)
    // or a new page is placed (allocAtEnd).
    const int count = getU16(rootPage_.data() + 2);
    if (count > kMaxTags)
        return corrupt(QStringLiteral("root header lists %1 tags").arg(count));
    if (NsxStatus t = checkTagTable(rootPage_.data(), count); !t)
        return t;
    for (TagState &tag : tags_) {
        const QByteArray name = tagNameBytes(tag.info.name);
        tag.header = 0;
        for (int i = 0; i < count; ++i) {
            const uint8_t *slot = rootPage_.data() + kTagTableOffset + i * kTagSlotSize;
            if (namesEqual(slot, name)) {
                tag.header = getU32(slot + 12);
                break;
            }
        }
    }
    return NsxStatus::ok();
}

NsxStatus NsxStore::checkOnLock(const NsxFile::WriteLockHook &look)
{
    std::vector<Span> ahead = pagesWithTheHeader();
    if ((!look && ahead.empty()) || !options_.concurrentReads) {
        NsxStatus s = checkForChanges();
        if (s && look)
            s = look();
        return s;
    }
    // The header's read, the look (the intent log's) and, where another user changed the file
    // at the last check, the pages the next steps are likely to need first: none needs
    // anything of the others, so they take one round trip. The pages are read under the lock,
    // so where the header tells of a change they are the file's now; otherwise what is at hand
    // stands and they are dropped.
    NsxStatus s, looked;
    SpansRead pages;
    const uint64_t seen = gen_;
    io::runConcurrently(3, [&](size_t i) {
        if (i == 0)
            s = checkForChanges();
        else if (i == 1)
            looked = look ? look() : NsxStatus::ok();
        else
            pages = readSpans(std::move(ahead));
    });
    if (s && !looked)
        s = looked;
    if (s && gen_ != seen)
        keepFetched(pages);
    return s;
}

NsxStatus NsxStore::settleCutBatch()
{
    if (!untrusted_ || readDepth_ > 0 || writeDepth_ > 0)
        return NsxStatus::ok();
    dropCaches();
    if (onReadChange_) {
        // The repair finds the batch's record in the intent log (its writer let it go) and
        // writes it again whole under the write lock, or finds another user did.
        if (NsxStatus s = onReadChange_(); !s)
            return s;
    }
    untrusted_ = false;
    return NsxStatus::ok();
}

NsxStatus NsxStore::beginRead()
{
    if (readDepth_ > 0 || writeDepth_ > 0 || options_.exclusive) {
        if (NsxStatus s = settleCutBatch(); !s)
            return s;
        ++readDepth_;
        return NsxStatus::ok();
    }
    if (!onReadChange_)
        untrusted_ = false; // nothing here can repair: what the file holds is read as it is
    // A batch cut short (ours, or one whose repair failed here) is looked for under the lock,
    // as a change by someone else is: only there does the look stand. A repair let go of its
    // lock meanwhile, and a slot it claimed only for a moment, failing, would pass for a writer
    // at work; the tree it left is looked at again once the lock is had once more.
    bool look = untrusted_;
    if (look)
        dropCaches();
    for (int round = 0;; ++round) {
        const NsxLock::Result r = lock_.lock(NsxLock::Mode::Shared, timeoutMs_);
        if (r == NsxLock::Result::TimedOut)
            return indexLockTimeout();
        if (r == NsxLock::Result::Failed)
            return ioError(QStringLiteral("index lock"), errno);
        const uint64_t seen = gen_;
        NsxStatus s = checkOnLock({});
        if (!s) {
            lock_.unlock();
            return s;
        }
        bool repair = (gen_ != seen || look) && onReadChange_;
        if (repair && onReadChangeLook_) {
            // Changed by someone else: perhaps a writer that died half-way, or one whose batch
            // a full disk cut short. Whether one did is looked at with the lock held (no writer
            // is inside a batch meanwhile, and every batch that may be half in the file has
            // been left for the repair by its writer): on a network folder letting the lock go
            // and taking it again is three round trips more, for nothing while every writer
            // lives.
            NsxResult<bool> needed = onReadChangeLook_();
            if (!needed) {
                lock_.unlock();
                return needed.status();
            }
            repair = *needed;
        }
        if (!repair) {
            untrusted_ = false;
            ++readDepth_;
            return NsxStatus::ok();
        }
        // The hook repairs under the write lock before anything is read. Failed, the change
        // seen is not taken as looked at: the next read or batch repairs first again.
        lock_.unlock();
        if (round >= 8) {
            untrusted_ = true;
            return NsxStatus::lockTimeout(path_, QStringLiteral("the index is being put back in step by another user"));
        }
        s = onReadChange_();
        if (!s) {
            untrusted_ = true;
            return s;
        }
        look = bool(onReadChangeLook_);
    }
}

void NsxStore::endRead()
{
    if (readDepth_ <= 0)
        return;
    if (--readDepth_ == 0 && writeDepth_ == 0 && !options_.exclusive)
        lock_.unlock();
}

NsxStatus NsxStore::beginWrite()
{
    if (options_.readOnly)
        return NsxStatus::readOnly(path_);
    if (writeDepth_ > 0) {
        ++writeDepth_;
        return NsxStatus::ok();
    }
    // From here on lastBatchCutShort() tells of this batch: refused before it writes (the
    // lock held elsewhere, the repair below failed) it was not cut short. The repair's own
    // batch below has told its caller already.
    cutShort_ = false;
    // A batch cut short is finished before this one builds on the tree: by this batch's own
    // onLocked hook where it repairs, otherwise by the repair run first.
    const bool repairsCut = untrusted_ && onWriteLock_;
    if (!repairsCut) {
        NsxStatus s = settleCutBatch();
        cutShort_ = false;
        if (!s)
            return s;
    }
    batchError_ = NsxStatus::ok();
    if (!options_.exclusive) {
        // Inside a read scope the shared lock is let go and the exclusive one taken (never
        // converted in place); the change check follows and catches a writer in between.
        const NsxLock::Result r = lock_.lock(NsxLock::Mode::Exclusive, timeoutMs_);
        if (r == NsxLock::Result::TimedOut)
            return indexLockTimeout();
        if (r == NsxLock::Result::Failed)
            return ioError(QStringLiteral("index lock"), errno);
        NsxStatus s = checkOnLock(onWriteLockLook_);
        if (!s) {
            if (readDepth_ > 0)
                lock_.lock(NsxLock::Mode::Shared, timeoutMs_);
            else
                lock_.unlock();
            return s;
        }
    }
    ++writeDepth_;
    if (writeDepth_ == 1 && onWriteLock_) {
        NsxStatus s = onWriteLock_();
        if (!s) {
            // The repair did not finish: the change check above may have taken in another
            // user's batch cut short, which no later check would show again.
            untrusted_ = true;
            failBatch(s);
            endWrite();
            return s;
        }
        if (repairsCut)
            untrusted_ = false;
    }
    return NsxStatus::ok();
}

NsxStatus NsxStore::flushBatch()
{
    if (!batchError_.isOk())
        return batchError_;
    const bool tagsChanged = std::any_of(tags_.begin(), tags_.end(), [](const TagState &t) { return t.rootDirty || t.headerDirty; });
    if (dirty_.empty() && rawWrites_.empty() && !headerChanged_ && !tableChanged_ && !tagsChanged)
        return NsxStatus::ok();

    // Pages first, in address order with contiguous runs in one write; then the moved tag
    // roots; then the root header with the counter + 1. The header of a tag whose root moves
    // gets its first bytes after the pages: it is not written back whole between them.
    std::set<uint32_t> partlyWritten;
    for (const TagState &tag : tags_)
        if (tag.rootDirty && !tag.headerDirty && tag.header != 0)
            partlyWritten.insert(tag.header);
    for (TagState &tag : tags_)
        if (tag.headerDirty && tag.header != 0)
            writeTagHeader(tag);
    std::map<uint32_t, Page> pages;
    for (uint32_t addr : dirty_) {
        const auto it = cache_.find(addr);
        if (it == cache_.end() || !it->second->dirty)
            continue;
        Node &node = *it->second;
        Page &page = pages[addr];
        if (!encodeNode(node, node.fmt, page.data()))
            return corruptAt(addr, "leaf page overflows (internal error)");
        node.dirty = false;
    }
    for (auto &[addr, page] : rawWrites_)
        pages[addr] = page;
    dirty_.clear();
    rawWrites_.clear();

    std::vector<uint8_t> run;
    uint64_t runStart = 0;
    const auto flushRun = [&]() -> NsxStatus {
        if (run.empty())
            return NsxStatus::ok();
        NsxStatus s = writeAt(runStart, run.data(), run.size());
        run.clear();
        return s;
    };
    // In shared use the few pages between the end of the run and off go with it, as the file
    // holds them, so the run and the next page are one write. Every page the batch changes is
    // in `pages`, so a page between two of them is one the batch leaves as it is, unless it
    // is a tag header whose first bytes follow.
    const auto joinGap = [&](uint64_t off) {
        const uint64_t end = runStart + run.size();
        if (!joinsPages() || off < end || (off - end) % kPageSize != 0 || off - end > kJoinGapPages * kPageSize)
            return false;
        std::vector<uint8_t> gap(size_t(off - end));
        for (uint64_t at = end; at < off; at += kPageSize) {
            const uint32_t addr = uint32_t(large_ ? at / kPageSize : at);
            if (partlyWritten.count(addr) || !asInFile(addr, gap.data() + (at - end)))
                return false;
        }
        run.insert(run.end(), gap.begin(), gap.end());
        return true;
    };
    for (const auto &[addr, page] : pages) {
        const uint64_t off = byteOffset(addr);
        if (!run.empty() && runStart + run.size() != off && !joinGap(off)) {
            NsxStatus s = flushRun();
            if (!s)
                return s;
        }
        if (run.empty())
            runStart = off;
        run.insert(run.end(), page.begin(), page.end());
    }
    NsxStatus s = flushRun();
    if (!s)
        return s;

    for (TagState &tag : tags_) {
        if (tag.rootDirty && !tag.headerDirty && tag.header != 0) {
            uint8_t head[kTagHeaderShort];
            head[0] = kSignature;
            head[1] = tag.info.flags;
            putU32(head + 2, tag.root);
            s = writeAt(byteOffset(tag.header), head, sizeof head);
            if (!s)
                return s;
        }
        tag.rootDirty = false;
        tag.headerDirty = false;
    }

    version_ = uint16_t(version_ + 1);
    writeRootHeaderFields(rootPage_.data());
    // The tag count is the number of filled slots (they are packed at the front).
    int count = 0;
    while (count < kMaxTags && rootPage_[size_t(kTagTableOffset + count * kTagSlotSize)] != 0)
        ++count;
    putU16(rootPage_.data() + 2, uint16_t(count));
    s = writeAt(0, rootPage_.data(), tableChanged_ ? kPageSize : size_t(kRootHeaderShort));
    if (!s)
        return s;
    headerChanged_ = false;
    tableChanged_ = false;
    if (options_.syncWrites && !writeThrough_) {
        const io::TimedCall call(io::Op::Sync);
        if (::fdatasync(fd_) != 0)
            return ioError(QStringLiteral("fdatasync"), errno);
        unsynced_ = false;
    }
    ++gen_;
    return NsxStatus::ok();
}

NsxStatus NsxStore::reloadAfterFailure()
{
    dropCaches();
    NsxStatus s = readPage(0, rootPage_.data());
    if (!s)
        return s;
    version_ = getU16(rootPage_.data() + 4);
    freeHead_ = getU32(rootPage_.data() + 6);
    sizeField_ = getU32(rootPage_.data() + 10);
    // Find the tags again; one created by the failed batch is gone.
    const int count = std::min<int>(getU16(rootPage_.data() + 2), kMaxTags);
    std::vector<TagState> kept;
    for (TagState &tag : tags_) {
        const QByteArray name = tagNameBytes(tag.info.name);
        tag.header = 0;
        for (int i = 0; i < count; ++i) {
            const uint8_t *slot = rootPage_.data() + kTagTableOffset + i * kTagSlotSize;
            if (namesEqual(slot, name)) {
                tag.header = getU32(slot + 12);
                break;
            }
        }
        if (tag.header != 0)
            kept.push_back(std::move(tag));
    }
    tags_ = std::move(kept);
    struct stat st;
    io::count(io::Op::Stat);
    if (::fstat(fd_, &st) == 0)
        realSize_ = uint64_t(st.st_size);
    return NsxStatus::ok();
}

NsxStatus NsxStore::endWrite()
{
    if (writeDepth_ <= 0)
        return NsxStatus::ok();
    if (--writeDepth_ > 0)
        return NsxStatus::ok();
    // Pages fetched ahead hold the file as it was before this batch: they go with it.
    fetchedAhead_.clear();
    settleDescents();

    NsxStatus result = batchError_;
    cutShort_ = false;
    if (result.isOk() && beforeFlush_) {
        // Write-ahead: the batch is handed over whole before any byte of it reaches the file.
        const uint16_t before = version_;
        std::vector<NsxWrite> staged;
        staging_ = &staged;
        result = flushBatch();
        staging_ = nullptr;
        bool recorded = false;
        if (result.isOk() && !staged.empty()) {
            result = beforeFlush_(before, staged);
            recorded = result.isOk();
        }
        // The root header (the last write) goes first: a batch cut short then shows as a change
        // to every other user, who looks for the abandoned intent before reading.
        if (result.isOk())
            result = writeRecorded(staged);
        if (result.isOk() && options_.syncWrites && !writeThrough_) {
            const io::TimedCall call(io::Op::Sync);
            if (::fdatasync(fd_) != 0)
                result = ioError(QStringLiteral("fdatasync"), errno);
        }
        // Failed once recorded, the file may hold any part of the batch (a flush refused
        // tells nothing of what reached the disk): its record finishes it.
        if (!result && recorded) {
            cutShort_ = true;
            untrusted_ = true;
        }
        if (!result)
            reloadAfterFailure();
    } else if (result.isOk()) {
        result = flushBatch();
        if (!result)
            reloadAfterFailure();
    } else {
        reloadAfterFailure();
    }
    batchError_ = NsxStatus::ok();
    // Failed: the lock is still ours. A batch cut short has left part of its writes in the
    // file, which only its record puts right; the record (and any a repair in this batch
    // claimed) is handed over now, so that whoever takes the lock next finds it abandoned and
    // finishes it before building on the tree or reading it. Let go after the lock, it would
    // pass for a live writer's and the next batch would build on a half-written tree.
    if (!result && onBatchFailed_)
        onBatchFailed_();
    if (!options_.exclusive) {
        if (readDepth_ > 0) {
            // Back to the read scope: the shared lock anew, and a writer that came in between
            // is caught by the change check.
            if (lock_.lock(NsxLock::Mode::Shared, timeoutMs_) == NsxLock::Result::Locked) {
                if (NsxStatus s = checkForChanges(); !s && result.isOk())
                    result = s;
            } else if (result.isOk()) {
                result = indexLockTimeout();
            }
        } else {
            lock_.unlock();
        }
    }
    return result;
}

} // namespace dq::xbase::nsx
