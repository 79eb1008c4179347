// Moves in record or index order: the cursor point and the rows it visits.

#include "DatasetImpl.h"

namespace dq::xbase {

// Reads the row an index entry (or a record-order step) leads to. In an index order an
// entry beyond the table's rows means the index is out of step with the table: reported
// as damage of the index file, which the openers rebuild.
Status Dataset::Impl::readStepRecord(uint32_t r, QByteArray &rec)
{
    Status st = dbf->readRecord(r, rec);
    if (!st && nsx && order > 0 && st.code() == Status::Code::InvalidArgument && r > dbf->knownCount())
        return Status::corruption(nsx->path(), QStringLiteral("tag %1 holds record %2; the table has %3 records")
                                                   .arg(nsx->tagInfo(order - 1).name)
                                                   .arg(r)
                                                   .arg(dbf->knownCount()));
    return st;
}

void Dataset::Impl::noteEntry(const QByteArray &key, uint32_t r)
{
    copyInto(entryKey, key); // into its own bytes: the cursor's key changes in place at the next step
    entryRec = r;
    entryOrder = order;
    entryWrites = writes;
}

// Where a walk from the current row starts: the entry it was reached by, else its key.
QByteArray Dataset::Impl::walkKey() const
{
    if (entryRec != 0 && entryRec == recno && entryOrder == order && entryWrites == writes)
        return entryKey;
    return currentKey();
}

// Another user is changing row r: its record lock or the table lock is held elsewhere.
bool Dataset::Impl::changingElsewhere(uint32_t r)
{
    if (dbf->exclusive() || tableLocked || lockedRecords.count(r))
        return false;
    // The row's lock byte lies inside the table lock's range in every scheme, so one
    // probe of that byte sees another user's record lock and table lock alike. Probing
    // the whole table range would take in this dataset's own record locks on other rows:
    // the probe lock would replace them and its release would drop them.
    const Locker::Range row = dbf->locker().recordRange(r);
    return dbf->diskFile().isLockedByOther(row.offset, row.length, DiskFile::LockKind::Shared);
}

// Row r was reached by the entry `key` of the current tag; rec is its record. A record
// whose key is not the entry's means the index is out of step with the table: walking on
// from either key would visit rows again or skip them. Not damage while another user is
// writing the row (record first, index next, its lock held throughout), nor when a fresh
// look finds the row or the entry changed meanwhile (rec then holds the row as it is).
Status Dataset::Impl::checkEntry(const QByteArray &key, uint32_t r, QByteArray &rec)
{
    if (nsx->keyMatches(order - 1, rec.constData(), key) || changingElsewhere(r))
        return Status::ok();
    if (NsxStatus s = nsx->recheck(); !s)
        return s;
    if (Status st = readStepRecord(r, rec); !st)
        return st;
    if (sameKey(nsx->keyOf(order - 1, rec.constData()), key) || changingElsewhere(r))
        return Status::ok();
    NsxCursor probe(*nsx, order - 1);
    if (NsxStatus s = probe.gotoEntry(key, r); !s)
        return s;
    if (!probe.found())
        return Status::ok();
    const NsxTagInfo info = nsx->tagInfo(order - 1);
    return Status::corruption(nsx->path(), QStringLiteral("tag %1 lists record %2 under a key the record does not hold "
                                                           "(the index is out of step with the table)")
                                               .arg(info.name)
                                               .arg(r));
}

// -1: before the scope in the walking order, 0: inside, 1: after it.
int Dataset::Impl::scopeSide(const NsxCursor &c, const QByteArray &key) const
{
    const auto *k = reinterpret_cast<const uint8_t *>(key.constData());
    const bool below = !scopeLow.isEmpty()
                       && nsxComparePrefix(reinterpret_cast<const uint8_t *>(scopeLow.constData()), size_t(scopeLow.size()), k, size_t(key.size())) > 0;
    const bool above = !scopeHigh.isEmpty()
                       && nsxComparePrefix(reinterpret_cast<const uint8_t *>(scopeHigh.constData()), size_t(scopeHigh.size()), k, size_t(key.size())) < 0;
    if (!below && !above)
        return 0;
    return (below != c.descending()) ? -1 : 1;
}

Result<uint32_t> Dataset::Impl::at(NsxCursor &c, const NsxStatus &s)
{
    if (!s)
        return s;
    return c.valid() ? c.recno() : 0u;
}

// Places c on the entry next to (key, recno) in the walking order, forward or backward,
// whether or not that entry is in the tag (a row changed or appended elsewhere, a row
// reached by go()). Result: the record number there, 0 when there is none in the scope.
Result<uint32_t> Dataset::Impl::neighbour(NsxCursor &c, const QByteArray &key, uint32_t recno, bool forward)
{
    const bool desc = c.descending();
    if (c.valid() && c.recno() == recno && sameKey(c.key(), key))
        return at(c, forward ? c.next() : c.prior());
    NsxStatus s = c.gotoEntry(key, recno);
    if (!s)
        return s;
    if (c.found() && c.valid()) {
        s = forward ? c.next() : c.prior();
    } else if (!c.valid()) {
        // Nothing beside the place on the side gotoEntry looked: it lies at one end.
        s = c.first();
        if (!s || !c.valid())
            return at(c, s);
        if (tagAfter(c.key(), c.recno(), key, recno, desc))
            return forward ? c.recno() : 0u;
        if (forward)
            return 0u;
        s = c.last();
    } else if (tagAfter(c.key(), c.recno(), key, recno, desc) != forward) {
        s = forward ? c.next() : c.prior();
    }
    if (!s)
        return s;
    if (!c.valid())
        return 0u;
    // gotoEntry does not know the scope: settle inside it.
    const int side = scopeSide(c, c.key());
    if (side == 0)
        return c.recno();
    if (forward && side < 0)
        return at(c, c.first());
    if (!forward && side > 0)
        return at(c, c.last());
    return 0u;
}

// One step in record order, 0 past either end.
Result<uint32_t> Dataset::Impl::recordStep(uint32_t from, bool forward)
{
    if (!forward)
        return from > 1 ? from - 1 : 0u;
    uint32_t count = dbf->knownCount();
    if (from + 1 > count) {
        auto c = dbf->recordCount();
        if (!c)
            return c.status();
        count = *c;
    }
    return from + 1 <= count ? from + 1 : 0u;
}

//
// The next record number in the current order, 0 when there is none. Order 0 is the
// record order; an index order walks its tag here (Next and Prior from the entry the
// cursor stands on). Visibility is checked by the caller.
Result<uint32_t> Dataset::Impl::step(Move m, uint32_t from)
{
    if (cursor) {
        switch (m) {
        case Move::First: return at(*cursor, cursor->first());
        case Move::Last: return at(*cursor, cursor->last());
        case Move::Next: return cursorStep(*cursor, true);
        case Move::Prior: return cursorStep(*cursor, false);
        }
    }
    switch (m) {
    case Move::First: {
        auto c = dbf->recordCount();
        if (!c)
            return c.status();
        return *c > 0 ? 1u : 0u;
    }
    case Move::Last: {
        auto c = dbf->recordCount();
        if (!c)
            return c.status();
        return *c;
    }
    case Move::Next: {
        uint32_t count = dbf->knownCount();
        if (from + 1 > count) {
            auto c = dbf->recordCount();
            if (!c)
                return c.status();
            count = *c;
        }
        return from + 1 <= count ? from + 1 : 0u;
    }
    case Move::Prior:
        return from > 1 ? from - 1 : 0u;
    }
    return 0u;
}

RecordView Dataset::Impl::viewOf(const char *data, uint32_t r)
{
    RecordView v;
    v.data = data;
    v.recno = r;
    if (smt)
        v.memo = [this, data, r](int index) { return storedMemo(data, layout().fields[size_t(index)], r); };
    return v;
}

Result<bool> Dataset::Impl::visible(const char *data, uint32_t r)
{
    if (deletedHidden() && data[0] == '*')
        return false;
    if (!query)
        return true;
    return query->test(viewOf(data, r));
}

// Moves to the first visible row from `m`, loading it. Result: whether a row was found.
Result<bool> Dataset::Impl::seekVisible(Move m, uint32_t from)
{
    // One index lock for the whole walk, taken at the first step the cursor cannot serve
    // from the entries it read ahead.
    std::optional<NsxReadScope> hold;
    const auto lockIndex = [&]() -> Status {
        if (cursor && !hold)
            hold.emplace(*nsx);
        return hold ? Status(hold->status()) : Status::ok();
    };
    const Move onward = (m == Move::First || m == Move::Next) ? Move::Next : Move::Prior;
    // In an index order a step from the current row starts at its entry, found again by
    // its key when the cursor stands elsewhere.
    const bool fromRow = cursor && from != 0 && (m == Move::Next || m == Move::Prior);
    QByteArray fromKey = fromRow ? walkKey() : QByteArray();
    Result<uint32_t> r = 0u;
    if (fromRow && cursor->valid() && cursor->recno() == from && sameKey(cursor->key(), fromKey)
        && cursor->aheadReady(m == Move::Next)) {
        r = cursorStep(*cursor, m == Move::Next);
    } else {
        if (Status st = lockIndex(); !st)
            return st;
        r = fromRow ? neighbour(*cursor, fromKey, from, m == Move::Next) : step(m, from);
    }
    // The row is read into rowRead, which is then swapped with the buffer: the row's bytes
    // are read once and copied nowhere, and the arrays keep their storage from row to row.
    QByteArray &rec = rowRead;
    while (r && *r != 0) {
        if (Status st = readStepRecord(*r, rec); !st)
            return st;
        if (cursor)
            if (Status st = checkEntry(cursor->key(), *r, rec); !st)
                return st;
        auto v = visible(rec.constData(), *r);
        if (!v)
            return v.status();
        if (*v) {
            std::swap(buffer, rec);
            original = buffer;
            recno = *r;
            dirty = false;
            storeFailed = false;
            isNew = false;
            appendDeferred = false;
            pendingMemos.clear();
            if (cursor) {
                fromKey.clear(); // lets go of entryKey's bytes, which noteEntry() overwrites
                noteEntry(cursor->key(), *r);
            }
            return true;
        }
        if (cursor && !hold && !cursor->aheadReady(onward == Move::Next))
            if (Status st = lockIndex(); !st)
                return st;
        r = step(onward, *r);
    }
    if (!r)
        return r.status();
    return false;
}

// Moves and reports whether a row is current afterwards; a failure is a read error.
Result<bool> Dataset::Impl::moveTo(Move m)
{
    if (!dbf)
        return Status::invalidArgument(path(), QStringLiteral("the table is not open"));
    if (Status st = flushRecord(); !st)
        return st;
    if ((m == Move::Next || m == Move::Prior) && recno == 0) {
        eof = bof = true;
        return false;
    }
    auto found = seekVisible(m, recno);
    if (!found)
        return found.status();
    if (*found) {
        eof = bof = false;
        return true;
    }
    switch (m) {
    case Move::First:
    case Move::Last:
        setNoRow(true, true);
        break;
    case Move::Next: // stays on the last row
        eof = true;
        bof = false;
        break;
    case Move::Prior:
        bof = true;
        eof = false;
        break;
    }
    return false;
}

// A move that finds no row is an answer, not a failure: it leaves no error behind, nor one
// an earlier step left (callers tell a failed move by the error it sets).
bool Dataset::Impl::move(Move m)
{
    lastError = Status::ok();
    if (Status st = lookAtIntents(m == Move::Next || m == Move::Prior); !st)
        return fail(st);
    auto moved = moveTo(m);
    if (!moved)
        return fail(moved.status());
    return *moved;
}

// ---- navigation --------------------------------------------------------------------------------

bool Dataset::first() { return d_->move(Move::First); }
bool Dataset::last() { return d_->move(Move::Last); }
bool Dataset::next() { return d_->move(Move::Next); }
bool Dataset::prior() { return d_->move(Move::Prior); }

bool Dataset::skip(int rows)
{
    if (rows == 0) { // xBase SKIP 0: write pending changes and read the row again
        if (!d_->requireRow())
            return false;
        if (Status st = d_->flushRecord(); !st)
            return d_->fail(st);
        if (Status st = d_->loadRecord(d_->recno); !st)
            return d_->fail(st);
        return true;
    }
    bool ok = true;
    for (int i = 0; i < rows && ok; ++i)
        ok = next();
    for (int i = 0; i > rows && ok; --i)
        ok = prior();
    return ok;
}

bool Dataset::go(uint32_t recno)
{
    if (!d_->requireOpen())
        return false;
    if (Status st = d_->flushRecord(); !st)
        return d_->fail(st);
    // A row within the count already learned exists: in shared use rows are never taken out
    // (pack and zap need the table alone), so only a row beyond it asks the file.
    Result<uint32_t> count = d_->dbf->knownCount();
    if (recno == 0 || recno > *count)
        count = d_->dbf->recordCount();
    if (!count)
        return d_->fail(count.status());
    if (recno == 0 || recno > *count) {
        d_->setNoRow(true, false);
        return d_->fail(Status::invalidArgument(d_->dbf->path(), QStringLiteral("record %1 does not exist (%2 records)").arg(recno).arg(*count)));
    }
    if (Status st = d_->loadRecord(recno); !st)
        return d_->fail(st);
    d_->eof = d_->bof = false;
    return true;
}

bool Dataset::eof() const { return d_->eof; }
bool Dataset::bof() const { return d_->bof; }
uint32_t Dataset::recNo() const
{
    // A deferred append gets its number now (a failure is reported; the row has none yet).
    if (d_->appendDeferred)
        if (Status st = d_->settleAppend(); !st)
            d_->report(st);
    return d_->recno;
}

uint32_t Dataset::recordCount()
{
    if (!d_->dbf)
        return 0;
    if (Status st = d_->settleAppend(); !st)
        d_->report(st);
    auto c = d_->dbf->recordCount();
    if (!c) {
        d_->report(c.status());
        return d_->dbf->knownCount();
    }
    return *c;
}

bool Dataset::setOrder(int order)
{
    if (!d_->requireOpen())
        return false;
    const int tags = d_->nsx ? d_->nsx->tagCount() : 0;
    if (order < 0 || order > tags)
        return d_->fail(Status::notFound(d_->nsx ? d_->nsx->path() : d_->dbf->path(),
                                         QStringLiteral("no index order %1 (%2 tags)").arg(order).arg(tags)));
    d_->order = order;
    d_->scopeLow.clear();
    d_->scopeHigh.clear();
    d_->makeCursors();
    ++d_->viewSerial;
    return true;
}

bool Dataset::setOrder(const QString &tagName)
{
    if (!d_->requireOpen())
        return false;
    if (tagName.trimmed().isEmpty())
        return setOrder(0);
    const int t = d_->nsx ? d_->nsx->findTag(tagName.trimmed()) : -1;
    if (t < 0)
        return d_->fail(Status::notFound(d_->nsx ? d_->nsx->path() : indexPath(), QStringLiteral("no tag named %1").arg(tagName)));
    return setOrder(t + 1);
}

int Dataset::order() const { return d_->order; }

QString Dataset::orderName() const { return d_->order > 0 ? tagName(d_->order) : QString(); }

} // namespace dq::xbase
