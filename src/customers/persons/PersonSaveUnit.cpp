#include "customers/persons/PersonSaveUnit.h"

#include "customers/persons/PersonSave.h"
#include "customers/attachments/MemoFileHold.h"
#include "customers/persons/PersonTable.h"
#include "DQEventLogic.h"
#include "Dataset.h"
#include "WriteIntent.h"
#include "xModule.h"

#include <QDataStream>
#include <QIODevice>
#include <QScopeGuard>

#include <atomic>

namespace {

using dq::xbase::Dataset;
using dq::xbase::IntentLog;

constexpr quint32 kPersonSavePlanMagic = 0x31505350; // "PSP1"

std::atomic<int> gPersonUnitFinished{0};

// Whether dqm's current row holds what the plan stored in the columns the plan sets.
bool personUnitRowHoldsPlan(Dataset &dqm, const PersonSavePlan &plan)
{
    if (dqm.isDeleted())
        return false;
    const QByteArray row = dqm.recordBytes();
    if (row.size() != plan.image.size())
        return false;
    for (const QString &c : plan.columns) {
        const dq::xbase::FieldInfo *f = dqm.layout().find(c);
        if (!f || f->isMemo())
            continue;
        if (row.mid(f->offset, f->width) != plan.image.mid(f->offset, f->width))
            return false;
    }
    return true;
}

// Whether a live audit row of the plan stands after the rows events had before the save.
bool personUnitAudited(Dataset &events, const PersonSavePlan &plan, bool *ok)
{
    const uint32_t count = events.recordCount();
    for (uint32_t r = plan.eventsBefore + 1; r <= count; ++r) {
        if (!events.go(r)) {
            *ok = false;
            return false;
        }
        if (!events.isDeleted() && events.field(QStringLiteral("DQEVENT03")).trimmed() == PersonSave::kAuditKind
            && events.field(QStringLiteral("DQEVENT04")).trimmed() == plan.caption
            && events.field(QStringLiteral("DQEVENT05")) == plan.code)
            return true;
    }
    return false;
}

enum class PersonUnitFinish { Done, Held, Failed };

// Finishes one cut save through the caller's tables. Held: someone holds the person's row
// (its writer lives after all, or another PC is finishing it): nothing was written.
PersonUnitFinish finishPersonPlan(Dataset &dqm, Dataset &events, const QString &folder, const PersonSavePlan &plan,
                                  CustomerNumbers::SideTables *sides, QString *error)
{
    auto failed = [&](const Dataset &table) {
        *error = PersonSave::engineText(table);
        return PersonUnitFinish::Failed;
    };
    if (plan.recno == 0 || plan.recno > dqm.recordCount())
        return PersonUnitFinish::Done; // the row never reached the table: nothing of the unit did
    if (!dqm.go(plan.recno))
        return failed(dqm);
    // One try of the person's record lock: a save holds it for its whole unit.
    if (!dqm.lockRecord(Dataset::Wait::Once))
        return PersonUnitFinish::Held;
    auto unlock = qScopeGuard([&] { dqm.unlockRecord(); });
    // Read under the lock: a row not stored as planned means the save was cut before it (a
    // new person's row never reached the table, and another save's row may stand at its
    // number by now) or a later save rewrote it whole.
    if (!personUnitRowHoldsPlan(dqm, plan))
        return PersonUnitFinish::Done;
    ++gPersonUnitFinished;
    bool ok = true;
    const bool audited = personUnitAudited(events, plan, &ok);
    if (!ok)
        return failed(events);
    if (!audited && !dq::DQEventLogic::append(events, PersonSave::kAuditKind, plan.caption, plan.code, QString(), error))
        return PersonUnitFinish::Failed;
    // The memo file is not written in the middle of another writer's look at it and its write
    // (in exclusive use of the table nobody else can hold it).
    dq::MemoFileHold memoHold(PersonTable::memoPath(folder, plan.code));
    if (!dqm.exclusive() && (!plan.memo.isEmpty() || plan.memoChanged) && !memoHold.take(error))
        return PersonUnitFinish::Failed;
    if (!PersonSave::writeSides(folder, plan.code, plan.entry(), plan.memoChanged, sides, false, error))
        return PersonUnitFinish::Failed;
    return PersonUnitFinish::Done;
}

} // namespace

