// The index of a table: tags, orders, seeks, scopes and counts.

#include "DatasetImpl.h"

namespace dq::xbase {

// A look at a tag's keys without moving the row: the tag's number, or -1 (the failure
// told). A row a dead writer stored without its keys gets them first.
int Dataset::Impl::tagForKeyLook(const QString &tag)
{
    lastError = Status::ok();
    if (!requireOpen())
        return -1;
    // With no index open, t stays -1, so a table without an index fails with the same message as
    // an unknown tag.
    const int t = nsx ? nsx->findTag(tag) : -1;
    if (t < 0) {
        fail(Status::invalidArgument(dbf->path(), QStringLiteral("the index has no tag %1").arg(tag)));
        return -1;
    }
    // The current row's pending change is stored before the look, so that the tag is read with
    // that change made. The intent log is looked at only if the store succeeded, and both failures
    // leave by the one exit below.
    Status st = flushRecord();
    if (st)
        st = lookAtIntents();
    if (!st) {
        fail(st);
        return -1;
    }
    return t;
}

// Called after pack and zap changed the record numbers: the index is rebuilt here.
Status Dataset::Impl::afterRestructure()
{
    if (!nsx)
        return Status::ok();
    // Raised before the rebuild, so the view counts as changed even when the rebuild fails.
    ++viewSerial;
    return rebuildIndex();
}

// Cursors for the current order, with the scope.
void Dataset::Impl::makeCursors()
{
    // Both cursors go first, so order 0, a missing index or an order past the last tag leaves them
    // null together. The rest of the class reads a null cursor as "no index order". Orders count
    // from 1 and tags from 0: order 1 walks tag 0.
    cursor.reset();
    listCursor.reset();
    if (order <= 0 || !nsx || order > nsx->tagCount())
        return;
    cursor = std::make_unique<NsxCursor>(*nsx, order - 1);
    listCursor = std::make_unique<NsxCursor>(*nsx, order - 1);
    // Both cursors get the same bounds, so the row's walk and the lists' walks cover the same
    // entries.
    cursor->setScope(scopeLow, scopeHigh);
    listCursor->setScope(scopeLow, scopeHigh);
}

Status Dataset::Impl::rebuildIndex()
{
    // Rows still waiting in the write-behind go to the file before the count is taken and the rows
    // are read for the build.
    if (Status st = dbf->flushWriteBehind(); !st)
        return st;
    auto count = dbf->recordCount();
    if (!count)
        return count.status();
    ChunkedRecords records(*dbf, *count);
    // The build is the argument, so it has run by the time outcome() looks at the read error. A
    // failed read hands the build a null record, and outcome() then reports that read's error
    // instead of whatever the build made of it.
    return records.outcome(nsx->rebuildAll(records.source()));
}

Status Dataset::Impl::requireIndexWork(const char *what)
{
    if (!dbf->exclusive())
        return Status::invalidArgument(dbf->path(), QStringLiteral("%1 needs the table opened exclusively").arg(QLatin1String(what)));
    if (dbf->readOnly())
        return Status::readOnly(dbf->path());
    return Status::ok();
}

// The bytes a seek compares for the current tag: code page 949 text for character keys,
// the key encodings of numbers, dates (YYYYMMDD) and logicals (T/F).
Result<QByteArray> Dataset::Impl::seekBytes(const QString &text, int tag)
{
    // Without a tag the current order is meant, so such a caller must have made sure that there is
    // one: seekKey() and setScope() both test the cursor first.
    const NsxTagInfo info = nsx->tagInfo(tag >= 0 ? tag : order - 1);
    switch (info.keyType) {
    case NsxKeyType::Character: {
        qsizetype bad = -1;
        auto bytes = cp949::tryEncode(text, &bad);
        if (!bytes)
            return Status::invalidArgument(nsx->path(), cp949::EncodeError(text, bad).message());
        // Text longer than the key is cut to its length: for a key of 10 bytes, 14 bytes of text
        // become the first 10. Shorter text stays short here, and callers that want a whole key
        // pad it themselves.
        return bytes->left(info.keyLength);
    }
    case NsxKeyType::Numeric: {
        bool ok = false;
        const double v = text.trimmed().toDouble(&ok);
        if (!ok)
            return Status::invalidArgument(nsx->path(), QStringLiteral("tag %1 takes a number, not \"%2\"").arg(info.name, text));
        return nsxNumberKey(v);
    }
    case NsxKeyType::Date: {
        const QString t = text.trimmed();
        // Empty text is let through and becomes the key of a blank date, eight blanks. Other text
        // must be eight characters and a real day: 20240230 is refused.
        if (!t.isEmpty() && (t.size() != 8 || !QDate::fromString(t, QStringLiteral("yyyyMMdd")).isValid()))
            return Status::invalidArgument(nsx->path(), QStringLiteral("tag %1 takes a date as YYYYMMDD, not \"%2\"").arg(info.name, text));
        return nsxDateKey(t.isEmpty() ? QByteArray(8, ' ') : t.toLatin1());
    }
    case NsxKeyType::Logical: {
        const QString t = text.trimmed().toUpper();
        // This case never fails: "true" and "yes" give T, while everything else, including "1" and
        // empty text, gives F.
        return QByteArray(1, (t.startsWith(QLatin1Char('T')) || t.startsWith(QLatin1Char('Y'))) ? 'T' : 'F');
    }
    }
    return QByteArray();
}

// Makes a row already read the current one, without touching the file. Pending changes and memos
// of the row before are dropped, so a caller must have stored them first, as seekKey() does with
// flushRecord().
void Dataset::Impl::takeRow(uint32_t r, const QByteArray &rec)
{
    buffer = rec;
    original = rec;
    storeFailed = false;
    recno = r;
    dirty = false;
    isNew = false;
    appendDeferred = false;
    pendingMemos.clear();
    eof = bof = false;
}

// Stands on the first row not hidden at or after the place the key text leads to.
bool Dataset::Impl::seekKey(const QString &text, bool exact)
{
    lastError = Status::ok();
    // Cleared ahead of the early returns, so found() does not repeat the answer of an earlier seek
    // after this one fails.
    found = false;
    if (!requireOpen())
        return false;
    if (!cursor)
        return fail(Status::invalidArgument(dbf->path(), QStringLiteral("a seek needs an index order")));
    if (Status st = flushRecord(); !st)
        return fail(st);
    if (Status st = lookAtIntents(); !st)
        return fail(st);
    auto bytes = seekBytes(text);
    if (!bytes) {
        // Text that cannot be made a key leaves the dataset without a row, at the end. The
        // failures above this point return without calling setNoRow().
        setNoRow(true, false);
        return fail(bytes.status());
    }
    const NsxTagInfo info = nsx->tagInfo(order - 1);
    QByteArray wanted = *bytes;
    // An exact seek compares whole keys, so short text is filled up with the tag's trail byte:
    // "KIM" for a key of 10 bytes gets 7 of them.
    if (exact && wanted.size() < info.keyLength)
        wanted.append(QByteArray(info.keyLength - wanted.size(), char(nsxTrailByte(info.keyType))));
    // Held until the function returns, so the index cannot change between finding an entry,
    // reading its row and stepping to the next.
    NsxReadScope hold(*nsx);
    if (!hold.status())
        return fail(hold.status());
    NsxStatus s = exact ? cursor->seekExact(wanted, true) : cursor->seek(wanted, true);
    QByteArray rec;
    while (s && cursor->valid()) {
        const uint32_t r = cursor->recno();
        if (Status st = readStepRecord(r, rec); !st)
            return fail(st);
        // The entry is checked against the row just read before the row is used, so a row that
        // fails the check never becomes the current one.
        if (Status st = checkEntry(cursor->key(), r, rec); !st)
            return fail(st);
        auto v = visible(rec.constData(), r);
        if (!v)
            return fail(v.status());
        if (*v)
            break;
        // A hidden row is stepped over, which can lead away from the text sought. With "AB1"
        // hidden and "AC1" next, a seek for "AB" stops on "AC1", and the match below is judged on
        // that entry.
        s = cursor->next();
    }
    if (!s)
        return fail(s);
    // Past the last entry there is nothing to stand on, so a soft seek ends without a row here
    // too.
    if (!cursor->valid()) {
        setNoRow(true, false);
        return false;
    }
    const QByteArray key = cursor->key();
    const bool match = exact ? sameKey(key, wanted) : startsWithKey(wanted, key);
    // With softSeek the nearest row is taken although the seek returns false. False therefore does
    // not by itself mean that there is no current row.
    if (!match && !env->softSeek) {
        setNoRow(true, false);
        return false;
    }
    takeRow(cursor->recno(), rec);
    // Noted after takeRow(), because the entry counts only while its record number equals recno.
    // The next step of a walk can then start from the entry's key.
    noteEntry(key, cursor->recno());
    found = match;
    return match;
}

Result<int> Dataset::Impl::keyCountImpl()
{
    if (Status st = flushRecord(); !st)
        return st;
    // Without an order the rows are counted from the table: by the record count alone when nothing
    // is hidden, otherwise by a scan.
    if (!cursor) {
        if (!nothingHidden())
            return countVisible();
        auto c = dbf->recordCount();
        if (!c)
            return c.status();
        return int(*c);
    }
    if (nothingHidden()) {
        auto n = listCursor->keyCount();
        if (!n)
            return n.status();
        return int(*n);
    }
    auto map = visibleMap();
    if (!map)
        return map.status();
    // The map has one byte per record number, 1 for a visible row. Without a scope its ones are
    // the answer, and the index need not be walked.
    if (scopeLow.isEmpty() && scopeHigh.isEmpty())
        return int(std::count(map->begin(), map->end(), uint8_t(1)));
    NsxReadScope hold(*nsx);
    if (!hold.status())
        return hold.status();
    int n = 0;
    NsxStatus s = listCursor->first();
    while (s && listCursor->valid()) {
        // isSet() is false past the end of the map, so an entry for a row added after the map was
        // made is not counted.
        n += isSet(*map, listCursor->recno()) ? 1 : 0;
        s = listCursor->next();
    }
    if (!s)
        return s;
    return n;
}

Result<int> Dataset::Impl::keyNoImpl()
{
    // 0 means the row has no place: there is no current row, it is hidden, or its entry is missing
    // or out of scope. Failures travel in the Result and become -1 in keyNo().
    if (recno == 0)
        return 0;
    if (Status st = flushRecord(); !st)
        return st;
    if (!cursor) {
        if (nothingHidden())
            return int(recno);
        auto map = visibleMap();
        if (!map)
            return map.status();
        if (!isSet(*map, recno))
            return 0;
        // The map is indexed by record number, hence the + 1 to take in the row itself. At record
        // 5 with only row 2 hidden, rows 1, 3, 4 and 5 count and the answer is 4.
        return int(std::count(map->begin(), map->begin() + recno + 1, uint8_t(1)));
    }
    NsxReadScope hold(*nsx);
    if (!hold.status())
        return hold.status();
    // Built from the row as last read or stored, which after the flush above is what the index
    // should hold for it.
    const QByteArray key = currentKey();
    if (nothingHidden()) {
        NsxStatus s = listCursor->gotoEntry(key, recno);
        if (!s)
            return s;
        // An entry outside the scope has no number even though the index holds it.
        if (!listCursor->found() || scopeSide(*listCursor, key) != 0)
            return 0;
        auto n = listCursor->keyNo();
        if (!n)
            return n.status();
        return int(*n);
    }
    auto map = visibleMap();
    if (!map)
        return map.status();
    if (!isSet(*map, recno))
        return 0;
    int n = 0;
    NsxStatus s = listCursor->first();
    while (s && listCursor->valid()) {
        const uint32_t r = listCursor->recno();
        n += isSet(*map, r) ? 1 : 0;
        // Reached after the row itself was counted, so n is already its number counted from 1. The
        // key is compared as well as the record number, so an entry of this row under another key
        // does not end the walk.
        if (r == recno && sameKey(listCursor->key(), key))
            return n;
        s = listCursor->next();
    }
    if (!s)
        return s;
    return 0;
}

// ---- index ----------------------------------------------------------------------------------------

QString Dataset::indexPath() const { return indexPathOf(d_->path()); }

bool Dataset::indexExists() const
{
    // While the table is open the answer is whether this dataset has an index open, whatever lies
    // on disk. Only a closed table is judged by the file.
    if (d_->dbf)
        return d_->nsx != nullptr;
    return QFileInfo::exists(indexPath());
}

int Dataset::tagCount() const { return d_->nsx ? d_->nsx->tagCount() : 0; }

const Status &Dataset::indexDamage() const { return d_->indexDamage; }

QString Dataset::tagName(int order) const
{
    if (order < 1 || order > tagCount())
        return QString();
    return d_->nsx->tagInfo(order - 1).name;
}

QString Dataset::tagExpression(int order) const
{
    if (order < 1 || order > tagCount())
        return QString();
    return d_->nsx->tagInfo(order - 1).keyExpr;
}

bool Dataset::tagDescending(int order) const { return order >= 1 && order <= tagCount() && d_->nsx->tagInfo(order - 1).descending; }

bool Dataset::createTag(const QString &name, const QString &keyExpr, bool descending)
{
    if (!d_->requireOpen())
        return false;
    if (Status st = d_->requireIndexWork("building a tag"); !st)
        return d_->fail(st);
    if (Status st = d_->flushRecord(); !st)
        return d_->fail(st);
    if (Status st = d_->dbf->flushWriteBehind(); !st)
        return d_->fail(st);
    auto count = d_->dbf->recordCount();
    if (!count)
        return d_->fail(count.status());
    const QString path = indexPath();
    bool created = false;
    if (!d_->nsx) {
        // A file that exists although no index is open was not opened with the table, so it is
        // left alone rather than written over.
        if (QFileInfo::exists(path))
            return d_->fail(Status::inUse(path, QStringLiteral("the index file appeared after the table was opened")));
        auto f = NsxFile::create(path, nsxFieldsOf(d_->layout()), d_->indexOptions());
        if (!f)
            return d_->fail(f.status());
        d_->nsx = std::move(*f);
        created = true;
    }
    ChunkedRecords records(*d_->dbf, *count);
    if (const Status st = records.outcome(d_->nsx->createTag(NsxTagSpec{name, keyExpr, descending, false}, records.source())); !st) {
        // Only an index file made by this call is taken back, closed first and then removed. An
        // index that was there before stays open when the new tag fails.
        if (created) {
            d_->dropIndex();
            QFile::remove(path);
        }
        return d_->fail(st);
    }
    // Set only once the tag is built, so the table's header does not announce an index whose
    // building failed.
    if (Status st = d_->dbf->setProductionIndexFlag(true); !st)
        return d_->fail(st);
    ++d_->viewSerial;
    return true;
}

bool Dataset::buildIndex(const std::vector<NsxTagSpec> &defs)
{
    if (!d_->requireOpen())
        return false;
    if (Status st = d_->requireIndexWork("building an index"); !st)
        return d_->fail(st);
    const QString path = indexPath();
    if (d_->nsx || QFileInfo::exists(path))
        return d_->fail(Status::invalidArgument(path, QStringLiteral("the index file exists already")));
    if (Status st = d_->flushRecord(); !st)
        return d_->fail(st);
    if (Status st = d_->dbf->flushWriteBehind(); !st)
        return d_->fail(st);
    auto count = d_->dbf->recordCount();
    if (!count)
        return d_->fail(count.status());
    ChunkedRecords records(*d_->dbf, *count);
    if (Status st = records.outcome(NsxFile::buildFile(path, nsxFieldsOf(d_->layout()), defs, records.source())); !st)
        return d_->fail(st);
    // buildFile() only writes the file; opening it here makes it this dataset's index.
    if (Status st = d_->openIndex(); !st)
        return d_->fail(st);
    if (Status st = d_->dbf->setProductionIndexFlag(true); !st)
        return d_->fail(st);
    ++d_->viewSerial;
    return true;
}

bool Dataset::deleteIndex()
{
    if (!d_->requireOpen())
        return false;
    if (Status st = d_->requireIndexWork("deleting the index"); !st)
        return d_->fail(st);
    if (Status st = d_->flushRecord(); !st)
        return d_->fail(st);
    // Taken before dropIndex(), after which the open index can no longer be asked for its path.
    const QString path = d_->nsx ? d_->nsx->path() : indexPath();
    d_->dropIndex();
    // A file that is already gone is no failure; the flag in the table's header is still cleared.
    if (QFileInfo::exists(path) && !QFile::remove(path))
        return d_->fail(Status::ioError(path, QStringLiteral("the index file cannot be removed")));
    if (Status st = d_->dbf->setProductionIndexFlag(false); !st)
        return d_->fail(st);
    return true;
}

bool Dataset::reindex()
{
    if (!d_->requireOpen())
        return false;
    if (Status st = d_->requireIndexWork("reindexing"); !st)
        return d_->fail(st);
    if (!d_->nsx)
        return d_->fail(Status::notFound(indexPath(), QStringLiteral("the table has no index")));
    if (Status st = d_->flushRecord(); !st)
        return d_->fail(st);
    ++d_->viewSerial;
    if (Status st = d_->rebuildIndex(); !st)
        return d_->fail(st);
    d_->indexDamage = Status::ok(); // every tag built from the rows as they are
    return true;
}

// ---- seeking and scopes ------------------------------------------------------------------------

bool Dataset::seek(const QString &keyText) { return d_->seekKey(keyText, false); }
bool Dataset::seekExact(const QString &keyText) { return d_->seekKey(keyText, true); }
bool Dataset::found() const { return d_->found; }

bool Dataset::holdsKey(const QString &tag, const QString &keyText, bool *held)
{
    *held = false;
    // The return value tells whether the look worked, and *held whether the key is there. A
    // missing key is therefore true with *held false.
    const int t = d_->tagForKeyLook(tag);
    if (t < 0)
        return false;
    auto bytes = d_->seekBytes(keyText, t);
    if (!bytes)
        return d_->fail(bytes.status());
    const NsxTagInfo info = d_->nsx->tagInfo(t);
    QByteArray wanted = *bytes;
    if (wanted.size() < info.keyLength)
        wanted.append(QByteArray(info.keyLength - wanted.size(), char(nsxTrailByte(info.keyType))));
    NsxReadScope hold(*d_->nsx);
    if (!hold.status())
        return d_->fail(hold.status());
    // A cursor of its own, so neither the current row nor the scope of the current order has a
    // part in the look.
    NsxCursor probe(*d_->nsx, t);
    if (NsxStatus s = probe.seekExact(wanted, true); !s)
        return d_->fail(s);
    *held = probe.valid() && sameKey(probe.key(), wanted);
    return true;
}

bool Dataset::holdIndexReads(IntentLook look)
{
    d_->lastError = Status::ok();
    if (!d_->requireOpen())
        return false;
    // Without an index nothing is held or counted, and releaseIndexReads() does nothing either, so
    // callers can pair the two regardless.
    if (!d_->nsx)
        return true;
    // The look a read would make, once: while the hold lasts nobody can change the index,
    // and a row another user stores meanwhile waits with its keys for the lock.
    if (d_->indexReadHolds == 0 && look != IntentLook::AfterClaim)
        if (Status st = look == IntentLook::Whole ? d_->repairAtOpen() : d_->lookAtIntents(); !st)
            return d_->fail(st);
    if (NsxStatus s = d_->nsx->beginRead(); !s)
        return d_->fail(s);
    // Counted only once the lock is held, so a hold that failed must not be released. Holds nest:
    // each takes the lock once and needs its own release.
    ++d_->indexReadHolds;
    return true;
}

void Dataset::releaseIndexReads()
{
    if (!d_->nsx || d_->indexReadHolds == 0)
        return;
    --d_->indexReadHolds;
    d_->nsx->endRead();
}

bool Dataset::readKeys(const QString &tag, const QString &low, const QString &high, int count,
                       std::vector<QByteArray> &keys, bool *more)
{
    if (more)
        *more = false;
    const int t = d_->tagForKeyLook(tag);
    if (t < 0)
        return false;
    QByteArray lo, hi;
    for (auto [text, bytes] : {std::pair{&low, &lo}, std::pair{&high, &hi}}) {
        if (text->isEmpty())
            continue;
        auto b = d_->seekBytes(*text, t);
        if (!b)
            return d_->fail(b.status());
        *bytes = *b;
    }
    // Comes after both bounds were converted, so bad text fails even when no keys are asked for.
    if (count <= 0)
        return true;
    NsxReadScope hold(*d_->nsx);
    if (!hold.status())
        return d_->fail(hold.status());
    NsxCursor walk(*d_->nsx, t);
    walk.setScope(lo, hi);
    NsxStatus s = walk.first();
    for (int got = 0; s && walk.valid(); s = walk.next()) {
        // One entry past the count is looked at to answer *more. With count 3 and five keys, three
        // are added and the fourth sets it; with exactly three keys the walk ends first and it
        // stays false. Keys are appended to what the vector already holds.
        if (got == count) {
            if (more)
                *more = true;
            break;
        }
        keys.push_back(walk.key());
        ++got;
    }
    if (!s)
        return d_->fail(s);
    return true;
}

bool Dataset::lastKey(const QString &tag, QString *key)
{
    key->clear();
    const int t = d_->tagForKeyLook(tag);
    if (t < 0)
        return false;
    NsxReadScope hold(*d_->nsx);
    if (!hold.status())
        return d_->fail(hold.status());
    NsxCursor walk(*d_->nsx, t);
    if (NsxStatus s = walk.last(); !s)
        return d_->fail(s);
    // A tag without entries is a success with an empty key.
    if (walk.valid())
        *key = cp949::decode(walk.key());
    return true;
}

bool Dataset::setScope(const QString &prefix) { return setScope(prefix, prefix); }

bool Dataset::setScope(const QString &low, const QString &high)
{
    if (!d_->requireOpen())
        return false;
    if (!d_->cursor)
        return d_->fail(Status::invalidArgument(d_->dbf->path(), QStringLiteral("a scope needs an index order")));
    // Both bounds are converted before anything changes, so text that cannot be a key leaves the
    // old scope in force. An empty text leaves its side open.
    QByteArray lo, hi;
    if (!low.isEmpty()) {
        auto b = d_->seekBytes(low);
        if (!b)
            return d_->fail(b.status());
        lo = *b;
    }
    if (!high.isEmpty()) {
        auto b = d_->seekBytes(high);
        if (!b)
            return d_->fail(b.status());
        hi = *b;
    }
    // The pending change is stored while the old scope still stands, before the move below
    // replaces the current row.
    if (Status st = d_->flushRecord(); !st)
        return d_->fail(st);
    d_->scopeLow = lo;
    d_->scopeHigh = hi;
    d_->cursor->setScope(lo, hi);
    d_->listCursor->setScope(lo, hi);
    ++d_->viewSerial;
    // Only a failed move counts here. A scope without visible rows still returns true.
    if (auto moved = d_->moveTo(Move::First); !moved)
        return d_->fail(moved.status());
    return true;
}

void Dataset::clearScope()
{
    // Returns before viewSerial is raised, so clearing a scope that is not set does not count as a
    // change of view.
    if (d_->scopeLow.isEmpty() && d_->scopeHigh.isEmpty())
        return;
    d_->scopeLow.clear();
    d_->scopeHigh.clear();
    // makeCursors() makes and drops the two cursors together, so testing one is enough. Unlike
    // setScope(), this leaves the current row where it is.
    if (d_->cursor) {
        d_->cursor->clearScope();
        d_->listCursor->clearScope();
    }
    ++d_->viewSerial;
}

bool Dataset::hasScope() const { return !d_->scopeLow.isEmpty() || !d_->scopeHigh.isEmpty(); }

int Dataset::keyCount()
{
    if (!d_->requireOpen() || !d_->settled())
        return -1;
    auto n = d_->keyCountImpl();
    if (!n) {
        d_->fail(n.status());
        // Failures are told as -1, because 0 is a proper count for a table or scope with nothing
        // visible.
        return -1;
    }
    return *n;
}

int Dataset::keyNo()
{
    if (!d_->requireOpen() || !d_->settled())
        return -1;
    auto n = d_->keyNoImpl();
    if (!n) {
        d_->fail(n.status());
        return -1;
    }
    return *n;
}

} // namespace dq::xbase
