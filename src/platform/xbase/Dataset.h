#pragma once
// A table handle: one open of one DBF table (with its SMT memo file), a current row, an
// optional query condition and the locks this handle holds. The stand-in for the xBase
// dataset component every window of the system uses.
//
// Errors: no call throws. Calls that can fail return bool (false = failed) and keep the
// reason in lastError(), a Status naming the file; lastError().userMessage() is the Korean
// text for a message window. Value accessors (field(), fieldNumber(), recordCount(), ...)
// cannot return a failure: they give a blank value, set lastError() and also call the
// environment's errorHandler, the stand-in for the platform's default error handler.
//
// Rows and writing. The usual sequence is: append a blank row (or stand on a row), lock the
// record, set the fields, unlock, commit. In shared use every change needs the record lock
// (or the table lock) first; setField() without it fails with NotLocked. Changes are kept
// in the row buffer and written when the row is unlocked, committed, left (any move) or the
// dataset is closed. Memo values are written to the SMT file first, then the record, and
// the old memo blocks are freed last. At the full commit level the files are flushed to the
// disk before unlockRecord() and commit() return.
//
// Reading. Every move reads the row from the file; nothing is cached across moves. The
// record count is taken from the file size, so rows other processes append appear. Rows
// marked deleted are skipped by moves and queries unless shown (environment setting,
// overridable per dataset). go() positions on any existing row, deleted or not matching,
// as the xBase GOTO does. Past the last row eof() turns true and the last row stays
// current; before the first, bof(). With no row at all both are true and recNo() is 0.
//
// Index orders. The table's compound index, "<table base name>.NSX" beside it (found without
// regard to case), is opened with the table when it exists, in the table's share mode. Order 0
// is the record order; order n walks the n-th tag. Moves in an index order follow the tag
// (ascending: equal keys by record number; descending: the tag walked from its highest entry
// down) and skip rows hidden by the deleted-rows setting and the query, as in record order.
// Every stored row (append, change, delete, recall) updates the keys of every tag under the
// index's write lock, after the memo and the record were written; deleted rows keep their
// keys. When the index cannot take a change (its lock not had in time, damage, disk), the
// record is written back as it was and the change stays pending, so table and index stay in
// step. A damaged index fails open() (each tag's first and last entry are reached there) or
// the move that meets the damage, with a Corruption status naming the index file; an index
// whose entries lead to rows that do not hold their keys (another table's index) opens, and
// indexDamage() tells it from the open on.
// Key order is bytewise over the code page 949 bytes of the key (nsxCompareKeys()). An
// appended row reaches the table and then the index when it is first stored (unlock, commit,
// move); a row whose number was asked for before is in the table already, and other users
// see it in record order only until then, as in other xBase engines.
//
// Ownership: a Dataset owns its files; the Environment passed in (or the global one) must
// outlive it. One thread (the GUI thread) per Dataset.

#include "Condition.h"
#include "Environment.h"
#include "Expression.h"
#include "NsxFile.h"
#include "Status.h"
#include "TableLayout.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace dq::xbase {

struct CreateOptions {
    // A non-empty password creates an encrypted table (version byte low nibble 6). Tables
    // with memo columns cannot have one (how SMT data would be enciphered is not known).
    QByteArray password;
    uint8_t languageId = 0;     // header byte 29
    uint32_t memoBlockSize = 0; // 0: the environment's memoBlockSize
};

class Dataset {
public:
    // env: null means Environment::global().
    explicit Dataset(Environment *env = nullptr);
    ~Dataset();
    Dataset(const Dataset &) = delete;
    Dataset &operator=(const Dataset &) = delete;

