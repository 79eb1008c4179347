/*
 * Packs a picture into an OLE compound file behind a 12-byte header, and unpacks it again. On the
 * way out the image becomes a BMP, the BMP a length-prefixed native stream, and libgsf wraps that
 * stream with two describing ones in memory. parse takes the same layers off in reverse and checks
 * each length before using it. read and write add the file access around parse and build. A change
 * to the layout has to be made on both sides.
 */
#include "customers/attachments/OlePictureFile.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

namespace olepicture {

const unsigned char kPaintbrushClassId[16] = {0x0A, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00,
                                              0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

namespace {

const char kSignature[] = "BDOC";
const char kNativeStream[] = "\001Ole10Native";
const char kCompObjStream[] = "\001CompObj";
const char kOleStream[] = "\001Ole";

void initOnce()
{
    // The static initializer runs once per process, even with several threads, so both the writing
    // and the reading path can call this before they touch libgsf.
    static const bool done = [] {
        gsf_init();
        return true;
    }();
    (void)done;
}

void putU32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

void putU16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void putAnsi(QByteArray &out, const QByteArray &text)
{
    // The stored length counts the closing zero: "PBrush" is written as 7, then its six letters
    // and the zero.
    putU32(out, quint32(text.size() + 1));
    out.append(text);
    out.append('\0');
}

// The object's class and names, as the platform's container writes them.
QByteArray compObj()
{
    QByteArray s;
    putU16(s, 1);
    putU16(s, 0xFFFE);
    putU32(s, 0x00000A03);
    putU32(s, 0xFFFFFFFF);
    // The same 16 bytes are set as the root's class in compound, and that is where parse looks for
    // them.
    s.append(reinterpret_cast<const char *>(kPaintbrushClassId), 16);
    putAnsi(s, "Paintbrush Picture");
    putAnsi(s, "PBrush");
    putAnsi(s, "PBrush");
    putU32(s, 0x71B239F4);
    putU32(s, 0);
    putU32(s, 0);
    putU32(s, 0);
    return s;
}

QByteArray oleStream()
{
    QByteArray s;
    putU32(s, 0x02000001);
    for (int i = 0; i < 4; ++i)
        putU32(s, 0);
    return s;
}

bool writeChild(GsfOutfile *root, const char *name, const QByteArray &bytes)
{
    // The new child is a reference owned here, so it is released after the write whether that
    // worked or not. A failed write skips the close and makes the result false.
    GsfOutput *child = gsf_outfile_new_child(root, name, FALSE);
    if (!child)
        return false;
    const bool ok = gsf_output_write(child, bytes.size(), reinterpret_cast<const guint8 *>(bytes.constData()))
                    && gsf_output_close(child);
    g_object_unref(child);
    return ok;
}

QByteArray compound(const QByteArray &bitmap)
{
    initOnce();
    GsfOutput *sink = gsf_output_memory_new();
    GsfOutfile *root = gsf_outfile_msole_new(sink);
    QByteArray native;
    // The native stream starts with the BMP's length, which parse reads back: a bitmap of 1000
    // bytes gives a stream of 1004.
    putU32(native, quint32(bitmap.size()));
    native.append(bitmap);
    bool ok = root && gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(root), kPaintbrushClassId)
              && writeChild(root, kOleStream, oleStream()) && writeChild(root, kCompObjStream, compObj())
              && writeChild(root, kNativeStream, native);
    if (root) {
        // The close stands left of && so that it runs even after an earlier failure. It must come
        // before the bytes are fetched, because closing the root is what completes the compound
        // file in the sink.
        ok = gsf_output_close(GSF_OUTPUT(root)) && ok;
        g_object_unref(root);
    }
    QByteArray bytes;
    // Copies the bytes, since the sink's own buffer goes away with its last reference.
    if (ok)
        bytes = QByteArray(reinterpret_cast<const char *>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink))),
                           qsizetype(gsf_output_size(sink)));
    g_object_unref(sink); // closed with the compound file
    return bytes;
}

// The compound file over bytes (kept alive by the caller); null when they are none.
GsfInfile *openCompound(const QByteArray &bytes)
{
    initOnce();
    // FALSE leaves the buffer with the caller: libgsf neither copies nor frees it, so bytes must
    // outlive the returned object.
    GsfInput *input = gsf_input_memory_new(reinterpret_cast<const guint8 *>(bytes.constData()), bytes.size(), FALSE);
    if (!input)
        return nullptr;
    GError *err = nullptr;
    GsfInfile *infile = gsf_infile_msole_new(input, &err);
    // The compound reader holds its own reference to the input, so ours can go whether opening
    // worked or not.
    g_object_unref(input);
    if (err)
        g_error_free(err);
    return infile;
}

QByteArray readChild(GsfInfile *infile, const char *name, bool *found)
{
    *found = false;
    GsfInput *child = gsf_infile_child_by_name(infile, name);
    if (!child)
        return {};
    *found = true;
    const gsf_off_t size = gsf_input_size(child);
    QByteArray bytes;
    // An empty stream, one of 1 GiB (1073741824 bytes) or more, and a failed read all give empty
    // bytes with *found still true. parse then turns them down for being shorter than 4 bytes.
    if (size > 0 && size < (gsf_off_t(1) << 30)) {
        bytes.resize(qsizetype(size));
        if (!gsf_input_read(child, size_t(size), reinterpret_cast<guint8 *>(bytes.data())))
            bytes.clear();
    }
    g_object_unref(child);
    return bytes;
}

} // namespace

