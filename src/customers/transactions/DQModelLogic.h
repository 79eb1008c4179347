#pragma once
// The rules of the serial-number shipments DQMODEL.DBF without widgets: one row per shipped
// range of serial numbers with its model, standard (규격), importer, map serial and dealer (a
// company customer, DQMODEL07 = its code as stored). DQMODEL66 is the search column. The
// per-PC screen settings live in the program folder's LOG\DQMODEL.INI [FORM].

#include "foundation/RowChange.h"

#include <QString>

namespace dq::xbase {
class Condition;
class Dataset;
}

struct Shipment {
    QString firstSerial;  // DQMODEL01
    QString lastSerial;   // DQMODEL02
    QString date;         // DQMODEL03
    QString model;        // DQMODEL04
    QString standard;     // DQMODEL05
    QString importer;     // DQMODEL06
    QString dealerCode;   // DQMODEL07
    QString dealerName;   // DQMODEL08
    QString mapSerial;    // DQMODEL09
};

class DQModelLogic {
public:
    // DQMODEL01, 04, 05, 06, 08 and 09 joined, every blank removed.
    static QString searchColumn(const Shipment &s);
    // The rows of one dealer (bound value: a code never changes the condition).
    static dq::xbase::Condition dealerCondition(const QString &dealerCode);
    // Writes a new row (isNew) or the current one. asRead: the row as the edit read it; a row
    // another PC saved since with other values is refused (dq::kRowChangedText).
    static bool saveRow(dq::xbase::Dataset &table, bool isNew, const Shipment &s, QString *error = nullptr,
                        const dq::RowAsRead &asRead = {});
    static Shipment readRow(dq::xbase::Dataset &table);

    // The search over every dealer's shipments: rows whose search column holds the text
    // with its blanks removed ("AB 100" finds "AB100"). An empty text gives no condition
    // (false).
    static bool searchCondition(const QString &text, dq::xbase::Condition &condition);
    // The sort dialog's answer to a typed key: the item (1-7) the key chooses, 0 for a key
    // that closes the dialog unchanged (the punctuation between "9" and "A"), -1 for others.
    // "1" to "7" choose their items; "8", "9" and "A" to "E" the last one.
    static int sortItemForKey(QChar key);

    // One sheet row of the shipment import (cells: first serial, last serial, date, model,
    // standard (규격), importer, map serial, dealer code, dealer name): "E" empty (no first
    // serial), "D" a first serial already stored (modes "skip" and "init"), "N" stored; mode
    // "over" rewrites the row of the same first serial. The first serial is matched over its
    // whole width, never as a prefix. The table is on tag DQMODEL01. A row the table refuses:
    // "F" with the reason behind a tab (dq::excelFailedAnswer), the reason in *error too.
    static QString importRow(dq::xbase::Dataset &table, const QString &mode, const QStringList &cells,
                             QString *error = nullptr);

    // Screen settings: the caption of the model (4), standard (규격) (5) and importer (6)
    // fields and grid columns, and whether they take alphanumeric input.
    static QString title(int item);
    static bool alphanumeric(int item);
};