    // ---- What to open (set while closed) --------------------------------------------------
    void setFolder(const QString &folder);
    QString folder() const;
    // File name such as "DQM.DBF" (".DBF" added when missing); may carry a subfolder.
    void setTableName(const QString &name);
    QString tableName() const;
    // The DBF path (found without regard to case when it exists).
    QString filePath() const;
    void setExclusive(bool exclusive);
    bool exclusive() const;
    void setReadOnly(bool readOnly);
    bool readOnly() const;
    void setCommitLevel(CommitLevel level);
    CommitLevel commitLevel() const;
    // The table password (CP949 bytes of the text); empty for none. The system's user table
    // takes its password from a setting whose default is the original built-in one.
    void setPassword(const QString &password);
    void setPasswordBytes(const QByteArray &password);

    // ---- Open and close -----------------------------------------------------------------
    // Opens and goes to the first row. Refused (InUse) when opening exclusively while any
    // other process or dataset has the table open, or shared while one holds it exclusively.
    bool open();
    // Writes a pending row change (when allowed), releases every lock and closes.
    // Clears the query and the order. False when the pending write failed.
    bool close();
    bool isOpen() const;

    // ---- Navigation ------------------------------------------------------------------------
    bool first();
    bool last();
    bool next();
    bool prior();
    // Moves by `rows` visible rows; skip(0) writes pending changes and re-reads the row.
    bool skip(int rows);
    bool go(uint32_t recno);
    bool eof() const;
    bool bof() const;
    uint32_t recNo() const;
    // Rows in the file, deleted ones included, fresh from the file.
    uint32_t recordCount();

    // ---- Index ------------------------------------------------------------------------------
    // The index file of the table: the existing one (any case), else "<base name>.NSX"
    // beside the table. Known while closed too.
    QString indexPath() const;
    // Open: whether the table's index is open with it. Closed: whether the file exists.
    bool indexExists() const;
    // The damage found in the open index so far, OK while none: at open() the row of every
    // tag's first entry must hold the entry's key and its last entry must lie within the
    // table, and any later call that met damage of the index (a walk, a seek, a store) names
    // it here too. One damaged tag makes
    // the whole file untrustworthy, so it holds whatever order is walked, until the index is
    // rebuilt (reindex(), deleteIndex()) or the table opened again and found sound.
    const Status &indexDamage() const;
    int tagCount() const;
    // The tag of order n, 1 .. tagCount() (upper case as stored); empty for any other n.
    QString tagName(int order) const;
    QString tagExpression(int order) const;
    bool tagDescending(int order) const;
    // Builds a tag from every row (bulk) into the table's one index file, which is created
    // when missing (the table's production-index flag is then set). An existing tag of that
    // name is rebuilt in place. Needs the table open exclusively: other users would not keep
    // a tag they do not know about. The current order and row stay.
    bool createTag(const QString &name, const QString &keyExpr, bool descending = false);
    // Builds a missing index file with all its tags at once (the file appears complete or
    // not at all) and opens it. Exclusive use; fails when the index file exists.
    bool buildIndex(const std::vector<NsxTagSpec> &defs);
    // Removes the index file (exclusive use; the production-index flag is cleared).
    bool deleteIndex();
    // Rebuilds every tag from the rows (exclusive use).
    bool reindex();
    // 0: record order; n: the n-th tag. The current row stays; the scope is cleared.
    bool setOrder(int order);
    // By tag name without regard to case; an empty name is the record order.
    bool setOrder(const QString &tagName);
    int order() const;
    QString orderName() const; // the current tag's name; empty in record order

