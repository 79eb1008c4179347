#include "Dataset.h"

#include "Cp949.h"
#include "CrashPoint.h"
#include "DbfFile.h"
#include "FieldCodec.h"
#include "NsxCursor.h"
#include "NsxKey.h"
#include "SmtFile.h"
#include "WinPath.h"
#include "WriteIntent.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QtDebug>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace dq::xbase {

namespace {

// Records read per call while scanning (count, pack).
constexpr uint32_t kScanChunk = 256;

QString withExtension(const QString &name)
{
    const QString n = name.trimmed();
    return QFileInfo(n).suffix().isEmpty() ? n + QStringLiteral(".DBF") : n;
}

// folder + name; an existing file is found without regard to case.
QString tablePath(const QString &folder, const QString &name)
{
    const QString rel = withExtension(name);
    const QString found = dq::findExisting(folder, rel);
    return found.isEmpty() ? dq::winJoin(folder, rel) : found;
}

// The memo file beside a DBF path: same base name, ".SMT" (".smt" for a lower-case table
// extension); an existing one is found without regard to case.
QString memoPath(const QString &dbfPath)
{
    const QFileInfo fi(dbfPath);
    const bool lower = fi.suffix() == fi.suffix().toLower() && !fi.suffix().isEmpty();
    const QString name = fi.completeBaseName() + (lower ? QStringLiteral(".smt") : QStringLiteral(".SMT"));
    const QString found = dq::findExisting(fi.absolutePath(), name);
    return found.isEmpty() ? fi.absolutePath() + QLatin1Char('/') + name : found;
}

// The compound index beside a DBF path: same base name, ".NSX" (".nsx" for a lower-case table
// extension); an existing one is found without regard to case.
QString indexPathOf(const QString &dbfPath)
{
    const QFileInfo fi(dbfPath);
    const QString upper = fi.completeBaseName() + QStringLiteral(".NSX");
    const QString found = dq::findExisting(fi.absolutePath(), upper);
    if (!found.isEmpty())
        return found;
    const bool lower = fi.suffix() == fi.suffix().toLower() && !fi.suffix().isEmpty();
    return fi.absolutePath() + QLatin1Char('/') + (lower ? fi.completeBaseName() + QStringLiteral(".nsx") : upper);
}

// The index layer's codes line up with the engine's.

// The columns as the key builder sees them (memo columns cannot be keys).
std::vector<NsxField> nsxFieldsOf(const TableLayout &layout)
{
    std::vector<NsxField> out;
    for (const FieldInfo &f : layout.fields)
        if (!f.isMemo())
            out.push_back(NsxField{f.name, f.type, f.offset, uint16_t(f.width), uint8_t(f.decimals)});
    return out;
}

// Records handed to a bulk build, read from the table in large pieces.
constexpr uint32_t kBuildChunk = 1024;

class ChunkedRecords {
public:
    ChunkedRecords(DbfFile &dbf, uint32_t count) : dbf_(dbf), count_(count) {}

    NsxRecordSource source()
    {
        NsxRecordSource src;
        src.recordCount = count_;
        src.record = [this](uint32_t r) { return record(r); };
        return src;
    }
    const Status &error() const { return error_; }

private:
    const char *record(uint32_t r)
    {
        const uint32_t len = dbf_.layout().recordLength;
        if (r < first_ || r >= first_ + n_) {
            const uint32_t n = std::min(kBuildChunk, count_ - r + 1);
            if (Status st = dbf_.readRecords(r, n, chunk_); !st) {
                error_ = st;
                return nullptr;
            }
            first_ = r;
            n_ = n;
        }
        return chunk_.constData() + qsizetype(r - first_) * len;
    }

    DbfFile &dbf_;
    uint32_t count_;
    uint32_t first_ = 0;
    uint32_t n_ = 0;
    QByteArray chunk_;
    Status error_;
};

// Entry a stands after entry b in the walking order of a tag (descending: reversed).
bool tagAfter(const QByteArray &keyA, uint32_t recA, const QByteArray &keyB, uint32_t recB, bool descending)
{
    const size_t n = size_t(std::min(keyA.size(), keyB.size()));
    int c = nsxCompareKeys(reinterpret_cast<const uint8_t *>(keyA.constData()), reinterpret_cast<const uint8_t *>(keyB.constData()), n);
    if (c == 0)
        c = keyA.size() != keyB.size() ? (keyA.size() < keyB.size() ? -1 : 1) : (recA < recB ? -1 : recA > recB ? 1 : 0);
    return descending ? c < 0 : c > 0;
}

bool sameKey(const QByteArray &a, const QByteArray &b)
{
    return a.size() == b.size()
           && nsxCompareKeys(reinterpret_cast<const uint8_t *>(a.constData()), reinterpret_cast<const uint8_t *>(b.constData()), size_t(a.size())) == 0;
}

bool startsWithKey(const QByteArray &text, const QByteArray &key)
{
    return nsxComparePrefix(reinterpret_cast<const uint8_t *>(text.constData()), size_t(text.size()),
                            reinterpret_cast<const uint8_t *>(key.constData()), size_t(key.size()))
           == 0;
}

// The text of a non-memo column in a record: C as stored, N without the leading blanks.
QString plainFieldText(const FieldInfo &f, const char *record)
{
    const char *p = record + f.offset;
    if (f.isNumeric()) {
        int b = 0;
        while (b < int(f.width) && p[b] == ' ')
            ++b;
        return QString::fromLatin1(p + b, int(f.width) - b);
    }
    return cp949::decode(p, f.width);
}

enum class Move { First, Last, Next, Prior };

} // namespace

class Dataset::Impl {
public:
    explicit Impl(Environment *env)
        : env(env ? env : &Environment::global())
    {
    }

    // ---- configuration ----
    Environment *env;
    QString folder;
    QString table;
    bool exclusive = false;
    bool readOnly = false;
    CommitLevel level = CommitLevel::Normal;
    QByteArray password;

    // ---- open state ----
    std::unique_ptr<DbfFile> dbf;
    std::unique_ptr<SmtFile> smt;
    TableLayout emptyLayout;
    uint32_t recno = 0; // 0: no current row
    bool eof = true;
    bool bof = true;
    QByteArray buffer;   // current row, plain, with pending changes
    QByteArray original; // current row as last read or stored
    bool dirty = false;
    bool isNew = false; // appended and not yet stored through storeRecord()
    // A store of the current row failed and its changes stay pending: the file may hold
    // something else than `original` by the time they are stored again.
    bool storeFailed = false;
    // A write that goes with the next store's intent (setIntentCompanion).
    std::function<Status()> intentCompanion;
    // An appended row of a table without an index that is not in the file yet (recno 0): it
    // is appended whole, values and all, when it is first stored, or as a reserved row when
    // its number is asked for first (settleAppend()).
    bool appendDeferred = false;
    // The number appendNumber() gave the deferred append (0: none): it is stored as that row
    // or not at all.
    uint32_t appendAt = 0;
    std::map<int, QByteArray> pendingMemos;
    std::set<uint32_t> lockedRecords;
    bool tableLocked = false;
    bool appendLocked = false; // this dataset holds its table's append lock (DbfFile::lockAppend)
    bool keysAfterAppendLock = false; // the append lock goes before the new row's keys (unlockAppendBeforeKeys)
    std::optional<bool> showDeleted;
    std::optional<Expression> query;
    int order = 0;
    bool fastAppend = false;
    Status lastError;

    // ---- index ----
    std::unique_ptr<NsxFile> nsx;
    std::unique_ptr<NsxCursor> cursor;     // the current row's place in the current order
    std::unique_ptr<NsxCursor> listCursor; // lists' own walks in the current order
    QByteArray scopeLow;                   // key bytes; empty: open
    QByteArray scopeHigh;
    bool found = false;
    uint64_t viewSerial = 1; // grows with every change of order, scope, query, open state
    uint64_t writes = 0;     // records stored through this dataset
    // The index entry the current row was reached by. The next step of a walk starts from
    // it, not from the row's own key: the two differ while another user stands between
    // writing the row and changing the index. Valid while entryRec == recno, the order is
    // entryOrder and nothing was stored since (entryWrites).
    QByteArray entryKey;
    uint32_t entryRec = 0;
    int entryOrder = 0;
    uint64_t entryWrites = 0;
    std::unique_ptr<IntentLog> intents; // the table's intent log, once this dataset writes or repairs
    // What a reader last saw of the intent log (see lookAtIntents()).
    struct IntentStamp {
        bool present = false;
        int64_t size = 0;
        int64_t mtimeNs = 0;
        uint64_t inode = 0;
        bool operator==(const IntentStamp &) const = default;
    };
    QByteArray intentPathNative;
    IntentStamp intentStamp;
    bool intentsSeenPending = false;
    // The intent log was looked at under the table lock held now and no other writer had an
    // intent. While the lock is held nobody else can store a row of the table (every store
    // and every append locks a row inside the lock's range first), so a look before a read or
    // the repair at a write batch of this dataset could find nothing new: both are left out.
    // A change of the index by someone else meanwhile is still caught by the index's own
    // change check, which looks again (repairAtOpen).
    bool lookedUnderTableLock = false;
    QElapsedTimer intentLook; // since the log's directory was last read
    // holdIndexReads() calls not yet released: the index lock is held for reading and the
    // intent log was looked at when the first of them took it.
    int indexReadHolds = 0;
    QElapsedTimer intentStat; // since the log was last looked at
    Status flushFailure; // a flush made ahead of the commit's that failed (see storeKeys())
    QElapsedTimer intentStampAsked; // since the log's stamp was last asked for (stat)
    bool intentStampMoved = false;  // that stat found the stamp changed

    const TableLayout &layout() const { return dbf ? dbf->layout() : emptyLayout; }
    bool deletedHidden() const { return showDeleted ? !*showDeleted : env->deletedHidden; }
    QString path() const { return dbf ? dbf->path() : tablePath(folder, table); }

    bool fail(const Status &st)
    {
        lastError = st;
        return false;
    }
    // For accessors that cannot return a failure: also tell the environment's handler.
    void report(const Status &st)
    {
        lastError = st;
        if (env->errorHandler)
            env->errorHandler(st);
    }
    bool requireOpen()
    {
        if (dbf)
            return true;
        return fail(Status::invalidArgument(path(), QStringLiteral("the table is not open")));
    }
    // A look at a tag's keys without moving the row: the tag's number, or -1 (the failure
    // told). A row a dead writer stored without its keys gets them first.
    int tagForKeyLook(const QString &tag)
    {
        lastError = Status::ok();
        if (!requireOpen())
            return -1;
        const int t = nsx ? nsx->findTag(tag) : -1;
        if (t < 0) {
            fail(Status::invalidArgument(dbf->path(), QStringLiteral("the index has no tag %1").arg(tag)));
            return -1;
        }
        Status st = flushRecord();
        if (st)
            st = lookAtIntents();
        if (!st) {
            fail(st);
            return -1;
        }
        return t;
    }
    bool requireRow()
    {
        if (!requireOpen())
            return false;
        if (recno != 0 || appendDeferred)
            return true;
        return fail(Status::invalidArgument(path(), QStringLiteral("there is no current row")));
    }
    bool mayChangeRow() const { return appendDeferred || dbf->exclusive() || tableLocked || lockedRecords.count(recno) > 0; }
    bool memoUnsupported() const { return dbf->cipher().isActive() || dbf->header().isEncryptedTable(); }

