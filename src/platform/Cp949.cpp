/*
 * Converts between QString and windows-949 bytes through ICU, and measures or cuts text by its
 * byte width. Pure ASCII skips ICU in both directions. Encoding is strict: tryEncode reports the
 * first character that does not fit, and encode turns that into an EncodeError. Decoding is
 * lenient and puts replacement characters where bytes are invalid.
 */
#include "Cp949.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <mutex>

namespace dq::cp949 {

namespace {

// One converter per thread; ICU converters are not thread-safe but cheap to clone.
UConverter *converter()
{
    // Opened on a thread's first non-ASCII conversion and closed by the destructor when that
    // thread ends, so callers must not close it.
    struct Holder {
        UConverter *cnv = nullptr;
        ~Holder() { if (cnv) ucnv_close(cnv); }
    };
    thread_local Holder holder;
    if (!holder.cnv) {
        UErrorCode status = U_ZERO_ERROR;
        holder.cnv = ucnv_open("windows-949", &status);
        if (U_FAILURE(status) || !holder.cnv)
            throw std::runtime_error("ICU has no windows-949 converter");
    }
    return holder.cnv;
}

bool isAscii(const char16_t *s, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i)
        if (s[i] >= 0x80)
            return false;
    return true;
}

bool isAscii(const char *s, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80)
            return false;
    return true;
}

} // namespace

EncodeError::EncodeError(const QString &text, qsizetype position)
    : std::runtime_error("character not in code page 949")
    , text_(text)
    , position_(position)
{
}

QString EncodeError::message() const
{
    // The position counts UTF-16 units, so a character outside the BMP needs both halves to show;
    // a position outside the text leaves the quotes empty.
    const QString ch = position_ >= 0 && position_ < text_.size() ? text_.mid(position_, text_.at(position_).isHighSurrogate() ? 2 : 1)
                                                                  : QString();
    return QStringLiteral("저장할 수 없는 문자가 있습니다 : '%1'\r한글 완성형(CP949)에 없는 문자는 저장할 수 없습니다.").arg(ch);
}

std::optional<QByteArray> tryEncode(const QString &text, qsizetype *badPosition)
{
    const auto *src = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype n = text.size();
    if (isAscii(src, n))
        return text.toLatin1();

    UConverter *cnv = converter();
    ucnv_reset(cnv);
    UErrorCode status = U_ZERO_ERROR;
    // ICU substitutes unmappable characters by default; STOP makes them an error, so text is not
    // silently altered.
    ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    QByteArray out;
    // Two bytes per UTF-16 unit is the most this code page needs, plus room for the terminator: 3
    // units get 10 bytes.
    out.resize(n * 2 + 4);
    // Convert character by character only to locate a failure; the common path is one call.
    status = U_ZERO_ERROR;
    const int32_t len = ucnv_fromUChars(cnv, out.data(), int32_t(out.size()), src, int32_t(n), &status);
    if (U_SUCCESS(status) && status != U_STRING_NOT_TERMINATED_WARNING) {
        out.truncate(len);
        return out;
    }
    if (U_SUCCESS(status)) { // exactly filled
        out.truncate(len);
        return out;
    }
    // Find the first character that fails.
    for (qsizetype i = 0; i < n; ++i) {
        // A surrogate pair is tested as one character, so the reported position is that of its
        // high half.
        const qsizetype w = (QChar::isHighSurrogate(src[i]) && i + 1 < n) ? 2 : 1;
        char buf[8];
        UErrorCode st = U_ZERO_ERROR;
        ucnv_reset(cnv);
        ucnv_fromUChars(cnv, buf, sizeof buf, src + i, int32_t(w), &st);
        if (U_FAILURE(st)) {
            if (badPosition)
                *badPosition = i;
            return std::nullopt;
        }
        i += w - 1;
    }
    // The whole text failed although each character converts alone, so the start stands in as the
    // position.
    if (badPosition)
        *badPosition = 0;
    return std::nullopt;
}

QByteArray encode(const QString &text)
{
    qsizetype bad = -1;
    auto r = tryEncode(text, &bad);
    if (!r)
        throw EncodeError(text, bad);
    return *r;
}

bool canEncode(const QString &text) { return tryEncode(text).has_value(); }

QString decode(const char *data, qsizetype size)
{
    if (size <= 0)
        return {};
    if (isAscii(data, size))
        return QString::fromLatin1(data, size);
    UConverter *cnv = converter();
    ucnv_reset(cnv);
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, &status);
    QString out;
    out.resize(size + 2);
    status = U_ZERO_ERROR;
    const int32_t len = ucnv_toUChars(cnv, reinterpret_cast<UChar *>(out.data()), int32_t(out.size()), data, int32_t(size), &status);
    // Even a failed conversion keeps the length visible, with one replacement character per input
    // byte.
    if (U_FAILURE(status))
        return QString(size, QChar::ReplacementCharacter);
    out.truncate(len);
    return out;
}

QString decode(const QByteArray &bytes) { return decode(bytes.constData(), bytes.size()); }

// Counts without converting, so characters the code page lacks still count as 2: "A한" gives 3.
qsizetype byteLength(const QString &text)
{
    qsizetype n = 0;
    const QChar *p = text.constData();
    for (qsizetype i = 0, e = text.size(); i < e; ++i) {
        const ushort u = p[i].unicode();
        if (u < 0x80)
            n += 1;
        else if (QChar::isLowSurrogate(u))
            continue; // counted with its high half
        else
            n += 2;
    }
    return n;
}

// Returns how many bytes, at most n, can be taken from `from` without splitting a double-byte
// character. With "A한" and n = 2 the result is 1, as the lead byte would lose its trail byte.
// `from` must itself be at a character start, because the walk takes its first byte as one. A
// negative n gives 0.
qsizetype safeCut(const QByteArray &bytes, qsizetype from, qsizetype n)
{
    const qsizetype end = std::min<qsizetype>(bytes.size(), from + std::max<qsizetype>(n, 0));
    qsizetype i = from;
    while (i < end) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const qsizetype w = isLeadByte(b) ? 2 : 1;
        if (i + w > end)
            break;
        i += w;
    }
    return i - from;
}

qsizetype safeCut(const QByteArray &bytes, qsizetype n) { return safeCut(bytes, 0, n); }

// Stops at the first character that does not fit, even if a narrower one follows: widths 2, 2, 1
// with width 3 keep only the first.
QString leftBytes(const QString &text, qsizetype width)
{
    qsizetype used = 0;
    qsizetype i = 0;
    for (; i < text.size(); ++i) {
        const int w = charWidth(text.at(i));
        if (used + w > width)
            break;
        used += w;
    }
    return text.left(i);
}

} // namespace dq::cp949
