#include "customers/CustomerNumbers.h"

#include "Cp949.h"
#include "Dataset.h"
#include "IoCounts.h"
#include "customers/persons/PersonSaveUnit.h"
#include "customers/persons/PersonTable.h"
#include "WriteIntent.h"
#include "WinPath.h"
#include "uLibDQ.h"

#include <QDir>

#include <algorithm>
#include <chrono>
#include <set>

namespace {

using dq::xbase::Dataset;
using Opener = bool (*)(const QString &, Dataset &, bool, bool);

QString customerNumbersEngineText(const Dataset &table)
{
    const QString opener = xOpenTableMessage(table);
    return opener.isEmpty() ? table.errorText() : opener;
}

} // namespace

bool CustomerNumbers::customersIndexDamaged(const Dataset &customers, QString *error)
{
    const dq::xbase::Status &damage = customers.indexDamage();
    if (damage.isOk())
        return false;
    if (error)
        *error = damage.userMessage();
    return true;
}

namespace {

struct SideKey {
    const char *file;
    Opener open;
    const char *tag;
    QString key;   // searched as the beginning of the tag's key
    bool exact;    // the whole key must match
    const char *kindColumn; // SideTable::kindColumn, kindValue
    const char *kindValue;
};

// The side tables and link tables of a kind, each with the beginning of its key for the number
// padded.
QList<SideKey> customerNumbersSides(const QString &kind, const QString &padded)
{
    QList<SideKey> sides;
    const auto add = [&](const CustomerNumbers::SideTable &t) {
        sides.append({t.file, t.open, t.tag, t.keyOf(kind, padded), t.exact, t.kindColumn, t.kindValue});
    };
    std::for_each(CustomerNumbers::sideTables(kind).begin(), CustomerNumbers::sideTables(kind).end(), add);
    std::for_each(CustomerNumbers::linkTables(kind).begin(), CustomerNumbers::linkTables(kind).end(), add);
    return sides;
}

// Whether a live row of t's scope under key holds kindValue in kindColumn.
bool customerNumbersKindUnder(Dataset &t, const SideKey &s, bool *found)
{
    *found = false;
    bool ok = t.setScope(s.key) || t.lastError().isOk();
    for (bool more = ok && t.first(); more && !t.eof() && !*found; more = t.next())
        *found = t.field(QString::fromLatin1(s.kindColumn)).trimmed() == QLatin1String(s.kindValue);
    ok = ok && t.lastError().isOk();
    t.clearScope();
    return ok;
}

// Whether a live row of the side table begins its key with key; a missing table holds nothing.
CustomerNumbers::Use sideUse(CustomerNumbers::SideTables &tables, const SideKey &s, QString *error)
{
    bool failed = false;
    Dataset *t = tables.table(s.file, s.open, s.tag, false, &failed, error);
    if (!t)
        return failed ? CustomerNumbers::Use::Failed : CustomerNumbers::Use::Free;
    bool found = false;
    bool ok = true;
    if (s.kindColumn) {
        ok = customerNumbersKindUnder(*t, s, &found);
    } else {
        found = s.exact ? t->seekExact(s.key) : t->seek(s.key);
        ok = found || t->lastError().isOk();
    }
    if (!ok) {
        if (error)
            *error = customerNumbersEngineText(*t);
        // A table that failed is opened anew at the next check.
        tables.close();
        return CustomerNumbers::Use::Failed;
    }
    return found ? CustomerNumbers::Use::Taken : CustomerNumbers::Use::Free;
}

// Keys a walk of the index reads at most per side table: where the numbers of a range are in
// use, it stops there and only the numbers before it count as looked up.
constexpr int kRangeKeysRead = 64;

// Which of the numbers of keys (the side table's key beginnings, all of one byte length, the
// first number's first) the side table holds keys for: held[i] set; decided[i] cleared for a
// number the walk did not reach. A key counts for any row, deleted or not, and of either kind
// where the key does not tell it; where the first number has one, it is then looked up as a
// single check does (a live row of its kind takes it).
// Failed: the reason in *error.
CustomerNumbers::Use sideRangeUse(CustomerNumbers::SideTables &tables, const SideKey &first, const QList<SideKey> &keys,
                                  std::vector<bool> &held, std::vector<bool> &decided, QString *error)
{
    bool failed = false;
    Dataset *t = tables.table(first.file, first.open, first.tag, false, &failed, error);
    if (!t)
        return failed ? CustomerNumbers::Use::Failed : CustomerNumbers::Use::Free;
    std::vector<QByteArray> bytes;
    for (const SideKey &k : keys)
        bytes.push_back(dq::cp949::encode(k.key));
    const auto [lowest, highest] = std::minmax_element(bytes.begin(), bytes.end());
    std::vector<QByteArray> found;
    bool more = false;
    if (!t->readKeys(QString::fromLatin1(first.tag), keys[lowest - bytes.begin()].key,
                     keys[highest - bytes.begin()].key, kRangeKeysRead, found, &more)) {
        if (error)
            *error = customerNumbersEngineText(*t);
        tables.close();
        return CustomerNumbers::Use::Failed;
    }
    const bool descending = t->tagDescending(t->order());
    for (const QByteArray &key : found)
        for (size_t i = 0; i < bytes.size(); ++i) {
            const QByteArray &b = bytes[i];
            if (key.startsWith(b) && (!first.exact || key.mid(b.size()).trimmed().isEmpty()))
                held[i] = true;
        }
    if (more && !found.empty()) {
        // Past the last key read the walk did not look.
        const QByteArray last = found.back().left(bytes.front().size());
        for (size_t i = 0; i < bytes.size(); ++i)
            if (descending ? bytes[i] < last : bytes[i] > last)
                decided[i] = false;
    }
    if (!decided[0] || held[0]) {
        const CustomerNumbers::Use u = sideUse(tables, first, error);
        if (u == CustomerNumbers::Use::Failed)
            return u;
        decided[0] = true;
        held[0] = u == CustomerNumbers::Use::Taken;
    }
    return held[0] ? CustomerNumbers::Use::Taken : CustomerNumbers::Use::Free;
}

// The names in folder + relative (a folder), upper case; none when it does not exist.
std::set<QString> customerNumbersFolderNames(const QString &folder, const QString &relative)
{
    std::set<QString> names;
    const QString path = dq::findExisting(folder, relative);
    if (path.isEmpty())
        return names;
    dq::xbase::io::count(dq::xbase::io::Op::Open); // a listing: the folder opened and its names read
    dq::xbase::io::count(dq::xbase::io::Op::Read);
    for (const QString &e : QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        names.insert(e.toUpper());
    return names;
}

// The listing key receiptNumbers() keeps its numbers under (no folder is so named).
const QString kReceiptsListing = QStringLiteral("DQECASH.DBF:DQEC14");

// The kind letters and numbers of the live cash receipts of folder (see receiptNumbers()).
bool customerNumbersReceipts(const QString &folder, std::set<QString> &numbers, QString *error)
{
    if (dq::findExisting(folder, QStringLiteral("DQECASH.DBF")).isEmpty())
        return true;
    Dataset t;
    if (!OpenTableDQECASH(folder, t, false, false) || !t.setOrder(0)) {
        if (error)
            *error = customerNumbersEngineText(t);
        return false;
    }
    for (bool more = t.first(); more && !t.eof(); more = t.next()) {
        const QString code = t.field(QStringLiteral("DQEC14"));
        if (code.trimmed().isEmpty())
            continue;
        const QString kind = t.field(QStringLiteral("DQEC16")).trimmed();
        if (kind != QLatin1String("C"))
            numbers.insert(QStringLiteral("M") + code);
        if (kind != QLatin1String("P"))
            numbers.insert(QStringLiteral("C") + code);
    }
    const bool ok = t.lastError().isOk();
    if (!ok && error)
        *error = customerNumbersEngineText(t);
    return ok;
}

QString customerNumbersFileName(const QString &relative) { return relative.mid(relative.lastIndexOf('\\') + 1).toUpper(); }

} // namespace

CustomerNumbers::SideTables::SideTables(QString folder)
    : folder_(std::move(folder))
{
}

CustomerNumbers::SideTables::~SideTables() { close(); }

dq::xbase::IntentLog *CustomerNumbers::SideTables::saveLog(QString *error)
{
    if (!saveLog_) {
        auto log = PersonSaveUnit::openLog(folder_);
        if (!log) {
            if (error)
                *error = log.status().userMessage();
            return nullptr;
        }
        saveLog_ = std::move(*log);
    }
    return saveLog_.get();
}

QString CustomerNumbers::SideTables::memoFolder()
{
    if (!memoFolder_.isEmpty())
        return memoFolder_;
    const QString found = dq::findExisting(folder_, QStringLiteral("MEMO"));
    if (found.isEmpty())
        return dq::winJoin(folder_, QStringLiteral("MEMO"));
    memoFolder_ = found;
    return found;
}

void CustomerNumbers::SideTables::close()
{
    for (auto &[name, table] : open_)
        table->close();
    open_.clear();
    free_.clear();
    listings_.clear();
}

qint64 CustomerNumbers::SideTables::now() const
{
    if (clock_)
        return clock_();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void CustomerNumbers::SideTables::setClock(Clock clock) { clock_ = clock; }

const std::array<CustomerNumbers::SideTable, CustomerNumbers::kSideTableCount> &
CustomerNumbers::sideTables(const QString &kind)
{
    using Key = SideTable::Key;
    // Both kinds' own tables after the ones they share.
    const auto list = [](const SideTable &own, const SideTable &ownToo) {
        return std::array<SideTable, kSideTableCount>{{
            {"DQLST.DBF", &OpenTableDQLST, "DQLST01", Key::CodeKind, false},
            {"DQCOM.DBF", &OpenTableDQCOM, "DQCOM01", Key::CodeKind, false},
            {"DQREL.DBF", &OpenTableDQREL, "DQREL01", Key::CodeKind, false},
            {"DQDOC.DBF", &OpenTableDQDOC, "DQDOC01", Key::KindCode, false},
            {"YQDOC.DBF", &OpenTableYQDOC, "YQDOC01", Key::CodeKind, false},
            own,
            ownToo,
        }};
    };
    static const auto persons = list({"DQCCM.DBF", &OpenTableDQCCM, "DQCCM01", Key::Code, true},
                                     {"DQRASA.DBF", &OpenTableDQRASA, "DQRASA00", Key::CodeKind, false});
    // A company's employees and the serial-number shipments to it as a dealer.
    static const auto companies = list({"DQCMEM.DBF", &OpenTableDQCMEM, "DQCMEM06", Key::Code, true},
                                       {"DQMODEL.DBF", &OpenTableDQMODEL, "DQMODEL07", Key::Code, false});
    return kind == QLatin1String("C") ? companies : persons;
}

const std::vector<CustomerNumbers::SideTable> &CustomerNumbers::linkTables(const QString &kind)
{
    using Key = SideTable::Key;
    // Both kinds' own tables after the ones they share; call is the calls' CIDMODE.
    const auto list = [](const char *call, std::initializer_list<SideTable> own) {
        std::vector<SideTable> tables = {
            {"DQMS.DBF", &OpenTableDQMS, "DQMS01", Key::KindCode, false},
            {"DQFAM.DBF", &OpenTableDQFAM, "DQFAM01", Key::KindCode, false},
            {"DQCIDT.DBF", &OpenTableDQCIDT, "CIDSERI", Key::Code, false, "CIDMODE", call},
            {"DQCID.DBF", &OpenTableDQCID, "CIDSERI", Key::Code, false, "CIDMODE", call},
        };
        tables.insert(tables.end(), own);
        return tables;
    };
    static const auto persons =
        list("P", {{"DQFRONT.DBF", &OpenTableDQFRONT, "DQFRONT10", Key::Code, true},
                   {"DQCMEM.DBF", &OpenTableDQCMEM, "DQCMEM05", Key::Code, true, nullptr, nullptr, "등록"}});
    static const auto companies = list("C", {});
    return kind == QLatin1String("C") ? companies : persons;
}

const std::set<QString> &CustomerNumbers::SideTables::folderNames(const QString &relative)
{
    const qint64 at = now();
    auto it = listings_.find(relative);
    if (it == listings_.end() || at - it->second.at >= kFreeKeptMs)
        it = listings_.insert_or_assign(relative, Listing{customerNumbersFolderNames(folder_, relative), at}).first;
    return it->second.names;
}

const std::set<QString> *CustomerNumbers::SideTables::receiptNumbers(QString *error)
{
    const qint64 at = now();
    auto it = listings_.find(kReceiptsListing);
    if (it == listings_.end() || at - it->second.at >= kFreeKeptMs) {
        Listing read{{}, at};
        if (!customerNumbersReceipts(folder_, read.names, error))
            return nullptr;
        it = listings_.insert_or_assign(kReceiptsListing, std::move(read)).first;
    }
    return &it->second.names;
}

bool CustomerNumbers::SideTables::knownFree(const QString &kind, const QString &code) const
{
    const auto it = free_.find(kind + PersonTable::padCode(code));
    return it != free_.end() && now() - it->second < kFreeKeptMs;
}

void CustomerNumbers::SideTables::noteFree(const QString &kind, const QString &code)
{
    const qint64 at = now();
    // What is past its time goes once the list has grown (a look notes a whole range; where
    // numbers are scattered, an import's, one of each is used), and all of it when most is
    // still in time: a number forgotten is only looked up again.
    if (free_.size() >= kFreeKeptMost) {
        std::erase_if(free_, [&](const auto &entry) { return at - entry.second >= kFreeKeptMs; });
        if (free_.size() >= kFreeKeptMost / 2)
            free_.clear();
    }
    free_[kind + PersonTable::padCode(code)] = at;
}

Dataset *CustomerNumbers::SideTables::table(const char *file, Opener open, const char *tag, bool create, bool *failed,
                                            QString *error)
{
    *failed = false;
    const QString name = QString::fromLatin1(file);
    if (auto it = open_.find(name); it != open_.end() && it->second->isOpen()) {
        if (it->second->setOrder(QString::fromLatin1(tag)))
            return it->second.get();
        it->second->close();
        open_.erase(it);
    }
    if (!create && dq::findExisting(folder_, name).isEmpty())
        return nullptr;
    auto t = std::make_unique<Dataset>();
    if (!open(folder_, *t, false, false) || !t->setOrder(QString::fromLatin1(tag))) {
        *failed = true;
        if (error)
            *error = customerNumbersEngineText(*t);
        t->close();
        return nullptr;
    }
    Dataset *raw = t.get();
    open_[name] = std::move(t);
    return raw;
}

QString CustomerNumbers::memoRelative(const QString &kind, const QString &code)
{
    return (kind == QLatin1String("C") ? QStringLiteral("MEMO\\DQC-") : QStringLiteral("MEMO\\DQM-")) + code.trimmed()
        + QStringLiteral(".TXT");
}

QString CustomerNumbers::pictureRelative(const QString &kind, const QString &code)
{
    return (kind == QLatin1String("C") ? QStringLiteral("IMAGE\\MC") : QStringLiteral("IMAGE\\MP")) + code.trimmed()
        + QStringLiteral(".OLE");
}

CustomerNumbers::Use CustomerNumbers::use(Dataset &customers, const QString &folder, const QString &kind,
                                          const QString &code, QString *error, Scope scope, SideTables *tables)
{
    const QString padded = PersonTable::padCode(code);
    if (padded.trimmed().isEmpty())
        return Use::Taken;
    // An index of the customer table known damaged in any tag answers nothing: a number it
    // misses may be a live customer's, and a proposal looked at in it before was too.
    if (customersIndexDamaged(customers, error))
        return Use::Failed;
    if (scope != Scope::SideRows) {
        // The customer table itself: every row, deleted ones and those the window's query
        // hides included. Its index answers; the window's row stays where it is.
        bool found = false;
        if (!customers.holdsKey(QStringLiteral("DQM05"), padded, &found)) {
            if (error)
                *error = customerNumbersEngineText(customers);
            return Use::Failed;
        }
        if (found)
            return Use::Taken;
    }
    if (scope == Scope::CustomerTable || (tables && tables->folder() == folder && tables->knownFree(kind, padded)))
        return Use::Free;
    if (tables && tables->folder() != folder)
        tables = nullptr;
    if (!tables) {
        // Nothing keeps what is found: this number alone.
        for (const QString &relative : {memoRelative(kind, padded), pictureRelative(kind, padded)})
            if (!dq::findExisting(folder, relative).isEmpty())
                return Use::Taken;
        SideTables once(folder);
        const std::set<QString> *receipts = once.receiptNumbers(error);
        if (!receipts)
            return Use::Failed;
        if (receipts->count(kind + padded))
            return Use::Taken;
        for (const SideKey &s : customerNumbersSides(kind, padded))
            if (const Use u = sideUse(once, s, error); u != Use::Free)
                return u;
        return Use::Free;
    }

    // The number and those that follow it, looked up at once.
    // A number whose text does not fit the width ends the range (keys of one length).
    QStringList range = {padded};
    const qsizetype width = dq::cp949::encode(padded).size();
    for (QString next = PersonTable::nextCode(padded); range.size() < SideTables::kRangeSize;
         next = PersonTable::nextCode(next)) {
        if (next.isEmpty() || dq::cp949::encode(next).size() != width)
            break;
        range.append(next);
    }
    std::vector<bool> free(size_t(range.size()), true);
    {
        // The lists are the kept ones (a failed side table below forgets them).
        const std::set<QString> &memos = tables->folderNames(QStringLiteral("MEMO"));
        const std::set<QString> &pictures = tables->folderNames(QStringLiteral("IMAGE"));
        for (qsizetype i = 0; i < range.size(); ++i)
            if (memos.count(customerNumbersFileName(memoRelative(kind, range[i])))
                || pictures.count(customerNumbersFileName(pictureRelative(kind, range[i]))))
                free[size_t(i)] = false;
    }
    {
        const std::set<QString> *receipts = tables->receiptNumbers(error);
        if (!receipts)
            return Use::Failed;
        for (qsizetype i = 0; i < range.size(); ++i)
            if (receipts->count(kind + range[i]))
                free[size_t(i)] = false;
    }
    const QList<SideKey> firstSides = customerNumbersSides(kind, padded);
    std::vector<QList<SideKey>> keysOf(size_t(firstSides.size()));
    for (const QString &code : std::as_const(range)) {
        const QList<SideKey> sides = customerNumbersSides(kind, code);
        for (qsizetype t = 0; t < sides.size(); ++t)
            keysOf[size_t(t)].append(sides[t]);
    }
    for (qsizetype t = 0; t < firstSides.size(); ++t) {
        std::vector<bool> held(free.size(), false), decided(free.size(), true);
        if (sideRangeUse(*tables, firstSides[t], keysOf[size_t(t)], held, decided, error) == Use::Failed)
            return Use::Failed;
        for (size_t i = 0; i < free.size(); ++i)
            free[i] = free[i] && decided[i] && !held[i];
    }
    for (qsizetype i = 0; i < range.size(); ++i)
        if (free[size_t(i)])
            tables->noteFree(kind, range[i]);
    return free[0] ? Use::Free : Use::Taken;
}

QString CustomerNumbers::nextFree(Dataset &customers, const QString &folder, const QString &kind, QString *last,
                                  QString *error)
{
    if (customersIndexDamaged(customers, error))
        return QString();
    const int order = customers.order();
    const uint32_t row = customers.recNo();
    QString lastCode = PersonTable::padCode(QStringLiteral("0"));
    bool ok = customers.setOrder(QStringLiteral("DQM05"));
    if (ok && customers.last())
        lastCode = customers.field(QStringLiteral("DQM05"));
    else if (ok && !customers.lastError().isOk())
        ok = false;
    if (!ok && error)
        *error = customerNumbersEngineText(customers);
    customers.setOrder(order);
    if (row != 0 && customers.recNo() != row) // the last number's own row stays as just read
        customers.go(row);
    if (last)
        *last = lastCode;
    if (!ok)
        return QString();
    QString code = lastCode;
    for (int tries = 0; tries < 10000; ++tries) {
        bool grows = true;
        code = PersonTable::nextCode(code, &grows);
        if (code.isEmpty()) {
            if (error)
                *error = QStringLiteral("다음 관리번호가 10자리를 넘어 자동으로 부여할 수 없습니다.\r\r"
                                        "관리번호를 직접 입력하십시오.");
            return QString();
        }
        const Use u = use(customers, folder, kind, code, error);
        if (u == Use::Failed)
            return QString();
        if (u == Use::Free)
            return code;
    }
    if (error)
        *error = QStringLiteral("비어 있는 관리번호를 찾을 수 없습니다.\r\r관리번호를 직접 입력하십시오.");
    return QString();
}
