/*
 * Packs the sources one after another into a ".part" file beside the archive, then removes the old
 * archive and renames the new one into its place. The flag ok carries the first failure through
 * the loops: later steps still close the entry and the zip, but leave the error text alone, and
 * the temporary file is deleted. One byte counter, done, runs across the sources and drives the
 * progress. errno is cleared before writing and closing, so that a number left by an earlier call
 * is not taken for a full disk.
 */
#include "ZipWriter.h"

#include "Cp949.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace {

constexpr qint64 kZipWriterChunk = 256 * 1024;
// Entries this large need zip64 records; smaller ones are written without them, since
// some older tools cannot read zip64 fields.
constexpr qint64 kZip64Threshold = qint64(0xFFFFFFFFLL) - 64 * 1024 * 1024;

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// What a refused write of the archive tells the user: no room (a full disk or share, a used-up
// quota, a file larger than may be kept, known by the system's error number, or a disk found
// with less room than one more chunk) named as it is, with the folder; otherwise `failed`.
QString writeFailureText(const QString &archive, const QString &failed, int systemError)
{
    const QString folder = QFileInfo(archive).absolutePath();
    const QStorageInfo disk(folder);
    const bool noRoom = systemError == ENOSPC || systemError == EDQUOT || systemError == EFBIG;
    if (noRoom || (disk.isValid() && disk.bytesAvailable() < kZipWriterChunk))
        return QStringLiteral("디스크(또는 공유 폴더)에 남은 공간이 없어 백업하지 못했습니다.\r"
                              "공간을 비우거나 다른 곳을 고른 후 다시 백업하십시오.\r위치 : ")
            + QDir::toNativeSeparators(folder);
    return failed;
}

QString entryFailureText(const QString &archive, const QString &entry, int zipError, int systemError)
{
    return writeFailureText(archive, QStringLiteral("%1: 압축파일에 쓸 수 없습니다 (%2)").arg(entry).arg(zipError), systemError);
}

} // namespace

QByteArray zipPasswordBytes(const QString &password)
{
    if (auto bytes = dq::cp949::tryEncode(password))
        return *bytes;
    return password.toUtf8();
}

QString ZipWriter::partPath(const QString &archive) { return archive + QStringLiteral(".part"); }

bool ZipWriter::write(const QString &archive, const QList<ZipSource> &sources, const ZipWriteOptions &options,
                      QString *error)
{
    qint64 total = 0;
    // Serves the progress alone; a source that does not exist adds 0 here and fails later when
    // opened.
    for (const ZipSource &s : sources)
        total += QFileInfo(s.path).size();
    const QString temp = partPath(archive);
    QFile::remove(temp);

    qint64 done = 0;
    int lastPercent = -1;
    auto report = [&] {
        // With 50 of 200 bytes done this gives 25, told once however many chunks fall within it.
        // Starting lastPercent at -1 lets the first 0 through; a total of 0 reports 100 at once.
        const int percent = total > 0 ? int(done * 100 / total) : 100;
        if (percent != lastPercent && options.progress) {
            lastPercent = percent;
            options.progress(percent);
        }
    };
    report();

    bool ok = true;
    {
        // The block destroys zip before the part file is removed or renamed below, which Windows
        // can refuse while a file is open.
        QuaZip zip(temp);
        zip.setUtf8Enabled(true);
        if (!zip.open(QuaZip::mdCreate)) {
            setError(error, QStringLiteral("%1: 압축파일을 만들 수 없습니다 (%2)").arg(archive).arg(zip.getZipError()));
            return false;
        }
        const char *password = options.password.isEmpty() ? nullptr : options.password.constData();
        for (const ZipSource &s : sources) {
            QFile in(s.path);
            if (!in.open(QIODevice::ReadOnly)) {
                setError(error, QStringLiteral("%1: %2").arg(s.path, in.errorString()));
                ok = false;
                break;
            }
            // Set for each entry before it is opened. The threshold is 4,294,967,295 - 67,108,864
            // = 4,227,858,431 bytes, 64 MiB short of the largest 32-bit size.
            zip.setZip64Enabled(in.size() >= kZip64Threshold);
            QuaZipNewInfo info(s.entryName, s.path);
            QuaZipFile out(&zip);
            if (!out.open(QIODevice::WriteOnly, info, password)) {
                setError(error, QStringLiteral("%1: 압축할 수 없습니다 (%2)").arg(s.entryName).arg(out.getZipError()));
                ok = false;
                break;
            }
            while (!in.atEnd()) {
                const QByteArray chunk = in.read(kZipWriterChunk);
                if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
                    setError(error, QStringLiteral("%1: %2").arg(s.path, in.errorString()));
                    ok = false;
                    break;
                }
                errno = 0;
                if (out.write(chunk) != chunk.size()) {
                    setError(error, entryFailureText(archive, s.entryName, out.getZipError(), errno));
                    ok = false;
                    break;
                }
                done += chunk.size();
                report();
            }
            errno = 0;
            // Closing pushes out what the compressor still holds, so a write can fail here after
            // every chunk was accepted.
            out.close();
            if (ok && out.getZipError() != 0) {
                setError(error, entryFailureText(archive, s.entryName, out.getZipError(), errno));
                ok = false;
            }
            if (!ok)
                break;
        }
        errno = 0;
        // Writes the central directory, without which the archive cannot be opened.
        zip.close();
        if (ok && zip.getZipError() != 0) {
            setError(error, writeFailureText(archive,
                                             QStringLiteral("%1: 압축파일을 마무리할 수 없습니다 (%2)").arg(archive).arg(zip.getZipError()),
                                             errno));
            ok = false;
        }
    }
    if (!ok) {
        QFile::remove(temp);
        return false;
    }
    // QFile::rename does not overwrite, so the old archive goes first. When it cannot be removed,
    // the new one is discarded and the old stays.
    if (QFileInfo::exists(archive) && !QFile::remove(archive)) {
        QFile::remove(temp);
        setError(error, QStringLiteral("%1: 이전 파일을 지울 수 없습니다").arg(archive));
        return false;
    }
    if (!QFile::rename(temp, archive)) {
        QFile::remove(temp);
        setError(error, QStringLiteral("%1: 파일을 만들 수 없습니다").arg(archive));
        return false;
    }
    // A source that shrank after it was measured leaves done below total; this still brings the
    // report to 100.
    done = total;
    report();
    return true;
}
