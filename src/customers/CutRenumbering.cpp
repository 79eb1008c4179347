#include "customers/CutRenumbering.h"

#include "customers/companies/CompanyNumberCarry.h"
#include "Dataset.h"
#include "customers/persons/PersonNumberCarry.h"
#include "RenumberJournal.h"
#include "RenumberLogic.h"
#include "WinPath.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <QFileInfo>

using dq::xbase::Dataset;

namespace {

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
    change.EventTable = events.isOpen() ? &events : nullptr;
    change.KeyField = QStringLiteral("DQM05");
    change.OnChanged = [&carry](const QString &o, const QString &n) { carry.carry(o, n); };
    const QString told = RenumberLogic::finishCutRun(change);
    carry.finish();
    if (!told.isEmpty())
        messages << told;
    if (!carry.failures().isEmpty())
        messages << carry.failuresText();
}

} // namespace

QStringList finishCutRenumberings(const QString &dataFolder)
{
    QStringList messages;
    finishTable<PersonNumberCarry>(dataFolder, QStringLiteral("DQM.DBF"), "OpenTableDQM", messages);
    finishTable<CompanyNumberCarry>(dataFolder, QStringLiteral("DQC.DBF"), "OpenTableDQC", messages);
    return messages;
}
