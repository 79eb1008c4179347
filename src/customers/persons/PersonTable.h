#pragma once
// The personal customer table DQM.DBF (with its vehicle and insurance sheet DQCCM.DBF): the
// rules every window over it shares, without widgets or tables.
//
// Management numbers (DQM05) are 10 bytes, right-aligned with leading blanks, so that numeric
// codes sort by value in tag DQM05; letters are allowed. The three search columns are rebuilt
// from the values being stored on every write of a row:
//   DQM65  DQM07 DQM01 DQM02 DQM24 DQM04 DQM27 "," DQM29 "," DQM34 "," DQM36 "," DQM12 ","
//          DQM13 "," DQM28 "," DQM35, blanks and "-" removed, 160 bytes
//   DQM66  DQM22 DQM23 DQM32 DQM33, blanks removed (dashes kept), 100 bytes
//   DQM67  DQM71 .. DQM75, blanks removed, 200 bytes
// Widths are code page 949 bytes; a cut never splits a double-byte character.

#include <QHash>
#include <QString>
#include <QStringList>

namespace dq::xbase {
class Condition;
}
class FolderListing;

// Column name (upper case, "DQM01") -> text as entered.
using PersonFields = QHash<QString, QString>;

class PersonTable {
public:
    static inline const QString kTable = QStringLiteral("DQM.DBF");
    static inline const QString kInsuranceTable = QStringLiteral("DQCCM.DBF");
    static constexpr int kCodeWidth = 10;
    static constexpr int kSearch65Width = 160;
    static constexpr int kSearch66Width = 100;
    static constexpr int kSearch67Width = 200;

    // Order numbers of the tags of DQM.DBF (positions in build order, from 1).
    enum Order {
        OrderName = 1,    // DQM01
        OrderCode = 4,    // DQM05
        OrderMember = 10, // DQM19
        OrderLicence = 11, // DQM20
        OrderSearch = 15, // DQM65
        OrderSyncId = 18, // DQM00
        kUserOrders = 14, // orders 1..14 can be chosen by the user
        kOrderCount = 18,
    };
    // Tag of order n (1..18), empty for any other n.
    static QString orderTag(int order);
    // "고객성명순" .. "자택주소순" for orders 1..14 (the record window's caption); empty otherwise.
    static QString orderName(int order);
    // "1.고객성명순" .. "E.자택우편순" for orders 1..14 (the sort dialog's items); empty otherwise.
    static QString sortItemName(int order);
    // The column's title in a list (the table's caption of the column); the field name only
    // for a column the table does not caption.
    static QString caption(const QString &field);
    static QStringList captions(const QStringList &fields);

    // The number trimmed and right-aligned in 10 bytes; a number longer than 10 bytes keeps its
    // first 10.
    static QString padCode(const QString &code);
    // The management number that follows lastCode, the number of the last row in tag DQM05
    // order (empty for an empty table, which gives "1"): the trailing digits count up with their
    // width kept, a leading non-digit part stays; trimmed and right-aligned in 10. Empty with
    // *ok false when the number would need more than 10 bytes.
    static QString nextCode(const QString &lastCode, bool *ok = nullptr);

    // The three search columns of a row from the values being stored (missing columns count
    // as empty).
    static QString searchColumn65(const PersonFields &fields);
    static QString searchColumn66(const PersonFields &fields);
    static QString searchColumn67(const PersonFields &fields);
    // The columns DQM65 is built from, in order ("," separators not included).
    static const QStringList &search65Columns();

    // The telephone and mobile columns of a person or company row.
    static const QStringList &phoneColumns();
    // A telephone box's text once the box is left: a full number typed behind the mobile
    // preset "01" (so the digits read "01" + a number of 10 or 11 digits that itself begins
    // with "01") is that number alone; any other text is returned unchanged.
    static QString phoneTyped(const QString &shown);
    // What a telephone box stores: phoneTyped, and nothing when no digit or only the preset
    // "01" is left (the mask's dash and the preset are display only).
    static QString phoneStored(const QString &shown);
    // A mobile box about to take one more typed digit: when the digits shown and the digit
    // typed can only be a full number typed behind the preset, the text the box shows from
    // then on (the number alone, its first dash laid, the caret to go behind it); empty
    // otherwise. The box then shows while typing what phoneTyped makes of it when left.
    static QString mobileBeforeDigit(const QString &shown, QChar digit);
    // The values with every telephone column as phoneStored gives it.
    static PersonFields withStoredPhones(PersonFields fields);

    // A text as the "contains" searches over DQM65 look for it: blanks and "-" removed.
    static QString searchText(const QString &text);
    // Rows whose DQM65 contains searchText(text) (bound value). An empty search text matches
    // no row.
    static dq::xbase::Condition containsCondition(const QString &text);

    // The memo file of a person: <data folder>/MEMO/DQM-<trimmed code>.TXT.
    static QString memoPath(const QString &dataFolder, const QString &code);
    // Where the memo file of a number no file is kept under goes: the MEMO folder as stored
    // and the name as this program writes it, without looking for the name in another case.
    static QString newMemoPath(const QString &dataFolder, const QString &code);
    // The same two inside memoFolder, the memo folder as found already (SideTables::memoFolder).
    static QString memoPathIn(const QString &memoFolder, const QString &code);
    static QString newMemoPathIn(const QString &memoFolder, const QString &code);
    // The picture of a person: <data folder>/IMAGE/MP<trimmed code>.OLE.
    static QString picturePath(const QString &dataFolder, const QString &code);
    // The memo file and the picture found through names, the data folder's names (its root)
    // read once for a run over many rows: a folder is listed once, not once per row whose
    // file is missing. Empty when the file is missing.
    static QString memoPath(FolderListing &names, const QString &code);
    static QString picturePath(FolderListing &names, const QString &code);

    // Width in bytes of a column of DQM.DBF / DQCCM.DBF (0 when unknown).
    static int columnWidth(const QString &column);
    // value cut to the column's width without splitting a character.
    static QString fitColumn(const QString &column, const QString &value);
};
