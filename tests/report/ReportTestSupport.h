#pragma once
// Shared bits of the report tests: readable QString output in failures and small fixtures.
#include <QString>
#include <QStringList>

#include <ostream>

static inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
static inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '[';
    for (const QString &s : l)
        *os << '"' << s.toStdString() << "\" ";
    *os << ']';
}
