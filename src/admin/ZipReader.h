#pragma once
// Reading zip archives: the directory, a password check, and unpacking one entry into a
// file. Names carrying the UTF-8 flag are read as UTF-8, all others as code page 949
// (archives made on Korean Windows). Names are reported as stored; judging whether a name
// is safe to unpack is the caller's business (ZipEntryPath.h).

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

struct ZipEntry {
    QString name;          // as stored, decoded
    QDateTime modified;    // local time of the entry's DOS stamp
    qint64 size = 0;       // uncompressed
    qint64 compressedSize = 0;
    quint32 crc = 0;
    quint32 dosDateTime = 0;
    quint16 flags = 0;
    bool encrypted() const { return flags & 1; }
    bool isFolder() const { return name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\')); }
};

class ZipReader {
public:
    explicit ZipReader(QString archive);
    ~ZipReader();
    ZipReader(const ZipReader &) = delete;
    ZipReader &operator=(const ZipReader &) = delete;

    // Opens the archive and reads its directory. False (with error()) when the file is
    // missing or not a zip archive.
    bool open();
    const QList<ZipEntry> &entries() const { return entries_; }
    QString error() const { return error_; }

    enum class Status { Ok, WrongPassword, Damaged, WriteFailed };

    // Tests password against the check byte of entry index's encryption header (one wrong
    // password in 256 passes this test; unpacking then fails on the checksum). Ok for an
    // entry that is not encrypted.
    Status checkPassword(int index, const QByteArray &password);
    // Unpacks entry index into destination (created or replaced; its folder must exist).
    // WrongPassword when the check byte says so; a stream that fails to inflate or to
    // match its checksum is Damaged (it may still be the 1-in-256 wrong password).
    // The file is complete and its checksum verified when Ok comes back; on any failure
    // the destination is removed. An entry that unpacks to more than its declared size is
    // Damaged as soon as it passes it. progress receives the bytes written so far.
    Status extract(int index, const QString &destination, const QByteArray &password,
                   const std::function<void(qint64)> &progress = {});

private:
    struct Rep;
    bool goTo(int index);

    QString archive_;
    std::unique_ptr<Rep> rep_;
    QList<ZipEntry> entries_;
    QString error_;
};
