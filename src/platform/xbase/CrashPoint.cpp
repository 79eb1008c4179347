#include "CrashPoint.h"

#include <QByteArray>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace dq::xbase {

namespace {

// The writes of an index batch may reach a point from several threads at once (see
// io::runConcurrently), hence the atomic count.
struct Target {
    QByteArray name;
    long hit = 1;
    std::atomic<long> seen{0};
    bool armed = false;
};

void parse(Target &r, const char *v)
{
    r.name.clear();
    r.hit = 1;
    r.seen = 0;
    r.armed = false;
    if (!v || !*v)
        return;
    QByteArray setting(v);
    const int colon = setting.indexOf(':');
    r.name = colon < 0 ? setting : setting.left(colon);
    if (colon >= 0)
        r.hit = std::max(1L, std::strtol(setting.constData() + colon + 1, nullptr, 10));
    r.armed = !r.name.isEmpty();
}

Target &target()
{
    static Target t;
    static const bool fromEnvironment = (parse(t, std::getenv("DQ_CRASH_AT")), true);
    (void)fromEnvironment;
    return t;
}

} // namespace

void armCrashPoint(const char *setting) { parse(target(), setting); }

void crashPoint(const char *name)
{
    Target &t = target();
    if (!t.armed || std::strcmp(name, t.name.constData()) != 0)
        return;
    if (++t.seen == t.hit)
        ::kill(::getpid(), SIGKILL);
}

} // namespace dq::xbase
