#include "uLibDQ.h"

#include "DataFolderState.h"

#include "Dataset.h"
#include "DiskFile.h"
#include "Locker.h"
#include "WinPath.h"
#include "xModule.h"
#include "xSystemDQ.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <mutex>

using dq::xbase::CommitLevel;
using dq::xbase::Dataset;
using dq::xbase::Status;

namespace {

// The last failed opener call: which dataset and the text to show. One slot is enough, the
// caller asks right after the call that failed.
struct LastFailure {
    const Dataset *table = nullptr;
    QString text;
};

LastFailure &lastFailure()
{
    static LastFailure f;
    return f;
}

bool succeeded(const Dataset &table)
{
    if (lastFailure().table == &table)
        lastFailure() = {};
    return true;
}

// The opener's own refusal: the dataset is left closed.
bool failWith(Dataset &table, const QString &text)
{
    table.close();
    table.setExclusive(false);
    lastFailure() = {&table, text};
    return false;
}

// An engine failure: its status stays in table.lastError() (close() keeps it when it has
// nothing to write).
bool failEngine(Dataset &table)
{
    const QString text = table.errorText();
    table.close();
    table.setExclusive(false);
    lastFailure() = {&table, text};
    return false;
}

QString tableLabel(const Dataset &table)
{
    return QFileInfo(table.tableName()).fileName().toUpper();
}

QString inUseForIndexText(const Dataset &table)
{
    return QStringLiteral("%1 테이블의 인덱스 파일이 맞지 않아 다시 만들어야 합니다.\r"
                          "다른 컴퓨터나 다른 창에서 이 테이블을 사용하고 있어서 지금은 만들 수 없습니다.\r"
                          "모든 컴퓨터에서 프로그램을 닫은 후 다시 여십시오.\r\r파일 : %2")
        .arg(tableLabel(table), table.indexPath());
}

bool samePath(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QString ca = QFileInfo(a).absoluteFilePath(), cb = QFileInfo(b).absoluteFilePath();
    return ca.compare(cb, Qt::CaseInsensitive) == 0;
}

// A failure of the index file itself (damaged, a feature we do not read, a key over columns
// the table lacks): rebuilding the file mends it.
bool isIndexDamage(const Dataset &table)
{
    const Status &st = table.lastError();
    switch (st.code()) {
    case Status::Code::Corruption:
    case Status::Code::NotSupported:
    case Status::Code::InvalidArgument:
        return samePath(st.file(), table.indexPath());
    default:
        return false;
    }
}

std::vector<dq::xbase::NsxTagSpec> tagSpecsOf(const dq::OpenerSpec &def)
{
    std::vector<dq::xbase::NsxTagSpec> defs;
    for (const dq::TagSpec &t : def.tags)
        defs.push_back(dq::xbase::NsxTagSpec{t.name, t.expression, t.descending, false});
    return defs;
}

QString normalizedExpression(const QString &text)
{
    QString out;
    for (QChar ch : text)
        if (!ch.isSpace())
            out += ch.toUpper();
    return out;
}

// The open index holds the listed tags at their positions (trailing extra tags are allowed:
// the orders windows select stay right).
bool tagsFit(const dq::OpenerSpec &def, const Dataset &table)
{
    if (def.tags.isEmpty())
        return true;
    if (!table.indexExists() || table.tagCount() < def.tags.size())
        return false;
    for (int i = 0; i < def.tags.size(); ++i) {
        const dq::TagSpec &want = def.tags[i];
        const int order = i + 1;
        if (table.tagName(order).compare(want.name, Qt::CaseInsensitive) != 0
            || normalizedExpression(table.tagExpression(order)) != normalizedExpression(want.expression)
            || table.tagDescending(order) != want.descending)
            return false;
    }
    return true;
}

enum class Builder {
    IndexAppeared, // another user built the index meanwhile
    TableFree,     // the table is now open exclusively here
    HeldShared,    // others have the table open shared (or the wait ran out): lastError says so
};

int lockTimeoutMs() { return qMax(0, dq::xbase::Environment::global().lockTimeoutMs); }

// A short pause between tries; its length varies so that programs started together drift apart.
void pauseBeforeRetry() { QThread::msleep(10 + QRandomGenerator::global()->bounded(30)); }

// Whether other opens hold the table shared only (none of them alone), seen from its
// share-mode lock without taking it: a probe that opened the table would itself refuse a
// builder its exclusive open.
bool heldSharedElsewhere(const Dataset &table)
{
    using dq::xbase::DiskFile;
    auto file = DiskFile::open(table.filePath(), DiskFile::Access::ReadOnly);
    return file && !file->isLockedByOther(dq::xbase::kShareModeOffset, 1, DiskFile::LockKind::Shared)
           && file->isLockedByOther(dq::xbase::kShareModeOffset, 1, DiskFile::LockKind::Exclusive);
}

// The exclusive open for a missing index was refused. When another user holds the table
// exclusively this is, as a rule, another PC building the same index (both found it missing,
// as after a restore when every PC opens the same tables at start): wait for it, up to the
// lock time-out. When others have the table open shared, waiting would not help.
Builder waitForBuilder(Dataset &table)
{
    QElapsedTimer clock;
    clock.start();
    const int timeout = lockTimeoutMs();
    int sharedSeen = 0;
    for (;;) {
        if (table.indexExists())
            return Builder::IndexAppeared;
        table.setExclusive(true);
        if (table.open())
            return Builder::TableFree;
        if (table.lastError().code() != Status::Code::InUse || clock.elapsed() >= timeout)
            return Builder::HeldShared;
        // Held shared, again and again, and still no index: others use the table and no one
        // is building it. Another opener's try holds it only for a moment, and the index
        // file appears before its builder lets the table go, so one look is not enough.
        sharedSeen = heldSharedElsewhere(table) && !table.indexExists() ? sharedSeen + 1 : 0;
        if (sharedSeen >= 5)
            return Builder::HeldShared;
        pauseBeforeRetry();
    }
}

// Opens shared. A refusal because another open holds the table exclusively is waited out up
// to the lock time-out: openers hold a table alone only for a moment (to build a missing
// index, or to see that another PC just built it), and a table just created is held alone
// until its files are complete.
bool openSharedWaiting(Dataset &table)
{
    QElapsedTimer clock;
    clock.start();
    const int timeout = lockTimeoutMs();
    table.setExclusive(false);
    for (;;) {
        if (table.open())
            return true;
        if (table.lastError().code() != Status::Code::InUse || clock.elapsed() >= timeout)
            return false;
        pauseBeforeRetry();
    }
}

enum class Rebuild {
    Missing,  // no index file: build it
    Replace,  // an index file is there but must be made anew
};

// Builds the index file with all tags, the table held exclusively. Leaves the dataset closed
// and shared. False (dataset closed, failure recorded) when the table cannot be had alone.
bool rebuildIndex(const dq::OpenerSpec &def, Dataset &table, Rebuild why)
{
    table.close();
    table.setExclusive(true);
    if (!table.open() && why == Rebuild::Missing && table.lastError().code() == Status::Code::InUse) {
        switch (waitForBuilder(table)) {
        case Builder::IndexAppeared:
            table.setExclusive(false);
            return true;
        case Builder::TableFree:
            break;
        case Builder::HeldShared:
            return failEngine(table);
        }
    }
    if (!table.isOpen()) {
        // open() takes the table before its index: a damaged index failing the exclusive open
        // means no one else holds the table, so the file may go.
        if (!isIndexDamage(table))
            return why == Rebuild::Replace && table.lastError().code() == Status::Code::InUse
                       ? failWith(table, inUseForIndexText(table))
                       : failEngine(table);
        const QString path = table.indexPath();
        if (!QFile::remove(path))
            return failWith(table, QStringLiteral("%1 테이블의 손상된 인덱스 파일을 지울 수 없습니다.\r\r파일 : %2")
                                       .arg(tableLabel(table), path));
        if (!table.open())
            return failEngine(table);
    }
    // Two PCs may both have found the file missing; the first one's build is kept.
    if (why == Rebuild::Missing && table.indexExists() && tagsFit(def, table))
        return table.close() ? (table.setExclusive(false), true) : failEngine(table);
    if (table.indexExists() && !table.deleteIndex())
        return failEngine(table);
    if (!def.tags.isEmpty() && !table.buildIndex(tagSpecsOf(def)))
        return failEngine(table);
    if (!table.close())
        return failEngine(table);
    table.setExclusive(false);
    return true;
}

CommitLevel commitLevelFor(bool fullCommit)
{
    return fullCommit && xAutoSave() ? CommitLevel::Full : CommitLevel::Normal;
}

// Steps common to every indexed opener once folder and table name are set: build a missing
// index, drop it first when asked to, open shared, mend an index that does not fit, select
// the start order.
bool openIndexed(const dq::OpenerSpec &def, Dataset &table, bool fullCommit, bool rebuild)
{
    if (rebuild && def.honoursRebuild && table.indexExists()) {
        // Dropped under exclusive use only: another PC keeps using a file it has open, and a
        // new file beside its old one would go stale at its next change.
        if (!rebuildIndex(def, table, Rebuild::Replace))
            return false;
    } else if (!table.indexExists() && !def.tags.isEmpty()) {
        if (!rebuildIndex(def, table, Rebuild::Missing))
            return false;
    }

    dq::viewOnlyWhereUnwritable(table);
    for (int attempt = 0;; ++attempt) {
        table.setExclusive(false);
        table.setCommitLevel(commitLevelFor(fullCommit));
        if (!openSharedWaiting(table)) {
            if (attempt > 0 || !isIndexDamage(table))
                return failEngine(table);
        } else if (tagsFit(def, table)) {
            break;
        } else if (attempt > 0) {
            return failWith(table, QStringLiteral("%1 테이블의 인덱스를 다시 만들었지만 태그가 맞지 않습니다.\r\r파일 : %2")
                                       .arg(tableLabel(table), table.indexPath()));
        }
        if (!rebuildIndex(def, table, Rebuild::Replace))
            return false;
    }

    if (def.startOrder > 0 && !table.setOrder(def.startOrder))
        return failEngine(table);
    return succeeded(table);
}

// A period text becomes part of a file name: refuse anything that would leave the folder.
bool validPeriodText(const QString &period)
{
    if (period.trimmed().isEmpty() || period.contains(QLatin1String("..")))
        return false;
    for (QChar ch : period)
        if (ch == u'/' || ch == u'\\' || ch == u':' || ch.unicode() < 0x20)
            return false;
    return true;
}

QString presetOr(const Dataset &table, const QString &fallback)
{
    const QString name = table.tableName().trimmed();
    return name.isEmpty() ? fallback : name;
}

} // namespace

