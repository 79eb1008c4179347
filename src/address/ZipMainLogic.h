#pragma once
// The rules of the road-name table window (TFormZipMain) over ZIPCODE.DBF, without widgets:
// the record the window shows, the search column written on a save, the grid's columns and
// the sort choice of TFormZipSort.

#include "AddressTableLogic.h"

#include <QString>
#include <QStringList>

namespace dq::xbase {
class Dataset;
}

namespace dq {

struct ZipRecord {
    QString zipCode, sido, gugun, dong, dcode, dname, dr, bname, ddd;
    bool operator==(const ZipRecord &) const = default;
};

class ZipMainLogic {
public:
    // Grid layout key of the window (LOG\zipmain3.INI) and its place key.
    static inline const QString kLayoutKey = QStringLiteral("zipmain3");

    // The search column a save writes: district, town when given, road name (trimmed parts,
    // one blank between). The bracketed part the import adds is not written here.
    static QString etcOf(const ZipRecord &record);

    static ZipRecord read(xbase::Dataset &table);

    // Mode New appends a row, mode Change writes the current one.
    // Change: asRead as AddressTableLogic::writeRow() takes it.
    static bool save(xbase::Dataset &table, AddressMode mode, const ZipRecord &record, QString *error,
                     const RowAsRead &asRead = {});

    // The table's columns in the grid's order and their titles.
    static QStringList gridColumns();
    static QStringList gridTitles();

    // TFormZipSort: the radio item of a table order (1 ZIPCODE, 2 ETC) and back.
    static int sortChoiceOfOrder(int order) { return order - 1; }
    static int orderOfSortChoice(int choice) { return choice + 1; }
};

} // namespace dq
