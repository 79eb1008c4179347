#pragma once
// The Korean texts of the foundation tests, written as UTF-8 (q) or UTF-16 (u) literals.

#include <QString>

inline QString q(const char *s) { return QString::fromUtf8(s); }
inline QString u(const char16_t *s) { return QString::fromUtf16(s); }
