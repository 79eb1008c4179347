#include "GridRow.h"

#include "Dataset.h"
#include "DatasetTableModel.h"

#include <algorithm>

namespace dq {

namespace {

// Rows looked at on either side of an estimated place: a place counted in the index is late
// by the hidden rows before it, and the model places a far row by the same count.
constexpr int kNear = 32;

// Places this near the top are looked for from the first row: the model reads a row far from
// every row it holds by its place in the index, one row late for every hidden row before it,
// and puts the rows right only once a walk from the top reaches them. Found there, a row
// would move under the grid as soon as the rows above it are shown (after a delete of the
// first line the grid would highlight the line after the one the table stands on).
constexpr int kFromTop = 256;

int nearPlace(xbase::DatasetTableModel &model, uint32_t recno, int place)
{
    const int rows = model.rowCount();
    if (place <= kFromTop) {
        // The estimate is an upper bound: hidden rows only move a row up.
        for (int r = 0; r < rows && r <= place + kNear; ++r)
            if (model.recNoAt(r) == recno)
                return r;
        return -1;
    }
    for (int d = 0; d <= kNear; ++d) {
        for (const int r : {place - d, place + d})
            if (r >= 0 && r < rows && model.recNoAt(r) == recno)
                return r;
    }
    return -1;
}

} // namespace

int gridRowOfRecord(xbase::DatasetTableModel &model, xbase::Dataset &table, uint32_t recno)
{
    if (recno == 0 || !table.isOpen())
        return -1;
    if (const int r = model.rowOfRecNo(recno); r >= 0)
        return r;
    const int rows = model.rowCount();
    if (rows <= 0)
        return -1;
    if (table.recNo() == recno) {
        if (!table.hasQuery()) {
            if (const int entry = table.orderEntryNo(); entry > 0)
                if (const int r = nearPlace(model, recno, entry - 1); r >= 0)
                    return r;
        }
        // Exact among the rows moves visit; 0 when the record is not one of them.
        const int key = table.keyNo();
        if (key == 0)
            return -1;
        if (key > 0)
            if (const int r = nearPlace(model, recno, key - 1); r >= 0)
                return r;
    }
    for (int r = 0; r < model.rowCount(); ++r)
        if (model.recNoAt(r) == recno)
            return r;
    return -1;
}

int agreeOnCurrentRow(xbase::DatasetTableModel &model, xbase::Dataset &table, int hint)
{
    if (!table.isOpen() || model.rowCount() <= 0)
        return -1;
    const uint32_t recno = table.recNo();
    if (const int r = gridRowOfRecord(model, table, recno); r >= 0)
        return r;
    // The record is not shown: the row at its place takes over (a deleted row's successor).
    int place = hint;
    if (recno != 0 && !table.hasQuery())
        if (const int entry = table.orderEntryNo(); entry > 0)
            place = entry - 1;
    const int rows = model.rowCount();
    place = place < 0 ? rows - 1 : std::min(place, rows - 1);
    // Rows past the real end of an estimated count hold no record.
    for (int r = place; r >= 0; --r) {
        if (const uint32_t at = model.recNoAt(r); at != 0) {
            table.go(at);
            return r;
        }
    }
    for (int r = place + 1; r < model.rowCount(); ++r) {
        if (const uint32_t at = model.recNoAt(r); at != 0) {
            table.go(at);
            return r;
        }
    }
    return -1;
}

} // namespace dq
