/*
 * Implements the public operations of an index file on top of one NsxStore, which holds the
 * descriptor, the cached pages, the tag list and the lock depths. Opening sets options and fields
 * on the store, opens the file, loads the tags under the index lock and then compiles their key
 * expressions. Changes build keys from raw records with those expressions and pass them to the
 * store inside a write batch: beginWrite, the change, failBatch on an error, endWrite. Tags are
 * addressed by their position in the store's tags_ vector, so a position is good only until a tag
 * before it is dropped.
 */
#include "NsxFile.h"

#include "NsxCursor.h"
#include "NsxStore.h"

#include "DiskFile.h"

#include <QFile>

#include <cerrno>
#include <unistd.h>

namespace dq::xbase {

using namespace nsx;

// Takes sole ownership of a store that create() or open() has already opened, so the other methods
// use store_ without checking it.
NsxFile::NsxFile(std::unique_ptr<NsxStore> store) : store_(std::move(store)) {}
// Defined here because destroying the unique_ptr needs the complete NsxStore, which the header
// only declares.
NsxFile::~NsxFile() = default;

NsxResult<std::unique_ptr<NsxFile>> NsxFile::create(const QString &path, std::vector<NsxField> fields,
                                                    const NsxOpenOptions &options)
{
    auto store = std::make_unique<NsxStore>();
    store->options_ = options;
    store->fields_ = std::move(fields);
    NsxStatus s = store->openFile(path, true);
    if (!s)
        return s;
    // The constructor is private, so std::make_unique cannot reach it and the object is made with
    // a plain new.
    return std::unique_ptr<NsxFile>(new NsxFile(std::move(store)));
}

NsxResult<std::unique_ptr<NsxFile>> NsxFile::open(const QString &path, std::vector<NsxField> fields,
                                                  const NsxOpenOptions &options)
{
    auto store = std::make_unique<NsxStore>();
    store->options_ = options;
    store->fields_ = std::move(fields);
    NsxStatus s = store->openFile(path, false);
    if (!s)
        return s;
    // The root header fills the first page, so a shorter file is refused before the lock is taken
    // or a tag is read. A file of exactly one page passes.
    if (store->realSize_ < kPageSize)
        return store->corrupt(QStringLiteral("file is shorter than its root header"));
    // Read the tags under the shared lock so a writer elsewhere is not caught half-way.
    if (!options.exclusive) {
        // An exclusive open skips this, as nobody else can be changing the file.
        const NsxLock::Result r = store->lock_.lock(NsxLock::Mode::Shared, store->timeoutMs_);
        if (r == NsxLock::Result::TimedOut)
            return store->indexLockTimeout();
        // errno still belongs to the failed lock call here, so nothing may be called between the
        // two.
        if (r == NsxLock::Result::Failed)
            return store->ioError(QStringLiteral("index lock"), errno);
    }
    s = store->loadTags();
    // The lock goes before the result is looked at, so a failed load does not leave it held.
    store->lock_.unlock();
    if (!s)
        return s;
    s = store->compileTags();
    if (!s)
        return s;
    return std::unique_ptr<NsxFile>(new NsxFile(std::move(store)));
}

QString NsxFile::path() const { return store_->path_; }
bool NsxFile::isExclusive() const { return store_->options_.exclusive; }
int NsxFile::tagCount() const { return int(store_->tags_.size()); }
// There is no range check, so the caller must pass a valid position. The info is returned by value
// and stays usable after the tag list changes.
NsxTagInfo NsxFile::tagInfo(int tag) const { return store_->tags_[size_t(tag)].info; }
uint64_t NsxFile::generation() const { return store_->gen_; }
uint16_t NsxFile::version() const { return store_->version_; }
NsxFileStamp NsxFile::openStamp() const { return store_->openStamp_; }

int NsxFile::findTag(const QString &name) const
{
    // The wanted name goes through the same tagNameBytes() that createTags() uses for stored
    // names, so a name finds the tag it created whatever that function does to it.
    const QString wanted = QString::fromLatin1(tagNameBytes(name));
    for (size_t i = 0; i < store_->tags_.size(); ++i)
        if (store_->tags_[i].info.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

bool NsxFile::hasKeyExpression(int tag) const
{
    // The range check comes first, which lets keyOf() and keyMatches() take any tag number and
    // treat an unknown one as a tag without an expression.
    return tag >= 0 && tag < tagCount() && store_->tags_[size_t(tag)].expr.has_value();
}

QByteArray NsxFile::keyOf(int tag, const char *record) const
{
    if (!hasKeyExpression(tag))
        return QByteArray();
    return store_->tags_[size_t(tag)].expr->build(record);
}

bool NsxFile::keyMatches(int tag, const char *record, QByteArrayView key) const
{
    if (!hasKeyExpression(tag))
        return true;
    const NsxKeyExpr &expr = *store_->tags_[size_t(tag)].expr;
    // Only full-length keys can match: a 4-byte key against a 10-byte expression is refused here,
    // without building the record's key.
    if (key.size() != expr.length())
        return false;
    uint8_t built[256];
    expr.build(record, built);
    return std::memcmp(built, key.data(), size_t(key.size())) == 0;
}

NsxStatus NsxFile::buildFile(const QString &path, std::vector<NsxField> fields, const std::vector<NsxTagSpec> &defs,
                             const NsxRecordSource &records)
{
    const QString temp = path + QStringLiteral(".BUILDING");
    const QByteArray tempName = QFile::encodeName(temp);
    const QByteArray finalName = QFile::encodeName(path);
    ::unlink(tempName.constData()); // a leftover of an interrupted build
    {
        NsxOpenOptions o;
        o.exclusive = true;
        // f lives only inside this block, so no NsxFile is left on the temporary name when the
        // file is put in place.
        NsxResult<std::unique_ptr<NsxFile>> f = create(temp, std::move(fields), o);
        if (!f)
            return f.status();
        NsxStatus s = (*f)->createTags(defs, records);
        // The data is flushed before the file gets its final name, so the name does not appear
        // ahead of the contents.
        if (s)
            s = (*f)->sync();
        if (!s) {
            // The NsxFile is destroyed first, then its file is removed.
            f->reset();
            ::unlink(tempName.constData());
            return s;
        }
    }
    // link() puts the file in place only if nothing is there yet; a file system without
    // hard links gets a rename after a last look.
    if (::link(tempName.constData(), finalName.constData()) == 0) {
        ::unlink(tempName.constData());
        // After link() both names lead to the same file, so removing the temporary one leaves the
        // index under its final name.
        return NsxStatus::ok();
    }
    // Saved at once, because the calls below may overwrite errno.
    const int err = errno;
    if (err == EEXIST) {
        ::unlink(tempName.constData());
        return NsxStatus::inUse(path);
    }
    // rename() silently replaces an existing target, unlike link(), hence this look for an index
    // that has appeared meanwhile.
    if (::access(finalName.constData(), F_OK) == 0) {
        ::unlink(tempName.constData());
        return NsxStatus::inUse(path);
    }
    if (::rename(tempName.constData(), finalName.constData()) != 0) {
        // Copied before unlink(), which could change errno and hide why the rename failed.
        const int e = errno;
        ::unlink(tempName.constData());
        return NsxStatus::ioError(path, QStringLiteral("rename"), e);
    }
    return NsxStatus::ok();
}

NsxStatus NsxFile::beginWrite() { return store_->beginWrite(); }
NsxStatus NsxFile::endWrite() { return store_->endWrite(); }
NsxStatus NsxFile::beginRead() { return store_->beginRead(); }
void NsxFile::endRead() { store_->endRead(); }

void NsxFile::setWriteHooks(WriteLockHook onLocked, FlushHook beforeFlush, WriteLockHook lookOnLock, FailHook onFailed)
{
    // All four hooks are replaced on each call, so leaving out lookOnLock or onFailed clears one
    // set earlier.
    store_->onWriteLock_ = std::move(onLocked);
    store_->onWriteLockLook_ = std::move(lookOnLock);
    store_->beforeFlush_ = std::move(beforeFlush);
    store_->onBatchFailed_ = std::move(onFailed);
}

void NsxCursor::setReadChangeHook(NsxFile &file, std::function<NsxResult<bool>()> look,
                                  std::function<NsxStatus()> repair)
{
    // This NsxCursor member can reach store_ because NsxFile names the class as a friend. Both
    // functions are replaced together.
    file.store_->onReadChangeLook_ = std::move(look);
    file.store_->onReadChange_ = std::move(repair);
}

NsxStatus NsxFile::replayWrites(const std::vector<NsxWrite> &writes)
{
    NsxStore &st = *store_;
    if (st.writeDepth_ <= 0)
        return NsxStatus::invalidArgument(st.path_, QStringLiteral("a replay needs the write lock"));
    // The writes go out in their recorded order, so the root header, which is recorded last, is
    // also written last. The first failure ends the replay.
    for (const NsxWrite &w : writes) {
        NsxStatus s = st.writeAt(w.offset, reinterpret_cast<const uint8_t *>(w.bytes.constData()), size_t(w.bytes.size()));
        if (!s)
            return s;
    }
    return st.reloadAfterFailure(); // forget every cached page, read the root header again
}

bool NsxFile::lastBatchCutShort() const { return store_->cutShort_; }

NsxStatus NsxFile::refresh()
{
    // beginRead() does the check for changes by others. Only a begin that succeeded is paired with
    // endRead(), as a failed one holds nothing.
    NsxStatus s = store_->beginRead();
    if (s)
        store_->endRead();
    return s;
}

NsxStatus NsxFile::recheck()
{
    NsxStore &st = *store_;
    // With the file open exclusively or the write lock held, no other process can have changed it.
    if (st.options_.exclusive || st.writeDepth_ > 0)
        return NsxStatus::ok();
    // A nested beginRead() would not look again, since the outermost one checks for the whole
    // walk, so the check is called directly.
    if (st.readDepth_ > 0)
        return st.checkForChanges();
    return refresh();
}

NsxStatus NsxFile::sync()
{
    // unsynced_ is cleared only on success. After a failed flush it stays set, and the next call
    // tries again instead of reporting success.
    if (!store_->unsynced_)
        return NsxStatus::ok();
    if (store_->writeThrough_) {
        store_->unsynced_ = false;
        return NsxStatus::ok();
    }
    const io::TimedCall call(io::Op::Sync);
    // A nonzero result is an errno value and is reported just as a failing fdatasync() would be.
    if (const int fault = io::injectedFault(io::Op::Sync, store_->path_, -1))
        return store_->ioError(QStringLiteral("fdatasync"), fault);
    if (::fdatasync(store_->fd_) != 0)
        return store_->ioError(QStringLiteral("fdatasync"), errno);
    store_->unsynced_ = false;
    return NsxStatus::ok();
}

namespace {

// Runs one change inside its own write batch (or the caller's).
template <typename F>
NsxStatus inBatch(NsxStore &store, F &&change)
{
    // If the begin fails, the change does not run and no endWrite() is due.
    NsxStatus s = store.beginWrite();
    if (!s)
        return s;
    NsxStatus r = change();
    // The batch must be marked failed before endWrite(), which would otherwise write out the
    // half-made change. Inside a caller's batch this fails the caller's earlier changes too.
    if (!r)
        store.failBatch(r);
    // Runs after a failed change as well, to balance beginWrite() and let go of the lock. The
    // change's own error is then returned ahead of this one.
    NsxStatus e = store.endWrite();
    if (!r)
        return r;
    return e;
}

} // namespace

NsxStatus NsxFile::createTag(const NsxTagSpec &def, const NsxRecordSource &records)
{
    return createTags({def}, records);
}

NsxStatus NsxFile::createTags(const std::vector<NsxTagSpec> &defs, const NsxRecordSource &records)
{
    // Works in three stages: compile every expression, build every key in memory, then write the
    // trees in one batch. An error in the first two returns before this call has begun a batch or
    // altered a tag.
    NsxStore &st = *store_;
    if (st.options_.readOnly)
        return NsxStatus::readOnly(st.path_);
    std::vector<NsxKeyExpr> exprs;
    for (const NsxTagSpec &def : defs) {
        if (tagNameBytes(def.name).isEmpty())
            return NsxStatus::invalidArgument(st.path_, QStringLiteral("tag without a name"));
        NsxResult<NsxKeyExpr> expr = NsxKeyExpr::compile(def.keyExpr, st.fields_);
        if (!expr)
            return NsxStatus::invalidArgument(st.path_, QStringLiteral("tag %1: %2").arg(def.name, expr.status().detail()));
        exprs.push_back(std::move(*expr));
    }
    // With no records the callback may be unset, and the tags are built empty.
    if (records.recordCount > 0 && !records.record)
        return NsxStatus::invalidArgument(st.path_, QStringLiteral("no record source"));

    // One pass over the records builds the keys of every tag.
    const uint32_t n = records.recordCount;
    // One flat array per tag, with the key of record r at (r - 1) * length: for 10-byte keys,
    // record 3 starts at byte 20. All keys are in memory together, so 1000 records take 10,000
    // bytes for such a tag.
    std::vector<std::vector<uint8_t>> keys(defs.size());
    for (size_t t = 0; t < defs.size(); ++t)
        keys[t].resize(size_t(n) * size_t(exprs[t].length()));
    for (uint32_t r = 1; r <= n; ++r) {
        const char *rec = records.record(r);
        if (!rec)
            return NsxStatus::ioError(st.path_, QStringLiteral("record %1 could not be read for indexing").arg(r), 0);
        // Every tag takes its key from rec now, because the pointer is only good until the next
        // call of records.record.
        for (size_t t = 0; t < defs.size(); ++t)
            exprs[t].build(rec, keys[t].data() + size_t(r - 1) * size_t(exprs[t].length()));
    }

    // Begun only after the pass over the records, so the pass itself does not keep other processes
    // waiting, unless the caller already holds a batch.
    NsxStatus s = st.beginWrite();
    if (!s)
        return s;
    for (size_t t = 0; t < defs.size() && s.isOk(); ++t) {
        const QByteArray name = tagNameBytes(defs[t].name);
        // Looked up under the lock and anew for each def. A name given twice therefore finds the
        // tag added for its first def and rebuilds it.
        int index = findTag(QString::fromLatin1(name));
        TagState fresh;
        TagState *tag = nullptr;
        if (index >= 0) {
            tag = &st.tags_[size_t(index)];
            // Rebuilt in place: the old tree goes to the free list first.
            NsxResult<uint32_t> root = st.tagRoot(*tag);
            if (!root) {
                s = root.status();
                break;
            }
            s = st.freeTree(*tag, *root);
            if (!s)
                break;
        } else {
            if (int(st.tags_.size()) >= kMaxTags) {
                s = NsxStatus::invalidArgument(st.path_, QStringLiteral("an index file holds at most %1 tags").arg(kMaxTags));
                break;
            }
            int count = 0;
            // A slot whose first byte is zero is free, and the first such slot is taken.
            while (count < kMaxTags && st.rootPage_[size_t(kTagTableOffset + count * kTagSlotSize)] != 0)
                ++count;
            if (count >= kMaxTags) {
                s = NsxStatus::invalidArgument(st.path_, QStringLiteral("an index file holds at most %1 tags").arg(kMaxTags));
                break;
            }
            uint8_t *slot = st.rootPage_.data() + kTagTableOffset + count * kTagSlotSize;
            // Clearing the whole slot leaves zeros behind a name shorter than the one that may
            // have stood there.
            std::memset(slot, 0, kTagSlotSize);
            std::memcpy(slot, name.constData(), size_t(name.size()));
            st.tableChanged_ = true;
            st.tags_.push_back(std::move(fresh));
            // Taken after push_back(), which may move the vector's elements and leave earlier
            // pointers dangling.
            tag = &st.tags_.back();
            tag->header = 0;
        }
        tag->info.name = QString::fromLatin1(name);
        tag->info.keyExpr = defs[t].keyExpr;
        // The build covers all n records, so the tag carries no condition and no flags, also when
        // an existing tag is rebuilt.
        tag->info.forExpr.clear();
        tag->info.keyType = exprs[t].type();
        tag->info.keyLength = exprs[t].length();
        tag->info.unique = defs[t].unique;
        tag->info.descending = defs[t].descending;
        tag->info.flags = 0;
        tag->fmt.keyLen = exprs[t].length();
        tag->fmt.trail = nsxTrailByte(exprs[t].type());
        tag->maxBranch = maxBranchEntries(tag->fmt.keyLen);
        tag->expr = exprs[t];
        s = st.buildTag(*tag, keys[t].data(), n, n);
        // Swapping with an empty vector gives the memory back now, where clear() would keep it
        // until the end of the call.
        std::vector<uint8_t>().swap(keys[t]);
        // Each tag is written as a change of its own, as when tags are created one by one.
        if (s)
            s = st.flushBatch();
    }
    // Tags flushed in earlier rounds are already in the file; the failure stops what is still
    // pending.
    if (!s)
        st.failBatch(s);
    NsxStatus e = st.endWrite();
    return s.isOk() ? e : s;
}

NsxStatus NsxFile::rebuildAll(const NsxRecordSource &records)
{
    NsxStore &st = *store_;
    // The definitions are copied out first, since tags_ is cleared below. One tag without a
    // compiled expression refuses the whole rebuild while the file is still untouched.
    std::vector<NsxTagSpec> defs;
    for (const TagState &tag : st.tags_) {
        if (!tag.expr)
            return NsxStatus::notSupported(st.path_, QStringLiteral("tag %1 cannot be rebuilt from \"%2\"").arg(tag.info.name, tag.info.keyExpr));
        // Filled by position: descending comes before unique, and swapping the two would still
        // compile.
        defs.push_back({tag.info.name, tag.info.keyExpr, tag.info.descending, tag.info.unique});
    }
    NsxStatus s = st.beginWrite();
    if (!s)
        return s;
    // The file starts afresh: root header only, no free pages; the counter keeps counting.
    io::count(io::Op::Write);
    st.unsynced_ = true;
    if (::ftruncate(st.fd_, kPageSize) != 0) {
        s = st.ioError(QStringLiteral("truncate"), errno);
        st.failBatch(s);
        // Only balances beginWrite() and releases the lock; the truncation error is the one to
        // report.
        st.endWrite();
        return s;
    }
    // Carried across dropCaches() so that the counter goes on from its old value, which other
    // processes compare to notice a change.
    const uint16_t version = st.version_;
    st.dropCaches();
    st.version_ = version;
    // The sizes and the free list must match the file just cut to one page, or new pages would be
    // placed by the old layout.
    st.realSize_ = kPageSize;
    st.sizeField_ = kPageSize;
    st.freeHead_ = kNoPage;
    st.headerChanged_ = true;
    // Empties the tag table, so createTags() finds every slot free and adds the tags in their old
    // order.
    std::fill(st.rootPage_.begin() + kTagTableOffset, st.rootPage_.end(), 0);
    st.tableChanged_ = true;
    st.tags_.clear();
    // The begin and end inside createTags() only nest here, and the lock stays held until the
    // endWrite() below.
    s = createTags(defs, records);
    NsxStatus e = st.endWrite();
    return s.isOk() ? e : s;
}

NsxStatus NsxFile::dropTag(int tag)
{
    NsxStore &st = *store_;
    // The message counts tags from 1, as order numbers do, so position 5 is reported as tag 6.
    if (tag < 0 || tag >= tagCount())
        return NsxStatus::invalidArgument(st.path_, QStringLiteral("no tag %1").arg(tag + 1));
    return inBatch(st, [&]() -> NsxStatus {
        TagState &t = st.tags_[size_t(tag)];
        // The root is fetched while the tag's header page is still in use; the tree is freed first
        // and the header page after it.
        NsxResult<uint32_t> root = st.tagRoot(t);
        if (!root)
            return root.status();
        NsxStatus s = st.freeTree(t, *root);
        if (!s)
            return s;
        st.freeRawPage(t.header, true, nullptr);
        const QByteArray name = tagNameBytes(t.info.name);
        uint8_t *table = st.rootPage_.data() + kTagTableOffset;
        // The slot is found by name, not by the tag's position. The slots behind it move down one
        // and the last is cleared: with 50 slots, dropping slot 2 moves 47.
        for (int i = 0; i < kMaxTags; ++i) {
            if (table[i * kTagSlotSize] != 0 && namesEqual(table + i * kTagSlotSize, name)) {
                std::memmove(table + i * kTagSlotSize, table + (i + 1) * kTagSlotSize, size_t(kMaxTags - 1 - i) * kTagSlotSize);
                std::memset(table + (kMaxTags - 1) * kTagSlotSize, 0, kTagSlotSize);
                break;
            }
        }
        st.tableChanged_ = true;
        // This ends the use of t, which now refers to the next tag or past the end.
        st.tags_.erase(st.tags_.begin() + tag);
        // Tells those who compare generation() that the content has changed.
        ++st.gen_;
        return NsxStatus::ok();
    });
}

namespace {

// Copies the key to out and fills it up to the tag's full length with its trail byte: 3 bytes for
// a 10-byte tag get 7 trail bytes, and an empty key becomes trail bytes only. out must have room
// for the full key length.
NsxStatus checkKey(const NsxStore &st, int tag, QByteArrayView key, uint8_t *out)
{
    if (tag < 0 || tag >= int(st.tags_.size()))
        return NsxStatus::invalidArgument(st.path_, QStringLiteral("no tag %1").arg(tag + 1));
    const TagState &t = st.tags_[size_t(tag)];
    if (key.size() > t.fmt.keyLen)
        return NsxStatus::invalidArgument(st.path_, QStringLiteral("key longer than the %1 bytes of tag %2").arg(t.fmt.keyLen).arg(t.info.name));
    // memcpy() must not be given a null pointer even for zero bytes, and an empty view may hold
    // one.
    if (!key.isEmpty())
        std::memcpy(out, key.data(), size_t(key.size()));
    std::memset(out + key.size(), t.fmt.trail, size_t(t.fmt.keyLen - key.size()));
    return NsxStatus::ok();
}

} // namespace

NsxStatus NsxFile::insertKey(int tag, QByteArrayView key, uint32_t recno)
{
    uint8_t k[kMaxKeyLength];
    NsxStatus s = checkKey(*store_, tag, key, k);
    if (!s)
        return s;
    // Records count from 1, and kNoPage is reserved as a marker, so neither value can be stored as
    // a record number.
    if (recno == 0 || recno == kNoPage)
        return NsxStatus::invalidArgument(store_->path_, QStringLiteral("record number %1").arg(recno));
    return inBatch(*store_, [&] { return store_->insertEntry(store_->tags_[size_t(tag)], k, recno); });
}

NsxStatus NsxFile::removeKey(int tag, QByteArrayView key, uint32_t recno)
{
    uint8_t k[kMaxKeyLength];
    NsxStatus s = checkKey(*store_, tag, key, k);
    if (!s)
        return s;
    // Kept outside the batch: returning NotFound from the change would fail the batch, and with it
    // the caller's other changes. It is handed back only if the batch itself went well.
    NsxStatus notFound;
    s = inBatch(*store_, [&]() -> NsxStatus {
        NsxStatus r = store_->removeEntry(store_->tags_[size_t(tag)], k, recno);
        if (r.code() == NsxStatus::Code::NotFound) {
            notFound = r;
            return NsxStatus::ok();
        }
        return r;
    });
    return s.isOk() ? notFound : s;
}

NsxStatus NsxFile::addRecord(uint32_t recno, const char *record)
{
    NsxStore &st = *store_;
    // Every tag is checked before the batch starts, so a tag that cannot be maintained stops the
    // change before any other tag is touched.
    for (const TagState &t : st.tags_)
        if (!t.expr)
            return NsxStatus::notSupported(st.path_, QStringLiteral("tag %1 (\"%2\") cannot be kept up to date").arg(t.info.name, t.info.keyExpr));
    return inBatch(st, [&]() -> NsxStatus {
        // Sized once and not grown afterwards, because reaches keeps pointers into these arrays.
        std::vector<std::array<uint8_t, kMaxKeyLength>> keys(st.tags_.size());
        std::vector<NsxStore::Reach> reaches;
        for (size_t i = 0; i < st.tags_.size(); ++i) {
            st.tags_[i].expr->build(record, keys[i].data());
            reaches.push_back({&st.tags_[i], keys[i].data(), recno});
        }
        // All keys are known before the first insertion, so the pages for every tag can be asked
        // for together.
        st.fetchAhead(reaches);
        for (size_t i = 0; i < st.tags_.size(); ++i) {
            NsxStatus s = st.insertEntry(st.tags_[i], keys[i].data(), recno);
            if (!s)
                return s;
        }
        return NsxStatus::ok();
    });
}

NsxStatus NsxFile::updateRecord(uint32_t recno, const char *before, const char *after)
{
    NsxStore &st = *store_;
    for (const TagState &t : st.tags_)
        if (!t.expr)
            return NsxStatus::notSupported(st.path_, QStringLiteral("tag %1 (\"%2\") cannot be kept up to date").arg(t.info.name, t.info.keyExpr));
    // Remembers the first missing entry without failing the batch, so the new keys are still
    // written and the caller learns of it afterwards.
    NsxStatus missing;
    NsxStatus s = inBatch(st, [&]() -> NsxStatus {
        // The keys before and after of every tag; the pages of the tags whose key changes are
        // fetched ahead.
        std::vector<std::array<uint8_t, kMaxKeyLength>> keys(st.tags_.size() * 2);
        std::vector<NsxStore::Reach> reaches; // before and after of each changed tag, in tag order
        for (size_t i = 0; i < st.tags_.size(); ++i) {
            TagState &t = st.tags_[i];
            // Tag i uses a pair of arrays, 2i for the old key and 2i + 1 for the new one: tag 3
            // has 6 and 7.
            uint8_t *kb = keys[2 * i].data(), *ka = keys[2 * i + 1].data();
            t.expr->build(before, kb);
            t.expr->build(after, ka);
            // A tag whose key stays the same adds nothing to reaches and is left alone. If no key
            // changed, the loop below does not run.
            if (nsxCompareKeys(kb, ka, size_t(t.fmt.keyLen)) != 0) {
                reaches.push_back({&t, kb, recno});
                reaches.push_back({&t, ka, recno});
            }
        }
        st.fetchAhead(reaches);
        // Entries were added in pairs, hence the step of two, with the old key at i and the new
        // one at i + 1.
        for (size_t i = 0; i < reaches.size(); i += 2) {
            TagState &t = *reaches[i].tag;
            const uint8_t *kb = reaches[i].key, *ka = reaches[i + 1].key;
            NsxStatus r = st.removeEntry(t, kb, recno);
            if (r.code() == NsxStatus::Code::NotFound) {
                // A unique tag may not hold this record at all; elsewhere the index was out
                // of step with the table. The new key goes in either way.
                if (!t.info.unique && missing.isOk())
                    missing = NsxStatus::corruption(st.path_, QStringLiteral("tag %1 has no entry for record %2").arg(t.info.name).arg(recno));
            } else if (!r) {
                return r;
            }
            r = st.insertEntry(t, ka, recno);
            if (!r)
                return r;
        }
        return NsxStatus::ok();
    });
    // A failure of the batch outranks the report of a missing entry.
    return s.isOk() ? missing : s;
}

} // namespace dq::xbase