    void setNoRow(bool atEof, bool atBof)
    {
        recno = 0;
        eof = atEof;
        bof = atBof;
        buffer = layout().blankRecord();
        original = buffer;
        dirty = false;
        storeFailed = false;
        isNew = false;
        appendDeferred = false;
        appendAt = 0;
        pendingMemos.clear();
    }

    Status loadRecord(uint32_t r)
    {
        QByteArray rec;
        if (Status st = dbf->readRecord(r, rec); !st)
            return st;
        entryRec = 0;
        buffer = rec;
        original = rec;
        storeFailed = false;
        recno = r;
        dirty = false;
        isNew = false;
        appendDeferred = false;
        appendAt = 0;
        pendingMemos.clear();
        return Status::ok();
    }

    // Reads the row an index entry (or a record-order step) leads to. In an index order an
    // entry beyond the table's rows means the index is out of step with the table: reported
    // as damage of the index file, which the openers rebuild.
    Status readStepRecord(uint32_t r, QByteArray &rec)
    {
        Status st = dbf->readRecord(r, rec);
        if (!st && nsx && order > 0 && st.code() == Status::Code::InvalidArgument && r > dbf->knownCount())
            return Status::corruption(nsx->path(), QStringLiteral("tag %1 holds record %2; the table has %3 records")
                                                       .arg(nsx->tagInfo(order - 1).name)
                                                       .arg(r)
                                                       .arg(dbf->knownCount()));
        return st;
    }

    // ---- the record write point ----
    //
    // Every record image that reaches the table after its append goes through here: field
    // changes, delete and recall, written at unlock, commit, move or close. `before` is the
    // image the table held (empty for a row appended since its last store, which the
    // indexes have not seen yet); `after` is the new plain image. Memo values are already
    // in the SMT file. The record is written first, then every tag's keys change under the
    // index's write lock (one batch: all tags or none), before the record lock is released.
    // When the index takes nothing (lock time-out, damage, disk), the record is written back
    // as it was, so table and index stay in step and the change stays pending.
    Status storeRecord(uint32_t r, const QByteArray &before, const QByteArray &after)
    {
        // Without an index a store has nothing to bring into step: a row is written by one
        // write. Only the append's own intent (a blank left by a writer that died) stays,
        // cleared below once the row holds its values.
        const bool journal = journaling() && hasTags();
        if (journal || intentCompanion) {
            const auto kind = before.isEmpty() ? IntentLog::Kind::StoreNew : IntentLog::Kind::Store;
            Status st = journal ? useIntentLog() : Status::ok();
            if (st)
                st = beginIntent(kind, r, before, after, journal);
            if (!st)
                return st;
            if (journal)
                crashPoint("intent-written");
        }
        if (Status st = dbf->writeRecord(r, after); !st) {
            endIntent(r, before, false);
            return st;
        }
        crashPoint("record-written");
        ++writes;
        return storeKeys(r, before, after, journal);
    }

    // The second half of a store: record r holds `after` in the file; every tag's keys change
    // from `before` (empty: the indexes have not seen the row) in one write batch, and the
    // row's intent ends. When the index takes nothing the record is written back as
    // `original` and the change stays pending.
    Status storeKeys(uint32_t r, const QByteArray &before, const QByteArray &after, bool journal)
    {
        if (!nsx || nsx->tagCount() == 0) {
            endIntent(r, before, true);
            return Status::ok();
        }
        // Where this PC keeps the row's write until a flush (NFS), the row goes to the server
        // before its keys can be seen: another PC that finds a key reads the row then, and
        // would read the bytes from before (a new row as zeros) until this save lets its
        // locks go. The commit's own flush of the table is this one, made earlier; a failure
        // is told there (a failed flush is reported once). A table held alone has no reader.
        if (dbf->writesWaitOnThisPc() && !dbf->exclusive())
            if (Status st = dbf->sync(true); !st && flushFailure.isOk())
                flushFailure = st;
        std::optional<IntentRepair> repair;
        if (journal) {
            repair.emplace(*intents, *dbf, nsx.get(), layout().blankRecord());
            hookIntentLog(*repair, !lookedUnderTableLock);
        }
        NsxStatus change;
        NsxStatus batch = nsx->beginWrite();
        if (batch) {
            change = before.isEmpty() ? nsx->addRecord(r, after.constData()) : nsx->updateRecord(r, before.constData(), after.constData());
            crashPoint("index-changed");
            batch = nsx->endWrite();
        }
        if (repair) {
            nsx->setWriteHooks({}, {});
            if (batch && repair->needsRebuild())
                batch = rebuildIndex();
            if (batch)
                flushBeforeIntentsEnd();
            repair->finish(batch.isOk());
            if (batch)
                crashPoint("index-written");
        }
        // A change whose batch was written and that still reports damage found the index out
        // of step with the table (an old key missing); the new keys are in, the row is stored.
        if (batch && (change || change.code() == NsxStatus::Code::Corruption)) {
            if (!change)
                qWarning().noquote() << "index out of step with its table:" << change.message();
            endIntent(r, before, true);
            return Status::ok();
        }
        dbf->writeRecord(r, original);
        endIntent(r, before, false);
        return batch ? change : batch;
    }

    bool hasTags() const { return nsx && nsx->tagCount() > 0; }

    // A deferred append reaches the table in one write, with its values: under the header
    // lock, the new record locked (and, when the caller lets it go next, unlocked with the
    // header lock), as any append. With no blank in the file at any moment, no intent is
    // needed: a writer that dies before this leaves nothing, after it a complete row.
    //
    // With an index the row's intent (its number and values) is written under the header
    // lock, once the number is final and before the row: a writer that dies after the append
    // leaves a row the next user gives its keys (or, a blank, marks deleted). The row stays
    // locked until its keys are in.
    Status storeDeferredAppend(bool releasing)
    {
        const bool withIndex = hasTags();
        const bool journal = journaling() && withIndex;
        const bool keepLocked = withIndex || !releasing || dbf->exclusive() || fullCommit();
        if (journal)
            if (Status st = useIntentLog(); !st)
                return st;
        bool intentWritten = false;
        const auto intent = [&](uint32_t r) -> Status {
            if (Status st = promised(r); !st)
                return st;
            if (!journal && !intentCompanion)
                return Status::ok();
            Status st = beginIntent(IntentLog::Kind::StoreNew, r, {}, buffer, journal);
            intentWritten = st.isOk() && journal;
            if (st && journal)
                crashPoint("intent-written");
            return st;
        };
        auto r = dbf->appendRecord(buffer, env->lockTimeoutMs, keepLocked, intent);
        if (!r) {
            if (intentWritten)
                intents->clear();
            return r.status();
        }
        appendDeferred = false;
        appendAt = 0;
        recno = *r;
        if (keepLocked && !dbf->exclusive())
            lockedRecords.insert(*r);
        ++writes;
        // The row and the count are written: the append itself is over. Other users' appends
        // go on while this row's keys are stored (its record lock stays until they are in).
        if (keysAfterAppendLock && appendLocked) {
            dbf->unlockAppend();
            appendLocked = false;
        }
        if (!withIndex)
            return Status::ok();
        // The append is the row's arrival and its record's write at once.
        crashPoint("blank-appended");
        crashPoint("record-written");
        return storeKeys(*r, QByteArray(), buffer, journal);
    }

    // Gives a deferred append its row number: a reserved row is appended, marked deleted so
    // that nobody counts it as a row while its values are still to come (a writer that dies
    // now leaves exactly that), and locked. Its values are stored over it as for any row.
    Status settleAppend()
    {
        if (!appendDeferred)
            return Status::ok();
        // With an index the reserved row is a plain blank under an intent of its own, as any
        // blank appended ahead of its values: a writer that dies leaves a blank the next user
        // marks deleted and gives its keys.
        QByteArray reserved = layout().blankRecord();
        const bool journal = journaling() && hasTags();
        if (journal) {
            auto count = dbf->recordCount();
            Status st = count ? useIntentLog() : count.status();
            if (st)
                st = intents->begin(IntentLog::Kind::Append, 0, *count, {}, {}, fullCommit());
            if (!st)
                return st;
        } else {
            reserved[0] = '*';
        }
        auto r = dbf->appendRecord(reserved, env->lockTimeoutMs, true, [this](uint32_t n) { return promised(n); });
        if (!r) {
            if (journal)
                intents->clear();
            return r.status();
        }
        appendDeferred = false;
        appendAt = 0;
        recno = *r;
        original = reserved;
        if (!dbf->exclusive())
            lockedRecords.insert(*r);
        crashPoint("blank-appended");
        return Status::ok();
    }
    // Whether a deferred append may become row r: the number appendNumber() gave it, if any.
    Status promised(uint32_t r) const
    {
        if (appendAt == 0 || r == appendAt)
            return Status::ok();
        return Status::invalidArgument(dbf->path(), QStringLiteral("the new record would be record %1, not record %2 as "
                                                                   "promised; nothing was appended")
                                                        .arg(r)
                                                        .arg(appendAt));
    }
    bool settled()
    {
        if (Status st = settleAppend(); !st)
            return fail(st);
        return true;
    }

    // ---- the intent log (WriteIntent.h) ----
    // Every store in shared or exclusive use records its intent; fast appends (imports into a
    // table held alone) do not.
    bool journaling() const { return !fastAppend && !dbf->readOnly(); }

    Status useIntentLog()
    {
        if (intents)
            return Status::ok();
        auto log = IntentLog::open(dbf->path(), layout().recordLength, true);
        if (!log)
            return log.status();
        intents = std::move(*log);
        return Status::ok();
    }

    // The index batch that follows repairs abandoned intents once it has the lock (unless
    // withRepair is false: nothing can have been left since the last look) and is recorded
    // ahead of its writes.
    void hookIntentLog(IntentRepair &repair, bool withRepair = true)
    {
        NsxFile::WriteLockHook onLocked, look;
        if (withRepair) {
            onLocked = [&repair] { return repair.run(); };
            look = [&repair] { return repair.look(); };
        }
        nsx->setWriteHooks(
            std::move(onLocked),
            [this](uint16_t versionBefore, const std::vector<NsxWrite> &w) {
                return intents->writeAhead(versionBefore, w, fullCommit());
            },
            std::move(look));
    }

    // At the full commit what an intent covers (the row, its memo, its keys, a repair's
    // writes) is on the disk before the intent ends or a dead writer's slot is freed: the
    // disk may keep the log's byte before the pages written ahead of it, and a power cut in
    // between would leave an index half written with no intent left to tell. It is the
    // commit's own flush made earlier (a file flushed is not flushed again); a failure is
    // told at the commit.
    void flushBeforeIntentsEnd()
    {
        if (!fullCommit())
            return;
        if (Status st = syncFiles(true); !st && flushFailure.isOk())
            flushFailure = st;
    }

