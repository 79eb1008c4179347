#pragma once
// The company customer table DQC.DBF: the columns a save derives from the others, without
// widgets or tables. DQC.DBF reuses the DQM column names for what persons and companies share
// and adds DQC06 and up.
//
//   DQM17  the mailing postal code: DQM21 (business site) when DQM39 is "1", else DQM31
//          (head office), also for "0" and "3"
//   DQM64  DQC41 DQC42 DQC43 DQC44 run together, blanks removed, 100 bytes
//   DQM65  DQM07 DQM01 DQC08 DQC18 DQM13 run together, then "," and each of DQM12 DQM27 DQM28
//          DQM29 DQM34 DQM36 DQM35; every blank and "-" removed, 170 bytes
//   DQM66  DQM22 DQM23 DQM32 DQM33 run together, blanks removed, 100 bytes
// Widths are code page 949 bytes; a cut never splits a double-byte character.

#include "customers/persons/PersonTable.h"

class CompanyTable {
public:
    static inline const QString kTable = QStringLiteral("DQC.DBF");
    static constexpr int kSearch64Width = 100;
    static constexpr int kSearch65Width = 170;
    static constexpr int kSearch66Width = 100;

    static QString mailingZip(const PersonFields &fields);
    static QString searchColumn64(const PersonFields &fields);
    static QString searchColumn65(const PersonFields &fields);
    static QString searchColumn66(const PersonFields &fields);

    // DQM17, DQM64, DQM65 and DQM66 of a row from the values being stored.
    static PersonFields derivedColumns(const PersonFields &fields);

    // Order numbers of the tags of DQC.DBF (positions in build order, from 1).
    enum Order {
        OrderName = 1,   // DQM01
        OrderCode = 3,   // DQM05, the opener's order
        OrderSearch = 10, // DQM65
        kUserOrders = 9, // orders 1..9 can be chosen by the user
    };
    // "업체명순" .. "기타사항순" for orders 1..9 (the record window's label); empty otherwise.
    static QString orderName(int order);

    // The memo file of a company: <data folder>/MEMO/DQC-<trimmed code>.TXT.
    static QString memoPath(const QString &dataFolder, const QString &code);
    // The picture of a company: <data folder>/IMAGE/MC<trimmed code>.OLE.
    static QString picturePath(const QString &dataFolder, const QString &code);
    // The two found through names, the data folder's names read once for a run over many rows
    // (PersonTable::memoPath); empty when missing.
    static QString memoPath(FolderListing &names, const QString &code);
    static QString picturePath(FolderListing &names, const QString &code);
    // Width in bytes of a column of DQC.DBF (0 when unknown).
    static int columnWidth(const QString &column);
};
