#pragma once
// RowPlaces: where the current row of a table stands among the rows the user can reach (the
// rows moves visit in the current order, within the scope and query, deleted rows hidden)
// and how many there are: the "<position> / <count>" of record windows and lists. The rows
// are counted in one pass and counted again after every change the table shows (rows stored,
// the record count, the index, order, scope or query), when the current row is not among
// those counted, and after forget() (the user comes back to the window: another PC may have
// deleted a row, which leaves the index and the record count as they were).

#include "Dataset.h"

#include <QHash>
#include <QString>

#include <optional>

namespace dq {

class RowPlaces {
public:
    // The number of reachable rows; -1 when the table cannot be read.
    int count(xbase::Dataset &table);
    // The current row's place among them (1-based); 0 with no current row or a row not reachable.
    int position(xbase::Dataset &table);
    // "<position> / <count>" ("0 / 0" for a table not open).
    QString text(xbase::Dataset &table);
    // The next call counts again.
    void forget() { stamp_.reset(); }

private:
    bool counted(xbase::Dataset &table);

    std::optional<xbase::Dataset::ChangeStamp> stamp_;
    QHash<uint32_t, int> places_;
    int count_ = 0;
};

} // namespace dq
