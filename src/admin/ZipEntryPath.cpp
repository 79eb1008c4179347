/*
 * Judges a name first by its characters, then by its components, and joins the surviving
 * components into the path it returns.
 */
#include "ZipEntryPath.h"

#include <QStringList>

std::optional<QString> safeZipEntryPath(const QString &name, bool *isFolder)
{
    if (isFolder)
        *isFolder = false;
    if (name.isEmpty())
        return std::nullopt;
    if (name.front() == QLatin1Char('/') || name.front() == QLatin1Char('\\'))
        return std::nullopt;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c == QLatin1Char(':') || c.unicode() == 0x7F)
            return std::nullopt;
    }
    // Read from the stored name, because the trailing separator vanishes below: "a/b/" splits into
    // "a", "b" and an empty part.
    const bool folder = name.back() == QLatin1Char('/') || name.back() == QLatin1Char('\\');
    QStringList kept;
    const QStringList parts = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    for (const QString &part : parts) {
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        // Windows drops trailing dots and blanks, so ".. " and "..." reach the parent too.
        QString stripped = part;
        while (!stripped.isEmpty() && (stripped.back() == QLatin1Char('.') || stripped.back() == QLatin1Char(' ')))
            stripped.chop(1);
        if (stripped.isEmpty())
            return std::nullopt;
        // Kept as stored: the stripped copy serves the test alone, so "a." stays "a.".
        kept << part;
    }
    // Names such as "./" hold nothing but dropped components.
    if (kept.isEmpty())
        return std::nullopt;
    if (isFolder)
        *isFolder = folder;
    return kept.join(QLatin1Char('/'));
}
