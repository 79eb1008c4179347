/*
 * Reads the archive through minizip's unz functions, on a handle opened by QuaZip. open() must
 * succeed first: it walks the directory once and stores each entry beside its position, and from
 * then on callers name entries by index. goTo() turns an index into the handle's current entry,
 * which checkPassword() and extract() share, so one must end its reading before the other begins.
 * The encryption keys are worked here only for the password test; while unpacking, the library
 * decrypts.
 */
#include "ZipReader.h"

#include "Cp949.h"

#include <QFile>

#include <quazip/quazip.h>
#include <quazip/unzip.h>

#include <zlib.h>

#include <vector>

namespace {

constexpr int kChunk = 256 * 1024;

// The DOS stamp holds the date in its high 16 bits and the time in its low 16, with seconds
// counted in twos: 0x586F73CA gives 2024-03-15 14:30:20. A month or day of 0 yields an invalid
// QDateTime, which extract() does not apply to the file.
QDateTime fromDos(quint32 dos)
{
    const QDate date(int((dos >> 25) & 0x7F) + 1980, int((dos >> 21) & 0x0F), int((dos >> 16) & 0x1F));
    const QTime time(int((dos >> 11) & 0x1F), int((dos >> 5) & 0x3F), int(dos & 0x1F) * 2);
    return QDateTime(date, time);
}

// Traditional PKWARE encryption keys (APPNOTE 6.1): three 32-bit keys stirred by CRC-32.
struct CryptKeys {
    quint32 k0 = 0x12345678, k1 = 0x23456789, k2 = 0x34567890;
    static quint32 crcByte(quint32 crc, unsigned char b)
    {
        const z_crc_t *table = get_crc_table();
        return table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    }
    // Each key takes the new value of the one before it, so the three lines cannot change places.
    void update(unsigned char c)
    {
        k0 = crcByte(k0, c);
        k1 = (k1 + (k0 & 0xFF)) * 134775813u + 1;
        k2 = crcByte(k2, (unsigned char)(k1 >> 24));
    }
    unsigned char decrypt(unsigned char c)
    {
        // The mask byte is drawn from k2 before update() stirs in the plain byte; the next byte
        // then depends on this one.
        const quint32 t = (k2 & 0xFFFF) | 2;
        const unsigned char plain = c ^ (unsigned char)((t * (t ^ 1)) >> 8);
        update(plain);
        return plain;
    }
};

} // namespace

struct ZipReader::Rep {
    explicit Rep(const QString &path) : zip(path) {}
    QuaZip zip;
    // Parallel to entries_: open() appends to both, so one index serves both.
    std::vector<unz64_file_pos> positions;
};

ZipReader::ZipReader(QString archive)
    : archive_(std::move(archive))
{
}

// Stands here because unique_ptr needs the complete Rep to delete it.
ZipReader::~ZipReader() = default;

