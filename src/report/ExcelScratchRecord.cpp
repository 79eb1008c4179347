/*
 * Converts between a row's items and a fixed-size record of length-prefixed pieces. Reading runs
 * recordText, then splitItems; buildRecord goes the other way.
 */
#include "ExcelScratchRecord.h"

#include "Cp949.h"

namespace dq::scratch {

QString recordText(const QByteArray &record)
{
    QByteArray joined;
    for (int p = 0; p < kPieceCount; ++p) {
        const qsizetype at = static_cast<qsizetype>(p) * kPieceSize;
        if (at >= record.size())
            break;
        // Without the unsigned cast a length byte above 127 could turn negative.
        const int length = qMin<int>(static_cast<unsigned char>(record.at(at)), kPieceText);
        joined += record.mid(at + 1, qMin<qsizetype>(length, record.size() - at - 1));
    }
    return cp949::decode(joined);
}

QStringList splitItems(const QString &text)
{
    QStringList items = text.split(QStringLiteral("||"));
    // "a||b||" splits into "a", "b" and an empty tail, which is dropped; "a||b" keeps both.
    if (text.endsWith(QLatin1String("||")) || text.isEmpty())
        items.removeLast();
    if (items.size() > kMaxItems)
        items = items.mid(0, kMaxItems);
    return items;
}

QByteArray buildRecord(const QStringList &items)
{
    QList<QByteArray> pieces(1);
    for (const QString &item : items) {
        const QByteArray bytes = cp949::encode(item) + "||";
        // A piece is filled to 249 bytes at most, separators included.
        if (pieces.last().size() + bytes.size() >= kPieceText) {
            // Stopping at the first item that does not fit keeps the stored items in unbroken
            // column order.
            if (pieces.size() == kPieceCount || bytes.size() >= kPieceText)
                break;
            pieces << QByteArray();
        }
        pieces.last() += bytes;
    }
    QByteArray record(kRecordSize, ' ');
    for (int p = 0; p < kPieceCount; ++p) {
        const QByteArray piece = p < pieces.size() ? pieces.at(p) : QByteArray();
        record[p * kPieceSize] = static_cast<char>(piece.size());
        record.replace(p * kPieceSize + 1, piece.size(), piece);
    }
    return record;
}

} // namespace dq::scratch
