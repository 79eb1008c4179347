// Text, number, telephone and address helpers of xModule.
#include "xModule.h"
#include "xModuleInternal.h"

#include "Cp949.h"
#include "WinPath.h"

#include <QFileInfo>
#include <QVariant>
#include <QWidget>

#include <array>
#include <limits>

using namespace xmodule_detail;

namespace xmodule_detail {

QString trimRight(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && isTrimmable(s.at(n - 1)))
        --n;
    return s.left(n);
}

// Unlike QString::trimmed(), this leaves Unicode spaces such as U+3000 in place and also takes off
// control characters that are not whitespace. The e > b test ends the second loop on a text of
// blanks, which gives an empty result.
QString trim(const QString &s)
{
    qsizetype b = 0;
    while (b < s.size() && isTrimmable(s.at(b)))
        ++b;
    qsizetype e = s.size();
    while (e > b && isTrimmable(s.at(e - 1)))
        --e;
    return s.mid(b, e - b);
}

QString upperAscii(const QString &s)
{
    QString out = s;
    for (QChar &c : out)
        if (c.unicode() >= 'a' && c.unicode() <= 'z')
            c = QChar(c.unicode() - 'a' + 'A');
    return out;
}

QString midBytes(const QString &s, qsizetype from, qsizetype count)
{
    QString out;
    if (count <= 0)
        return out;
    const qsizetype end = from + count;
    qsizetype pos = 0;
    for (qsizetype i = 0; i < s.size() && pos < end;) {
        const Unit u = unitAt(s, i);
        const qsizetype b = pos, e = pos + u.bytes;
        // Characters that end before the window are passed over. With from 1 and count 2, "가나" has
        // its window on the second byte of one character and the first byte of the other, so both
        // are cut and the result is two blanks.
        if (e > from) {
            if (b >= from && e <= end)
                out.append(s.constData() + i, u.chars);
            else
                out.append(QString(std::min(e, end) - std::max(b, from), QLatin1Char(' ')));
        }
        pos = e;
        i += u.chars;
    }
    return out;
}

QString localPath(const QString &fileName)
{
    QString p = fileName.trimmed();
    p.replace('\\', '/');
    // An empty name stays empty, which readFile takes as no file at all.
    if (p.isEmpty())
        return p;
    if (!p.startsWith('/'))
        p = QFileInfo(p).absoluteFilePath();
    return dq::resolveNoCase(p);
}

QString controlText(const QObject *control)
{
    if (!control)
        return {};
    const QVariant plain = control->property("plainText");
    // Validity tells whether the property exists, not whether it holds text, so an empty plainText
    // is returned as it is and does not fall through to text.
    if (plain.isValid())
        return plain.toString();
    return control->property("text").toString();
}

} // namespace xmodule_detail

namespace {

// The "YYYY.MM.DD" layout with blanks for its digits, 10 characters long. xIsBlank compares with
// it exactly, and the number readers take it as 0 through xIsBlank.
const QString kEmptyDateMask = QStringLiteral("    .  .  ");

QChar fillChar(char fill) { return QLatin1Char(fill == '\0' ? ' ' : fill); }

// Index of the character that starts at or after byte offset byteFrom.
qsizetype indexAtByte(const QString &s, qsizetype byteFrom)
{
    qsizetype pos = 0, i = 0;
    // An offset inside a wide character moves on to the next one: byte 1 of "가나" gives index 1,
    // the start of 나.
    while (i < s.size() && pos < byteFrom) {
        const Unit u = unitAt(s, i);
        pos += u.bytes;
        i += u.chars;
    }
    return i;
}

// Characters from index i whose width adds up to at most width bytes; returns the end index.
qsizetype takeBytes(const QString &s, qsizetype i, qsizetype width, qsizetype *used = nullptr)
{
    qsizetype w = 0;
    while (i < s.size()) {
        const Unit u = unitAt(s, i);
        // A character that does not fit is left out whole. If the very first one is too wide the
        // result equals i, and a caller that loops must then advance by itself, as xWrapText does.
        if (w + u.bytes > width)
            break;
        w += u.bytes;
        i += u.chars;
    }
    if (used)
        *used = w;
    return i;
}

// Adds one to a run of decimal digits, keeping its width; a run of nines grows a digit.
QString incrementDigits(const QString &run)
{
    // Works on characters with a carry from the right, so the length of the run is not bound by an
    // integer type: "199" passes through "190" and "100" to "200", and "99" becomes "100".
    QString r = run;
    for (qsizetype i = r.size() - 1; i >= 0; --i) {
        if (r.at(i) != QLatin1Char('9')) {
            r[i] = QChar(r.at(i).unicode() + 1);
            return r;
        }
        r[i] = QLatin1Char('0');
    }
    return QLatin1Char('1') + r;
}

QString groupThousands(const QString &digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // n - i is the number of digits still to come; "1234567" gets its commas with 6 and 3
        // left, "1,234,567".
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits.at(i);
    }
    return out;
}

} // namespace

