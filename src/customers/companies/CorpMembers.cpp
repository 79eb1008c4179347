#include "customers/companies/CorpMembers.h"

#include "customers/CustomerNumbers.h"
#include "DQEventLogic.h"
#include "Dataset.h"
#include "foundation/RowChange.h"
#include "customers/persons/PersonSave.h"
#include "customers/persons/PriMainSettings.h"
#include "uDQEvent.h"
#include "uLibDQ.h"
#include "customers/persons/uLibDQPrt.h"
#include "customers/siderecords/SheetChange.h"
#include "xModule.h"

#include <QDate>
#include <QScopeGuard>

namespace {

using dq::xbase::Dataset;

QString corpMembersEngineText(const Dataset &table)
{
    const QString opener = xOpenTableMessage(table);
    return opener.isEmpty() ? table.errorText() : opener;
}

// Deletes the person of code as the personal delete does; a code without a live row is passed.
bool deletePerson(const QString &folder, Dataset &dqm, const QString &code, QString *error)
{
    if (code.trimmed().isEmpty())
        return true;
    const int order = dqm.order();
    if (!dqm.setOrder(QStringLiteral("DQM05")))
        return *error = corpMembersEngineText(dqm), false;
    const bool found = dqm.seekExact(code);
    dqm.setOrder(order);
    if (!found)
        return dqm.lastError().isOk() || (*error = corpMembersEngineText(dqm), false);
    Dataset events;
    events.setTableName(QStringLiteral("DQEVENT.DBF"));
    if (!xEventOpen(folder, events, true, false))
        return *error = corpMembersEngineText(events), false;
    const bool audited = dq::DQEventLogic::append(events, QStringLiteral("DQM"), QStringLiteral("삭제"), code,
                                                  QString(), error);
    events.close();
    if (!audited)
        return false; // a deletion is never made unaudited
    if (!DeleteCustomerRelated(code, error, folder))
        return false;
    const QString sync = PriMainSettings::load().syncMode;
    if (sync != QLatin1String("N") && !QueueCustomerSync(sync, QStringLiteral("D"), code, false, error, folder))
        return false;
    if (!dqm.lockRecord() || !dqm.deleteRecord() || !dqm.unlockRecord() || !dqm.commit()) {
        *error = corpMembersEngineText(dqm);
        dqm.cancelChanges();
        dqm.unlockRecord();
        return false;
    }
    return true;
}

} // namespace

bool CorpMembers::registered(const QString &choice) { return choice.trimmed() != kNotRegistered; }

PersonFields CorpMembers::personValues(const EmployeeEntry &entry, const EmployeeCompany &company,
                                       const PersonFields &stored)
{
    PersonFields v;
    v["DQM01"] = entry.name.trimmed();
    v["DQM24"] = company.name;
    v["DQM25"] = entry.department;
    v["DQM26"] = entry.title;
    v["DQM21"] = company.zip;
    v["DQM22"] = company.addr1;
    v["DQM23"] = company.addr2;
    v["DQM27"] = company.tel;
    v["DQM28"] = company.fax;
    v["DQM39"] = QStringLiteral("1");
    PersonFields row = stored;
    for (auto it = v.cbegin(); it != v.cend(); ++it)
        row.insert(it.key(), it.value());
    if (!row.contains(QStringLiteral("DQM07")) || row.value(QStringLiteral("DQM07")).trimmed().isEmpty())
        row["DQM07"] = xDateToText(QDate::currentDate());
    v["DQM65"] = PersonTable::searchColumn65(row);
    v["DQM66"] = PersonTable::searchColumn66(row);
    for (auto it = v.begin(); it != v.end(); ++it)
        it.value() = PersonTable::fitColumn(it.key(), it.value());
    return v;
}

EmployeeEntry CorpMembers::read(Dataset &dqcmem)
{
    EmployeeEntry e;
    e.personCode = dqcmem.field(QStringLiteral("DQCMEM01"));
    e.department = dqcmem.field(QStringLiteral("DQCMEM02")).trimmed();
    e.title = dqcmem.field(QStringLiteral("DQCMEM03")).trimmed();
    e.name = dqcmem.field(QStringLiteral("DQCMEM04")).trimmed();
    e.choice = dqcmem.field(QStringLiteral("DQCMEM05")).trimmed();
    return e;
}