QByteArray PersonSavePlan::encode() const
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_6_0);
    s << kPersonSavePlanMagic << insert << code << quint32(recno) << image << columns << caption << quint32(eventsBefore)
      << person << insurance << dmWork << dmHome << sms << memo << memoChanged;
    return bytes;
}

bool PersonSavePlan::decode(const QByteArray &bytes, PersonSavePlan *plan)
{
    QDataStream s(bytes);
    s.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0, recno = 0, before = 0;
    PersonSavePlan p;
    s >> magic;
    if (magic != kPersonSavePlanMagic)
        return false;
    s >> p.insert >> p.code >> recno >> p.image >> p.columns >> p.caption >> before >> p.person >> p.insurance >> p.dmWork
        >> p.dmHome >> p.sms >> p.memo >> p.memoChanged;
    if (s.status() != QDataStream::Ok)
        return false;
    p.recno = recno;
    p.eventsBefore = before;
    *plan = std::move(p);
    return true;
}

int PersonSaveUnit::finishedCount() { return gPersonUnitFinished.load(); }

void PersonSavePlan::takeEntry(const PersonEntry &entry, bool memoWasChanged)
{
    person = entry.person;
    insurance = entry.insurance;
    dmWork = entry.dmWork;
    dmHome = entry.dmHome;
    sms = entry.sms;
    memo = entry.memo;
    memoChanged = memoWasChanged;
}

PersonEntry PersonSavePlan::entry() const
{
    PersonEntry e;
    e.person = person;
    e.insurance = insurance;
    e.dmWork = dmWork;
    e.dmHome = dmHome;
    e.sms = sms;
    e.memo = memo;
    return e;
}

QString PersonSaveUnit::logPath(const QString &folder) { return folder + QStringLiteral("/DQMSAVE.NXJ"); }

dq::xbase::Result<std::unique_ptr<IntentLog>> PersonSaveUnit::openLog(const QString &folder)
{
    // Written through where the person table is (the full commit level, see the openers).
    return IntentLog::openAt(logPath(folder), 0, true, xAutoSave());
}

PersonSaveUnit::Log::Log(const QString &folder, CustomerNumbers::SideTables *sides)
{
    if (sides && sides->folder() == folder) {
        log_ = sides->saveLog(&error_);
        return;
    }
    auto log = openLog(folder);
    if (log) {
        own_ = std::move(*log);
        log_ = own_.get();
    } else {
        error_ = log.status().userMessage();
    }
}

PersonSaveUnit::Log::~Log() = default;

bool PersonSaveUnit::finishCutSaves(IntentLog &log, Dataset &dqm, Dataset &events, const QString &folder,
                                    CustomerNumbers::SideTables *sides, QString *error)
{
    // One read of the log's directory: the slots of saves under way, each then tried.
    auto pending = log.otherIntents();
    if (!pending) {
        *error = pending.status().userMessage();
        return false;
    }
    if (pending->empty())
        return true;
    const std::vector<IntentLog::Intent> claimed = log.claimAbandoned(*pending);
    if (claimed.empty())
        return true;
    const uint32_t row = dqm.recNo();
    bool ok = true;
    for (const IntentLog::Intent &in : claimed) {
        PersonSavePlan plan;
        // A plan that does not check out was cut while being written: its row was not stored.
        PersonUnitFinish result = PersonUnitFinish::Done;
        if (in.readable && PersonSavePlan::decode(in.after, &plan)) {
            QString why;
            result = finishPersonPlan(dqm, events, folder, plan, sides, &why);
            if (result == PersonUnitFinish::Failed && ok) {
                ok = false;
                *error = why;
            }
        }
        log.finish(in, result == PersonUnitFinish::Done);
    }
    if (row != 0 && dqm.recNo() != row)
        dqm.go(row);
    return ok;
}

bool PersonSaveUnit::finishCutSaves(Dataset &dqm, Dataset &events, const QString &folder,
                                    CustomerNumbers::SideTables *sides, QString *error)
{
    QString why;
    const Log log(folder, sides);
    const bool ok = log.get() ? finishCutSaves(*log.get(), dqm, events, folder, sides, &why) : (why = log.error(), false);
    if (!ok && error)
        *error = why;
    return ok;
}
