/*
 * Keeps a map from record number to 1-based place and answers from it for as long as the table's
 * change stamp stays equal. Both count() and position() go through counted(), which rebuilds the
 * map when needed.
 */
#include "RowPlaces.h"

#include <vector>

namespace dq {

bool RowPlaces::counted(xbase::Dataset &table)
{
    if (!table.isOpen())
        return false;
    const xbase::Dataset::ChangeStamp now = table.changeStamp();
    if (stamp_ && *stamp_ == now)
        return true;
    std::vector<uint32_t> recnos;
    if (!table.readRowNumbers(recnos)) {
        // Without a stamp the next call reads again instead of answering from the old map.
        stamp_.reset();
        return false;
    }
    places_.clear();
    places_.reserve(qsizetype(recnos.size()));
    // Record numbers read as 7, 3, 9 get the places 1, 2, 3.
    for (size_t i = 0; i < recnos.size(); ++i)
        places_.insert(recnos[i], int(i) + 1);
    count_ = int(recnos.size());
    stamp_ = now;
    return true;
}

int RowPlaces::count(xbase::Dataset &table) { return counted(table) ? count_ : -1; }

int RowPlaces::position(xbase::Dataset &table)
{
    if (!counted(table) || table.recNo() == 0 || table.eof())
        return 0;
    const uint32_t recno = table.recNo();
    if (!places_.contains(recno)) {
        // A row stored elsewhere since the count (or one not reachable): count again once.
        forget();
        if (!counted(table))
            return 0;
    }
    return places_.value(recno, 0);
}

QString RowPlaces::text(xbase::Dataset &table)
{
    const int position = this->position(table);
    return QStringLiteral("%1 / %2").arg(position).arg(std::max(count(table), 0));
}

} // namespace dq