CorpMembers::Result CorpMembers::write(const QString &folder, Dataset &dqm, Dataset &dqcmem,
                                       const EmployeeCompany &company, EmployeeEntry &entry, bool insert,
                                       const EmployeeEntry *before, QString *error)
{
    QString reason;
    // A changed employee row is looked at first, under its lock: a row another PC deleted
    // meanwhile gets nothing written, neither itself nor its person. The lock is let go for
    // the person's steps (a person's delete clears the links of employee rows, this one's
    // too) and taken again, with a second look, for the row's own write.
    auto beginRow = [&] {
        QString why;
        if (dq::beginRowChange(dqcmem, QStringLiteral("DQCMEM06"), company.code, &why))
            return Result::Saved;
        if (error)
            *error = why;
        return why == dq::kRowGoneText ? Result::Gone : Result::Failed;
    };
    // An edit is saved only over the row it began from: when another PC saved the employee
    // in between, its save stands and this one writes nothing. The row's lock is let go
    // between the look and the write: the company's employees are held from the look on, so
    // another PC's edit waits until this one is written.
    EmployeeEntry stored;
    dq::SheetHold hold(dqcmem, company.code);
    if (!insert && !hold.take(kBusyText, error))
        return Result::Failed;
    if (!insert) {
        if (const Result r = beginRow(); r != Result::Saved)
            return r;
        stored = read(dqcmem);
        const bool same = !before
            || (stored.personCode.trimmed() == before->personCode.trimmed()
                && stored.department == before->department.trimmed() && stored.title == before->title.trimmed()
                && stored.name == before->name.trimmed() && stored.choice == before->choice.trimmed());
        dqcmem.unlockRecord();
        if (!same) {
            if (error)
                *error = kChangedElsewhereText;
            return Result::ChangedElsewhere;
        }
        before = &stored;
    }
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return Result::Failed;
    };
    const bool wasRegistered = !insert && before && registered(before->choice)
        && !before->personCode.trimmed().isEmpty();
    if (!registered(entry.choice)) {
        // The person the employee had goes, found by the number stored before the change.
        if (wasRegistered && !deletePerson(folder, dqm, before->personCode, &reason))
            return fail(reason);
        entry.personCode.clear();
    } else if (wasRegistered) {
        entry.personCode = before->personCode; // an edit keeps its person
    } else {
        entry.personCode = PersonTable::padCode(entry.personCode);
        if (entry.personCode.trimmed().isEmpty())
            return Result::BlankCode;
    }

    if (registered(entry.choice)) {
        const QString code = entry.personCode;
        const int order = dqm.order();
        dqm.setOrder(QStringLiteral("DQM05"));
        const bool exists = wasRegistered && dqm.seekExact(code);
        dqm.setOrder(order);
        if (exists) {
            if (!dqm.lockRecord())
                return fail(corpMembersEngineText(dqm));
            const PersonFields values = personValues(entry, company, PersonSave::snapshot(dqm));
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                if (!dqm.setField(it.key(), it.value())) {
                    dq::takeBack(dqm, &reason);
                    return fail(reason);
                }
            if (!dq::storeRow(dqm, &reason))
                return fail(reason);
        } else {
            // A new person: the number test and the append under one append lock. The number
            // is claimed before it is looked at: a number another PC's person save claims is
            // one it is storing now (its keys come after its append lock), and one it stored
            // before its claim was let go is in the index by then.
            if (!dqm.lockAppend())
                return fail(corpMembersEngineText(dqm));
            CustomerNumbers::Use use = CustomerNumbers::Use::Free;
            const Dataset::Claim claim = dqm.claimValue(code);
            if (claim == Dataset::Claim::Elsewhere) {
                use = CustomerNumbers::Use::Taken;
            } else if (claim == Dataset::Claim::Failed) {
                use = CustomerNumbers::Use::Failed;
                reason = corpMembersEngineText(dqm);
            }
            const auto unclaim = qScopeGuard([&] {
                if (claim == Dataset::Claim::Had)
                    dqm.releaseValue(code);
            });
            if (use == CustomerNumbers::Use::Free)
                use = CustomerNumbers::use(dqm, folder, QStringLiteral("M"), code, &reason);
            if (use != CustomerNumbers::Use::Free) {
                dqm.unlockAppend();
                if (use == CustomerNumbers::Use::Failed)
                    return fail(reason);
                return Result::CodeTaken;
            }
            PersonFields values = personValues(entry, company, PersonFields());
            values["DQM05"] = code;
            values["DQM07"] = xDateToText(QDate::currentDate());
            bool ok = dqm.appendBlank();
            for (auto it = values.cbegin(); ok && it != values.cend(); ++it)
                ok = dqm.setField(it.key(), it.value());
            if (!ok) {
                const QString text = corpMembersEngineText(dqm);
                dqm.deleteRecord();
                dqm.unlockAppend();
                dqm.unlockRecord();
                dqm.commit();
                return fail(text);
            }
            if (!dqm.unlockAppend() || !dqm.unlockRecord() || !dqm.commit()) {
                // Taken back, so that the next try stores the person once.
                const QString text = corpMembersEngineText(dqm);
                dqm.cancelChanges();
                dqm.unlockAppend();
                dqm.unlockRecord();
                return fail(text);
            }
        }
    }

    if (insert) {
        if (!dqcmem.appendBlank())
            return fail(corpMembersEngineText(dqcmem));
    } else if (const Result r = beginRow(); r != Result::Saved) {
        return r;
    }
    const PersonFields row = {{"DQCMEM01", entry.personCode}, {"DQCMEM02", entry.department},
                              {"DQCMEM03", entry.title},      {"DQCMEM04", entry.name},
                              {"DQCMEM05", entry.choice},     {"DQCMEM06", company.code}};
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        if (!dqcmem.setField(it.key(), it.value())) {
            dq::takeBack(dqcmem, &reason);
            return fail(reason);
        }
    if (!dq::storeRow(dqcmem, &reason))
        return fail(reason);
    return Result::Saved;
}

QString CorpMembers::takenQuestion(const QString &code, const QString &next, bool proposed)
{
    const QString first = proposed
        ? QStringLiteral("다른 컴퓨터에서 관리번호 %1을(를) 먼저 사용하였습니다.").arg(code.trimmed())
        : kTakenCodeText;
    return first + QStringLiteral("\r\r비어 있는 다음 관리번호 %1(으)로\r저장하겠습니까 ?").arg(next.trimmed());
}
