/*
 * Reads up to two call logs one after the other into a single list. Each log gets its own table
 * object, is put in CIDSERI order, narrowed to one customer and walked to its end, so the second
 * log's calls follow the first's. One count of dropped calls runs across both logs.
 */
#include "customers/consultations/CallListLogic.h"

#include "Condition.h"
#include "Dataset.h"
#include "WinPath.h"
#include "uLibDQ.h"

bool CallListLogic::load(const QString &folder, const QString &kind, const QString &code, QList<Call> &calls,
                         int *leftOut, QString *error, int maxCalls)
{
    using dq::xbase::Field;
    // A failure on the second log returns false with the first log's calls still in the list, and
    // *leftOut is written only on success.
    calls.clear();
    int dropped = 0;
    const struct {
        const char *file;
        bool (*open)(const QString &, dq::xbase::Dataset &, bool, bool);
    } logs[] = {{"DQCID.DBF", &OpenTableDQCID}, {"DQCIDT.DBF", &OpenTableDQCIDT}};
    for (const auto &log : logs) {
        if (dq::findExisting(folder, QString::fromLatin1(log.file)).isEmpty())
            continue;
        dq::xbase::Dataset t;
        // The customer's calls in date and time order: the code's part of tag CIDSERI.
        if (!log.open(folder, t, false, false) || !t.setOrder(QStringLiteral("CIDSERI"))
            || !t.setCondition(Field(QStringLiteral("CIDSERI")).equals(code)
                               && Field(QStringLiteral("CIDMODE")).equals(kind))) {
            if (error)
                *error = xOpenTableMessage(t).isEmpty() ? t.errorText() : xOpenTableMessage(t);
            return false;
        }
        // The order must be set before the scope, because the scope is a range of the CIDSERI key.
        t.setScope(code);
        for (bool more = t.first(); more && !t.eof(); more = t.next()) {
            Call c;
            c.when = t.field(QStringLiteral("CIDDATE")) + QLatin1Char(' ') + t.field(QStringLiteral("CIDTIME"));
            c.number = t.field(QStringLiteral("CIDTELE"));
            c.line = t.field(QStringLiteral("CIDLINE"));
            c.name = t.field(QStringLiteral("CIDNAME"));
            c.address = t.field(QStringLiteral("CIDADDR"));
            c.marked = t.field(QStringLiteral("CIDBUFF")) == QLatin1String("B");
            calls << c;
            // The limit spans both logs: with 3000, the 3001st call pushes out the first, so calls
            // from DQCID.DBF go before those from DQCIDT.DBF.
            if (calls.size() > maxCalls) { // the latest are kept
                calls.removeFirst();
                ++dropped;
            }
        }
        t.close();
    }
    if (leftOut)
        *leftOut = dropped;
    return true;
}
