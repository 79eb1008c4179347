#pragma once
// Index keys: the order of key bytes, the key encodings of numbers, dates and logicals, and
// key expressions compiled against a table's column layout.
//
// Every comparison of key values in the index layer goes through nsxCompareKeys(): keys are
// ordered bytewise (unsigned) over their code page 949 bytes, with no collation. Entries with
// equal keys are ordered by record number.

#include "NsxStatus.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace dq::xbase {

// THE key order. Unsigned bytewise over n bytes; negative, zero or positive like memcmp.
inline int nsxCompareKeys(const uint8_t *a, const uint8_t *b, size_t n)
{
    return n == 0 ? 0 : std::memcmp(a, b, n);
}

// The first 8 bytes of a key as a big-endian integer (zero-padded when shorter). Two such
// integers compare like nsxCompareKeys() over those bytes; a sort may use them as a shortcut
// and fall back to nsxCompareKeys() on ties.
inline uint64_t nsxKeyPrefix(const uint8_t *key, size_t n)
{
    uint64_t v = 0;
    for (size_t i = 0; i < 8; ++i)
        v = (v << 8) | (i < n ? key[i] : 0u);
    return v;
}

// A search text against a stored key, as a seek compares them: over the shorter of the two.
// Zero when the key begins with the text (the text being no longer than the key).
inline int nsxComparePrefix(const uint8_t *text, size_t textLen, const uint8_t *key, size_t keyLen)
{
    const int c = nsxCompareKeys(text, key, textLen < keyLen ? textLen : keyLen);
    if (c != 0)
        return c;
    return textLen > keyLen ? 1 : 0;
}

enum class NsxKeyType : uint8_t {
    Character, // stored bytes, blanks kept; trail byte 0x20
    Numeric,   // 8-byte order-preserving double
    Date,      // 8-byte order-preserving Julian day number
    Logical,   // 'T' or 'F'
};

// The trail byte a leaf page drops from the end of a key and fills back in.
inline uint8_t nsxTrailByte(NsxKeyType type) { return type == NsxKeyType::Character ? 0x20 : 0x00; }

// One column of the table as the key builder sees it.
struct NsxField {
    QString name;          // matched without regard to case
    char type = 'C';       // 'C', 'N', 'F' (read as 'N'), 'D' or 'L'
    uint32_t offset = 0;   // byte offset in the raw record; the deletion flag is byte 0
    uint16_t width = 0;    // bytes in the record
    uint8_t decimals = 0;  // numeric columns
};

// Order-preserving 8-byte images (big-endian IEEE 754 double; sign bit flipped for values
// >= 0, all bits inverted for negative values; -0 counts as +0).
void nsxEncodeNumber(double value, uint8_t out[8]);
double nsxDecodeNumber(const uint8_t in[8]);
QByteArray nsxNumberKey(double value);
// Julian day number of a Gregorian date; 2000-01-01 is 2,451,545.
int64_t nsxJulianDay(int year, int month, int day);
// The key of a date given as stored in a table ("YYYYMMDD"; blanks or garbage give 0).
QByteArray nsxDateKey(QByteArrayView yyyymmdd);

// A key expression compiled against a column layout. Accepted: column names joined with "+"
// (character columns, concatenated), or one numeric, date or logical column; inside a
// character concatenation also DTOS(<date column>) and STR(<numeric column>[, w[, d]]).
// Names are matched without regard to case; blanks around names and "+" are ignored.
class NsxKeyExpr {
public:
    NsxKeyExpr() = default;
    // On failure the status is InvalidArgument naming the expression and the reason.
    static NsxResult<NsxKeyExpr> compile(const QString &text, const std::vector<NsxField> &fields);

    const QString &text() const { return text_; }
    NsxKeyType type() const { return type_; }
    int length() const { return length_; } // 1..250

    // Writes length() bytes of the key of a raw record into out.
    // REQUIRES: record holds every compiled column's bytes.
    void build(const char *record, uint8_t *out) const;
    QByteArray build(const char *record) const;

private:
    enum class Part : uint8_t { Bytes, Str, Number, Date, Logical };
    struct Piece {
        Part part = Part::Bytes;
        uint32_t offset = 0;
        uint16_t width = 0;    // bytes taken from the record
        uint16_t outWidth = 0; // bytes written to the key (Str)
        uint8_t decimals = 0;  // Str
    };

    QString text_;
    NsxKeyType type_ = NsxKeyType::Character;
    int length_ = 0;
    std::vector<Piece> pieces_;
};

} // namespace dq::xbase
