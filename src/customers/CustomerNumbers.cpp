#include "customers/CustomerNumbers.h"

#include "Dataset.h"
#include "customers/persons/PersonSaveUnit.h"
#include "customers/persons/PersonTable.h"
#include "WriteIntent.h"
#include "WinPath.h"
#include "uLibDQ.h"

namespace {

using dq::xbase::Dataset;
using Opener = bool (*)(const QString &, Dataset &, bool, bool);

QString customerNumbersEngineText(const Dataset &table)
{
    const QString opener = xOpenTableMessage(table);
    return opener.isEmpty() ? table.errorText() : opener;
}

struct SideKey {
    const char *file;
    Opener open;
    const char *tag;
    QString key;   // searched as the beginning of the tag's key
    bool exact;    // the whole key must match
};

// Whether a live row of the side table begins its key with key; a missing table holds nothing.
CustomerNumbers::Use sideUse(CustomerNumbers::SideTables &tables, const SideKey &s, QString *error)
{
    bool failed = false;
    Dataset *t = tables.table(s.file, s.open, s.tag, false, &failed, error);
    if (!t)
        return failed ? CustomerNumbers::Use::Failed : CustomerNumbers::Use::Free;
    const bool found = s.exact ? t->seekExact(s.key) : t->seek(s.key);
    const bool ok = found || t->lastError().isOk();
    if (!ok) {
        if (error)
            *error = customerNumbersEngineText(*t);
        // A table that failed is opened anew at the next check.
        tables.close();
        return CustomerNumbers::Use::Failed;
    }
    return found ? CustomerNumbers::Use::Taken : CustomerNumbers::Use::Free;
}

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

void CustomerNumbers::SideTables::close()
{
    for (auto &[name, table] : open_)
        table->close();
    open_.clear();
    freeKey_.clear();
}

bool CustomerNumbers::SideTables::knownFree(const QString &kind, const QString &code) const
{
    return !freeKey_.isEmpty() && freeKey_ == kind + code && freeSince_.isValid() && freeSince_.elapsed() < kFreeKeptMs;
}

void CustomerNumbers::SideTables::noteFree(const QString &kind, const QString &code)
{
    freeKey_ = kind + code;
    freeSince_.start();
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
    for (const QString &relative : {memoRelative(kind, padded), pictureRelative(kind, padded)})
        if (!dq::findExisting(folder, relative).isEmpty())
            return Use::Taken;

    const QString codeKind = padded + kind;
    const QString kindCode = kind + padded;
    QList<SideKey> sides = {
        {"DQLST.DBF", &OpenTableDQLST, "DQLST01", codeKind, false},
        {"DQCOM.DBF", &OpenTableDQCOM, "DQCOM01", codeKind, false},
        {"DQREL.DBF", &OpenTableDQREL, "DQREL01", codeKind, false},
        {"DQDOC.DBF", &OpenTableDQDOC, "DQDOC01", kindCode, false},
        {"YQDOC.DBF", &OpenTableYQDOC, "YQDOC01", codeKind, false},
    };
    if (kind == QLatin1String("C")) {
        sides.append({"DQCMEM.DBF", &OpenTableDQCMEM, "DQCMEM06", padded, true});
        sides.append({"DQMODEL.DBF", &OpenTableDQMODEL, "DQMODEL07", padded, false});
    } else {
        sides.append({"DQCCM.DBF", &OpenTableDQCCM, "DQCCM01", padded, true});
        sides.append({"DQRASA.DBF", &OpenTableDQRASA, "DQRASA00", codeKind, false});
    }
    SideTables once(folder);
    SideTables &open = tables ? *tables : once;
    for (const SideKey &s : sides) {
        const Use u = sideUse(open, s, error);
        if (u != Use::Free)
            return u;
    }
    if (tables)
        tables->noteFree(kind, padded);
    return Use::Free;
}

QString CustomerNumbers::nextFree(Dataset &customers, const QString &folder, const QString &kind, QString *last,
                                  QString *error)
{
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
