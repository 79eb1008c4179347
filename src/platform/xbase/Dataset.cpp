#include "Dataset.h"

#include "Cp949.h"
#include "DbfFile.h"
#include "FieldCodec.h"
#include "SmtFile.h"
#include "WinPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstring>
#include <map>
#include <optional>
#include <set>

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
    std::map<int, QByteArray> pendingMemos;
    std::set<uint32_t> lockedRecords;
    bool tableLocked = false;
    std::optional<bool> showDeleted;
    std::optional<Expression> query;
    int order = 0;
    bool fastAppend = false;
    Status lastError;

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
    bool requireRow()
    {
        if (!requireOpen())
            return false;
        if (recno != 0)
            return true;
        return fail(Status::invalidArgument(path(), QStringLiteral("there is no current row")));
    }
    bool mayChangeRow() const { return dbf->exclusive() || tableLocked || lockedRecords.count(recno) > 0; }
    bool memoUnsupported() const { return dbf->cipher().isActive() || dbf->header().isEncryptedTable(); }

    void setNoRow(bool atEof, bool atBof)
    {
        recno = 0;
        eof = atEof;
        bof = atBof;
        buffer = layout().blankRecord();
        original = buffer;
        dirty = false;
        isNew = false;
        pendingMemos.clear();
    }

    Status loadRecord(uint32_t r)
    {
        QByteArray rec;
        if (Status st = dbf->readRecord(r, rec); !st)
            return st;
        buffer = rec;
        original = rec;
        recno = r;
        dirty = false;
        isNew = false;
        pendingMemos.clear();
        return Status::ok();
    }

    // ---- the record write point ----
    //
    // Every record image that reaches the table after its append goes through here: field
    // changes, delete and recall, written at unlock, commit, move or close. `before` is the
    // image the table held (empty for a row appended since its last store, which the
    // indexes have not seen yet); `after` is the new plain image. Memo values are already
    // in the SMT file. Index maintenance (keys out for `before`, in for `after`, under the
    // index lock and before the record lock is released) belongs here.
    Status storeRecord(uint32_t r, const QByteArray &before, const QByteArray &after)
    {
        Q_UNUSED(before);
        return dbf->writeRecord(r, after);
    }

    // Called after pack and zap changed the record numbers: indexes are rebuilt here.
    Status afterRestructure() { return Status::ok(); }

    // Hands every file to the OS and, with toDisk, waits until it is on the disk. Index
    // files are flushed here as well.
    Status syncAll(bool toDisk)
    {
        if (Status st = dbf->sync(toDisk); !st)
            return st;
        if (smt)
            if (Status st = smt->sync(toDisk); !st)
                return st;
        return Status::ok();
    }

    bool fullCommit() const { return level == CommitLevel::Full && !fastAppend; }

    // Writes the pending change of the current row: memos first, then the record, then the
    // old memo blocks are released.
    Status flushRecord()
    {
        if (!dirty)
            return Status::ok();
        if (!mayChangeRow())
            return Status::notLocked(dbf->path(), QStringLiteral("record %1 is not locked").arg(recno));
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
        if (Status st = storeRecord(recno, isNew ? QByteArray() : original, buffer); !st) {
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
        pendingMemos.clear();
        return Status::ok();
    }

    // ---- the cursor point ----
    //
    // The next record number in the current order, 0 when there is none. Order 0 is the
    // record order; an index order walks its tag here. Visibility is checked by the caller.
    Result<uint32_t> step(Move m, uint32_t from)
    {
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
        auto r = step(m, from);
        const Move onward = (m == Move::First || m == Move::Next) ? Move::Next : Move::Prior;
        QByteArray rec;
        while (r && *r != 0) {
            if (Status st = dbf->readRecord(*r, rec); !st)
                return st;
            auto v = visible(rec.constData(), *r);
            if (!v)
                return v.status();
            if (*v) {
                buffer = rec;
                original = rec;
                recno = *r;
                dirty = false;
                isNew = false;
                pendingMemos.clear();
                return true;
            }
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

    bool move(Move m)
    {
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

    void releaseAllLocks()
    {
        if (!dbf)
            return;
        for (uint32_t r : lockedRecords)
            dbf->unlockRecord(r);
        lockedRecords.clear();
        if (tableLocked)
            dbf->unlockFile();
        tableLocked = false;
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
    if (d_->fastAppend)
        d_->dbf->setWriteBehind(true);
    d_->order = 0;
    d_->query.reset();
    d_->setNoRow(true, true);
    auto found = d_->seekVisible(Move::First, 0);
    if (!found) {
        const Status st = found.status();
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
    if (d_->fastAppend)
        d_->dbf->setWriteBehind(false);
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
    auto count = d_->dbf->recordCount();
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
uint32_t Dataset::recNo() const { return d_->recno; }

uint32_t Dataset::recordCount()
{
    if (!d_->dbf)
        return 0;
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
    if (order != 0)
        return d_->fail(Status::notFound(d_->dbf->path(), QStringLiteral("no index order %1").arg(order)));
    d_->order = 0;
    return true;
}

int Dataset::order() const { return d_->order; }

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
    if (index < 0 || size_t(index) >= d_->layout().fields.size()) {
        d_->report(Status::invalidArgument(d_->path(), QStringLiteral("no column %1").arg(index)));
        return QString();
    }
    const FieldInfo &f = d_->layout().fields[size_t(index)];
    if (f.isMemo()) {
        auto memo = d_->memoValue(f);
        if (!memo) {
            d_->report(memo.status());
            return QString();
        }
        return cp949::decode(*memo);
    }
    const char *p = d_->buffer.constData() + f.offset;
    if (f.isNumeric()) {
        int b = 0;
        while (b < int(f.width) && p[b] == ' ')
            ++b;
        return QString::fromLatin1(p + b, int(f.width) - b);
    }
    return cp949::decode(p, f.width);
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

bool Dataset::setFieldNumber(const QString &name, double value)
{
    if (!d_->requireOpen())
        return false;
    const FieldInfo *f = d_->layout().find(name);
    if (!f)
        return d_->fail(Status::notFound(d_->dbf->path(), QStringLiteral("no column named %1").arg(name)));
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
    if (!d_->dirty)
        return true;
    if (d_->isNew) {
        // The blank row is in the file already; only the values are dropped.
        d_->buffer = d_->original;
        d_->pendingMemos.clear();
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

bool Dataset::lockRecord()
{
    if (!d_->requireRow())
        return false;
    if (d_->dbf->exclusive() || d_->tableLocked || d_->lockedRecords.count(d_->recno))
        return true;
    if (Status st = d_->dbf->lockRecord(d_->recno, d_->env->lockTimeoutMs); !st)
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
    if (!d_->dbf || d_->recno == 0)
        return true;
    bool ok = true;
    if (Status st = d_->flushRecord(); !st)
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
    return d_->dbf && d_->recno != 0 && (d_->dbf->exclusive() || d_->tableLocked || d_->lockedRecords.count(d_->recno));
}

bool Dataset::lockTable()
{
    if (!d_->requireOpen())
        return false;
    if (d_->tableLocked || d_->dbf->exclusive())
        return true;
    if (Status st = d_->dbf->lockFile(d_->env->lockTimeoutMs); !st)
        return d_->fail(st);
    d_->tableLocked = true;
    if (d_->recno != 0 && !d_->dirty)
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
    if (ok && d_->fullCommit())
        if (Status st = d_->syncAll(true); !st)
            ok = d_->fail(st);
    // Releasing the file range also ends record locks inside it; drop them all together.
    d_->releaseAllLocks();
    return ok;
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

bool Dataset::isDeleted() const { return d_->recno != 0 && d_->buffer.size() > 0 && d_->buffer[0] == '*'; }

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

void Dataset::setShowDeleted(bool show) { d_->showDeleted = show; }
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
    if (auto moved = d_->moveTo(Move::First); !moved)
        return d_->fail(moved.status());
    return true;
}

void Dataset::clearQuery() { d_->query.reset(); }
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
    if (Status st = DbfFile::create(path, *layout, !options.password.isEmpty(), options.languageId, e.currentDate()); !st)
        return st;
    if (layout->hasMemo()) {
        const QString smtPath = memoPath(path);
        // A memo file without its table is a leftover; the new table gets a fresh one.
        if (QFileInfo::exists(smtPath))
            QFile::remove(smtPath);
        const uint32_t blockSize = options.memoBlockSize ? options.memoBlockSize : e.memoBlockSize;
        if (Status st = SmtFile::create(smtPath, blockSize); !st) {
            QFile::remove(path);
            return st;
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
