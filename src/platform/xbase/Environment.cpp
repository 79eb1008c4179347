#include "Environment.h"

#include <QByteArray>
#include <QtGlobal>

namespace dq::xbase {

Environment::Environment()
    : lockTimeoutMs(lockTimeoutFromProcessEnvironment())
{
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
    return ok && ms >= 0 ? ms : fallbackMs;
}

} // namespace dq::xbase