    // The row's intent ends: cleared, or, for an appended row whose values did not reach the
    // table, back to the blank append it still is.
    void endIntent(uint32_t r, const QByteArray &before, bool stored)
    {
        if (!intents)
            return;
        if (!stored && before.isEmpty())
            intents->begin(IntentLog::Kind::Append, r, 0, {}, {}, false);
        else
            intents->clear();
    }

    // The look of repairAtOpen(): whether another writer left an intent and is gone (the log's
    // directory read, the writer of each intent in it tried). Makes no change; *clean as
    // there.
    Result<bool> abandonedIntents(bool *clean = nullptr)
    {
        if (clean)
            *clean = false;
        if (dbf->readOnly() || (intents && intents->activeKind() != IntentLog::Kind::None))
            return false; // our own store is under way: its write batch repairs
        if (!intents) {
            auto log = IntentLog::open(dbf->path(), layout().recordLength, false);
            if (!log) {
                if (log.status().code() != Status::Code::NotFound)
                    return log.status();
                if (clean)
                    *clean = true; // no log: no writer ever left an intent
                return false;
            }
            intents = std::move(*log);
        }
        auto pending = intents->otherIntents();
        if (!pending)
            return pending.status();
        intentsSeenPending = !pending->empty();
        if (intentsSeenPending)
            lookedUnderTableLock = false;
        if (clean)
            *clean = !intentsSeenPending;
        // Intents of writers still at work are theirs to finish: only one whose writer is gone
        // calls for the repair (an intent of our own written, the index's write lock taken).
        // Seen pending, the log is looked at again at the next read.
        return intentsSeenPending && intents->anyAbandoned(*pending);
    }

    // At open, and when a read finds the index changed by someone else: intents other
    // writers left when they died are repaired before this dataset reads anything. Repair
    // under an intent of our own, so a repair cut short is itself repaired by the next one.
    // *clean (when given): the log was looked at and no other writer had an intent in it.
    // *repaired (when given): a writer that died had left one, and its repair was made.
    Status repairAtOpen(bool *clean = nullptr, bool *repaired = nullptr)
    {
        if (repaired)
            *repaired = false;
        const Result<bool> needed = abandonedIntents(clean);
        if (!needed)
            return needed.status();
        if (!*needed)
            return Status::ok();
        if (repaired)
            *repaired = true;
        if (Status st = intents->begin(IntentLog::Kind::Repair, 0, 0, {}, {}, fullCommit()); !st)
            return st;
        const bool withIndex = nsx && nsx->tagCount() > 0;
        IntentRepair repair(*intents, *dbf, withIndex ? nsx.get() : nullptr, layout().blankRecord());
        Status result;
        if (withIndex) {
            hookIntentLog(repair);
            result = nsx->beginWrite();
            if (result)
                result = nsx->endWrite();
            nsx->setWriteHooks({}, {});
        } else {
            result = repair.run();
        }
        if (result && repair.needsRebuild())
            result = rebuildIndex(); // only reached with the table held alone
        if (result)
            flushBeforeIntentsEnd();
        repair.finish(result.isOk());
        intents->clear();
        if (result && clean) {
            // Under a table lock the repaired log is looked at once more: left clean, the
            // lock's holder need not look again while it holds the lock.
            auto again = intents->othersPending();
            *clean = again && !*again;
            intentsSeenPending = !*clean;
        }
        return result;
    }

    // A reader that has the table open looks at the intent log before it reads: a writer
    // that died after its record reached the table but before its keys did (or left a
    // blank append) changes nothing the index lock or the root header would show. The look
    // is one stat() of the log while nothing changes; the log's directory is read when its
    // size, stamp or file changed, while other writers had intents at the last look (one of
    // them may have died since), and at least once a second (file stamps are coarse, so a
    // write in the same tick as the last look would pass unseen).
    //
    // A step of a walk (next, prior) looks at most every 100 ms unless intents were seen:
    // a walk over many rows must not pay a stat() per row. Positioning (first, last, a
    // seek, a list read, a change check) always looks.
    //
    // While other writers keep changing the log (its stamp changed at the last stat), a
    // dataset that has the log open reads the directory straight away: the stat would only
    // tell it changed again, one more round trip on a network folder. The stat is asked
    // again a second after the last one, which tells when the others have stopped.
    Status lookAtIntents(bool step = false)
    {
        if (!dbf || dbf->readOnly() || dbf->exclusive() || intentPathNative.isEmpty() || lookedUnderTableLock
            || indexReadHolds > 0)
            return Status::ok();
        if (intents && intents->activeKind() != IntentLog::Kind::None)
            return Status::ok();
        if (step && !intentsSeenPending && intentStat.isValid() && intentStat.elapsed() < 100)
            return Status::ok();
        intentStat.start();
        const bool busy = intents && intentStampMoved && intentStampAsked.isValid() && intentStampAsked.elapsed() < 1000;
        if (!busy) {
            const IntentStamp now = currentIntentStamp();
            intentStampAsked.start();
            intentStampMoved = now != intentStamp;
            if (!now.present) {
                intentStamp = now;
                intentsSeenPending = false;
                return Status::ok();
            }
            if (!intentStampMoved && !intentsSeenPending && intentLook.isValid() && intentLook.elapsed() < 1000)
                return Status::ok();
            intentStamp = now;
        }
        intentLook.start();
        Status result = repairAtOpen();
        if (!result && result.code() != Status::Code::Corruption) {
            // The repair waits for a free moment (the index lock held elsewhere, a slow
            // share): the read goes on and the next one looks again.
            intentsSeenPending = true;
            return Status::ok();
        }
        return result;
    }

    IntentStamp currentIntentStamp() const
    {
        IntentStamp now;
        struct stat st;
        io::count(io::Op::Stat);
        if (::stat(intentPathNative.constData(), &st) == 0) {
            now.present = true;
            now.size = int64_t(st.st_size);
            now.mtimeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
            now.inode = uint64_t(st.st_ino);
        }
        return now;
    }

    // Called after pack and zap changed the record numbers: the index is rebuilt here.
    Status afterRestructure()
    {
        if (!nsx)
            return Status::ok();
        ++viewSerial;
        return rebuildIndex();
    }

    // Whether independent flushes go out several at once: on a network folder (the table's
    // file system, which its memo and index files share), each flush being a round trip.
    bool concurrentIo() const { return env->concurrentIoOnLocalDisk || !dbf->diskFile().onLocalDisk(); }
    // Whether the page writes of an index batch do: on an SMB share only (see DiskFile).
    bool concurrentWrites() const { return env->concurrentIoOnLocalDisk || dbf->diskFile().onSmbShare(); }

    // Hands every file to the OS and, with toDisk, waits until it is on the disk. Index
    // files are flushed here as well (after the table, as they were written; on a network
    // folder all at once, each flush being a round trip; the first failure is returned once
    // every one has ended). A flush of the table made ahead of this one and failed is told
    // first.
    Status syncAll(bool toDisk)
    {
        Status earlier = std::exchange(flushFailure, Status::ok());
        Status st = syncFiles(toDisk);
        return earlier.isOk() ? st : earlier;
    }

    Status syncFiles(bool toDisk)
    {
        if (toDisk && (smt || nsx) && concurrentIo()) {
            std::vector<std::function<Status()>> flushes{[this] { return dbf->sync(true); }};
            if (smt)
                flushes.push_back([this] { return smt->sync(true); });
            if (nsx)
                flushes.push_back([this]() -> Status { return nsx->sync(); });
            std::vector<Status> results(flushes.size());
            io::runConcurrently(flushes.size(), [&](size_t i) { results[i] = flushes[i](); });
            for (const Status &st : results)
                if (!st)
                    return st;
            return Status::ok();
        }
        if (Status st = dbf->sync(toDisk); !st)
            return st;
        if (smt)
            if (Status st = smt->sync(toDisk); !st)
                return st;
        if (nsx && toDisk)
            if (NsxStatus s = nsx->sync(); !s)
                return s;
        return Status::ok();
    }

    // ---- index files ----
    bool nothingHidden() const { return !query && !deletedHidden(); }

    NsxOpenOptions indexOptions() const
    {
        NsxOpenOptions o;
        o.exclusive = dbf->exclusive();
        o.readOnly = dbf->readOnly();
        o.lockScheme = env->lockScheme == LockScheme::Clipper ? NsxLockScheme::Clipper : NsxLockScheme::FoxPro;
        o.lockTimeoutMs = env->lockTimeoutMs;
        // The disk flush follows the commit level in syncAll(), like the table's own, so fast
        // appends skip it too.
        o.syncWrites = false;
        o.concurrentWrites = concurrentWrites();
        o.concurrentReads = concurrentIo();
        o.sharedReadLocks = !dbf->diskFile().onSmbShare();
        return o;
    }

    void dropIndex()
    {
        listCursor.reset();
        cursor.reset();
        nsx.reset();
        indexReadHolds = 0;
        order = 0;
        scopeLow.clear();
        scopeHigh.clear();
        found = false;
        ++viewSerial;
    }

    // Opens the table's index file when it exists. Every tag's first and last entry are
    // reached once, so a file cut short or with wild tag roots is refused here.
    Status openIndex()
    {
        const QString p = indexPathOf(dbf->path());
        if (!QFileInfo::exists(p))
            return repairAtOpen();
        auto f = NsxFile::open(p, nsxFieldsOf(layout()), indexOptions());
        if (!f)
            return f.status();
        // What writers that died left half-done is repaired before anything is read.
        nsx = std::move(*f);
        Status repaired = repairAtOpen();
        std::unique_ptr<NsxFile> file = std::move(nsx);
        if (!repaired)
            return repaired;
        {
            NsxReadScope hold(*file);
            if (!hold.status())
                return hold.status();
            for (int t = 0; t < file->tagCount(); ++t) {
                NsxCursor c(*file, t);
                NsxStatus s = c.first();
                if (s)
                    s = c.last();
                if (!s)
                    return s;
            }
        }
        nsx = std::move(file);
        NsxCursor::setReadChangeHook(*nsx, [this] { return abandonedIntents(); }, [this] { return repairAtOpen(); });
        return Status::ok();
    }

    // Cursors for the current order, with the scope.
    void makeCursors()
    {
        cursor.reset();
        listCursor.reset();
        if (order <= 0 || !nsx || order > nsx->tagCount())
            return;
        cursor = std::make_unique<NsxCursor>(*nsx, order - 1);
        listCursor = std::make_unique<NsxCursor>(*nsx, order - 1);
        cursor->setScope(scopeLow, scopeHigh);
        listCursor->setScope(scopeLow, scopeHigh);
    }