void xApplyEngineSettings()
{
    static std::once_flag once;
    std::call_once(once, [] {
        dq::xbase::Environment &env = dq::xbase::Environment::global();
        env.deletedHidden = true;
        env.softSeek = true;
        env.epoch = 1910;
        env.lockTimeoutMs = dq::xbase::Environment::lockTimeoutFromProcessEnvironment();
    });
}

QString xOpenTableMessage(const Dataset &Table)
{
    return lastFailure().table == &Table ? lastFailure().text : QString();
}

namespace dq {

QString openerTableFolder(const OpenerSpec &def, const QString &Folder)
{
    switch (def.folder) {
    case OpenerFolder::DataFolder:
        return Folder;
    case OpenerFolder::ProgramZipcode:
        return dq::winJoin(dq::programFolder(), QStringLiteral("ZIPCODE"));
    case OpenerFolder::Postcode:
        if (dq::existsNoCase(dq::programFolder(), QStringLiteral("ZIPCODE\\ZIPCODE.DBF")))
            return dq::winJoin(dq::programFolder(), QStringLiteral("ZIPCODE"));
        return Folder;
    case OpenerFolder::ZipRegion:
        return dq::winJoin(Folder, QStringLiteral("ZIPCODE"));
    case OpenerFolder::Period:
        return dq::winJoin(Folder, periodFolder(def.period));
    }
    return Folder;
}

bool OpenTableBySpec(const OpenerSpec &def, const QString &Folder, Dataset &Table, bool FullCommit,
                     bool RebuildIndex, const QString &period)
{
    xApplyEngineSettings();
    Table.close();

    switch (def.style) {
    case OpenerStyle::Named:
    case OpenerStyle::NamedShared:
    case OpenerStyle::NamedAuto:
        Table.setFolder(Folder);
        Table.setTableName(presetOr(Table, def.fileName));
        if (def.style == OpenerStyle::NamedShared)
            Table.setExclusive(false);
        Table.setCommitLevel(def.style == OpenerStyle::NamedAuto ? (xAutoSave() ? CommitLevel::Full : CommitLevel::Normal)
                                                                  : commitLevelFor(FullCommit));
        viewOnlyWhereUnwritable(Table);
        if (!Table.open())
            return failEngine(Table);
        return succeeded(Table);
    case OpenerStyle::Indexed:
        break;
    }

    const QString folder = openerTableFolder(def, Folder);
    Table.setFolder(folder);

    if (def.folder == OpenerFolder::Period) {
        if (!validPeriodText(period))
            return failWith(Table, QStringLiteral("기간 \"%1\" 으로는 %2 테이블을 열 수 없습니다.")
                                       .arg(period, def.fileName));
        const TableSchema *schema = schemaOf(def);
        const QString fileName = schema->fileNameForPeriod(period);
        Table.setTableName(fileName);
        // One level only: a missing Folder stays missing and the open below reports it.
        if (!QFileInfo(folder).isDir())
            QDir().mkdir(folder);
        if (def.createsTable && !QFileInfo::exists(Table.filePath())) {
            const QString path = QDir(folder).filePath(fileName);
            const bool created = def.period == PeriodKind::TimeYear ? CreateTableTimeYear(Table, path)
                                                                     : CreateTableCoinMonth(Table, path);
            Q_UNUSED(created); // a refused creation shows as the open's failure
            Table.close();
        }
    } else if (def.nameFromDataset) {
        if (def.folder == OpenerFolder::ZipRegion && Table.tableName().trimmed().isEmpty())
            return failWith(Table, QStringLiteral("열 주소 테이블(ZIP??.DBF)의 이름이 정해지지 않았습니다."));
        Table.setTableName(presetOr(Table, def.fileName));
    } else {
        Table.setTableName(def.fileName);
    }

    return openIndexed(def, Table, FullCommit, RebuildIndex);
}

void viewOnlyWhereUnwritable(Dataset &Table)
{
    if (!DataFolderState::tableWritable(Table.filePath()))
        Table.setReadOnly(true);
}

TOpenTableProc openerByName(const QString &opener)
{
    const OpenerSpec *def = findOpenerSpec(opener);
    if (!def || def->takesPeriod())
        return {};
    return [def](const QString &Folder, Dataset &Table, bool FullCommit, bool RebuildIndex) {
        return OpenTableBySpec(*def, Folder, Table, FullCommit, RebuildIndex);
    };
}

} // namespace dq

