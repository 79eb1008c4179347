/*
 * Gives other windows a customer picker built on the installed quick search. That search yields
 * only a record number, so the picker opens the person table itself, goes to that row and copies
 * its fields into the result.
 */
#include "customers/CustomerProviders.h"

#include "Dataset.h"
#include "customers/persons/PriMainServices.h"
#include "uLibDQ.h"
#include "xModule.h"

using dq::xbase::Dataset;

namespace {

// Reads the customer's chosen address (home unless the mailing choice is "1").
void chosenAddress(Dataset &dqm, QString &zip, QString &addr1, QString &addr2, QString &tel, QString &fax)
{
    const bool work = dqm.field("DQM39").trimmed() == QLatin1String("1");
    zip = dqm.field(work ? "DQM21" : "DQM31").trimmed();
    addr1 = dqm.field(work ? "DQM22" : "DQM32").trimmed();
    addr2 = dqm.field(work ? "DQM23" : "DQM33").trimmed();
    tel = dqm.field(work ? "DQM27" : "DQM34").trimmed();
    fax = dqm.field(work ? "DQM28" : "DQM35").trimmed();
}

} // namespace

TQuickSeekFunc PriQuickSeekProvider()
{
    // Decided when the provider is asked for: an empty function tells the caller that there is no
    // picker.
    if (!PriMainServices::quickSeek())
        return {};
    return [](QWidget *parent, int, const QString &, aQuickSeekResult &r) {
        const auto seek = PriMainServices::quickSeek();
        int recNo = 0;
        if (!seek || !seek(parent, recNo) || recNo <= 0)
            return false;
        Dataset dqm;
        // A data set of its own, so no window's current row moves; r stays untouched on failure.
        if (!OpenTableDQM(xDataFolder(), dqm, false, false) || !dqm.go(uint32_t(recNo)))
            return false;
        r.RecNo = recNo;
        r.Code = dqm.field("DQM05");
        r.Name = dqm.field("DQM01");
        r.Info = dqm.field("DQM02");
        r.Mobile = dqm.field("DQM12");
        chosenAddress(dqm, r.ZipCode, r.Addr1, r.Addr2, r.Tel, r.Fax);
        return true;
    };
}
