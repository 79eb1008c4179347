#pragma once
// Code page 949 at the edge. Tables, INI files, templates and memo files hold CP949 bytes;
// the rest of the program works on QString. Conversion goes through ICU's "windows-949"
// table (Microsoft's UHC), not ICU's "cp949" alias, which is an IBM table that misses
// part of the extended Hangul.

#include <QByteArray>
#include <QString>
#include <optional>
#include <stdexcept>

namespace dq::cp949 {

// A character that code page 949 cannot hold. Raised by encode(); never replaced by '?'.
class EncodeError : public std::runtime_error {
public:
    EncodeError(const QString &text, qsizetype position);
    QString text() const { return text_; }
    qsizetype position() const { return position_; } // index into text()
    QString message() const;                          // Korean message for the user

private:
    QString text_;
    qsizetype position_;
};

// Unicode to CP949. Throws EncodeError on a character CP949 cannot hold.
QByteArray encode(const QString &text);
// The same without throwing: nullopt on failure, with the failing index in *badPosition.
std::optional<QByteArray> tryEncode(const QString &text, qsizetype *badPosition = nullptr);
// CP949 to Unicode. Bytes that are not CP949 become U+FFFD.
QString decode(const QByteArray &bytes);
QString decode(const char *data, qsizetype size);

// True when CP949 can hold every character of text.
bool canEncode(const QString &text);

// Width in CP949 bytes without converting: ASCII counts 1, everything else 2.
qsizetype byteLength(const QString &text);
inline int charWidth(QChar c) { return c.unicode() < 0x80 ? 1 : 2; }

// A lead byte of a double-byte character (0x81..0xFE).
inline bool isLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

// The largest n' <= n such that bytes[0, n') ends on a character boundary (walks lead
// bytes from the start; trail bytes may be letters, as in 갂 = 81 41).
qsizetype safeCut(const QByteArray &bytes, qsizetype n);
// Like safeCut, for a cut that starts at byte `from` (itself assumed on a boundary).
qsizetype safeCut(const QByteArray &bytes, qsizetype from, qsizetype n);

// The longest prefix of text that fits in width bytes without splitting a character.
QString leftBytes(const QString &text, qsizetype width);

} // namespace dq::cp949
