/*
 * Writes and reads the fixed-size records that carry report output to the preview and to Excel. On
 * the way in, text is encoded to CP949, cut or packed into pieces and laid out as one record; the
 * reader finds a record by multiplying its index by the record size, so every write must be
 * exactly one whole record. The writer needs create() before any line and keeps its first error
 * until the next create(). PreviewPages sits on the reader and turns page marks into ranges of
 * record numbers.
 */
#include "ScratchFile.h"

#include "Cp949.h"
#include "WinPath.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

QString xScratchFilePath() { return dq::winJoin(dq::programFolder(), QStringLiteral("DOC\\ZORVIN.TXT")); }

const QString kScratchFileRefused = QStringLiteral("이 파일은 미리보기와 엑셀 작업이 임시로 쓰는 파일이어서\r"
                                                   "문서를 저장하면 다음 작업에서 지워집니다.\r\r"
                                                   "다른 파일 이름을 지정하십시오.");

bool xIsScratchFile(const QString &path)
{
    if (path.trimmed().isEmpty())
        return false;
    const QFileInfo chosen(path), scratch(xScratchFilePath());
    // canonicalFilePath() resolves links but is empty for a file that does not exist, so it is
    // used only when both do. Otherwise the cleaned absolute paths are compared.
    if (chosen.exists() && scratch.exists())
        return chosen.canonicalFilePath() == scratch.canonicalFilePath();
    return QDir::cleanPath(chosen.absoluteFilePath()).compare(QDir::cleanPath(scratch.absoluteFilePath()), Qt::CaseInsensitive) == 0;
}

QString xDocumentFileProposal(const QString &name, const QString &extension)
{
    // simplified() also turns tabs and line breaks into single blanks before the replacement
    // below: "a/b:  c" ends as "a_b_ c".
    QString file = name.simplified();
    if (file.isEmpty())
        file = QStringLiteral("문서");
    static const QString kNotInFileNames = QStringLiteral("\\/:*?\"<>|");
    for (QChar &c : file)
        if (kNotInFileNames.contains(c) || c.unicode() < 0x20)
            c = u'_';
    return dq::winJoin(dq::programFolder(), QStringLiteral("DOC\\") + file + QLatin1Char('.') + extension);
}

QByteArray xPrtEncode(const QString &text)
{
    // The whole text is tried first; the slower walk by character is needed only when something in
    // it cannot be encoded.
    if (auto whole = dq::cp949::tryEncode(text))
        return *whole;
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is taken as one character, so it gives one "?" and not two. The loop's
        // own ++i accounts for the other step.
        const qsizetype w = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        auto one = dq::cp949::tryEncode(text.mid(i, w));
        out += one ? *one : QByteArray("?");
        i += w - 1;
    }
    return out;
}

QByteArray xScratchRecord(const QList<QByteArray> &pieces)
{
    // Zero filling gives unused pieces the length 0 and clears the bytes behind each text.
    QByteArray rec(kScratchRecordSize, '\0');
    for (int p = 0; p < kScratchPieces && p < pieces.size(); ++p) {
        const QByteArray &piece = pieces[p];
        // The cut keeps a two-byte character whole, so len may be 249 for a longer piece. It never
        // exceeds 250 and so fits the single length byte.
        const int len = int(dq::cp949::safeCut(piece, kScratchPieceText));
        char *at = rec.data() + p * kScratchPieceSize;
        at[0] = char(static_cast<unsigned char>(len));
        memcpy(at + 1, piece.constData(), size_t(len));
    }
    return rec;
}

QList<QByteArray> xScratchPackItems(const QStringList &items, int *dropped)
{
    QList<QByteArray> pieces;
    QByteArray current;
    int lost = 0;
    for (const QString &item : items) {
        QByteArray bytes = xPrtEncode(item);
        // At most 247 bytes plus the two of "||" make 249, which stays below the limit tested
        // next.
        if (bytes.size() > kScratchItemMax)
            bytes.truncate(dq::cp949::safeCut(bytes, kScratchItemMax));
        bytes += "||";
        // With 200 bytes in current, an item of 47 gives 249 and still joins; one of 48 gives 250
        // and starts a new piece.
        if (!current.isEmpty() && current.size() + bytes.size() >= kScratchPieceText) {
            pieces << current;
            current.clear();
        }
        // Once nine pieces are closed, current stays empty and every later item is lost, even a
        // short one. What is dropped is therefore always the tail of the row, and the kept items
        // hold their column positions.
        if (pieces.size() >= kScratchPieces) {
            ++lost;
            continue;
        }
        current += bytes;
    }
    if (!current.isEmpty() && pieces.size() < kScratchPieces)
        pieces << current;
    if (dropped)
        *dropped = lost;
    return pieces;
}

// ---- writer ---------------------------------------------------------------------------

ScratchFileWriter::ScratchFileWriter(QString path)
    : path_(std::move(path))
{
}

ScratchFileWriter::~ScratchFileWriter() { close(); }

bool ScratchFileWriter::create()
{
    records_ = 0;
    dropped_ = 0;
    error_.clear();
    const QFileInfo info(path_);
    if (!QDir().mkpath(info.absolutePath())) {
        error_ = QStringLiteral("폴더를 만들 수 없습니다: ") + info.absolutePath();
        return false;
    }
    file_ = std::make_unique<QFile>(path_);
    if (!file_->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error_ = QStringLiteral("파일을 만들 수 없습니다: ") + path_ + QStringLiteral("\r") + file_->errorString();
        file_.reset();
        return false;
    }
    return true;
}

