/*
 * Turns values into fixed-width field bytes and reads number bytes back. encodeText() picks the
 * rule by field type: C goes straight to fitText(), N and F pass through parseNumber() and then
 * formatNumber(), which rounds with roundDecimal(), and D and L are checked in place. No state is
 * kept between calls. A value that breaks its type's rule comes back as an InvalidArgument status,
 * while C text that is too long is cut.
 */
#include "FieldCodec.h"

#include "Cp949.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace dq::xbase {

namespace {

// Splits |value| into its decimal digits rounded half away from zero at `decimals` places,
// working on the 15 significant digits a double holds faithfully, so that 1.005 rounds to
// 1.01 as a person (and the xBase engines) would, not to 1.00 as its binary value would.
void roundDecimal(double magnitude, int decimals, std::string &intPart, std::string &fracPart)
{
    // This zero result also stands when the function returns early below because the value is too
    // small to reach the last decimal.
    intPart = "0";
    fracPart.assign(size_t(decimals), '0');
    if (magnitude == 0)
        return;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", magnitude);
    // buf: d.dddddddddddddde[+-]XX
    std::string digits;
    const char *p = buf;
    // Only digits are collected, so the decimal separator is skipped whatever the C locale makes
    // it.
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits += *p;
    int exponent = 0;
    if (*p == 'e')
        exponent = std::atoi(p + 1);
    // value = 0.digits * 10^(exponent + 1); keep = digits before the cut.
    int pointPos = exponent + 1;
    // For 1.005 at 2 decimals, pointPos is 1 and keep is 3: "100" stays and the next digit, 5,
    // rounds it up to "101", giving "1" and "01". A negative keep, as for 0.0004, means the value
    // is below a tenth of the last place, so it cannot round up.
    const int keep = pointPos + decimals;
    if (keep < 0)
        return;
    if (keep < int(digits.size())) {
        const bool up = digits[size_t(keep)] >= '5';
        digits.resize(size_t(keep));
        if (up) {
            int i = keep - 1;
            while (i >= 0 && digits[size_t(i)] == '9') {
                digits[size_t(i)] = '0';
                --i;
            }
            // The carry ran off the front, so the number gains a digit: 9.996 at 2 decimals goes
            // from "999" to "1000" and the point moves from 1 to 2, giving 10.00. With keep 0 this
            // also turns 0.006 into a single "1".
            if (i < 0) {
                digits.insert(digits.begin(), '1');
                ++pointPos;
            } else {
                ++digits[size_t(i)];
            }
        }
    }
    // Left-pad so the point lies inside, right-pad to the wanted decimals.
    if (pointPos <= 0) {
        // That "1" has pointPos -1 here, so two zeros go in front: "001" splits into "0" and "01".
        digits.insert(0, size_t(1 - pointPos), '0');
        pointPos = 1;
    }
    const size_t wanted = size_t(pointPos + decimals);
    if (digits.size() < wanted)
        digits.append(wanted - digits.size(), '0');
    intPart = digits.substr(0, size_t(pointPos));
    fracPart = digits.substr(size_t(pointPos), size_t(decimals));
    const size_t firstNonZero = intPart.find_first_not_of('0');
    intPart = firstNonZero == std::string::npos ? "0" : intPart.substr(firstNonZero);
}

} // namespace

Result<QByteArray> FieldCodec::formatNumber(double value, int width, int decimals)
{
    // Text such as "inf" or "nan" can come through parseNumber() as a number, and is refused here.
    if (!std::isfinite(value))
        return Status::invalidArgument(QString(), QStringLiteral("not a finite number"));
    std::string intPart, fracPart;
    roundDecimal(std::fabs(value), decimals, intPart, fracPart);
    // The sign is decided after rounding, so -0.004 at 2 decimals gives "0.00", not "-0.00".
    const bool zero = intPart == "0" && fracPart.find_first_not_of('0') == std::string::npos;
    std::string text = (value < 0 && !zero ? "-" : "") + intPart;
    if (decimals > 0)
        text += "." + fracPart;
    if (int(text.size()) > width)
        return Status::invalidArgument(QString(), QStringLiteral("%1 does not fit a numeric column of width %2 with %3 decimals")
                                                      .arg(QString::fromStdString(text))
                                                      .arg(width)
                                                      .arg(decimals));
    // The width check above keeps this count from going negative. -12.345 in width 8 with 2
    // decimals becomes "-12.35" behind two spaces.
    QByteArray out(width - int(text.size()), ' ');
    out.append(text.data(), qsizetype(text.size()));
    return out;
}