    // ---- Seeking and scopes (index orders) ------------------------------------------------
    // Finds the first row in the current order whose key begins with keyText (a prefix match,
    // xBase SET EXACT OFF) and that is not hidden (deleted rows, query). True when such a row
    // was found (found() tells the same). On a miss with soft seek (Environment::softSeek)
    // the row with the next key in the order is current; without soft seek, or past the last
    // key, there is no current row and eof() is true. The text is converted to code page 949;
    // a numeric tag takes a number, a date tag YYYYMMDD, a logical tag T or F. A text that
    // cannot be converted finds nothing and sets lastError(). lastError() is cleared first,
    // so a false result with an OK lastError() is a plain miss.
    bool seek(const QString &keyText);
    // As seek(), but the whole key must match: the text is padded with blanks to the key
    // length (for uniqueness tests).
    bool seekExact(const QString &keyText);
    // Whether the last seek found a matching row (moves do not change it).
    bool found() const;
    // Whether tag `tag` (by name, without regard to case) holds an entry whose whole key is
    // keyText (padded as seekExact() pads it), for any row: deleted rows and rows outside the
    // query count. Nothing moves: the current row, order, scope and query stay, and no row is
    // read (an entry counts even while its row is being changed elsewhere). For uniqueness
    // tests. False when the engine failed (the reason in lastError()); the answer in *held.
    bool holdsKey(const QString &tag, const QString &keyText, bool *held);
    // The keys of tag `tag` (by name, without regard to case) between low and high, each bound
    // compared as a prefix as a scope compares it (an empty bound is open), in the tag's order,
    // for any row (deleted rows and rows outside the query count), up to `count` of them,
    // appended to keys. Nothing moves and no row is read: one walk of the index under one
    // index lock, for telling which of many neighbouring keys are held at once. *more: the
    // walk stopped at count with more keys between the bounds. False when the engine failed
    // (the reason in lastError()).
    bool readKeys(const QString &tag, const QString &low, const QString &high, int count,
                  std::vector<QByteArray> &keys, bool *more = nullptr);
    // The last key of tag `tag` in its order, as text, for any row (deleted rows and rows
    // outside the query count); empty when the tag holds none. Nothing moves and no row is
    // read (the highest number of a table is one walk down the index). False when the engine
    // failed (the reason in lastError()).
    bool lastKey(const QString &tag, QString *key);
    // Limits moves, counts and seeks of the current order to keys between low and high, each
    // compared as a prefix (an empty bound is open), and goes to the first row of the scope.
    bool setScope(const QString &prefix);
    bool setScope(const QString &low, const QString &high);
    void clearScope();
    bool hasScope() const;
    // Position of the current row among the rows moves would visit in the current order
    // (1-based), 0 with no current row or when it lies outside them; keyCount(): how many
    // such rows there are. -1 on failure. For "n / count" displays.
    // Cost: when no row can be hidden (no query, deleted rows shown) both come from the
    // index alone (page counts, cached until the index changes) or, in record order, from
    // the record number. Otherwise every row of the table is read once (in record order,
    // large reads), plus a walk over the tag when a scope is set or for keyNo().
    int keyNo();
    int keyCount();

    // ---- Reading rows for lists (the current row does not move) ---------------------------
    // A row of the current order as a list reads it: record number, key in the current tag
    // (empty in record order) and the plain record image.
    struct ListRow {
        uint32_t recno = 0;
        QByteArray key;
        QByteArray record;
    };
    // Up to `count` rows that moves would visit, following `after` in the current order
    // (null or recno 0: from the top), appended to rows in order.
    bool readRowsAfter(const ListRow *after, int count, std::vector<ListRow> &rows);
    // Up to `count` rows before `before`, nearest first.
    bool readRowsBefore(const ListRow &before, int count, std::vector<ListRow> &rows);
    // Up to `count` rows starting with the first visible row at or after entry `entry`
    // (1-based position in the order, hidden rows counted).
    bool readRowsAtEntry(int entry, int count, std::vector<ListRow> &rows);
    // Record `recno` as a list row, whatever its visibility.
    bool readRow(uint32_t recno, ListRow &row);
    // Entries of the current order within the scope, hidden rows included: keyCount() without
    // its cost, an upper bound of it. From the index alone; -1 on failure.
    int orderEntryCount();
    // What orderEntryCount() gives, without reading the index, where every row of the table
    // has exactly one entry in the current order (no FOR condition, not unique, no scope, or
    // record order): the record count, from the file size. -1 elsewhere or on failure. A row
    // another user appended and has not stored yet, or an index out of step, makes it differ.
    int orderEntryBound();
    // Position of the current row's entry in the order within the scope (1-based, hidden rows
    // before it counted; in record order the record number): keyNo() without its cost.
    // 0 with no current row or when its entry is not in the order; -1 on failure.
    int orderEntryNo();
    // Record numbers of every row moves would visit, in order (one pass over the table).
    bool readRowNumbers(std::vector<uint32_t> &recnos);
    // Column `index` of a list row, as field(int) gives it for the current row.
    QString rowField(const ListRow &row, int index);

