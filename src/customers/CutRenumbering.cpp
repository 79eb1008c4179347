/*
 * Picks up customer work that a stopped run left half done in a data folder and gathers message
 * texts for the caller. Renumberings come first: for the person table and then the company table a
 * leftover journal is looked for, the tables are opened and RenumberLogic::finishCutRun moves the
 * keyed data through a callback into the carry object. The cut person saves follow, found through
 * the save log, and the doubled company pictures are last. A step that fails adds its message and
 * returns, so the steps after it still run.
 */
#include "customers/CutRenumbering.h"

#include "customers/companies/CompanyNumberCarry.h"
#include "Dataset.h"
#include "customers/attachments/PictureKeyRepair.h"
#include "customers/persons/PersonNumberCarry.h"
#include "customers/persons/PersonSaveUnit.h"
#include "WriteIntent.h"
#include "RenumberJournal.h"
#include "RenumberLogic.h"
#include "WinPath.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <QFileInfo>

using dq::xbase::Dataset;

namespace {

// A journal that does not exist counts as nothing left, because QFileInfo::size() gives 0 for a
// missing file.
bool leftSomething(const QString &folder, const QString &table)
{
    const QString journal = RenumberJournal(folder, table).path();
    return QFileInfo(journal).size() > 0;
}

template <class Carry>
void finishTable(const QString &folder, const QString &table, const char *opener, QStringList &messages)
{
    if (!leftSomething(folder, table) || dq::findExisting(folder, table).isEmpty())
        return;
    Dataset customers, events;
    const TOpenTableProc open = dq::openerByName(QString::fromLatin1(opener));
    if (!open || !open(folder, customers, false, false)) {
        messages << customers.errorText();
        return;
    }
    events.setTableName(QStringLiteral("DQEVENT.DBF"));
    if (const TOpenTableProc openEvents = dq::openerByName(QStringLiteral("xEventOpen")))
        openEvents(folder, events, false, false);
    Carry carry(folder);
    QString error;
    if (!carry.open(&error)) {
        messages << error;
        return;
    }
    TLibProcChange change;
    change.Table = &customers;
    // An event table that did not open does not end the step here: finishCutRun is then given a
    // null EventTable.
    change.EventTable = events.isOpen() ? &events : nullptr;
    change.KeyField = QStringLiteral("DQM05");
    // The callback holds carry by reference; change is declared after carry and so is destroyed
    // before it.
    change.OnChanged = [&carry](const QString &o, const QString &n) { carry.carry(o, n); };
    const QString told = RenumberLogic::finishCutRun(change);
    carry.finish();
    if (!told.isEmpty())
        messages << told;
    if (!carry.failures().isEmpty())
        messages << carry.failuresText();
}

// The person saves that programs gone from folder left cut, finished through tables of its
// own.
void finishPersonSaves(const QString &folder, QStringList &messages)
{
    const QString path = PersonSaveUnit::logPath(folder);
    if (!QFileInfo::exists(path))
        return;
    auto log = dq::xbase::IntentLog::openAt(path, 0, false);
    if (!log) {
        messages << log.status().userMessage();
        return;
    }
    auto pending = (*log)->othersPending();
    if (!pending) {
        messages << pending.status().userMessage();
        return;
    }
    // The test above is for a log that could not be examined and gives a message; this one is for
    // a log with nothing pending, which ends quietly before any table is opened.
    if (!*pending)
        return;
    Dataset persons, events;
    const TOpenTableProc open = dq::openerByName(QStringLiteral("OpenTableDQM"));
    events.setTableName(QStringLiteral("DQEVENT.DBF"));
    const TOpenTableProc openEvents = dq::openerByName(QStringLiteral("xEventOpen"));
    if (!open || !open(folder, persons, false, false) || !openEvents || !openEvents(folder, events, false, false)) {
        // persons is opened first, so if it is open, the event table is what stopped the step.
        messages << (persons.isOpen() ? events.errorText() : persons.errorText());
        return;
    }
    QString error;
    if (!PersonSaveUnit::finishCutSaves(**log, persons, events, folder, nullptr, &error))
        messages << error;
}

} // namespace

QStringList finishUnfinishedWork(const QString &dataFolder)
{
    QStringList messages = finishCutRenumberings(dataFolder);
    finishPersonSaves(dataFolder, messages);
    QString error;
    repairDoubledCompanyPictures(dataFolder, &error);
    if (!error.isEmpty())
        messages << error;
    return messages;
}

QStringList finishCutRenumberings(const QString &dataFolder)
{
    QStringList messages;
    finishTable<PersonNumberCarry>(dataFolder, QStringLiteral("DQM.DBF"), "OpenTableDQM", messages);
    finishTable<CompanyNumberCarry>(dataFolder, QStringLiteral("DQC.DBF"), "OpenTableDQC", messages);
    return messages;
}