bool ScratchFileWriter::writeRecord(const QByteArray &record)
{
    // After an error nothing more is written, so the first reason is preserved and no record
    // follows a damaged one.
    if (!error_.isEmpty())
        return false;
    if (!file_) {
        error_ = QStringLiteral("파일이 열려있지 않습니다: ") + path_;
        return false;
    }
    if (file_->write(record) != record.size()) {
        error_ = QStringLiteral("파일에 기록할 수 없습니다: ") + path_ + QStringLiteral("\r") + file_->errorString();
        return false;
    }
    ++records_;
    return true;
}

bool ScratchFileWriter::writeLine(const QString &text) { return writeRecord(xScratchRecord({xPrtEncode(text)})); }

bool ScratchFileWriter::writeItems(const QStringList &items)
{
    int lost = 0;
    const QList<QByteArray> pieces = xScratchPackItems(items, &lost);
    dropped_ += lost;
    return writeRecord(xScratchRecord(pieces));
}

bool ScratchFileWriter::close()
{
    // A repeated close, such as the destructor's after an explicit one, only reports the earlier
    // outcome.
    if (!file_)
        return error_.isEmpty();
    // QFile buffers writes, so a full disk may show only at this flush. An earlier error is not
    // overwritten.
    if (!file_->flush() && error_.isEmpty())
        error_ = QStringLiteral("파일에 기록할 수 없습니다: ") + path_ + QStringLiteral("\r") + file_->errorString();
    file_->close();
    file_.reset();
    return error_.isEmpty();
}

// ---- reader ---------------------------------------------------------------------------

bool ScratchFileReader::open(const QString &path)
{
    // Resets the count and the old error first, so a failed open leaves a reader with no records.
    close();
    file_.setFileName(path);
    if (!file_.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("파일을 열 수 없습니다: ") + path + QStringLiteral("\r") + file_.errorString();
        return false;
    }
    // Integer division drops an incomplete tail: 5,000 bytes give 2 records, and the last 482
    // bytes are ignored.
    count_ = file_.size() / kScratchRecordSize;
    return true;
}

void ScratchFileReader::close()
{
    if (file_.isOpen())
        file_.close();
    count_ = 0;
    error_.clear();
}

QByteArray ScratchFileReader::record(qint64 i) const
{
    if (i < 0 || i >= count_ || !file_.seek(i * kScratchRecordSize))
        return {};
    QByteArray rec = file_.read(kScratchRecordSize);
    return rec.size() == kScratchRecordSize ? rec : QByteArray();
}

namespace {
QByteArray pieceBytes(const QByteArray &rec, int p)
{
    // A record that could not be read arrives empty, so its pieces all decode to empty text and
    // callers need no separate check.
    if (rec.size() != kScratchRecordSize)
        return {};
    const char *at = rec.constData() + p * kScratchPieceSize;
    const int len = std::min<int>(static_cast<unsigned char>(at[0]), kScratchPieceText); // a damaged length byte
    return QByteArray(at + 1, len);
}
} // namespace

QStringList ScratchFileReader::pieces(qint64 i) const
{
    const QByteArray rec = record(i);
    QStringList out;
    for (int p = 0; p < kScratchPieces; ++p)
        out << dq::cp949::decode(pieceBytes(rec, p));
    return out;
}

QString ScratchFileReader::firstPiece(qint64 i) const { return dq::cp949::decode(pieceBytes(record(i), 0)); }

QString ScratchFileReader::joined(qint64 i) const
{
    const QByteArray rec = record(i);
    QByteArray all;
    for (int p = 0; p < kScratchPieces; ++p)
        all += pieceBytes(rec, p);
    return dq::cp949::decode(all);
}

bool ScratchFileReader::isPageMarkText(const QString &firstPiece)
{
    const QString t = firstPiece.trimmed();
    return t == kPageTop || t == kPageNew || t == kPageEnd;
}

bool ScratchFileReader::isPageMark(qint64 i) const { return isPageMarkText(firstPiece(i)); }

QStringList ScratchFileReader::splitItems(const QString &joined, int max)
{
    QStringList items = joined.split(QStringLiteral("||"));
    // "a||b||" splits into "a", "b" and an empty tail, which goes. Empty items in between stay, as
    // they are blank columns.
    if (!items.isEmpty() && items.last().isEmpty())
        items.removeLast();
    if (items.size() > max)
        items.resize(max);
    return items;
}

// ---- preview pages --------------------------------------------------------------------

bool PreviewPages::load(const QString &path)
{
    ranges_.clear();
    if (!reader_.open(path))
        return false;
    bool lastWasEnd = false;
    // For .TopPage, two lines, .NewPage, one line, .EndPage (records 0 to 5), the ranges become
    // 1..3, 4..5 and 6..6, each end exclusive. The last is removed below, leaving two pages. Lines
    // before the first mark belong to no page.
    for (qint64 i = 0; i < reader_.recordCount(); ++i) {
        const QString first = reader_.firstPiece(i).trimmed();
        if (ScratchFileReader::isPageMarkText(first)) {
            ranges_ << Range{i + 1, i + 1};
            lastWasEnd = first == kPageEnd;
        } else if (!ranges_.isEmpty()) {
            ranges_.last().end = i + 1;
            lastWasEnd = false;
        }
    }
    // The flag is set only just after a range was added, so the list cannot be empty here.
    if (lastWasEnd)
        ranges_.removeLast();
    return true;
}

QStringList PreviewPages::page(int n) const
{
    QStringList out;
    if (n < 1 || n > ranges_.size())
        return out;
    const Range r = ranges_[n - 1];
    for (qint64 i = r.first; i < r.end; ++i)
        out << reader_.firstPiece(i);
    return out;
}