    // Changes whenever what a list shows may have changed: open/close, order, scope, query,
    // deleted-rows setting, rows stored here, the record count, the index changed by anyone
    // (checked now, under the index lock).
    struct ChangeStamp {
        uint64_t view = 0;
        uint64_t writes = 0;
        uint64_t index = 0;
        uint32_t records = 0;
        bool operator==(const ChangeStamp &o) const = default;
    };
    ChangeStamp changeStamp();
    // Records read from the table file by this dataset since it was opened (instrumentation).
    uint64_t recordsRead() const;

    // ---- Columns of the current row ----------------------------------------------------------
    const TableLayout &layout() const;
    QStringList fields() const;
    // 'C', 'N', 'D', 'L', 'M' ('F' reads as 'N'); 0 for an unknown column.
    char fieldType(const QString &name) const;
    // Text of a column: C as stored (full width, CP949 decoded), N as stored without the
    // leading blanks, D as YYYYMMDD, L as T/F/blank, M the memo text.
    QString field(const QString &name);
    // The stored bytes (M: the memo bytes).
    QByteArray fieldBytes(const QString &name);
    // The same by column position (0-based, see fieldIndex()), for lists that read many rows.
    int fieldIndex(const QString &name) const; // -1 when there is none
    QString field(int index);
    QByteArray fieldBytes(int index);
    double fieldNumber(const QString &name);
    bool fieldLogical(const QString &name);
    // Plain image of the current row, pending changes included (memo columns hold the
    // stored pointers). For building index keys.
    QByteArray recordBytes() const;

    bool setField(const QString &name, const QString &value);
    bool setFieldBytes(const QString &name, const QByteArray &value);
    bool setFieldNumber(const QString &name, double value);
    // The same by column position (0-based, see fieldIndex()), for rows written in loops.
    bool setField(int index, const QString &value);
    bool setFieldBytes(int index, const QByteArray &value);
    bool setFieldNumber(int index, double value);
    bool isModified() const;
    // Whether the current row is one appendBlank() began whose values have not been stored
    // yet (a store that reached the file ends it, even when the wait for the disk failed).
    bool isNewRow() const;
    // Drops pending changes of the current row (re-reads it). A row appended and not yet
    // stored cannot be taken out of the file (other users count it): it is stored blank and
    // marked deleted, so it shows nowhere, and stays current; its lock stays as it was (a
    // lock already let go is taken again for this write). False when that write failed; a row
    // that never reached the file and cannot be reserved now (the table held elsewhere) is
    // dropped instead, and the last row becomes current.
    bool cancelChanges();