// ---- Padding, cutting and replacing ----------------------------------------------------

QString xPadRight(const QString &text, int width, char fill)
{
    // Width counts bytes, so "가" at width 4 gets two fill characters. A longer text is cut, and a
    // wide character split by the cut leaves a blank; a width of 0 or less gives an empty text.
    const qsizetype len = dq::cp949::byteLength(text);
    if (len > width)
        return midBytes(text, 0, width);
    return text + QString(width - len, fillChar(fill));
}

QString xPadLeft(const QString &text, int width, char fill)
{
    const qsizetype len = dq::cp949::byteLength(text);
    // The cut keeps the left end here too, so a number needs enough width: "12345" at width 3
    // becomes "123".
    if (len > width)
        return midBytes(text, 0, width);
    return QString(width - len, fillChar(fill)) + text;
}

QString xIntToStrPad(qint64 value, int width, char fill) { return xPadLeft(QString::number(value), width, fill); }

QString xSpaces(int count) { return count > 0 ? QString(count, QLatin1Char(' ')) : QString(); }

QString xRepeatText(const QString &text, int count) { return count > 0 ? text.repeated(count) : QString(); }

QString xCenter(const QString &text, int width)
{
    // The division drops an odd byte: "abc" at width 6 gets one blank on each side and ends up 5
    // wide.
    const int p = (width - int(dq::cp949::byteLength(text))) / 2;
    if (p <= 0)
        return text;
    return xSpaces(p) + text + xSpaces(p);
}

QString xCopyPad(const QString &text, int start, int width)
{
    const qsizetype len = dq::cp949::byteLength(text);
    const qsizetype w = width == 0 ? len : width;
    QString t = text;
    // w blanks are enough to fill the window as long as start is at most len + 1: "ab" with start
    // 2 and width 4 becomes "ab" plus four blanks, of which "b" and three blanks are taken.
    if (len < qsizetype(start) + width - 1)
        t += QString(std::max<qsizetype>(w, 0), QLatin1Char(' '));
    return midBytes(t, std::max(start, 1) - 1, w);
}

// Start is a 1-based byte position and a width of 0 stands for the whole byte length. Text before
// start goes into neither result.
void xSplitDbcs(const QString &text, int start, int width, QString &rest, QString &head)
{
    const qsizetype w = width == 0 ? dq::cp949::byteLength(text) : width;
    const qsizetype begin = indexAtByte(text, std::max(start, 1) - 1);
    qsizetype used = 0, i = begin;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // Line breaks inside the head do not count toward its width.
            if (used >= w)
                break;
            ++i;
            continue;
        }
        const Unit u = unitAt(text, i);
        // A wide character that would cross the width moves to rest as a whole, so head can be one
        // byte short.
        if (used + u.bytes > w)
            break;
        used += u.bytes;
        i += u.chars;
    }
    // head is written before rest is cut from text, so the variable passed as head must not be
    // text itself.
    head = text.mid(begin, i - begin);
    rest = text.mid(i);
    if (rest.startsWith(QLatin1Char('\r')) || rest.startsWith(QLatin1Char('\n')))
        rest.remove(0, 1);
}

QString xReplaceAll(const QString &text, const QString &find, const QString &replaceWith)
{
    // QString::replace would insert the replacement between all characters when the search text is
    // empty.
    if (find.isEmpty())
        return text;
    QString out = text;
    return out.replace(find, replaceWith, Qt::CaseInsensitive);
}