    Status rebuildIndex()
    {
        if (Status st = dbf->flushWriteBehind(); !st)
            return st;
        auto count = dbf->recordCount();
        if (!count)
            return count.status();
        ChunkedRecords records(*dbf, *count);
        const NsxStatus s = nsx->rebuildAll(records.source());
        if (!records.error().isOk())
            return records.error();
        return s;
    }

    Status requireIndexWork(const char *what)
    {
        if (!dbf->exclusive())
            return Status::invalidArgument(dbf->path(), QStringLiteral("%1 needs the table opened exclusively").arg(QLatin1String(what)));
        if (dbf->readOnly())
            return Status::readOnly(dbf->path());
        return Status::ok();
    }

    // The current row's key in the current tag.
    QByteArray currentKey() const { return nsx->keyOf(order - 1, original.constData()); }

    void noteEntry(const QByteArray &key, uint32_t r)
    {
        entryKey = key;
        entryRec = r;
        entryOrder = order;
        entryWrites = writes;
    }
    // Where a walk from the current row starts: the entry it was reached by, else its key.
    QByteArray walkKey() const
    {
        if (entryRec != 0 && entryRec == recno && entryOrder == order && entryWrites == writes)
            return entryKey;
        return currentKey();
    }

    // Another user is changing row r: its record lock or the table lock is held elsewhere.
    bool changingElsewhere(uint32_t r)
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
    Status checkEntry(const QByteArray &key, uint32_t r, QByteArray &rec)
    {
        const QByteArray real = nsx->keyOf(order - 1, rec.constData());
        if (real.isEmpty() || sameKey(real, key) || changingElsewhere(r))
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
    int scopeSide(const NsxCursor &c, const QByteArray &key) const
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

    static Result<uint32_t> at(NsxCursor &c, const NsxStatus &s)
    {
        if (!s)
            return s;
        return c.valid() ? c.recno() : 0u;
    }

    // Places c on the entry next to (key, recno) in the walking order, forward or backward,
    // whether or not that entry is in the tag (a row changed or appended elsewhere, a row
    // reached by go()). Result: the record number there, 0 when there is none in the scope.
    Result<uint32_t> neighbour(NsxCursor &c, const QByteArray &key, uint32_t recno, bool forward)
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

    // One step of a cursor that stands on its entry.
    static Result<uint32_t> cursorStep(NsxCursor &c, bool forward) { return at(c, forward ? c.next() : c.prior()); }

    // One step in record order, 0 past either end.
    Result<uint32_t> recordStep(uint32_t from, bool forward)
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

    // The bytes a seek compares for the current tag: code page 949 text for character keys,
    // the key encodings of numbers, dates (YYYYMMDD) and logicals (T/F).
    Result<QByteArray> seekBytes(const QString &text, int tag = -1)
    {
        const NsxTagInfo info = nsx->tagInfo(tag >= 0 ? tag : order - 1);
        switch (info.keyType) {
        case NsxKeyType::Character: {
            qsizetype bad = -1;
            auto bytes = cp949::tryEncode(text, &bad);
            if (!bytes)
                return Status::invalidArgument(nsx->path(), cp949::EncodeError(text, bad).message());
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
            if (!t.isEmpty() && (t.size() != 8 || !QDate::fromString(t, QStringLiteral("yyyyMMdd")).isValid()))
                return Status::invalidArgument(nsx->path(), QStringLiteral("tag %1 takes a date as YYYYMMDD, not \"%2\"").arg(info.name, text));
            return nsxDateKey(t.isEmpty() ? QByteArray(8, ' ') : t.toLatin1());
        }
        case NsxKeyType::Logical: {
            const QString t = text.trimmed().toUpper();
            return QByteArray(1, (t.startsWith(QLatin1Char('T')) || t.startsWith(QLatin1Char('Y'))) ? 'T' : 'F');
        }
        }
        return QByteArray();
    }

    // One flag per record (index recno), set for the rows moves would visit. One pass over
    // the table in large reads.
    Result<std::vector<uint8_t>> visibleMap()
    {
        auto count = dbf->recordCount();
        if (!count)
            return count.status();
        std::vector<uint8_t> map(size_t(*count) + 1, 0);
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
                map[first + i] = *v ? 1 : 0;
            }
        }
        return map;
    }

    static bool isSet(const std::vector<uint8_t> &map, uint32_t r) { return r < map.size() && map[r]; }

    bool fullCommit() const { return level == CommitLevel::Full && !fastAppend; }

    // Stores the row's changes (storeChanges). A companion of the store's intent
    // (setIntentCompanion) goes with it: written with the intent, alone when the store writes
    // nothing, dropped when the store fails before its intent.
    Status flushRecord(bool releasing = false)
    {
        Status st = storeChanges(releasing);
        if (std::function<Status()> companion = std::exchange(intentCompanion, {}); companion && st)
            st = companion();
        return st;
    }

    // The store's intent, with the caller's companion write (setIntentCompanion) where there
    // is one: where each call is a round trip the two are written and flushed at the same
    // time (each is complete before the row is written, and neither needs the other: a writer
    // that dies between them leaves an intent of a row not written, which is dropped). A
    // failure of either fails the store; an intent written for a companion that failed is
    // cleared again. Without a journal only the companion is written.
    Status beginIntent(IntentLog::Kind kind, uint32_t r, const QByteArray &before, const QByteArray &after, bool journal)
    {
        std::function<Status()> companion = std::exchange(intentCompanion, {});
        const auto own = [&]() -> Status {
            return journal ? intents->begin(kind, r, 0, before, after, fullCommit()) : Status::ok();
        };
        if (!companion)
            return own();
        if (!journal || !concurrentIo()) {
            if (Status st = companion(); !st)
                return st;
            return own();
        }
        Status mine, theirs;
        io::runConcurrently(2, [&](size_t i) {
            if (i == 0)
                theirs = companion();
            else
                mine = own();
        });
        if (!theirs) {
            if (mine)
                intents->clear();
            return theirs;
        }
        return mine;
    }

    // Writes the pending change of the current row: memos first, then the record, then the
    // old memo blocks are released. `releasing`: the row's lock goes right after (unlock), so
    // a deferred append may let it go with the header lock.
    Status storeChanges(bool releasing)
    {
        if (!dirty)
            return Status::ok();
        if (!mayChangeRow())
            return Status::notLocked(dbf->path(), QStringLiteral("record %1 is not locked").arg(recno));
        // Values set to what the row holds: the row was read under the lock that allows the
        // change, so the file and its keys hold these bytes already. Nothing is written.
        if (!isNew && !appendDeferred && !storeFailed && pendingMemos.empty() && buffer == original) {
            dirty = false;
            return Status::ok();
        }
        std::vector<MemoPointer> written, oldBlocks;
        auto undoMemos = [&] {
            for (const MemoPointer &p : written)
                smt->release(p);
        };
        for (const auto &[index, value] : pendingMemos) {
            const FieldInfo &f = layout().fields[size_t(index)];
            const MemoPointer old = MemoPointer::decode(original.constData() + f.offset);
            MemoPointer fresh = MemoPointer::emptyString();
            if (!value.isEmpty()) {
                auto w = smt->write(value);
                if (!w) {
                    undoMemos();
                    return w.status();
                }
                fresh = *w;
                written.push_back(fresh);
            }
            fresh.encode(buffer.data() + f.offset);
            if (!old.isEmpty())
                oldBlocks.push_back(old);
        }
        const Status stored = appendDeferred ? storeDeferredAppend(releasing) : storeRecord(recno, isNew ? QByteArray() : original, buffer);
        if (Status st = stored; !st) {
            storeFailed = true;
            undoMemos();
            for (const auto &[index, value] : pendingMemos) {
                const FieldInfo &f = layout().fields[size_t(index)];
                std::memcpy(buffer.data() + f.offset, original.constData() + f.offset, f.width);
            }
            return st;
        }
        // The record no longer points at the old blocks. A failure to free them only
        // leaves them unused until the next pack; the row itself is stored.
        for (const MemoPointer &p : oldBlocks)
            smt->release(p);
        original = buffer;
        dirty = false;
        isNew = false;
        storeFailed = false;
        pendingMemos.clear();
        return Status::ok();
    }

    // ---- the cursor point ----
    //
    // The next record number in the current order, 0 when there is none. Order 0 is the
    // record order; an index order walks its tag here (Next and Prior from the entry the
    // cursor stands on). Visibility is checked by the caller.
    Result<uint32_t> step(Move m, uint32_t from)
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

    // The text of memo column f stored in `record`. Values of other SMT item types
    // (numbers, dates, arrays) are refused rather than read as text.
    Result<QByteArray> storedMemo(const char *record, const FieldInfo &f, uint32_t r)
    {
        if (!smt)
            return QByteArray();
        if (memoUnsupported())
            return Status::notSupported(smt->path(), QStringLiteral("memo data of an encrypted table"));
        const MemoPointer ptr = MemoPointer::decode(record + f.offset);
        if (!ptr.isEmpty() && ptr.type != MemoPointer::kString)
            return Status::notSupported(smt->path(), QStringLiteral("memo %1 of record %2 holds a value of type %3, not text")
                                                         .arg(f.name)
                                                         .arg(r)
                                                         .arg(ptr.type));
        return smt->read(ptr);
    }

    RecordView viewOf(const char *data, uint32_t r)
    {
        RecordView v;
        v.data = data;
        v.recno = r;
        if (smt)
            v.memo = [this, data, r](int index) { return storedMemo(data, layout().fields[size_t(index)], r); };
        return v;
    }

    Result<bool> visible(const char *data, uint32_t r)
    {
        if (deletedHidden() && data[0] == '*')
            return false;
        if (!query)
            return true;
        return query->test(viewOf(data, r));
    }

    // Moves to the first visible row from `m`, loading it. Result: whether a row was found.
    Result<bool> seekVisible(Move m, uint32_t from)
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
        const QByteArray fromKey = fromRow ? walkKey() : QByteArray();
        Result<uint32_t> r = 0u;
        if (fromRow && cursor->valid() && cursor->recno() == from && sameKey(cursor->key(), fromKey)
            && cursor->aheadReady(m == Move::Next)) {
            r = cursorStep(*cursor, m == Move::Next);
        } else {
            if (Status st = lockIndex(); !st)
                return st;
            r = fromRow ? neighbour(*cursor, fromKey, from, m == Move::Next) : step(m, from);
        }
        QByteArray rec;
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
                buffer = rec;
                original = rec;
                recno = *r;
                dirty = false;
                storeFailed = false;
                isNew = false;
                appendDeferred = false;
                pendingMemos.clear();
                if (cursor)
                    noteEntry(cursor->key(), *r);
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
    Result<bool> moveTo(Move m)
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
    bool move(Move m)
    {
        lastError = Status::ok();
        if (Status st = lookAtIntents(m == Move::Next || m == Move::Prior); !st)
            return fail(st);
        auto moved = moveTo(m);
        if (!moved)
            return fail(moved.status());
        return *moved;
    }

    // ---- column access ----
    const FieldInfo *column(const QString &name)
    {
        if (!dbf) {
            report(Status::invalidArgument(path(), QStringLiteral("the table is not open")));
            return nullptr;
        }
        const FieldInfo *f = layout().find(name);
        if (!f)
            report(Status::notFound(dbf->path(), QStringLiteral("no column named %1").arg(name)));
        return f;
    }

    Result<QByteArray> memoValue(const FieldInfo &f)
    {
        const int index = int(&f - layout().fields.data());
        if (auto it = pendingMemos.find(index); it != pendingMemos.end())
            return it->second;
        return storedMemo(buffer.constData(), f, recno);
    }

    bool setImage(const FieldInfo &f, const QByteArray &image)
    {
        std::memcpy(buffer.data() + f.offset, image.constData(), f.width);
        dirty = true;
        return true;
    }

    bool beginChange()
    {
        if (!requireRow())
            return false;
        if (dbf->readOnly())
            return fail(Status::readOnly(dbf->path()));
        if (!mayChangeRow())
            return fail(Status::notLocked(dbf->path(), QStringLiteral("record %1 must be locked before it is changed").arg(recno)));
        return true;
    }

    bool setBytes(const QString &name, const QByteArray &value)
    {
        const FieldInfo *f = layout().find(name);
        if (!requireOpen())
            return false;
        if (!f)
            return fail(Status::notFound(dbf->path(), QStringLiteral("no column named %1").arg(name)));
        return setBytes(*f, value);
    }

    // The column at `index`, or a failure naming it.
    const FieldInfo *columnAt(int index)
    {
        if (!requireOpen())
            return nullptr;
        if (index < 0 || size_t(index) >= layout().fields.size()) {
            fail(Status::notFound(dbf->path(), QStringLiteral("no column %1").arg(index)));
            return nullptr;
        }
        return &layout().fields[size_t(index)];
    }

    bool setBytes(const FieldInfo *f, const QByteArray &value) { return f && setBytes(*f, value); }

    bool setBytes(const FieldInfo &fi, const QByteArray &value)
    {
        const FieldInfo *f = &fi;
        if (!beginChange())
            return false;
        if (f->isMemo()) {
            if (memoUnsupported())
                return fail(Status::notSupported(dbf->path(), QStringLiteral("memo data of an encrypted table")));
            pendingMemos[int(f - layout().fields.data())] = value;
            dirty = true;
            return true;
        }
        auto image = FieldCodec::encodeText(*f, value, dbf->path());
        if (!image)
            return fail(image.status());
        return setImage(*f, *image);
    }

    // ---- scanning ----
    Result<int> countVisible()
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

    Status packRecords();

    // ---- seeks ----
    void takeRow(uint32_t r, const QByteArray &rec)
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
    bool seekKey(const QString &text, bool exact)
    {
        lastError = Status::ok();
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
            setNoRow(true, false);
            return fail(bytes.status());
        }
        const NsxTagInfo info = nsx->tagInfo(order - 1);
        QByteArray wanted = *bytes;
        if (exact && wanted.size() < info.keyLength)
            wanted.append(QByteArray(info.keyLength - wanted.size(), char(nsxTrailByte(info.keyType))));
        NsxReadScope hold(*nsx);
        if (!hold.status())
            return fail(hold.status());
        NsxStatus s = exact ? cursor->seekExact(wanted, true) : cursor->seek(wanted, true);
        QByteArray rec;
        while (s && cursor->valid()) {
            const uint32_t r = cursor->recno();
            if (Status st = readStepRecord(r, rec); !st)
                return fail(st);
            if (Status st = checkEntry(cursor->key(), r, rec); !st)
                return fail(st);
            auto v = visible(rec.constData(), r);
            if (!v)
                return fail(v.status());
            if (*v)
                break;
            s = cursor->next();
        }
        if (!s)
            return fail(s);
        if (!cursor->valid()) {
            setNoRow(true, false);
            return false;
        }
        const QByteArray key = cursor->key();
        const bool match = exact ? sameKey(key, wanted) : startsWithKey(wanted, key);
        if (!match && !env->softSeek) {
            setNoRow(true, false);
            return false;
        }
        takeRow(cursor->recno(), rec);
        noteEntry(key, cursor->recno());
        found = match;
        return match;
    }

    // ---- counts ----
    Result<int> keyCountImpl()
    {
        if (Status st = flushRecord(); !st)
            return st;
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
        if (scopeLow.isEmpty() && scopeHigh.isEmpty())
            return int(std::count(map->begin(), map->end(), uint8_t(1)));
        NsxReadScope hold(*nsx);
        if (!hold.status())
            return hold.status();
        int n = 0;
        NsxStatus s = listCursor->first();
        while (s && listCursor->valid()) {
            n += isSet(*map, listCursor->recno()) ? 1 : 0;
            s = listCursor->next();
        }
        if (!s)
            return s;
        return n;
    }

    Result<int> keyNoImpl()
    {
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
            return int(std::count(map->begin(), map->begin() + recno + 1, uint8_t(1)));
        }
        NsxReadScope hold(*nsx);
        if (!hold.status())
            return hold.status();
        const QByteArray key = currentKey();
        if (nothingHidden()) {
            NsxStatus s = listCursor->gotoEntry(key, recno);
            if (!s)
                return s;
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
            if (r == recno && sameKey(listCursor->key(), key))
                return n;
            s = listCursor->next();
        }
        if (!s)
            return s;
        return 0;
    }

    // ---- list reading ----
    // From the candidate r on, the rows not hidden, until `count` are collected.
    Status collect(Result<uint32_t> r, bool forward, int count, std::vector<Dataset::ListRow> &rows)
    {
        QByteArray rec;
        int got = 0;
        while (r && *r != 0 && got < count) {
            if (Status st = readStepRecord(*r, rec); !st)
                return st;
            if (listCursor)
                if (Status st = checkEntry(listCursor->key(), *r, rec); !st)
                    return st;
            auto v = visible(rec.constData(), *r);
            if (!v)
                return v.status();
            if (*v) {
                rows.push_back(Dataset::ListRow{*r, listCursor ? listCursor->key() : QByteArray(), rec});
                if (++got >= count)
                    break;
            }
            r = listCursor ? cursorStep(*listCursor, forward) : recordStep(*r, forward);
        }
        return r ? Status::ok() : r.status();
    }

    Status listRows(const Dataset::ListRow *from, bool forward, int count, std::vector<Dataset::ListRow> &rows)
    {
        if (count <= 0)
            return Status::ok();
        if (Status st = lookAtIntents(); !st)
            return st;
        if (!listCursor) {
            Result<uint32_t> r = (from && from->recno != 0) ? recordStep(from->recno, forward) : step(forward ? Move::First : Move::Last, 0);
            return collect(r, forward, count, rows);
        }
        NsxReadScope hold(*nsx);
        if (!hold.status())
            return hold.status();
        Result<uint32_t> r = (from && from->recno != 0) ? neighbour(*listCursor, from->key, from->recno, forward)
                                                        : at(*listCursor, forward ? listCursor->first() : listCursor->last());
        return collect(r, forward, count, rows);
    }

    Status listRowsAtEntry(int entry, int count, std::vector<Dataset::ListRow> &rows)
    {
        if (count <= 0 || entry < 1)
            return Status::ok();
        if (Status st = lookAtIntents(); !st)
            return st;
        if (!listCursor) {
            auto c = dbf->recordCount();
            if (!c)
                return c.status();
            return collect(uint32_t(entry) <= *c ? uint32_t(entry) : 0u, true, count, rows);
        }
        NsxReadScope hold(*nsx);
        if (!hold.status())
            return hold.status();
        return collect(at(*listCursor, listCursor->gotoKeyNo(uint64_t(entry))), true, count, rows);
    }

    Status rowNumbers(std::vector<uint32_t> &out)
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
        return s;
    }

    void releaseAllLocks()
    {
        if (!dbf)
            return;
        for (uint32_t r : lockedRecords)
            dbf->unlockRecord(r);
        lockedRecords.clear();
        if (appendLocked)
            dbf->unlockAppend();
        appendLocked = false;
        if (tableLocked)
            dbf->unlockFile();
        tableLocked = false;
        lookedUnderTableLock = false;
    }
};