    // ---- Writing ---------------------------------------------------------------------------
    // Appends a blank row and makes it current, locked (shared use) for the values to come.
    // The row reaches the file at its first store (unlock, commit, move, close), whole, in one
    // append under the header lock, and its keys right after it: until then other users do
    // not count it, and waiting for the header lock (or a table lock held elsewhere) happens,
    // and may time out, there. Asking its number (recNo(), or anything that reads rows or
    // counts them) first appends it as a reserved row (without an index marked deleted until
    // its values are stored; with one a blank the indexes learn at its store).
    bool appendBlank();
    // The number the row appendBlank() began gets, before it is stored: known where nobody
    // else can append, under the table or append lock (or in exclusive use). The row is then stored as
    // that row or not at all (its store fails, nothing written). The row stays unstored, so a
    // plan naming it can be made safe before the row reaches the file. 0 with lastError()
    // set without the table lock, for a row that is in the table already (ask recNo()) or
    // when the count cannot be read.
    uint32_t appendNumber();
    // Locks the current row (retrying up to the lock time-out) and re-reads it. Wait::Once:
    // one try only, for a caller that leaves a row someone holds.
    enum class Wait { UpToTimeout, Once };
    bool lockRecord(Wait wait = Wait::UpToTimeout);
    // Writes the current row's changes (flushed to disk at the full commit level) and
    // releases its lock. A row appended here whose values could not be stored (a full disk)
    // keeps its lock, with its change pending, until a later store of it (unlock, commit,
    // move, the take-back of cancelChanges()) succeeds: it is in the file already, and
    // nobody else has a use for its lock.
    bool unlockRecord();
    bool isRecordLocked() const;
    // Table lock: stands in for all record locks. The current row is read again under it
    // (RowRead::Skip: not, for a caller that leaves the row under the lock, by a search or an
    // append; on a network folder every read is a round trip). unlockTable() writes pending
    // changes, releases the table lock and every record lock of this dataset and, at the full
    // commit level, then waits until the files are on the disk.
    enum class RowRead { Again, Skip };
    bool lockTable(RowRead read = RowRead::Again);
    bool unlockTable();
    // Append lock: nobody else appends to the table while it is held, and the row the next
    // append gets is locked already, so appendNumber() is known; record locks of other users
    // are left alone (the table lock waits until no row is locked anywhere). For checks a new
    // row must pass against the whole table (a free number) and the row's append. Under the
    // table lock (or in exclusive use) it is had at once. unlockAppend() stores the pending
    // row, lets the append lock go while the new row stays locked (unlockRecord()) and, at
    // the full commit level, then waits until the files are on the disk.
    // ChecksUnder::None: nothing of the table is checked under the lock (a new row's number
    // was claimed and checked before it): the look at the intent log for rows dead writers
    // stored without their keys is left out. The row's own index batch still repairs them.
    enum class ChecksUnder { Table, None };
    bool lockAppend(ChecksUnder checks = ChecksUnder::Table);
    bool unlockAppend();
    // unlockAppend() with the append lock let go as soon as the new row and the table's count
    // are written, its keys stored after it (the row stays locked until they are in): other
    // users' appends do not wait for this row's index batch. A check under the append lock
    // then no longer sees every number in the index: a writer using this claims the value
    // its row gets (claimValue) before the check, and keeps the claim until the keys are in.
    bool unlockAppendBeforeKeys();
    // A claim on a value a new row is to get (a customer number), seen by every other user of
    // the table: one try of a one-byte lock beyond every lock scheme's ranges, at a place the
    // value's bytes give. Elsewhere: another user claims it (an answer, not an error:
    // lastError() stays as it was); Failed: the lock failed (lastError()). Two values may share
    // a place (about one in a billion): one is then taken for claimed. Kept until
    // releaseValue() or the table is closed; in exclusive use always had.
    enum class Claim { Had, Elsewhere, Failed };
    Claim claimValue(const QString &value);
    void releaseValue(const QString &value);
    // Whether this dataset holds the claim on value (no call is made); never in exclusive use,
    // where a claim is had without one.
    bool claims(const QString &value) const;
    // The look of IntentLook::Whole without a hold: the log's directory read whatever its
    // stamp tells, and rows writers that died stored without their keys put into the index.
    // *repaired: whether there were any. For a value claimed under a hold that began before
    // the claim: a writer of it that died meanwhile shows here, and the value is looked at
    // again.
    bool finishDeadWriters(bool *repaired = nullptr);
    // Index reads held together: from holdIndexReads() to releaseIndexReads() the seeks, key
    // looks and walks of this dataset read under one hold of the index lock, after one look
    // at the intent log, instead of taking the lock and looking again for each of them, and
    // nobody changes the index in between (on an SMB share, where readers take the lock
    // exclusively, nobody reads it either). For a few reads in a row, such as the checks of
    // a new row's number. A change of the index meanwhile is made as ever. Holds nest;
    // closing the table ends them.
    //
    // IntentLook::Whole: the log's directory is read whatever its stamp tells, and a row a
    // writer that died stored without its keys is put into the index before the hold begins
    // (a failure of that fails the hold), as the append lock does. For the check of a value
    // claimed just before (claimValue): every row stored with it is then seen, whether its
    // writer finished or died, and no writer is storing it now.
    //
    // IntentLook::AfterClaim: no look at the log as the hold begins. For a caller that
    // trusts nothing it reads under the hold before it has claimed the value it found free
    // and then looked with finishDeadWriters() (which it does anyway, for a writer that died
    // between its look and its claim): where that look finds a writer that died and puts
    // right what it left (a row without its keys, index pages half written), or where a read
    // under the hold failed, the caller reads again under a hold with a look. A look as the
    // hold begins would only come a moment before that one (on a network folder a look is
    // one or two round trips).
    enum class IntentLook { AsReads, Whole, AfterClaim };
    bool holdIndexReads(IntentLook look = IntentLook::AsReads);
    void releaseIndexReads();
    bool deleteRecord();
    bool recall();
    bool isDeleted() const;
    // Writes the current row's changes; at the full commit level waits until the files
    // are on the disk.
    bool commit();
    // Fast appends for imports: in exclusive use appended rows gather in memory and the
    // header is rewritten once; commits skip the disk flush until it is switched off.
    void setFastAppend(bool on);
    bool fastAppend() const;
    // Whether the table's folder answers each call with a round trip (a network folder, or a
    // local disk taken for one by the environment's setting for tests): there independent
    // calls, and the writes of independent tables, go out several at once.
    bool concurrentIo() const;
    // Whether the table's files write through to the disk (the full commit on an SMB share, see
    // DiskFile::open): its flushes then ask nothing.
    bool writesThrough() const;
    // A write that goes with the next store of the row's changes (commit, unlockRecord,
    // unlockAppend): a unit log's plan of what the store begins. It is made before the row is
    // written, at the same time as the store's own intent where concurrentIo(); alone, after
    // the store, when the store has nothing to write. Its failure fails the store with nothing
    // of the row written; a store that fails before it drops it. Used once.
    void setIntentCompanion(std::function<Status()> write);
    // Exclusive use only. In place: the file is rewritten and cut, never replaced.
    bool pack();
    bool zap();

