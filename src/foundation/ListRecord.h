#pragma once
// Puts a list's selection on a record without moving the dataset through the selection (the
// selection's signals are held): the rows read so far, else the record's entry in the order
// (no walk over the table), else, under a query, the query's rows.

#include <cstdint>

namespace dq {

class ListGrid;

// REQUIRES: the grid's dataset is open. Returns the row, -1 when the record is not shown.
int selectRecord(ListGrid &grid, uint32_t recno);

} // namespace dq
