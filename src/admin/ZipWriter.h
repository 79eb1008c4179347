#pragma once
// Writing password-protected zip archives that common tools (Windows Explorer, 7-Zip,
// Info-ZIP unzip) can open: deflate, traditional PKWARE encryption, names in UTF-8 with
// the UTF-8 flag set, each entry stamped with its file's modification time.

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

struct ZipSource {
    QString path;      // the file on disk
    QString entryName; // its name in the archive, "/" separated, relative
};

struct ZipWriteOptions {
    QByteArray password;                   // empty: entries are not encrypted
    std::function<void(int percent)> progress; // 0..100 by bytes written; may be empty
};

class ZipWriter {
public:
    // Writes sources into archive, replacing an older file of that name only once the new
    // one is complete: the archive is built under a temporary name beside it and renamed.
    // On failure nothing new is left behind, false comes back and *error (when given) says
    // which file failed and why.
    static bool write(const QString &archive, const QList<ZipSource> &sources, const ZipWriteOptions &options,
                      QString *error = nullptr);
    // The temporary name write() builds archive under: archive + ".part".
    static QString partPath(const QString &archive);
};

// The bytes a password is used as: code page 949 (what Korean Windows tools use), or UTF-8
// for a text that code page cannot hold.
QByteArray zipPasswordBytes(const QString &password);