// Pack: first the compact memo file is built aside (so a damaged memo stops the pack before
// anything changed), then the live records move down in place, the DBF is cut, and the
// memo file's content is replaced in place.
Status Dataset::Impl::packRecords()
{
    auto count = dbf->recordCount();
    if (!count)
        return count.status();
    const uint32_t len = layout().recordLength;
    std::vector<const FieldInfo *> memoFields;
    for (const FieldInfo &f : layout().fields)
        if (f.isMemo())
            memoFields.push_back(&f);
    const bool withMemo = smt && !memoFields.empty();
    if (withMemo && memoUnsupported())
        return Status::notSupported(dbf->path(), QStringLiteral("pack of an encrypted table with memo columns"));

    QByteArray chunk;
    std::vector<uint32_t> newBlocks; // per kept record, per memo field
    std::unique_ptr<QTemporaryFile> image;
    if (withMemo) {
        image = std::make_unique<QTemporaryFile>(QFileInfo(smt->path()).absolutePath() + QStringLiteral("/packXXXXXX.tmp"));
        if (!image->open())
            return Status::ioError(smt->path(), QStringLiteral("cannot create a work file for the pack"));
        image->close();
        SmtCompactor compactor(image->fileName(), smt->blockSize());
        if (Status st = compactor.begin(); !st)
            return st;
        for (uint32_t first = 1; first <= *count; first += kScanChunk) {
            const uint32_t k = std::min(kScanChunk, *count - first + 1);
            if (Status st = dbf->readRecords(first, k, chunk); !st)
                return st;
            for (uint32_t i = 0; i < k; ++i) {
                const char *rec = chunk.constData() + qsizetype(i) * len;
                if (rec[0] == '*')
                    continue;
                for (const FieldInfo *f : memoFields) {
                    const MemoPointer ptr = MemoPointer::decode(rec + f->offset);
                    auto data = smt->read(ptr);
                    if (!data)
                        return data.status();
                    auto block = compactor.add(*data);
                    if (!block)
                        return block.status();
                    newBlocks.push_back(*block);
                }
            }
        }
        if (Status st = compactor.finish(); !st)
            return st;
    }

    uint32_t kept = 0;
    size_t memoAt = 0;
    QByteArray rec;
    for (uint32_t first = 1; first <= *count; first += kScanChunk) {
        const uint32_t k = std::min(kScanChunk, *count - first + 1);
        if (Status st = dbf->readRecords(first, k, chunk); !st)
            return st;
        for (uint32_t i = 0; i < k; ++i) {
            if (chunk[qsizetype(i) * len] == '*')
                continue;
            rec = chunk.mid(qsizetype(i) * len, len);
            if (withMemo) {
                for (const FieldInfo *f : memoFields) {
                    MemoPointer ptr = MemoPointer::decode(rec.constData() + f->offset);
                    const uint32_t block = newBlocks[memoAt++];
                    if (!ptr.isEmpty()) {
                        ptr.block = block;
                        ptr.encode(rec.data() + f->offset);
                    }
                }
            }
            ++kept;
            if (kept != first + i || withMemo)
                if (Status st = dbf->writeRecord(kept, rec); !st)
                    return st;
        }
    }
    if (Status st = dbf->truncateTo(kept); !st)
        return st;
    if (withMemo)
        if (Status st = smt->replaceContent(image->fileName()); !st)
            return st;
    return syncAll(true);
}

