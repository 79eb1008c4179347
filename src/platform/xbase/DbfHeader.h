#pragma once
// The DBF header and field descriptors: parsing with full validation, and building the
// bytes of a new table. Pure functions over bytes; no file access.
//
// Header (32 bytes, little-endian):
//   0     version: 0x03 plain, 0xE5 SMT memo; low nibble 6 marks a table password
//         (0x06, 0xE6); 0x83/0xF5 (DBT/FPT memo) and their 0x86/0xF6 are recognised
//   1..3  date of the last header write: year-1900, month, day
//   4     record count (u32)          8  header length (u16)     10 record length (u16)
//   12..27 kept as found              28 bit 0: production index  29 language id, kept
//   30..31 kept as found
// Descriptors (32 bytes each) from offset 32 up to a 0x0D byte:
//   0..10 name, NUL-padded   11 type   16 length   17 decimals (C: high byte of length)
// After the last descriptor: 0x0D and one 0x00, both counted in the header length.

#include "Status.h"
#include "TableLayout.h"

#include <QByteArray>
#include <QDate>

#include <cstdint>
#include <vector>

namespace dq::xbase {

inline constexpr int kDbfHeaderSize = 32;
inline constexpr int kDescriptorSize = 32;
inline constexpr char kEofMarker = 0x1A;

struct DbfHeader {
    uint8_t version = 0x03;
    uint32_t recordCount = 0;
    uint16_t headerLength = 0;
    uint16_t recordLength = 0;
    QByteArray raw; // the 32 bytes as read; bytes we do not own are written back unchanged

    bool hasSmtMemo() const { return (version & 0xF0) == 0xE0; }
    bool hasOtherMemo() const { return (version & 0xF0) == 0x80 || (version & 0xF0) == 0xF0; }
    bool isEncryptedTable() const { return (version & 0x0F) == 0x06; }
    bool productionIndexFlag() const { return raw.size() > 28 && (uint8_t(raw[28]) & 0x01); }
    uint8_t languageId() const { return raw.size() > 29 ? uint8_t(raw[29]) : 0; }

    // Parses and checks the first 32 bytes. `path` only names the file in errors.
    static Result<DbfHeader> parse(const QByteArray &first32, const QString &path);
    // The 32 bytes with count, lengths, version, date and byte 28 bit 0 set from the
    // members; other bytes as in raw (zero for a new header).
    QByteArray serialize(const QDate &date) const;
    void setProductionIndexFlag(bool on);
};

// Field descriptors from the whole header area (headerLength bytes). Checks types, widths
// and that the widths add up to the record length. Types other than C N F D L M are
// NotSupported; M needs an SMT table with 10-byte pointers.
Result<TableLayout> parseFieldDescriptors(const QByteArray &headerArea, const DbfHeader &header, const QString &path);

// Checks a column list for a new table and turns it into a layout (names upper-cased,
// implied widths filled in). InvalidArgument names the offending column.
Result<TableLayout> layoutFromColumns(const std::vector<ColumnSpec> &columns, const QString &path);

// Header area (header + descriptors + 0x0D 0x00) of a new, empty table.
QByteArray buildHeaderArea(const TableLayout &layout, bool encrypted, uint8_t languageId, const QDate &date);

} // namespace dq::xbase