bool xIsBlank(const QString &text) { return trim(text).isEmpty() || text == kEmptyDateMask; }

int xByteLen(const QString &text) { return int(dq::cp949::byteLength(text)); }

// An empty text passes as well, so callers that need a number test the length too, as the mark
// routines do with size 4.
bool xIsDigits(const QString &text)
{
    for (QChar c : text)
        if (!isAsciiDigit(c))
            return false;
    return true;
}

// Counts up to the first empty entry, not the filled entries of the whole list: "a", "", "b" gives
// 1.
int xCountFilled(const QStringList &list)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list.at(i).isEmpty())
            return int(i);
    return int(list.size());
}

// A text without digits gives "0", so the result can be taken as a number without a test for
// empty. With keepSign the first character after leading blanks decides the sign: "-1,234" becomes
// "-1234".
QString xDigitsOnly(const QString &text, bool keepSign)
{
    QString d;
    for (QChar c : text)
        if (isAsciiDigit(c))
            d += c;
    if (d.isEmpty())
        d = QStringLiteral("0");
    if (keepSign && trim(text).startsWith(QLatin1Char('-')))
        d.prepend(QLatin1Char('-'));
    return d;
}

QString xMessageText(const QString &text)
{
    QString t = trimRight(text);
    if (t.startsWith(QLatin1Char(' ')))
        t[0] = QLatin1Char('.');
    return t;
}

QString xMessageText(const QWidget *control) { return xMessageText(controlText(control)); }

// ---- Numbers and codes -----------------------------------------------------------------

qint64 xStrToInt64(const QString &text, bool *ok)
{
    // ok turns false only when the digits overflow. A blank text, or one without digits, is 0 with
    // ok left true.
    if (ok)
        *ok = true;
    if (xIsBlank(text))
        return 0;
    QString t = trim(text);
    // The fraction has to go before other characters are dropped, or "1,234.56" would read as
    // 123456 instead of 1234.
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        t.truncate(dot);
    QString kept;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (isAsciiDigit(c) || (i == 0 && c == QLatin1Char('-')))
            kept += c;
    }
    if (kept.isEmpty() || kept == QLatin1String("-"))
        return 0;
    bool good = false;
    const qint64 v = kept.toLongLong(&good);
    if (!good) {
        if (ok)
            *ok = false;
        return 0;
    }
    return v;
}

int xStrToInt(const QString &text, bool *ok)
{
    bool good = true;
    const qint64 v = xStrToInt64(text, &good);
    // Tested before the cast, which would otherwise wrap silently: "3000000000" fits qint64 but
    // not int, so it gives 0 with ok false.
    if (!good || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        if (ok)
            *ok = false;
        return 0;
    }
    if (ok)
        *ok = true;
    return int(v);
}

double xStrToFloat(const QString &text)
{
    QString t = text;
    // Commas are taken as thousands separators, so "1,234.5" reads as 1234.5. Text that is no
    // number gives 0.0, which the caller cannot tell from a real zero.
    t.remove(QLatin1Char(','));
    bool good = false;
    const double v = trim(t).toDouble(&good);
    return good ? v : 0.0;
}

