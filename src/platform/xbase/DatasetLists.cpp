// Rows read for lists, without moving the current row.

#include "DatasetImpl.h"

namespace dq::xbase {

// One flag per record (index recno), set for the rows moves would visit. One pass over
// the table in large reads.
Result<std::vector<uint8_t>> Dataset::Impl::visibleMap()
{
    auto count = dbf->recordCount();
    if (!count)
        return count.status();
    // Slot 0 belongs to no record and stays 0, so a record number indexes the map directly: 3
    // records give 4 slots.
    std::vector<uint8_t> map(size_t(*count) + 1, 0);
    QByteArray chunk;
    const uint32_t len = layout().recordLength;
    for (uint32_t first = 1; first <= *count; first += kScanChunk) {
        // The last read is cut to the rows left: with 10 records and a chunk of 4, first runs 1,
        // 5, 9 and k is 4, 4, 2.
        const uint32_t k = std::min(kScanChunk, *count - first + 1);
        if (Status st = dbf->readRecords(first, k, chunk); !st)
            return st;
        for (uint32_t i = 0; i < k; ++i) {
            auto v = visible(chunk.constData() + qsizetype(i) * len, first + i);
            if (!v)
                return v.status();
            map[first + i] = *v ? 1 : 0;
        }
    }
    return map;
}

// The same pass as visibleMap(), keeping only the sum. It counts rows of the table, whatever the
// index order, so a row that the current tag leaves out still counts.
Result<int> Dataset::Impl::countVisible()
{
    auto count = dbf->recordCount();
    if (!count)
        return count.status();
    int n = 0;
    QByteArray chunk;
    const uint32_t len = layout().recordLength;
    for (uint32_t first = 1; first <= *count; first += kScanChunk) {
        const uint32_t k = std::min(kScanChunk, *count - first + 1);
        if (Status st = dbf->readRecords(first, k, chunk); !st)
            return st;
        for (uint32_t i = 0; i < k; ++i) {
            auto v = visible(chunk.constData() + qsizetype(i) * len, first + i);
            if (!v)
                return v.status();
            n += *v ? 1 : 0;
        }
    }
    return n;
}

// From the candidate r on, the rows not hidden, until `count` are collected.
Status Dataset::Impl::collect(Result<uint32_t> r, bool forward, int count, std::vector<Dataset::ListRow> &rows)
{
    QByteArray rec;
    int got = 0;
    // r carries both the place and the outcome: a failed step or record number 0 ends the loop,
    // and the return below tells the two apart.
    while (r && *r != 0 && got < count) {
        if (Status st = readStepRecord(*r, rec); !st)
            return st;
        // Must run before the visibility test: checkEntry() may read the row again into rec, and
        // both the test and the list should see that newer image.
        if (listCursor)
            if (Status st = checkEntry(listCursor->key(), *r, rec); !st)
                return st;
        auto v = visible(rec.constData(), *r);
        if (!v)
            return v.status();
        if (*v) {
            rows.push_back(Dataset::ListRow{*r, listCursor ? listCursor->key() : QByteArray(), rec});
            // Leaving before the step keeps the cursor on the last row collected, so a call that
            // goes on from that row finds its place in neighbour() without a search.
            if (++got >= count)
                break;
        }
        r = listCursor ? cursorStep(*listCursor, forward) : recordStep(*r, forward);
    }
    // Running out of rows is no failure: the caller gets fewer than count. After an error, the
    // rows already collected stay in the list.
    return r ? Status::ok() : r.status();
}

// Rows are appended in walking order, so a backward list has the row nearest to `from` first.
// Without a `from`, or with record number 0 in it, the list starts at the first or last row.
Status Dataset::Impl::listRows(const Dataset::ListRow *from, bool forward, int count, std::vector<Dataset::ListRow> &rows)
{
    if (count <= 0)
        return Status::ok();
    // Has to come before the read scope below: a repair writes to the index, and lookAtIntents()
    // does nothing while index reads are held.
    if (Status st = lookAtIntents(); !st)
        return st;
    if (!listCursor) {
        Result<uint32_t> r = (from && from->recno != 0) ? recordStep(from->recno, forward) : step(forward ? Move::First : Move::Last, 0);
        return collect(r, forward, count, rows);
    }
    NsxReadScope hold(*nsx);
    if (!hold.status())
        return hold.status();
    // neighbour() copes with a `from` whose entry has since gone from the tag, so a list can go on
    // from a row that was changed elsewhere.
    Result<uint32_t> r = (from && from->recno != 0) ? neighbour(*listCursor, from->key, from->recno, forward)
                                                    : at(*listCursor, forward ? listCursor->first() : listCursor->last());
    return collect(r, forward, count, rows);
}

// Entries count from 1 and include hidden rows; collect() skips those, so the first row returned
// may lie beyond `entry`.
Status Dataset::Impl::listRowsAtEntry(int entry, int count, std::vector<Dataset::ListRow> &rows)
{
    if (count <= 0 || entry < 1)
        return Status::ok();
    if (Status st = lookAtIntents(); !st)
        return st;
    if (!listCursor) {
        auto c = dbf->recordCount();
        if (!c)
            return c.status();
        // In record order the entry number is the record number. One past the end becomes 0, which
        // yields no rows and no error.
        return collect(uint32_t(entry) <= *c ? uint32_t(entry) : 0u, true, count, rows);
    }
    NsxReadScope hold(*nsx);
    if (!hold.status())
        return hold.status();
    return collect(at(*listCursor, listCursor->gotoKeyNo(uint64_t(entry))), true, count, rows);
}

// Visibility comes from one pass in record order and the sequence from the index walk, so no row
// is read in key order.
Status Dataset::Impl::rowNumbers(std::vector<uint32_t> &out)
{
    out.clear();
    auto map = visibleMap();
    if (!map)
        return map.status();
    if (!listCursor) {
        for (uint32_t r = 1; r < map->size(); ++r)
            if ((*map)[r])
                out.push_back(r);
        return Status::ok();
    }
    NsxReadScope hold(*nsx);
    if (!hold.status())
        return hold.status();
    NsxStatus s = listCursor->first();
    while (s && listCursor->valid()) {
        if (isSet(*map, listCursor->recno()))
            out.push_back(listCursor->recno());
        s = listCursor->next();
    }
    // At the end of the tag s is still ok; a step that failed ends the loop with its own status,
    // and `out` then holds only part of the list.
    return s;
}

// ---- list reading --------------------------------------------------------------------------------

bool Dataset::readRowsAfter(const ListRow *after, int count, std::vector<ListRow> &rows)
{
    if (!d_->requireOpen() || !d_->settled())
        return false;
    if (Status st = d_->listRows(after, true, count, rows); !st)
        return d_->fail(st);
    return true;
}

bool Dataset::readRowsBefore(const ListRow &before, int count, std::vector<ListRow> &rows)
{
    if (!d_->requireOpen() || !d_->settled())
        return false;
    // Record number 0 would make listRows() start from the last row, so a blank `before` is
    // answered here with no rows.
    if (before.recno == 0)
        return true;
    if (Status st = d_->listRows(&before, false, count, rows); !st)
        return d_->fail(st);
    return true;
}

bool Dataset::readRowsAtEntry(int entry, int count, std::vector<ListRow> &rows)
{
    if (!d_->requireOpen() || !d_->settled())
        return false;
    if (Status st = d_->listRowsAtEntry(entry, count, rows); !st)
        return d_->fail(st);
    return true;
}

bool Dataset::readRow(uint32_t recno, ListRow &row)
{
    if (!d_->requireOpen() || !d_->settled())
        return false;
    // Reads the row as stored, with no visibility test: a deleted or filtered row is returned too.
    if (Status st = d_->dbf->readRecord(recno, row.record); !st)
        return d_->fail(st);
    row.recno = recno;
    // The key is worked out from the record just read, so the row can serve as the start of a
    // later list. Orders count from 1, tags from 0.
    row.key = d_->cursor ? d_->nsx->keyOf(d_->order - 1, row.record.constData()) : QByteArray();
    return true;
}

// Counts the entries of the order, hidden rows included, and gives -1 on failure.
int Dataset::orderEntryCount()
{
    if (!d_->requireOpen() || !d_->settled())
        return -1;
    if (!d_->listCursor)
        return int(recordCount());
    auto n = d_->listCursor->keyCount();
    if (!n) {
        d_->fail(n.status());
        return -1;
    }
    return int(*n);
}

// An upper limit for the entries without counting keys. -1 means that none can be given, or that a
// call failed; only a failure sets an error.
int Dataset::orderEntryBound()
{
    if (!d_->requireOpen() || !d_->settled())
        return -1;
    if (d_->listCursor) {
        if (!d_->scopeLow.isEmpty() || !d_->scopeHigh.isEmpty())
            return -1;
        const NsxTagInfo info = d_->nsx->tagInfo(d_->order - 1);
        // The record count is offered as the bound only for a plain tag; one that is unique, has a
        // FOR expression or carries flags gets none.
        if (info.unique || !info.forExpr.trimmed().isEmpty() || info.flags != 0)
            return -1;
    }
    auto c = d_->dbf->recordCount();
    if (!c) {
        d_->fail(c.status());
        return -1;
    }
    return int(*c);
}

int Dataset::orderEntryNo()
{
    if (!d_->requireOpen() || !d_->settled())
        return -1;
    if (d_->recno == 0)
        return 0;
    if (!d_->listCursor)
        return int(d_->recno);
    // Held over both the search and keyNo(), so the position is counted in the same state of the
    // index in which the entry was found.
    NsxReadScope hold(*d_->nsx);
    NsxStatus s = hold.status();
    if (s)
        s = d_->listCursor->gotoEntry(d_->currentKey(), d_->recno);
    if (!s) {
        d_->fail(s);
        return -1;
    }
    // The current row has no entry under its key, as when a FOR expression leaves it out: 0, like
    // having no row, and not an error.
    if (!d_->listCursor->found())
        return 0;
    auto n = d_->listCursor->keyNo();
    if (!n) {
        d_->fail(n.status());
        return -1;
    }
    return int(*n);
}

bool Dataset::readRowNumbers(std::vector<uint32_t> &recnos)
{
    if (!d_->requireOpen() || !d_->settled())
        return false;
    if (Status st = d_->rowNumbers(recnos); !st)
        return d_->fail(st);
    return true;
}

QString Dataset::rowField(const ListRow &row, int index)
{
    // The size test keeps a ListRow that was never filled from being read past its end.
    if (index < 0 || size_t(index) >= d_->layout().fields.size() || row.record.size() < qsizetype(d_->layout().recordLength)) {
        d_->report(Status::invalidArgument(d_->path(), QStringLiteral("no column %1").arg(index)));
        return QString();
    }
    const FieldInfo &f = d_->layout().fields[size_t(index)];
    // A ListRow carries only the record's bytes, so memo text is fetched here, when the field is
    // asked for.
    if (f.isMemo()) {
        auto memo = d_->storedMemo(row.record.constData(), f, row.recno);
        if (!memo) {
            d_->report(memo.status());
            return QString();
        }
        return cp949::decode(*memo);
    }
    return plainFieldText(f, row.record.constData());
}

Dataset::ChangeStamp Dataset::changeStamp()
{
    ChangeStamp st;
    // The low bit holds the deleted setting, the rest the view serial: serial 5 gives 11 with
    // deleted rows hidden and 10 with them shown.
    st.view = (d_->viewSerial << 1) | (d_->deletedHidden() ? 1 : 0);
    st.writes = d_->writes;
    if (d_->dbf) {
        // A deferred append gets its record number first, so that the count below includes it. A
        // failure here or in the look is kept in lastError and the stamp is still made.
        if (Status settle = d_->settleAppend(); !settle)
            d_->lastError = settle;
        if (Status look = d_->lookAtIntents(); !look)
            d_->lastError = look;
        auto c = d_->dbf->recordCount();
        // If the count cannot be read, the last known one stands in, so the failure does not pass
        // for an emptied table.
        st.records = c ? *c : d_->dbf->knownCount();
        if (d_->nsx) {
            d_->nsx->refresh();
            st.index = d_->nsx->generation();
        }
    }
    return st;
}

uint64_t Dataset::recordsRead() const { return d_->dbf ? d_->dbf->recordsRead() : 0; }

} // namespace dq::xbase
