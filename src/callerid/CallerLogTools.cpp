/*
 * Both tools first check the user's data right, returning 0 with the refusal text when it is
 * missing. Past that check they work directly on the caller's dataset, so its order and current
 * row change: copyRow appends in order 0 and then selects CIDDATE, the order
 * renumberRepeatedSerials walks in.
 */
#include "CallerLogTools.h"

#include "foundation/RightCheck.h"
#include "foundation/RowChange.h"
#include "customers/persons/PersonTable.h"

#include "Dataset.h"

using dq::xbase::Dataset;

namespace {

const QString kLockRefused = QStringLiteral("다른 PC에서 이 수신내역을 사용 중이어서 잠그지 못했습니다.\n잠시 후 다시 하십시오.");

} // namespace

uint32_t CallerLogTools::copyRow(Dataset &log, const CallRow &s, const QString &serial, const QString &dateTime,
                                 QString *error)
{
    if (const QString refusal = dq::refusedWithout(dq::DataRight::Add); !refusal.isEmpty()) {
        if (error)
            *error = refusal;
        return 0;
    }
    const QString when = dateTime.isEmpty() ? s.dateTime : dateTime;
    // The grid shows the code trimmed; the log keeps it as the customer tables do (right-aligned
    // in 10), which is how the customer's own list of calls finds it.
    log.setOrder(0);
    // A when of "2024.05.01 14:30" splits into "2024.05.01" and "14:30". The chain stops at the
    // first failing step, and storeOrTakeBack gets that result in ok.
    const bool ok = log.appendBlank() && log.setField(QStringLiteral("CIDDATE"), when.left(10))
        && log.setField(QStringLiteral("CIDTIME"), when.mid(11, 5)) && log.setField(QStringLiteral("CIDTELE"), s.shown)
        && log.setField(QStringLiteral("CIDSERI"), PersonTable::padCode(s.code))
        && log.setField(QStringLiteral("CIDNAME"), s.name)
        && log.setField(QStringLiteral("CIDADDR"), s.address) && log.setField(QStringLiteral("CIDLINE"), s.line)
        && log.setField(QStringLiteral("CIDDATA"), s.received) && log.setField(QStringLiteral("CIDSNUM"), serial)
        && log.setField(QStringLiteral("CIDMODE"), s.kind) && log.setField(QStringLiteral("CIDBUFF"), s.buffered)
        && log.setField(QStringLiteral("CIDSTAT"), s.status);
    QString why;
    const bool stored = dq::storeOrTakeBack(log, ok, &why);
    // Read before the order is switched back, so the result does not depend on where that leaves
    // the log.
    const uint32_t rec = stored ? log.recNo() : 0;
    if (!stored && error)
        *error = QStringLiteral("수신내역을 복사하지 못했습니다.\n") + why;
    log.setOrder(QStringLiteral("CIDDATE"));
    return rec;
}

int CallerLogTools::renumberRepeatedSerials(Dataset &log, QString *error)
{
    if (const QString refusal = dq::refusedWithout(dq::DataRight::Edit); !refusal.isEmpty()) {
        if (error)
            *error = refusal;
        return 0;
    }
    if (!log.setOrder(QStringLiteral("CIDDATE")))
        return 0;
    // Serials 5, 5, 5, 7, 7 become 5, 51, 52, 7, 73: last keeps the serial as read, not the new
    // one, and running does not restart at 7. A first row with serial 1 already counts as a repeat
    // and becomes 11.
    QString last = QStringLiteral("1");
    int changed = 0, running = 0;
    for (bool more = log.first(); more && !log.eof(); more = log.next()) {
        const QString serial = log.field(QStringLiteral("CIDSNUM")).trimmed();
        if (serial != last) {
            last = serial;
            continue;
        }
        ++running;
        if (!log.lockRecord()) {
            if (error)
                *error = kLockRefused;
            break;
        }
        // Each row is committed by itself, so rows changed before a stop stay changed and are
        // counted in the result.
        if (!log.setField(QStringLiteral("CIDSNUM"), serial + QString::number(running)) || !log.unlockRecord()
            || !log.commit()) {
            if (error)
                *error = log.errorText();
            log.cancelChanges();
            log.unlockRecord();
            break;
        }
        ++changed;
    }
    return changed;
}