QString xFormatMask(const QString &value, const QString &mask)
{
    // A mask with ",999" is filled from the right as a number; any other mask is filled from the
    // left, character by character.
    if (mask.contains(QLatin1String(",999"))) {
        const QString digits = xDigitsOnly(value);
        const QString m = trim(mask);
        QString out;
        qsizetype left = digits.size();
        // The loop stops with the last digit, so no separator is left in front: "123" in "999,999"
        // gives "123", then padded to width 7. "1234567" in the same mask leaves one digit over
        // and is grouped as "1,234,567" instead.
        for (qsizetype k = m.size() - 1; k >= 0 && left > 0; --k) {
            const QChar c = m.at(k);
            if (c == QLatin1Char('9'))
                out.prepend(digits.at(--left));
            else if (c == QLatin1Char(',') || c == QLatin1Char('.') || c == QLatin1Char('-'))
                out.prepend(c);
        }
        // A number the mask has no room for is shown whole rather than without its
        // leading digits.
        if (left > 0)
            out = groupThousands(digits);
        if (trim(value).startsWith(QLatin1Char('-')))
            out.prepend(QLatin1Char('-'));
        const int width = int(dq::cp949::byteLength(mask));
        // xPadLeft would cut off the right end of a result wider than the mask, so such a result
        // is returned before it.
        if (out.size() > width)
            return out;
        return xPadLeft(out, width);
    }

    QString out;
    if (mask.isEmpty() || value.isEmpty())
        return out;
    qsizetype vi = 0;
    // Ends as soon as the value runs out, so a short value gets no trailing separator: in
    // "9999.99.99", "202405" gives "2024.05". "20240506" and "2024.05.06" both give "2024.05.06".
    for (qsizetype mi = 0; mi < mask.size() && vi < value.size(); ++mi) {
        const QChar c = mask.at(mi);
        if (c == QLatin1Char('9')) {
            out += value.at(vi++);
        } else if (c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char(':')) {
            out += c;
            if (value.at(vi) == c) // a value that already carries the literal
                ++vi;
        }
    }
    return out;
}

QString xFormatMask(qint64 value, const QString &mask) { return xFormatMask(QString::number(value), mask); }

QString xIncCode(const QString &code, bool *ok)
{
    if (ok)
        *ok = true;
    const QString t = trim(code);
    if (t.isEmpty())
        return QStringLiteral("1");

    // k becomes the start of the digits at the end; the part before it is kept: "A-099" splits
    // into "A-" and "099" and becomes "A-100".
    qsizetype k = t.size();
    while (k > 0 && isAsciiDigit(t.at(k - 1)))
        --k;

    QString result;
    if (k == t.size()) {
        result = t + QLatin1Char('1');
        // "ABC" becomes "ABC1" and then "BC1". With a blank around it the code has room, so "ABC "
        // becomes "ABC1".
        if (code == t) // no surrounding blanks: keep the width
            result.remove(0, unitAt(result, 0).chars);
    } else {
        result = t.left(k) + incrementDigits(t.mid(k));
    }

    // The limit is the width of the code as passed, blanks included: "99" has no room for "100"
    // and fails with an empty result, while " 99" gives "100".
    if (dq::cp949::byteLength(result) > dq::cp949::byteLength(code)) {
        if (ok)
            *ok = false;
        return QString();
    }
    return result;
}

QString xKoreanAmount(qint64 value)
{
    if (value == 0)
        return QStringLiteral("영");
    static const std::array<QString, 10> names = {QString(),           QStringLiteral("일"), QStringLiteral("이"),
                                                  QStringLiteral("삼"), QStringLiteral("사"), QStringLiteral("오"),
                                                  QStringLiteral("육"), QStringLiteral("칠"), QStringLiteral("팔"),
                                                  QStringLiteral("구")};
    static const std::array<QString, 4> small = {QString(), QStringLiteral("십"), QStringLiteral("백"),
                                                 QStringLiteral("천")};
    static const std::array<QString, 5> groups = {QString(), QStringLiteral("만"), QStringLiteral("억"),
                                                  QStringLiteral("조"), QStringLiteral("경")};

    // Negated as unsigned, because the smallest qint64 has no positive counterpart in its own
    // type.
    quint64 m = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    // 20 digits hold the largest quint64; index 0 is the ones digit.
    std::array<int, 20> digit{}; // digit[p] for position p + 1
    int count = 0;
    while (m > 0) {
        digit[count++] = int(m % 10);
        m /= 10;
    }

    QString out;
    for (int p = count - 1; p >= 0; --p) {
        const int d = digit[p];
        const int inGroup = p % 4;
        const int group = p / 4;
        if (d != 0) {
            // Below 억 a 1 before 십, 백 and 천 is not read out ("십", not "일십").
            const bool silentOne = d == 1 && inGroup != 0 && group < 2;
            // The digit at the foot of a group also brings the group's name: 110000 reads 십 for
            // its first 1, then 일만 for the second, "십일만".
            out += (silentOne ? QString() : names[d]) + small[inGroup];
            if (inGroup == 0)
                out += groups[group];
        } else if (inGroup == 0 && group > 0) {
            // A zero at the foot of a group still needs the group's name if one of the three
            // digits above it was read: 200000 is "이십만". In 100000000 the whole 만 group is zero
            // and stays silent, "일억".
            bool higher = false;
            for (int q = p + 1; q < p + 4 && q < count; ++q)
                higher = higher || digit[q] != 0;
            if (higher)
                out += groups[group];
        }
    }
    return value < 0 ? QLatin1Char('-') + out : out;
}

