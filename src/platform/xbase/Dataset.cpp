// The table handle: what to open, errors, and the helpers its parts share.

#include "DatasetImpl.h"

namespace dq::xbase::datasetparts {

// Any extension already given is kept: DQM becomes DQM.DBF, DQM.DAT stays.
QString withExtension(const QString &name)
{
    const QString n = name.trimmed();
    return QFileInfo(n).suffix().isEmpty() ? n + QStringLiteral(".DBF") : n;
}

// A file that exists is returned in its stored case. Otherwise the result is the path where the
// table would be, so there is a name to create or to report.
QString tablePath(const QString &folder, const QString &name)
{
    const QString rel = withExtension(name);
    const QString found = dq::findExisting(folder, rel);
    return found.isEmpty() ? dq::winJoin(folder, rel) : found;
}

// The name of a missing memo file follows the case of the table's extension: dqm.dbf gives
// dqm.smt, DQM.DBF gives DQM.SMT. A mixed extension such as Dbf counts as upper case.
QString memoPath(const QString &dbfPath)
{
    const QFileInfo fi(dbfPath);
    const bool lower = fi.suffix() == fi.suffix().toLower() && !fi.suffix().isEmpty();
    const QString name = fi.completeBaseName() + (lower ? QStringLiteral(".smt") : QStringLiteral(".SMT"));
    const QString found = dq::findExisting(fi.absolutePath(), name);
    return found.isEmpty() ? fi.absolutePath() + QLatin1Char('/') + name : found;
}

// The search ignores case, so one spelling is enough to find an existing index. The table's
// extension decides the case only when there is none.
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

// Memo columns are left out because the record holds just a pointer for them. The others keep
// their offsets from the layout, so the gaps do not shift anything.
std::vector<NsxField> nsxFieldsOf(const TableLayout &layout)
{
    std::vector<NsxField> out;
    for (const FieldInfo &f : layout.fields)
        if (!f.isMemo())
            out.push_back(NsxField{f.name, f.type, f.offset, uint16_t(f.width), uint8_t(f.decimals)});
    return out;
}

// Tells whether entry A comes later than entry B in the walk of a tag. The common length is
// compared first, then the shorter key goes first, then the lower record number. Descending
// reverses all of that, record numbers included: with equal keys, record 9 follows 5 in an
// ascending tag and 5 follows 9 in a descending one. An entry is never after itself.
bool tagAfter(const QByteArray &keyA, uint32_t recA, const QByteArray &keyB, uint32_t recB, bool descending)
{
    const size_t n = size_t(std::min(keyA.size(), keyB.size()));
    int c = nsxCompareKeys(reinterpret_cast<const uint8_t *>(keyA.constData()), reinterpret_cast<const uint8_t *>(keyB.constData()), n);
    if (c == 0)
        c = keyA.size() != keyB.size() ? (keyA.size() < keyB.size() ? -1 : 1) : (recA < recB ? -1 : recA > recB ? 1 : 0);
    return descending ? c < 0 : c > 0;
}

// The sizes must be compared first, since the key comparison is given one length for both buffers.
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

// Copies the bytes instead of assigning, because assignment would make both arrays share one
// buffer. A destination of the right size that is not shared is written in place, without a new
// allocation.
void copyInto(QByteArray &dst, const QByteArray &src)
{
    if (dst.size() != src.size())
        dst.resize(src.size());
    if (!src.isEmpty())
        std::memcpy(dst.data(), src.constData(), size_t(src.size()));
}

QString plainFieldText(const FieldInfo &f, const char *record)
{
    const char *p = record + f.offset;
    if (f.isNumeric()) {
        int b = 0;
        // The width bounds the scan, so a numeric column of blanks only gives an empty text; "
        // 12.50" gives "12.50".
        while (b < int(f.width) && p[b] == ' ')
            ++b;
        return QString::fromLatin1(p + b, int(f.width) - b);
    }
    // Other types keep their full width, trailing blanks included.
    return cp949::decode(p, f.width);
}

} // namespace dq::xbase::datasetparts

namespace dq::xbase {

// A damage of the index met by any call stays known for the whole file (see indexDamage).
void Dataset::Impl::noteIndexDamage(const Status &st)
{
    // Only the first damage is kept, and only when the status names the open index file;
    // corruption of the table or memo file does not count against the index.
    if (st.code() == Status::Code::Corruption && nsx && indexDamage.isOk() && st.file() == nsx->path())
        indexDamage = st;
}

// Returns false so that a failing call can record its reason and leave in one statement, return
// fail(st).
bool Dataset::Impl::fail(const Status &st)
{
    lastError = st;
    noteIndexDamage(st);
    return false;
}

// For accessors that cannot return a failure: also tell the environment's handler.
void Dataset::Impl::report(const Status &st)
{
    // Stored before the handler runs, so a handler that asks the dataset for its last error finds
    // this one.
    lastError = st;
    noteIndexDamage(st);
    if (env->errorHandler)
        env->errorHandler(st);
}

bool Dataset::Impl::requireOpen()
{
    if (dbf)
        return true;
    return fail(Status::invalidArgument(path(), QStringLiteral("the table is not open")));
}

bool Dataset::Impl::requireRow()
{
    if (!requireOpen())
        return false;
    // A row begun by an append that is still deferred counts as current although it has no record
    // number yet.
    if (recno != 0 || appendDeferred)
        return true;
    return fail(Status::invalidArgument(path(), QStringLiteral("there is no current row")));
}

// ---- configuration --------------------------------------------------------------------------

Dataset::Dataset(Environment *env)
    : d_(std::make_unique<Impl>(env))
{
}

// The result of close() is lost here. A caller that must know whether the last pending change was
// written has to call close() itself first.
Dataset::~Dataset() { close(); }

// These setters only store their value; they do not touch a table that is already open.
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

// Text that CP949 cannot hold is taken as Latin-1 bytes instead, and no error is set.
void Dataset::setPassword(const QString &password)
{
    auto bytes = cp949::tryEncode(password);
    d_->password = bytes ? *bytes : password.toLatin1();
}

// Takes the bytes unconverted, for a password already in its stored encoding.
void Dataset::setPasswordBytes(const QByteArray &password) { d_->password = password; }

// ---- errors ------------------------------------------------------------------------------------

const Status &Dataset::lastError() const { return d_->lastError; }
QString Dataset::errorText() const { return d_->lastError.userMessage(); }

} // namespace dq::xbase
