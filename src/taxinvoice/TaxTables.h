#pragma once
// The tax-document tables DQTAX.DBF (one header per document) and DQTAXB.DBF (up to 20 item
// lines per document): the rules every writer keeps, without widgets.
//
// Document numbers (DQTAX01, DQTAXB01) are 10 bytes, left-aligned; a line is keyed by the
// number and its line character: lines 1 to 20 have "1".."9" then "A".."K", without gaps.
// Buyer codes (DQTAX03) are right-aligned in 10 bytes like customer codes. DQTAX65 is the
// search column: number "," business number "," company, blanks and "-" removed, 48 bytes.

#include <QString>
#include <QStringList>

namespace dq::xbase {
class Condition;
class Dataset;
} // namespace dq::xbase

namespace TaxTables {
inline const QString kHeaderTable = QStringLiteral("DQTAX.DBF");
inline const QString kLineTable = QStringLiteral("DQTAXB.DBF");
// The kind of the audit rows (DQEVENT.DBF) of deleted and renumbered documents.
inline const QString kAuditKind = QStringLiteral("TAX");
constexpr int kNumberWidth = 10;
constexpr int kMaxLines = 20;
constexpr int kSearchWidth = 48;

// Orders of DQTAX.DBF (tag positions).
enum Order { OrderNumber = 1, OrderDate = 2, OrderBuyer = 3, OrderBizNo = 4, OrderCompany = 5, OrderState = 6 };

// The line character of line n (1..20); a blank for any other n.
QChar lineChar(int n);
// The line number (1..20) of a line character; 0 for any other.
int lineIndex(QChar c);
// The number trimmed, left-aligned and padded with blanks or cut to 10 bytes.
QString padNumber(const QString &number);
// The buyer code trimmed and right-aligned in 10 bytes (cut to 10).
QString padBuyer(const QString &code);
// The key of a line: the padded number and the line character.
QString lineKey(const QString &number, int n);
// DQTAX65 from number, business number and company.
QString searchColumn(const QString &number, const QString &bizNo, const QString &company);

// The column's title in a list (the table's caption of the column, "영수증번호" for the
// number and "업체번호" for the buyer code, as the lists title them); the field name only for a
// column the table does not caption.
QString caption(const QString &field);
QStringList captions(const QStringList &fields);

// Whether a row counts as sent to the electronic service: DQTAX29 "연동완료" or "발행완료",
// or (older rows) DQTAX27 beginning with "성공".
bool isSent(const QString &result27, const QString &state29);
// The same as a condition over the table.
dq::xbase::Condition sentCondition();

// Deletes the current header row of header and every line of its number in lines (lines
// on tag DQTAXB01). False with *error set when a row could not be locked or written.
bool deleteDocument(dq::xbase::Dataset &header, dq::xbase::Dataset &lines, QString *error = nullptr);
} // namespace TaxTables

namespace TaxTables {
// How the list writes a row: red for "삭제완료", the grid's own colour for "발행완료", blue
// for every other state.
enum class RowTone { Deleted, Issued, Pending };
RowTone rowTone(const QString &state29);
// Text columns up to 6 bytes wide are centred in the list, wider ones left-aligned.
inline bool centredColumn(int width) { return width <= 6; }
} // namespace TaxTables