qint64 xVatOf(qint64 amount, int /*rate*/)
{
    // N = round(amount / 11 * 10 + 0.5) = round((20 * amount + 11) / 22), halves to even,
    // worked out exactly so that no amount meets a floating-point error.
    const __int128 p = __int128(amount) * 20 + 11;
    const __int128 q = 22;
    __int128 f = p / q;
    __int128 r = p % q;
    // C++ division truncates toward zero; this turns the quotient into the floor with a remainder
    // from 0 to 21, so the rounding below also holds for negative amounts. For -11000, p is
    // -219989, and f goes from -9999 to -10000 with r = 11.
    if (r < 0) {
        r += q;
        f -= 1;
    }
    // For 11000, p is 220011, f is 10000 and r is 11, exactly half. f is even, so n stays 10000
    // and the tax is 1000.
    __int128 n = f;
    if (2 * r > q || (2 * r == q && (f % 2 != 0)))
        n = f + 1;
    return qint64(__int128(amount) - n);
}

bool xCheckBizNo(const QString &text)
{
    // The all-zero number and a blank one count as not filled in and pass without a check digit.
    if (text == QLatin1String("000-00-00000"))
        return true;
    QString t = text;
    t.remove(QLatin1Char('-'));
    t = trim(t);
    if (t.isEmpty())
        return true;
    std::vector<int> d; // one entry per byte; a byte that is not a digit counts 0
    for (qsizetype i = 0; i < t.size();) {
        const Unit u = unitAt(t, i);
        if (u.bytes == 1)
            d.push_back(isAsciiDigit(t.at(i)) ? t.at(i).unicode() - '0' : 0);
        else
            d.insert(d.end(), 2, 0);
        i += u.chars;
    }
    if (d.size() != 10)
        return false;
    // The tenth digit is a check digit over the first nine. For 123-45-67891 the weighted sum is
    // 165; the ninth digit adds the tens of its own product, 9 * 5 / 10 = 4, which makes 169. The
    // last figure 9 is completed to 10 by 1, the tenth digit.
    static const int weight[9] = {1, 3, 7, 1, 3, 7, 1, 3, 5};
    int s = 0;
    for (int i = 0; i < 9; ++i)
        s += d[i] * weight[i];
    s += d[8] * 5 / 10;
    int k = s % 10;
    if (k > 0)
        k = 10 - k;
    return k == d[9];
}

// ---- Telephone numbers and addresses ---------------------------------------------------

QString xPhoneFormat(const QString &text)
{
    QString g;
    for (QChar c : text)
        if (isAsciiDigit(c))
            g += c;
    const qsizetype l = g.size();
    // 1-based slices of the digits, as the layouts are written
    auto part = [&g](int from, int to) { return g.mid(from - 1, to - from + 1); };
    auto from = [&g](int from) { return g.mid(from - 1); };
    const QString dash = QStringLiteral("-");

    // Too few digits for an area code and number: the text comes back as typed, not reduced to its
    // digits.
    if (l <= 8)
        return text;
    // Has to come before the general "01" case, which lays out every length other than 10 as 11
    // digits. "011234567" gives "011-234-567".
    if (l == 9 && g.startsWith(QLatin1String("01")))
        return part(1, 3) + dash + part(4, 6) + dash + part(7, 9);
    // The area code is padded to four columns, as in the layouts further down: "021234567" gives
    // "02  -123-4567", and "0311234567" gives "031 -123-4567".
    if (g.startsWith(QLatin1String("02")))
        return l < 10 ? QStringLiteral("02  -") + part(3, 5) + dash + part(6, 9)
                      : QStringLiteral("02  -") + part(3, 6) + dash + part(7, 10);
    if (g.startsWith(QLatin1String("01")))
        return l == 10 ? part(1, 3) + dash + part(4, 6) + dash + part(7, 10)
                       : part(1, 3) + dash + part(4, 7) + dash + part(8, 11);
    if (l <= 10)
        return part(1, 3) + QStringLiteral(" -") + part(4, 6) + dash + from(7);
    if (l == 11)
        return part(1, 3) + QStringLiteral(" -") + part(4, 7) + dash + from(8);
    return part(1, 4) + QStringLiteral(" -") + part(5, 8) + dash + from(9);
}

