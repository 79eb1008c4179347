#pragma once
// A customer's picture file IMAGE\M<key>.OLE: the bytes "BDOC", the draw aspect and the size
// of the storage that follows (both 32-bit little-endian), then a compound file holding one
// embedded Paintbrush picture object whose bitmap lies in its OLE1 native stream
// ("\1Ole10Native": a 32-bit length and a BMP file). The record windows and the caller popup
// show these files; they are read and written here only. Writes go through a temporary file
// and a rename, so another PC never reads half a file.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

namespace olepicture {

// The Paintbrush object's class, as the storage's class identifier.
extern const unsigned char kPaintbrushClassId[16];
constexpr int kBlankWidth = 387;
constexpr int kBlankHeight = 501;

enum class ReadResult {
    Ok,       // image holds the picture
    Missing,  // no such file
    Foreign,  // a container of another kind of object (or of no bitmap we can show)
    Damaged,  // not a picture file at all
};

// The white 24-bit picture a customer without a file is shown with.
QImage blankPicture();

// The whole file for a picture (24 bits per pixel).
QByteArray build(const QImage &image);
// A file's picture; *reason tells a Foreign or Damaged result in Korean.
ReadResult parse(const QByteArray &file, QImage &image, QString *reason = nullptr);

ReadResult read(const QString &path, QImage &image, QString *reason = nullptr);
// Writes the file whole (temporary file and rename). False with the reason in Korean.
bool write(const QString &path, const QImage &image, QString *error = nullptr);

// The names of the compound file's streams under its root (for checks); empty when the
// bytes are not a compound file. *classId receives the root's class identifier.
QStringList streamNames(const QByteArray &compound, QByteArray *classId = nullptr);

// "P" or "C" followed by a code without a path character or blank; false otherwise.
bool isSafeKey(const QString &pictureKey);

} // namespace olepicture
