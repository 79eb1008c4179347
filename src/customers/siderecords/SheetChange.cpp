/*
 * Holds off other saves of one customer's sheet by polling for a claim on a table value until it
 * is had, fails or the time runs out.
 */
#include "customers/siderecords/SheetChange.h"

#include "Dataset.h"
#include "Environment.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>

namespace dq {

SheetHold::SheetHold(xbase::Dataset &table, const QString &key)
    : table_(table)
    , value_(QStringLiteral("sheet:") + key)
{
}

SheetHold::~SheetHold() { release(); }

// A second take while the claim is held returns true at once and asks for nothing.
bool SheetHold::take(const QString &busyText, QString *why)
{
    if (held_)
        return true;
    QElapsedTimer clock;
    clock.start();
    // A negative setting counts as 0, which still allows one try, because the clock is looked at
    // only after a refused claim.
    const int timeout = qMax(0, xbase::Environment::global().lockTimeoutMs);
    for (;;) {
        switch (table_.claimValue(value_)) {
        case xbase::Dataset::Claim::Had:
            held_ = true;
            return true;
        case xbase::Dataset::Claim::Failed:
            if (why)
                *why = table_.errorText();
            return false;
        case xbase::Dataset::Claim::Elsewhere:
            break;
        }
        if (clock.elapsed() >= timeout) {
            if (why)
                *why = busyText;
            return false;
        }
        // Another PC's save of the sheet takes a moment; programs that wait together drift apart.
        QThread::msleep(10 + QRandomGenerator::global()->bounded(30));
    }
}

void SheetHold::release()
{
    // Without a claim, or with the table closed meanwhile, nothing is asked of the table.
    if (held_ && table_.isOpen())
        table_.releaseValue(value_);
    held_ = false;
}

} // namespace dq