void xPickMobile(const QString &text, QString &rest, QString &mobile)
{
    static const char *const prefixes[] = {"010-", "011-", "016-", "017-", "018-", "019-"};
    qsizetype at = -1;
    QString prefix;
    // The search does not stop at the first hit, so with several kinds of prefix in the text the
    // one latest in this list wins, wherever it stands.
    for (const char *p : prefixes) {
        const qsizetype i = text.indexOf(QLatin1String(p));
        if (i >= 0) {
            at = i;
            prefix = QLatin1String(p);
        }
    }
    if (at < 0) {
        rest = text;
        mobile.clear();
        return;
    }
    mobile = prefix;
    // Takes digits, blanks and dashes up to 15 characters in all; the blanks can include one
    // behind the number.
    for (qsizetype i = at + prefix.size(); i < text.size() && mobile.size() < 15; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char(' ') && c != QLatin1Char('-') && !isAsciiDigit(c))
            break;
        mobile += c;
    }
    QString r = xReplaceAll(text, mobile, QString());
    // Whatever stands before the first remaining digit is dropped: "Tel 02-123-4567 010-1234-5678"
    // leaves "02-123-4567" as rest. Without another digit rest is empty.
    qsizetype firstDigit = 0;
    while (firstDigit < r.size() && !isAsciiDigit(r.at(firstDigit)))
        ++firstDigit;
    rest = trim(r.mid(firstDigit));
}

QString xSplitAddress(const QString &address, int part)
{
    struct Triple {
        const char16_t *a, *b, *c;
    };
    static const Triple triples[] = {
        {u"시 ", u"구 ", u"동 "}, {u"구 ", u"동 ", nullptr}, {u"시 ", u"구 ", u"가 "}, {u"구 ", u"가 ", nullptr},
        {u"도 ", u"시 ", u"읍 "}, {u"시 ", u"읍 ", nullptr}, {u"도 ", u"시 ", u"군 "}, {u"시 ", u"군 ", nullptr},
        {u"시 ", u"동 ", nullptr}, {u"시 ", u"면 ", nullptr}, {u"군 ", u"읍 ", u"리 "}, {u"군 ", u"면 ", u"리 "},
    };
    // The first row whose words all occur decides, so the order of the table matters: 시, 구, 동 must
    // be tried before 구, 동 alone. The blank in each word makes the syllable count only at the end
    // of a word.
    for (const Triple &t : triples) {
        const QString a = QString::fromUtf16(t.a), b = QString::fromUtf16(t.b);
        const QString c = t.c ? QString::fromUtf16(t.c) : QString();
        if (!address.contains(a) || !address.contains(b) || (t.c && !address.contains(c)))
            continue;

        QString remainder = address;
        // Cuts the remainder after the syllable of word's first occurrence.
        auto cutAfter = [&remainder](const QString &word) {
            // Each search covers just what the cuts before it left, and p + 1 keeps the syllable
            // but not its blank. "서울시 강남구 역삼동 12-3" is cut into "서울시", " 강남구" and " 역삼동", leaving
            // " 12-3".
            const qsizetype p = remainder.indexOf(word);
            if (p < 0)
                return QString();
            const QString piece = remainder.left(p + 1);
            remainder.remove(0, p + 1);
            return piece;
        };
        QString head = cutAfter(a);
        head += cutAfter(b);
        if (t.c) {
            head += cutAfter(c);
        } else if (!remainder.isEmpty()) {
            const int n = unitAt(remainder, 0).chars;
            head += remainder.left(n);
            remainder.remove(0, n);
        }
        return part == 1 ? trim(head) : trim(remainder);
    }
    // No row fits, so the address is split by width alone, at 40 bytes. Part 1 is the head, and
    // any other part number means the rest.
    QString rest, head;
    xSplitDbcs(address, 1, 40, rest, head);
    return part == 1 ? head : rest;
}