    // ---- Row visibility and queries ------------------------------------------------------
    void setShowDeleted(bool show);
    bool showDeleted() const;
    // Sets the query condition (xBase text) and goes to the first matching row. An invalid
    // or non-logical expression fails with "Invalid Query Expression: <text>" and leaves
    // the previous query in force. A blank text clears the query.
    bool setQuery(const QString &expression);
    bool setCondition(const Condition &condition);
    // Removes the condition; the current row stays.
    void clearQuery();
    QString query() const;
    bool hasQuery() const;
    // Rows that moves would visit (the query and the deleted-rows setting honoured); -1 on
    // failure.
    int queryCount();

    // ---- Errors ----------------------------------------------------------------------------
    const Status &lastError() const;
    QString errorText() const; // lastError().userMessage()

    // ---- Creating tables --------------------------------------------------------------------
    // Creates `folder`/`table` (".DBF" added when missing) and its SMT file when it has memo
    // columns. Fails when the table exists.
    static Status create(const QString &folder, const QString &table, const std::vector<ColumnSpec> &columns,
                         const CreateOptions &options = {}, const Environment *env = nullptr);
    // Creates a table with the columns (and language byte and memo block size) of an
    // existing one.
    static Status createLike(const QString &folder, const QString &table, const QString &sourcePath,
                             const Environment *env = nullptr);

private:
    class Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace dq::xbase
