#pragma once
// Where a list's grid and its table meet: the grid row that shows the table's current record,
// and the rule that both always stand on the same row. A record the grid does not show
// (deleted meanwhile, outside the query or the scope) cannot stay the table's current row
// while the grid highlights another: the table moves to the row the grid shows at its place,
// so that what the window shows, edits or deletes is the row the user sees highlighted.

#include <cstdint>

namespace dq::xbase {
class Dataset;
class DatasetTableModel;
} // namespace dq::xbase

namespace dq {

// The model row showing record recno, reading rows where the model has not read them yet;
// -1 when the record is not among the model's rows. Where the table stands on recno its place
// in the order is looked at first (and a record the table's own rows leave out is known
// missing without reading the list); otherwise the rows are read from the top.
int gridRowOfRecord(xbase::DatasetTableModel &model, xbase::Dataset &table, uint32_t recno);

// The grid row for the table's current row: its own row when the grid shows it; otherwise the
// row now at its place in the order (hint, the grid's row before, where the place is not
// known; the last row past the end), and the table goes to that row. -1 when the grid has no
// rows (the table stays where it is). A table past its last row (eof) keeps that state.
int agreeOnCurrentRow(xbase::DatasetTableModel &model, xbase::Dataset &table, int hint);

} // namespace dq