// ---- Text blocks -----------------------------------------------------------------------

QString xWrapText(const QString &text, int width)
{
    static const QString crlf = QStringLiteral("\r\n");
    if (text.contains(QLatin1String("<br>")) || text.contains(QLatin1String("<BR>"))) {
        QString t = text;
        t.replace(QLatin1String("<br>"), QLatin1String("<BR>"), Qt::CaseInsensitive);
        const QStringList segments = t.split(QLatin1String("<BR>"));
        QString out;
        // Each segment that a tag ends becomes one line, cut to width rather than wrapped. The
        // last segment has no tag behind it and is added uncut, without a line end.
        for (qsizetype i = 0; i + 1 < segments.size(); ++i) {
            QString seg = segments.at(i);
            if (dq::cp949::byteLength(seg) > width) {
                QString rest, head;
                xSplitDbcs(seg, 1, width, rest, head);
                seg = head;
            }
            out += seg + crlf;
        }
        return out + segments.last();
    }

    // Walked by index with the remaining width kept as a count, so that long texts wrap in
    // linear time.
    const qsizetype n = text.size();
    // Found once, so that blankFrom can tell at each line whether only blanks remain without
    // scanning the rest of the text again.
    qsizetype lastSolid = n - 1;
    while (lastSolid >= 0 && isTrimmable(text.at(lastSolid)))
        --lastSolid;
    qsizetype remaining = dq::cp949::byteLength(text);
    auto blankFrom = [&](qsizetype i) {
        return i > lastSolid || (n - i == kEmptyDateMask.size() && QStringView(text).mid(i) == kEmptyDateMask);
    };

    QString out;
    out.reserve(n + n / std::max(width, 1) * 2 + 2);
    qsizetype i = 0;
    while (width > 0 && i < n && !blankFrom(i)) {
        // The comparison is strict, so a last line shorter than width gets no line end but a full
        // one does: at width 3 "abcde" ends in "de", while "abcdef" ends in "def" and CR LF.
        if (remaining < width) {
            out += QStringView(text).mid(i);
            break;
        }
        qsizetype used = 0;
        qsizetype j = takeBytes(text, i, width, &used);
        if (j == i) { // one character wider than the line: it gets a line of its own
            const Unit u = unitAt(text, i);
            j = i + u.chars;
            used = u.bytes;
        }
        out += QStringView(text).mid(i, j - i);
        out += crlf;
        remaining -= used;
        i = j;
    }
    return out;
}

QString xRewrapMemo(const QString &memoText, int width)
{
    QString joined;
    QString t = memoText;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The trimmed lines are joined with nothing between them, so empty lines vanish and "ab "
    // followed by "cd" becomes "abcd" before it is wrapped again.
    for (const QString &line : t.split(QLatin1Char('\n')))
        joined += trim(line);
    return xWrapText(joined, width);
}

QString xRewrapMemo(const QWidget *memo, int width)
{
    return xRewrapMemo(controlText(memo), width);
}

QString xMemoJoin(const QString &text, int width)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = t.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // a final line break ends the last line; it starts none
    QString out;
    if (width > 0) {
        for (const QString &line : lines) {
            if (line.isEmpty())
                continue;
            const qsizetype len = dq::cp949::byteLength(line);
            // Rounds up to whole rows, so that each line fills its last row with blanks: 13 bytes
            // at width 10 take 2 rows and get 7 blanks.
            const qsizetype rows = (len + width - 1) / width;
            out += line + xSpaces(int(rows * width - len)) + QLatin1Char('\n');
        }
    } else {
        QStringList parts;
        for (const QString &line : lines) {
            const QString l = trim(line);
            if (!l.isEmpty())
                parts << l;
        }
        out = parts.join(QLatin1Char(','));
    }
    // Also takes off the padding and line break behind the last line.
    return trimRight(out);
}

QString xMemoJoin(const QWidget *control, int width)
{
    return xMemoJoin(controlText(control), width);
}
