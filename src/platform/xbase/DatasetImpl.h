#pragma once
// The private state of a Dataset, shared by the files that make up the table layer: one
// per part of its work (open and close, navigation, index and seeking, list reading, columns,
// writing and claims, the intent log, visibility and queries, pack, creating tables). Only
// those files include it.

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

namespace datasetparts {

// Records read per call while scanning (count, pack).
constexpr uint32_t kScanChunk = 256;

QString withExtension(const QString &name);

// folder + name; an existing file is found without regard to case.
QString tablePath(const QString &folder, const QString &name);

// The memo file beside a DBF path: same base name, ".SMT" (".smt" for a lower-case table
// extension); an existing one is found without regard to case.
QString memoPath(const QString &dbfPath);

// The compound index beside a DBF path: same base name, ".NSX" (".nsx" for a lower-case table
// extension); an existing one is found without regard to case.
QString indexPathOf(const QString &dbfPath);

// The columns as the key builder sees them (memo columns cannot be keys).
std::vector<NsxField> nsxFieldsOf(const TableLayout &layout);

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
    // What a build over these records comes to: a failed read's error before the build's own;
    // a build that went through says ok only over rows the table still holds, looked at once
    // more now (another program's copy over a table held alone may have begun after the last
    // rows were read, while the build ran on).
    Status outcome(const Status &built)
    {
        if (!error_.isOk())
            return error_;
        if (!built)
            return built;
        return dbf_.stillAsLeft();
    }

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
bool tagAfter(const QByteArray &keyA, uint32_t recA, const QByteArray &keyB, uint32_t recB, bool descending);

bool sameKey(const QByteArray &a, const QByteArray &b);

bool startsWithKey(const QByteArray &text, const QByteArray &key);

// dst holds the bytes of src in storage of its own (kept from call to call where it can be).
void copyInto(QByteArray &dst, const QByteArray &src);

// The text of a non-memo column in a record: C as stored, N without the leading blanks.
QString plainFieldText(const FieldInfo &f, const char *record);

enum class Move { First, Last, Next, Prior };

} // namespace datasetparts