double FieldCodec::parseNumber(const char *data, int size, bool *ok)
{
    int b = 0, e = size;
    while (b < e && (data[b] == ' ' || data[b] == '\0'))
        ++b;
    while (e > b && (data[e - 1] == ' ' || data[e - 1] == '\0'))
        --e;
    if (ok)
        *ok = true;
    if (b == e)
        return 0;
    // from_chars does not accept a leading plus, so it is stepped over.
    const char *first = data + b;
    if (*first == '+')
        ++first;
    double v = 0;
    // Takes no exponent and always a '.' as the point, and needs no terminator after the field.
    // Stopping short of the end counts as failure, so "12 3" and "1e5" are refused.
    const auto res = std::from_chars(first, data + e, v, std::chars_format::fixed);
    if (res.ec != std::errc() || res.ptr != data + e) {
        if (ok)
            *ok = false;
        return 0;
    }
    return v;
}

QByteArray FieldCodec::fitText(const QByteArray &bytes, int width)
{
    // The cut can end a byte short of width to spare a double-byte character; the padding below
    // then fills the gap.
    QByteArray out = bytes.size() > width ? bytes.left(dq::cp949::safeCut(bytes, width)) : bytes;
    if (out.size() < width)
        out.append(QByteArray(width - out.size(), ' '));
    return out;
}

Result<QByteArray> FieldCodec::encodeText(const FieldInfo &field, const QByteArray &value, const QString &path)
{
    const int width = int(field.width);
    switch (field.type) {
    case 'C':
        return fitText(value, width);
    case 'N':
    case 'F': {
        // Blank text is stored as blanks, not as a formatted 0, although parseNumber() reads both
        // as 0.
        const QByteArray t = value.trimmed();
        if (t.isEmpty())
            return QByteArray(width, ' ');
        bool ok = false;
        const double v = parseNumber(t.constData(), int(t.size()), &ok);
        // Passing both strings to one arg() call keeps a "%2" inside the value from being taken
        // for a placeholder.
        if (!ok)
            return Status::invalidArgument(path, QStringLiteral("'%1' is not a number for column %2").arg(QString::fromLatin1(t), field.name));
        auto img = formatNumber(v, width, int(field.decimals));
        // formatNumber() knows neither file nor column, so its detail is wrapped with both.
        if (!img)
            return Status::invalidArgument(path, QStringLiteral("column %1: %2").arg(field.name, img.status().detail()));
        return *img;
    }
    case 'D': {
        const QByteArray t = value.trimmed();
        if (t.isEmpty())
            return QByteArray(8, ' ');
        bool digits = t.size() == 8;
        for (char c : t)
            digits = digits && c >= '0' && c <= '9';
        if (!digits)
            return Status::invalidArgument(path, QStringLiteral("'%1' is not a YYYYMMDD date for column %2").arg(QString::fromLatin1(t), field.name));
        return t;
    }
    case 'L': {
        const QByteArray t = value.trimmed().toUpper();
        if (t.isEmpty())
            return QByteArray(1, ' ');
        // Y and .T. are accepted as input but stored as T, and N and .F. as F below.
        if (t == "T" || t == "Y" || t == ".T.")
            return QByteArray(1, 'T');
        if (t == "F" || t == "N" || t == ".F.")
            return QByteArray(1, 'F');
        return Status::invalidArgument(path, QStringLiteral("'%1' is not a logical value for column %2").arg(QString::fromLatin1(t), field.name));
    }
    default:
        return Status::invalidArgument(path, QStringLiteral("column %1 is not a plain value column").arg(field.name));
    }
}

} // namespace dq::xbase
