/*
 * Works out the two settings that are not plain fields: the lock time-out, read once per
 * Environment at construction, and today's date, cached per object under one mutex shared by all.
 */
#include "Environment.h"

#include <QByteArray>
#include <QDateTime>
#include <QtGlobal>

#include <algorithm>
#include <ctime>
#include <mutex>

namespace dq::xbase {

Environment::Environment()
    : lockTimeoutMs(lockTimeoutFromProcessEnvironment())
{
}

QDate Environment::currentDate() const
{
    if (today)
        return today();
    // The tables of one save may be written from several threads at once.
    static std::mutex cacheMutex;
    const std::lock_guard<std::mutex> hold(cacheMutex);
    const int64_t now = int64_t(std::time(nullptr));
    // The lower bound catches a clock set back; both bounds start at 0, so the first call fills
    // the cache.
    if (now < cachedFrom_ || now >= cachedUntil_) {
        const QDateTime local = QDateTime::currentDateTime();
        cachedDate_ = local.date();
        cachedFrom_ = now;
        const int64_t midnight = QDateTime(cachedDate_.addDays(1), QTime(0, 0)).toSecsSinceEpoch();
        // At 23:59:30 the date is kept for 30 s, not 60, so it ends with the day.
        cachedUntil_ = std::min(midnight, now + 60);
    }
    return cachedDate_;
}

Environment &Environment::global()
{
    static Environment env;
    return env;
}

int Environment::lockTimeoutFromProcessEnvironment(int fallbackMs)
{
    const QByteArray raw = qgetenv("DQ_LOCK_TIMEOUT_MS").trimmed();
    if (raw.isEmpty())
        return fallbackMs;
    bool ok = false;
    const int ms = raw.toInt(&ok);
    // "0" is kept (a single try per lock); "-5" or "abc" gives fallbackMs.
    return ok && ms >= 0 ? ms : fallbackMs;
}

} // namespace dq::xbase