using namespace datasetparts;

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
    QByteArray rowRead;  // where a walk reads the rows it looks at (see seekVisible())
    QByteArray blankRow; // a blank row of the table, the start of every append
    bool dirty = false;
    bool isNew = false; // appended and not yet stored through storeRecord()
    // A store of the current row failed and its changes stay pending: the file may hold
    // something else than `original` by the time they are stored again.
    bool storeFailed = false;
    // An appended row whose store (or take-back) failed keeps its record lock: the row is in
    // the file and this dataset's alone, and without the lock its pending change could never
    // be stored. The lock goes once that change is stored (flushRecord()). 0: none.
    uint32_t heldForStore = 0;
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
    // The damage this open found in the index, in any tag (an entry whose row does not hold
    // its key, at the open's look at each tag's ends or at any later step): the file is
    // damaged as a whole, whatever order is walked. OK until then; cleared with the index.
    Status indexDamage;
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
    // A store of row cutRow had its index batch cut short (see leaveCutRow()): its intent
    // was left in slot cutSlot for the repair, which gives the row the keys of what the file
    // holds. The row's next store waits for that repair and starts from the file's image.
    uint32_t cutRow = 0;
    int cutSlot = -1;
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

    bool fail(const Status &st);
    void report(const Status &st);
    void noteIndexDamage(const Status &st);
    bool requireOpen();
    int tagForKeyLook(const QString &tag);
    bool requireRow();
    bool mayChangeRow() const { return appendDeferred || dbf->exclusive() || tableLocked || lockedRecords.count(recno) > 0; }
    // The current row may be changed now: open for writing, a row, its lock (beginChange()
    // without the failures it tells).
    bool mayChangeNow() const { return dbf && (recno != 0 || appendDeferred) && !dbf->readOnly() && mayChangeRow(); }
    // Text into a C column of the row, as FieldCodec::fitText() shapes it (cut on a character
    // boundary, blank-padded), without an image of its own.
    void putText(const FieldInfo &f, const QByteArray &value)
    {
        const qsizetype width = qsizetype(f.width);
        const qsizetype n = value.size() > width ? dq::cp949::safeCut(value, width) : value.size();
        char *at = buffer.data() + f.offset;
        if (n > 0)
            std::memcpy(at, value.constData(), size_t(n));
        std::memset(at + n, ' ', size_t(width - n));
        dirty = true;
    }
    bool memoUnsupported() const { return dbf->cipher().isActive() || dbf->header().isEncryptedTable(); }

    void setNoRow(bool atEof, bool atBof);
    Status loadRecord(uint32_t r);
    Status readStepRecord(uint32_t r, QByteArray &rec);

    // ---- the record write point ----
    Status storeRecord(uint32_t r, const QByteArray &before, const QByteArray &after);
    Status storeKeys(uint32_t r, const QByteArray &before, const QByteArray &after, bool journal);

    bool hasTags() const { return nsx && nsx->tagCount() > 0; }

    Status storeDeferredAppend(bool releasing);
    Status settleAppend();
    Status promised(uint32_t r) const;
    bool settled();

    // ---- the intent log (WriteIntent.h) ----
    // Every store in shared or exclusive use records its intent; fast appends (imports into a
    // table held alone) do not.
    bool journaling() const { return !fastAppend && !dbf->readOnly(); }

    Status useIntentLog();
    void hookIntentLog(IntentRepair &repair, bool withRepair, std::function<void()> leaveCut);
    void flushBeforeIntentsEnd();
    void endIntent(uint32_t r, const QByteArray &before, bool stored);
    Result<bool> abandonedIntents(bool *clean = nullptr);
    Status repairAtOpen(bool *clean = nullptr, bool *repaired = nullptr);
    // After an index batch recorded ahead failed, with the index lock still held: whether it
    // was cut short, and if so the intent is left for the repair instead of ended.
    bool leaveIfCutShort(int *slotLeft = nullptr);
    void leaveCutRow(uint32_t r, const QByteArray &before);
    Status afterCutBatch(const Status &failure);
    Status settleCutRow(uint32_t r, QByteArray &before);
    Status lookAtIntents(bool step = false);
    IntentStamp currentIntentStamp() const;
    Status afterRestructure();

    // Whether independent flushes go out several at once: on a network folder (the table's
    // file system, which its memo and index files share), each flush being a round trip.
    bool concurrentIo() const { return env->concurrentIoOnLocalDisk || !dbf->diskFile().onLocalDisk(); }
    // Whether the page writes of an index batch do: on an SMB share only (see DiskFile).
    bool concurrentWrites() const { return env->concurrentIoOnLocalDisk || dbf->diskFile().onSmbShare(); }

    Status syncAll(bool toDisk);
    Status syncFiles(bool toDisk);

    // ---- index files ----
    bool nothingHidden() const { return !query && !deletedHidden(); }

    NsxOpenOptions indexOptions() const;
    void dropIndex();
    Status openIndex();
    void makeCursors();
    Status rebuildIndex();
    Status requireIndexWork(const char *what);

    // The current row's key in the current tag.
    QByteArray currentKey() const { return nsx->keyOf(order - 1, original.constData()); }

    void noteEntry(const QByteArray &key, uint32_t r);
    QByteArray walkKey() const;
    bool changingElsewhere(uint32_t r);
    Status checkTagEnd(NsxFile &file, int tag, const NsxCursor &c, bool first, std::map<uint32_t, QByteArray> &rows);
    Status checkEntry(const QByteArray &key, uint32_t r, QByteArray &rec);
    int scopeSide(const NsxCursor &c, const QByteArray &key) const;
    static Result<uint32_t> at(NsxCursor &c, const NsxStatus &s);
    Result<uint32_t> neighbour(NsxCursor &c, const QByteArray &key, uint32_t recno, bool forward);

    // One step of a cursor that stands on its entry.
    static Result<uint32_t> cursorStep(NsxCursor &c, bool forward) { return at(c, forward ? c.next() : c.prior()); }

    Result<uint32_t> recordStep(uint32_t from, bool forward);
    Result<QByteArray> seekBytes(const QString &text, int tag = -1);
    Result<std::vector<uint8_t>> visibleMap();

    static bool isSet(const std::vector<uint8_t> &map, uint32_t r) { return r < map.size() && map[r]; }

    bool fullCommit() const { return level == CommitLevel::Full && !fastAppend; }

    Status flushRecord(bool releasing = false);
    Status beginIntent(IntentLog::Kind kind, uint32_t r, const QByteArray &before, const QByteArray &after, bool journal);
    Status storeChanges(bool releasing);

    // ---- the cursor point ----
    Result<uint32_t> step(Move m, uint32_t from);
    Result<QByteArray> storedMemo(const char *record, const FieldInfo &f, uint32_t r);
    RecordView viewOf(const char *data, uint32_t r);
    Result<bool> visible(const char *data, uint32_t r);
    Result<bool> seekVisible(Move m, uint32_t from);
    Result<bool> moveTo(Move m);
    bool move(Move m);

    // ---- column access ----
    const FieldInfo *column(const QString &name);
    Result<QByteArray> memoValue(const FieldInfo &f);
    bool setImage(const FieldInfo &f, const QByteArray &image);
    bool beginChange();
    bool setBytes(const QString &name, const QByteArray &value);
    const FieldInfo *columnAt(int index);

    bool setBytes(const FieldInfo *f, const QByteArray &value) { return f && setBytes(*f, value); }

    bool setBytes(const FieldInfo &fi, const QByteArray &value);

    // ---- scanning ----
    Result<int> countVisible();
    Status packRecords();

    // ---- seeks ----
    void takeRow(uint32_t r, const QByteArray &rec);
    bool seekKey(const QString &text, bool exact);

    // ---- counts ----
    Result<int> keyCountImpl();
    Result<int> keyNoImpl();

    // ---- list reading ----
    Status collect(Result<uint32_t> r, bool forward, int count, std::vector<Dataset::ListRow> &rows);
    Status listRows(const Dataset::ListRow *from, bool forward, int count, std::vector<Dataset::ListRow> &rows);
    Status listRowsAtEntry(int entry, int count, std::vector<Dataset::ListRow> &rows);
    Status rowNumbers(std::vector<uint32_t> &out);
    void releaseAllLocks();
};

} // namespace dq::xbase
