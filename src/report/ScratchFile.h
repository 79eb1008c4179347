#pragma once
// The report scratch file <program folder>\DOC\ZORVIN.TXT, overwritten by every report run
// that goes to the preview or to Excel, read back by the preview window and the Excel
// export.
//
// Layout: fixed records of 2,259 bytes, no header. A record is nine pieces of 251 bytes; a
// piece is one length byte (0..250) followed by 250 bytes of CP949 text, the bytes past the
// length being zero. Pieces a record does not use have length 0.
// - Preview file: one record per printed line, the line in the first piece (cut to 250
//   bytes on a character boundary); page marks are records whose first piece is ".TopPage"
//   (the first record), ".NewPage" (before every further page) or ".EndPage" (the last).
// - Excel file: a header record of column titles, then one record per row. Each item is
//   followed by "||" and the items are packed into the pieces in order; a piece is closed
//   when the next item with its "||" would make it 250 bytes or longer, so an item never
//   spans two pieces and a piece holds at most 249 bytes.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

inline constexpr int kScratchPieceText = 250;
inline constexpr int kScratchPieceSize = kScratchPieceText + 1;
inline constexpr int kScratchPieces = 9;
inline constexpr int kScratchRecordSize = kScratchPieces * kScratchPieceSize; // 2,259
// An Excel row item is cut to this many bytes so that it and its "||" fit one piece.
inline constexpr int kScratchItemMax = kScratchPieceText - 3;

inline const QString kPageTop = QStringLiteral(".TopPage");
inline const QString kPageNew = QStringLiteral(".NewPage");
inline const QString kPageEnd = QStringLiteral(".EndPage");

// <program folder>\DOC\ZORVIN.TXT (the stored case of an existing file or folder).
QString xScratchFilePath();
// True when path names the scratch file (letter case aside, as on the shared folder). A
// document the user saves must never go there: the next preview or Excel run overwrites it.
bool xIsScratchFile(const QString &path);
// The refusal shown when the user picks the scratch file as a document's file.
extern const QString kScratchFileRefused;
// A report document's proposed file: <program folder>\DOC\<name>.<extension>, characters a
// file name cannot hold turned into "_" (an empty name gives "문서").
QString xDocumentFileProposal(const QString &name, const QString &extension);

// CP949 bytes of text; a character CP949 cannot hold becomes '?'. Print output only.
QByteArray xPrtEncode(const QString &text);

// One record of the given pieces (at most nine; each at most 250 bytes, longer ones cut).
QByteArray xScratchRecord(const QList<QByteArray> &pieces);
// The pieces of an Excel row. Items beyond the ninth piece do not fit a record and are
// left out; *dropped (when given) receives how many.
QList<QByteArray> xScratchPackItems(const QStringList &items, int *dropped = nullptr);

class ScratchFileWriter {
public:
    explicit ScratchFileWriter(QString path);
    ~ScratchFileWriter();
    ScratchFileWriter(const ScratchFileWriter &) = delete;
    ScratchFileWriter &operator=(const ScratchFileWriter &) = delete;

    // Creates (or empties) the file; its folder is created when missing.
    bool create();
    // A preview line: the text cut to 250 bytes without splitting a character.
    bool writeLine(const QString &text);
    // An Excel row (the header or a data row). Items that do not fit are counted in
    // droppedItems().
    bool writeItems(const QStringList &items);
    bool close();

    const QString &path() const { return path_; }
    qint64 recordsWritten() const { return records_; }
    int droppedItems() const { return dropped_; }
    // The first write or close error in Korean; empty while all went well.
    const QString &errorString() const { return error_; }
    bool failed() const { return !error_.isEmpty(); }

private:
    bool writeRecord(const QByteArray &record);

    QString path_;
    std::unique_ptr<QFile> file_;
    qint64 records_ = 0;
    int dropped_ = 0;
    QString error_;
};

class ScratchFileReader {
public:
    ScratchFileReader() = default;
    // False when the file cannot be opened (errorString() tells why). A trailing part
    // shorter than a record is ignored.
    bool open(const QString &path);
    void close();

    qint64 recordCount() const { return count_; }
    // The nine pieces of record i decoded (empty pieces included).
    QStringList pieces(qint64 i) const;
    QString firstPiece(qint64 i) const;
    // The nine pieces joined (an Excel row: items separated by "||").
    QString joined(qint64 i) const;
    bool isPageMark(qint64 i) const;
    const QString &errorString() const { return error_; }

    // The items of an Excel row text: split at "||", the empty tail after the last
    // separator left out, at most max items.
    static QStringList splitItems(const QString &joined, int max = 90);
    static bool isPageMarkText(const QString &firstPiece);

private:
    QByteArray record(qint64 i) const;

    mutable QFile file_;
    qint64 count_ = 0;
    QString error_;
};

// The pages of a preview file: page n (1-based) holds the lines between its page mark and
// the next one. The marks are counted in one pass; lines are read when a page is asked for.
class PreviewPages {
public:
    bool load(const QString &path);
    void close() { reader_.close(); ranges_.clear(); }
    // Pages that hold lines or were opened by a mark (".EndPage" opens none).
    int pageCount() const { return int(ranges_.size()); }
    // The lines of page n; empty outside 1..pageCount().
    QStringList page(int n) const;
    const QString &errorString() const { return reader_.errorString(); }

private:
    struct Range {
        qint64 first = 0; // first record of the page's lines
        qint64 end = 0;   // one past its last line
    };
    ScratchFileReader reader_;
    QList<Range> ranges_;
};