bool ZipReader::open()
{
    entries_.clear();
    error_.clear();
    rep_ = std::make_unique<Rep>(archive_);
    if (!QFile::exists(archive_)) {
        error_ = QStringLiteral("파일이 없습니다");
        return false;
    }
    if (!rep_->zip.open(QuaZip::mdUnzip)) {
        error_ = QStringLiteral("압축파일이 아니거나 손상되었습니다 (%1)").arg(rep_->zip.getZipError());
        return false;
    }
    unzFile uf = rep_->zip.getUnzFile();
    int rc = unzGoToFirstFile(uf);
    while (rc == UNZ_OK) {
        unz_file_info64 info {};
        char name[1024];
        if (unzGetCurrentFileInfo64(uf, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
            error_ = QStringLiteral("압축파일의 목록이 손상되었습니다");
            return false;
        }
        const QByteArray raw(name, qsizetype(qMin<uLong>(info.size_filename, sizeof name - 1)));
        ZipEntry e;
        e.name = (info.flag & UNZ_ENCODING_UTF8) ? QString::fromUtf8(raw) : dq::cp949::decode(raw);
        e.dosDateTime = quint32(info.dosDate);
        e.modified = fromDos(e.dosDateTime);
        e.size = qint64(info.uncompressed_size);
        e.compressedSize = qint64(info.compressed_size);
        e.crc = quint32(info.crc);
        e.flags = quint16(info.flag);
        unz64_file_pos pos {};
        unzGetFilePos64(uf, &pos);
        rep_->positions.push_back(pos);
        entries_ << e;
        rc = unzGoToNextFile(uf);
    }
    // Another code means the walk broke off early; the entries read so far are dropped, so goTo()
    // refuses their indexes.
    if (rc != UNZ_END_OF_LIST_OF_FILE) {
        error_ = QStringLiteral("압축파일의 목록이 손상되었습니다 (%1)").arg(rc);
        entries_.clear();
        return false;
    }
    return true;
}

bool ZipReader::goTo(int index)
{
    if (!rep_ || index < 0 || index >= entries_.size())
        return false;
    unz64_file_pos pos = rep_->positions[size_t(index)];
    return unzGoToFilePos64(rep_->zip.getUnzFile(), &pos) == UNZ_OK;
}

ZipReader::Status ZipReader::checkPassword(int index, const QByteArray &password)
{
    if (!goTo(index))
        return Status::Damaged;
    const ZipEntry &e = entries_[index];
    if (!e.encrypted())
        return Status::Ok;
    unzFile uf = rep_->zip.getUnzFile();
    int method = 0, level = 0;
    // Raw and without a password the stored bytes come as they are, the 12-byte
    // encryption header first.
    if (unzOpenCurrentFile3(uf, &method, &level, 1, nullptr) != UNZ_OK)
        return Status::Damaged;
    unsigned char header[12];
    const int n = unzReadCurrentFile(uf, header, sizeof header);
    unzCloseCurrentFile(uf);
    if (n != int(sizeof header))
        return Status::Damaged;
    CryptKeys keys;
    for (const char c : password)
        keys.update((unsigned char)c);
    unsigned char last = 0;
    // All 12 bytes pass through decrypt() in order, since each one changes the keys; only the last
    // plain byte is compared.
    for (unsigned char b : header)
        last = keys.decrypt(b);
    // The last header byte repeats the high byte of the CRC, or, for entries written with
    // a data descriptor (flag bit 3), the high byte of the DOS time.
    const bool byCrc = last == (unsigned char)(e.crc >> 24);
    // For the stamp 0x586F73CA this byte is 0x73.
    const bool byTime = (e.flags & 0x08) && last == (unsigned char)((e.dosDateTime >> 8) & 0xFF);
    return byCrc || byTime ? Status::Ok : Status::WrongPassword;
}

ZipReader::Status ZipReader::extract(int index, const QString &destination, const QByteArray &password,
                                     const std::function<void(qint64)> &progress)
{
    if (!goTo(index))
        return Status::Damaged;
    const ZipEntry &e = entries_[index];
    // Tested before the destination is opened, so a password refused here leaves an existing file
    // of that name untouched.
    if (e.encrypted()) {
        const Status s = checkPassword(index, password);
        if (s != Status::Ok)
            return s;
        // The test read from this entry and closed it, so it is sought again before being opened
        // for unpacking.
        goTo(index);
    }
    unzFile uf = rep_->zip.getUnzFile();
    int method = 0, level = 0;
    const QByteArray pw = password;
    if (unzOpenCurrentFile3(uf, &method, &level, 0, e.encrypted() ? pw.constData() : nullptr) != UNZ_OK)
        return Status::Damaged;
    QFile out(destination);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        unzCloseCurrentFile(uf);
        return Status::WriteFailed;
    }
    Status status = Status::Ok;
    std::vector<char> buffer(kChunk);
    qint64 written = 0;
    for (;;) {
        const int n = unzReadCurrentFile(uf, buffer.data(), unsigned(buffer.size()));
        if (n < 0) {
            status = Status::Damaged;
            break;
        }
        if (n == 0)
            break;
        if (written + n > e.size) {
            // More than the directory declares: a lie (or a bomb), stopped here rather
            // than written out.
            status = Status::Damaged;
            break;
        }
        if (out.write(buffer.data(), n) != n) {
            status = Status::WriteFailed;
            break;
        }
        written += n;
        if (progress)
            progress(written);
    }
    const int closeRc = unzCloseCurrentFile(uf); // UNZ_CRCERROR when the checksum differs
    if (status == Status::Ok && closeRc != UNZ_OK)
        status = Status::Damaged;
    // The loop stops surplus bytes; this catches a stream that ends short.
    if (status == Status::Ok && written != e.size)
        status = Status::Damaged;
    // QFile buffers writes, so a full disk may show only at the flush. The time is set after it,
    // since a later write would stamp the file anew.
    if (!out.flush() && status == Status::Ok)
        status = Status::WriteFailed;
    if (status == Status::Ok && e.modified.isValid())
        out.setFileTime(e.modified, QFileDevice::FileModificationTime);
    out.close();
    if (status != Status::Ok)
        QFile::remove(destination);
    return status;
}