namespace {

const dq::OpenerSpec &specOf(const char *opener)
{
    const dq::OpenerSpec *def = dq::findOpenerSpec(QString::fromLatin1(opener));
    Q_ASSERT(def);
    return *def;
}

} // namespace

#define DQ_OPENER(NAME)                                                                                 \
    bool NAME(const QString &Folder, Dataset &Table, bool FullCommit, bool RebuildIndex)               \
    {                                                                                                   \
        static const dq::OpenerSpec &def = specOf(#NAME);                                             \
        return dq::OpenTableBySpec(def, Folder, Table, FullCommit, RebuildIndex);                     \
    }

DQ_OPENER(OpenTableDQBACK)
DQ_OPENER(OpenTableDQBANK)
DQ_OPENER(OpenTableDQC)
DQ_OPENER(OpenTableDQCARD)
DQ_OPENER(OpenTableDQCCM)
DQ_OPENER(OpenTableDQCID)
DQ_OPENER(OpenTableDQCIDT)
DQ_OPENER(OpenTableDQCMEM)
DQ_OPENER(OpenTableDQCOM)
DQ_OPENER(OpenTableDQD)
DQ_OPENER(OpenTableDQDOC)
DQ_OPENER(OpenTableDQECASH)
DQ_OPENER(OpenTableDQFAM)
DQ_OPENER(OpenTableDQFRONT)
DQ_OPENER(OpenTableDQG)
DQ_OPENER(OpenTableDQGJ)
DQ_OPENER(OpenTableDQGJS)
DQ_OPENER(OpenTableDQL)
DQ_OPENER(OpenTableDQLENT)
DQ_OPENER(OpenTableDQLST)
DQ_OPENER(OpenTableDQM)
DQ_OPENER(OpenTableDQMAIL)
DQ_OPENER(OpenTableDQMODEL)
DQ_OPENER(OpenTableDQMS)
DQ_OPENER(OpenTableDQRASA)
DQ_OPENER(OpenTableDQREL)
DQ_OPENER(OpenTableDQSMS)
DQ_OPENER(OpenTableDQSYME)
DQ_OPENER(OpenTableDQSYNC)
DQ_OPENER(OpenTableDQTAX)
DQ_OPENER(OpenTableDQTAXB)
DQ_OPENER(OpenTableYQDOC)
DQ_OPENER(OpenTableYQDOCLST)
DQ_OPENER(OpenTableDQSONG)
DQ_OPENER(OpenTableDQCMS)
DQ_OPENER(OpenTableDQCMSH)
DQ_OPENER(OpenTableDQCMSB)
DQ_OPENER(OpenTableDQCMSP)
DQ_OPENER(OpenTableDQCMSD)
DQ_OPENER(OpenTableDQCMSBK)
DQ_OPENER(OpenTableDQTRANS)
DQ_OPENER(OpenTableNamed)
DQ_OPENER(OpenTableNamedShared)
DQ_OPENER(OpenTableNamedAuto)
DQ_OPENER(OpenTablePOSTCODE)
DQ_OPENER(OpenTableZIPCODE)
DQ_OPENER(OpenTableZipRegion)

#undef DQ_OPENER

#define DQ_PERIOD_OPENER(NAME)                                                                          \
    bool NAME(const QString &Folder, Dataset &Table, bool FullCommit, bool RebuildIndex, const QString &Period) \
    {                                                                                                   \
        static const dq::OpenerSpec &def = specOf(#NAME);                                             \
        return dq::OpenTableBySpec(def, Folder, Table, FullCommit, RebuildIndex, Period);             \
    }

DQ_PERIOD_OPENER(OpenTableCoinMonth)
DQ_PERIOD_OPENER(OpenTableBillMonth)
DQ_PERIOD_OPENER(OpenTableDocPay)
DQ_PERIOD_OPENER(OpenTableDocMem)
DQ_PERIOD_OPENER(OpenTableDocAut)

#undef DQ_PERIOD_OPENER

bool OpenTableTimeYear(const QString &Folder, Dataset &Table, bool FullCommit, bool RebuildIndex, int Year)
{
    static const dq::OpenerSpec &def = specOf("OpenTableTimeYear");
    if (Year < 1 || Year > 9999) {
        Table.close();
        lastFailure() = {&Table, QStringLiteral("%1년의 일정 테이블은 열 수 없습니다.").arg(Year)};
        return false;
    }
    return dq::OpenTableBySpec(def, Folder, Table, FullCommit, RebuildIndex, QString::number(Year));
}
