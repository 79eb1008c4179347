#pragma once
// The SMT memo file (SIx memo format) of a table whose version byte is 0xE5/0xE6.
//
// Layout: a 512-byte header, then blocks of blockSize bytes; block b starts at b*blockSize.
// Header (little-endian):
//   0   next free block (u32): first block past the allocated area
//   4   block size (u32)             8  "SIxMemo\0"            16 u16 0
//   18  number of free-list entries (u16, 0..82)
//   20  82 slots of 6 bytes: size in blocks (u16), start block (u32); sorted by size
// A value occupies ceil(length/blockSize) consecutive blocks; there is no per-block header
// and the file is not padded after its last value.
//
// Writers re-read the header under the memo lock (one byte at offset 0, exclusive) for
// every allocation or release and never cache it. Readers take no lock.
//
// Replacing a value: write() the new value (allocates, best fit from the free list or at
// the end), store its pointer in the record, write the record, then release() the old
// blocks. So a reader that still holds the old pointer reads the old value until the
// record changes, and a failed record write leaves the old value intact.

#include "DiskFile.h"
#include "Environment.h"

#include <QByteArray>

#include <memory>
#include <vector>

namespace dq::xbase {

inline constexpr int kSmtHeaderSize = 512;
inline constexpr int kSmtMaxFreeEntries = 82;
inline constexpr uint32_t kSmtMaxBlockSize = 1u << 20;

// The 10-byte memo field of an SMT table: type (u16), length (u32), first block (u32).
struct MemoPointer {
    static constexpr uint16_t kString = 1;
    static constexpr uint16_t kNoValue = 0x2020; // two spaces: never assigned

    uint16_t type = kNoValue;
    uint32_t length = 0;
    uint32_t block = 0;

    bool isEmpty() const { return type == kNoValue || block == 0 || length == 0; }
    static MemoPointer decode(const char *field10);
    void encode(char *field10) const; // kNoValue with nothing else writes 10 spaces
    static MemoPointer emptyString() { return {kString, 0, 0}; }
};

struct SmtFreeRun {
    uint32_t start = 0;
    uint32_t blocks = 0;
};

struct SmtHeader {
    uint32_t nextFree = 0;
    uint32_t blockSize = 0;
    std::vector<SmtFreeRun> freeList; // as stored (ascending size)
    QByteArray raw;                   // the 512 bytes as read

    uint32_t firstDataBlock() const { return uint32_t((uint64_t(kSmtHeaderSize) + blockSize - 1) / blockSize); }
    uint32_t blocksFor(uint32_t length) const { return uint32_t((uint64_t(length) + blockSize - 1) / blockSize); }

    // Validates block size, list count and entries. `path` names the file in errors.
    static Result<SmtHeader> parse(const QByteArray &bytes, const QString &path);
    static SmtHeader fresh(uint32_t blockSize);
    // 512 bytes: entries over 65535 blocks split, sorted by size, at most 82 (the largest).
    QByteArray serialize() const;
};

// The memo lock: one byte beyond the data, like the index lock, never the header's first
// byte. A share's locks are mandatory (SMB) or met by whole-page reads (NFS), and an SMB client
// may read or write through another program's handle of the same file: a lock over the header
// would refuse this PC's own header reads and writes.
inline constexpr int64_t kSmtLockOffset = 0x7FFFFFFE;

class SmtFile {
public:
    // useLocks: false when the table is open exclusively (nobody else can write).
    // writeThrough: see DiskFile::open.
    static Result<std::unique_ptr<SmtFile>> open(const QString &path, bool readOnly, bool useLocks, const Environment &env,
                                                 bool writeThrough = false);
    // A new empty memo file (512-byte header). Fails when the file exists.
    static Status create(const QString &path, uint32_t blockSize);

    const QString &path() const { return file_.path(); }
    uint32_t blockSize() const { return blockSize_; }

    // The stored bytes of a value (empty for an empty pointer). Corruption when the
    // pointer lies inside the header or past the end of the file.
    Result<QByteArray> read(const MemoPointer &ptr) const;
    // Stores data in newly allocated blocks; an empty value allocates nothing and
    // returns the empty-string pointer.
    Result<MemoPointer> write(const QByteArray &data, uint16_t type = MemoPointer::kString);
    // Returns the blocks of ptr to the free list. Empty pointers are ignored.
    Status release(const MemoPointer &ptr);
    // The current header, re-read from the file.
    Result<SmtHeader> readHeader() const;

    // Zap: an empty memo file with the same block size, cut to 512 bytes.
    Status reset();
    // Replaces the whole content with `image` (a complete memo file) and cuts the file
    // after it. Used by pack after building the compact file elsewhere.
    Status replaceContent(const QString &imagePath);
    Status sync(bool toDisk);
    void close() { file_.close(); }

private:
    SmtFile(DiskFile file, const Environment &env);
    Result<QByteArray> readLocked(const MemoPointer &ptr) const;
    // The file's size, at least `needed` bytes where the file really holds them: a share
    // client may answer a plain size from attributes it cached before another PC's write
    // (for up to a second on SMB), so a size short of what the header or a pointer says
    // is asked again through a new open before it counts as damage (on a local disk that
    // open only happens for a really damaged file). REQUIRES: memo lock held.
    Result<int64_t> sizeReaching(int64_t needed) const;
    DiskFile::LockKind readLockKind() const;
    Status lock();
    void unlock();
    Status writeHeader(const SmtHeader &h, uint32_t previousNextFree);

    // Reads take the memo lock too, which changes the lock list but not the file.
    mutable DiskFile file_;
    const Environment &env_;
    uint32_t blockSize_ = 32;
    bool useLocks_ = true;
};

// Builds a compact memo file (values one after the other from the first data block, an
// empty free list) in a file of its own, for pack.
class SmtCompactor {
public:
    SmtCompactor(const QString &imagePath, uint32_t blockSize);
    Status begin();
    // Appends a value; returns its first block.
    Result<uint32_t> add(const QByteArray &data);
    // Writes the header and closes the image.
    Status finish();
    const QString &imagePath() const { return path_; }

private:
    QString path_;
    DiskFile file_;
    SmtHeader header_;
    int64_t end_ = kSmtHeaderSize;
};

} // namespace dq::xbase
