#pragma once
// The columns of a table and where each sits in a record. Public so that the index layer
// can build keys straight from raw record bytes.
//
// Record layout: byte 0 is the deletion flag (' ' live, '*' deleted; 'E'/'D' when the
// record is encrypted on disk), then the fields in column order with no separators.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace dq::xbase {

// A column as the caller asks for it when creating a table.
struct ColumnSpec {
    QString name;     // 1..10 characters A-Z 0-9 _, starting with a letter; stored upper case
    char type = 'C';  // 'C', 'N', 'M', and 'D', 'L'
    int width = 0;    // C 1..254, N 1..20; D is 8, L is 1, M is 10 (given or implied)
    int decimals = 0; // N only: 0..15, and width >= decimals + 2 when decimals > 0
};

struct FieldInfo {
    QString name;          // as stored (upper case in our tables)
    char type = 'C';       // 'C', 'N', 'F' (read as N), 'D', 'L', 'M'
    uint32_t offset = 0;   // byte offset inside the record (>= 1)
    uint32_t width = 0;    // bytes in the record
    uint32_t decimals = 0; // N and F only

    bool isMemo() const { return type == 'M'; }
    bool isNumeric() const { return type == 'N' || type == 'F'; }
};

class TableLayout {
public:
    std::vector<FieldInfo> fields;
    uint32_t headerLength = 0; // where record 1 starts
    uint32_t recordLength = 0; // 1 + the sum of the field widths

    // Index of the field named `name` (case-insensitive, blanks around ignored), or -1.
    int indexOf(const QString &name) const;
    const FieldInfo *find(const QString &name) const;
    bool hasMemo() const;
    QStringList names() const;
    // A record of spaces: what an appended record holds.
    QByteArray blankRecord() const { return QByteArray(int(recordLength), ' '); }
    // The layout back as creation defs (for "create like").
    std::vector<ColumnSpec> columnSpecs() const;

private:
    // Upper-case name -> index, built on first use (a layout is not changed once read).
    mutable QHash<QString, int> byName_;
    mutable size_t indexed_ = 0;
};

} // namespace dq::xbase
