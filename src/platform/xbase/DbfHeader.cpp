/*
 * Turns the raw bytes at the start of a DBF table into a checked header and column layout, and
 * builds the same bytes for a new table. When reading, parse() comes first, because its header
 * length says how many bytes parseFieldDescriptors() needs and its version and record length
 * decide which columns are accepted. When creating, layoutFromColumns() checks the wanted columns
 * and buildHeaderArea() writes the resulting layout out through serialize(). Problems come back as
 * a Status naming the path, and nothing here keeps state between calls.
 */
#include "DbfHeader.h"

#include <QSet>

namespace dq::xbase {

namespace {

// The casts to uint8_t stop a byte of 0x80 or more from being sign-extended where char is signed.
// There is no bounds check, so the caller must have made sure that at + 1 lies inside the array.
uint16_t u16(const QByteArray &b, int at) { return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8)); }

uint32_t u32(const QByteArray &b, int at)
{
    // Each byte is widened to 32 bits before the shift; otherwise a high byte of 0x80 or more
    // would be shifted into the sign bit of an int.
    return uint32_t(uint8_t(b[at])) | (uint32_t(uint8_t(b[at + 1])) << 8) | (uint32_t(uint8_t(b[at + 2])) << 16)
         | (uint32_t(uint8_t(b[at + 3])) << 24);
}

// Keeps the low 16 bits only, so a caller must have limited the value before.
void put16(QByteArray &b, int at, uint32_t v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}

