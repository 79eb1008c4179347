#pragma once
// The rules of a customer's "other details" (기타내역): twenty short items in DQCOM.DBF (one row
// per customer, keyed code + kind letter), their titles in the data folder's LOG\DQCOM.INI
// [FORM] (shared by every PC), and the pick lists of items 2 to 13 in DQCOMT.DBF (one column
// per item, cells in record order, empty cells included; rows are never deleted). No widgets.

#include <QString>
#include <QStringList>

#include <array>

namespace dq::xbase {
class Dataset;
}

class DQComLogic {
public:
    static constexpr int kFirst = 2;
    static constexpr int kLast = 21;
    static constexpr int kLastPick = 13;
    using Items = std::array<QString, kLast + 1>; // indexed by item number 2..21

    static QString column(int item);      // "DQCOM02"..
    static QString listColumn(int item);  // "DQCOMT02"..
    static QString titleKey(int item);    // "FLD02"..
    static QString defaultTitle(int item);
    static QString titlesFile(const QString &dataFolder);

    static Items loadTitles(const QString &dataFolder);
    static bool saveTitles(const QString &dataFolder, const Items &titles, QString *error = nullptr);

    // The customer's items (trimmed, at most 20 characters); all empty without a live row.
    static bool loadValues(const QString &dataFolder, const QString &customerKey, Items &values,
                           QString *error = nullptr);
    // Writes the row (appended when the customer has none). asRead: the items as the window
    // loaded them; when the row holds others now (another PC saved meanwhile) nothing is written
    // and *error is dq::kRowChangedText.
    static bool saveValues(const QString &dataFolder, const QString &customerKey, const Items &values,
                           QString *error = nullptr, const Items *asRead = nullptr);

    // The cells of one pick-list column in record order, as stored.
    static QStringList readList(dq::xbase::Dataset &table, const QString &field);
    // Removes the cell of row recNo from the column: the cells below move up one and the last
    // row gets an empty cell. The whole column is rewritten under the table lock.
    static bool deleteShift(dq::xbase::Dataset &table, const QString &field, uint32_t recNo,
                            QString *error = nullptr);
    // Opens an empty cell below row recNo: a row is appended and the cells below move down
    // one, all under the table lock. *emptyRecNo: the row of the empty cell.
    static bool insertBlank(dq::xbase::Dataset &table, const QString &field, uint32_t recNo, uint32_t *emptyRecNo,
                            QString *error = nullptr);
};
