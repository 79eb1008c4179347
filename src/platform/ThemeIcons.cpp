/*
 * Looks up icons by name in the desktop's theme, then in the fallback theme, and at last in the
 * widget style. Each lookup first runs the set-up, which changes Qt's application-wide theme
 * settings once per process.
 */
#include "ThemeIcons.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

namespace dq {

void prepareIconTheme()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QStringList paths = QIcon::themeSearchPaths();
    QStringList system = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                   QStandardPaths::LocateDirectory);
    system << QStringLiteral("/usr/share/icons");
    // Folders are appended behind Qt's own paths, so those keep precedence; duplicates and missing
    // folders are left out.
    for (const QString &p : std::as_const(system))
        if (!paths.contains(p) && QDir(p).exists())
            paths << p;
    QIcon::setThemeSearchPaths(paths);
    const QString fallback = QString::fromLatin1(kFallbackIconTheme);
    QIcon::setFallbackThemeName(fallback);
    // Platforms without a desktop theme (offscreen, bare X servers) name none, or only the
    // base theme that holds no action pictures.
    const QString present = QIcon::themeName();
    if (present.isEmpty() || present == QLatin1String("hicolor"))
        QIcon::setThemeName(fallback);
}

QIcon themeIcon(const QString &name, QStyle::StandardPixmap fallback)
{
    prepareIconTheme();
    const QIcon icon = QIcon::fromTheme(name);
    if (!icon.isNull())
        return icon;
    // A widget style exists only under a QApplication; with another application type, or none, the
    // caller gets a null icon.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        return QApplication::style()->standardIcon(fallback);
    return QIcon();
}

} // namespace dq
