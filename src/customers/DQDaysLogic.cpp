/*
 * Rewrites the mailing data held in one customer's anniversary rows from a single aDMRecord. The
 * table is opened for this call, narrowed by a scope on the order DQMS01 and walked once. Rows
 * that pass a check of their own fields are locked, filled, unlocked and committed one at a time.
 * Nothing is rolled back across rows.
 */
#include "DQDaysLogic.h"

#include "Dataset.h"
#include "uLibDQ.h"

#include <utility>
#include <vector>

namespace {

QString engineText(const dq::xbase::Dataset &table)
{
    const QString opener = xOpenTableMessage(table);
    return opener.isEmpty() ? table.errorText() : opener;
}

} // namespace

bool DQDaysLogic::refreshCustomerCopies(const QString &dataFolder, const QString &kind, const QString &code,
                                        const aDMRecord &copy, int *count, QString *error)
{
    if (count)
        *count = 0;
    dq::xbase::Dataset dqms;
    // The error text is taken before the table is closed, and each failure below leaves through
    // here.
    auto fail = [&] {
        if (error)
            *error = engineText(dqms);
        dqms.close();
        return false;
    };
    if (!OpenTableDQMS(dataFolder, dqms, false, false) || !dqms.setOrder(QStringLiteral("DQMS01")))
        return fail();

    const QString key = kind + code;
    const std::vector<std::pair<const char *, QString>> values = {
        {"DQMS06", copy.Name},       {"DQDM13", kind},           {"DQDM08", copy.WorkTel},
        {"DQDM09", copy.HomeTel},    {"DQDM11", copy.Mobile},    {"DQDM12", copy.Category},
        {"DQDM21", copy.WorkZip},    {"DQDM22", copy.WorkAddr1}, {"DQDM23", copy.WorkAddr2},
        {"DQDM24", copy.Company},    {"DQDM25", copy.Department}, {"DQDM26", copy.Title},
        {"DQDM31", copy.HomeZip},    {"DQDM32", copy.HomeAddr1}, {"DQDM33", copy.HomeAddr2},
        {"DQDM39", copy.AddressChoice}, {"DQDM49", copy.SmsFlag},
    };

    // The rows of this customer, in tag order; the scope ends the walk at the last of them.
    if (!dqms.setScope(key))
        return fail();
    const bool any = !dqms.eof();
    while (any && !dqms.eof()) {
        // A matching key is not enough. With kind "M" and code "00012" the scope is "M00012", but
        // a row in it whose DQDM13 is blank fails this test and is left as it is.
        const bool own = dqms.field(QStringLiteral("DQMS00")) == code && dqms.field(QStringLiteral("DQDM13")) == kind;
        if (own) {
            if (!dqms.lockRecord())
                return fail();
            for (const auto &[column, value] : values)
                if (!dqms.setField(QString::fromLatin1(column), value)) {
                    // The changes are dropped before the lock goes, so a half-filled row is not
                    // left pending.
                    dqms.cancelChanges();
                    dqms.unlockRecord();
                    return fail();
                }
            if (!dqms.unlockRecord() || !dqms.commit())
                return fail();
            if (count)
                ++*count;
        }
        // Reaching the end is not an error; only a failed step that is not at the end is.
        if (!dqms.next() && !dqms.eof())
            return fail();
    }
    dqms.clearScope();
    dqms.close();
    return true;
}