// ---- configuration --------------------------------------------------------------------------

Dataset::Dataset(Environment *env)
    : d_(std::make_unique<Impl>(env))
{
}

Dataset::~Dataset() { close(); }

void Dataset::setFolder(const QString &folder) { d_->folder = folder; }
QString Dataset::folder() const { return d_->folder; }
void Dataset::setTableName(const QString &name) { d_->table = name; }
QString Dataset::tableName() const { return d_->table; }
QString Dataset::filePath() const { return d_->path(); }
void Dataset::setExclusive(bool exclusive) { d_->exclusive = exclusive; }
bool Dataset::exclusive() const { return d_->exclusive; }
void Dataset::setReadOnly(bool readOnly) { d_->readOnly = readOnly; }
bool Dataset::readOnly() const { return d_->readOnly; }
void Dataset::setCommitLevel(CommitLevel level) { d_->level = level; }
CommitLevel Dataset::commitLevel() const { return d_->level; }

void Dataset::setPassword(const QString &password)
{
    auto bytes = cp949::tryEncode(password);
    d_->password = bytes ? *bytes : password.toLatin1();
}

void Dataset::setPasswordBytes(const QByteArray &password) { d_->password = password; }

// ---- open / close --------------------------------------------------------------------------

bool Dataset::open()
{
    if (d_->dbf)
        return true;
    d_->lastError = Status::ok();
    if (d_->table.trimmed().isEmpty())
        return d_->fail(Status::invalidArgument(d_->folder, QStringLiteral("no table name")));
    const QString path = tablePath(d_->folder, d_->table);
    DbfOpenOptions options;
    options.exclusive = d_->exclusive;
    options.readOnly = d_->readOnly;
    options.password = d_->password;
    auto dbf = DbfFile::open(path, options, *d_->env);
    if (!dbf)
        return d_->fail(dbf.status());
    if ((*dbf)->layout().hasMemo()) {
        auto smt = SmtFile::open(memoPath(path), d_->readOnly, !d_->exclusive, *d_->env);
        if (!smt) {
            Status st = smt.status();
            if (st.code() == Status::Code::NotFound)
                st = Status::notFound(memoPath(path), QStringLiteral("the memo file of %1 is missing").arg(QFileInfo(path).fileName()));
            return d_->fail(st);
        }
        d_->smt = std::move(*smt);
    }
    d_->dbf = std::move(*dbf);
    d_->dropIndex();
    d_->writes = 0;
    d_->intentsSeenPending = false;
    if (Status st = d_->openIndex(); !st) {
        d_->intents.reset();
        d_->dropIndex();
        d_->dbf.reset();
        d_->smt.reset();
        return d_->fail(st);
    }
    if (d_->fastAppend)
        d_->dbf->setWriteBehind(true);
    // The open looked at the intent log already (openIndex).
    d_->intentPathNative = QFile::encodeName(IntentLog::pathFor(d_->dbf->path()));
    d_->intentStamp = d_->currentIntentStamp();
    d_->intentLook.start();
    d_->intentStat.start();
    d_->order = 0;
    d_->query.reset();
    d_->setNoRow(true, true);
    auto found = d_->seekVisible(Move::First, 0);
    if (!found) {
        const Status st = found.status();
        d_->dropIndex();
        d_->dbf.reset();
        d_->smt.reset();
        return d_->fail(st);
    }
    d_->eof = d_->bof = !*found;
    return true;
}

bool Dataset::close()
{
    if (!d_->dbf)
        return true;
    bool ok = true;
    if (d_->dirty && d_->mayChangeRow()) {
        if (Status st = d_->flushRecord(); !st)
            ok = d_->fail(st);
    }
    if (ok && d_->fullCommit())
        if (Status st = d_->syncAll(true); !st)
            ok = d_->fail(st);
    d_->releaseAllLocks();
    d_->intents.reset();
    if (d_->fastAppend)
        d_->dbf->setWriteBehind(false);
    d_->dropIndex();
    if (Status st = d_->dbf->close(); !st && ok)
        ok = d_->fail(st);
    d_->dbf.reset();
    d_->smt.reset();
    d_->query.reset();
    d_->order = 0;
    d_->setNoRow(true, true);
    return ok;
}

bool Dataset::isOpen() const { return d_->dbf != nullptr; }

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

// ---- index ----------------------------------------------------------------------------------------

QString Dataset::indexPath() const { return indexPathOf(d_->path()); }

bool Dataset::indexExists() const
{
    if (d_->dbf)
        return d_->nsx != nullptr;
    return QFileInfo::exists(indexPath());
}

int Dataset::tagCount() const { return d_->nsx ? d_->nsx->tagCount() : 0; }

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
        if (QFileInfo::exists(path))
            return d_->fail(Status::inUse(path, QStringLiteral("the index file appeared after the table was opened")));
        auto f = NsxFile::create(path, nsxFieldsOf(d_->layout()), d_->indexOptions());
        if (!f)
            return d_->fail(f.status());
        d_->nsx = std::move(*f);
        created = true;
    }
    ChunkedRecords records(*d_->dbf, *count);
    const NsxStatus s = d_->nsx->createTag(NsxTagSpec{name, keyExpr, descending, false}, records.source());
    if (!s) {
        const Status st = records.error().isOk() ? s : records.error();
        if (created) {
            d_->dropIndex();
            QFile::remove(path);
        }
        return d_->fail(st);
    }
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
    const NsxStatus s = NsxFile::buildFile(path, nsxFieldsOf(d_->layout()), defs, records.source());
    if (!s)
        return d_->fail(records.error().isOk() ? s : records.error());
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
    const QString path = d_->nsx ? d_->nsx->path() : indexPath();
    d_->dropIndex();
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
    return true;
}

// ---- seeking and scopes ------------------------------------------------------------------------

bool Dataset::seek(const QString &keyText) { return d_->seekKey(keyText, false); }
bool Dataset::seekExact(const QString &keyText) { return d_->seekKey(keyText, true); }
bool Dataset::found() const { return d_->found; }