void put32(QByteArray &b, int at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

bool knownVersion(uint8_t v)
{
    switch (v) {
    case 0x03: case 0x83: case 0xE5: case 0xF5:
    case 0x06: case 0x86: case 0xE6: case 0xF6:
        return true;
    default:
        return false;
    }
}

bool validNameChar(QChar c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

} // namespace

// Checks the size before any byte is read, then the version before the lengths, so that a file of
// another kind is reported as such and not as one with odd lengths.
Result<DbfHeader> DbfHeader::parse(const QByteArray &first32, const QString &path)
{
    if (first32.size() < kDbfHeaderSize)
        return Status::corruption(path, QStringLiteral("file shorter than the 32-byte table header"));
    DbfHeader h;
    h.raw = first32.left(kDbfHeaderSize);
    h.version = uint8_t(h.raw[0]);
    // Tested ahead of knownVersion(), which would reject these bytes too, so that an intact table
    // of this kind is reported as not supported rather than as corrupt.
    if (h.version >= 0x30 && h.version <= 0x32)
        return Status::notSupported(path, QStringLiteral("Visual FoxPro table (version byte 0x%1)").arg(h.version, 2, 16, QLatin1Char('0')));
    if (!knownVersion(h.version))
        return Status::corruption(path, QStringLiteral("unknown version byte 0x%1").arg(h.version, 2, 16, QLatin1Char('0')));
    h.recordCount = u32(h.raw, 4);
    h.headerLength = u16(h.raw, 8);
    h.recordLength = u16(h.raw, 10);
    // The least is 32 + 32 + 1 = 65 bytes: the header, one descriptor and the 0x0D end mark.
    if (h.headerLength < kDbfHeaderSize + kDescriptorSize + 1)
        return Status::corruption(path, QStringLiteral("header length %1 leaves no room for a column").arg(h.headerLength));
    // One byte for the deletion mark and at least one byte of column data.
    if (h.recordLength < 2)
        return Status::corruption(path, QStringLiteral("record length %1 is too small").arg(h.recordLength));
    return h;
}

// Starts from raw so that bytes without a member of their own survive a rewrite, then lays the
// members over it. The production index bit has no member and comes out only because it lives in
// raw.
QByteArray DbfHeader::serialize(const QDate &date) const
{
    QByteArray b = raw.size() >= kDbfHeaderSize ? raw.left(kDbfHeaderSize) : QByteArray(kDbfHeaderSize, '\0');
    b[0] = char(version);
    // An invalid date would give year, month and day 0, so a fixed valid one is written in its
    // place.
    const QDate d = date.isValid() ? date : QDate(2000, 1, 1);
    // The year has one byte: 2024 is stored as 124, and years outside 1900 to 2155 are held at the
    // nearest end.
    b[1] = char(std::clamp(d.year() - 1900, 0, 255));
    b[2] = char(d.month());
    b[3] = char(d.day());
    put32(b, 4, recordCount);
    put16(b, 8, headerLength);
    put16(b, 10, recordLength);
    return b;
}

// Changes only the copy in memory; the bit reaches a file when the result of serialize() is
// written. The other seven bits of byte 28 stay as they are.
void DbfHeader::setProductionIndexFlag(bool on)
{
    if (raw.size() < kDbfHeaderSize)
        raw = QByteArray(kDbfHeaderSize, '\0');
    raw[28] = char(on ? (uint8_t(raw[28]) | 0x01) : (uint8_t(raw[28]) & ~0x01));
}

// Walks the descriptors in order and gives each column its offset as the running sum of the widths
// before it. The size check at the top is what keeps the later reads of area in range, since the
// loop is bounded by the header length alone.
Result<TableLayout> parseFieldDescriptors(const QByteArray &area, const DbfHeader &header, const QString &path)
{
    if (area.size() < header.headerLength)
        return Status::corruption(path, QStringLiteral("file ends inside the header (%1 of %2 bytes)").arg(area.size()).arg(header.headerLength));
    TableLayout layout;
    layout.headerLength = header.headerLength;
    layout.recordLength = header.recordLength;
    // Column data starts at 1 because byte 0 of each record is the deletion mark.
    uint32_t offset = 1;
    int at = kDbfHeaderSize;
    for (;;) {
        // A header whose descriptors fill it exactly, with no 0x0D, is accepted as well.
        if (at >= header.headerLength || uint8_t(area[at]) == 0x0D)
            break;
        if (at + kDescriptorSize > header.headerLength)
            return Status::corruption(path, QStringLiteral("column descriptor %1 runs past the header length %2").arg(layout.fields.size() + 1).arg(header.headerLength));
        const char *d = area.constData() + at;
        int nameLen = 0;
        // The limit of 11 matters when the name field holds no NUL, as the scan would otherwise
        // run on into the type byte.
        while (nameLen < 11 && d[nameLen] != '\0')
            ++nameLen;
        FieldInfo f;
        f.name = QString::fromLatin1(d, nameLen).trimmed();
        const int columnNo = int(layout.fields.size()) + 1;
        if (f.name.isEmpty())
            return Status::corruption(path, QStringLiteral("column %1 has no name").arg(columnNo));
        for (QChar c : f.name)
            if (c.unicode() <= 0x20 || c.unicode() >= 0x7F)
                return Status::corruption(path, QStringLiteral("column %1 has an invalid name").arg(columnNo));
        f.type = char(QChar::fromLatin1(d[11]).toUpper().toLatin1());
        const uint8_t len = uint8_t(d[16]);
        const uint8_t dec = uint8_t(d[17]);
        switch (f.type) {
        case 'C':
            // Text columns use the decimals byte as the high byte of the width: length 44 with
            // decimals 1 gives 44 + 256 = 300.
            f.width = len + 256u * dec;
            break;
        case 'N':
        case 'F':
            f.width = len;
            f.decimals = dec;
            // Decimals need room for the point and one digit before it: with 3 decimals the width
            // must be at least 5, as in 9.999.
            if (len == 0 || len > 32 || dec > 15 || (dec > 0 && dec + 2u > len))
                return Status::corruption(path, QStringLiteral("numeric column %1 has width %2 and %3 decimals").arg(f.name).arg(len).arg(dec));
            break;
        case 'D':
            f.width = len;
            if (len != 8)
                return Status::corruption(path, QStringLiteral("date column %1 has width %2").arg(f.name).arg(len));
            break;
        case 'L':
            f.width = len;
            if (len != 1)
                return Status::corruption(path, QStringLiteral("logical column %1 has width %2").arg(f.name).arg(len));
            break;
        case 'M':
            f.width = len;
            // A mark for another memo format means a valid table that cannot be read here, while
            // no memo mark at all contradicts the column and counts as corruption.
            if (!header.hasSmtMemo())
                return header.hasOtherMemo()
                         ? Status::notSupported(path, QStringLiteral("memo column %1 uses a DBT/FPT memo file; only SMT memos are supported").arg(f.name))
                         : Status::corruption(path, QStringLiteral("memo column %1 in a table without a memo file mark").arg(f.name));
            if (len != 10)
                return Status::notSupported(path, QStringLiteral("memo column %1 has a %2-byte pointer; SMT tables use 10").arg(f.name).arg(len));
            break;
        default:
            return Status::notSupported(path, QStringLiteral("column %1 has the unsupported type '%2'").arg(f.name, QChar::fromLatin1(f.type)));
        }
        // Only a text column can get here with width 0; the other types have had their width
        // checked above.
        if (f.width == 0)
            return Status::corruption(path, QStringLiteral("column %1 has width 0").arg(f.name));
        f.offset = offset;
        offset += f.width;
        if (offset > header.recordLength)
            return Status::corruption(path, QStringLiteral("columns are wider than the record length %1").arg(header.recordLength));
        layout.fields.push_back(f);
        at += kDescriptorSize;
    }
    if (layout.fields.empty())
        return Status::corruption(path, QStringLiteral("the table has no columns"));
    // The sum must match exactly: widths 10 and 8 need a record length of 1 + 10 + 8 = 19. A
    // smaller sum would mean record bytes that belong to no column.
    if (offset != header.recordLength)
        return Status::corruption(path, QStringLiteral("record length %1 does not match the columns (%2)").arg(header.recordLength).arg(offset));
    return layout;
}

// Stricter than the parser: it takes no type F, limits text to 254 and numbers to 20, and allows
// only letters, digits and underscore in names.
Result<TableLayout> layoutFromColumns(const std::vector<ColumnSpec> &columns, const QString &path)
{
    if (columns.empty())
        return Status::invalidArgument(path, QStringLiteral("a table needs at least one column"));
    // With 2046 columns the header takes 32 + 32 * 2046 + 2 = 65506 bytes; one more column would
    // make 65538, too much for the 16-bit length field.
    if (columns.size() > 2046)
        return Status::invalidArgument(path, QStringLiteral("too many columns"));
    TableLayout layout;
    QSet<QString> seen;
    uint32_t offset = 1;
    for (const ColumnSpec &c : columns) {
        FieldInfo f;
        // Upper-cased before the checks, so names that differ only in case count as duplicates.
        f.name = c.name.trimmed().toUpper();
        if (f.name.isEmpty() || f.name.size() > 10 || !(f.name[0] >= 'A' && f.name[0] <= 'Z'))
            return Status::invalidArgument(path, QStringLiteral("invalid column name '%1'").arg(c.name));
        for (QChar ch : f.name)
            if (!validNameChar(ch))
                return Status::invalidArgument(path, QStringLiteral("invalid column name '%1'").arg(c.name));
        if (seen.contains(f.name))
            return Status::invalidArgument(path, QStringLiteral("column %1 appears twice").arg(f.name));
        seen.insert(f.name);
        f.type = char(QChar::fromLatin1(c.type).toUpper().toLatin1());
        switch (f.type) {
        case 'C':
            if (c.width < 1 || c.width > 254)
                return Status::invalidArgument(path, QStringLiteral("text column %1 needs a width of 1 to 254").arg(f.name));
            f.width = uint32_t(c.width);
            break;
        case 'N':
            if (c.width < 1 || c.width > 20 || c.decimals < 0 || c.decimals > 15 || (c.decimals > 0 && c.width < c.decimals + 2))
                return Status::invalidArgument(path, QStringLiteral("numeric column %1 has width %2 and %3 decimals").arg(f.name).arg(c.width).arg(c.decimals));
            f.width = uint32_t(c.width);
            f.decimals = uint32_t(c.decimals);
            break;
        case 'D':
        case 'L':
        case 'M': {
            const int implied = f.type == 'D' ? 8 : f.type == 'L' ? 1 : 10;
            // Width 0 means that the caller leaves the width to the type.
            if (c.width != 0 && c.width != implied)
                return Status::invalidArgument(path, QStringLiteral("column %1 of type %2 has width %3").arg(f.name, QChar::fromLatin1(f.type)).arg(implied));
            f.width = uint32_t(implied);
            break;
        }
        default:
            return Status::invalidArgument(path, QStringLiteral("column %1 has the unsupported type '%2'").arg(f.name, QChar::fromLatin1(c.type)));
        }
        f.offset = offset;
        offset += f.width;
        layout.fields.push_back(f);
    }
    // Checked once after the loop, as 2046 columns of at most 254 bytes cannot overflow the 32-bit
    // sum. It keeps the 16-bit cast in buildHeaderArea() from cutting the value.
    if (offset > 65535)
        return Status::invalidArgument(path, QStringLiteral("record length %1 exceeds 65535").arg(offset));
    layout.recordLength = offset;
    layout.headerLength = uint32_t(kDbfHeaderSize + kDescriptorSize * int(columns.size()) + 2);
    return layout;
}

// Takes the lengths from the layout without working them out again, so they must fit its fields,
// as those from layoutFromColumns() do.
QByteArray buildHeaderArea(const TableLayout &layout, bool encrypted, uint8_t languageId, const QDate &date)
{
    DbfHeader h;
    h.version = layout.hasMemo() ? 0xE5 : 0x03;
    // Keeps the memo half of the byte and replaces the low half: 0xE5 becomes 0xE6 and 0x03
    // becomes 0x06.
    if (encrypted)
        h.version = uint8_t((h.version & 0xF0) | 0x06);
    h.headerLength = uint16_t(layout.headerLength);
    h.recordLength = uint16_t(layout.recordLength);
    h.recordCount = 0;
    h.raw = QByteArray(kDbfHeaderSize, '\0');
    // Set after raw is filled and before serialize(), which copies this byte from raw.
    h.raw[29] = char(languageId);
    QByteArray area = h.serialize(date);
    for (const FieldInfo &f : layout.fields) {
        QByteArray d(kDescriptorSize, '\0');
        // Ten characters at most, so the eleventh byte of the name field stays NUL.
        const QByteArray name = f.name.toLatin1().left(10);
        std::copy(name.begin(), name.end(), d.begin());
        d[11] = f.type;
        if (f.type == 'C') {
            // The reverse of the parser's sum: width 300 is stored as 44 and 1.
            d[16] = char(f.width & 0xFF);
            d[17] = char((f.width >> 8) & 0xFF);
        } else {
            d[16] = char(f.width);
            d[17] = char(f.decimals);
        }
        area += d;
    }
    // These two bytes are the + 2 in the header length from layoutFromColumns(); without both, the
    // area would be shorter than the length it states.
    area += char(0x0D);
    area += char(0x00);
    return area;
}

} // namespace dq::xbase
