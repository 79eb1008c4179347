#pragma once
// Values to and from the bytes of one field in a record.
//
//   C  CP949 bytes, left-aligned, space-padded; cut without splitting a double-byte character
//   N  right-aligned ASCII: rounded half away from zero to `decimals` places, the point at
//      width-decimals-1, "0." before a fraction, the minus sign against the first digit;
//      all blanks read as 0. A value that does not fit is refused, never written as "***".
//   D  "YYYYMMDD", empty = 8 spaces        L  'T' / 'F', empty = space (T t Y y read true)

#include "Status.h"
#include "TableLayout.h"

#include <QByteArray>

namespace dq::xbase {

struct FieldCodec {
    // The N image of value, or InvalidArgument when it does not fit width/decimals.
    static Result<QByteArray> formatNumber(double value, int width, int decimals);
    // Reads an N/F field image. Blanks read 0; text that is not a number reads 0 with
    // *ok false.
    static double parseNumber(const char *data, int size, bool *ok = nullptr);
    // bytes cut to width on a character boundary, then padded with spaces to width.
    static QByteArray fitText(const QByteArray &bytes, int width);
    // Field image of a text value for a C, N, D or L field (M is not handled here).
    // N accepts a number text (blank writes blanks); D accepts YYYYMMDD or blank;
    // L accepts T/F/Y/N (any case) or blank.
    static Result<QByteArray> encodeText(const FieldInfo &field, const QByteArray &value, const QString &path);
    // True for the values the L field reads as true.
    static bool isTrue(char c) { return c == 'T' || c == 't' || c == 'Y' || c == 'y'; }
};

} // namespace dq::xbase
