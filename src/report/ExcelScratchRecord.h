#pragma once
// Reading the Excel scratch file a list report leaves in <program folder>\DOC\ZORVIN.TXT.
//
// Layout: records of 2,259 bytes, each nine pieces of 251 bytes; a piece is one length byte
// (0..250) followed by 250 bytes of CP949 text. A row's items are written one after another,
// each followed by "||", packed into the pieces so that no item spans two pieces; the first
// record holds the column titles.
//
// The print engine owns the writer; this is the reading side the export needs.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace dq::scratch {

inline constexpr int kPieceText = 250;
inline constexpr int kPieceSize = 1 + kPieceText;
inline constexpr int kPieceCount = 9;
inline constexpr int kRecordSize = kPieceSize * kPieceCount; // 2,259
inline constexpr int kMaxItems = 90;

// The text of one record: its pieces joined. A length byte above 250 counts as 250; a short
// record (the end of a truncated file) is read as far as it goes.
QString recordText(const QByteArray &record);

// The items of a row text: split at "||", the empty tail after the last "||" dropped, at
// most kMaxItems items.
QStringList splitItems(const QString &text);

// Builds one record of items (each followed by "||") the way the print engine packs them;
// items that do not fit the nine pieces are left out. For tests and tools.
QByteArray buildRecord(const QStringList &items);

} // namespace dq::scratch