bool Dataset::holdsKey(const QString &tag, const QString &keyText, bool *held)
{
    *held = false;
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
    if (!d_->nsx)
        return true;
    // The look a read would make, once: while the hold lasts nobody can change the index,
    // and a row another user stores meanwhile waits with its keys for the lock.
    if (d_->indexReadHolds == 0)
        if (Status st = look == IntentLook::Whole ? d_->repairAtOpen() : d_->lookAtIntents(); !st)
            return d_->fail(st);
    if (NsxStatus s = d_->nsx->beginRead(); !s)
        return d_->fail(s);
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
    if (count <= 0)
        return true;
    NsxReadScope hold(*d_->nsx);
    if (!hold.status())
        return d_->fail(hold.status());
    NsxCursor walk(*d_->nsx, t);
    walk.setScope(lo, hi);
    NsxStatus s = walk.first();
    for (int got = 0; s && walk.valid(); s = walk.next()) {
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
    if (Status st = d_->flushRecord(); !st)
        return d_->fail(st);
    d_->scopeLow = lo;
    d_->scopeHigh = hi;
    d_->cursor->setScope(lo, hi);
    d_->listCursor->setScope(lo, hi);
    ++d_->viewSerial;
    if (auto moved = d_->moveTo(Move::First); !moved)
        return d_->fail(moved.status());
    return true;
}

void Dataset::clearScope()
{
    if (d_->scopeLow.isEmpty() && d_->scopeHigh.isEmpty())
        return;
    d_->scopeLow.clear();
    d_->scopeHigh.clear();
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
    if (Status st = d_->dbf->readRecord(recno, row.record); !st)
        return d_->fail(st);
    row.recno = recno;
    row.key = d_->cursor ? d_->nsx->keyOf(d_->order - 1, row.record.constData()) : QByteArray();
    return true;
}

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

int Dataset::orderEntryBound()
{
    if (!d_->requireOpen() || !d_->settled())
        return -1;
    if (d_->listCursor) {
        if (!d_->scopeLow.isEmpty() || !d_->scopeHigh.isEmpty())
            return -1;
        const NsxTagInfo info = d_->nsx->tagInfo(d_->order - 1);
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
    NsxReadScope hold(*d_->nsx);
    NsxStatus s = hold.status();
    if (s)
        s = d_->listCursor->gotoEntry(d_->currentKey(), d_->recno);
    if (!s) {
        d_->fail(s);
        return -1;
    }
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
    if (index < 0 || size_t(index) >= d_->layout().fields.size() || row.record.size() < qsizetype(d_->layout().recordLength)) {
        d_->report(Status::invalidArgument(d_->path(), QStringLiteral("no column %1").arg(index)));
        return QString();
    }
    const FieldInfo &f = d_->layout().fields[size_t(index)];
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
    st.view = (d_->viewSerial << 1) | (d_->deletedHidden() ? 1 : 0);
    st.writes = d_->writes;
    if (d_->dbf) {
        if (Status settle = d_->settleAppend(); !settle)
            d_->lastError = settle;
        if (Status look = d_->lookAtIntents(); !look)
            d_->lastError = look;
        auto c = d_->dbf->recordCount();
        st.records = c ? *c : d_->dbf->knownCount();
        if (d_->nsx) {
            d_->nsx->refresh();
            st.index = d_->nsx->generation();
        }
    }
    return st;
}

uint64_t Dataset::recordsRead() const { return d_->dbf ? d_->dbf->recordsRead() : 0; }

// ---- columns ---------------------------------------------------------------------------------

const TableLayout &Dataset::layout() const { return d_->layout(); }
QStringList Dataset::fields() const { return d_->layout().names(); }

char Dataset::fieldType(const QString &name) const
{
    const FieldInfo *f = d_->layout().find(name);
    if (!f)
        return 0;
    return f->type == 'F' ? 'N' : f->type;
}

int Dataset::fieldIndex(const QString &name) const { return d_->layout().indexOf(name); }

QString Dataset::field(const QString &name)
{
    const FieldInfo *f = d_->column(name);
    return f ? field(int(f - d_->layout().fields.data())) : QString();
}

QString Dataset::field(int index)
{
    if (index >= 0 && size_t(index) < d_->layout().fields.size()) {
        const FieldInfo &f = d_->layout().fields[size_t(index)];
        if (!f.isMemo())
            return plainFieldText(f, d_->buffer.constData());
    }
    // A memo's text, or the error of a column that is not there (reported by fieldBytes).
    return cp949::decode(fieldBytes(index));
}

QByteArray Dataset::fieldBytes(const QString &name)
{
    const FieldInfo *f = d_->column(name);
    return f ? fieldBytes(int(f - d_->layout().fields.data())) : QByteArray();
}

QByteArray Dataset::fieldBytes(int index)
{
    if (index < 0 || size_t(index) >= d_->layout().fields.size()) {
        d_->report(Status::invalidArgument(d_->path(), QStringLiteral("no column %1").arg(index)));
        return QByteArray();
    }
    const FieldInfo &f = d_->layout().fields[size_t(index)];
    if (f.isMemo()) {
        auto memo = d_->memoValue(f);
        if (!memo) {
            d_->report(memo.status());
            return QByteArray();
        }
        return *memo;
    }
    return d_->buffer.mid(f.offset, f.width);
}

double Dataset::fieldNumber(const QString &name)
{
    const FieldInfo *f = d_->column(name);
    if (!f)
        return 0;
    const QByteArray bytes = f->isMemo() ? fieldBytes(name) : d_->buffer.mid(f->offset, f->width);
    return FieldCodec::parseNumber(bytes.constData(), int(bytes.size()));
}

bool Dataset::fieldLogical(const QString &name)
{
    const FieldInfo *f = d_->column(name);
    return f && !f->isMemo() && FieldCodec::isTrue(d_->buffer[f->offset]);
}

QByteArray Dataset::recordBytes() const { return d_->buffer; }

bool Dataset::setField(const QString &name, const QString &value)
{
    qsizetype bad = -1;
    auto bytes = cp949::tryEncode(value, &bad);
    if (!bytes)
        return d_->fail(Status::invalidArgument(d_->path(), cp949::EncodeError(value, bad).message()));
    return d_->setBytes(name, *bytes);
}

bool Dataset::setFieldBytes(const QString &name, const QByteArray &value) { return d_->setBytes(name, value); }

bool Dataset::setField(int index, const QString &value)
{
    qsizetype bad = -1;
    auto bytes = cp949::tryEncode(value, &bad);
    if (!bytes)
        return d_->fail(Status::invalidArgument(d_->path(), cp949::EncodeError(value, bad).message()));
    return d_->setBytes(d_->columnAt(index), *bytes);
}

bool Dataset::setFieldBytes(int index, const QByteArray &value) { return d_->setBytes(d_->columnAt(index), value); }

bool Dataset::setFieldNumber(const QString &name, double value)
{
    if (!d_->requireOpen())
        return false;
    const FieldInfo *f = d_->layout().find(name);
    if (!f)
        return d_->fail(Status::notFound(d_->dbf->path(), QStringLiteral("no column named %1").arg(name)));
    return setFieldNumber(int(f - d_->layout().fields.data()), value);
}

bool Dataset::setFieldNumber(int index, double value)
{
    const FieldInfo *f = d_->columnAt(index);
    if (!f)
        return false;
    if (!f->isNumeric())
        return d_->fail(Status::invalidArgument(d_->dbf->path(), QStringLiteral("column %1 is not numeric").arg(f->name)));
    if (!d_->beginChange())
        return false;
    auto image = FieldCodec::formatNumber(value, int(f->width), int(f->decimals));
    if (!image)
        return d_->fail(Status::invalidArgument(d_->dbf->path(), QStringLiteral("column %1: %2").arg(f->name, image.status().detail())));
    return d_->setImage(*f, *image);
}

bool Dataset::isModified() const { return d_->dirty; }

bool Dataset::cancelChanges()
{
    d_->intentCompanion = {};
    if (!d_->dirty)
        return true;
    if (d_->isNew) {
        if (!d_->settled()) {
            if (!d_->appendDeferred)
                return false;
            // The row cannot be reserved now (another user holds the table) and never reached
            // the file: it is dropped, so that no later store writes what was taken back. The
            // cursor goes to the last row.
            d_->setNoRow(true, false);
            last();
            return true;
        }
        // The appended row is in the table file already (other users count it). Taken back,
        // it is stored blank and marked deleted, so nothing of it shows, and its intent ends.
        d_->buffer = d_->layout().blankRecord();
        d_->buffer[0] = '*';
        d_->pendingMemos.clear();
        // A failed unlock lets the lock go with the row still unstored: the row is ours
        // (appended here) and taken again for this last write.
        const bool relock = !d_->mayChangeRow();
        if (relock) {
            if (Status st = d_->dbf->lockRecord(d_->recno, d_->env->lockTimeoutMs); !st)
                return d_->fail(st);
            d_->lockedRecords.insert(d_->recno);
        }
        Status st = d_->flushRecord();
        if (st && d_->fullCommit())
            st = d_->syncAll(true);
        if (relock && d_->lockedRecords.erase(d_->recno))
            d_->dbf->unlockRecord(d_->recno);
        if (!st)
            return d_->fail(st);
        return true;
    }
    if (Status st = d_->loadRecord(d_->recno); !st)
        return d_->fail(st);
    return true;
}

// ---- writing ---------------------------------------------------------------------------------

bool Dataset::appendBlank()
{
    if (!d_->requireOpen())
        return false;
    if (d_->dbf->readOnly())
        return d_->fail(Status::readOnly(d_->dbf->path()));
    if (Status st = d_->flushRecord(); !st)
        return d_->fail(st);
    const QByteArray blank = d_->layout().blankRecord();
    if (d_->journaling()) {
        // The row reaches the file whole when it is first stored, its keys right after (or it
        // is reserved once its number is asked for): one append, no blank written first.
        d_->recno = 0;
        d_->buffer = blank;
        d_->original = blank;
        d_->pendingMemos.clear();
        d_->dirty = true;
        d_->isNew = true;
        d_->appendDeferred = true;
        d_->eof = d_->bof = false;
        return true;
    }
    // Fast appends (imports) keep no intent: the blank is written at
    // once and stored again with its values.
    auto recno = d_->dbf->appendRecord(blank, d_->env->lockTimeoutMs);
    if (!recno)
        return d_->fail(recno.status());
    if (!d_->dbf->exclusive())
        d_->lockedRecords.insert(*recno);
    d_->recno = *recno;
    d_->buffer = blank;
    d_->original = blank;
    d_->pendingMemos.clear();
    d_->dirty = true; // stored once more at unlock/commit, when the indexes learn its keys
    d_->isNew = true;
    d_->eof = d_->bof = false;
    return true;
}

bool Dataset::lockRecord(Wait wait)
{
    if (!d_->requireRow())
        return false;
    if (d_->appendDeferred || d_->dbf->exclusive() || d_->tableLocked || d_->lockedRecords.count(d_->recno))
        return true;
    if (Status st = d_->dbf->lockRecord(d_->recno, wait == Wait::Once ? 0 : d_->env->lockTimeoutMs); !st)
        return d_->fail(st);
    d_->lockedRecords.insert(d_->recno);
    // Lock, then re-read: another user may have changed the row since we read it.
    if (!d_->dirty)
        if (Status st = d_->loadRecord(d_->recno); !st)
            return d_->fail(st);
    return true;
}

bool Dataset::unlockRecord()
{
    if (!d_->dbf || (d_->recno == 0 && !d_->appendDeferred))
        return true;
    bool ok = true;
    if (Status st = d_->flushRecord(true); !st)
        ok = d_->fail(st);
    if (ok && d_->fullCommit())
        if (Status st = d_->syncAll(true); !st)
            ok = d_->fail(st);
    if (d_->lockedRecords.erase(d_->recno))
        d_->dbf->unlockRecord(d_->recno);
    return ok;
}

bool Dataset::isRecordLocked() const
{
    if (d_->dbf && d_->appendDeferred)
        return true; // the row is ours alone until it is in the file
    return d_->dbf && d_->recno != 0 && (d_->dbf->exclusive() || d_->tableLocked || d_->lockedRecords.count(d_->recno));
}

bool Dataset::lockTable(RowRead read)
{
    if (!d_->requireOpen())
        return false;
    if (d_->tableLocked || d_->dbf->exclusive())
        return true;
    if (Status st = d_->dbf->lockFile(d_->env->lockTimeoutMs, d_->lockedRecords); !st)
        return d_->fail(st);
    // The table lock guards checks of the whole table (a free number): a row a dead writer
    // stored without its keys is put into the index first.
    bool clean = false;
    if (Status st = d_->repairAtOpen(&clean); !st) {
        d_->dbf->unlockFile();
        return d_->fail(st);
    }
    d_->tableLocked = true;
    d_->lookedUnderTableLock = clean;
    if (read == RowRead::Again && d_->recno != 0 && !d_->dirty)
        if (Status st = d_->loadRecord(d_->recno); !st)
            return d_->fail(st);
    return true;
}

bool Dataset::unlockTable()
{
    if (!d_->dbf)
        return true;
    bool ok = true;
    if (Status st = d_->flushRecord(); !st)
        ok = d_->fail(st);
    // Releasing the file range also ends record locks inside it; drop them all together.
    // Everything is written by now; the wait for the disk (full commit level) comes after
    // the lock is let go, so the other users do not wait for it as well.
    d_->releaseAllLocks();
    if (ok && d_->fullCommit())
        if (Status st = d_->syncAll(true); !st)
            ok = d_->fail(st);
    return ok;
}

bool Dataset::lockAppend(ChecksUnder checks)
{
    if (!d_->requireOpen())
        return false;
    if (d_->tableLocked || d_->appendLocked || d_->dbf->exclusive())
        return true;
    if (Status st = d_->dbf->lockAppend(d_->env->lockTimeoutMs); !st)
        return d_->fail(st);
    // Checks of the whole table made under it (a free number) see every stored row: a row a
    // dead writer stored without its keys is put into the index first.
    if (Status st = checks == ChecksUnder::Table ? d_->repairAtOpen() : Status::ok(); !st) {
        d_->dbf->unlockAppend();
        return d_->fail(st);
    }
    d_->appendLocked = true;
    return true;
}

bool Dataset::unlockAppend()
{
    if (!d_->dbf)
        return true;
    bool ok = true;
    const bool held = d_->appendLocked;
    if (Status st = d_->flushRecord(); !st)
        ok = d_->fail(st);
    if (!held)
        return ok;
    if (d_->appendLocked) // nothing appended, or the append let it go already (unlockAppendBeforeKeys)
        d_->dbf->unlockAppend();
    d_->appendLocked = false;
    if (ok && d_->fullCommit())
        if (Status st = d_->syncAll(true); !st)
            ok = d_->fail(st);
    return ok;
}

bool Dataset::unlockAppendBeforeKeys()
{
    d_->keysAfterAppendLock = true;
    const bool ok = unlockAppend();
    d_->keysAfterAppendLock = false;
    return ok;
}

namespace {
// Claims lie beyond every lock scheme's ranges (the highest 32-bit one ends at 2^32) and far
// below the 64-bit scheme's base: one byte of a 2^30-byte span per value.
constexpr int64_t kClaimBase = int64_t(1) << 32;
constexpr uint64_t kClaimSpan = uint64_t(1) << 30;

int64_t claimOffset(const QString &value)
{
    uint64_t h = 14695981039346656037ull; // FNV-1a: the same place on every PC
    for (const char c : value.toUtf8()) {
        h ^= uint8_t(c);
        h *= 1099511628211ull;
    }
    return kClaimBase + int64_t(h % kClaimSpan);
}
} // namespace

Dataset::Claim Dataset::claimValue(const QString &value)
{
    if (!d_->requireOpen())
        return Claim::Failed;
    const int64_t at = claimOffset(value);
    // Had already: on an SMB share a second lock of a range its handle holds is refused.
    if (d_->dbf->exclusive() || claims(value))
        return Claim::Had;
    if (Status st = d_->dbf->diskFile().tryLock(at, 1, DiskFile::LockKind::Exclusive); !st) {
        if (st.code() == Status::Code::LockTimeout)
            return Claim::Elsewhere;
        d_->fail(st);
        return Claim::Failed;
    }
    return Claim::Had;
}

void Dataset::releaseValue(const QString &value)
{
    if (d_->dbf && !d_->dbf->exclusive())
        d_->dbf->diskFile().unlock(claimOffset(value), 1);
}

bool Dataset::claims(const QString &value) const
{
    return d_->dbf && !d_->dbf->exclusive() && d_->dbf->diskFile().holdsWithin(claimOffset(value), 1);
}

bool Dataset::finishDeadWriters(bool *repaired)
{
    if (repaired)
        *repaired = false;
    d_->lastError = Status::ok();
    if (!d_->requireOpen())
        return false;
    if (Status st = d_->repairAtOpen(nullptr, repaired); !st)
        return d_->fail(st);
    return true;
}

bool Dataset::deleteRecord()
{
    if (!d_->beginChange())
        return false;
    d_->buffer[0] = '*';
    d_->dirty = true;
    return true;
}

bool Dataset::recall()
{
    if (!d_->beginChange())
        return false;
    d_->buffer[0] = ' ';
    d_->dirty = true;
    return true;
}

uint32_t Dataset::appendNumber()
{
    if (!d_->requireOpen())
        return 0;
    if (!d_->appendDeferred) {
        d_->fail(Status::invalidArgument(d_->dbf->path(), QStringLiteral("no appended row waits for its number")));
        return 0;
    }
    if (!d_->tableLocked && !d_->appendLocked && !d_->dbf->exclusive()) {
        d_->fail(Status::notLocked(d_->dbf->path(), QStringLiteral("the number of a new row is known only under the table or append lock")));
        return 0;
    }
    auto n = d_->dbf->nextAppendNumber();
    if (!n) {
        d_->fail(n.status());
        return 0;
    }
    d_->appendAt = *n;
    return *n;
}

bool Dataset::isDeleted() const
{
    return (d_->recno != 0 || d_->appendDeferred) && d_->buffer.size() > 0 && d_->buffer[0] == '*';
}

bool Dataset::commit()
{
    if (!d_->requireOpen())
        return false;
    if (Status st = d_->flushRecord(); !st)
        return d_->fail(st);
    if (d_->fastAppend)
        return true;
    if (Status st = d_->syncAll(d_->level == CommitLevel::Full); !st)
        return d_->fail(st);
    return true;
}

void Dataset::setFastAppend(bool on)
{
    if (d_->fastAppend == on)
        return;
    if (!on && d_->dbf) {
        d_->fastAppend = false;
        commit();
        d_->dbf->setWriteBehind(false);
        return;
    }
    d_->fastAppend = on;
    if (d_->dbf)
        d_->dbf->setWriteBehind(on);
}

bool Dataset::fastAppend() const { return d_->fastAppend; }

bool Dataset::concurrentIo() const { return d_->dbf && d_->concurrentIo(); }

void Dataset::setIntentCompanion(std::function<Status()> write) { d_->intentCompanion = std::move(write); }

bool Dataset::pack()
{
    if (!d_->requireOpen())
        return false;
    if (!d_->dbf->exclusive())
        return d_->fail(Status::invalidArgument(d_->dbf->path(), QStringLiteral("pack needs the table opened exclusively")));
    if (Status st = d_->flushRecord(); !st)
        return d_->fail(st);
    if (Status st = d_->packRecords(); !st)
        return d_->fail(st);
    if (Status st = d_->afterRestructure(); !st)
        return d_->fail(st);
    d_->setNoRow(true, true);
    first();
    return true;
}

bool Dataset::zap()
{
    if (!d_->requireOpen())
        return false;
    if (!d_->dbf->exclusive())
        return d_->fail(Status::invalidArgument(d_->dbf->path(), QStringLiteral("zap needs the table opened exclusively")));
    d_->setNoRow(true, true);
    if (Status st = d_->dbf->truncateTo(0); !st)
        return d_->fail(st);
    if (d_->smt)
        if (Status st = d_->smt->reset(); !st)
            return d_->fail(st);
    if (Status st = d_->syncAll(true); !st)
        return d_->fail(st);
    if (Status st = d_->afterRestructure(); !st)
        return d_->fail(st);
    return true;
}

// ---- visibility and queries ------------------------------------------------------------------------

void Dataset::setShowDeleted(bool show)
{
    d_->showDeleted = show;
    ++d_->viewSerial;
}
bool Dataset::showDeleted() const { return !d_->deletedHidden(); }

bool Dataset::setQuery(const QString &expression)
{
    if (!d_->requireOpen())
        return false;
    if (expression.trimmed().isEmpty()) {
        clearQuery();
        return true;
    }
    auto compiled = Expression::compileCondition(expression, d_->layout());
    if (!compiled)
        return d_->fail(compiled.status());
    if (Status st = d_->flushRecord(); !st)
        return d_->fail(st);
    d_->query = std::move(*compiled);
    ++d_->viewSerial;
    if (auto moved = d_->moveTo(Move::First); !moved)
        return d_->fail(moved.status());
    return true;
}

bool Dataset::setCondition(const Condition &condition)
{
    if (!d_->requireOpen())
        return false;
    if (!condition.isValid())
        return d_->fail(Status::invalidQuery(condition.text(), condition.error()));
    auto compiled = Expression::compileBytes(condition.bytes(), d_->layout());
    if (!compiled)
        return d_->fail(compiled.status());
    if (compiled->type() != Expression::Type::Logical)
        return d_->fail(Status::invalidQuery(condition.text(), QStringLiteral("the expression is not a logical condition")));
    if (Status st = d_->flushRecord(); !st)
        return d_->fail(st);
    d_->query = std::move(*compiled);
    ++d_->viewSerial;
    if (auto moved = d_->moveTo(Move::First); !moved)
        return d_->fail(moved.status());
    return true;
}

void Dataset::clearQuery()
{
    d_->query.reset();
    ++d_->viewSerial;
}
QString Dataset::query() const { return d_->query ? d_->query->text() : QString(); }
bool Dataset::hasQuery() const { return d_->query.has_value(); }

int Dataset::queryCount()
{
    if (!d_->requireOpen())
        return -1;
    if (Status st = d_->flushRecord(); !st) {
        d_->fail(st);
        return -1;
    }
    auto n = d_->countVisible();
    if (!n) {
        d_->fail(n.status());
        return -1;
    }
    return *n;
}

// ---- errors ------------------------------------------------------------------------------------

const Status &Dataset::lastError() const { return d_->lastError; }
QString Dataset::errorText() const { return d_->lastError.userMessage(); }

// ---- creating tables ---------------------------------------------------------------------------------

Status Dataset::create(const QString &folder, const QString &table, const std::vector<ColumnSpec> &columns,
                       const CreateOptions &options, const Environment *env)
{
    const Environment &e = env ? *env : Environment::global();
    const QString path = tablePath(folder, table);
    if (QFileInfo::exists(path))
        return Status::invalidArgument(path, QStringLiteral("the table exists already"));
    auto layout = layoutFromColumns(columns, path);
    if (!layout)
        return layout.status();
    if (!options.password.isEmpty() && layout->hasMemo())
        return Status::notSupported(path, QStringLiteral("a table with memo columns cannot have a table password"));

    // Another program may open the table, or create it too, while this one creates it. The
    // file is written under a name of its own and linked in place whole, held exclusively:
    // an opener meanwhile finds no table, or one it may not open yet (InUse), never half a
    // header or a table without its memo file. Of two creators the first link wins.
    static std::atomic<uint32_t> serial{0};
    const QString temp = QStringLiteral("%1.%2-%3.NEW").arg(path).arg(::getpid()).arg(++serial);
    const QByteArray tempName = QFile::encodeName(temp), finalName = QFile::encodeName(path);
    if (Status st = DbfFile::create(temp, *layout, !options.password.isEmpty(), options.languageId, e.currentDate()); !st) {
        ::unlink(tempName.constData());
        return st;
    }
    auto held = DiskFile::open(temp, DiskFile::Access::ReadWrite);
    Status st = held ? Locker::lockShareMode(*held, true) : held.status();
    if (st) {
        if (::link(tempName.constData(), finalName.constData()) != 0) {
            const int err = errno;
            // A file system without hard links gets a rename after a last look.
            if (err == EEXIST || ::access(finalName.constData(), F_OK) == 0)
                st = Status::invalidArgument(path, QStringLiteral("the table exists already"));
            else if (::rename(tempName.constData(), finalName.constData()) != 0)
                st = Status::ioErrorFromErrno(path, QStringLiteral("rename"), errno);
        }
    }
    ::unlink(tempName.constData());
    if (!st)
        return st;

    // The table is ours alone until `held` closes: its companions are put right first. An
    // index file without its table is a leftover: opened with the new table it would point
    // at rows that are not there. So is a memo file; the new table gets a fresh one.
    if (const QString nsx = indexPathOf(path); QFileInfo::exists(nsx))
        QFile::remove(nsx);
    if (layout->hasMemo()) {
        const QString smtPath = memoPath(path);
        if (QFileInfo::exists(smtPath))
            QFile::remove(smtPath);
        const uint32_t blockSize = options.memoBlockSize ? options.memoBlockSize : e.memoBlockSize;
        if (Status sm = SmtFile::create(smtPath, blockSize); !sm) {
            QFile::remove(path);
            return sm;
        }
    }
    return Status::ok();
}

Status Dataset::createLike(const QString &folder, const QString &table, const QString &sourcePath, const Environment *env)
{
    const Environment &e = env ? *env : Environment::global();
    DbfOpenOptions options;
    options.readOnly = true;
    options.structureOnly = true;
    auto source = DbfFile::open(sourcePath, options, e);
    if (!source)
        return source.status();
    CreateOptions create;
    create.languageId = (*source)->header().languageId();
    if ((*source)->layout().hasMemo()) {
        auto smt = SmtFile::open(memoPath(sourcePath), true, true, e);
        if (smt)
            create.memoBlockSize = (*smt)->blockSize();
    }
    const std::vector<ColumnSpec> columns = (*source)->layout().columnSpecs();
    (*source)->close();
    return Dataset::create(folder, table, columns, create, env);
}

} // namespace dq::xbase
