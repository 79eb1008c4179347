/*
 * Writes a customer into the call log row that has a given serial, and registers that write as the
 * link step of the person and company saves. Both installers go through linkCustomer and differ in
 * the kind letter they pass.
 */
#include "CallLog.h"

#include "Dataset.h"
#include "customers/companies/CompanySave.h"
#include "customers/persons/PersonSave.h"
#include "customers/persons/PersonTable.h"
#include "uLibDQ.h"

namespace {

// The message about opening comes first; when there is none, the table's own last error is used.
QString engineText(const dq::xbase::Dataset &table)
{
    const QString opener = xOpenTableMessage(table);
    return opener.isEmpty() ? table.errorText() : opener;
}

} // namespace

bool CallLog::linkCustomer(const QString &dataFolder, const QString &serial, const QString &kind, const QString &code,
                           const QString &name, const QString &address, QString *error)
{
    dq::xbase::Dataset log;
    // The reason is read before the changes are cancelled and the table closed, so it describes
    // the step that failed.
    auto fail = [&] {
        if (error)
            *error = engineText(log);
        log.cancelChanges();
        log.close();
        return false;
    };
    // A save that did not start from a call has no serial, which counts as success without opening
    // the table.
    if (serial.trimmed().isEmpty())
        return true;
    if (!OpenTableDQCIDT(dataFolder, log, false, false) || !log.setOrder(QStringLiteral("CIDSNUM")))
        return fail();
    // Deleted rows are hidden from seeks: a deleted call is not linked.
    if (!log.seekExact(serial.trimmed())) {
        // The seek returns false both for no match and for a read error; only the error is a
        // failure.
        if (!log.lastError().isOk())
            return fail();
        log.close();
        return true;
    }
    // The lock is taken before the fields are set, so another PC cannot change the row in between.
    if (!log.lockRecord())
        return fail();
    if (log.isDeleted()) { // deleted by another PC since the seek
        log.unlockRecord();
        log.close();
        return true;
    }
    // The customer's code as the customer tables keep it (right-aligned in 10), whatever form
    // the record window handed on.
    if (!log.setField(QStringLiteral("CIDSERI"), PersonTable::padCode(code))
        || !log.setField(QStringLiteral("CIDNAME"), name)
        || !log.setField(QStringLiteral("CIDMODE"), kind) || !log.setField(QStringLiteral("CIDADDR"), address))
        return fail();
    // The row counts as linked once both the unlock and the commit went through.
    if (!log.unlockRecord() || !log.commit())
        return fail();
    log.close();
    return true;
}

void CallLog::installPersonLink()
{
    PersonSave::setCallLogLinker([](const QString &dataFolder, const PersonCallLink &link, QString *error) {
        return linkCustomer(dataFolder, link.serial, QStringLiteral("P"), link.code, link.name, link.address, error);
    });
}

void CallLog::installCompanyLink()
{
    CompanySave::setCallLogLinker([](const QString &dataFolder, const PersonCallLink &link, QString *error) {
        return linkCustomer(dataFolder, link.serial, QStringLiteral("C"), link.code, link.name, link.address, error);
    });
}