QImage blankPicture()
{
    QImage image(kBlankWidth, kBlankHeight, QImage::Format_RGB888);
    image.fill(Qt::white);
    return image;
}

QByteArray build(const QImage &image)
{
    QByteArray bitmap;
    QBuffer buffer(&bitmap);
    buffer.open(QIODevice::WriteOnly);
    // The conversion fixes the BMP at 24 bits per pixel whatever format the image comes in. A
    // failure here or in compound gives an empty result, which write takes as an error.
    if (!image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP"))
        return {};
    const QByteArray storage = compound(bitmap);
    if (storage.isEmpty())
        return {};
    // The explicit 4 keeps the closing zero of the literal out of the file. With the two numbers
    // below the header is 12 bytes, so a storage of 5000 bytes makes a file of 5012.
    QByteArray file(kSignature, 4);
    putU32(file, 1);
    putU32(file, quint32(storage.size()));
    file.append(storage);
    return file;
}

// A fault in the header or in the compound file's structure gives Damaged; once the compound file
// opens, whatever does not fit gives Foreign. image and *reason are each left alone when they do
// not apply: image changes on Ok only, *reason on failure only.
ReadResult parse(const QByteArray &file, QImage &image, QString *reason)
{
    auto say = [&](ReadResult r, const QString &why) {
        if (reason)
            *reason = why;
        return r;
    };
    const QString foreign = QStringLiteral("이 컴퓨터에서 표시할 수 없는 그림입니다");
    // The size test comes first, so the reads up to byte 12 and the subtraction below stay in
    // range.
    if (file.size() < 12 || !file.startsWith(kSignature))
        return say(ReadResult::Damaged, QStringLiteral("그림 파일이 아닙니다"));
    const quint32 size = qFromLittleEndian<quint32>(file.constData() + 8);
    // Bytes after the storage are tolerated, missing ones are not: in a file of 5012 bytes a
    // stated size of 5000 passes and 5001 counts as cut off.
    if (size > quint32(file.size() - 12))
        return say(ReadResult::Damaged, QStringLiteral("그림 파일이 잘려 있습니다"));
    // This copy has to live until infile is released, because the reader works directly on its
    // memory.
    const QByteArray storage = file.mid(12, size);
    GsfInfile *infile = openCompound(storage);
    if (!infile)
        return say(ReadResult::Damaged, QStringLiteral("그림 파일이 손상되었습니다"));
    guint8 cls[16] = {};
    const bool paintbrush = gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(infile), cls)
                            && memcmp(cls, kPaintbrushClassId, 16) == 0;
    bool found = false;
    const QByteArray native = paintbrush ? readChild(infile, kNativeStream, &found) : QByteArray();
    // native is a copy of its own, so the reader can be released here and the returns below need
    // no cleanup.
    g_object_unref(infile);
    if (!paintbrush || !found || native.size() < 4)
        return say(ReadResult::Foreign, foreign);
    const quint32 length = qFromLittleEndian<quint32>(native.constData());
    if (length > quint32(native.size() - 4))
        return say(ReadResult::Foreign, foreign);
    QImage picture;
    if (!picture.loadFromData(native.mid(4, length), "BMP") || picture.isNull())
        return say(ReadResult::Foreign, foreign);
    // Assigned last, so a caller's image survives a failed parse.
    image = picture;
    return ReadResult::Ok;
}

ReadResult read(const QString &path, QImage &image, QString *reason)
{
    QFile f(path);
    // Missing sets no reason, unlike a file that exists but cannot be opened, which is reported as
    // Damaged.
    if (!f.exists())
        return ReadResult::Missing;
    if (!f.open(QIODevice::ReadOnly)) {
        if (reason)
            *reason = QStringLiteral("그림 파일을 읽을 수 없습니다: ") + f.errorString();
        return ReadResult::Damaged;
    }
    return parse(f.readAll(), image, reason);
}

bool write(const QString &path, const QImage &image, QString *error)
{
    const QByteArray bytes = build(image);
    QSaveFile f(path);
    // The tests run in order, so an empty build never opens the file. Until commit succeeds the
    // old picture stays in place, as QSaveFile drops its temporary file otherwise.
    if (bytes.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = QStringLiteral("그림을 저장하지 못했습니다: ") + (bytes.isEmpty() ? QString() : f.errorString());
        return false;
    }
    return true;
}

QStringList streamNames(const QByteArray &compoundBytes, QByteArray *classId)
{
    QStringList names;
    GsfInfile *infile = openCompound(compoundBytes);
    if (!infile)
        return names;
    for (int i = 0; i < gsf_infile_num_children(infile); ++i)
        names << QString::fromLatin1(gsf_infile_name_by_index(infile, i));
    // Without a compound file the function has already returned, so *classId then keeps its old
    // value.
    if (classId) {
        guint8 cls[16] = {};
        gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(infile), cls);
        *classId = QByteArray(reinterpret_cast<const char *>(cls), 16);
    }
    g_object_unref(infile);
    return names;
}

bool isSafeKey(const QString &pictureKey)
{
    // At least one character must follow the letter: "P12" passes, "P" does not. The dot is
    // refused as well, so a key cannot bring an extension or ".." into a file name.
    if (pictureKey.size() < 2 || (pictureKey[0] != QLatin1Char('P') && pictureKey[0] != QLatin1Char('C')))
        return false;
    for (const QChar c : pictureKey)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c == QLatin1Char('.')
            || c.isSpace() || c.unicode() < 32)
            return false;
    return true;
}

} // namespace olepicture
