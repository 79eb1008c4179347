#include "CrashPoint.h"

#include <QByteArray>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace dq::xbase {

namespace {

struct Target {
    QByteArray name;
    long hit = 1;
    long seen = 0;
    bool armed = false;
};

Target parse(const char *v)
{
    Target r;
    if (!v || !*v)
        return r;
    QByteArray setting(v);
    const int colon = setting.indexOf(':');
    r.name = colon < 0 ? setting : setting.left(colon);
    if (colon >= 0)
        r.hit = std::max(1L, std::strtol(setting.constData() + colon + 1, nullptr, 10));
    r.armed = !r.name.isEmpty();
    return r;
}

Target &target()
{
    static Target t = parse(std::getenv("DQ_CRASH_AT"));
    return t;
}

} // namespace

void armCrashPoint(const char *setting) { target() = parse(setting); }

void crashPoint(const char *name)
{
    Target &t = target();
    if (!t.armed || std::strcmp(name, t.name.constData()) != 0)
        return;
    if (++t.seen == t.hit)
        ::kill(::getpid(), SIGKILL);
}

} // namespace dq::xbase
